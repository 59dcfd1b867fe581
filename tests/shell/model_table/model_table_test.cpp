// The model table built from a model's structure: its order, the type, instance and
// current-model filters, the generic of an instance, drawings, ticks and large
// structures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/packages/packages.h"
#include "engine/run/run_state.h"
#include "foundation/settings/configuration.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "session/builder.h"
#include "session/session.h"
#include "session/workspace_records.h"
#include "shell/dialogs/dialog_parts.h"
#include "shell/dialogs/main_dialog.h"
#include "shell/model_table/model_table.h"
#include "shell/model_table/model_table_pdm.h"
#include "support/main_dialog.h"
#include "support/package_session.h"
#include "support/run_log_reader.h"
#include "support/test_support.h"
#include "support/zip_builder.h"
#include "system/codepage.h"
#include "system/files.h"
#include "toolkit/toolkit.h"
#include "ui/driver.h"
#include "ui/ui.h"

namespace {

using zamtest::logHas;

using zamtest::kMainDialog;

class ModelTableTest : public zamtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zamtest::usePackageFolders(temp_);
    const zam::Settings& s = zam::getSettings();
    zam::mainDialogParts() = zam::MainDialogParts{};
    zam::installModelTableParts();
    zamtest::writeZip(s.packageFolder + "Alpha.zpk",
                      zamtest::packageEntries({{"Check.xml", "<list><head/><body/></list>"}}));
    // TOP.ASM: SUB.ASM, BOLT_M8.PRT (an instance of BOLT.PRT), SKEL.PRT (a skeleton);
    // SUB.ASM: NUT.PRT, WASHER.PRT and BOLT_M8.PRT once more. TOP.DRW shows TOP.ASM.
    host::ModelBuilder(u"BOLT", PRO_MDL_PART)
        .content("familyTable",
                 {{"columns", nlohmann::json::array()},
                  {"instances", {{{"name", "BOLT_M8"}, {"values", nlohmann::json::object()}}}}})
        .add();
    host::ModelBuilder(u"BOLT_M8", PRO_MDL_PART).content("genericName", "BOLT").add();
    host::ModelBuilder(u"SKEL", PRO_MDL_PART).content("skeleton", true).add();
    host::ModelBuilder(u"NUT", PRO_MDL_PART).add();
    host::ModelBuilder(u"WASHER", PRO_MDL_PART).add();
    host::ModelBuilder(u"SUB", PRO_MDL_ASSEMBLY)
        .component(1, u"NUT", PRO_MDL_PART)
        .component(2, u"WASHER", PRO_MDL_PART)
        .component(3, u"BOLT_M8", PRO_MDL_PART)
        .add();
    top_ = &host::ModelBuilder(u"TOP", PRO_MDL_ASSEMBLY)
                .component(1, u"SUB", PRO_MDL_ASSEMBLY)
                .component(2, u"BOLT_M8", PRO_MDL_PART)
                .component(3, u"SKEL", PRO_MDL_PART)
                .component(4, u"BOLT_M8", PRO_MDL_PART)
                .add();
    drawing_ = &host::ModelBuilder(u"TOP", PRO_MDL_DRAWING)
                    .content("models", {{{"name", "TOP"}, {"type", "assembly"}}})
                    .add();
    host::session().currentModel = top_;
    ASSERT_EQ(zam::openMainDialog(), 0);
  }

  void TearDown() override {
    if (zam::isMainDialogOpen()) zam::UsrCancelAction(nullptr, nullptr, nullptr);
    HostTest::TearDown();
  }

  std::vector<std::string> rebuild(std::array<int, 5> filters, host::Model* model = nullptr) {
    zam::setFilterButtons(filters[0], filters[1], filters[2], filters[3], filters[4]);
    zam::clearModelTable();
    zam::fillModelTable(reinterpret_cast<ProMdl>(model));
    return rows();
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> names;
    for (const auto& r : host::findComponent(kMainDialog, "LargeTable")->tablePart().rows)
      names.push_back(r.name);
    return names;
  }
  const host::Component* component(const std::string& name) const {
    return host::findComponent(kMainDialog, name);
  }
  // Whether the row's type label was copied from `source`.
  bool typeLabelFrom(const std::string& row, const std::string& source) const {
    const host::Component* label = component(row + "_type");
    return label && label->bitmap == component(source)->bitmap && label->text == component(source)->text;
  }

  host::Model* top_ = nullptr;
  host::Model* drawing_ = nullptr;
};

using Rows = std::vector<std::string>;

TEST_F(ModelTableTest, AThreeLevelAssemblyFillsSortedRowsWithTheGenericOfAnInstance) {
  // Instances filtered out: the instance leads to its generic, which is listed instead.
  EXPECT_EQ(rebuild({1, 1, 1, 0, 0}),
            (Rows{"BOLT.PRT", "NUT.PRT", "SKEL.PRT", "SUB.ASM", "TOP.ASM", "WASHER.PRT"}));
  EXPECT_TRUE(typeLabelFrom("BOLT.PRT", "velmorPrtInLblGen"));
  EXPECT_TRUE(typeLabelFrom("NUT.PRT", "velmorPrtLbl"));
  // A skeleton is a part like any other.
  EXPECT_TRUE(typeLabelFrom("SKEL.PRT", "velmorPrtLbl"));
  EXPECT_TRUE(typeLabelFrom("SUB.ASM", "velmorAsmLbl"));
  for (const auto& row : rows()) {
    EXPECT_TRUE(component(row + "_cb")->checked) << row;
    EXPECT_FALSE(component(row + "_lock")->checked) << row;
    EXPECT_EQ(host::findComponent(kMainDialog, "LargeTable")->cell(row, "3")->text,
              std::u16string(row.begin(), row.end()));
  }
  EXPECT_EQ(zam::getSettings().rememberedModelName, u"TOP");

  // Instances shown: the instance gets its row (once, though used three times).
  EXPECT_EQ(rebuild({1, 1, 1, 1, 0}), (Rows{"BOLT.PRT", "BOLT_M8.PRT", "NUT.PRT", "SKEL.PRT",
                                            "SUB.ASM", "TOP.ASM", "WASHER.PRT"}));
  EXPECT_TRUE(typeLabelFrom("BOLT_M8.PRT", "velmorPrtLblInst"));
}

TEST_F(ModelTableTest, FiltersHideRows) {
  struct Case {
    std::array<int, 5> filters;
    host::Model* model;
    Rows expected;
  };
  const Case cases[] = {
      {{0, 1, 1, 0, 0}, nullptr, {"SUB.ASM", "TOP.ASM"}},
      {{1, 0, 1, 0, 0}, nullptr, {"BOLT.PRT", "NUT.PRT", "SKEL.PRT", "WASHER.PRT"}},
      {{1, 1, 1, 0, 1}, nullptr, {"TOP.ASM"}},
      {{1, 1, 1, 1, 1}, nullptr, {"TOP.ASM"}},
      // A drawing's models appear only with the current-model filter off.
      {{1, 1, 1, 0, 1}, drawing_, {"TOP.DRW"}},
      {{1, 1, 0, 0, 0}, drawing_,
       {"BOLT.PRT", "NUT.PRT", "SKEL.PRT", "SUB.ASM", "TOP.ASM", "WASHER.PRT"}},
      {{0, 0, 1, 0, 0}, drawing_, {"TOP.DRW"}},
  };
  for (const auto& c : cases) EXPECT_EQ(rebuild(c.filters, c.model), c.expected);
}

TEST_F(ModelTableTest, AnInstanceAloneWithBothFiltersOnShowsOnlyItself) {
  host::Model* instance = host::session().findModel(u"BOLT_M8", PRO_MDL_PART);
  EXPECT_EQ(rebuild({1, 1, 1, 1, 1}, instance), (Rows{"BOLT_M8.PRT"}));
  // With the instance filter off the generic stands in for it.
  EXPECT_EQ(rebuild({1, 1, 1, 0, 1}, instance), (Rows{"BOLT.PRT"}));
}

TEST_F(ModelTableTest, ClearingRemovesRowsAndTheirComponents) {
  rebuild({1, 1, 1, 0, 0});
  zam::clearModelTable();
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(component("NUT.PRT_cb"), nullptr);
  EXPECT_EQ(component("NUT.PRT_type"), nullptr);
  // A second fill makes the same rows again.
  EXPECT_EQ(rebuild({1, 1, 1, 0, 0}).size(), 6u);
}

TEST_F(ModelTableTest, PopUpActionsTickAndUntickRows) {
  rebuild({1, 1, 1, 0, 0});
  zam::uncheckAllRows(nullptr, nullptr, nullptr);
  for (const auto& row : rows()) EXPECT_FALSE(component(row + "_cb")->checked) << row;
  zam::checkCurrentModelRow(nullptr, nullptr, nullptr);
  EXPECT_TRUE(component("TOP.ASM_cb")->checked);
  EXPECT_FALSE(component("SUB.ASM_cb")->checked);
  zam::checkAllRows(nullptr, nullptr, nullptr);
  for (const auto& row : rows()) EXPECT_TRUE(component(row + "_cb")->checked) << row;
}

// More models than any fixed list would hold: every one gets its row.
TEST_F(ModelTableTest, ALargeStructureFillsTheWholeTable) {
  constexpr int kParts = 6000;
  host::ModelBuilder big(u"BIG", PRO_MDL_ASSEMBLY);
  for (int i = 0; i < kParts; ++i) {
    const std::u16string name = u"P" + std::u16string(sys::utf8ToUtf16(std::to_string(i)));
    host::ModelBuilder(name, PRO_MDL_PART).add();
    big.component(i + 1, name, PRO_MDL_PART);
  }
  host::Model* assembly = &big.add();
  zam::getSettings().showNoPdmServerInformations = 1;
  const Rows filled = rebuild({1, 1, 1, 0, 0}, assembly);
  ASSERT_EQ(filled.size(), static_cast<size_t>(kParts + 1));
  EXPECT_TRUE(std::is_sorted(filled.begin(), filled.end()));
}

// The PDM column and the check-out of ticked rows. The server "plm" holds every model of
// TOP.ASM but SKEL.PRT; BOLT.PRT is checked out already, WASHER.PRT checked out and changed.
class ModelTableCheckOutTest : public ModelTableTest {
 protected:
  void SetUp() override {
    ModelTableTest::SetUp();
    zam::Settings& s = zam::getSettings();
    s.newLogFileForEveryRun = 0;
    s.logFileName = zam::fromUtf8(temp_.path() + "/zam_log - test.txt");
    host::Server server;
    server.alias = u"plm";
    server.workspaces = {u"ws1"};
    server.activeWorkspace = u"ws1";
    for (const char16_t* file : {u"bolt.prt", u"nut.prt", u"washer.prt", u"sub.asm", u"top.asm"})
      server.objects[file] = "OR:1";
    host::session().servers.push_back(server);
    host::session().activeServer = u"plm";
    host::session().checkedOutObjects = {{u"plm", u"bolt.prt"}, {u"plm", u"washer.prt"}};
    host::session().modifiedObjects = {{u"plm", u"washer.prt"}};
    rebuild({1, 1, 1, 0, 0});
    zam::uncheckAllRows(nullptr, nullptr, nullptr);
  }
  void tick(const std::string& row) { ProUICheckbuttonSet(kMainDialog, (row + "_cb").c_str()); }
  bool checkedOut(const std::u16string& file) const {
    return host::session().checkedOutObjects.count({u"plm", file}) == 1;
  }
  // Whether the row's PDM label was copied from `source`.
  bool pdmLabelFrom(const std::string& row, const std::string& source) const {
    const host::Component* label = component(row + "_wc");
    return label && label->bitmap == component(source)->bitmap;
  }
};

TEST_F(ModelTableCheckOutTest, TickedRowsInTheWorkspaceAreCheckedOut) {
  // Without a workspace location every row starts as from the disk.
  EXPECT_TRUE(pdmLabelFrom("NUT.PRT", "velmorFromHdd"));
  for (const char* row : {"NUT.PRT", "SKEL.PRT", "WASHER.PRT"}) tick(row);
  ASSERT_NE(zam::mainDialogParts().checkOutCheckedModels, nullptr);
  zam::mainDialogParts().checkOutCheckedModels();

  EXPECT_TRUE(checkedOut(u"nut.prt"));
  EXPECT_TRUE(pdmLabelFrom("NUT.PRT", "velmorWCLbl"));
  EXPECT_TRUE(pdmLabelFrom("WASHER.PRT", "velmorWCmodLbl"));
  // A model that is not in the workspace is left as it is.
  EXPECT_TRUE(pdmLabelFrom("SKEL.PRT", "velmorFromHdd"));
  EXPECT_FALSE(checkedOut(u"skel.prt"));
  // So are the rows left unticked.
  EXPECT_FALSE(checkedOut(u"sub.asm"));
  EXPECT_TRUE(pdmLabelFrom("SUB.ASM", "velmorFromHdd"));
  EXPECT_TRUE(logHas("NUT.PRT"));
}

TEST_F(ModelTableCheckOutTest, ARefusedCheckOutIsLoggedAndConflictsKeepTheErrorLabel) {
  struct Case {
    ProError status;
    std::optional<std::u16string> description;
    const char* label;
    std::string line;
  };
  const std::string conflict = std::to_string(PRO_TK_CHECKOUT_CONFLICT);
  const Case cases[] = {
      {PRO_TK_CHECKOUT_CONFLICT, u"nut.prt is locked by another user", "velmorWCerrLbl",
       "Can't check out NUT.PRT (" + conflict + "): nut.prt is locked by another user"},
      {PRO_TK_CHECKOUT_CONFLICT, std::nullopt, "velmorWCerrLbl", "Can't check out NUT.PRT (" + conflict + ")"},
      {PRO_TK_GENERAL_ERROR, std::nullopt, "velmorNotCheckedOut", "Can't check out NUT.PRT (-1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    rebuild({1, 1, 1, 0, 0});
    zam::uncheckAllRows(nullptr, nullptr, nullptr);
    // BOLT.PRT comes first and is checked out already: were it asked for again, it would
    // take the scripted answer meant for NUT.PRT.
    tick("BOLT.PRT");
    tick("NUT.PRT");
    host::workspaceRecords().scriptedConflicts.push_back({c.status, c.description});
    EXPECT_EQ(zam::checkOutCheckedModels(), 2);
    EXPECT_TRUE(host::workspaceRecords().scriptedConflicts.empty());
    EXPECT_TRUE(pdmLabelFrom("NUT.PRT", c.label));
    EXPECT_TRUE(pdmLabelFrom("BOLT.PRT", "velmorWCLbl"));
    EXPECT_FALSE(checkedOut(u"nut.prt"));
    EXPECT_TRUE(logHas(c.line));
  }
  const std::vector<std::string> shown = zamtest::messageAreaLines();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "<ZAM> Can't checkout,because conflicts"), 2);
}

}  // namespace
