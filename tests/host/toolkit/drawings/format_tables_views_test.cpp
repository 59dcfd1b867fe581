// The host's format tables, tables made from a description, cell text raw and shown, and
// the names and display styles of drawing views, with what a saved drawing keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/builder.h"
#include "session/session.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

// PLAN shows BOLT (a part) and FRAME (an assembly), FRAME current; sheet 2 is current.
class HostFormatTablesTest : public zamtest::HostTest {
 protected:
  // The three tables differ in their "fromFormat" value: true, absent, and a text. View 5 has no
  // name and a display number out of range, for the fallback cases.
  void SetUp() override {
    HostTest::SetUp();
    model_ = &host::ModelBuilder(u"plan", host::kDrawing)
                  .content("sheets", json::array({{{"size", "A3"}}, {{"size", "A3"}}}))
                  .content("currentSheet", 2)
                  .content("models", json::array({{{"name", "BOLT"}, {"type", "part"}},
                                                  {{"name", "FRAME"}, {"type", "assembly"}}}))
                  .content("currentModel", "FRAME")
                  .content("tables", json::parse(R"([
                     {"id": 1, "fromFormat": true, "columns": [10], "rows": [5],
                      "segments": [{"sheet": 1, "origin": [0, 0, 0]}]},
                     {"id": 2, "columns": [10], "rows": [5], "segments": [{"sheet": 2, "origin": [0, 0, 0]}]},
                     {"id": 3, "fromFormat": "yes", "columns": [10], "rows": [5],
                      "segments": [{"sheet": 2, "origin": [0, 0, 0]}]}])"))
                  .content("views", json::parse(R"([{"id": 4, "name": "FRONT", "display": 2},
                     {"id": 5, "display": 17}])"))
                  .add();
    drawing_ = reinterpret_cast<ProDrawing>(model_);
  }
  // Reads the cell in column 1, row 1. The mode decides whether references come back as written or
  // replaced.
  std::vector<std::string> cell(const ProDwgtable& table, int mode, ProError* status = nullptr) {
    ProCharW** lines = nullptr;
    std::vector<std::string> out;
    const ProError e = ProDwgtableCelltextGet(&table, 1, 1, mode, &lines);
    if (status) *status = e;
    if (e != PRO_TK_NO_ERROR) return out;
    int n = 0;
    ProArraySizeGet(lines, &n);
    for (int i = 0; i < n; ++i) out.push_back(sys::utf16ToUtf8(lines[i]));
    ProWstringproarrayFree(lines);
    return out;
  }
  // The texts are taken by value because the array needs pointers to writable characters. It holds
  // only those pointers, so ProArrayFree releases the array and the strings go with the parameter.
  ProError enter(const ProDwgtable& table, std::vector<std::u16string> texts, int column = 1) {
    void* array = nullptr;
    ProArrayAlloc(0, sizeof(ProCharW*), 1, &array);
    for (auto& t : texts) {
      ProCharW* p = t.data();
      // The address of the array is passed because adding may move it; -1 appends at the end.
      ProArrayObjectAdd(&array, -1, 1, &p);
    }
    const ProError e = ProDwgtableTextEnter(&table, column, 1, static_cast<ProCharW**>(array));
    ProArrayFree(&array);
    return e;
  }
  host::Model* model_ = nullptr;
  ProDrawing drawing_ = nullptr;
};

ProError collectId(ProDwgtable* table, ProError, ProAppData data) {
  static_cast<std::vector<int>*>(data)->push_back(table->id);
  return PRO_TK_NO_ERROR;
}

// The id can still be read after the delete because the handle is a plain value, not the stored
// table. Table 2 answers with a non-zero status, which ends the visit.
ProError deleteAndCollect(ProDwgtable* table, ProError, ProAppData data) {
  ProDwgtableDelete(table, 0);
  static_cast<std::vector<int>*>(data)->push_back(table->id);
  return table->id == 2 ? PRO_TK_E_FOUND : PRO_TK_NO_ERROR;
}

// A filter: PRO_TK_CONTINUE passes over the table without calling the action, and the visit goes
// on.
ProError skipSecond(ProDwgtable* table, ProAppData) {
  return table->id == 2 ? PRO_TK_CONTINUE : PRO_TK_NO_ERROR;
}

TEST_F(HostFormatTablesTest, FromFormatFlagAndTheTableVisit) {
  std::vector<int> flags;
  for (int id : {1, 2, 3}) {
    const ProDwgtable t{PRO_DRAW_TABLE, id, drawing_};
    // Starts true, so the two expected zeros must have been written by the call.
    ProBoolean from = PRO_B_TRUE;
    ASSERT_EQ(ProDwgtableIsFromFormat(&t, &from), PRO_TK_NO_ERROR);
    flags.push_back(from);
  }
  // Only a true flag counts; "yes" is no Boolean.
  EXPECT_EQ(flags, (std::vector<int>{1, 0, 0}));

  std::vector<int> seen;
  EXPECT_EQ(ProDrawingTableVisit(drawing_, collectId, skipSecond, &seen), PRO_TK_NO_ERROR);
  EXPECT_EQ(seen, (std::vector<int>{1, 3}));
  // The visit walks a snapshot: an action may delete its table; a non-zero answer stops it.
  seen.clear();
  // The status of the action becomes the result of the visit. Tables 1 and 2 are deleted, the
  // visit stops, and table 3 is the one left.
  EXPECT_EQ(ProDrawingTableVisit(drawing_, deleteAndCollect, nullptr, &seen), PRO_TK_E_FOUND);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(model_->content["tables"].size(), 1u);
  model_->content["tables"] = json::array();
  EXPECT_EQ(ProDrawingTableVisit(drawing_, collectId, nullptr, &seen), PRO_TK_E_NOT_FOUND);
}

TEST_F(HostFormatTablesTest, ATableMadeFromADescriptionShowsModelReferencesInModeOne) {
  ProDwgtabledata data = nullptr;
  ASSERT_EQ(ProDwgtabledataAlloc(&data), PRO_TK_NO_ERROR);
  // Each bad array is paired with valid values in the other argument, so each refusal has one
  // cause: a width of zero, or a justification of 3.
  const double widths[] = {10.0, 20.0}, bad[] = {0.0}, heights[] = {1.0};
  const int justifications[] = {0, 2}, badJustification[] = {3, 0};
  ProDwgtable table{};
  EXPECT_EQ(ProDrawingTableCreate(drawing_, data, 0, &table), PRO_TK_BAD_INPUTS) << "no columns yet";
  EXPECT_EQ(ProDwgtabledataColumnsSet(data, 1, bad, justifications), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProDwgtabledataColumnsSet(data, 2, widths, badJustification), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProDwgtabledataSizetypeSet(data, 0), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDwgtabledataColumnsSet(data, 2, widths, justifications), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDwgtabledataRowsSet(data, 1, heights), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDrawingTableCreate(drawing_, data, 0, &table), PRO_TK_NO_ERROR);
  // The description can go at once, as the table made from it is used through its own handle from
  // here on.
  ProDwgtabledataFree(data);

  ProDwgtableInfo info{};
  ASSERT_EQ(ProDwgtableInfoGet(&table, -1, &info), PRO_TK_NO_ERROR);
  EXPECT_EQ(info.sheet, 2) << "made on the current sheet";
  EXPECT_EQ(info.columns, 2);
  EXPECT_EQ(model_->content["tables"].back()["displayed"], false);
  ProError status = PRO_TK_NO_ERROR;
  // Not found here means that the cell exists but holds no text.
  cell(table, 1, &status);
  EXPECT_EQ(status, PRO_TK_E_NOT_FOUND) << "a new table is empty";

  struct Case {
    std::u16string text;
    std::string shown;
  };
  // A number picks a model by its place in the drawing, from one: 1 is BOLT, 2 is FRAME. Without a
  // number the current model, FRAME, is used. Numbers 3 and 0 match no model, so the text stays as
  // written, as does the form in braces.
  const Case cases[] = {
      {u"&model_name:1", "BOLT"},
      {u"&type:1 / &type:2", "PART / ASSEM"},
      {u"&model_name", "FRAME"},
      {u"&model_name:3 & more", "&model_name:3 & more"},
      {u"&model_name:0", "&model_name:0"},
      {u"{0:@model_name:2}", "{0:@model_name:2}"},
  };
  for (const auto& c : cases) {
    // Each pass writes to the same cell, so the single line read back also shows that entering
    // text replaces the old text.
    ASSERT_EQ(enter(table, {c.text}), PRO_TK_NO_ERROR);
    const std::string raw = sys::utf16ToUtf8(c.text);
    EXPECT_EQ(cell(table, 1), std::vector<std::string>{c.shown}) << raw;
    EXPECT_EQ(cell(table, 2), std::vector<std::string>{raw}) << raw;
    EXPECT_EQ(cell(table, 0), std::vector<std::string>{raw}) << raw;
  }
  // The table has two columns, so column 3 is refused; mode 3 below is refused as well.
  EXPECT_EQ(enter(table, {u"x"}, 3), PRO_TK_BAD_INPUTS);
  cell(table, 3, &status);
  EXPECT_EQ(status, PRO_TK_BAD_INPUTS);
}

TEST_F(HostFormatTablesTest, ViewNamesAndDisplayStylesAreKeptWithTheSavedDrawing) {
  ProView* views = nullptr;
  ASSERT_EQ(ProDrawingViewsCollect(drawing_, &views), PRO_TK_NO_ERROR);
  // Both handles are copied out before the array is freed. The one for FRONT is used again on the
  // reloaded drawing, so it must not depend on the erased model's memory.
  const ProView front = views[0], unnamed = views[1];
  void* array = views;
  ProArrayFree(&array);

  ProName name{};
  ASSERT_EQ(ProDrawingViewNameGet(drawing_, front, name), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(name), u"FRONT");
  EXPECT_EQ(ProDrawingViewNameGet(drawing_, unnamed, name), PRO_TK_E_NOT_FOUND);
  ProDrawingViewDisplay display{};
  ASSERT_EQ(ProDrawingViewDisplayGet(drawing_, unnamed, &display), PRO_TK_NO_ERROR);
  EXPECT_EQ(display.style, PRO_DISPSTYLE_DEFAULT) << "a style out of range reads as the default";
  ASSERT_EQ(ProDrawingViewDisplayGet(drawing_, front, &display), PRO_TK_NO_ERROR);
  EXPECT_EQ(display.style, PRO_DISPSTYLE_HIDDEN_LINE);
  // View 4 stores only a display number, so this value is what the call supplies when the drawing
  // says nothing of tangent edges.
  EXPECT_EQ(display.tangentEdges, 1);

  // Setting is stricter than reading: DrawingDetailsTest reads a stored 6 back unchanged, but it
  // cannot be set here.
  display.style = static_cast<ProDisplayStyle>(6);
  EXPECT_EQ(ProDrawingViewDisplaySet(drawing_, front, &display), PRO_TK_BAD_INPUTS);
  // Cleared first, so that the flag can be true afterwards only through the accepted change.
  model_->modified = false;
  display.style = PRO_DISPSTYLE_SHADED;
  ASSERT_EQ(ProDrawingViewDisplaySet(drawing_, front, &display), PRO_TK_NO_ERROR);
  EXPECT_TRUE(model_->modified);

  ASSERT_EQ(ProMdlSave(drawing_), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProMdlErase(drawing_), PRO_TK_NO_ERROR);
  ProMdl again = nullptr;
  ASSERT_EQ(ProMdlRetrieve(u"PLAN", PRO_MDL_DRAWING, &again), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDrawingViewDisplayGet(again, front, &display), PRO_TK_NO_ERROR);
  EXPECT_EQ(display.style, PRO_DISPSTYLE_SHADED);
  const json& tables = reinterpret_cast<host::Model*>(again)->content["tables"];
  // The save keeps the flag of the first table too, although nothing in this test touched it.
  EXPECT_EQ(tables[0]["fromFormat"], true);
}

}  // namespace
