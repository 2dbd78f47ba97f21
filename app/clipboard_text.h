// Plain text on the system clipboard.
#pragma once

#include <optional>
#include <string>

// The clipboard's plain text; nothing if it cannot be opened or holds none.
std::optional<std::u16string> GetClipboardText();
// Empties the clipboard (every format) and puts `text` on it as plain text.
// False if the clipboard cannot be opened.
bool ReplaceClipboardText(const std::u16string& text);
