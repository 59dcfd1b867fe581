/*
 * Looks up message texts by their bare numbers and checks them in English and German. The current
 * language is state that the calls share: setLanguage chooses it, and getMessageText and
 * formatMessage then answer in it. Tests that expect English without choosing it rely on English
 * being current when a test starts. checkMessageTables answers 0 when the tables agree and
 * otherwise 1, with its counts written to the host's message area, where the fixture reads them
 * back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "foundation/message_catalogue.h"
#include "session/session.h"
#include "support/test_support.h"
#include "system/codepage.h"

namespace {

using zamtest::HostTest;

class MessageCatalogueTest : public HostTest {
 protected:
  // Converts the session's UTF-16 lines to UTF-8, in their order in the message area, so that
  // tests can compare them with plain string literals.
  std::vector<std::string> messages() const {
    std::vector<std::string> lines;
    for (const auto& l : host::session().messageArea) lines.push_back(sys::utf16ToUtf8(l));
    return lines;
  }
};

TEST_F(MessageCatalogueTest, BothTablesHoldEveryMessageNumber) {
  EXPECT_EQ(zam::checkMessageTables(), 0);
  // A successful check must also be silent: the counts appear just on a mismatch.
  EXPECT_TRUE(messages().empty());
  for (int number = 0; number < zam::kMessageCount; ++number) {
    for (const char16_t* language : {u"en", u"de"}) {
      zam::setLanguage(language);
      EXPECT_FALSE(zam::getMessageText(number).empty()) << number;
    }
  }
}

// The texts are pinned letter for letter, spelling and double blanks included, so rewording one in
// the catalogue fails here.
TEST_F(MessageCatalogueTest, EnglishTextsAreTheSystemsOwn) {
  const struct {
    int number;
    const char16_t* text;
  } cases[] = {
      {0, u"Can't parse accuracy, haven't set it"},
      {7, u"Failure while ProMdlTypeGet"},
      {55, u"Run Body actions for %s.%s"},
      {57, u"Run finished"},
      {84, u"Set parameter '%s' in instance '%s' from '%s' to '%s'"},
      {89, u"Successfully connected to database. Data source name:  '%s'"},
      {138, u" - created"},
      {205, u"The material parameter was set to % in the instance %s."},
      {229, u"Fehler occured while export as jpg"},
      {310, u"set '%s' value to '%f'"},
      {343, u"2. Select a ZPK file and an action list, exported from Velmora."},
      {398, u"Executed with %d errors and %d warnings, the model is not saved"},
      {416, u"One or more of the actions are\n - run mapkey\n - set Appearance\nactions. This could "
            u"cause problems in Batch mode but should work like a charme on single files.\nPlease "
            u"read the help files for further informations.\n\nAre you sure you want to start the "
            u"rework process?"},
      {420, u"Model is an Skeleton, action canceled"},
      {421, u"DONE"},
  };
  for (const auto& c : cases) EXPECT_EQ(zam::getMessageText(c.number), c.text) << c.number;
}

TEST_F(MessageCatalogueTest, GermanTextsKeepTheirStyleAndTheNumbersOfTheirEnglishTwins) {
  zam::setLanguage(u"de");
  const struct {
    int number;
    const char16_t* text;
  } cases[] = {
      {0, u"Genauigkeit ist keine Nummer, daher wird sie nicht gesetzt"},
      {4, u"Aktion abgebrochen, da die Filterauswertung false zurückgegeben hat"},
      {49, u"Filter Ergebniss: FALSE"},
      {55, u"Bearbeite Modellbereich Aktionen für %s.%s"},
      {56, u"Bearbeite Fußbereich Aktionen"},
      {57, u"Bearbeitung beended"},
      {341, u"Wilkommen am Korvex Solutions Velmora Player"},
      {343, u"2. Wählen Sie eine aus dem Velmora exportierte ZPK-Datei\n9     und eine Aktionsliste."},
      {418, u"kein Modell (Kopf- oder Fußbereich)"},
      {420, u"Modell ist ein Skelet, Überarbeitung abgebrochen"},
      {421, u"DONE"},
  };
  for (const auto& c : cases) EXPECT_EQ(zam::getMessageText(c.number), c.text) << c.number;
}

// Callers fill a text's placeholders in the English order whatever the language,
// so a translation must keep them, in order; and its line breaks, which the log
// views turn into lines of their own.
TEST_F(MessageCatalogueTest, TranslationsKeepEveryPlaceholderInOrderAndEveryLineBreak) {
  // Matches a percent sign, optional flags, width and precision, and the letter that ends the
  // conversion: "set '%s' value to '%f'" gives "%s" and "%f".
  const std::regex conversion(R"(%[-+ #0]*[0-9]*(\.[0-9]+)?[a-zA-Z])");
  auto conversions = [&](std::u16string_view text) {
    // The regex works on narrow characters. The converted text needs a name because the iterators
    // point into it during the loop.
    const std::string narrow = sys::utf16ToUtf8(text);
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(narrow.begin(), narrow.end(), conversion);
         it != std::sregex_iterator(); ++it)
      found.push_back(it->str());
    return found;
  };
  auto lineBreaks = [](std::u16string_view text) { return std::count(text.begin(), text.end(), u'\n'); };
  for (int number = 0; number < zam::kMessageCount; ++number) {
    zam::setLanguage(u"en");
    // Copied before the language changes, so the comparison does not depend on what setLanguage
    // does to a text handed out earlier.
    const std::u16string english(zam::getMessageText(number));
    zam::setLanguage(u"de");
    const std::u16string german(zam::getMessageText(number));
    // Compares number, spelling and order: "%s", "%d" against "%d", "%s" fails although both hold
    // the same two.
    EXPECT_EQ(conversions(english), conversions(german)) << number;
    // 343 is the one German text that breaks a line its English twin does not.
    if (number != 343) {
      EXPECT_EQ(lineBreaks(english), lineBreaks(german)) << number;
    }
  }
}

TEST_F(MessageCatalogueTest, EqualTextsStayEntriesOfTheirOwn) {
  const std::vector<std::vector<int>> groups = {
      {109, 370}, {116, 413}, {164, 182, 193}, {177, 179}, {195, 407}};
  for (const auto& group : groups)
    for (int number : group) EXPECT_EQ(zam::getMessageText(number), zam::getMessageText(group[0]));
  // Pins one group to a literal, since members that were all wrong in the same way would still
  // equal each other.
  EXPECT_EQ(zam::getMessageText(164), u"Name");
  EXPECT_NE(zam::getMessageText(108), zam::getMessageText(109));
}

TEST_F(MessageCatalogueTest, OnlyDeInAnyCaseSelectsGerman) {
  // The name must be exactly two letters: a blank before or after it, or a third letter, selects
  // English.
  const struct {
    const char16_t* language;
    int flag;
  } cases[] = {{u"de", 1}, {u"DE", 1}, {u"dE", 1}, {u"de ", 0}, {u"deu", 0},
               {u"", 0},   {u"en", 0}, {u" de", 0}};
  for (const auto& c : cases) {
    // The step from "dE" to "de " also shows that an unknown name switches back from German
    // instead of keeping it.
    zam::setLanguage(c.language);
    EXPECT_EQ(zam::getLanguage(), c.flag) << sys::utf16ToUtf8(c.language);
    EXPECT_EQ(zam::getMessageText(57), c.flag ? u"Bearbeitung beended" : u"Run finished");
  }
}

TEST_F(MessageCatalogueTest, NumbersOutsideTheTableGiveTheEmptyText) {
  // Valid numbers run from 0 to kMessageCount - 1, so kMessageCount itself is the first one past
  // the end.
  for (int number : {-1, zam::kMessageCount, 100000}) EXPECT_TRUE(zam::getMessageText(number).empty());
}

TEST_F(MessageCatalogueTest, MismatchedTablesShowTheirThreeCounts) {
  // The counts are passed as English, German and keys; a German table one short of 422 is enough
  // for the answer 1.
  EXPECT_EQ(zam::checkMessageTables(422, 421, 422), 1);
  EXPECT_EQ(messages(), (std::vector<std::string>{"<ZAM> lang_en : 422 Elements",
                                                  "<ZAM> lang_de : 421 Elements",
                                                  "<ZAM> langkey : 422 Elements"}));
}

TEST_F(MessageCatalogueTest, FormatMessageFillsTheTextOfTheCurrentLanguage) {
  // Narrow and UTF-16 arguments can be mixed in one call; they fill the placeholders from left to
  // right.
  EXPECT_EQ(zam::formatMessage(83, u"LENGTH", "10", u"20"), u"Set parameter 'LENGTH' from '10' to '20'");
  zam::setLanguage(u"de");
  EXPECT_EQ(zam::formatMessage(55, u"BOLT", "PRT"), u"Bearbeite Modellbereich Aktionen für BOLT.PRT");
}

}  // namespace
