/*
 * Keeps one optional text in process memory. An empty text counts as held; only clearing gives
 * nullopt.
 */
#include "system/clipboard.h"

namespace sys {

namespace {

std::optional<std::u16string>& held() {
  static std::optional<std::u16string> text;
  return text;
}

}  // namespace

std::optional<std::u16string> clipboardText() { return held(); }
void setClipboardText(std::u16string_view text) { held() = std::u16string(text); }
void clearClipboard() { held().reset(); }

}  // namespace sys
