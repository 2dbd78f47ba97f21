#include "testlib/contents_fixture.h"

#include <gtest/gtest.h>

#include "testlib/temp_dir.h"

namespace testlib {

CContents LoadContents(const std::vector<ContentsEntry>& entries) {
    std::vector<std::uint8_t> bytes;
    for (const ContentsEntry& e : entries) {
        std::uint8_t record[kContentsRecordSize];
        EncodeContentsRecord({e.name, e.level, e.docID, e.docNo, static_cast<std::uint16_t>(e.first)}, record);
        bytes.insert(bytes.end(), record, record + kContentsRecordSize);
    }
    TempDir dir;
    dir.Write("dwtk.dir", bytes);
    CContents contents;
    EXPECT_TRUE(contents.Load(dir.Path() / "dwtk.dir"));
    return contents;
}

}  // namespace testlib
