/*
 * Writes a collection's pages into two files in one folder. Index-fl.cnt holds the page bytes,
 * each XORed with kContentMask, laid end to end. Index-fl.h holds a header followed by one
 * fixed-size record per page, giving its name, the end offset of its bytes and their length. Open
 * comes first and Finish last; AddPage gathers both outputs about a megabyte at a time. Records
 * start narrow, with a 32-bit end offset; when the content would pass m_narrowContentBytes, Widen
 * rewrites every record with a 32-bit high half and tags the header. Stream failures and their
 * errno are noted as they happen and reported by WriteOk.
 */
#include "tools/builder/text_store_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "tools/builder/file_problem.h"

#include "platform/coding.h"
#include "store/content_mask.h"
#include "store/file_list.h"

namespace {

// A narrow record: the name field followed by two 32-bit fields, the end offset and the length.
constexpr std::uint64_t kRecordSize = CTextStoreWriter::kNameSize + 8;
// The directory is addressed with 32-bit offsets: 268 + i * (S + 8).
constexpr std::uint64_t kMaxPages = (0xFFFFFFFFull - CFileList::kHeaderSize) / kRecordSize;
// AddPage flushes its buffers once either reaches this size, and Widen converts records in batches
// of about this size.
constexpr std::size_t kWriteSize = std::size_t{1} << 20;

}  // namespace

// Backs off from maxBytes over continuation bytes so that no character is split; "古文" (6 bytes)
// cut to 4 stops at byte 3 and yields "古".
std::string_view CutUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// Each part is cut to 24 bytes and bytes below 0x20 become spaces; book "詩經", volume "卷一", page 3
// give "詩經\卷一\3.htm".
std::string RecordName(std::string_view book, std::string_view volume, std::int32_t pageNumber) {
    std::string name;
    auto part = [&](std::string_view text) {
        for (char c : CutUtf8(text, 24)) name += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    };
    part(book);
    name += '\\';
    part(volume);
    name += '\\';
    name += std::to_string(pageNumber);
    name += ".htm";
    return name;
}

bool CTextStoreWriter::Open(const std::filesystem::path& folder, std::string* error) {
    m_folder = folder;
    m_directory.open(folder / "Index-fl.h", std::ios::binary | std::ios::trunc);
    if (!m_directory) {
        *error = FileProblem(folder / "Index-fl.h", "cannot be created", errno);
        return false;
    }
    m_content.open(folder / "Index-fl.cnt", std::ios::binary | std::ios::trunc);
    if (!m_content) {
        *error = FileProblem(folder / "Index-fl.cnt", "cannot be created", errno);
        return false;
    }
    // Header: page count (filled in at the end), name size, reserved bytes.
    std::vector<std::uint8_t> header(CFileList::kHeaderSize, 0);
    // The count at offset 0 stays zero until Finish writes it.
    coding::PutLE32(&header[4], kNameSize);
    // A failed header write is not checked here; the stream stays failed, and the next WriteOk
    // reports it.
    m_directory.write(reinterpret_cast<const char*>(header.data()),
                      static_cast<std::streamsize>(header.size()));
    return true;
}

bool CTextStoreWriter::AddPage(std::string_view name, std::string_view bytes, std::string* error) {
    if (m_pageCount >= kMaxPages) {
        *error = "the collection would hold more than " + std::to_string(kMaxPages) +
                 " pages; the page directory is addressed with 32-bit offsets";
        return false;
    }
    if (m_contentBytes + bytes.size() > m_maxContentBytes) {
        *error = "the page content file would pass " + std::to_string(m_maxContentBytes) +
                 " bytes, the largest offset a page record can hold";
        return false;
    }
    // Widening happens before this page's record is built, because RecordSize and the layout below
    // follow m_wide.
    if (!m_wide && m_contentBytes + bytes.size() > m_narrowContentBytes && !Widen(error)) return false;
    // Pages and records are a few hundred bytes: they are gathered and
    // written about a megabyte at a time.
    const std::size_t at = m_scrambled.size();
    m_scrambled.append(bytes);
    // Only the newly appended bytes are XORed; the bytes of earlier pages in the buffer are
    // already done.
    for (char* c = m_scrambled.data() + at; c != m_scrambled.data() + m_scrambled.size(); ++c)
        *c = static_cast<char>(*c ^ kContentMask);
    m_contentBytes += bytes.size();

    const std::size_t recordAt = m_records.size();
    m_records.resize(recordAt + RecordSize(), 0);
    auto* record = reinterpret_cast<std::uint8_t*>(&m_records[recordAt]);
    std::string_view field = CutUtf8(name, kNameSize - 1);
    std::copy(field.begin(), field.end(), record);
    std::uint8_t* tail = record + kNameSize;
    // The stored offset is where the page ends: pages of 300 and 200 bytes get ends 300 and 500,
    // and each start is the end minus the length.
    coding::PutLE32(tail, static_cast<std::uint32_t>(m_contentBytes));
    if (m_wide) {
        coding::PutLE32(tail + 4, static_cast<std::uint32_t>(m_contentBytes >> 32));
        tail += 4;
    }
    coding::PutLE32(tail + 4, static_cast<std::uint32_t>(bytes.size()));
    ++m_pageCount;
    if (m_scrambled.size() >= kWriteSize || m_records.size() >= kWriteSize) WritePending();
    return WriteOk(error);
}

std::size_t CTextStoreWriter::RecordSize() const { return kRecordSize + (m_wide ? 4 : 0); }

bool CTextStoreWriter::Widen(std::string* error) {
    // Flushes first so that the file on disk holds every record before it is read back.
    WritePending();
    m_directory.close();
    NoteErrors();
    if (!WriteOk(error)) return false;
    const std::filesystem::path narrow = m_folder / "Index-fl.h";
    const std::filesystem::path wide = m_folder / "Index-fl.h.wide";
    // One pass over the records so far, a megabyte at a time: a directory
    // that reaches 4 GB of content holds millions of them.
    std::ifstream in(narrow, std::ios::binary);
    std::ofstream out(wide, std::ios::binary | std::ios::trunc);
    if (!in || !out) {
        *error = FileProblem(in ? wide : narrow, in ? "cannot be created" : "cannot be read back", errno);
        return false;
    }
    std::vector<char> header(CFileList::kHeaderSize);
    in.read(header.data(), static_cast<std::streamsize>(header.size()));
    std::memcpy(header.data() + CFileList::kWideTagOffset, CFileList::kWideTag, sizeof CFileList::kWideTag);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    constexpr std::size_t kBatch = kWriteSize / kRecordSize;
    std::vector<char> records(kBatch * kRecordSize);
    std::string widened;
    // Each narrow record of kNameSize + 8 bytes becomes kNameSize + 12, with the high half placed
    // between the low half and the length.
    for (std::uint32_t done = 0; done < m_pageCount && in && out;) {
        const std::size_t n = std::min<std::size_t>(kBatch, m_pageCount - done);
        in.read(records.data(), static_cast<std::streamsize>(n * kRecordSize));
        widened.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const char* record = records.data() + i * kRecordSize;
            widened.append(record, kNameSize + 4);   // name, end's low half
            widened.append(4, '\0');                  // end's high half: within 4 GB so far
            widened.append(record + kNameSize + 4, 4);  // length
        }
        out.write(widened.data(), static_cast<std::streamsize>(widened.size()));
        done += static_cast<std::uint32_t>(n);
    }
    // The read state is taken before `out` is closed, so the error can name whichever file failed.
    const bool read = static_cast<bool>(in);
    out.close();
    if (!read || !out) {
        *error = FileProblem(read ? wide : narrow, read ? "write failed" : "cannot be read back", errno);
        return false;
    }
    in.close();
    std::error_code ec;
    // Renaming over the narrow file replaces it with the widened copy.
    std::filesystem::rename(wide, narrow, ec);
    if (ec) {
        *error = FileProblem(narrow, "cannot be replaced", ec.value());
        return false;
    }
    // Opened for update, not truncated: the count is written at the start
    // by Finish, the records appended at the end.
    m_directory.open(narrow, std::ios::binary | std::ios::in | std::ios::out);
    // Later records are appended after those already converted.
    m_directory.seekp(0, std::ios::end);
    if (!m_directory) {
        *error = FileProblem(narrow, "cannot be opened again", errno);
        return false;
    }
    m_wide = true;
    return true;
}

// A content file failure is reported ahead of a directory failure.
bool CTextStoreWriter::WriteOk(std::string* error) const {
    if (m_content.fail()) *error = FileProblem(m_folder / "Index-fl.cnt", "write failed", m_contentError);
    else if (m_directory.fail()) *error = FileProblem(m_folder / "Index-fl.h", "write failed", m_directoryError);
    else return true;
    return false;
}

void CTextStoreWriter::NoteErrors() {
    // The system's reason is caught as the stream fails (a full disk shows
    // only in the write, or the close, that finds no room).
    if (m_content.fail() && !m_contentError) m_contentError = errno;
    // Only the first errno is kept for each stream, so a later call cannot overwrite the original
    // reason.
    if (m_directory.fail() && !m_directoryError) m_directoryError = errno;
}

void CTextStoreWriter::WritePending() {
    // errno is cleared so that NoteErrors reads only what these writes set.
    errno = 0;
    m_content.write(m_scrambled.data(), static_cast<std::streamsize>(m_scrambled.size()));
    NoteErrors();
    m_directory.write(m_records.data(), static_cast<std::streamsize>(m_records.size()));
    NoteErrors();
    m_scrambled.clear();
    m_records.clear();
}

bool CTextStoreWriter::Finish(std::string* error) {
    WritePending();
    std::uint8_t count[4];
    coding::PutLE32(count, m_pageCount);
    errno = 0;
    // The count is written over the zero placeholder left at offset 0 by Open.
    m_directory.seekp(0);
    m_directory.write(reinterpret_cast<const char*>(count), 4);
    // Closing flushes the stream; errors noted after each close catch a write that found no room.
    m_directory.close();
    NoteErrors();
    m_content.close();
    NoteErrors();
    return WriteOk(error);
}
