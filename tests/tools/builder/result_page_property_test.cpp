// Every page a search lists shows its hits, and only them: random pages with
// punctuation, headings, paragraphs and notes are built into a data set by
// the collection builder, searched, and every listed page is composed as its
// result page. The marks read back from the page (anchors, marked
// characters) and the search's counts are held against a brute-force
// finder that knows nothing of the engine: the page's text with markup and
// punctuation removed, one regular expression per keyword form, tried at
// every start.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "build_helpers.h"
#include "platform/paths.h"
#include "platform/unicode.h"
#include "platform/utf8.h"
#include "search/index.h"
#include "search/keyword_search.h"
#include "store/hit_highlighter.h"
#include "store/page_composer.h"
#include "testlib/temp_dir.h"

namespace {

// The characters of text used; 学 and 學 are variants of each other. U+F9D1
// is the compatibility ideograph of 六: in a keyword and on a page alike it
// is 六.
const std::u32string kLetters = U"学學甲乙丙𠀀六\uF9D1";
// What may stand between them: punctuation, spaces, ASCII (escaped by the
// builder), none of it text.
const std::vector<std::string> kFillers = {"，", "。", "？", "「", "」", " ", "<", "&", "a", "、", "：", "！"};

bool IsLetter(char32_t c) { return kLetters.find(c) != std::u32string::npos; }

// A run of a page as the source gives it.
struct Run {
    std::u32string text;
    bool note = false;
};
struct Page {
    std::vector<std::vector<Run>> blocks;  // headings and paragraphs
    std::vector<bool> headings;
};

std::string Utf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        std::vector<std::uint8_t> bytes;
        unicode::AppendUtf8(bytes, static_cast<std::uint32_t>(c));
        out.append(bytes.begin(), bytes.end());
    }
    return out;
}

std::u32string Decode(const std::string& utf8) {
    std::u32string out;
    unicode::ForEachCodePoint(utf8, [&](std::uint32_t c) { out.push_back(c); });
    return out;
}

Page RandomPage(std::mt19937& rng) {
    Page page;
    if (rng() % 6 == 0) {
        // 学 and 乙 taking turns about 300 letters apart, for "*" gaps at
        // their limit.
        Run run;
        for (int k = 0; k < 4; ++k) {
            run.text.push_back(k % 2 ? U'乙' : U'学');
            const int gap = 298 + static_cast<int>(rng() % 5);
            for (int i = 0; i < gap; ++i) run.text.push_back(U'丙');
            if (rng() % 2) run.text.push_back(U'，');
        }
        page.blocks.push_back({run});
        page.headings.push_back(false);
        return page;
    }
    const int blocks = 1 + static_cast<int>(rng() % 3);
    for (int b = 0; b < blocks; ++b) {
        std::vector<Run> runs;
        const int count = 1 + static_cast<int>(rng() % 3);
        for (int r = 0; r < count; ++r) {
            Run run;
            run.note = rng() % 4 == 0;
            const int length = static_cast<int>(rng() % 12);
            for (int i = 0; i < length; ++i) {
                if (rng() % 4 == 0) run.text += Decode(kFillers[rng() % kFillers.size()]);
                else run.text.push_back(kLetters[rng() % kLetters.size()]);
            }
            runs.push_back(run);
        }
        page.blocks.push_back(runs);
        page.headings.push_back(rng() % 4 == 0);
    }
    return page;
}

nlohmann::json PageJson(const Page& page) {
    nlohmann::json body = nlohmann::json::array();
    for (std::size_t b = 0; b < page.blocks.size(); ++b) {
        nlohmann::json runs = nlohmann::json::array();
        for (const Run& run : page.blocks[b]) {
            if (run.note) runs.push_back({{"note", Utf8(run.text)}});
            else runs.push_back(Utf8(run.text));
        }
        body.push_back({{page.headings[b] ? "heading" : "paragraph", runs}});
    }
    return {{"title", "t"}, {"body", body}};
}

// The oracle's text of a page in a text part: its letters, each as its key.
std::wstring OracleText(const Page& page, TextPart part, bool variants) {
    std::wstring text;
    for (const auto& block : page.blocks) {
        for (const Run& run : block) {
            if ((part == TextPart::kMainText && run.note) || (part == TextPart::kAnnotations && !run.note)) continue;
            for (char32_t c : run.text) {
                if (!IsLetter(c)) continue;
                if (c == U'\uF9D1') c = U'六';
                text.push_back(static_cast<wchar_t>(variants && c == U'學' ? U'学' : c));
            }
        }
    }
    return text;
}

// One hit as the oracle sees it: its start and the letters it marks.
struct OracleHit {
    std::size_t start = 0;
    std::size_t word = 0;
    std::vector<std::size_t> marked;
};

// A word as a regular expression over keys: each chunk between "*" a group
// of its letters and "?" (from its first letter to its last), a "*" gap
// ".{m,m+300}?" where m counts the "?" between the two chunks; "?", "*"
// before the first letter or after the last stand for nothing; punctuation
// is dropped. ？ is "?", ＊ is "*" and U+F9D1 is 六. Empty when the word has
// no letter.
std::wstring WordRegex(const std::u32string& word, bool variants) {
    std::u32string w;
    for (char32_t c : word) {
        if (c == U'？') c = U'?';
        if (c == U'＊') c = U'*';
        if (c == U'\uF9D1') c = U'六';
        if (IsLetter(c) || c == U'?' || c == U'*') w.push_back(variants && c == U'學' ? U'学' : c);
    }
    const std::size_t first = w.find_first_not_of(U"?*");
    if (first == std::u32string::npos) return L"";
    const std::size_t last = w.find_last_not_of(U"?*");
    w = w.substr(first, last - first + 1);
    std::wstring re = L"(";
    std::size_t i = 0;
    while (i < w.size()) {
        if (w[i] != U'*') {
            re += w[i] == U'?' ? L'.' : static_cast<wchar_t>(w[i]);
            ++i;
            continue;
        }
        // A "*" gap: the "?" and "*" up to the next letter. The "?" just
        // before it were written into the chunk: take them back out.
        std::size_t questions = 0;
        while (!re.empty() && re.back() == L'.') {
            re.pop_back();
            ++questions;
        }
        while (i < w.size() && (w[i] == U'*' || w[i] == U'?')) questions += w[i++] == U'?';
        re += L")(?:.{" + std::to_wstring(questions) + L"," + std::to_wstring(questions + 300) + L"}?)(";
    }
    return re + L")";
}

std::vector<OracleHit> OracleHits(const std::wstring& text, const std::vector<std::wstring>& words) {
    std::vector<OracleHit> hits;
    for (std::size_t w = 0; w < words.size(); ++w) {
        if (words[w].empty()) continue;
        const std::wregex re(words[w]);
        for (std::size_t p = 0; p < text.size(); ++p) {
            std::wsmatch m;
            if (!std::regex_search(text.begin() + static_cast<std::ptrdiff_t>(p), text.end(), m, re,
                                   std::regex_constants::match_continuous))
                continue;
            OracleHit hit{p, w, {}};
            for (std::size_t g = 1; g < m.size(); ++g) {
                const std::size_t from = p + static_cast<std::size_t>(m.position(g));
                for (std::size_t k = 0; k < static_cast<std::size_t>(m.length(g)); ++k) hit.marked.push_back(from + k);
            }
            hits.push_back(hit);
        }
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const OracleHit& a, const OracleHit& b) { return a.start < b.start; });
    return hits;
}

// What a result page shows: the letter each anchor stands before, and the
// letters in the highlight, counted over the letters of the part searched.
// Fails the test where a mark is open across a tag.
struct ShownMarks {
    std::vector<std::size_t> anchors;
    std::set<std::size_t> marked;
};

ShownMarks ReadMarks(const std::string& page, TextPart part) {
    ShownMarks shown;
    const std::size_t cellStart = page.find(kTemplateWideCell);
    EXPECT_NE(cellStart, std::string::npos);
    const std::size_t from = cellStart + kTemplateWideCell.size();
    const std::string cell = page.substr(from, page.find("</TD>", from) - from);
    bool on = false, note = false;
    std::size_t letters = 0, pending = 0;
    std::size_t i = 0;
    while (i < cell.size()) {
        if (cell[i] == '<') {
            const std::size_t end = cell.find('>', i) + 1;
            const std::string tag = cell.substr(i, end - i);
            if (tag.starts_with("<a name=")) {
                ++pending;
            } else if (tag == "</a>") {
            } else if (tag == kHighlightStart) {
                on = true;
            } else if (tag == kHighlightEnd) {
                on = false;
            } else {
                EXPECT_FALSE(on) << "a mark open across " << tag;
                if (tag == kAnnotationOpen) note = true;
                if (tag == kAnnotationClose) note = false;
            }
            i = end;
            continue;
        }
        std::uint32_t c = cell[i];
        std::size_t length = 1;
        if (static_cast<unsigned char>(cell[i]) >= 0x80) length = unicode::DecodeUtf8(std::string_view(cell).substr(i), &c);
        i += std::max<std::size_t>(length, 1);
        const bool inPart = part == TextPart::kFullText || (part == TextPart::kMainText) != note;
        if (!inPart) {
            EXPECT_FALSE(on) << "a mark outside the part searched";
            continue;
        }
        if (!IsLetter(static_cast<char32_t>(c))) continue;
        for (; pending > 0; --pending) shown.anchors.push_back(letters);
        if (on) shown.marked.insert(letters);
        ++letters;
    }
    EXPECT_EQ(pending, 0u) << "an anchor after the last letter";
    return shown;
}

std::u32string RandomWord(std::mt19937& rng) {
    const std::u32string items = U"学學甲乙丙𠀀六\uF9D1??*？＊，";
    std::u32string word;
    const int length = 1 + static_cast<int>(rng() % 5);
    for (int i = 0; i < length; ++i) word.push_back(items[rng() % items.size()]);
    return word;
}

TEST(ResultPageProperty, MarksAreTheHitsTheSearchCounts) {
    std::mt19937 rng(20261217);
    std::vector<Page> pages;
    nlohmann::json volumes = nlohmann::json::array();
    for (int v = 0; v < 6; ++v) {
        nlohmann::json list = nlohmann::json::array();
        for (int p = 0; p < 12; ++p) {
            pages.push_back(RandomPage(rng));
            list.push_back(PageJson(pages.back()));
        }
        volumes.push_back({{"name", "v" + std::to_string(v)}, {"firstPage", v}, {"pages", list}});
    }
    const nlohmann::json source = {
        {"categories", {{{"name", "c"}, {"books", {{{"name", "b"}, {"volumes", volumes}}}}}}}};
    VariantGroups groups;
    std::string error;
    ASSERT_TRUE(BuildVariantGroups("U+5B66\tkTraditionalVariant\tU+5B78\n", "v.txt", &groups, &error)) << error;
    testlib::TempDir dir;
    ASSERT_TRUE(buildtest::BuildJson(source.dump(), dir.Path(), groups).ok);

    int checkedPages = 0;
    for (TextPart part : {TextPart::kFullText, TextPart::kMainText, TextPart::kAnnotations}) {
        CIndex index;
        ASSERT_TRUE(OpenTextPart(index, dir.U16(), part));
        for (int trial = 0; trial < 100; ++trial) {
            const bool variants = rng() % 2 == 0;
            const bool orMode = rng() % 3 == 0;
            // Words with "*" between letters that the long pages hold ~300 apart.
            static const std::u32string kStarWords[] = {U"学*乙", U"學*甲", U"乙?*学", U"甲*??*乙", U"学*乙*甲", U"学＊乙"};
            std::vector<std::u32string> words = {trial % 4 == 0 ? kStarWords[rng() % std::size(kStarWords)]
                                                                : RandomWord(rng)};
            if (rng() % 3 == 0) words.push_back(rng() % 4 == 0 ? words[0] : RandomWord(rng));
            std::u32string keyword32;
            std::vector<std::wstring> regexes;
            for (const auto& word : words) {
                if (!keyword32.empty()) keyword32 += U' ';
                keyword32 += word;
                std::wstring re = WordRegex(word, variants);
                if (re.empty()) {
                    if (!orMode) re = L"(?!)";  // a word that finds nothing empties an AND
                } else if (std::find(regexes.begin(), regexes.end(), re) != regexes.end()) {
                    re.clear();  // a word finding what an earlier one finds counts once
                }
                regexes.push_back(re);
            }
            // Read as the desktop and vellumine-search read a typed keyword.
            const SearchRequest request(platform::Utf8ToU16(Utf8(keyword32)), orMode ? MatchMode::kOr : MatchMode::kAnd,
                                        variants);
            std::u16string keyword = request.Keyword();
            if (orMode) index.SearchOr(keyword, variants);
            else index.SearchAnd(keyword, variants);
            std::map<std::uint32_t, std::uint32_t> listed;
            for (std::size_t r = 0; r < index.GetResultPages().size(); ++r)
                listed[index.GetResultPages()[r]] = index.GetResultCounts()[r];

            SCOPED_TRACE(Utf8(keyword32) + (orMode ? " OR" : " AND") + (variants ? " variants" : "") + " part " +
                         std::to_string(static_cast<int>(part)));
            for (std::uint32_t p = 0; p < pages.size(); ++p) {
                const std::wstring text = OracleText(pages[p], part, variants);
                const std::vector<OracleHit> hits = OracleHits(text, regexes);
                std::set<std::size_t> wordsFound;
                for (const OracleHit& hit : hits) wordsFound.insert(hit.word);
                std::size_t needed = 0;
                for (const auto& re : regexes) needed += !re.empty();
                const bool expectListed = orMode ? !hits.empty() : wordsFound.size() == needed && needed > 0;
                ASSERT_EQ(listed.count(p) > 0, expectListed) << "page " << p;
                if (expectListed) {
                    ASSERT_EQ(listed[p], hits.size()) << "page " << p;
                }
                // Every page is composed, listed or not: one that an AND
                // leaves out still marks the hits of the words it has.

                std::vector<std::uint8_t> page;
                const int anchors = index.GetHitPage(static_cast<std::int32_t>(p), page, keyword,
                                                     static_cast<int>(part), variants);
                ASSERT_EQ(anchors, static_cast<int>(hits.size())) << "page " << p;
                const ShownMarks shown = ReadMarks(std::string(page.begin(), page.end()), part);
                std::vector<std::size_t> starts;
                std::set<std::size_t> marked;
                for (const OracleHit& hit : hits) {
                    starts.push_back(hit.start);
                    marked.insert(hit.marked.begin(), hit.marked.end());
                }
                ASSERT_EQ(shown.anchors, starts) << "page " << p;
                ASSERT_EQ(shown.marked, marked) << "page " << p;
                ++checkedPages;
            }
        }
    }
    EXPECT_GT(checkedPages, 20000);
}

}  // namespace
