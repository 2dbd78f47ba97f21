// Checks, on a whole data set, that every page a search lists shows what
// its row promises: for each keyword, text part, mode and variant setting
// given, every listed page is composed as its result page (GetHitPage) and
// its anchors are compared with the row's hits. Prints one line per search
// and exits with 1 when any page disagrees.
//
//   hit_agreement DIR [--or] [--no-variants] [--part full|main|notes] KEYWORD...
//
// Each KEYWORD is one search (quote it to search several words at once).
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/utf8.h"
#include "search/index.h"
#include "search/keyword_search.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: hit_agreement DIR [--or] [--no-variants] [--part full|main|notes] KEYWORD...\n";
        return 2;
    }
    const std::u16string folder = platform::PathToU16(argv[1]);
    MatchMode mode = MatchMode::kAnd;
    bool variants = true;
    TextPart part = TextPart::kFullText;
    std::vector<std::string> keywords;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--or")) mode = MatchMode::kOr;
        else if (!std::strcmp(argv[i], "--no-variants")) variants = false;
        else if (!std::strcmp(argv[i], "--part") && i + 1 < argc) {
            const std::string p = argv[++i];
            part = p == "main" ? TextPart::kMainText : p == "notes" ? TextPart::kAnnotations : TextPart::kFullText;
        } else keywords.push_back(argv[i]);
    }
    CIndex index;
    if (!OpenTextPart(index, folder, part)) return 2;
    bool allAgree = true;
    for (const std::string& keyword : keywords) {
        SearchResults results =
            RunKeywordSearch(index, {platform::Utf8ToU16(keyword), mode, variants}, nullptr, nullptr, RowOrder::kAsFound);
        std::size_t unmarked = 0, differ = 0;
        std::int64_t anchors = 0;
        std::vector<std::uint8_t> page;
        for (const ResultRow& row : results.rows) {
            const int n = index.GetHitPage(static_cast<std::int32_t>(row.page), page, results.keyword,
                                           static_cast<int>(part), variants);
            anchors += n;
            if (n == 0) ++unmarked;
            if (static_cast<std::uint32_t>(n) != row.hits) {
                if (differ < 3)
                    std::cerr << "  " << keyword << ": page " << row.page << " lists " << row.hits << " hits, marks "
                              << n << "\n";
                ++differ;
            }
        }
        std::cout << keyword << "\tpages " << results.rows.size() << "\thits " << results.totalHits << "\tanchors "
                  << anchors << "\tunmarked " << unmarked << "\tdiffering " << differ << "\n";
        allAgree = allAgree && differ == 0;
    }
    return allAgree ? 0 : 1;
}
