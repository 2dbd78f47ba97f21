// vellumine-search's rows of a search as they are written: the search walks
// its rows and hands each to one sink, which writes it in its format (text,
// JSON, JSON Lines).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "search/result_rows.h"
#include "store/hit_snippets.h"

// One row of the results.
struct SinkRow {
    std::uint32_t page = 0;  // page index, as the engine's lists hold it
    std::uint32_t hits = 0;
    // The entries naming the page (null: no name); they belong to the
    // search's contents, which outlive the sink.
    ResultPlace place;
    std::optional<std::int32_t> number;  // page number in its volume; none without a volume
    // The row's hits in context, in the result page's order (--context);
    // null when they were not asked for.
    const std::vector<HitSnippet>* snippets = nullptr;
};

// Rows of listed pages that follow one another with one place, without
// hits in context: `count` pages and their hit counts.
struct SinkRun {
    const std::uint32_t* pages = nullptr;
    const std::uint32_t* hits = nullptr;
    std::size_t count = 0;
    ResultPlace place;
};

// A writer of one search's rows in one format. Begin, Row for each row in
// order (or Rows for runs of them), End: End is left out when the output
// failed part way (the caller stops at the first run, or row, the output
// did not take).
class ResultSink {
public:
    virtual ~ResultSink() = default;
    // Before the first row; `keyword` as the search left it.
    virtual void Begin(std::u16string_view keyword) = 0;
    virtual void Row(const SinkRow& row) = 0;
    // The rows of a run, as Row writes them one by one (which this does,
    // unless a sink has a faster way).
    virtual void Rows(const SinkRun& run) {
        SinkRow row;
        row.place = run.place;
        for (std::size_t k = 0; k < run.count; ++k) {
            row.page = run.pages[k];
            row.hits = run.hits[k];
            if (run.place.volume) row.number = PageNumberIn(row.page, *run.place.volume);
            Row(row);
        }
    }
    // After the last row: the search's totals.
    virtual void End(std::uint64_t pages, std::uint64_t hits) = 0;
};
