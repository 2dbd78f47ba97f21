/*
 * Keeps one progress line on the terminal. PagesRead throttles updates through the injected clock,
 * and Writing shows its line at once. Show rewrites the line after a carriage return, and Clear
 * blanks it and resets the width, so a second Clear writes nothing.
 */
#include "tools/builder/progress_line.h"

#include <ostream>

#include "tools/builder/build_messages.h"

ProgressLine::ProgressLine(std::ostream& out, bool shown, Language language, Clock clock)
    : m_out(out), m_shown(shown), m_language(language), m_clock(std::move(clock)) {}

void ProgressLine::PagesRead(std::uint32_t pages) {
    if (!m_shown) return;
    const auto now = m_clock();
    if (!m_started) {
        m_started = true;
        m_last = now;
        return;
    }
    if (now - m_last < kInterval) return;
    m_last = now;
    Show(BuildText(BuildMessage::kPagesRead, m_language, {std::to_string(pages)}));
}

void ProgressLine::Writing(std::uint32_t pages) {
    if (!m_shown) return;
    Show(BuildText(BuildMessage::kWritingIndex, m_language, {std::to_string(pages)}));
}

void ProgressLine::Clear() {
    if (m_width == 0) return;
    m_out << '\r' << std::string(m_width, ' ') << '\r' << std::flush;
    m_width = 0;
}

void ProgressLine::Show(const std::string& text) {
    const std::string line = kBuildMessagePrefix + text;
    // Spaces over what is left of a longer line before (bytes are at least
    // as many as the columns they take).
    const std::size_t padding = m_width > line.size() ? m_width - line.size() : 0;
    m_out << '\r' << line << std::string(padding, ' ') << std::flush;
    // The width keeps the padded length: a 30-byte line after a 40-byte one gets 10 spaces and the
    // width stays 40, so Clear still erases all of it.
    m_width = line.size() + padding;
}
