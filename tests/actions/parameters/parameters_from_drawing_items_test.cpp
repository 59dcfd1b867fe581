// editModelParameterFromTablecell and editModelParameterFromSymbolText through the
// dispatcher's action table: which table or symbol an entry finds, where its text is
// written and in which type, and what bad input does.
#include <gtest/gtest.h>

#include <string>

#include "support/action_run.h"
#include "support/drawing_fixture.h"
#include "engine/frame/dispatcher.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "session/builder.h"
#include "session/session.h"
#include "support/parameter_json.h"
#include "support/run_log_reader.h"
#include "system/environment.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;
using zamtest::param;
using zamtest::ActionXml;

// Makes the json of one table shown on one sheet with its origin at x, y. Each row gets a height
// of 8; a braced list is evaluated from left to right, so cells.size() is taken before cells is
// moved away.
json drawingTable(int id, int sheet, double x, double y, json cells) {
  return {{"id", id},
          {"displayed", true},
          {"columns", {20, 40}},
          {"rows", json(std::vector<int>(cells.size(), 8))},
          {"segments", json::array({{{"sheet", sheet}, {"origin", {x, y, 0.0}}}})},
          {"cells", std::move(cells)}};
}

// The part BOLT (MATERIAL string, COUNT integer, WEIGHT real) is the current model of
// the drawing PLAN (DMAT string, DREV integer) of two sheets. Table 1 on sheet 1 at
// (103, 52) reads "Material" / "S235" in its second row and "Count" / "12.5" in its
// third; table 2 on sheet 2 at (300, 20) reads "Material" / "AL" and "Count" / two
// lines. Two TITLE symbols prompt "MAT" (values S235 and AL, in that order), a STAMP
// symbol prompts "MAT" too.
class FromDrawingItemsTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    bolt_ = &host::ModelBuilder(u"bolt", host::kPart)
                 .content("parameters", {param("MATERIAL", "string", "-"), param("COUNT", "integer", 0),
                                         param("WEIGHT", "real", 0.0)})
                 .add();
    // A symbol refers to its definition by id and keeps its values under the name of a text, while
    // the action searches by prompt: for symbol 2, MAT leads to the name M and so to S235.
    const json definitions = json::parse(R"([
      {"id": 1, "name": "TITLE", "path": "", "groups": [], "entities": [],
       "texts": [{"name": "N", "prompt": "NUMBER"}, {"name": "M", "prompt": "MAT"}]},
      {"id": 2, "name": "STAMP", "path": "", "groups": [], "entities": [],
       "texts": [{"name": "M", "prompt": "MAT"}]}])");
    // The order in this list is the order in which the instances are tried: the STAMP comes first,
    // then the TITLE on sheet 2, then the one on sheet 1.
    const json symbols = json::parse(R"([
      {"id": 1, "definition": 2, "sheet": 1, "values": {"M": "STAMPED"}},
      {"id": 2, "definition": 1, "sheet": 2, "values": {"N": "7", "M": "S235"}},
      {"id": 3, "definition": 1, "sheet": 1, "values": {"N": "8", "M": "AL"}}])");
    drawing_ = &host::ModelBuilder(u"plan", host::kDrawing)
                    .content("sheets", json::array({{{"size", "A3"}}, {{"size", "A3"}}}))
                    .content("currentSheet", 1)
                    .content("models", json::array({{{"name", "BOLT"}, {"type", "part"}}}))
                    .content("parameters", {param("DMAT", "string", "-"), param("DREV", "integer", 0)})
                    .content("tables",
                             json::array({drawingTable(1, 1, 103, 52, json::parse(R"([["TITLE", ""], ["Material", "S235"], ["Count", "12.5"]])")),
                                          drawingTable(2, 2, 300, 20,
                                                json::parse(R"([["TITLE", ""], ["Material", "AL"], ["Count", ["3", "4"]]])"))}))
                    .content("symbolDefinitions", definitions)
                    .content("symbols", symbols)
                    .add();
  }
  // Hands the action to the dispatcher for the drawing, or for `model` if one is given. forDRW and
  // forPRT are both set, as some tests pass a part. A result of 0 does not mean that something was
  // written: the tests with bad input get it too.
  int run(const std::u16string& type, const std::u16string& attributes, host::Model* model = nullptr) {
    ActionXml doc(u"<a type=\"" + type + u"\" version=\"3\" forDRW=\"true\" forPRT=\"true\" " + attributes + u"/>");
    host::Model& m = model ? *model : *drawing_;
    ProMdl handle = zamtest::handle(m);
    std::u16string name = m.name, kind = m.type == host::kDrawing ? u"DRW" : u"PRT";
    return zam::dispatchAction(doc.action(), &handle, name, kind);
  }
  int cells(const std::u16string& attributes) { return run(u"editModelParameterFromTablecell", attributes); }
  int texts(const std::u16string& attributes) { return run(u"editModelParameterFromSymbolText", attributes); }
  // A missing parameter gives json null, which equals none of the expected values, so the
  // comparison fails. The result is a copy; tests set values through `content` instead.
  static json value(const host::Model& m, const char* name) {
    for (const auto& p : m.content["parameters"])
      if (p["name"] == name) return p["value"];
    return nullptr;
  }
  // A log file of its own for each case of a table.
  void freshLog() {
    // The counter gives a new file name each time, so logHas() sees only the lines of the present
    // case.
    zam::resetRunLog();
    zam::getSettings().logFileName = zam::fromUtf8(temp_.file("case" + std::to_string(++logs_) + ".log"));
  }
  host::Model* bolt_ = nullptr;
  host::Model* drawing_ = nullptr;
  int logs_ = 0;
};

TEST_F(FromDrawingItemsTest, TableCellsIntoTheModelOrTheDrawing) {
  // The first number of an attribute such as cell0_1 is the field (0 finds the table, 1 names the
  // cell, 2 the parameter), the second is the entry. '2::1::Material*' asks for a table whose row
  // 2, column 1 fits the pattern, and '2:2' then reads the cell beside it, S235. Table 2 fits too,
  // but the first table found is used. mdltorework 2 writes into BOLT, 1 into PLAN.
  const struct {
    std::u16string attributes;
    const char* material;  // BOLT's MATERIAL afterwards
    const char* drawingMaterial;  // PLAN's DMAT afterwards
  } cases[] = {
      {u"mdltorework=\"2\" cell_n=\"1\" cell0_0=\"2::1::Material*\" cell1_0=\"2:2\" cell2_0=\"MATERIAL\"", "S235", "-"},
      {u"mdltorework=\"1\" cell_n=\"1\" cell0_0=\"2::1::Material*\" cell1_0=\"2:2\" cell2_0=\"DMAT\"", "-", "S235"},
      // "3" finds the table and writes nothing.
      {u"mdltorework=\"3\" cell_n=\"1\" cell0_0=\"2::1::Material*\" cell1_0=\"2:2\" cell2_0=\"MATERIAL\"", "-", "-"},
      // By position: table 2 only.
      {u"mdltorework=\"2\" cell_n=\"1\" cell0_0=\"300!!20\" cell1_0=\"2:2\" cell2_0=\"MATERIAL\"", "AL", "-"},
      {u"mdltorework=\"2\" cell_n=\"1\" cell0_0=\"108!!50\" cell1_0=\"2:2\" cell2_0=\"MATERIAL\"", "-", "-"},
      // Only tables of the current sheet (1 here) are tried with onlyOnCurrentSheet.
      {u"mdltorework=\"2\" onlyOnCurrentSheet=\"true\" cell_n=\"1\" cell0_0=\"2::1::Material\" cell1_0=\"2:2\" "
       u"cell2_0=\"MATERIAL\"",
       "S235", "-"},
      // The first entry lacks its parameter name and is passed over; the second counts.
      {u"mdltorework=\"2\" cell_n=\"2\" cell0_0=\"300!!20\" cell1_0=\"2:2\" cell2_0=\"\" cell0_1=\"2::1::MAT*\" "
       u"cell1_1=\"2:2\" cell2_1=\"MATERIAL\"",
       "S235", "-"},
  };
  for (const auto& c : cases) {
    // Both start values are put back, so each case shows its own write and also that the other
    // model was left alone.
    bolt_->content["parameters"][0]["value"] = "-";
    drawing_->content["parameters"][0]["value"] = "-";
    EXPECT_EQ(cells(c.attributes), 0);
    EXPECT_EQ(value(*bolt_, "MATERIAL"), c.material) << zam::toUtf8(c.attributes) << zamtest::logText();
    EXPECT_EQ(value(*drawing_, "DMAT"), c.drawingMaterial) << zam::toUtf8(c.attributes);
  }
  // With sheet 1 current, the filter gives the same S235 as a search without it. Its effect shows
  // only now: table 1 is passed over and AL is read from table 2.
  drawing_->content["currentSheet"] = 2;
  EXPECT_EQ(cells(u"mdltorework=\"2\" onlyOnCurrentSheet=\"true\" cell_n=\"1\" cell0_0=\"2::1::Material\" "
                  u"cell1_0=\"2:2\" cell2_0=\"MATERIAL\""),
            0);
  EXPECT_EQ(value(*bolt_, "MATERIAL"), "AL");
}

// The same cell '12.5' goes into two parameters: the integer COUNT takes the 12 and drops the
// rest, the real WEIGHT takes 12.5.
TEST_F(FromDrawingItemsTest, ATextIsWrittenInTheParametersOwnType) {
  EXPECT_EQ(cells(u"mdltorework=\"2\" cell_n=\"2\" cell0_0=\"3::1::Count\" cell1_0=\"3:2\" cell2_0=\"COUNT\" "
                  u"cell0_1=\"3::1::Count\" cell1_1=\"3:2\" cell2_1=\"WEIGHT\""),
            0);
  EXPECT_EQ(value(*bolt_, "COUNT"), 12);
  EXPECT_EQ(value(*bolt_, "WEIGHT"), 12.5);
  EXPECT_TRUE(zamtest::logHas("12.5")) << "the line read is logged";
}

TEST_F(FromDrawingItemsTest, CellLinesAndPositions) {
  const struct {
    std::u16string cell;
    json count;       // BOLT's COUNT afterwards
    const char* log;  // an error line, "" for none
  } cases[] = {
      {u"3:2", 3, ""},
      {u"3:2:1", 4, ""},
      {u"3:2:2", 0, "Less cells in row as selected cell"},
      {u"0:2", 0, "Can't parse cellcol or cellrow"},
      {u"9:2", 0, "The cell 9:2 of the table can't be read"},  // fewer rows than asked
  };
  for (const auto& c : cases) {
    bolt_->content["parameters"][1]["value"] = 0;
    // Needed because a case without an error checks that the log has no error line at all; one
    // left by an earlier case would fail it.
    freshLog();
    EXPECT_EQ(cells(u"mdltorework=\"2\" cell_n=\"1\" cell0_0=\"300!!20\" cell1_0=\"" + c.cell +
                    u"\" cell2_0=\"COUNT\""),
              0);
    EXPECT_EQ(value(*bolt_, "COUNT"), c.count) << zam::toUtf8(c.cell);
    if (*c.log) {
      EXPECT_TRUE(zamtest::logHas(c.log)) << zam::toUtf8(c.cell) << "\n" << zamtest::logText();
    } else {
      EXPECT_FALSE(zamtest::logHas("(ERR)")) << zam::toUtf8(c.cell) << "\n" << zamtest::logText();
    }
  }
}

TEST_F(FromDrawingItemsTest, BadTableInputIsLoggedAndWritesNothing) {
  // The cases stop an entry at different points: at the count, at the form of the table search, at
  // its regular expression between slashes, at the search itself and at the parameter. MATERIAL
  // keeps its '-' in all of them.
  const struct {
    std::u16string attributes;
    const char* log;
  } cases[] = {
      {u"cell_n=\"x\" cell0_0=\"300!!20\" cell1_0=\"2:2\" cell2_0=\"MATERIAL\"", "cell_n 'x' is no number of entries"},
      {u"cell0_0=\"300!!20\" cell1_0=\"2:2\" cell2_0=\"MATERIAL\"", "cell_n is missing"},
      {u"cell_n=\"1\" cell0_0=\"abc\" cell1_0=\"2:2\" cell2_0=\"MATERIAL\"", "Can't parse line"},
      {u"cell_n=\"1\" cell0_0=\"2::1::/[/\" cell1_0=\"2:2\" cell2_0=\"MATERIAL\"", "is no valid regular expression"},
      {u"cell_n=\"1\" cell0_0=\"2::1::Steel\" cell1_0=\"2:2\" cell2_0=\"MATERIAL\"", "No table is found by '2::1::Steel'"},
      {u"cell_n=\"1\" cell0_0=\"300!!20\" cell1_0=\"2:2\" cell2_0=\"NO_SUCH\"", "Parameter can't be found on Model"},
  };
  for (const auto& c : cases) {
    freshLog();
    EXPECT_EQ(cells(u"mdltorework=\"2\" " + c.attributes), 0);
    EXPECT_EQ(value(*bolt_, "MATERIAL"), "-") << zam::toUtf8(c.attributes);
    EXPECT_TRUE(zamtest::logHas(c.log)) << zam::toUtf8(c.attributes) << "\n" << zamtest::logText();
  }
  // A count beyond the entries the action holds reads those it holds, and no more.
  freshLog();
  // 999 of the promised entries do not exist, yet the one that does is carried out, so MATERIAL
  // becomes AL.
  EXPECT_EQ(cells(u"mdltorework=\"2\" cell_n=\"1000\" cell0_0=\"300!!20\" cell1_0=\"2:2\" cell2_0=\"MATERIAL\""), 0);
  EXPECT_EQ(value(*bolt_, "MATERIAL"), "AL");
  EXPECT_TRUE(zamtest::logHas("cell_n 1000 is more than the entries the action holds; 1 are read"))
      << zamtest::logText();
}

TEST_F(FromDrawingItemsTest, DrawingsWithoutTablesOrSymbolsAndOtherModels) {
  // The keys are taken out altogether, not left as empty lists. The log tells a drawing without
  // tables apart from a failed read, which FailingTableReadsAreSaid covers.
  drawing_->content.erase("tables");
  drawing_->content.erase("symbols");
  EXPECT_EQ(cells(u"mdltorework=\"2\" cell_n=\"1\" cell0_0=\"300!!20\" cell1_0=\"2:2\" cell2_0=\"MATERIAL\""), 0);
  EXPECT_TRUE(zamtest::logHas("The drawing has no tables"));
  EXPECT_EQ(texts(u"cell_n=\"1\" cell0_0=\"TITLE\" cell1_0=\"MAT\" cell2_0=\"MATERIAL\""), 0);
  EXPECT_TRUE(zamtest::logHas("The drawing has no symbol instances"));
  EXPECT_EQ(value(*bolt_, "MATERIAL"), "-");

  freshLog();
  EXPECT_EQ(run(u"editModelParameterFromTablecell", u"cell_n=\"1\" cell0_0=\"300!!20\" cell1_0=\"2:2\" "
                                                    u"cell2_0=\"MATERIAL\"",
                bolt_),
            0);
  EXPECT_TRUE(zamtest::logHas("The model is no drawing")) << zamtest::logText();

  // The genericName makes this part an instance of BOLT. It is no drawing either, but the check
  // for an instance comes first, so only that refusal is logged.
  host::Model& instance =
      host::ModelBuilder(u"bolt_m6", host::kPart).content("genericName", "BOLT").add();
  freshLog();
  EXPECT_EQ(run(u"editModelParameterFromTablecell", u"cell_n=\"1\"", &instance), 0);
  EXPECT_TRUE(zamtest::logHas("Model is a instance, action is canceled"));
  EXPECT_FALSE(zamtest::logHas("The model is no drawing")) << "refused before any work";
}

TEST_F(FromDrawingItemsTest, FailingTableReadsAreSaid) {
  // An injected failure is used up by the call it hits: the second run gets its tables again and
  // comes as far as asking for the current model, where the next failure waits.
  host::injectFailure("ProDrawingTablesCollect", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(cells(u"mdltorework=\"2\" cell_n=\"1\" cell0_0=\"300!!20\" cell1_0=\"2:2\" cell2_0=\"MATERIAL\""), 0);
  EXPECT_TRUE(zamtest::logHas("The drawing's tables can't be read"));
  host::injectFailure("ProDrawingCurrentsolidGet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(cells(u"mdltorework=\"2\" cell_n=\"1\" cell0_0=\"300!!20\" cell1_0=\"2:2\" cell2_0=\"MATERIAL\""), 0);
  EXPECT_TRUE(zamtest::logHas("No current model found"));
  EXPECT_EQ(value(*bolt_, "MATERIAL"), "-");
}

TEST_F(FromDrawingItemsTest, SymbolTextsFirstMatchingInstanceOnly) {
  // With mdltorework left out the text goes into the current model. '*' fits any symbol and so
  // takes the first, the STAMP. In the last case the STAMP has no text with the prompt NUMBER, and
  // nothing is written.
  const struct {
    std::u16string attributes;
    const char* material;  // BOLT's MATERIAL afterwards
    const char* drawingMaterial;
  } cases[] = {
      // Two TITLE instances: the first in the drawing's order (sheet 2) is used.
      {u"cell_n=\"1\" cell0_0=\"TITLE\" cell1_0=\"MAT\" cell2_0=\"MATERIAL\"", "S235", "-"},
      // "3" (anything but "1") writes into the current model.
      {u"mdltorework=\"3\" cell_n=\"1\" cell0_0=\"TIT*\" cell1_0=\"M*\" cell2_0=\"MATERIAL\"", "S235", "-"},
      {u"mdltorework=\"1\" cell_n=\"1\" cell0_0=\"*\" cell1_0=\"MAT\" cell2_0=\"DMAT\"", "-", "STAMPED"},
      // Placeholders in all three texts.
      {u"mdltorework=\"1\" cell_n=\"1\" cell0_0=\"\u00A7ZAM_SYMBOL\u00A7\" cell1_0=\"MAT\" cell2_0=\"DMAT\"", "-",
       "STAMPED"},
      {u"cell_n=\"1\" cell0_0=\"STAMP\" cell1_0=\"NUMBER\" cell2_0=\"MATERIAL\"", "-", "-"},
  };
  // Must be set before the loop, because the placeholder is replaced while the action runs; it is
  // removed afterwards so that later tests do not see it.
  sys::setEnvironment("ZAM_SYMBOL", "STAMP");
  for (const auto& c : cases) {
    bolt_->content["parameters"][0]["value"] = "-";
    drawing_->content["parameters"][0]["value"] = "-";
    EXPECT_EQ(texts(c.attributes), 0);
    EXPECT_EQ(value(*bolt_, "MATERIAL"), c.material) << zam::toUtf8(c.attributes) << zamtest::logText();
    EXPECT_EQ(value(*drawing_, "DMAT"), c.drawingMaterial) << zam::toUtf8(c.attributes);
  }
  sys::unsetEnvironment("ZAM_SYMBOL");
  // The two TITLE symbols hold the numbers 7 and 8; 7 belongs to the one that comes first.
  EXPECT_EQ(texts(u"cell_n=\"1\" cell0_0=\"TITLE\" cell1_0=\"NUMBER\" cell2_0=\"WEIGHT\""), 0);
  EXPECT_EQ(value(*bolt_, "WEIGHT"), 7.0) << "in the parameter's own type";
}

TEST_F(FromDrawingItemsTest, BadSymbolInputIsLoggedAndWritesNothing) {
  const struct {
    std::u16string attributes;
    const char* log;
  } cases[] = {
      {u"cell_n=\"1\" cell0_0=\"TITLE\" cell1_0=\"MAT\" cell2_0=\"NO_SUCH\"", "Parameter can't be found on Model"},
      {u"cell_n=\"1\" cell0_0=\"/(/\" cell1_0=\"MAT\" cell2_0=\"MATERIAL\"", "is no valid regular expression"},
      {u"cell_n=\"1\" cell0_0=\"WELD\" cell1_0=\"MAT\" cell2_0=\"MATERIAL\"", "No symbol WELD with a variable text MAT"},
      {u"cell_n=\"y\" cell0_0=\"TITLE\" cell1_0=\"MAT\" cell2_0=\"MATERIAL\"", "cell_n 'y' is no number of entries"},
  };
  for (const auto& c : cases) {
    freshLog();
    EXPECT_EQ(texts(c.attributes), 0);
    EXPECT_EQ(value(*bolt_, "MATERIAL"), "-") << zam::toUtf8(c.attributes);
    EXPECT_TRUE(zamtest::logHas(c.log)) << zam::toUtf8(c.attributes) << "\n" << zamtest::logText();
  }
  // Without a current model nothing is written, and every matching instance is tried.
  freshLog();
  // Kept to be put back below, as the steps after this one need BOLT as the current model again.
  const json models = drawing_->content["models"];
  drawing_->content["models"] = json::array();
  EXPECT_EQ(texts(u"cell_n=\"1\" cell0_0=\"TITLE\" cell1_0=\"MAT\" cell2_0=\"MATERIAL\""), 0);
  // Two lines, one for each TITLE: an entry that could not be written goes on to the next
  // instance, while a written one ends the search.
  EXPECT_EQ(zamtest::linesEndingWith(zamtest::runLogLines(), "No current drawing model found"), 2u)
      << zamtest::logText();
  EXPECT_EQ(value(*bolt_, "MATERIAL"), "-");
  drawing_->content["models"] = models;
  // A failing read of one instance's texts passes on to the next.
  bolt_->content["parameters"][0]["value"] = "-";
  // The failure strikes the first TITLE, which holds S235, so AL can only come from the second.
  // The STAMP in front does not fit the name and must not have its texts read, or it would use up
  // the failure.
  host::injectFailure("ProDtlsyminstdataVartextsCollect", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(texts(u"cell_n=\"1\" cell0_0=\"TITLE\" cell1_0=\"MAT\" cell2_0=\"MATERIAL\""), 0);
  EXPECT_EQ(value(*bolt_, "MATERIAL"), "AL");
  // So does a failing read of one variable text: the first TITLE's MAT is its second.
  bolt_->content["parameters"][0]["value"] = "-";
  // The two numbers let the first read, that of the NUMBER text, pass and make the next one fail.
  host::injectFailure("ProDtlvartextDataGet", PRO_TK_GENERAL_ERROR, 1, 1);
  EXPECT_EQ(texts(u"cell_n=\"1\" cell0_0=\"TITLE\" cell1_0=\"MAT\" cell2_0=\"MATERIAL\""), 0);
  EXPECT_EQ(value(*bolt_, "MATERIAL"), "AL");
  // Here the list of instances itself can't be read, so there is no next one to go on to and the
  // action just logs it.
  host::injectFailure("ProDrawingDtlsyminstsCollect", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(texts(u"cell_n=\"1\" cell0_0=\"TITLE\" cell1_0=\"MAT\" cell2_0=\"MATERIAL\""), 0);
  EXPECT_TRUE(zamtest::logHas("The drawing's symbol instances can't be read"));
}

}  // namespace
