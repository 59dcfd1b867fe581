// The drawing services of the format and view-display model actions: deleting the tables
// a sheet format brought (by position or by cell text, before and after the swap) and
// replacing the display style of views.
#include "actions/drawings/format_tables.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/drawing_fixture.h"
#include "foundation/settings/settings.h"
#include "session/builder.h"
#include "session/session.h"
#include "support/run_log_reader.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;
using zamtest::ActionXml;

// Sheet 1 holds two format tables, at (123, 31) showing "NUT" through "&model_name:2"
// and at (130, 35) holding "NUT" itself, and a table of the drawing's own at (130, 35);
// sheet 2 holds a format table at (123, 31).
class DeleteFormatTablesTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    host::ModelBuilder(u"bolt", host::kPart).add();
    host::ModelBuilder(u"nut", host::kPart).add();
    drawing_ = &host::ModelBuilder(u"plan", host::kDrawing)
                    .content("sheets", json::array({{{"size", "A3"}}, {{"size", "A3"}}}))
                    .content("models", json::array({{{"name", "BOLT"}, {"type", "part"}},
                                                    {{"name", "NUT"}, {"type", "part"}}}))
                    .add();
    addTable(1, true, 123, 31, "&model_name:2");
    addTable(1, true, 130, 35, "NUT");
    addTable(1, false, 130, 35, "NUT");
    addTable(2, true, 123, 31, "NUT");
  }
  void addTable(int sheet, bool fromFormat, double x, double y, const char* text) {
    if (!drawing_->content.contains("tables")) drawing_->content["tables"] = json::array();
    json& list = drawing_->content["tables"];
    list.push_back({{"id", static_cast<int>(list.size()) + 1},
                    {"fromFormat", fromFormat},
                    {"segments", json::array({{{"sheet", sheet}, {"origin", {x, y, 0.0}}}})},
                    {"columns", {20}},
                    {"rows", {8}},
                    {"cells", json::array({json::array({text})})}});
  }
  std::vector<int> remaining() const {
    std::vector<int> ids;
    for (const auto& t : drawing_->content["tables"]) ids.push_back(t["id"].get<int>());
    return ids;
  }
  host::Model* drawing_ = nullptr;
};

struct DeleteCase {
  const char* name;
  std::optional<std::u16string> tab;  // tab_0, absent when nullopt
  int mode;
  std::vector<int> remaining;
};

TEST_F(DeleteFormatTablesTest, ModesAndDescriptionsDecideWhichFormatTablesOfTheSheetGo) {
  const std::u16string longPattern = u"1!!1!!" + std::u16string(81, u'N');
  const DeleteCase cases[] = {
      // Within 5 of (120, 35) stays before the swap; (130, 35) is 10 away.
      {"position, before", u"120:35", 1, {1, 3, 4}},
      {"position with tolerance 20, before", u"120:35:20", 1, {1, 2, 3, 4}},
      {"position, after: the fitting one goes", u"120:35", 2, {2, 3, 4}},
      {"more colons: the last number is the tolerance", u"120:35:1:20", 1, {1, 2, 3, 4}},
      {"no description, before: every format table of the sheet", std::nullopt, 1, {3, 4}},
      {"no description, after: none", std::nullopt, 2, {1, 2, 3, 4}},
      {"no description form, before", u"title block", 1, {3, 4}},
      // Table 1 shows NUT but holds "&model_name:2": it differs.
      {"cell, before", u"1!!1!!NUT", 1, {2, 3, 4}},
      {"cell, after", u"1!!1!!NUT", 2, {1, 3, 4}},
      {"cell outside the table differs", u"2!!1!!NUT", 1, {3, 4}},
      // A pattern over 80 characters is refused whole: it fits no table.
      {"pattern too long, before", longPattern, 1, {3, 4}},
      {"pattern too long, after", longPattern, 2, {1, 2, 3, 4}},
  };
  const json original = drawing_->content["tables"];
  for (const auto& c : cases) {
    drawing_->content["tables"] = original;
    ActionXml doc(c.tab ? u"<a type=\"replaceFormat\" tab_0=\"" + *c.tab + u"\"/>" : u"<a type=\"replaceFormat\"/>");
    zam::deleteFormatTables(doc.action(), reinterpret_cast<ProDrawing>(drawing_), 1, 0, c.mode);
    EXPECT_EQ(remaining(), c.remaining) << c.name;
  }
}

TEST_F(DeleteFormatTablesTest, BeforeTheSwapEveryTableIsLoggedWithTheDescriptionAndItsOrigin) {
  zam::Settings& settings = zam::getSettings();
  const int debugOff = settings.showNoDebugInLog;
  settings.showNoDebugInLog = 0;
  ActionXml doc(u"<a type=\"replaceFormat\" tab_3=\"120:35\"/>");
  zam::deleteFormatTables(doc.action(), reinterpret_cast<ProDrawing>(drawing_), 1, 3, 1);
  EXPECT_TRUE(zamtest::hasLineEndingWith(
      zamtest::runLogLines(), "table found with x => 120.000000 = 123.000000 ; y => 35.000000 = 31.000000 (not deleted)"));
  EXPECT_TRUE(zamtest::hasLineEndingWith(
      zamtest::runLogLines(), "delete table found with x => 120.000000 = 130.000000 ; y => 35.000000 = 35.000000"));
  EXPECT_TRUE(zamtest::hasLineEndingWith(zamtest::runLogLines(), "from format"));
  // Without a description the line gives the origin alone.
  ActionXml none(u"<a type=\"replaceFormat\"/>");
  zam::deleteFormatTables(none.action(), reinterpret_cast<ProDrawing>(drawing_), 2, 0, 1);
  EXPECT_TRUE(zamtest::hasLineEndingWith(zamtest::runLogLines(), "delete table found with x => 123.000000 ; y => 31.000000"));
  EXPECT_EQ(remaining(), (std::vector<int>{1, 3}));
  // A pattern too long to be one is refused with a debug line, never cut.
  const std::u16string pattern(81, u'N');
  ActionXml tooLong(u"<a type=\"replaceFormat\" tab_0=\"1!!1!!" + pattern + u"\"/>");
  zam::deleteFormatTables(tooLong.action(), reinterpret_cast<ProDrawing>(drawing_), 1, 0, 2);
  EXPECT_TRUE(zamtest::hasLineEndingWith(zamtest::runLogLines(), "' is longer than 80 characters and matches no table"));
  settings.showNoDebugInLog = debugOff;
}

TEST_F(DeleteFormatTablesTest, ATableWhosePositionCannotBeReadStays) {
  ActionXml doc(u"<a type=\"replaceFormat\"/>");
  host::injectFailure("ProDwgtableInfoGet", PRO_TK_GENERAL_ERROR);
  zam::deleteFormatTables(doc.action(), reinterpret_cast<ProDrawing>(drawing_), 1, 0, 1);
  EXPECT_EQ(remaining(), (std::vector<int>{1, 3, 4}));
}

// FRONT shows hidden lines, TOP the default style, SIDE is shaded.
class ViewDisplayTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    drawing_ = &host::ModelBuilder(u"plan", host::kDrawing)
                    .content("sheets", json::array({{{"size", "A3"}}}))
                    .content("views", json::array({{{"id", 1}, {"name", "FRONT"}, {"display", 2}},
                                                   {{"id", 2}, {"name", "TOP"}},
                                                   {{"id", 3}, {"name", "SIDE"}, {"display", 4}}}))
                    .add();
  }
  std::vector<int> styles() const {
    std::vector<int> out;
    for (const auto& v : drawing_->content["views"]) out.push_back(v.value("display", 0));
    return out;
  }
  void replace(const std::u16string& from, const std::u16string& to) {
    ActionXml doc(u"<a type=\"replaceViewModelDisplay\" from=\"" + from + u"\" to=\"" + to + u"\"/>");
    ProDrawingViewVisit(reinterpret_cast<ProDrawing>(drawing_), zam::replaceViewDisplayVisit, nullptr,
                        doc.action());
  }
  host::Model* drawing_ = nullptr;
};

TEST_F(ViewDisplayTest, FromSelectsViewsByTheirStyleAndToGivesTheNewOne) {
  struct Case {
    std::u16string from, to;
    std::vector<int> styles;
  };
  const Case cases[] = {
      {u"0", u"5", {4, 4, 4}},  // every view shaded
      {u"4", u"0", {0, 0, 4}},  // only the hidden-line view to the default
      {u"6", u"4", {2, 0, 3}},  // shaded to no hidden
      {u"5", u"3", {2, 0, 4}},  // no view shows no hidden lines
      {u"1", u"1", {2, 5, 4}},  // default to follow environment
      {u"0", u"9", {2, 0, 4}},  // unknown `to`: styles stay
      {u"7", u"5", {2, 0, 4}},  // unknown `from`: selects nothing
  };
  const json original = drawing_->content["views"];
  for (const auto& c : cases) {
    drawing_->content["views"] = original;
    replace(c.from, c.to);
    EXPECT_EQ(styles(), c.styles) << std::string(c.from.begin(), c.from.end()) << " -> "
                                  << std::string(c.to.begin(), c.to.end());
  }
}

TEST_F(ViewDisplayTest, LinesNameTheViewAndTheStylesAndAFailedSetIsAnError) {
  replace(u"4", u"5");
  const auto lines = zamtest::runLogLines();
  EXPECT_TRUE(zamtest::hasLineEndingWith(lines, "work on FRONT from style hidden line"));
  EXPECT_TRUE(zamtest::hasLineEndingWith(lines, "work on TOP from style default"));
  EXPECT_EQ(zamtest::linesEndingWith(lines, "replaced through shaded"), 1u);

  drawing_->modified = false;
  host::injectFailure("ProDrawingViewDisplaySet", PRO_TK_GENERAL_ERROR);
  replace(u"6", u"0");
  EXPECT_TRUE(zamtest::hasLineEndingWith(zamtest::runLogLines(), "Failure while set Display Style"));
  // The first shaded view keeps its style, the second one is set.
  EXPECT_EQ(styles(), (std::vector<int>{4, 0, 0}));
}

}  // namespace
