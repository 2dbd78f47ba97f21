// Writer of the text store: the page directory file (<base>-fl.h) and the
// scrambled page content file (<base>-fl.cnt). Pages are written as they
// come; the page count in the directory header is filled in by Finish.
// Records hold 32-bit end offsets while the content file is within 4 GB;
// the first page past it widens the directory written so far to 64-bit
// ones (docs/formats.md), so that every set within 4 GB keeps the layout
// all readers know.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

class CTextStoreWriter {
public:
    // Size of the name field of every page record. Names are cut to fit
    // (see RecordName), so it never has to grow.
    static constexpr std::int32_t kNameSize = 64;

    static constexpr std::uint64_t kNoContentLimit = ~std::uint64_t{0};
    static constexpr std::uint64_t kNarrowContentBytes = 0xFFFFFFFFu;

    // `maxContentBytes`: the largest content file allowed (tests lower it);
    // `narrowContentBytes`: the largest that 32-bit end offsets take (tests
    // lower it to widen small stores).
    explicit CTextStoreWriter(std::uint64_t maxContentBytes = kNoContentLimit,
                              std::uint64_t narrowContentBytes = kNarrowContentBytes)
        : m_maxContentBytes(maxContentBytes), m_narrowContentBytes(narrowContentBytes) {}

    bool Open(const std::filesystem::path& folder, std::string* error);
    // Appends one page. False with *error set when the content file would
    // pass its limit, the page count the directory's, or a write fails.
    bool AddPage(std::string_view name, std::string_view bytes, std::string* error);
    bool Finish(std::string* error);

    std::uint32_t PageCount() const { return m_pageCount; }
    std::uint64_t ContentBytes() const { return m_contentBytes; }
    // True once the directory holds 64-bit end offsets.
    bool Wide() const { return m_wide; }

private:
    std::uint64_t m_maxContentBytes;
    std::uint64_t m_narrowContentBytes;
    bool m_wide = false;
    std::size_t RecordSize() const;
    // Rewrites the records written so far with 64-bit end offsets and the
    // header's tag, and goes on appending to the rewritten file.
    bool Widen(std::string* error);
    // The errno seen when each stream first failed.
    void NoteErrors();
    bool WriteOk(std::string* error) const;

    std::ofstream m_directory;
    std::ofstream m_content;
    int m_directoryError = 0;
    int m_contentError = 0;
    std::filesystem::path m_folder;
    std::uint32_t m_pageCount = 0;
    std::uint64_t m_contentBytes = 0;
    void WritePending();

    // Not yet written: page content (scrambled) and page records.
    std::string m_scrambled;
    std::string m_records;
};

// The record name of a page: "<book>\<volume>\<pageNumber>.htm" in UTF-8,
// the book and volume names each cut (at a character boundary) to at most
// 24 bytes and control characters replaced by spaces, so the name always
// fits kNameSize with its terminator.
std::string RecordName(std::string_view book, std::string_view volume, std::int32_t pageNumber);

// `text` cut to at most `maxBytes` bytes without splitting a UTF-8 sequence.
std::string_view CutUtf8(std::string_view text, std::size_t maxBytes);
