// The host's drawing tables and sheet geometry: table files, cells, segments, and what
// a saved drawing keeps of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/builder.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "system/files.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

// Three columns and two rows, but the first row gives only two cells. In this raw string the \n is
// a JSON escape, so that cell parses into text with a line break; BRACKET and STEEL use the other
// form, an array of lines.
const char* kTable = R"({"format": "zam-table", "columns": [20, 60, 10], "rows": [8, 8],
  "cells": [["POS", "NAME\nMATERIAL"], ["1", ["BRACKET", "STEEL"], ""]]})";

// Places table files on a drawing, or writes tables straight into its content, and checks what the
// toolkit calls report against the stored JSON. Sheets, columns and rows count from one, segments
// from zero.
class HostTablesTest : public zamtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Sheet 2 is current, so a table that lands there shows that the current sheet was used and
    // not just the first.
    host::Model& m = host::ModelBuilder(u"plan", host::kDrawing)
                         .content("sheets", json::array({{{"size", "A3"}}, {{"size", "A4"}}}))
                         .content("currentSheet", 2)
                         .add();
    drawing_ = reinterpret_cast<ProDrawing>(&m);
    model_ = &m;
  }
  // Version 0 asks for the newest file; an empty path leaves the search to the configured folder
  // and the working directory.
  ProError retrieve(const std::u16string& name, const std::u16string& path, ProDwgtable* table,
                    int version = 0) {
    const ProPoint3d origin = {10, 20, 0};
    return ProDwgtableRetrieve(drawing_, name.c_str(), path.c_str(), version, origin, nullptr,
                               nullptr, table);
  }
  // Reads one cell in mode 1 as UTF-8. The status is set on every call, and the text array is
  // freed only after success.
  std::vector<std::string> lines(const ProDwgtable& table, int column, int row, ProError* status) {
    ProCharW** texts = nullptr;
    std::vector<std::string> out;
    *status = ProDwgtableCelltextGet(&table, column, row, 1, &texts);
    if (*status != PRO_TK_NO_ERROR) return out;
    int n = 0;
    ProArraySizeGet(texts, &n);
    for (int i = 0; i < n; ++i) out.push_back(sys::utf16ToUtf8(texts[i]));
    ProWstringproarrayFree(texts);
    return out;
  }
  ProDrawing drawing_ = nullptr;
  host::Model* model_ = nullptr;
};

TEST_F(HostTablesTest, TableFilesAreFoundInTheFolderGivenElseProTableDirThenTheWorkingDirectory) {
  // Versions 2 and 10 show that the suffix is compared as a number: as text, ".2" would sort after
  // ".10". Version 10 also has a different layout from the others.
  temp_.write("lib/title.tbl", kTable);
  temp_.write("lib/title.tbl.2", kTable);
  temp_.write("lib/title.tbl.10", R"({"format": "zam-table", "columns": [5], "rows": [5]})");
  temp_.write("wd.tbl", kTable);
  ProDwgtable t{};
  ASSERT_EQ(retrieve(u"title", sys::utf8ToUtf16(temp_.path() + "/lib"), &t), PRO_TK_NO_ERROR);
  EXPECT_EQ(model_->content["tables"][0]["file"], "title.tbl.10") << "the newest version";
  ASSERT_EQ(retrieve(u"title.tbl", u"lib", &t, 2), PRO_TK_NO_ERROR) << "relative to the working directory";
  EXPECT_EQ(model_->content["tables"][1]["segments"][0]["sheet"], 2) << "on the current sheet";
  EXPECT_EQ(model_->content["tables"][1]["displayed"], false) << "shown only when displayed";

  // The file lies only in lib, so it is not found until the option set on the next line points
  // there.
  EXPECT_EQ(retrieve(u"title", u"", &t), PRO_TK_E_NOT_FOUND);
  host::session().configOptions[u"pro_table_dir"] = {sys::utf8ToUtf16(temp_.path() + "/lib"), true};
  EXPECT_EQ(retrieve(u"title", u"", &t), PRO_TK_NO_ERROR);
  // wd.tbl is not in the configured folder, so this succeeds only by falling back to the working
  // directory.
  EXPECT_EQ(retrieve(u"wd", u"", &t), PRO_TK_NO_ERROR);
  EXPECT_EQ(retrieve(u"WD", u"", &t), PRO_TK_NO_ERROR) << "names without case";

  EXPECT_EQ(retrieve(u"../title", u"lib", &t), PRO_TK_BAD_INPUTS) << "a name is no path";
  // One file is proper JSON without columns, the other no JSON at all; both count as invalid
  // files.
  temp_.write("bad.tbl", R"({"format": "zam-table", "columns": [], "rows": [1]})");
  temp_.write("text.tbl", "POS NAME");
  EXPECT_EQ(retrieve(u"bad", u"", &t), PRO_TK_INVALID_FILE);
  EXPECT_EQ(retrieve(u"text", u"", &t), PRO_TK_INVALID_FILE);
  // The same file was retrieved a few lines above, so the failure can come only from the denied
  // read.
  sys::denyReads(temp_.path() + "/wd.tbl");
  EXPECT_NE(retrieve(u"wd", u"", &t), PRO_TK_NO_ERROR) << "a file that cannot be read";
  // The five are title twice by folder, title by the option, then wd and WD.
  EXPECT_EQ(model_->content["tables"].size(), 5u) << "failed retrieves add nothing";
}

TEST_F(HostTablesTest, CellsAreReadLineByLineFromOne) {
  temp_.write("title.tbl", kTable);
  ProDwgtable t{};
  ASSERT_EQ(retrieve(u"title", u"", &t), PRO_TK_NO_ERROR);
  int columns = 0, rows = 0;
  ASSERT_EQ(ProDwgtableColumnsCount(&t, &columns), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDwgtableRowsCount(&t, &rows), PRO_TK_NO_ERROR);
  // The count comes from the column widths, not from the cells: the first row has only two.
  EXPECT_EQ(columns, 3);
  EXPECT_EQ(rows, 2);
  const struct {
    int column, row;
    ProError status;
    std::vector<std::string> lines;
  } cases[] = {
      {1, 1, PRO_TK_NO_ERROR, {"POS"}},
      {2, 1, PRO_TK_NO_ERROR, {"NAME", "MATERIAL"}},
      {2, 2, PRO_TK_NO_ERROR, {"BRACKET", "STEEL"}},
      {3, 1, PRO_TK_E_NOT_FOUND, {}},  // beyond the cells the file gives
      {3, 2, PRO_TK_E_NOT_FOUND, {}},  // empty
      {0, 1, PRO_TK_BAD_INPUTS, {}},
      {4, 1, PRO_TK_BAD_INPUTS, {}},
      {1, 3, PRO_TK_BAD_INPUTS, {}},
  };
  for (const auto& c : cases) {
    // The first check fills this through the helper, so the status check has to come second.
    ProError status{};
    EXPECT_EQ(lines(t, c.column, c.row, &status), c.lines) << c.column << "," << c.row;
    EXPECT_EQ(status, c.status) << c.column << "," << c.row;
  }
}

TEST_F(HostTablesTest, SegmentsMoveAndTablesAreDeletedAndASavedDrawingKeepsThem) {
  // Written straight into the content, which allows a table on sheet 9 that does not exist. Table
  // 4 has two segments, to show that a move carries both.
  model_->content["tables"] = json::parse(R"([{"id": 4, "displayed": true, "columns": [10], "rows": [5],
    "segments": [{"sheet": 1, "origin": [1, 2, 0]}, {"sheet": 2, "origin": [5, 5, 0]}]},
    {"id": 7, "columns": [10], "rows": [5], "segments": [{"sheet": 9, "origin": [0, 0, 0]}]}])");
  ProDwgtable* all = nullptr;
  ASSERT_EQ(ProDrawingTablesCollect(drawing_, &all), PRO_TK_NO_ERROR);
  int n = 0;
  ProArraySizeGet(all, &n);
  ASSERT_EQ(n, 2);
  // The handles are copied by value, so they outlive the array. The broken table is collected like
  // the other one.
  const ProDwgtable first = all[0], broken = all[1];
  void* array = all;
  ProArrayFree(&array);

  int sheet = 0;
  // Index 1 is the second segment, which lies on sheet 2; index 2 is already past the end.
  EXPECT_EQ(ProDwgtableSegSheetGet(&first, 1, &sheet), PRO_TK_NO_ERROR);
  EXPECT_EQ(sheet, 2);
  EXPECT_EQ(ProDwgtableSegSheetGet(&first, 2, &sheet), PRO_TK_BAD_INPUTS);
  const ProPoint3d to = {11, 12, 0};
  ASSERT_EQ(ProDwgtableSegMove(&first, -1, to, 1), PRO_TK_NO_ERROR);
  ProDwgtableInfo info{};
  ASSERT_EQ(ProDwgtableInfoGet(&first, 1, &info), PRO_TK_NO_ERROR);
  // The first segment goes from (1, 2) to (11, 12), a shift of 10 in both directions, and the
  // second follows from (5, 5) to (15, 15).
  EXPECT_EQ(info.origin[0], 15);
  EXPECT_EQ(info.origin[1], 15);
  EXPECT_EQ(info.segments, 2);
  // Erasing only hides the table: it is still there after the reload, with "displayed" false.
  // ProDwgtableDelete removes it.
  ASSERT_EQ(ProDwgtableErase(&first), PRO_TK_NO_ERROR);

  EXPECT_EQ(ProDwgtableInfoGet(&broken, 0, &info), PRO_TK_GENERAL_ERROR) << "sheet 9 does not exist";
  EXPECT_EQ(ProDwgtableDelete(&broken, 0), PRO_TK_NO_ERROR) << "a broken table can still go";
  EXPECT_EQ(ProDwgtableDelete(&broken, 0), PRO_TK_BAD_INPUTS);

  ASSERT_EQ(ProMdlSave(drawing_), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProMdlErase(drawing_), PRO_TK_NO_ERROR);
  ProMdl again = nullptr;
  ASSERT_EQ(ProMdlRetrieve(u"PLAN", PRO_MDL_DRAWING, &again), PRO_TK_NO_ERROR);
  const json& tables = reinterpret_cast<host::Model*>(again)->content["tables"];
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0]["segments"][0]["origin"], json({11.0, 12.0, 0.0}));
  EXPECT_EQ(tables[0]["displayed"], false);
  // The earlier handle names the erased drawing as owner, so a new one is built from the same id
  // and the reloaded model.
  ProDwgtable reread{PRO_DRAW_TABLE, 4, again};
  EXPECT_EQ(ProDwgtableDelete(&reread, 0), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProDrawingTablesCollect(again, &all), PRO_TK_E_NOT_FOUND);
}

TEST_F(HostTablesTest, SheetInfoTransformAndCurrentSheet) {
  model_->content["sheets"] = json::parse(R"([{"size": "A3"}, {"size": "A", "units": "inch",
    "transform": [[2, 0, 0, 0], [0, 2, 0, 0], [0, 0, 1, 0], [3, 4, 0, 1]]},
    {"size": "A4", "transform": [[1, 0], [0, 1]]}, {"size": "A4", "units": "feet"}])");
  ProDrawingSheetInfo info{};
  ASSERT_EQ(ProDrawingSheetInfoGet(drawing_, 1, &info), PRO_TK_NO_ERROR);
  // Whole units of the sheet: millimetres for A3, inches for the second sheet, which says so.
  EXPECT_EQ(info.width, 420);
  EXPECT_EQ(info.height, 297);
  ASSERT_EQ(ProDrawingSheetInfoGet(drawing_, 2, &info), PRO_TK_NO_ERROR);
  EXPECT_EQ(info.width, 11);
  EXPECT_EQ(info.height, 9);  // 8.5 inches, whole
  // Sheet 4 exists but has a unit that is not accepted; sheet 5 does not exist.
  EXPECT_EQ(ProDrawingSheetInfoGet(drawing_, 4, &info), PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(ProDrawingSheetInfoGet(drawing_, 5, &info), PRO_TK_BAD_INPUTS);

  ProMatrix m{};
  ASSERT_EQ(ProDrawingSheetTrfGet(drawing_, 1, m), PRO_TK_NO_ERROR);
  // A sheet without a transform gets the identity.
  EXPECT_EQ(m[0][0], 1);
  EXPECT_EQ(m[3][0], 0);
  ASSERT_EQ(ProDrawingSheetTrfGet(drawing_, 2, m), PRO_TK_NO_ERROR);
  const ProPoint3d p = {1, 1, 0};
  ProPoint3d q{};
  ASSERT_EQ(ProPntTrfEval(p, m, q), PRO_TK_NO_ERROR);
  // Points multiply from the left as rows, with the shift in the last row: x = 1 * 2 + 3 = 5 and y
  // = 1 * 2 + 4 = 6.
  EXPECT_EQ(q[0], 5);
  EXPECT_EQ(q[1], 6);
  // The stored matrix is two by two, and a transform needs four by four.
  EXPECT_EQ(ProDrawingSheetTrfGet(drawing_, 3, m), PRO_TK_GENERAL_ERROR);

  // Sheet 3 can become current although its transform is unusable.
  EXPECT_EQ(ProDrawingCurrentSheetSet(drawing_, 3), PRO_TK_NO_ERROR);
  int current = 0;
  ASSERT_EQ(ProDrawingCurrentSheetGet(drawing_, &current), PRO_TK_NO_ERROR);
  EXPECT_EQ(current, 3);
  EXPECT_EQ(ProDrawingCurrentSheetSet(drawing_, 5), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProDrawingCurrentSheetSet(drawing_, 0), PRO_TK_BAD_INPUTS);
}

}  // namespace
