/*
 * Checks the message catalogue against the list it is built from, addressing texts by named ids.
 * The list is expanded a second time into kListed, which serves as the expected value for
 * getMessageText and as raw material for deliberately damaged tables. setLanguage sets the
 * language that later lookups and formatMessage use, so its place before them matters; tests that
 * do not call it expect English at their start. checkMessageTables reports what it refuses in the
 * host's message area, which the fixture reads back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "foundation/messages/message_catalogue.h"
#include "session/session.h"
#include "support/test_support.h"
#include "system/codepage.h"

namespace {

using zamtest::HostTest;
namespace msg = zam::msg;

// The catalogue's one list, read row by row as the catalogue itself reads it.
struct ListedMessage {
  // The number written in the row itself, kept so that it can be compared with the row's position.
  int number;
  const char16_t* english;
  const char16_t* german;
};
// Each MSG row of the included list becomes one initializer: a row numbered 57 turns into {57,
// english, german}, and its name is dropped. MSG must be defined before the include and is
// undefined after it, so the macro does not reach the tests below.
constexpr ListedMessage kListed[] = {
#define MSG(number, name, english, german) {number, english, german},
#include "foundation/messages/messages.def"
#undef MSG
};

class MessageCatalogueTest : public HostTest {
 protected:
  // Returns a converted copy, so lines that arrive later do not change a result already taken. An
  // empty result means that nothing was reported.
  std::vector<std::string> messages() const {
    std::vector<std::string> lines;
    for (const auto& l : host::session().messageArea) lines.push_back(sys::utf16ToUtf8(l));
    return lines;
  }
};

// A row left out of the list would be a hole at start-up; a row out of place
// would give its text to another number.
TEST_F(MessageCatalogueTest, EveryNumberHasItsTextInBothLanguages) {
  // Must stop the test when it fails, because the loop below indexes kListed up to kMessageCount -
  // 1 and a shorter list would be read past its end.
  ASSERT_EQ(std::size(kListed), static_cast<size_t>(zam::kMessageCount));
  for (int number = 0; number < zam::kMessageCount; ++number) {
    const ListedMessage& row = kListed[number];
    // Position and number must agree. If rows 5 and 6 changed places, the size would still be
    // right, but position 5 would hold number 6 and the test would end here.
    ASSERT_EQ(row.number, number);
    // The null checks are assertions because the next expectations read the first character
    // through these pointers.
    ASSERT_NE(row.english, nullptr) << number;
    ASSERT_NE(row.german, nullptr) << number;
    // An empty text is refused because getMessageText gives the same answer for a number outside
    // the table, and a caller could not tell the two apart.
    EXPECT_NE(row.english[0], u'\0') << number;
    EXPECT_NE(row.german[0], u'\0') << number;
    zam::setLanguage(u"en");
    // Ties the catalogue to the list: the lookup must return the text of the row at the same
    // number, once per language.
    EXPECT_EQ(zam::getMessageText(number), row.english) << number;
    zam::setLanguage(u"de");
    EXPECT_EQ(zam::getMessageText(number), row.german) << number;
  }
  EXPECT_EQ(zam::checkMessageTables(), 0);
  EXPECT_TRUE(messages().empty());
}

TEST_F(MessageCatalogueTest, EnglishTextsAreTheSystemsOwn) {
  const struct {
    // Cases name the id instead of the number, so this test pins which text a name stands for. The
    // list comparison above cannot show that, as it drops the names.
    msg::Id id;
    const char16_t* text;
  } cases[] = {
      {msg::kCantParseAccuracy, u"Can't parse accuracy, haven't set it"},
      {msg::kProMdlTypeGetFailed, u"Failure while ProMdlTypeGet"},
      {msg::kRunBodyActions, u"Run Body actions for %s.%s"},
      {msg::kRunFinished, u"Run finished"},
      {msg::kSetParameterInInstanceFromTo,
       u"Set parameter '%s' in instance '%s' from '%s' to '%s'"},
      {msg::kConnectedToDatabase, u"Successfully connected to database. Data source name:  '%s'"},
      {msg::kInstanceCreated, u" - created"},
      {msg::kInstanceMaterialParameterSet,
       u"The material parameter was set to % in the instance %s."},
      {msg::kExportJpgFailed, u"Fehler occured while export as jpg"},
      {msg::kSetValueToDouble, u"set '%s' value to '%f'"},
      {msg::kWelcomeSelectPackage,
       u"2. Select a ZPK file and an action list, exported from Velmora."},
      {msg::kModelCheckDoneNotSaved,
       u"Executed with %d errors and %d warnings, the model is not saved"},
      {msg::kBatchProblemsQuestion,
       u"One or more of the actions are\n - run mapkey\n - set Appearance\nactions. This could "
       u"cause problems in Batch mode but should work like a charme on single files.\nPlease "
       u"read the help files for further informations.\n\nAre you sure you want to start the "
       u"rework process?"},
      {msg::kModelIsSkeletonActionCanceled, u"Model is an Skeleton, action canceled"},
      {msg::kDone, u"DONE"},
  };
  for (const auto& c : cases) EXPECT_EQ(zam::getMessageText(c.id), c.text) << c.id;
}

TEST_F(MessageCatalogueTest, GermanTextsKeepTheirStyleAndTheNumbersOfTheirEnglishTwins) {
  // Needed before the lookups: the same ids give their English texts otherwise.
  zam::setLanguage(u"de");
  const struct {
    msg::Id id;
    const char16_t* text;
  } cases[] = {
      {msg::kCantParseAccuracy, u"Genauigkeit ist keine Nummer, daher wird sie nicht gesetzt"},
      {msg::kActionCanceledFilterFalse,
       u"Aktion abgebrochen, da die Filterauswertung false zurückgegeben hat"},
      {msg::kFilterReturnsFalse, u"Filter Ergebniss: FALSE"},
      {msg::kRunBodyActions, u"Bearbeite Modellbereich Aktionen für %s.%s"},
      {msg::kRunFootActions, u"Bearbeite Fußbereich Aktionen"},
      {msg::kRunFinished, u"Bearbeitung beended"},
      {msg::kWelcome, u"Wilkommen am Korvex Solutions Velmora Player"},
      {msg::kWelcomeSelectPackage,
       u"2. Wählen Sie eine aus dem Velmora exportierte ZPK-Datei\n9     und eine Aktionsliste."},
      {msg::kNoModelHeadOrFoot, u"kein Modell (Kopf- oder Fußbereich)"},
      {msg::kModelIsSkeletonActionCanceled, u"Modell ist ein Skelet, Überarbeitung abgebrochen"},
      {msg::kDone, u"DONE"},
  };
  for (const auto& c : cases) EXPECT_EQ(zam::getMessageText(c.id), c.text) << c.id;
}

// Callers fill a text's placeholders in the English order whatever the language,
// so a translation must keep them, in order; and its line breaks, which the log
// views turn into lines of their own.
TEST_F(MessageCatalogueTest, TranslationsKeepEveryPlaceholderInOrderAndEveryLineBreak) {
  // A blank counts as a flag here, so "set to % in the instance %s" yields "% i" and "%s". A
  // translation of such a text is compared with both.
  const std::regex conversion(R"(%[-+ #0]*[0-9]*(\.[0-9]+)?[a-zA-Z])");
  auto conversions = [&](std::u16string_view text) {
    const std::string narrow = sys::utf16ToUtf8(text);
    // Holds copies of the matches, so the result outlives the converted text it was taken from.
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(narrow.begin(), narrow.end(), conversion);
         it != std::sregex_iterator(); ++it)
      found.push_back(it->str());
    return found;
  };
  auto lineBreaks = [](std::u16string_view text) { return std::count(text.begin(), text.end(), u'\n'); };
  // Reads both texts from the row, so no language switch is needed. The views made from them
  // require non-null pointers, which the test of every number checks.
  for (const ListedMessage& row : kListed) {
    EXPECT_EQ(conversions(row.english), conversions(row.german)) << row.number;
    // The one German text that breaks a line its English twin does not.
    if (row.number != msg::kWelcomeSelectPackage) {
      EXPECT_EQ(lineBreaks(row.english), lineBreaks(row.german)) << row.number;
    }
  }
}

TEST_F(MessageCatalogueTest, EqualTextsStayEntriesOfTheirOwn) {
  // Ids whose texts are equal but which remain separate entries. Each is compared with the first
  // of its group, so a change to one text must be made to its whole group or the id moved out of
  // it.
  const std::vector<std::vector<msg::Id>> groups = {
      {msg::kParameterFileDeleteConvertedCsv, msg::kDeleteConvertedCsvFiles},
      {msg::kClearWindowsEraseUndisplayed, msg::kEraseUndisplayedModels},
      {msg::kParameterNameColumn, msg::kLayerNameColumn, msg::kMaterialNameColumn},
      {msg::kRelationsSection, msg::kModelRelations},
      {msg::kNoFamilyTableFound, msg::kNoFamilyTableToAddTo}};
  for (const auto& group : groups)
    for (msg::Id id : group)
      EXPECT_EQ(zam::getMessageText(id), zam::getMessageText(group[0])) << id;
  EXPECT_EQ(zam::getMessageText(msg::kParameterNameColumn), u"Name");
  // A counterpart to the groups: two ids with different texts, so a lookup that gave one text for
  // everything would fail.
  EXPECT_NE(zam::getMessageText(msg::kFileNotFound),
            zam::getMessageText(msg::kParameterFileDeleteConvertedCsv));
}

TEST_F(MessageCatalogueTest, OnlyDeInAnyCaseSelectsGerman) {
  const struct {
    const char16_t* language;
    int flag;
  } cases[] = {{u"de", 1}, {u"DE", 1}, {u"dE", 1}, {u"de ", 0}, {u"deu", 0},
               {u"", 0},   {u"en", 0}, {u" de", 0}};
  for (const auto& c : cases) {
    // The language carries over from case to case, so the order of the rows also tests the way
    // back: "de " follows "dE" and must return to English.
    zam::setLanguage(c.language);
    EXPECT_EQ(zam::getLanguage(), c.flag) << sys::utf16ToUtf8(c.language);
    EXPECT_EQ(zam::getMessageText(msg::kRunFinished),
              c.flag ? u"Bearbeitung beended" : u"Run finished");
  }
}

TEST_F(MessageCatalogueTest, NumbersOutsideTheTableGiveTheEmptyText) {
  // Tries one below the first number, one past the last and one far beyond; none may read outside
  // the table.
  for (int number : {-1, zam::kMessageCount, 100000}) EXPECT_TRUE(zam::getMessageText(number).empty());
}

// Start-up refuses ("<ZAM> KEYTABLE PROBLEM") on a nonzero answer; what it shows
// first are the counts of texts each table holds and of message numbers.
TEST_F(MessageCatalogueTest, ATableThatLacksTextsIsRefusedWithTheThreeCounts) {
  // Built in list order, so a message id can serve as the index of its text in either vector.
  std::vector<const char16_t*> english, german;
  for (const ListedMessage& row : kListed) {
    english.push_back(row.english);
    german.push_back(row.german);
  }
  const int count = zam::kMessageCount;
  const struct {
    const char* name;
    // Changes the two tables in place, English first. The counts beside it are the texts that
    // should still be found for valid message numbers.
    std::function<void(std::vector<const char16_t*>&, std::vector<const char16_t*>&)> damage;
    int englishCount;
    int germanCount;
  } cases[] = {
      {"a number left out of the list",
       [](auto& en, auto& de) { en[msg::kRunFinished] = de[msg::kRunFinished] = nullptr; },
       count - 1, count - 1},
      {"a German text missing", [](auto&, auto& de) { de[msg::kDone] = nullptr; }, count,
       count - 1},
      {"an English table that stops early", [](auto& en, auto&) { en.pop_back(); }, count - 1,
       count},
      // Texts past the last number must not stand in for one that is missing.
      {"a hole made up by an extra entry",
       [](auto& en, auto&) {
         // The vector ends with one entry more than there are numbers and still holds as many
         // texts as before. The expected English count is nonetheless count - 1, because the extra
         // text lies past the last number.
         en[msg::kWelcome] = nullptr;
         en.push_back(u"extra");
       },
       count - 1, count},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Lines pile up in the message area, so without clearing it the second case would find six
    // lines instead of three.
    host::session().messageArea.clear();
    // Fresh copies keep one case's damage out of the next and leave the originals whole for the
    // check after the loop.
    auto en = english;
    auto de = german;
    c.damage(en, de);
    EXPECT_EQ(zam::checkMessageTables(en, de), 1);
    // The third count stays at the number of message ids whatever was damaged, which shows the
    // reader which table falls short.
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "<ZAM> lang_en : " + std::to_string(c.englishCount) + " Elements",
                              "<ZAM> lang_de : " + std::to_string(c.germanCount) + " Elements",
                              "<ZAM> langkey : " + std::to_string(count) + " Elements"}));
  }
  // The undamaged vectors pass, so the refusals above come from the damage and not from handing in
  // tables of the test's own.
  EXPECT_EQ(zam::checkMessageTables(english, german), 0);
}

TEST_F(MessageCatalogueTest, FormatMessageFillsTheTextOfTheCurrentLanguage) {
  // The arguments replace the placeholders in the order given, and narrow and UTF-16 strings may
  // stand side by side.
  EXPECT_EQ(zam::formatMessage(msg::kSetParameterFromTo, u"LENGTH", "10", u"20"),
            u"Set parameter 'LENGTH' from '10' to '20'");
  zam::setLanguage(u"de");
  EXPECT_EQ(zam::formatMessage(msg::kRunBodyActions, u"BOLT", "PRT"),
            u"Bearbeite Modellbereich Aktionen für BOLT.PRT");
}

}  // namespace
