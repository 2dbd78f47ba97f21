#include "testlib/contents_fixture.h"

#include <gtest/gtest.h>

#include "testlib/temp_dir.h"

namespace testlib {

void WriteContentsFile(const TempDir& dir, const std::vector<ContentsRecord>& records) {
    std::vector<std::uint8_t> bytes(records.size() * kContentsRecordSize);
    for (std::size_t i = 0; i < records.size(); ++i)
        EncodeContentsRecord(records[i], bytes.data() + i * kContentsRecordSize);
    dir.Write("dwtk.dir", bytes);
}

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
