// The clipboard. The host holds it: tests and the host program put text on it, the
// plug-in reads it as it would read the operating system's clipboard.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sys {

// The clipboard's text; nullopt when it holds none.
std::optional<std::u16string> clipboardText();
void setClipboardText(std::u16string_view text);
void clearClipboard();

}  // namespace sys
