// The message catalogue: every text shown to users is a row of messages.def,
// named in code by its constant in zam::msg (msg::kRunFinished) and kept in two
// languages, English and German.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "foundation/text/text.h"

namespace zam {

namespace msg {

// Every message by name; the value is its number, so that a record holding a
// number and a call naming the message reach the same text.
enum Id : int {
#define MSG(number, name, english, german) name = number,
#include "foundation/messages/messages.def"
#undef MSG
};

namespace detail {
inline constexpr int kListedNumbers[] = {
#define MSG(number, name, english, german) number,
#include "foundation/messages/messages.def"
#undef MSG
};
}  // namespace detail

}  // namespace msg

// Message numbers run from 0 to kMessageCount - 1 in both languages.
constexpr int kMessageCount = std::ranges::max(msg::detail::kListedNumbers) + 1;

// The text of a message in the current language; the empty text for a number
// that names no message. The text lives as long as the plug-in.
std::u16string_view getMessageText(msg::Id id);
// By number, for a test that walks the whole catalogue. Call sites name their
// message.
std::u16string_view getMessageText(int number);

// German when `language` is "de" in any case; anything else (including "de "
// and "deu") is English.
void setLanguage(std::u16string_view language);
// 1 German, 0 English.
int getLanguage();

// A table of texts indexed by message number; a null entry is a message the
// table lacks.
using MessageTable = std::span<const char16_t* const>;

// 0 when both built-in tables hold a text for every message number. Otherwise
// shows the three counts in the message area and returns 1; start-up then refuses.
int checkMessageTables();
// The same check over given tables, so that a table with holes can be shown.
int checkMessageTables(MessageTable english, MessageTable german);

// A catalogue text used as a printf-style format ("Set %s to %s").
template <typename... Args>
std::u16string formatMessage(msg::Id id, const Args&... args) {
  return format(toUtf8(getMessageText(id)), args...);
}

}  // namespace zam
