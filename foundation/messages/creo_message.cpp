/*
 * Sends diagnostics to the host's message area; the UTF-8 and trace functions both end in the
 * UTF-16 one, which applies the level bound.
 */
#include "foundation/messages/creo_message.h"

#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "toolkit/session/message.h"

namespace zam {

void showCreoMessage(std::u16string_view text, int level) {
  if (level >= getSettings().noDebugInCreoLog) return;
  // A view need not end in a null character, which the host's string argument needs.
  const std::u16string line(text);
  ProMessageDisplay(kMessageFile, "ZAM USER %0s", line.c_str());
  ProMessageClear();
}

void showCreoMessage(std::string_view text, int level) {
  showCreoMessage(fromUtf8(text), level);
}

void showDebugTrace(std::string_view text) {
  if (getSettings().showNoDebugInLog == 0) showCreoMessage(text, 0);
}

}  // namespace zam
