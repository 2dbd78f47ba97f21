// The reader's past searches: the last 30 distinct keywords, newest first,
// each with the options it was searched with. Up and Down in the keyword
// box step through them; the profile keeps them between runs. No window:
// the panel asks for the entry to show and stores what a search accepted.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PastSearch {
    std::u16string keyword;
    int matchMode = 0;   // "and" 0, "or" 1
    int textPart = 0;    // radio "全文" 0, "正文" 1, "注釈" 2
    bool variants = true;
    bool operator==(const PastSearch&) const = default;
};

class CSearchHistory {
public:
    static constexpr std::size_t kMaxEntries = 30;

    // A search the engine accepted: to the front; an older entry with the
    // same keyword goes (its options are the new ones now); past 30 the
    // oldest goes. An empty keyword is not kept. Stepping starts again.
    void Remember(const PastSearch& search);
    const std::vector<PastSearch>& Entries() const { return m_entries; }

    // Up (older) and Down (newer) from the keyword box. The first Up keeps
    // `typed`, what the box held, and shows the newest entry; Down past the
    // newest gives back `typed` alone (no options). Nothing when there is
    // no further entry that way.
    struct Step {
        std::u16string keyword;
        std::optional<PastSearch> options;  // set when an entry is shown
    };
    std::optional<Step> Older(const std::u16string& typed);
    std::optional<Step> Newer();
    // The reader typed or searched: the next Up starts from the newest.
    void ResetStep() { m_nStep = -1; }

    // One profile value per entry: "mode<TAB>part<TAB>variants<TAB>keyword"
    // in UTF-8. Decoding refuses a value of any other shape.
    static std::string EncodeEntry(const PastSearch& search);
    static std::optional<PastSearch> DecodeEntry(std::string_view value);
    // The entries from profile values, newest first; bad values are skipped,
    // duplicates and entries past 30 dropped.
    static CSearchHistory FromValues(const std::vector<std::string>& values);

private:
    std::vector<PastSearch> m_entries;
    int m_nStep = -1;  // the entry shown, -1 while none
    std::u16string m_strTyped;
};
