#include "store/file_list.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/coding.h"
#include "platform/paths.h"
#include "platform/utf8.h"
#include "store/content_mask.h"
#include "store/page_number.h"

using coding::GetLE32;

CFileList::~CFileList() { Close(); }

bool CFileList::HasWideEnds(const std::uint8_t* header) {
    return std::memcmp(header + kWideTagOffset, kWideTag, sizeof kWideTag) == 0;
}

bool CFileList::Open(const std::u16string& folder, const std::u16string& baseName) {
    auto dir = platform::PathFromU16(folder);
    return Open(dir / platform::PathFromU16(baseName + u"-fl.h"), dir / platform::PathFromU16(baseName + u"-fl.cnt"));
}

bool CFileList::Open(const std::filesystem::path& directoryPath, const std::filesystem::path& contentPath) {
    Close();
    m_failure = {};
    if (!m_fileDirectory.Open(directoryPath)) return Fail(CannotOpen(directoryPath, errno));
    if (!m_fileContent.Open(contentPath)) return Fail(CannotOpen(contentPath, errno));

    std::uint8_t header[kHeaderSize];
    if (!m_fileDirectory.ReadAt(0, header, sizeof header))
        return Fail(TooShort(directoryPath, m_fileDirectory.Size(), kHeaderSize));
    std::uint32_t count = GetLE32(header);
    auto nameSize = static_cast<std::int32_t>(GetLE32(header + 4));
    // The directory comes from outside: a name size the records cannot have,
    // or a page count the file does not hold, would send every later read
    // astray. Such a store is refused here, once.
    if (nameSize < 1 || nameSize > kMaxNameSize) {
        return Fail(DamagedAt(directoryPath, 4,
                              u"記録名の長さ " + platform::DecimalText(nameSize) + u" は 1 から 260 までのはずです。"));
    }
    const bool wide = HasWideEnds(header);
    const std::uint64_t needed =
        kHeaderSize + static_cast<std::uint64_t>(count) * (static_cast<std::uint32_t>(nameSize) + (wide ? 12u : 8u));
    if (m_fileDirectory.Size() < needed) return Fail(TooShort(directoryPath, m_fileDirectory.Size(), needed));
    m_nPageCount = count;
    m_nNameSize = nameSize;
    m_bWideEnds = wide;
    std::memcpy(m_szReserved, header + 8, sizeof m_szReserved);
    m_bOpen = true;
    return true;
}

bool CFileList::Fail(OpenFailure failure) {
    Close();
    m_failure = std::move(failure);
    return false;
}

void CFileList::Close() {
    m_fileDirectory.Close();
    m_fileContent.Close();
    m_bOpen = false;
    // A closed store has no pages: nothing may address the old ones.
    m_nPageCount = 0;
    m_bWideEnds = false;
}

std::uint64_t CFileList::RecordSize() const {
    return static_cast<std::uint32_t>(m_nNameSize) + (m_bWideEnds ? 12u : 8u);
}

std::uint64_t CFileList::RecordOffset(std::int32_t record) const {
    return kHeaderSize + static_cast<std::uint64_t>(record) * RecordSize();
}

bool CFileList::FindPage(std::int32_t start, std::int32_t pageNumber, std::int32_t* record) {
    FindOutcome outcome;
    return FindPage(start, pageNumber, record, &outcome);
}

bool CFileList::FindPage(std::int32_t start, std::int32_t pageNumber, std::int32_t* record, FindOutcome* outcome) {
    *outcome = FindOutcome::kClosed;
    if (!m_bOpen) return false;
    *outcome = FindOutcome::kNotFound;
    // start - 1 without overflow: the least start has no record before it.
    *record = start > INT32_MIN ? start - 1 : INT32_MIN;
    if (start < 0) return false;
    // Records are read a batch at a time; only the page records that the
    // header declares are scanned.
    const auto recordSize = static_cast<std::size_t>(RecordSize());
    const std::uint32_t batch = 256;
    std::vector<std::uint8_t> buffer(recordSize * batch);
    for (std::uint32_t first = static_cast<std::uint32_t>(start); first < m_nPageCount; first += batch) {
        std::uint32_t n = std::min(batch, m_nPageCount - first);
        if (!m_fileDirectory.ReadAt(RecordOffset(static_cast<std::int32_t>(first)), buffer.data(), n * recordSize)) {
            *outcome = FindOutcome::kReadError;
            return false;
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            *record = static_cast<std::int32_t>(first + i);
            const char* name = reinterpret_cast<const char*>(buffer.data() + i * recordSize);
            const void* zero = std::memchr(name, 0, static_cast<std::size_t>(m_nNameSize));
            if (!zero) continue;  // no terminator within the field: no page number
            std::int32_t number = 0;
            if (ParsePageNumber(std::string_view(name, static_cast<const char*>(zero) - name), &number) &&
                number == pageNumber) {
                *outcome = FindOutcome::kFound;
                return true;
            }
        }
    }
    return false;
}

bool CFileList::ReadRecordTail(std::int32_t record, std::uint64_t* end, std::uint32_t* length) {
    if (!m_bOpen || record < 0 || static_cast<std::uint32_t>(record) >= m_nPageCount) return false;
    std::uint8_t tail[12];
    const std::size_t tailSize = m_bWideEnds ? 12 : 8;
    if (!m_fileDirectory.ReadAt(RecordOffset(record) + static_cast<std::uint32_t>(m_nNameSize), tail, tailSize))
        return false;
    if (m_bWideEnds) {
        *end = GetLE32(tail) | static_cast<std::uint64_t>(GetLE32(tail + 4)) << 32;
        *length = GetLE32(tail + 8);
    } else {
        *end = GetLE32(tail);
        *length = GetLE32(tail + 4);
    }
    // A record whose bytes do not lie inside the content file has no page:
    // its length would make callers allocate for bytes that are not there,
    // and its read would report a page of whatever the buffer held.
    return *length <= *end && *end <= m_fileContent.Size();
}

bool CFileList::GetPageLength(std::int32_t record, std::uint32_t* length) {
    std::uint64_t end = 0;
    std::uint32_t len = 0;
    if (!ReadRecordTail(record, &end, &len)) return false;
    *length = len;
    return true;
}

bool CFileList::ReadContent(std::uint64_t end, std::uint32_t length, std::uint8_t* buffer) {
    if (length == 0) return true;
    if (!m_fileContent.ReadAt(end - length, buffer, length)) return false;
    for (std::uint32_t i = 0; i < length; ++i) buffer[i] ^= kContentMask;
    return true;
}

bool CFileList::ReadPage(std::int32_t record, std::uint8_t* buffer) {
    std::uint64_t end = 0;
    std::uint32_t length = 0;
    return ReadRecordTail(record, &end, &length) && ReadContent(end, length, buffer);
}

bool CFileList::ReadPage(std::int32_t record, std::vector<std::uint8_t>& page) {
    // The record's tail is read once, for the length and the bytes both.
    std::uint64_t end = 0;
    std::uint32_t length = 0;
    if (!ReadRecordTail(record, &end, &length)) return false;
    std::vector<std::uint8_t> bytes(length);
    if (!ReadContent(end, length, bytes.data())) return false;
    page = std::move(bytes);
    return true;
}

bool CFileList::GetPageNumber(std::int32_t record, std::int32_t* number) {
    if (!m_bOpen || record < 0 || static_cast<std::uint32_t>(record) >= m_nPageCount) return false;
    std::vector<char> name(static_cast<std::size_t>(m_nNameSize));
    if (!m_fileDirectory.ReadAt(RecordOffset(record), name.data(), name.size())) return false;
    std::string_view field(name.data(), name.size());
    std::size_t zero = field.find('\0');
    if (zero == std::string_view::npos) return false;  // no terminator: no page number
    return ParsePageNumber(field.substr(0, zero), number);
}
