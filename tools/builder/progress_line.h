// vellumine-build's progress on a terminal: one line on standard error,
// rewritten in place ('\r') as pages are read, at most every kInterval,
// and cleared before the build reports or fails, so that the line never
// stays among the messages.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "tools/command_line/messages.h"

class ProgressLine {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kInterval{500};

    // `out` (the terminal's standard error) must outlive the line. When
    // `shown` is false (not a terminal, or --quiet) nothing is ever written.
    ProgressLine(std::ostream& out, bool shown, Language language,
                 Clock clock = std::chrono::steady_clock::now);
    ~ProgressLine() { Clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // `pages` read so far; shown if kInterval has passed since the line was
    // last written (the first call only starts the clock: a short build
    // shows nothing).
    void PagesRead(std::uint32_t pages);
    // Reading is over and the data set is being written: shown at once.
    void Writing(std::uint32_t pages);
    // Erases the line if one is shown.
    void Clear();

  private:
    void Show(const std::string& text);

    std::ostream& m_out;
    bool m_shown;
    Language m_language;
    Clock m_clock;
    std::chrono::steady_clock::time_point m_last{};
    bool m_started = false;
    std::size_t m_width = 0;  // bytes of the line on the terminal now; 0: none
};
