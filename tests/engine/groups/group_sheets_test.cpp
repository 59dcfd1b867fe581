// Action groups over drawing sheets: the search for the model a sheet shows and the
// tasks once per sheet with that model current, sheet and model set back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/groups/group_modes.h"
#include "support/group_fixture.h"

namespace {

using namespace grouptest;
using nlohmann::json;

json modelRef(const char* name, const char* type) { return {{"name", name}, {"type", type}}; }

// A drawing of three sheets over the given models; format tables are added per case.
class SheetGroupTest : public GroupActionsTest {
 protected:
  // Both parts exist before a test body runs, so a drawing's model list can refer to them by name.
  // The last test also fetches NUT from the session to pass a part where a drawing is expected.
  void SetUp() override {
    GroupActionsTest::SetUp();
    host::ModelBuilder(u"bolt", host::kPart).add();
    host::ModelBuilder(u"nut", host::kPart).add();
  }
  // The counter is raised before it is used, so the first drawing of a test is plan1 and several
  // drawings in one test do not share a name. With 0 sheets the list stays empty, which is the
  // case of a drawing that has no sheets.
  host::Model& drawing(json models, int sheets = 3) {
    json list = json::array();
    for (int i = 0; i < sheets; ++i) list.push_back({{"size", "A3"}});
    return host::ModelBuilder(u"plan" + zam::fromUtf8(std::to_string(++drawings_)), host::kDrawing)
        .content("sheets", list)
        .content("models", std::move(models))
        .add();
  }
  // Adds a table with a single segment at the origin of the given sheet, counted from 1. The id is
  // taken from the list's length before the new entry goes in: the first table gets 1, the second
  // 2. With fromFormat false the table does not count as one of the sheet format's.
  static void addTable(host::Model& d, int sheet, bool fromFormat, json cells) {
    if (!d.content.contains("tables")) d.content["tables"] = json::array();
    json& list = d.content["tables"];
    list.push_back({{"id", static_cast<int>(list.size()) + 1},
                    {"fromFormat", fromFormat},
                    {"segments", json::array({{{"sheet", sheet}, {"origin", {0.0, 0.0, 0.0}}}})},
                    {"columns", {20, 20}},
                    {"rows", {8}},
                    {"cells", std::move(cells)}});
  }
  // A missing key counts as 0, just like an empty list, so the count stays comparable if a search
  // creates the list in a drawing that had none and empties it again.
  static size_t tableCount(host::Model& d) { return d.content.contains("tables") ? d.content["tables"].size() : 0; }
  // The outer array holds the rows and the inner one the cells of a row, so this is one row with
  // its first cell filled.
  static json cell(const char* text) { return json::array({json::array({text})}); }
  // A null solid is caught before the host is asked for a name. It gives the same "(none)" as a
  // failed call, which is what the cases expect when the search settles on no model.
  static std::string nameOf(ProSolid solid) {
    ProName name{};
    return solid && ProMdlNameGet(solid, name) == PRO_TK_NO_ERROR ? zam::toUtf8(name) : "(none)";
  }
  static int currentSheet(host::Model& d) {
    int sheet = 0;
    ProDrawingCurrentSheetGet(handle(d), &sheet);
    return sheet;
  }
  static std::string currentModel(host::Model& d) {
    ProSolid solid = nullptr;
    return ProDrawingCurrentsolidGet(handle(d), &solid) == PRO_TK_NO_ERROR ? nameOf(solid) : "(none)";
  }
  int drawings_ = 0;
};

// Each case searches a new drawing, whose current sheet is 1, and checks the model, the log line
// and the table count. The number at the end of a cell text is a place in the drawing's model
// list, counted from 1: with BOLT and NUT listed, "{0:@model_name:2}" gives NUT. One listed model
// needs no index. With two, the sheet's format tables must agree on a single index, otherwise
// nothing is found.
TEST_F(SheetGroupTest, TheModelOnTheSheetIsTheOneItsFormatTablesName) {
  // With an assembly of the same name beside the part, the name alone no longer picks one model.
  host::ModelBuilder(u"bolt", host::kAssembly).add();
  const json two = json::array({modelRef("BOLT", "part"), modelRef("NUT", "part")});
  const struct {
    const char* what;
    json models;
    std::vector<std::pair<int, json>> formatTables;  // sheet, cells
    json otherTable;                                 // a table that is not the format's, on sheet 1
    const char* found;
    const char* line;
  } cases[] = {
      {"no model", json::array(), {}, nullptr, "(none)", "No Model found"},
      {"one model", json::array({modelRef("NUT", "part")}), {}, nullptr, "NUT", "One Model found"},
      {"two models, one index twice", two,
       {{1, cell("{0:@model_name:2}")}, {1, json::array({json::array({"x", "{0:@type:2}"})})}}, nullptr, "NUT",
       "Found a single model that should be the right one"},
      {"conflicting indexes", two, {{1, cell("{0:@model_name:2}")}, {1, cell("{0:@model_name:1}")}}, nullptr,
       "(none)", "Found multiple possible models"},
      {"no index", two, {{1, cell("TITLE")}}, nullptr, "(none)", "Found multiple possible models"},
      {"text that is no index", two, {{1, cell("{0:@model_name:x2}")}}, nullptr, "(none)",
       "Found multiple possible models"},
      // Only the current sheet's format tables count.
      {"an index on another sheet", two, {{2, cell("{0:@model_name:2}")}}, nullptr, "(none)",
       "Found multiple possible models"},
      {"an index outside the format", two, {}, cell("{0:@model_name:2}"), "(none)",
       "Found multiple possible models"},
      // The same name in other case: the type text decides between part and assembly.
      {"the assembly of a part's name", json::array({modelRef("bolt", "part"), modelRef("BOLT", "assembly")}),
       {{1, cell("{0:@model_name:2}")}}, nullptr, "BOLT.asm", "Found a single model"},
      {"the part of an assembly's name", json::array({modelRef("BOLT", "assembly"), modelRef("bolt", "part")}),
       {{1, cell("{0:@model_name:2}")}}, nullptr, "BOLT.prt", "Found a single model"},
      // A model whose type cannot be read agrees with any type text (see below).
      {"a type that cannot be read", json::array({modelRef("bolt", "part"), modelRef("BOLT", "assembly")}),
       {{1, cell("{0:@model_name:2}")}}, nullptr, "BOLT.prt", "Found a single model"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The run log keeps growing over the cases; only lines from this point on belong to the
    // current one.
    const size_t from = zamtest::runLogLines().size();
    host::Model& d = drawing(c.models);
    for (const auto& [sheet, cells] : c.formatTables) addTable(d, sheet, true, cells);
    if (!c.otherTable.is_null()) addTable(d, 1, false, c.otherTable);
    const size_t tables = tableCount(d);
    // The failure is used up inside the search, so the type call further down succeeds again.
    // Index 2 names the assembly, yet the part is expected: its unreadable type is not held
    // against it.
    if (std::string(c.what) == "a type that cannot be read") host::injectFailure("ProMdlTypeGet", PRO_TK_GENERAL_ERROR);
    const ProSolid found = zam::findModelOnSheet(handle(d));
    std::string shown = nameOf(found);
    ProMdlType type{};
    // The type is compared only where the expected name carries a suffix; the other cases compare
    // the bare name.
    if (found && std::string(c.found).find('.') != std::string::npos && ProMdlTypeGet(found, &type) == PRO_TK_NO_ERROR)
      shown += type == PRO_MDL_ASSEMBLY ? ".asm" : ".prt";
    EXPECT_EQ(shown, c.found);
    EXPECT_TRUE(contains(zamtest::runLogLinesFrom(from), c.line)) << zamtest::logText();
    EXPECT_EQ(tableCount(d), tables) << "the temporary table is gone";
  }
}

// Both cases run on the same drawing, so the second also depends on the first having set the sheet
// and the model back.
TEST_F(SheetGroupTest, EachSheetRunsWithItsModelAndTheDrawingIsSetBack) {
  host::Model& d = drawing(json::array({modelRef("BOLT", "part"), modelRef("NUT", "part")}));
  addTable(d, 1, true, cell("{0:@model_name:1}"));
  addTable(d, 2, true, cell("{0:@model_name:2}"));
  // Sheet 2 and BOLT are not what the loop ends on by itself: it visits sheet 3 last, and sheet 2
  // makes NUT current. The checks at the end therefore show a real return to the starting state.
  d.content["currentSheet"] = 2;
  d.content["currentModel"] = "BOLT";
  const struct {
    const char16_t* attributes;
    std::vector<std::pair<int, std::string>> calls;  // sheet, current model
    // True where sheet 3, which has no format table to choose between the two models, is reported
    // and runs no task. In the other case it runs with BOLT although sheet 2 had NUT, so the model
    // must be set back before sheet 3 runs.
    bool sheetThreeMissing;
  } cases[] = {
      {u"", {{1, "BOLT"}, {2, "NUT"}}, true},
      // Without a model the third sheet keeps the drawing's current model.
      {u"framelessSheets=\"true\"", {{1, "BOLT"}, {2, "NUT"}, {3, "BOLT"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.attributes));
    taskCalls().clear();
    const size_t from = zamtest::runLogLines().size();
    EXPECT_EQ(run(group(u"reworkMode=\"6\" " + std::u16string(c.attributes), rec()), handle(d)), 0);
    std::vector<std::pair<int, std::string>> calls;
    for (const TaskCall& call : taskCalls()) {
      calls.emplace_back(call.sheet, call.current);
      // The task's model is the drawing itself; the sheet's model reaches it only as the drawing's
      // current model.
      EXPECT_EQ(call.model, "PLAN1");
      EXPECT_EQ(call.type, "DRW");
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(contains(zamtest::runLogLinesFrom(from), "No model found"), c.sheetThreeMissing);
    // Sheet 3 is announced in both cases, even when no task runs on it.
    EXPECT_TRUE(contains(zamtest::runLogLinesFrom(from), "Sheet - 3"));
    EXPECT_EQ(currentSheet(d), 2);
    EXPECT_EQ(currentModel(d), "BOLT");
    EXPECT_EQ(tableCount(d), 2u);
  }
}

// No format table is added: a single listed model is enough for both sheets.
TEST_F(SheetGroupTest, ADrawingWithOneModelMakesItCurrentOnEverySheet) {
  host::Model& d = drawing(json::array({modelRef("NUT", "part")}), 2);
  EXPECT_EQ(run(group(u"reworkMode=\"6\"", rec()), handle(d)), 0);
  ASSERT_EQ(taskCalls().size(), 2u);
  EXPECT_EQ(taskCalls()[0].current, "NUT");
  EXPECT_EQ(taskCalls()[1].sheet, 2);
  EXPECT_EQ(currentSheet(d), 1);
}

TEST_F(SheetGroupTest, BadDrawingsAreSaidAndLeftAsTheyWere) {
  // No sheets, and no drawing at all: a line, no task.
  host::Model& bare = drawing(json::array({modelRef("NUT", "part")}), 0);
  // The run still returns 0, so the log line and the absence of task calls are what show the
  // problem.
  EXPECT_EQ(run(group(u"reworkMode=\"6\"", rec()), handle(bare)), 0);
  EXPECT_TRUE(logHas("The drawing has no sheets"));
  EXPECT_EQ(run(group(u"reworkMode=\"6\"", rec()), handle(*host::session().findModel(u"NUT", host::kPart))), 0);
  EXPECT_TRUE(logHas("The sheets of the drawing can't be read"));
  EXPECT_TRUE(taskCalls().empty());

  // The model cannot be made current on sheet 1: that sheet runs nothing, sheet 2 runs.
  host::Model& d = drawing(json::array({modelRef("BOLT", "part")}), 2);
  // The failure hits only the first call, which is the one for sheet 1. Sheet 2 then runs normally
  // and shows that one bad sheet does not end the loop.
  host::injectFailure("ProDrawingCurrentsolidSet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(group(u"reworkMode=\"6\"", rec()), handle(d)), 0);
  // This must stop the test on a wrong count, because the next line reads the first element.
  ASSERT_EQ(taskCalls().size(), 1u);
  EXPECT_EQ(taskCalls()[0].sheet, 2);
  EXPECT_TRUE(logHas("Can't make the model the drawing's current model"));
  // A sheet that cannot be made current is passed over; the sheet is set back.
  taskCalls().clear();
  // Sheet 1 is already current, but the group sets it all the same and so meets the failure.
  // Setting the sheet back afterwards uses the same function, which works again by then.
  host::injectFailure("ProDrawingCurrentSheetSet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(group(u"reworkMode=\"6\"", rec()), handle(d)), 0);
  ASSERT_EQ(taskCalls().size(), 1u);
  EXPECT_EQ(taskCalls()[0].sheet, 2);
  EXPECT_TRUE(logHas("Can't make sheet 1 current"));
  EXPECT_EQ(currentSheet(d), 1);
}

}  // namespace
