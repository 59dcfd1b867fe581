// The information and history dialogs: configuration lines with their origins, the
// saved text file, and the rework history of a table row's model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/settings/config_keys.h"
#include "foundation/settings/configuration.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "session/builder.h"
#include "session/session.h"
#include "shell/dialogs/satellite_dialogs.h"
#include "support/test_support.h"
#include "system/environment.h"
#include "system/files.h"
#include "toolkit/toolkit.h"
#include "ui/driver.h"
#include "ui/ui.h"

namespace {

// Drives the information dialog and the rework history text against a simulated host session and a
// temporary directory. For the dialog, settings are set directly or read from written
// configuration files, then button presses and file choices are queued, and startInfo consumes
// them before it returns. That is why every queue call stands before it. Without a queued OK the
// dialog stays open afterwards, so its components can still be inspected. The history part builds
// models with stored run data and compares the text made for a row label.
constexpr const char* kInfo = "velmorinfo";

// Fixes the version and configuration folder that the dialog shows and the saved header repeats,
// so expected strings can be built from temp_ alone.
class InfoDialogTest : public zamtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zam::Settings& s = zam::getSettings();
    s.versionText = u"9.1";
    // The trailing slash matters: the folder label is compared with it, and the saved header is
    // expected to hold "/conf/zam_main.cfg" with a single slash.
    s.configurationFolder = temp_.path() + "/conf/";
  }
  void TearDown() override {
    // The environment belongs to the whole process, so a value set by one test would otherwise
    // reach the tests that run after it.
    sys::unsetEnvironment("APPDATA");
    HostTest::TearDown();
  }

  // Returns an empty vector when the dialog or its list does not exist, so callers must check the
  // size before they index a line.
  std::vector<std::u16string> shownLines() const {
    const host::Component* list = host::findComponent(kInfo, "velmorInfoConfigList");
    return list ? list->listPart().labels : std::vector<std::u16string>{};
  }
};

TEST_F(InfoDialogTest, EveryValueShowsWhereItCameFrom) {
  // zam_filter_prt from the main file, zam_filter_asm from the user file over the main
  // file's, zam_filter_drw left at its default.
  const std::string main = temp_.write("conf/zam_main.cfg", "zam_filter_prt=0\nzam_filter_asm=0\n");
  const std::string user = temp_.write("user/zam_user.cfg", "zam_filter_asm=1\n");
  ASSERT_EQ(zam::readConfigFile(main, zam::kOriginMainFile), 0);
  // Read after the main file, so zam_filter_asm ends as 1 with origin usr, while zam_filter_prt,
  // absent here, keeps 0 with origin cfg.
  ASSERT_EQ(zam::readConfigFile(user, zam::kOriginUserFile), 0);

  zam::startInfo(nullptr, nullptr, nullptr);
  const std::vector<std::u16string> lines = shownLines();
  // Fatal on purpose: the fixed indexes below, up to 24, would run past the end of a shorter list.
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[3], u"cfg: zam_filter_prt: 0");
  EXPECT_EQ(lines[4], u"usr: zam_filter_asm: 1");
  EXPECT_EQ(lines[5], u"std: zam_filter_drw: 1");
  EXPECT_EQ(lines[12], u"std: zam_lang: en");
  EXPECT_EQ(lines[24], u"std: zam_no_user_cfg: 0");
  const std::vector<std::string> keys = {
      "zam_zpk_path", "zam_temp_path", "zam_filter_curmod", "zam_filter_prt", "zam_filter_asm",
      "zam_filter_drw", "zam_filter_inst", "zam_column_parameter", "zam_ext_filter_file",
      "zam_use_global_filter", "zam_write_history_in_models",
      "zam_auto_unset_already_reworked_models", "zam_lang", "zam_write_welcome_message",
      "zam_log_as_tree", "zam_show_no_warnings_in_log", "zam_new_log_file_for_every_run",
      "zam_show_no_debug_in_log", "zam_log_show_filter_warning_on_parent_node",
      "zam_show_no_pdm_server_informations", "zam_show_log", "zam_show_tree",
      "zam_start_zpk_before_save", "zam_start_zpk_after_open", "zam_no_user_cfg"};
  // Checks the order of all keys regardless of value or origin. The first 5 characters are the
  // origin label, colon and blank, as in "cfg: ". Including the colon after the key keeps a longer
  // key with the same beginning from matching.
  for (size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(zam::toUtf8(lines[i]).substr(5, keys[i].size() + 1), keys[i] + ":") << i;

  const host::Component* version = host::findComponent(kInfo, "velmorInfoVersionFillLbl");
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->text, u"9.1");
  EXPECT_EQ(host::findComponent(kInfo, "velmorInfoConfDirFillLbl")->text,
            zam::fromUtf8(temp_.path() + "/conf/"));
}

TEST_F(InfoDialogTest, OriginLabels) {
  EXPECT_STREQ(zam::configOriginLabel(-1), "std");
  EXPECT_STREQ(zam::configOriginLabel(0), "cfg");
  EXPECT_STREQ(zam::configOriginLabel(1), "usr");
}

TEST_F(InfoDialogTest, ALongValueIsCutToTheLineBuffer) {
  // The value alone is 400 characters, so the 259 expected below shows that the limit covers the
  // whole line, with origin label and key included.
  zam::getSettings().packageFolder = std::string(400, 'p');
  EXPECT_EQ(zam::configurationLine(1).size(), 259u);
}

// The user path line is expected only when the user file is enabled and APPDATA is set; each of
// the last two cases removes one of these conditions.
TEST_F(InfoDialogTest, SavedFileHasTheHeaderTheLinesAndCrLf) {
  const struct {
    const char* name;
    int noUserCfg;
    std::optional<std::string> appData;
    bool userLine;
  } cases[] = {
      {"user file read", 0, "/home/u/appdata", true},
      {"user file switched off", 1, "/home/u/appdata", false},
      {"no APPDATA", 0, std::nullopt, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zam::getSettings().noUserCfg = c.noUserCfg;
    if (c.appData)
      sys::setEnvironment("APPDATA", *c.appData);
    else
      sys::unsetEnvironment("APPDATA");
    // Each case gets its own file, info0.txt to info2.txt, so the output of an earlier case cannot
    // satisfy a later one.
    const std::string file = temp_.file("info" + std::to_string(n++) + ".txt");
    // The presses are taken in order: Save opens the chooser, which takes the queued path, and OK
    // then ends the dialog.
    host::queuePress(kInfo, "velmorInfoSaveBtn");
    host::queueFileChoice(zam::fromUtf8(file));
    host::queuePress(kInfo, "velmorInfoOkBtn");
    zam::startInfo(nullptr, nullptr, nullptr);
    EXPECT_EQ(host::findDialog(kInfo), nullptr);  // OK destroyed it

    const auto& chooser = host::choosers().back();
    EXPECT_EQ(chooser.kind, "save");
    EXPECT_EQ(chooser.title, u"save txt");
    EXPECT_EQ(chooser.filter, u"*.txt");

    const std::string text = zamtest::readFile(file);
    std::string expected = "Installed ZAM Version: 9.1\r\nConfiguration path: " + temp_.path() +
                           "/conf/zam_main.cfg\r\n";
    if (c.userLine)
      expected += "Configuration user path: /home/u/appdata/Korvex/ZAM/conf/zam_user.cfg\r\n";
    expected += "\r\n";
    // Items count from 1 here, unlike the zero-based list labels. The lines are computed anew for
    // each case, so the zam_no_user_cfg line follows the case's setting.
    for (int item = 1; item <= zam::kInfoLineCount; ++item)
      expected += zam::toUtf8(zam::configurationLine(item)) + "\r\n";
    EXPECT_EQ(text, expected);
  }
}

TEST_F(InfoDialogTest, CancelWritesNothingAndAFailedWriteKeepsTheOldFile) {
  const std::string file = temp_.write("out/info.txt", "earlier");
  host::queuePress(kInfo, "velmorInfoSaveBtn");
  host::queueChooserCancel();
  host::queuePress(kInfo, "velmorInfoOkBtn");
  zam::startInfo(nullptr, nullptr, nullptr);
  EXPECT_EQ(zamtest::readFile(file), "earlier");
  // A single entry means that no temporary or partial file was left beside the old one.
  EXPECT_EQ(sys::listDirectory(temp_.path() + "/out").size(), 1u);

  zam::getSettings().noDebugInCreoLog = 1;  // the message area shows level 0
  // Remembered so that the error text checked below is known to come from this save and not from
  // an earlier message.
  const size_t messages = host::session().messageArea.size();
  sys::injectShortWrite(file);
  host::queuePress(kInfo, "velmorInfoSaveBtn");
  host::queueFileChoice(zam::fromUtf8(file));
  // No OK is queued this time, so the dialog is still there after the failed save and has to be
  // closed explicitly at the end.
  zam::startInfo(nullptr, nullptr, nullptr);
  // Lifts the injected write failure before the file is examined, so that it does not carry over
  // into later file work.
  sys::clearFileRefusals();
  EXPECT_EQ(zamtest::readFile(file), "earlier");
  EXPECT_EQ(sys::listDirectory(temp_.path() + "/out").size(), 1u);
  ASSERT_GT(host::session().messageArea.size(), messages);
  EXPECT_EQ(host::session().messageArea.back(), u"<ZAM> Error opening file!");
  // The dialog is shown again after the save.
  ASSERT_NE(host::findDialog(kInfo), nullptr);
  EXPECT_FALSE(host::findDialog(kInfo)->hidden);
  zam::closeInfoDialog(nullptr, nullptr, nullptr);
}

// Sets std.zpk and rename.xml as the current package and list, the pair a stored run must match to
// be starred.
class HistoryTest : public zamtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zam::getSettings().packageName = u"std.zpk";
    zam::getSettings().listName = u"rename.xml";
  }

  static nlohmann::json text(const std::string& value) { return {{"type", 3}, {"value", value}}; }

  // Builds the stored form of a history: a count of type 1 plus four text entries per run,
  // numbered from 1. The run number is also the last digit of the day, so run 2 is dated
  // 2026-12-12; more than nine runs would give malformed dates.
  static nlohmann::json history(const std::vector<std::pair<std::string, std::string>>& runs) {
    nlohmann::json slots = {{"NrOfLists", {{"type", 1}, {"value", runs.size()}}}};
    for (size_t i = 0; i < runs.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      slots["ZPKName" + n] = text(runs[i].first);
      slots["ListName" + n] = text(runs[i].second);
      slots["Date" + n] = text("2026-12-1" + n + " 10:00:00");
      slots["Username" + n] = text("alice");
    }
    return {{"zapslot", slots}};
  }
};

TEST_F(HistoryTest, RunsOfTheCurrentPackageAndListAreStarred) {
  host::ModelBuilder(u"BOLT", PRO_MDL_PART)
      .content("externalData", history({{"std.zpk", "rename.xml"},
                                        {"std.zpk", "other.xml"},
                                        {"std.zpk", "rename.xml"},
                                        {"std.zpk", "rename.xml"}}))
      .add();
  const std::u16string shown = zam::historyText("BOLT.PRT");
  // The views do not own their characters, so the text is kept in a named variable for as long as
  // the lines are used.
  const std::vector<std::u16string_view> lines = zam::splitLines(shown);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(shown.back(), u'\n');
  int starred = 0;
  for (size_t i = 0; i < 4; ++i) starred += lines[i][0] == u'*';
  // Runs 1, 3 and 4 match both names. Run 2 shares only the package, so it starts with a blank
  // instead, as the full comparison below confirms.
  EXPECT_EQ(starred, 3);
  const std::u16string pad = u"      ";
  // Package and list are padded to 50 characters, 7 + 43 and 9 + 41, with six blanks between
  // columns; the user name at the end has no padding.
  EXPECT_EQ(lines[1], u" 2026-12-12 10:00:00" + pad + u"std.zpk" + std::u16string(43, u' ') + pad +
                          u"other.xml" + std::u16string(41, u' ') + pad + u"alice");
}

TEST_F(HistoryTest, WhatTheDialogShowsForOddRowsAndHistories) {
  // The count is stored as text instead of type 1, which makes the whole history count as not
  // found, whereas a wrong type in a single entry costs only that field.
  nlohmann::json wrongCount = {{"zapslot", {{"NrOfLists", text("3")}}}};
  nlohmann::json wrongEntry = history({{"std.zpk", "rename.xml"}});
  wrongEntry["zapslot"]["Date1"] = {{"type", 1}, {"value", 5}};
  nlohmann::json longEntry = history({{std::string(600, 'z'), "rename.xml"}});
  host::ModelBuilder(u"PLAIN", PRO_MDL_PART).add();
  host::ModelBuilder(u"WRONG", PRO_MDL_ASSEMBLY).content("externalData", wrongCount).add();
  host::ModelBuilder(u"ODD", PRO_MDL_DRAWING).content("externalData", wrongEntry).add();
  host::ModelBuilder(u"LONG", PRO_MDL_PART).content("externalData", longEntry).add();

  // A label without a model type extension names no model, even though it is not empty.
  EXPECT_EQ(zam::historyText("BOLT"), u"No model selected");
  EXPECT_EQ(zam::historyText("MISSING.PRT"), u"No history found");
  EXPECT_EQ(zam::historyText("PLAIN.PRT"), u"No history found");
  EXPECT_EQ(zam::historyText("WRONG.asm"), u"No history found");
  // The part after the last blank names the model.
  EXPECT_EQ(zam::historyText("x y WRONG.ASM"), u"No history found");
  // A date of another type is an empty field; the rest of the line stays.
  const std::u16string odd = zam::historyText("ODD.DRW");
  // The star is followed directly by the six blanks of the column gap; the run still matches the
  // current package and list despite its unusable date.
  EXPECT_EQ(odd.substr(0, 7), u"*      ");
  EXPECT_NE(odd.find(u"rename.xml"), std::u16string::npos);
  // 600 characters of package name: the line is cut, its line end kept.
  const std::u16string cut = zam::historyText("LONG.PRT");
  // 518 characters and the line end. Uncut, the name with the other columns would need about 690,
  // so the list and user columns are lost here. The 50-character column width is a minimum and
  // does not shorten a long name.
  EXPECT_EQ(cut.size(), 519u);
  EXPECT_EQ(cut.back(), u'\n');
}

}  // namespace
