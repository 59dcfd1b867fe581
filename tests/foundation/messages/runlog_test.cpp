/*
 * Writes lines through the zam log functions and compares the bytes of the file they produce, or
 * the host's message area where a text is shown instead. The fixture pins what enters names and
 * lines: folder, phase letter, action index, model name, clock and user name. The first line that
 * is really written opens the file, so a test changes its settings before that. An open file and
 * the log state are separate things: to get another opening, a test sets the state to something
 * other than open, usually after closeLogFile, and writes again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "session/session.h"
#include "support/test_support.h"
#include "system/clock.h"
#include "system/codepage.h"
#include "system/environment.h"
#include "system/files.h"

namespace {

using zamtest::HostTest;

// Stands in for the clock and forms the number in the file name, so logName can predict the name.
constexpr int64_t kNow = 1700000000;

class RunLogTest : public HostTest {
 protected:
  // These values reappear in the expected texts: letter B and index 3 as "B3", the model name as
  // the "BOLT.PRT" of warnings and errors, and "tester" in the file name.
  void SetUp() override {
    HostTest::SetUp();
    zam::Settings& s = zam::getSettings();
    s.tempFolder = temp_.path() + "/";
    s.phaseLetter = u'B';
    s.actionIndex = 3;
    s.currentModelName = u"BOLT.PRT";
    sys::setClock([] { return kNow; });
    sys::setEnvironment("username", "tester");
  }
  // The environment belongs to the whole process, so the user name would otherwise outlive the
  // test.
  void TearDown() override {
    sys::unsetEnvironment("username");
    HostTest::TearDown();
  }
  // The suffix stands between the time and the extension: "_1" gives "zam_log - tester -
  // 1700000000_1.txt".
  std::string logName(const std::string& suffix = "") const {
    return temp_.path() + "/zam_log - tester - " + std::to_string(kNow) + suffix + ".txt";
  }
  // The log as written: one byte per character, CR LF line ends.
  std::string log() const { return zamtest::readFile(logName()); }
  std::vector<std::string> messages() const {
    std::vector<std::string> lines;
    for (const auto& l : host::session().messageArea) lines.push_back(sys::utf16ToUtf8(l));
    return lines;
  }
};

TEST_F(RunLogTest, EveryTypeHasItsLineFormat) {
  // Needed for the LOG_DEBUG case: with the fixture's setting that line would not be written.
  zam::getSettings().showNoDebugInLog = 0;
  // Sets the heading that the warning, error and notice lines below repeat; its own line is the
  // first one expected.
  zam::writeLogIndented(u"renameModel", zam::LOG_INFO, 0);
  const struct {
    int type;
    const char* line;
  } cases[] = {
      {zam::LOG_INFO, "0 text"},
      {zam::LOG_WARNING, "1(WAR) B3 renameModel - BOLT.PRT - text"},
      {zam::LOG_ERROR, "2(ERR) B3 renameModel - BOLT.PRT - text"},
      {zam::LOG_NOTICE, "3(WAR) B3 renameModel - BOLT.PRT - text"},
      {zam::LOG_DEBUG, "8(DBG) text"},
      {zam::LOG_SECTION, "9 text"},
  };
  std::string expected = "0   B3 renameModel\r\n";
  for (const auto& c : cases) {
    zam::writeLogLine(u"text", c.type);
    expected += std::string(c.line) + "\r\n";
  }
  EXPECT_EQ(log(), expected);
}

// Indented info lines start with two blanks for level 0 and two more per level, so "done" at level
// 1 gets four.
TEST_F(RunLogTest, HeadingsAreIndentedAndNamedByLaterWarnings) {
  zam::getSettings().currentHeading = u"older";
  zam::writeLogIndented(u"renameModel", zam::LOG_INFO, 0);
  zam::writeLogIndented(u"done", zam::LOG_INFO, 1);
  zam::writeLogLine(u"Model not found", zam::LOG_ERROR);
  // A section at level 0 is neither indented nor taken as the heading: the warning after it still
  // names renameModel.
  zam::writeLogIndented(u"Run Head actions", zam::LOG_SECTION, 0);
  zam::writeLogIndented(u"a warning", zam::LOG_WARNING, 2);
  EXPECT_EQ(log(),
            "0   B3 renameModel\r\n"
            "0     done\r\n"
            "2(ERR) B3 renameModel - BOLT.PRT - Model not found\r\n"
            "9 Run Head actions\r\n"
            "1(WAR) B3 renameModel - BOLT.PRT -       a warning\r\n");
  EXPECT_EQ(zam::getSettings().currentHeading, u"renameModel");
}

// In a warning the prefix follows "B3"; in an indented line it follows the blanks. The open group
// also counts as one level, so "inner" at level 1 gets six blanks instead of four.
TEST_F(RunLogTest, GroupMarkersPrefixLinesUntilPopped) {
  zam::writeLogIndented(u"renameModel", zam::LOG_INFO, 0);
  zam::pushIndent(u"- G0 ");
  EXPECT_EQ(zam::getIndent(), u"- G0 ");
  EXPECT_EQ(zam::getIndentDepth(), 1);
  zam::writeLogLine(u"careful", zam::LOG_WARNING);
  zam::writeLogIndented(u"inner", zam::LOG_INFO, 1);

  zam::popIndent(u"- G0 and more");  // longer than the prefix: nothing changes
  EXPECT_EQ(zam::getIndent(), u"- G0 ");
  EXPECT_EQ(zam::getIndentDepth(), 1);
  // Five characters, as many as "- G0 " has, so the whole prefix goes and the depth returns to 0.
  zam::popIndent(u"xxxxx");  // the characters are not compared
  EXPECT_EQ(zam::getIndent(), u"");
  EXPECT_EQ(zam::getIndentDepth(), 0);
  zam::writeLogLine(u"after", zam::LOG_WARNING);
  EXPECT_EQ(log(),
            "0   B3 renameModel\r\n"
            "1(WAR) B3 - G0 renameModel - BOLT.PRT - careful\r\n"
            "0       - G0 inner\r\n"
            "1(WAR) B3 renameModel - BOLT.PRT - after\r\n");
}

TEST_F(RunLogTest, DeepNestingStopsAtTwentyTwoBlanksAndSaysSo) {
  // Two blanks per level would make 24 here and 62 for level 30; both lines get 22, and level 30
  // also puts the message in the host's area.
  zam::writeLogIndented(u"deep", zam::LOG_INFO, 11);  // level 12: last table entry, no message
  EXPECT_TRUE(messages().empty());
  zam::writeLogIndented(u"deeper", zam::LOG_INFO, 30);
  EXPECT_EQ(messages(), std::vector<std::string>{"<ZAM> DEEEP FAILURE IN PROGRAM :D"});
  const std::string blanks(22, ' ');
  EXPECT_EQ(log(), "0 " + blanks + "deep\r\n0 " + blanks + "deeper\r\n");
}

TEST_F(RunLogTest, CatalogueMessagesWriteTheTextOfTheCurrentLanguage) {
  // The same message number is written twice; the language set at the moment of writing decides
  // the text.
  zam::writeLogMessage(zam::msg::kRunFinished, zam::LOG_SECTION);
  zam::setLanguage(u"de");
  zam::writeLogMessage(zam::msg::kRunFinished, zam::LOG_SECTION);
  // The German welcome line breaks into a section line of its own.
  zam::writeLogIndentedMessage(zam::msg::kWelcomeSelectPackage, zam::LOG_SECTION, 0);
  EXPECT_EQ(log(),
            "9 Run finished\r\n"
            "9 Bearbeitung beended\r\n"
            "9 2. W\xE4hlen Sie eine aus dem Velmora exportierte ZPK-Datei\r\n"
            "9     und eine Aktionsliste.\r\n");
}

TEST_F(RunLogTest, TextsAreStoredOneBytePerCharacter) {
  // The percent sign is changed as well: "100%" arrives as "100_".
  zam::writeLogLine(u"100% \u00C4\u00D6\u00DC\u00DF \u03A9\u20AC \U0001F600", zam::LOG_INFO);
  // Characters above U+00FF become '?', one per character (also beyond U+FFFF), which
  // is what a reader of the one-byte file gets back.
  EXPECT_EQ(log(), "0 100_ \xC4\xD6\xDC\xDF ?? ?\r\n");
  // The narrow text is read as UTF-8, so C3 B6 becomes the single byte F6. The literal is split
  // before "e" because "e" is a hex digit and would otherwise join the escape.
  zam::writeLogLineNarrow("Gr\xC3\xB6\xC3\x9F" "e", zam::LOG_INFO);
  EXPECT_EQ(log(), "0 100_ \xC4\xD6\xDC\xDF ?? ?\r\n0 Gr\xF6\xDF" "e\r\n");
}

TEST_F(RunLogTest, DebugLinesOnlyWhenAskedFor) {
  zam::writeLogLine(u"hidden", zam::LOG_DEBUG);
  // A suppressed line must not even create the file.
  EXPECT_FALSE(zam::isLogFileOpen());
  zam::writeLogLine(u"shown", zam::LOG_INFO);
  EXPECT_EQ(log(), "0 shown\r\n");
}

TEST_F(RunLogTest, AnUnsupportedTypeEndsItsLine) {
  // The text is dropped and a notice takes its place, with a line end so that "next" starts on its
  // own line. No heading was written before, which leaves two blanks after "B3".
  zam::writeLogLine(u"lost", 5);
  zam::writeLogLine(u"next", zam::LOG_ERROR);
  EXPECT_EQ(log(), "MESSAGE TYPE NOT SUPPORTED\r\n2(ERR) B3  - BOLT.PRT - next\r\n");
}

TEST_F(RunLogTest, AnOverlongLineIsCutButKeepsItsLineEnd) {
  // "0 " makes 2, the x's 516 and the line end counted once 1, together 519; on disk the end is CR
  // LF, hence 520 bytes.
  zam::writeLogLine(std::u16string(2000, u'x'), zam::LOG_INFO);
  zam::writeLogLine(u"next", zam::LOG_INFO);
  // 519 characters with the line end, as on the home platform's 520-character buffer.
  EXPECT_EQ(log(), "0 " + std::string(516, 'x') + "\r\n0 next\r\n");
}

// The clock stands still, so each opening meets the name of the one before and has to count up: no
// suffix, "_1", "_2".
TEST_F(RunLogTest, EachOpeningTakesAFreshNameEvenWithinOneSecond) {
  zam::writeLogLine(u"first run", zam::LOG_SECTION);
  EXPECT_EQ(zam::getLogState(), zam::kLogStateOpen);
  // The views close the file and ask for a new one, as at the end of a run.
  zam::closeLogFile();
  zam::setLogState(zam::kLogStateClosed);
  zam::writeLogLine(u"second run", zam::LOG_SECTION);
  zam::closeLogFile();
  zam::setLogState(zam::kLogStateClosed);
  zam::writeLogLine(u"third run", zam::LOG_SECTION);
  EXPECT_EQ(zamtest::readFile(logName()), "9 first run\r\n");
  EXPECT_EQ(zamtest::readFile(logName("_1")), "9 second run\r\n");
  EXPECT_EQ(zamtest::readFile(logName("_2")), "9 third run\r\n");
  // The settings hold the name that was really chosen, suffix included.
  EXPECT_EQ(sys::utf16ToUtf8(zam::getSettings().logFileName), logName("_2"));
}

TEST_F(RunLogTest, ReopeningWhileStillOpenNeitherLeaksNorLosesLines) {
  zam::writeLogLine(u"one", zam::LOG_INFO);
  // Any state other than open makes the next line open a file, here while the first is still in
  // use.
  zam::setLogState(zam::kLogStateRebuildView);  // without closing the file
  zam::writeLogLine(u"two", zam::LOG_INFO);
  // Read without closing the log: a line has to be on disk as soon as it is written.
  EXPECT_EQ(zamtest::readFile(logName()), "0 one\r\n");
  EXPECT_EQ(zamtest::readFile(logName("_1")), "0 two\r\n");
}

TEST_F(RunLogTest, WithoutAUserNameTheFileSaysNouser) {
  sys::unsetEnvironment("username");
  zam::writeLogLine(u"x", zam::LOG_INFO);
  EXPECT_TRUE(sys::fileExists(temp_.path() + "/zam_log - nouser - " + std::to_string(kNow) + ".txt"));
}

TEST_F(RunLogTest, OneFileForAllRunsWhenAskedFor) {
  zam::Settings& s = zam::getSettings();
  s.newLogFileForEveryRun = 0;
  // With one file for all runs the name is taken from the settings instead of being built from
  // user and time.
  s.logFileName = sys::utf8ToUtf16(temp_.path() + "/log - tester - 0.txt");
  // Existing content shows that both openings append; one that truncated would lose "earlier".
  temp_.write("log - tester - 0.txt", "9 earlier\r\n");
  zam::writeLogLine(u"first", zam::LOG_INFO);
  zam::closeLogFile();
  zam::setLogState(zam::kLogStateClosed);
  zam::writeLogLine(u"second", zam::LOG_INFO);
  EXPECT_EQ(zamtest::readFile(temp_.path() + "/log - tester - 0.txt"),
            "9 earlier\r\n0 first\r\n0 second\r\n");
  EXPECT_FALSE(sys::fileExists(logName()));
}

TEST_F(RunLogTest, AnUnwritableFolderLosesTheLineVisiblyAndTriesAgain) {
  sys::denyWrites(temp_.path());
  zam::writeLogLine(u"lost", zam::LOG_INFO);
  // The state must not become open after a failure, or the next line would not try again.
  EXPECT_NE(zam::getLogState(), zam::kLogStateOpen);
  const auto shown = messages();
  // An assertion that ends the test, because the lines below index three entries.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].rfind("<ZAM> Can't open log file: ", 0), 0u) << shown[0];
  // The number after the colon is the reason for the failure; 0 would mean that it was lost.
  EXPECT_NE(shown[0], "<ZAM> Can't open log file: 0");
  EXPECT_EQ(shown[1], logName());
  EXPECT_EQ(shown[2], "0 lost");

  sys::clearFileRefusals();
  zam::writeLogLine(u"kept", zam::LOG_INFO);
  EXPECT_EQ(zam::getLogState(), zam::kLogStateOpen);
  // The lost line is not written later; it was shown in the message area instead.
  EXPECT_EQ(log(), "0 kept\r\n");
}

TEST_F(RunLogTest, ExecutedActionsAreCounted) {
  zam::countExecutedAction();
  zam::countExecutedAction();
  // Marking a change does not count as an executed action, so the count stays at 2.
  zam::markChanged(1);
  EXPECT_EQ(zam::getExecutedActionCount(), 2);
  zam::resetRunLog();
  EXPECT_EQ(zam::getExecutedActionCount(), 0);
}

}  // namespace
