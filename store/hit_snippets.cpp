#include "store/hit_snippets.h"

#include <algorithm>
#include <cstdint>

#include "platform/unicode.h"
#include "store/page_composer.h"
#include "store/page_parser.h"

namespace {

struct TextChar {
    std::uint32_t codePoint = 0;
    std::size_t byte = 0;    // where it starts in the cell
    std::size_t run = 0;     // its run, as SplitAnnotations numbers them
    bool annotation = false;
};

bool IsSpace(std::uint32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

int DigitValue(char c, int base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The entity at the start of `text` (which starts with "&"): its length,
// with *codePoint set, or 0 when it is not one of those read.
std::size_t ReadEntity(std::string_view text, std::uint32_t* codePoint) {
    constexpr std::size_t kLongest = 12;  // "&#x0010FFFF;"; longer ones are left as text
    const std::size_t semicolon = text.substr(0, kLongest).find(';');
    if (semicolon == std::string_view::npos || semicolon < 2) return 0;
    const std::string_view body = text.substr(1, semicolon - 1);
    static constexpr struct {
        std::string_view name;
        std::uint32_t codePoint;
    } kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}};
    for (const auto& named : kNamed) {
        if (body == named.name) {
            *codePoint = named.codePoint;
            return semicolon + 1;
        }
    }
    if (body[0] != '#') return 0;
    const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty()) return 0;
    const int base = hex ? 16 : 10;
    std::uint32_t value = 0;
    for (char c : digits) {
        const int digit = DigitValue(c, base);
        if (digit < 0) return 0;
        value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
        if (value > unicode::kMaxCodePoint) return 0;  // checked each step: no overflow
    }
    if (value == 0 || unicode::IsSurrogate(value)) return 0;
    *codePoint = value;
    return semicolon + 1;
}

// Appends the characters of one stretch of text outside tags, a space
// after a space (in `out`, across tags) left out.
void AppendCharacters(std::string_view text, std::size_t base, std::size_t run, bool annotation,
                      std::vector<TextChar>& out) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::uint32_t codePoint = unicode::kReplacementCharacter;
        std::size_t length = 0;
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '&') length = ReadEntity(text.substr(i), &codePoint);
        if (length == 0 && byte < 0x80) {
            codePoint = byte;
            length = 1;
        } else if (length == 0) {
            length = unicode::DecodeUtf8(text.substr(i), &codePoint);
            if (length == 0) length = 1;  // U+FFFD for the byte
        }
        const std::size_t at = i;
        i += length;
        if (IsSpace(codePoint)) {
            if (!out.empty() && out.back().codePoint == ' ') continue;
            codePoint = ' ';
        }
        out.push_back({codePoint, base + at, run, annotation});
    }
}

// The characters of `cell` in the runs of `scope`, in order, white space
// runs made one space. `runs` gets the offsets of all runs.
std::vector<TextChar> TextOf(std::string_view cell, int scope, std::vector<std::size_t>& runs) {
    std::vector<FilterItem> items;
    SplitAnnotations(HTMLNode{ByteString(cell), 2}, items);
    std::vector<TextChar> text;
    text.reserve(cell.size() / 3);  // mostly 3-byte characters
    for (std::size_t r = 0; r < items.size(); ++r) {
        const FilterItem& item = items[r];
        runs.push_back(item.offset);
        const bool annotation = item.kind == 1;
        if (!InScope(scope, annotation)) continue;
        ScanMarkup(
            item.text,
            [&](std::string_view piece, std::size_t at) {
                AppendCharacters(piece, item.offset + at, r, annotation, text);
            },
            [](std::string_view, std::size_t) {});
    }
    return text;
}

std::u16string Utf16Of(const std::vector<TextChar>& text, std::size_t from, std::size_t to) {
    std::u16string out;
    for (std::size_t i = from; i < to; ++i) unicode::AppendUtf16(out, text[i].codePoint);
    return out;
}

}  // namespace

std::vector<HitSnippet> CutHitSnippets(std::string_view cell, std::span<const MarkedHit> hits, int scope,
                                       std::size_t contextChars, std::size_t maxHits) {
    std::vector<HitSnippet> snippets;
    if (!TextPartOfScope(scope)) return snippets;
    std::vector<std::size_t> runs;
    const std::vector<TextChar> text = TextOf(cell, scope, runs);
    const bool ownRunOnly = scope == ScopeOf(TextPart::kAnnotations);
    auto firstAtOrAfter = [&](std::size_t byte) {
        return static_cast<std::size_t>(
            std::partition_point(text.begin(), text.end(), [&](const TextChar& c) { return c.byte < byte; }) -
            text.begin());
    };
    for (std::size_t h = 0; h < hits.size() && h < maxHits; ++h) {
        const MarkedHit& hit = hits[h];
        if (hit.begin > hit.end || hit.end > cell.size()) continue;
        const std::size_t first = firstAtOrAfter(hit.begin);
        const std::size_t last = firstAtOrAfter(hit.end);
        // The run the hit was marked in: the last one starting at or before it.
        const std::size_t run = static_cast<std::size_t>(
            std::upper_bound(runs.begin(), runs.end(), hit.begin) - runs.begin() - 1);
        std::size_t left = first;
        while (left > 0 && first - left < contextChars && (!ownRunOnly || text[left - 1].run == run)) --left;
        std::size_t right = last;
        while (right < text.size() && right - last < contextChars && (!ownRunOnly || text[right].run == run))
            ++right;
        snippets.push_back({Utf16Of(text, left, first), Utf16Of(text, first, last), Utf16Of(text, last, right),
                            hit.firstAnchor});
    }
    return snippets;
}
