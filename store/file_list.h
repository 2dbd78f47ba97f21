// Reader of the text store: the page directory file (-fl.h) and the page
// content file (-fl.cnt). docs/formats.md gives both formats. Result pages
// built from the store's pages are the page composer's (store/page_composer.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file.h"
#include "store/open_failure.h"

class CFileList {
public:
    static constexpr std::uint32_t kHeaderSize = 268;
    static constexpr std::int32_t kMaxNameSize = 260;
    // A directory whose reserved bytes begin with this tag holds 64-bit end
    // offsets (records of nameSize + 12 bytes), for a content file past
    // 4 GB; any other directory, 32-bit ones (nameSize + 8).
    static constexpr std::uint32_t kWideTagOffset = 8;
    static constexpr char kWideTag[8] = {'e', 'n', 'd', '6', '4', 0, 0, 0};
    // True when the header (kHeaderSize bytes) carries the tag.
    static bool HasWideEnds(const std::uint8_t* header);

    CFileList() = default;
    virtual ~CFileList();
    CFileList(const CFileList&) = delete;
    CFileList& operator=(const CFileList&) = delete;

    // Opens <folder>/<baseName>-fl.h and <folder>/<baseName>-fl.cnt and reads
    // the header. Closes what was open first. False when a file cannot be
    // opened, the header cannot be read, the name size lies outside 1..260,
    // or the directory file is too short for the page count it declares.
    bool Open(const std::u16string& folder, const std::u16string& baseName);
    // The same with the two files' paths given.
    bool Open(const std::filesystem::path& directoryPath, const std::filesystem::path& contentPath);
    void Close();
    // Why the last Open failed (which file, and why); empty after a success.
    const OpenFailure& GetOpenFailure() const { return m_failure; }

    // Finds the first record at or after `start` whose page number is
    // `pageNumber`. True with its index in *record; otherwise false with
    // *record on the last record examined (the last page record), or on
    // start - 1 when `start` lies past the last record. Records whose name
    // has no page number, or no terminating zero, never match.
    bool FindPage(std::int32_t start, std::int32_t pageNumber, std::int32_t* record);
    // The same, telling apart why no record was found: *outcome is kFound,
    // kNotFound (every record from `start` on was read), kReadError (the
    // directory could not be read: *record is then not a page to show) or
    // kClosed.
    enum class FindOutcome { kFound, kNotFound, kReadError, kClosed };
    bool FindPage(std::int32_t start, std::int32_t pageNumber, std::int32_t* record, FindOutcome* outcome);

    // The content length of a record. False when closed, when the record
    // does not exist, or when its bytes do not lie wholly inside the content
    // file; *length is then untouched.
    bool GetPageLength(std::int32_t record, std::uint32_t* length);

    // Reads and unscrambles a record's content into `buffer`, which must hold
    // at least GetPageLength bytes; no terminator is written. False when
    // closed, when the record does not exist, or when its bytes do not lie
    // wholly inside the content file.
    bool ReadPage(std::int32_t record, std::uint8_t* buffer);
    // The same into a vector sized to the page.
    bool ReadPage(std::int32_t record, std::vector<std::uint8_t>& page);

    // The page number written in the name of `record`; false when closed,
    // when the name has none (or no terminator within its field) or cannot
    // be read. The result pages (store/page_composer.h) choose their cell
    // by it.
    bool GetPageNumber(std::int32_t record, std::int32_t* number);

    std::uint32_t m_nPageCount = 0;
    char m_szReserved[260] = {};
    bool m_bOpen = false;
    std::int32_t m_nNameSize = 100;
    bool m_bWideEnds = false;
    platform::ReadOnlyFile m_fileDirectory;
    platform::ReadOnlyFile m_fileContent;

private:
    // Closes, keeps `failure` as the reason and returns false.
    bool Fail(OpenFailure failure);
    std::uint64_t RecordSize() const;
    std::uint64_t RecordOffset(std::int32_t record) const;
    bool ReadRecordTail(std::int32_t record, std::uint64_t* end, std::uint32_t* length);
    // Reads and unscrambles the `length` content bytes that end at `end`
    // (as ReadRecordTail checked them) into `buffer`.
    bool ReadContent(std::uint64_t end, std::uint32_t length, std::uint8_t* buffer);

    OpenFailure m_failure;
};
