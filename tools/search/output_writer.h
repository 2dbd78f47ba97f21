// vellumine-search's output: text converted for it, and written in pieces.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

// UTF-16 as UTF-8, leniently (CCodeConverter::kLenient), as the program has
// always written names and keywords.
std::string ToUtf8(std::u16string_view text);

// `utf8` as a JSON string, quotes included; invalid bytes become U+FFFD.
std::string JsonString(const std::string& utf8);

// UTF-16 `text` as a JSON string, quotes included: JsonString(ToUtf8(text)),
// appended to `out` without the copies in between.
void AppendJsonString(std::string& out, std::u16string_view text);

// Output written in pieces of about kRoom bytes: one buffer for the whole
// of a large result would be megabytes of fresh memory to fault in and copy
// as it grows. Texts and numbers go straight into the piece.
class PieceWriter {
public:
    explicit PieceWriter(std::ostream& out) : m_out(out) {}
    ~PieceWriter() { Flush(); }

    void Put(std::string_view text) {
        if (text.empty()) return;  // its data may be null, which memcpy must not get
        if (text.size() > kRoom - m_used) {
            Flush();
            if (text.size() > kRoom) {
                m_out.write(text.data(), static_cast<std::streamsize>(text.size()));
                return;
            }
        }
        std::memcpy(m_piece + m_used, text.data(), text.size());
        m_used += text.size();
    }
    template <class Number>
    void PutNumber(Number value) {
        if (kRoom - m_used < 24) Flush();
        m_used = static_cast<std::size_t>(std::to_chars(m_piece + m_used, m_piece + kRoom, value).ptr - m_piece);
    }
    // Room for `bytes` bytes at the end of the piece, written out first if
    // they would not fit: the caller writes at most that many bytes from the
    // pointer and hands the end of what it wrote to Used. Null when `bytes`
    // is more than a piece holds: the caller puts its text in parts.
    char* Room(std::size_t bytes) {
        if (bytes > kRoom) return nullptr;
        if (bytes > kRoom - m_used) Flush();
        return m_piece + m_used;
    }
    void Used(const char* end) { m_used = static_cast<std::size_t>(end - m_piece); }
    // `text` as ToUtf8 writes it.
    void PutUtf8(std::u16string_view text);
    // `text` as AppendJsonString writes it.
    void PutJsonString(std::u16string_view text);
    void Flush() {
        if (m_used > 0) m_out.write(m_piece, static_cast<std::streamsize>(m_used));
        m_used = 0;
    }
    bool Good() const { return static_cast<bool>(m_out); }

private:
    static constexpr std::size_t kRoom = std::size_t{1} << 16;
    std::ostream& m_out;
    char m_piece[kRoom];
    std::size_t m_used = 0;
};
