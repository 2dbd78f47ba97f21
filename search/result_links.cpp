/*
 * Builds and parses the desktop program's result links. HasResultLinkScheme only checks the
 * scheme, and ParseResultLink uses it first, then strips the scheme and matches the rest against
 * the volume path or the order path. ReadSlot accepts a slot only if every remaining character is
 * a digit.
 */
#include "search/result_links.h"

#include <cstdint>

#include "search/contents.h"

namespace {

constexpr std::u16string_view kVolumePath = u"volume/";
constexpr std::u16string_view kOrderPath = u"order/";
constexpr std::u16string_view kHits = u"hits";
constexpr std::u16string_view kContents = u"contents";

// Folds only ASCII A to Z, which suffices because every character of kResultLinkScheme is
// lowercase ASCII.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// The slot written in `digits`: 1 to kMaxRecords - 1, no leading zero.
std::optional<int> ReadSlot(std::u16string_view digits) {
    // Ten digits hold every slot; more would overflow the sum below.
    if (digits.empty() || digits.size() > 10 || digits[0] == u'0') return std::nullopt;
    // Ten digits reach at most 9,999,999,999, which fits in 64 bits; "12" gives 1, then 12.
    std::int64_t slot = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9') return std::nullopt;
        slot = slot * 10 + (c - u'0');
    }
    // The slot equal to kMaxRecords is also rejected.
    if (slot >= CContents::kMaxRecords) return std::nullopt;
    return static_cast<int>(slot);
}

}  // namespace

std::string VolumeLink(int slot) { return std::string(kResultLinkScheme) + "volume/" + std::to_string(slot); }

std::string OrderLink(GroupOrder order) {
    return std::string(kResultLinkScheme) + (order == GroupOrder::kMostHits ? "order/hits" : "order/contents");
}

bool HasResultLinkScheme(std::u16string_view url) {
    if (url.size() < kResultLinkScheme.size()) return false;
    for (std::size_t i = 0; i < kResultLinkScheme.size(); ++i)
        if (Lower(url[i]) != static_cast<char16_t>(kResultLinkScheme[i])) return false;
    return true;
}

std::optional<ResultLink> ParseResultLink(std::u16string_view url) {
    if (!HasResultLinkScheme(url)) return std::nullopt;
    const std::u16string_view path = url.substr(kResultLinkScheme.size());
    if (path.starts_with(kVolumePath)) {
        // Everything after "volume/" goes to ReadSlot, so "volume/5/" or "volume/5?x" fails on the
        // non-digit.
        const std::optional<int> slot = ReadSlot(path.substr(kVolumePath.size()));
        if (!slot) return std::nullopt;
        return ResultLink{ResultLink::Kind::kVolume, *slot, GroupOrder::kMostHits};
    }
    if (path.starts_with(kOrderPath)) {
        const std::u16string_view name = path.substr(kOrderPath.size());
        // Exact equality turns away "hits/" and "HITS".
        if (name == kHits) return ResultLink{ResultLink::Kind::kOrder, 0, GroupOrder::kMostHits};
        if (name == kContents) return ResultLink{ResultLink::Kind::kOrder, 0, GroupOrder::kContents};
    }
    return std::nullopt;
}
