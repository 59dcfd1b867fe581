#include "foundation/messages/message_catalogue.h"

#include <array>

#include "foundation/messages/creo_message.h"
#include "system/codepage.h"

namespace zam {

namespace {

struct MessageRow {
  int number;
  const char16_t* english;
  const char16_t* german;
};

constexpr MessageRow kRows[] = {
#define MSG(number, name, english, german) {number, english, german},
#include "foundation/messages/messages.def"
#undef MSG
};

// Two rows of one number would leave one text unreachable behind the other.
constexpr bool rowsAscend() {
  for (size_t i = 1; i < std::size(kRows); ++i)
    if (kRows[i].number <= kRows[i - 1].number) return false;
  return kRows[0].number >= 0;
}
static_assert(rowsAscend(), "messages.def: rows must go by ascending message number");

// A number without a row stays null, so that the start-up check counts it as
// missing instead of the table being read past.
constexpr std::array<const char16_t*, kMessageCount> tableOf(bool german) {
  std::array<const char16_t*, kMessageCount> table{};
  for (const MessageRow& row : kRows) table[row.number] = german ? row.german : row.english;
  return table;
}

constexpr auto kEnglish = tableOf(false);
constexpr auto kGerman = tableOf(true);

// Set at start-up from the message file and the configuration; read whenever a
// text is fetched. A text fetched earlier keeps its language.
int languageFlag = 0;

// Only message numbers count: entries past the last number would hide a hole.
size_t textCount(MessageTable table) {
  const size_t numbers = std::min(table.size(), static_cast<size_t>(kMessageCount));
  return static_cast<size_t>(std::count_if(table.begin(), table.begin() + numbers,
                                           [](const char16_t* text) { return text != nullptr; }));
}

}  // namespace

std::u16string_view getMessageText(msg::Id id) { return getMessageText(static_cast<int>(id)); }

std::u16string_view getMessageText(int number) {
  if (number < 0 || number >= kMessageCount) return {};
  const char16_t* text = languageFlag == 1 ? kGerman[number] : kEnglish[number];
  // A hole is refused at start-up; reading it anyway gives no text.
  return text ? std::u16string_view(text) : std::u16string_view();
}

void setLanguage(std::u16string_view language) {
  languageFlag = sys::equalsIgnoreCase(language, u"de") ? 1 : 0;
}

int getLanguage() { return languageFlag; }

int checkMessageTables(MessageTable english, MessageTable german) {
  const size_t englishCount = textCount(english);
  const size_t germanCount = textCount(german);
  const size_t numberCount = static_cast<size_t>(kMessageCount);
  if (englishCount == numberCount && germanCount == numberCount) return 0;
  showCreoMessage(format("<ZAM> lang_en : %d Elements", static_cast<int>(englishCount)), 0);
  showCreoMessage(format("<ZAM> lang_de : %d Elements", static_cast<int>(germanCount)), 0);
  showCreoMessage(format("<ZAM> langkey : %d Elements", static_cast<int>(numberCount)), 0);
  return 1;
}

int checkMessageTables() { return checkMessageTables(kEnglish, kGerman); }

}  // namespace zam
