// Files of res/ built into the executable (the keyword box page input.htm
// and the pictures rendered from res/art/),
// found by their file name.
#pragma once

#include <optional>
#include <string_view>

namespace res {

// The bytes of the embedded file `name`, or nothing if there is none. The
// bytes live as long as the program.
std::optional<std::string_view> FindEmbedded(std::string_view name);

}  // namespace res
