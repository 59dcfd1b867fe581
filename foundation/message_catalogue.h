// The message catalogue: every text shown to users is named by its number and
// comes out of one of two parallel built-in tables, English or German.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/text.h"

namespace zam {

// Message numbers run from 0 to kMessageCount - 1 in both languages.
constexpr int kMessageCount = 422;

// The text of `number` in the current language; the empty text for a number
// outside the table. The text lives as long as the plug-in.
std::u16string_view getMessageText(int number);

// German when `language` is "de" in any case; anything else (including "de "
// and "deu") is English.
void setLanguage(std::u16string_view language);
// 1 German, 0 English.
int getLanguage();

// 0 when both tables hold one text for every message number. Otherwise shows
// the three counts in the message area and returns 1; start-up then refuses.
int checkMessageTables();
// The same check over given counts, so that a broken table can be shown.
int checkMessageTables(size_t englishCount, size_t germanCount, size_t numberCount);

// A catalogue text used as a printf-style format ("Set %s to %s").
template <typename... Args>
std::u16string formatMessage(int number, const Args&... args) {
  return format(toUtf8(getMessageText(number)), args...);
}

}  // namespace zam
