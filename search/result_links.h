// The links of the pages the engine makes for the reading view that are
// meant for the desktop program, not the browser: it catches them in its
// navigation event, cancels the navigation and acts on them. Every such
// link starts with kResultLinkScheme:
//
//   vellumine-result:volume/<slot>      open the volume in that contents slot
//   vellumine-result:order/hits         the distribution page, most hits first
//   vellumine-result:order/contents     the distribution page in contents order
//
// <slot> is a decimal number from 1 to 2,147,483,646 (CContents::kMaxRecords
// - 1) without leading zeros.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "search/hit_distribution.h"

inline constexpr std::string_view kResultLinkScheme = "vellumine-result:";

struct ResultLink {
    enum class Kind { kVolume, kOrder };
    Kind kind = Kind::kVolume;
    int slot = 0;                              // kVolume: the contents slot
    GroupOrder order = GroupOrder::kMostHits;  // kOrder
    bool operator==(const ResultLink&) const = default;
};

// The links, as the pages write them.
std::string VolumeLink(int slot);
std::string OrderLink(GroupOrder order);

// Whether `url` is one of ours at all: its scheme (compared without regard
// to case, as URL schemes are) is ours. The desktop program cancels every
// such navigation, malformed or not.
bool HasResultLinkScheme(std::u16string_view url);

// The link `url` names; nothing for anything that is not exactly one of the
// forms above (after the scheme): other paths, a slot of 0, past the last
// slot or with leading zeros or a sign, anything after the link (a "/", "?" or
// "#"), white space. The caller checks the slot against its contents.
std::optional<ResultLink> ParseResultLink(std::u16string_view url);
