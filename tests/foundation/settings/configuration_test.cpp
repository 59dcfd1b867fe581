/*
 * Checks how configuration files, environment variables and the text folder become the global
 * settings. Most tests write a small file into a temporary folder, pass it to readConfigFile and
 * compare the settings, the recorded origin of a key or the lines in the session's message area;
 * others call setStdOptions, expandEnvironment or getInstallRoot directly. Settings, language,
 * message area and environment outlive a single call, so a later read builds on an earlier one.
 * Tests that layer files depend on this, and tables whose cases must not see each other reset the
 * state first.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "foundation/settings/config_keys.h"
#include "foundation/settings/configuration.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/settings/settings.h"
#include "session/session.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "system/environment.h"
#include "system/files.h"

namespace {

using zam::Settings;
using zamtest::HostTest;

class ConfigurationTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    sys::setEnvironment("username", "tester");
    sys::setEnvironment("ZAMROOT", "e:\\cad");
    // A variable of this name on the machine would be expanded and break the cases that expect the
    // text to stay.
    sys::unsetEnvironment("ZAMMISSING");
    // Each read derives the package and log folders from the temp folder, so it must lie inside
    // the test's own folder before the first read.
    zam::getSettings().tempFolder = temp_.path() + "/";
  }
  // Environment variables belong to the whole process and would reach the next test. A test that
  // sets a new one must add its name here.
  void TearDown() override {
    for (const char* name : {"username", "ZAMROOT", "ZAMSELF", "ZAMPING", "ZAMPONG", "ZAMDOUBLE",
                             "ZAMNESTED", "ZAMINNER", "ZAM_CONF_DIR"})
      sys::unsetEnvironment(name);
    HostTest::TearDown();
  }
  // Returns 0 when the file was read and 1 when it could not be. The origin, not the file name,
  // decides which file a key is recorded for and which name the messages show.
  int read(const std::string& content, int origin = zam::kOriginMainFile,
           const std::string& name = "zam_main.cfg") {
    return zam::readConfigFile(temp_.write(name, content), origin);
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> lines;
    for (const auto& l : host::session().messageArea) lines.push_back(sys::utf16ToUtf8(l));
    return lines;
  }
  bool shown(const std::string& line) const {
    const auto lines = messages();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(ConfigurationTest, LinesSetTheirFieldsInTheirValueForms) {
  const struct {
    const char* name;
    std::string content;
    std::function<void(const Settings&)> check;
  } cases[] = {
      {"a separator is appended, backslashes become slashes", "zam_temp_path=d:\\work\n",
       [](const Settings& s) { EXPECT_EQ(s.tempFolder, "d:/work/"); }},
      {"a path with its separator stays", "zam_temp_path=d:/work/\n",
       [](const Settings& s) { EXPECT_EQ(s.tempFolder, "d:/work/"); }},
      {"an empty path is the root folder", "zam_zpk_path=\n",
       [](const Settings& s) { EXPECT_EQ(s.packageFolder, "/"); }},
      {"keys match without case", "ZAM_TEMP_PATH=/upper\n",
       [](const Settings& s) { EXPECT_EQ(s.tempFolder, "/upper/"); }},
      {"aliases match without case", "TEMPPATH=/alias\nbinPath=/tools\n",
       [](const Settings& s) {
         EXPECT_EQ(s.tempFolder, "/alias/");
         EXPECT_EQ(s.binFolder, "/tools/");
         EXPECT_EQ(s.binFolderWide, u"/tools/");
       }},
      {"blanks around the sign belong to key and value", "zam_log_level = 2\n",
       [](const Settings& s) {
         // Nothing is trimmed: the key read ends in a blank and matches no known key, so neither
         // the value nor the origin is set.
         EXPECT_EQ(s.logViewLevel, 0);
         EXPECT_EQ(zam::getConfigOrigin("zam_log_level"), -1);
       }},
      {"every sign of a line is dropped", "zam_check_parameter=A=B\n",
       [](const Settings& s) { EXPECT_EQ(s.checkParameter, u"AB"); }},
      {"the last line needs no line feed", "zam_filter_prt=0\r\nzam_log_level=2",
       [](const Settings& s) {
         EXPECT_EQ(s.filterPrt, 0);
         EXPECT_EQ(s.logViewLevel, 2);
       }},
      {"numbers", "zam_filter_asm=  -3abc\nzam_filter_drw=x\nzam_column_parameter_width=99999999999\n",
       [](const Settings& s) {
         // Digits are read as far as they go: -3abc gives -3, a text without digits gives 0, and
         // 99999999999, too large for an int, ends at INT_MAX.
         EXPECT_EQ(s.filterAsm, -3);
         EXPECT_EQ(s.filterDrw, 0);
         EXPECT_EQ(s.columnParameterWidth, INT_MAX);
       }},
      {"first 1 turns the pane off", "zam_show_log=1\nzam_show_tree=yes\n",
       [](const Settings& s) {
         // The stored flag is the reverse of the value: 1 gives 0, while yes, 0 and an empty value
         // give 1.
         EXPECT_EQ(s.logPaneShown, 0);
         EXPECT_EQ(s.leftPaneShown, 1);
       }},
      {"first 1 with a zero", "zam_show_log=0\nzam_show_tree=\n",
       [](const Settings& s) {
         EXPECT_EQ(s.logPaneShown, 1);
         EXPECT_EQ(s.leftPaneShown, 1);
       }},
      {"exactly 1", "zam_delete_log_files=1 \nzam_write_id=1\nzam_check_modifyable=01\n",
       [](const Settings& s) {
         // The text itself is compared, so a 1 with a blank behind it and 01 both give false. The
         // next case converts to a number first, and there the blank before the 1 and the x after
         // it do not matter.
         EXPECT_FALSE(s.deleteLogFiles);
         EXPECT_TRUE(s.writeId);
         EXPECT_FALSE(s.checkModifyable);
       }},
      {"number equals 1", "start_zpk_after_open_wait_on_current= 1x\n",
       [](const Settings& s) { EXPECT_TRUE(s.waitOnCurrent); }},
      {"the before-save conf always checks the current model",
       "zam_start_zpk_before_save_conf=10000\nzam_start_zpk_after_open_conf=10000\n",
       [](const Settings& s) {
         // The fifth digit becomes 1 for the before-save event alone, so 10000 turns into 10001.
         // The 10 of the next case has no fifth digit and is not lengthened.
         EXPECT_EQ(s.triggerConfs[zam::kTriggerBeforeSave], u"10001");
         EXPECT_EQ(s.triggerConfs[zam::kTriggerAfterOpen], u"10000");
       }},
      {"a short conf is kept as it stands", "zam_start_zpk_before_save_conf=10\n",
       [](const Settings& s) { EXPECT_EQ(s.triggerConfs[zam::kTriggerBeforeSave], u"10"); }},
      {"trigger texts land in their event's slot",
       "zam_start_zpk_before_solid_regen=pkg list\nzam_start_zpk_at_new_write_check_rework_history=10\n"
       "zam_start_zpk_before_erase_showUI=1\n",
       [](const Settings& s) {
         // Key and slot use different words: before_solid_regen fills BeforeRegenerate, and
         // at_new_write fills AfterCreate.
         EXPECT_EQ(s.triggerLists[zam::kTriggerBeforeRegenerate], u"pkg list");
         EXPECT_EQ(s.triggerReworkHistory[zam::kTriggerAfterCreate], u"10");
         EXPECT_EQ(s.triggerShowUI[zam::kTriggerBeforeErase], 1);
       }},
      {"the column parameter holds 31 characters",
       "zam_column_parameter=" + std::string(40, 'P') + "\n",
       [](const Settings& s) { EXPECT_EQ(s.columnParameter, std::u16string(31, u'P')); }},
      {"keys and values are cut at 259",
       "zam_check_parameter=" + std::string(300, 'v') + "\n" + std::string(300, 'k') + "=x\n",
       [](const Settings& s) { EXPECT_EQ(s.checkParameter, std::u16string(259, u'v')); }},
      {"a comment is a key that matches nothing", "# zam_log_level=3\n",
       [](const Settings& s) { EXPECT_EQ(s.logViewLevel, 0); }},
      {"a key without sign gets the empty value", "zam_filter_prt\n",
       [](const Settings& s) {
         EXPECT_EQ(s.filterPrt, 0);
         EXPECT_EQ(zam::getConfigOrigin("zam_filter_prt"), 0);
       }},
      {"a byte-order mark is no part of the first key", "\xEF\xBB\xBFzam_log_level=5\n",
       [](const Settings& s) { EXPECT_EQ(s.logViewLevel, 5); }},
      {"a variable in a path", "zam_bin_path=%ZAMROOT%\\bin\n",
       [](const Settings& s) { EXPECT_EQ(s.binFolder, "e:/cad/bin/"); }},
      {"a missing variable stays", "zam_bin_path=%ZAMMISSING%\\bin\n",
       [](const Settings& s) { EXPECT_EQ(s.binFolder, "%ZAMMISSING%/bin/"); }},
      {"a lone percent sign stays", "zam_check_parameter_value=50%\n",
       [](const Settings& s) { EXPECT_EQ(s.checkParameterValue, u"50%"); }},
      {"UTF-8 texts become wide texts", "zam_start_zpk_after_open=Paket Gr\xC3\xB6\xC3\x9F" "e\n",
       [](const Settings& s) { EXPECT_EQ(s.triggerLists[zam::kTriggerAfterOpen], u"Paket Größe"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the reset a case would see the one before: the log level 2 set by the case without a
    // last line feed would fail the later comment case, which expects 0.
    zam::setDefaultSettings(zam::getSettings());
    zam::getSettings().tempFolder = temp_.path() + "/";
    ASSERT_EQ(read(c.content), 0);
    c.check(zam::getSettings());
  }
}

TEST_F(ConfigurationTest, TheLanguageFollowsZamLang) {
  const struct {
    const char* line;
    int language;
  } cases[] = {{"zam_lang=DE\n", 1}, {"lang=de\n", 1}, {"zam_lang=deu\n", 0}, {"zam_lang=de \n", 0}};
  for (const auto& c : cases) {
    // Each line starts from the same language, so a German result cannot be left over from the
    // line before.
    zam::setLanguage(u"");
    read(c.line);
    EXPECT_EQ(zam::getLanguage(), c.language) << c.line;
    EXPECT_EQ(zam::getMessageText(zam::msg::kRunFinished),
              c.language ? u"Bearbeitung beended" : u"Run finished");
  }
}

TEST_F(ConfigurationTest, TheUserFileWinsAndEveryKeyKeepsItsOrigin) {
  read("zam_temp_path=/main\nzam_log_level=1\nzam_breakpoint=4\n");
  read("LOGLEVEL=2\nzam_lang=de\n", zam::kOriginUserFile, "zam_user.cfg");
  const Settings& s = zam::getSettings();
  EXPECT_EQ(s.tempFolder, "/main/");
  EXPECT_EQ(s.logViewLevel, 2);
  EXPECT_EQ(s.breakpoint, 4);
  const struct {
    const char* key;
    int origin;
  } cases[] = {
      {"zam_temp_path", 0}, {"tempPath", 0},  {"zam_log_level", 1},
      {"loglevel", 1},      {"zam_lang", 1},  {"zam_zpk_path", -1},
      {"zam_breakpoint", -1},  // its origin is not recorded
      {"no_such_key", -1},
  };
  // Aliases are looked up like the full key, without case. The answer -1 covers a key that no file
  // has set as well as an unknown one.
  for (const auto& c : cases) EXPECT_EQ(zam::getConfigOrigin(c.key), c.origin) << c.key;
  int recorded = 0;
  for (int origin : s.keyOrigins) recorded += origin != -1;
  // Temp path, log level and language. The log level counts once though both files set it; the
  // breakpoint leaves no origin.
  EXPECT_EQ(recorded, 3);
}

TEST_F(ConfigurationTest, EnvironmentVariablesExpandOnceEach) {
  // A name that was already expanded is left as it stands, which ends the loops without a message:
  // %ZAMPING% brings in %ZAMPONG%, that brings in %ZAMPING% again, and there it stops.
  sys::setEnvironment("ZAMSELF", "x%ZAMSELF%y");
  sys::setEnvironment("ZAMPING", "<%ZAMPONG%>");
  sys::setEnvironment("ZAMPONG", "(%ZAMPING%)");
  sys::setEnvironment("ZAMDOUBLE", "%ZAMDOUBLE%%ZAMDOUBLE%");
  sys::setEnvironment("ZAMNESTED", "%ZAMINNER%/sub");
  sys::setEnvironment("ZAMINNER", "/inner");
  const struct {
    const char* value;
    const char* expanded;
    int messages;  // lines in the message area
  } cases[] = {
      {"%ZAMROOT%\\bin", "e:\\cad\\bin", 0},
      {"%zamroot%-%ZAMROOT%", "e:\\cad-e:\\cad", 0},
      {"%ZAMNESTED%", "/inner/sub", 0},
      {"%ZAMMISSING%\\bin", "%ZAMMISSING%\\bin", 2},
      {"%ZAMMISSING%%ZAMROOT%", "%ZAMMISSING%e:\\cad", 4},  // reported again after the restart
      {"50%", "50%", 0},
      {"%%", "%%", 2},
      {"%ZAMSELF%", "x%ZAMSELF%y", 0},
      {"%ZAMPING%", "<(%ZAMPING%)>", 0},
      {"%ZAMDOUBLE%", "%ZAMDOUBLE%%ZAMDOUBLE%", 0},
  };
  for (const auto& c : cases) {
    // A missing variable adds two lines, the message and the name, so the counts hold only for an
    // area emptied before each case. The pair %% is a variable with an empty name and is reported
    // too.
    host::session().messageArea.clear();
    EXPECT_EQ(zam::expandEnvironment(c.value), c.expanded) << c.value;
    EXPECT_EQ(static_cast<int>(messages().size()), c.messages) << c.value;
  }
  host::session().messageArea.clear();
  zam::expandEnvironment("a%ZAMMISSING%b");
  EXPECT_EQ(messages(), (std::vector<std::string>{"The environment variable can't be found",
                                                  "%ZAMMISSING%"}));
  sys::setEnvironment("ZAMSELF", std::string(200, 's') + "%ZAMSELF%");
  // The value has 200 + 9 = 209 characters, so two uses make 418, cut to 259. Had only one been
  // replaced, the result would be 209 + 9 = 218, below the limit.
  EXPECT_EQ(zam::expandEnvironment("%ZAMSELF%%ZAMSELF%").size(), 259u);
}

TEST_F(ConfigurationTest, AfterEachFileThePackageAndFallbackLogFoldersFollowTheTempFolder) {
  const std::string temp = temp_.path() + "/t/";
  // Takes number 0 for this user, so the log name has to move on to 1.
  temp_.write("t/log - tester - 0.txt", "x");
  read("zam_temp_path=" + temp + "\n");
  const Settings& s = zam::getSettings();
  EXPECT_EQ(s.unpackedPackageFolder, temp + "open_zpk/");
  EXPECT_EQ(sys::utf16ToUtf8(s.logFileName), temp + "log - tester - 1.txt");
  sys::unsetEnvironment("username");
  // A blank line sets no key, yet the log name is derived again, from the temp folder kept from
  // the read before. Without a user name it uses nouser, and as no such file exists the number is
  // 0.
  read("\n");
  EXPECT_EQ(sys::utf16ToUtf8(s.logFileName), temp + "log - nouser - 0.txt");
}

TEST_F(ConfigurationTest, MissingFilesAreReportedAsTheirOriginAsks) {
  EXPECT_EQ(zam::readConfigFile(temp_.file("none.cfg"), zam::kOriginMainFile), 1);
  EXPECT_EQ(messages(), std::vector<std::string>{"<ZAM> zam_main.cfg file not found"});
  host::session().messageArea.clear();
  EXPECT_EQ(zam::readConfigFile(temp_.file("none.cfg"), zam::kOriginUserFile), 1);
  EXPECT_TRUE(messages().empty());
  // The value 0 switches the debug lines on. A missing user file is reported then and not before,
  // while the return value stays 1.
  zam::getSettings().showNoDebugInLog = 0;
  EXPECT_EQ(zam::readConfigFile(temp_.file("none.cfg"), zam::kOriginUserFile), 1);
  EXPECT_TRUE(shown("<ZAM> zam_user.cfg file not found"));
}

TEST_F(ConfigurationTest, ReadingTheUserFileIsAlwaysShownTheRestOnlyAsTraces) {
  read("zam_log_level=1\n", zam::kOriginUserFile, "zam_user.cfg");
  EXPECT_EQ(messages(), std::vector<std::string>{"<ZAM> read zam_user.cfg"});
  host::session().messageArea.clear();
  // A file that switches the traces on is traced from that line on.
  read("zam_show_no_debug_in_log=0\nzam_filter_prt=0\n");
  // The traces were still off when this file was opened, so its opening line is missing, although
  // the user file's line above appeared without them.
  EXPECT_FALSE(shown("<ZAM> read zam_main.cfg"));
  EXPECT_TRUE(shown("zam_filter_prt"));
  EXPECT_TRUE(shown("------"));
  EXPECT_TRUE(shown("<ZAM> fin create std options"));
}

TEST_F(ConfigurationTest, BadFilesNeverStopTheReader) {
  std::string binary;
  // Since 37 is odd, i * 37 passes through all 256 byte values in every 256 steps, zero bytes,
  // line feeds and equal signs included, 16 times over.
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 37) % 256));
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"binary bytes", binary + "\nzam_log_level=7\n"},
      {"a line of 100000 characters", std::string(100000, 'x') + "\nzam_log_level=7\n"},
      {"a value of 100000 characters", "zam_zpk_path=" + std::string(100000, '/') + "\nzam_log_level=7\n"},
      {"lines without sign", "just words\nmore words\n\n\nzam_log_level=7\n"},
      {"a broken UTF-8 sequence at the cut", "zam_check_parameter=" + std::string(258, 'a') +
                                                 "\xC3\xA4\xC3\xA4\nzam_log_level=7\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zam::setDefaultSettings(zam::getSettings());
    ASSERT_EQ(read(c.content), 0);
    // Each content ends in zam_log_level=7, so the 7 shows that the reader got past the bad part
    // and still took the line after it.
    EXPECT_EQ(zam::getSettings().logViewLevel, 7);
  }
  EXPECT_LE(zam::getSettings().packageFolder.size(), 259u);
  // The settings here are those of the table's last case, which must stay last. Its value is cut
  // at 259 bytes, in the middle of the first two-byte character; the half left over is dropped and
  // the 258 letters remain.
  EXPECT_EQ(zam::getSettings().checkParameter, std::u16string(258, u'a'));
}

TEST_F(ConfigurationTest, AFileThatCannotBeReadCountsAsMissing) {
  const std::string path = temp_.write("zam_main.cfg", "zam_log_level=7\n");
  sys::denyReads(path);
  EXPECT_EQ(zam::readConfigFile(path, zam::kOriginMainFile), 1);
  EXPECT_EQ(zam::readConfigFile(temp_.path(), zam::kOriginMainFile), 1);
  // One message for each attempt, the denied file and the folder given as a file.
  EXPECT_EQ(messages(), std::vector<std::string>(2, "<ZAM> zam_main.cfg file not found"));
  EXPECT_EQ(zam::getSettings().logViewLevel, 0);
}

TEST_F(ConfigurationTest, TheInstallRootIsTheTextFolderWithoutText) {
  // A last folder whose name begins with text is removed in either case, so textx goes too, while
  // context stays because the match starts right after a separator. A folder that stays gets a
  // slash at its end, except /text directly at the top, which is returned unchanged.
  const struct {
    const char* textFolder;
    const char* root;
  } cases[] = {
      {"/opt/zam/text", "/opt/zam/"},   {"/opt/zam/TEXT/", "/opt/zam/"},
      {"/opt/zam/textx", "/opt/zam/"},  {"/opt/zam/other", "/opt/zam/other/"},
      {"/opt/zam/context", "/opt/zam/context/"}, {"/text", "/text"},
      {"c:\\zam\\text", "c:\\zam\\"},
  };
  for (const auto& c : cases) {
    host::session().textFolder = c.textFolder;
    EXPECT_EQ(zam::getInstallRoot(), c.root) << c.textFolder;
  }
}

TEST_F(ConfigurationTest, StandardFoldersComeFromTheInstallRootOrZamConfDir) {
  host::session().textFolder = temp_.path() + "/install/text";
  zam::setStdOptions();
  const Settings& s = zam::getSettings();
  EXPECT_EQ(s.configurationFolder, temp_.path() + "/install/conf/");
  EXPECT_EQ(s.binFolder, temp_.path() + "/install/bin/");
  EXPECT_EQ(s.binFolderWide, sys::utf8ToUtf16(temp_.path() + "/install/bin/"));

  sys::setEnvironment("ZAM_CONF_DIR", temp_.path() + "\\site\\");
  zam::setStdOptions();
  EXPECT_EQ(s.configurationFolder, temp_.path() + "/site/conf/");
  // ZAM_CONF_DIR moves the configuration folder alone; the bin folder still follows the install
  // root.
  EXPECT_EQ(s.binFolder, temp_.path() + "/install/bin/");
}

// "/site" names the folder "/site/" as well: "conf/" goes below it, never beside it.
TEST_F(ConfigurationTest, ZamConfDirNamesItsFolderWithOrWithoutASeparatorAtItsEnd) {
  host::session().textFolder = temp_.path() + "/install/text";
  // A backslash at the end counts as a separator too, so all four spellings give exactly one slash
  // before conf/.
  for (const std::string& given :
       {temp_.path() + "/site", temp_.path() + "/site/", temp_.path() + "\\site", temp_.path() + "/site\\"}) {
    sys::setEnvironment("ZAM_CONF_DIR", given);
    zam::setStdOptions();
    EXPECT_EQ(zam::getSettings().configurationFolder, temp_.path() + "/site/conf/") << given;
  }
}

TEST_F(ConfigurationTest, TheMessageFileChoosesTheLanguageUntilZamLangSaysOtherwise) {
  // Each entry is a name line, two text lines and a line with #. The de under ZAM LANG selects
  // German.
  const std::string messageFile =
      "ZAM USER %0s\n%0s\n%0s\n#\nZAM LANG\nde\nde\n#\n";
  temp_.write("text/zamsermsg.txt", messageFile);
  host::session().textFolder = temp_.path() + "/text";
  zam::setStdOptions();
  EXPECT_EQ(zam::getLanguage(), 1);
  EXPECT_EQ(zam::getMessageText(zam::msg::kRunFinished), u"Bearbeitung beended");
  read("zam_lang=en\n");
  EXPECT_EQ(zam::getMessageText(zam::msg::kRunFinished), u"Run finished");

  // The plug-in's own message file says English.
  host::session().textFolder = zamtest::sourceDir() + "/resources/text";
  // German is set first, so the 0 below must come from setStdOptions and not from the English that
  // the file above left behind.
  zam::setLanguage(u"de");
  zam::setStdOptions();
  EXPECT_EQ(zam::getLanguage(), 0);
}

}  // namespace
