/*
 * Checks how start-up combines the main and the user configuration file, and how it copes when
 * they are missing, unreadable or full of garbage. The fixture points two environment variables
 * into the test's directory, a test writes the file contents, and start() runs the real
 * initialisation. The results are read from the global settings, the recorded origin of a key and
 * the messages shown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/settings/config_keys.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/settings/settings.h"
#include "session/session.h"
#include "shell/entry_points/startup.h"
#include "support/run_log_reader.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "system/environment.h"
#include "system/files.h"

namespace {

using zamtest::HostTest;
using zamtest::shown;

// Start-up with the two configuration files: the main file in "conf/" under
// ZAM_CONF_DIR, the user file under APPDATA.
class StartupConfigTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Both variables must be set before start(), which finds the files through them.
    sys::setEnvironment("ZAM_CONF_DIR", temp_.path() + "/site/");
    sys::setEnvironment("APPDATA", temp_.path() + "/appdata");
    // Only remembers the path. A test hands it to start-up through a file or puts it into the
    // settings itself.
    tempFolder_ = temp_.path() + "/tmp/";
  }
  void TearDown() override {
    // The environment belongs to the whole process, so the variables would otherwise reach later
    // tests.
    sys::unsetEnvironment("ZAM_CONF_DIR");
    sys::unsetEnvironment("APPDATA");
    HostTest::TearDown();
  }
  void mainFile(const std::string& content) { temp_.write("site/conf/zam_main.cfg", content); }
  void userFile(const std::string& content) {
    temp_.write("appdata/Korvex/ZAM/conf/zam_user.cfg", content);
  }
  int start() {
    char16_t errorBuffer[80] = {};
    return initializePlugin(0, nullptr, "7.0.9.0", "2022123", errorBuffer);
  }
  std::string tempFolder_;
};

TEST_F(StartupConfigTest, ReadsTheMainFileThenTheUserFile) {
  mainFile("zam_temp_path=" + tempFolder_ + "\nzam_log_level=1\nzam_filter_prt=0\n");
  // Read second, so its log level 2 replaces the 1 of the main file. The CRLF line ends must not
  // become part of the values.
  userFile("zam_log_level=2\r\nzam_lang=de\r\n");
  ASSERT_EQ(start(), 0);
  const zam::Settings& s = zam::getSettings();
  EXPECT_EQ(s.configurationFolder, temp_.path() + "/site/conf/");
  EXPECT_EQ(s.tempFolder, tempFolder_);
  EXPECT_TRUE(sys::fileExists(tempFolder_ + "writetest.txt"));
  EXPECT_EQ(s.filterPrt, 0);
  EXPECT_EQ(s.logViewLevel, 2);
  // Origin 0 is the main file and 1 the user file; a key in both files reports the later one.
  EXPECT_EQ(zam::getConfigOrigin("zam_filter_prt"), 0);
  EXPECT_EQ(zam::getConfigOrigin("zam_log_level"), 1);
  EXPECT_EQ(zam::getMessageText(zam::msg::kRunFinished), u"Bearbeitung beended");
  EXPECT_TRUE(shown("<ZAM> read zam_user.cfg"));
}

TEST_F(StartupConfigTest, NoUserCfgSkipsTheUserFile) {
  mainFile("zam_temp_path=" + tempFolder_ + "\nzam_no_user_cfg=1\nzam_log_level=1\n");
  userFile("zam_log_level=2\n");
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(zam::getSettings().logViewLevel, 1);
  EXPECT_FALSE(shown("<ZAM> read zam_user.cfg"));
}

TEST_F(StartupConfigTest, WithoutFilesStartUpGoesOnWithTheDefaults) {
  // No file supplies a temp folder here, so it is set directly.
  zam::getSettings().tempFolder = tempFolder_;
  ASSERT_EQ(start(), 0);
  EXPECT_TRUE(shown("<ZAM> zam_main.cfg file not found"));
  EXPECT_EQ(zam::getSettings().logViewLevel, 0);
  // An origin of -1 means that neither file set the key.
  EXPECT_EQ(zam::getConfigOrigin("zam_temp_path"), -1);
}

TEST_F(StartupConfigTest, BadFilesKeepWhatWasReadBeforeAndAfter) {
  std::string garbage(100000, 'x');
  // Appends all 256 byte values twice, null and line breaks among them. The valid line after the
  // garbage has no line end and must still be read.
  for (int i = 0; i < 512; ++i) garbage.push_back(static_cast<char>(i % 256));
  mainFile("zam_temp_path=" + tempFolder_ + "\n" + garbage + "\nzam_filter_asm=0");
  // The explicit length 6 is needed because the text begins with null characters, at which a plain
  // conversion would stop.
  userFile(std::string("\0\0=\xFF\xFE\n", 6));
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(zam::getSettings().tempFolder, tempFolder_);
  EXPECT_EQ(zam::getSettings().filterAsm, 0);
}

TEST_F(StartupConfigTest, AnUnreadableMainFileIsReportedAndStartUpGoesOn) {
  mainFile("zam_log_level=1\n");
  // The file exists but refuses reading, which is reported like a missing one. Its log level stays
  // unused, while the user file still supplies the temp folder.
  sys::denyReads(temp_.path() + "/site/conf/zam_main.cfg");
  userFile("zam_temp_path=" + tempFolder_ + "\n");
  ASSERT_EQ(start(), 0);
  EXPECT_TRUE(shown("<ZAM> zam_main.cfg file not found"));
  EXPECT_EQ(zam::getSettings().logViewLevel, 0);
  EXPECT_EQ(zam::getSettings().tempFolder, tempFolder_);
}

}  // namespace
