/*
 * Checks the steps of plugin start-up and the clean-up at shutdown. A test adjusts the settings or
 * the simulated host session, calls start(), and looks at the return value, the message area, the
 * error buffer and the files left in the temp folder. Start-up returns 0 when the plugin may stay
 * loaded and -1 when it refuses. The settings must be in place before start(), because the steps
 * read them as they run.
 */
#include <gtest/gtest.h>

#include "foundation/settings/settings.h"
#include "session/session.h"
#include "shell/entry_points/startup.h"
#include "support/run_log_reader.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "system/environment.h"
#include "system/files.h"
#include "toolkit/types.h"

namespace {

using zamtest::HostTest;
using zamtest::shown;

class StartupTest : public HostTest {
 protected:
  int start() {
    // The buffer is not initialised with the fixture, so it is emptied here; text found afterwards
    // comes from this start.
    errorBuffer_[0] = 0;
    return initializePlugin(0, nullptr, "7.0.9.0", "2022123", errorBuffer_);
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> lines;
    for (const auto& l : host::session().messageArea) lines.push_back(sys::utf16ToUtf8(l));
    return lines;
  }
  char16_t errorBuffer_[80];
};

TEST_F(StartupTest, StartsWithBannerCreatesADeepTempFolderAndLeavesTheWriteTest) {
  const std::string deep = temp_.path() + "/a/b/c/";
  zam::getSettings().tempFolder = deep;
  ASSERT_EQ(start(), 0);
  // The banner must be the very first line, ahead of messages from later steps.
  EXPECT_EQ(messages().front(), "<ZAM> Velmora User 11.0.1.0 started");
  EXPECT_TRUE(sys::isDirectory(temp_.path() + "/a/b/c"));
  // The file that proves the folder writable is left there, so its presence shows that the check
  // was made.
  EXPECT_TRUE(sys::fileExists(deep + "writetest.txt"));
  EXPECT_EQ(zam::getSettings().creoVersionText, "7.0.9.0");
  EXPECT_EQ(zam::getSettings().creoBuild, "2022123");
  EXPECT_FALSE(shown("<ZAM> No Graphics Mode detected"));
}

TEST_F(StartupTest, DebugTracesAppearOnlyWhenAskedFor) {
  zam::getSettings().tempFolder = temp_.path() + "/";
  zam::getSettings().showNoDebugInLog = 0;
  ASSERT_EQ(start(), 0);
  EXPECT_TRUE(shown("<ZAM> Check Temp Folder"));
  EXPECT_TRUE(shown("<ZAM> Check writetest"));
  EXPECT_TRUE(shown(temp_.path() + "/"));
}

TEST_F(StartupTest, UnwritableTempFolderRefusesWithBothMessages) {
  const struct {
    const char* name;
    bool byRefusal;  // a refused folder, or a file standing where the folder should be
  } cases[] = {{"refused", true}, {"blocked", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // shown() searches the whole message area, so lines of the first case would satisfy the
    // second.
    host::session().messageArea.clear();
    const std::string folder = temp_.path() + "/" + c.name + "/";
    // The two cases fail differently: one folder refuses writing, while in the other a plain file
    // has the folder's name and no folder can be created.
    if (c.byRefusal) sys::denyWrites(temp_.path() + "/" + c.name);
    else temp_.write(c.name, "a file, not a folder");
    zam::getSettings().tempFolder = folder;
    EXPECT_EQ(start(), -1);
    EXPECT_TRUE(shown("<ZAM> No rights to write files inside the temp directory."));
    EXPECT_TRUE(shown(folder + "writetest.txt"));
    // Lifts the refusal so that it can't affect the next case or the clean-up of the directory.
    sys::clearFileRefusals();
  }
}

TEST_F(StartupTest, WideCharacterSizeMismatchRefusesWithTheMessageInTheErrorBuffer) {
  zam::getSettings().tempFolder = temp_.path() + "/";
  zam::getSettings().noDebugInCreoLog = 6;  // let the level-5 message through
  // The host claims 4 bytes while the plugin is built with 2, which gives the "4/2" in the
  // message.
  host::session().hostWideCharSize = 4;
  EXPECT_EQ(start(), -1);
  EXPECT_EQ(std::u16string(errorBuffer_), u"<ZAM> main - Incorrect size of wchar_t: 4/2.");
  EXPECT_TRUE(shown("<ZAM> main - Incorrect size of wchar_t: 4/2."));
  EXPECT_FALSE(sys::fileExists(temp_.path() + "/writetest.txt")) << "refused before step 9";
}

TEST_F(StartupTest, BatchModeIsDetectedFromWindowZero) {
  zam::getSettings().tempFolder = temp_.path() + "/";
  host::session().graphics = false;
  ASSERT_EQ(start(), 0);
  EXPECT_TRUE(shown("<ZAM> No Graphics Mode detected"));
  EXPECT_TRUE(zam::isBatchMode());
}

TEST_F(StartupTest, ToolkitIdIsPublishedWhenConfigured) {
  zam::Settings& s = zam::getSettings();
  s.tempFolder = temp_.path() + "/";
  s.writeId = true;
  s.writeIdToPath = sys::utf8ToUtf16(temp_.path() + "/id.txt");
  // Removes a value left in the process, so the one found below was set by this start.
  sys::unsetEnvironment("ZAM_DLL_ID");
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(sys::getEnvironment("ZAM_DLL_ID").value_or(""), "zam");
  EXPECT_EQ(zamtest::readFile(temp_.path() + "/id.txt"), "zam");
  EXPECT_EQ(sys::getEnvironment("ZAM_DLL_ID_PATH").value_or(""), temp_.path() + "/id.txt");
}

TEST_F(StartupTest, HostConfigurationFileOfThePackageFolderIsLoaded) {
  zam::Settings& s = zam::getSettings();
  s.tempFolder = temp_.path() + "/";
  s.packageFolder = temp_.path() + "/zpk/";
  temp_.write("zpk/zamser_config.pro", "zam_option yes\n");
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(host::session().configOptions[u"zam_option"].value, u"yes");
}

TEST_F(StartupTest, ShutDownDeletesExactlyTheRunLogsWhenSwitchedOn) {
  // A run log needs both the prefix "zam_log - " and the ending ".txt". "zam_log - x.txt.bak"
  // fails on the ending and "zam_log.txt" on the prefix, so of six files only the first two may
  // go.
  const char* files[] = {"zam_log - anna - 1700000000.txt", "zam_log - anna - 1700000000_1.txt",
                         "zam_log - x.txt.bak", "other.txt", "zam_log.txt", "writetest.txt"};
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    // Written anew in each pass, so both passes begin with the same six files. Switched off, all
    // six must remain; switched on, four.
    for (const char* f : files) temp_.write(f, "x");
    zam::getSettings().tempFolder = temp_.path() + "/";
    zam::getSettings().deleteLogFiles = on;
    terminatePlugin();
    std::vector<std::string> expected;
    for (const char* f : files) {
      // Searching backwards from position 0 can match only at the start, which makes rfind a
      // prefix test.
      const bool isRunLog = std::string(f).rfind("zam_log - ", 0) == 0 && std::string(f).ends_with(".txt");
      if (!(on && isRunLog)) expected.push_back(f);
    }
    // The listing is compared in sorted order, and the array above is not sorted.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sys::listDirectory(temp_.path()), expected);
  }
}

}  // namespace
