// vellumine-search's own messages, in English and Japanese: the help, the
// usage errors and the errors of a run. Messages that come from the engine
// (a data set that does not open, a damaged contents file) and the output
// data (columns, the totals sentence) are not among them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "tools/command_line/messages.h"

enum class SearchMessage {
    kUsage,
    kUnknownOption,  // %1 the word
    kMissingValue,   // %1 the option
    kNoKeyword,
    kBadMode,
    kBadPart,
    kBadShow,
    kBadContext,
    kBadBy,
    kBadOrder,
    kHighlightWithoutShow,
    kContextOnPageWithoutHighlight,
    kByWithShow,
    kByWithContext,
    kOrderWithoutBy,
    kNoSuchPage,       // %1 the page index, %2 the last one
    kPageUnreadable,   // %1 the page index
    kKeywordRefused,   // %1 the keyword
    kContentsDamaged,  // %1 the engine's description
    kNotInContents,    // %1 the path
    kNotUtf8,          // %1 what (kWhat…), %2 the byte's place from 1
    kWhatKeyword,
    kWhatHighlight,
    kWhatWithin,
    kWriteFailed,
    kCount
};

// The text of `id` in `language`, its arguments filled in (FillMessage).
std::string SearchText(SearchMessage id, Language language,
                       std::initializer_list<std::string_view> args = {});
