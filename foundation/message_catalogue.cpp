#include "foundation/message_catalogue.h"

#include "foundation/creo_message.h"
#include "foundation/message_tables.h"
#include "system/codepage.h"

namespace zam {

namespace {

// Set at start-up from the message file and the configuration; read whenever a
// text is fetched. A text fetched earlier keeps its language.
int languageFlag = 0;

}  // namespace

std::u16string_view getMessageText(int number) {
  if (number < 0 || number >= kMessageCount) return {};
  const bool german = languageFlag == 1;
  const size_t count = german ? kGermanMessageCount : kEnglishMessageCount;
  // A short table is refused at start-up; reading it anyway must not run past it.
  if (static_cast<size_t>(number) >= count) return {};
  return german ? kGermanMessages[number] : kEnglishMessages[number];
}

void setLanguage(std::u16string_view language) {
  languageFlag = sys::equalsIgnoreCase(language, u"de") ? 1 : 0;
}

int getLanguage() { return languageFlag; }

int checkMessageTables(size_t englishCount, size_t germanCount, size_t numberCount) {
  if (englishCount == numberCount && germanCount == numberCount) return 0;
  showCreoMessage(format("<ZAM> lang_en : %d Elements", static_cast<int>(englishCount)), 0);
  showCreoMessage(format("<ZAM> lang_de : %d Elements", static_cast<int>(germanCount)), 0);
  showCreoMessage(format("<ZAM> langkey : %d Elements", static_cast<int>(numberCount)), 0);
  return 1;
}

int checkMessageTables() {
  return checkMessageTables(kEnglishMessageCount, kGermanMessageCount, kMessageCount);
}

}  // namespace zam
