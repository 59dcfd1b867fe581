// editDrawingParameterFromModel through the dispatcher's action table: which model of a
// drawing is meant, the copied pairs in the drawing parameter's own type, the model name
// written back, and what bad input does.
#include <gtest/gtest.h>

#include <string>

#include "support/drawing_fixture.h"
#include "engine/frame/dispatcher.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "session/builder.h"
#include "session/session.h"
#include "support/parameter_json.h"
#include "support/run_log_reader.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;
using zamtest::param;
using zamtest::ActionXml;

// BOLT and NUT each give MATERIAL (string) and COUNT (integer); the drawing PLAN shows
// both and has MODEL (the model name), MAT (string), QTY (integer), SCALE (real) and
// FLAG (integer).
class DrawingParametersFromModelTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    host::ModelBuilder(u"bolt", host::kPart)
        .content("parameters", {param("MATERIAL", "string", "STEEL"), param("COUNT", "integer", 4)})
        .add();
    host::ModelBuilder(u"nut", host::kPart)
        .content("parameters", {param("MATERIAL", "string", "BRASS"), param("COUNT", "integer", 8)})
        .add();
    // The drawing refers to its models by name and type. MODEL has to stay the first parameter,
    // because several tests overwrite it through index 0. Its value nut.PRT differs in case from
    // the model name NUT, which the first test relies on. The starting sheet is 2, the number the
    // sheet checks compare with.
    drawing_ = &host::ModelBuilder(u"plan", host::kDrawing)
                    .content("sheets", json::array({{{"size", "A3"}}, {{"size", "A3"}}}))
                    .content("currentSheet", 2)
                    .content("models", json::array({{{"name", "BOLT"}, {"type", "part"}},
                                                    {{"name", "NUT"}, {"type", "part"}}}))
                    .content("parameters", {param("MODEL", "string", "nut.PRT"), param("MAT", "string", "-"),
                                            param("QTY", "integer", 0), param("SCALE", "real", 1.0),
                                            param("FLAG", "integer", 0)})
                    .add();
  }
  // Goes straight to the dispatcher with the drawing's handle, name and type. Version and forDRW
  // are fixed to values the dispatcher accepts, so a test only supplies the attributes that belong
  // to the action itself.
  int run(const std::u16string& attributes) {
    ActionXml doc(u"<a type=\"editDrawingParameterFromModel\" version=\"3\" forDRW=\"true\" " + attributes + u"/>");
    ProMdl handle = zamtest::handle(*drawing_);
    std::u16string name = u"PLAN", type = u"DRW";
    return zam::dispatchAction(doc.action(), &handle, name, type);
  }
  // Gives a JSON null for an unknown name. Compared with a string or number this fails the
  // expectation, without an exception.
  json value(const char* name) const {
    for (const auto& p : drawing_->content["parameters"])
      if (p["name"] == name) return p["value"];
    return nullptr;
  }
  // Replaces the list in the drawing only; both parts stay in the session.
  void showOnly(const char* model) {
    drawing_->content["models"] = json::array({{{"name", model}, {"type", "part"}}});
  }
  // Adds a table with a single cell on the given sheet, marked as coming from the drawing format.
  // The id is the list size plus one, so the first table gets 1 and the second 2; this stays
  // unique as long as tests only append.
  void addFormatTable(int sheet, const char* text) {
    if (!drawing_->content.contains("tables")) drawing_->content["tables"] = json::array();
    json& list = drawing_->content["tables"];
    list.push_back({{"id", static_cast<int>(list.size()) + 1},
                    {"fromFormat", true},
                    {"segments", json::array({{{"sheet", sheet}, {"origin", {0.0, 0.0, 0.0}}}})},
                    {"columns", {20}},
                    {"rows", {8}},
                    {"cells", json::array({json::array({text})})}});
  }
  // The tables entry does not exist until the first addFormatTable() call, hence the check before
  // asking for the size.
  size_t tableCount() const {
    return drawing_->content.contains("tables") ? drawing_->content["tables"].size() : 0;
  }
  std::vector<std::string> log() const { return zamtest::runLogLines(); }
  // A log file of its own for each case of a table.
  void freshLog(size_t index) {
    // Without the reset and the new file name, a line logged by an earlier case could satisfy the
    // search of a later one. Index 0 gives case0.log.
    zam::resetRunLog();
    zam::getSettings().logFileName = zam::fromUtf8(temp_.file("case" + std::to_string(index) + ".log"));
  }

  host::Model* drawing_ = nullptr;
};

// MATERIAL goes to MAT and COUNT to QTY. The numbers jump from 0 to 3 so that a search for pairs
// that stops at the first gap would miss COUNT.
const std::u16string kPairs =
    u"mdlNameParameter=\"MODEL\" name_0=\"MATERIAL\" newname_0=\"MAT\" name_3=\"COUNT\" newname_3=\"QTY\" "
    u"errOrWar=\"1\"";

TEST_F(DrawingParametersFromModelTest, TheModelNamedInTheDrawingWithoutCaseGivesAStringAndAnInteger) {
  // Way 2 reports a failure when it has to decide between several models. Here it is not reached,
  // because nut.PRT in MODEL already picks NUT; the last check of this test confirms that.
  EXPECT_EQ(run(kPairs + u" multiModelSelection=\"2\""), 0);
  EXPECT_EQ(value("MAT"), "BRASS");
  EXPECT_EQ(value("QTY"), 8);  // pair 3 is copied although pairs 1 and 2 are absent
  // The parameter is rewritten in the action's own spelling, so nut.PRT becomes NUT.prt.
  EXPECT_EQ(value("MODEL"), "NUT.prt");
  const auto lines = log();
  EXPECT_TRUE(zamtest::hasLineEndingWith(lines, "Edit drawing parameter from model"));
  EXPECT_TRUE(zamtest::hasLineEndingWith(lines, "Found model 'NUT.prt' with parameter check"));
  EXPECT_FALSE(zamtest::hasLineEndingWith(lines, "Found more than one model"));
}

TEST_F(DrawingParametersFromModelTest, OneModelIsTakenWhateverTheParameterNames) {
  showOnly("BOLT");
  // MODEL still says nut.PRT and no selection way is given. With a single model in the drawing
  // neither matters: BOLT is taken and its name replaces the old one.
  EXPECT_EQ(run(kPairs), 0);
  EXPECT_EQ(value("MAT"), "STEEL");
  EXPECT_EQ(value("MODEL"), "BOLT.prt");
  EXPECT_TRUE(zamtest::hasLineEndingWith(log(), "One Model found in drawing, ignore parameter value"));
}

TEST_F(DrawingParametersFromModelTest, SelectionWaysWhenTheParameterDoesNotDecide) {
  struct Case {
    const char* name;
    std::u16string way;
    const char* copied;    // MAT afterwards
    const char* modelName;  // MODEL afterwards
    const char* line;
  };
  // Only way 1 yields a model in this table, BOLT, the first in the drawing's list. The others end
  // without one, each with its own log line.
  const Case cases[] = {
      {"current model", u"1", "STEEL", "BOLT.prt", "Found current model"},
      {"failure", u"2", "-", "-", "Found more than one model"},
      {"do nothing", u"4", "-", "-", "- do nothing"},
      {"unknown", u"7", "-", "-", "multiModelSelection '7' is none of 1 to 4: no model is chosen"},
      {"absent", u"", "-", "-", "multiModelSelection '' is none of 1 to 4: no model is chosen"},
  };
  const json parameters = drawing_->content["parameters"];
  for (const auto& c : cases) {
    // A case that copies changes MAT and MODEL, so the saved parameters are put back before the
    // next one.
    drawing_->content["parameters"] = parameters;
    // washer.prt names neither model, which forces the decision onto multiModelSelection.
    drawing_->content["parameters"][0]["value"] = "washer.prt";
    // c refers to an element of the array, so the pointer difference is its index.
    freshLog(static_cast<size_t>(&c - cases));
    run(kPairs + u" multiModelSelection=\"" + c.way + u"\"");
    EXPECT_EQ(value("MAT"), c.copied) << c.name;
    // The dash means different things in the two columns: for MAT it is the untouched starting
    // value, for MODEL it has been written over washer.prt because no model was chosen.
    EXPECT_EQ(value("MODEL"), c.modelName) << c.name;
    EXPECT_TRUE(zamtest::hasLineEndingWith(log(), c.line)) << c.name;
  }
}

TEST_F(DrawingParametersFromModelTest, FormatTablesNamingOneModelChooseItAndTheSheetComesBack) {
  // A dash matches no model name, so way 3 has to look at the format tables.
  drawing_->content["parameters"][0]["value"] = "-";
  // Both sheets carry the same index 2, so they agree on one model, and the values copied below
  // are those of NUT.
  addFormatTable(1, "{0:@model_name:2}");
  addFormatTable(2, "{0:@model_name:2}");
  EXPECT_EQ(run(kPairs + u" multiModelSelection=\"3\""), 0);
  EXPECT_EQ(value("MAT"), "BRASS");
  EXPECT_EQ(value("MODEL"), "NUT.prt");
  EXPECT_EQ(drawing_->content["currentSheet"], 2);
  EXPECT_EQ(tableCount(), 2u);  // the temporary table is gone
  EXPECT_TRUE(zamtest::hasLineEndingWith(log(), "Found a single model that should be the right one"));
}

TEST_F(DrawingParametersFromModelTest, FormatTablesNamingTwoModelsChooseNoneAndWriteADash) {
  // The indexes 2 and 3 disagree between the sheets. The action then chooses no model instead of
  // taking the first find.
  addFormatTable(1, "{0:@model_name:2}");
  addFormatTable(2, "{0:@model_name:3}");
  drawing_->content["parameters"][0]["value"] = "-";
  EXPECT_EQ(run(kPairs + u" multiModelSelection=\"3\""), 0);
  EXPECT_EQ(value("MAT"), "-");
  EXPECT_EQ(value("MODEL"), "-");
  EXPECT_EQ(drawing_->content["currentSheet"], 2);
  // The two format tables are still there and nothing else is: the temporary table is removed when
  // no model is chosen as well.
  EXPECT_EQ(tableCount(), 2u);
  EXPECT_TRUE(zamtest::hasLineEndingWith(log(), "Found multiple possible models"));
}

TEST_F(DrawingParametersFromModelTest, TheTemporaryTableGoesAndTheSheetComesBackWhenReadingItFails) {
  drawing_->content["parameters"][0]["value"] = "-";
  addFormatTable(1, "{0:@model_name:2}");
  // The format table's own read passes; the temporary table's read back fails.
  host::injectFailure("ProDwgtableCelltextGet", PRO_TK_GENERAL_ERROR, 1, 1);
  // The failed read is not passed on as an error code; the run ends with 0 and without a model.
  EXPECT_EQ(run(kPairs + u" multiModelSelection=\"3\""), 0);
  EXPECT_EQ(value("MAT"), "-");
  EXPECT_EQ(value("MODEL"), "-");
  // The one table left is the format table added above, so the clean-up also runs on the failure
  // path.
  EXPECT_EQ(tableCount(), 1u);
  EXPECT_EQ(drawing_->content["currentSheet"], 2);
}

TEST_F(DrawingParametersFromModelTest, AnIntegerParameterGetsTheTextAsAnIntegerAndARealAsADouble) {
  // The type of the drawing parameter decides the conversion, not that of the source. The integer
  // COUNT, 8 in NUT, arrives as 8.0 in the real SCALE and as 8 in FLAG, while the string BRASS has
  // no integer form for QTY.
  EXPECT_EQ(run(u"mdlNameParameter=\"MODEL\" name_0=\"COUNT\" newname_0=\"SCALE\" name_1=\"COUNT\" "
                u"newname_1=\"FLAG\" name_2=\"MATERIAL\" newname_2=\"QTY\""),
            0);
  EXPECT_EQ(value("SCALE"), 8.0);
  EXPECT_EQ(value("FLAG"), 8);
  // "BRASS" is no integer: the parameter keeps its value, with an error line.
  EXPECT_EQ(value("QTY"), 0);
}

TEST_F(DrawingParametersFromModelTest, BadInputIsLoggedAndChangesNothingElse) {
  struct Case {
    const char* name;
    std::u16string attributes;
    const char* line;
    const char* type;  // "(ERR)", "(WAR)" or "" for the line's type
  };
  // errOrWar="1" turns a missing parameter of a pair into a warning; any other text used here, or
  // no attribute, leaves it an error. The first two cases carry no errOrWar: a model name
  // parameter of the wrong type is an error, a missing one a warning.
  const Case cases[] = {
      {"model name parameter of another type", u"mdlNameParameter=\"QTY\" multiModelSelection=\"4\"",
       "Parameter QTY is no String parameter", "(ERR)"},
      {"missing model name parameter", u"mdlNameParameter=\"NOPE\" multiModelSelection=\"4\"",
       "Can't find parameter: NOPE", "(WAR)"},
      {"missing drawing parameter", u"mdlNameParameter=\"MODEL\" name_0=\"MATERIAL\" newname_0=\"NOPE\" errOrWar=\"1\"",
       "Parameter can't be found on Drawing", "(WAR)"},
      {"missing model parameter", u"mdlNameParameter=\"MODEL\" name_0=\"NOPE\" newname_0=\"MAT\" errOrWar=\"1\"",
       "Parameter can't be found on Model", "(WAR)"},
      {"errOrWar no number", u"mdlNameParameter=\"MODEL\" name_0=\"NOPE\" newname_0=\"MAT\" errOrWar=\"warn\"",
       "Parameter can't be found on Model", "(ERR)"},
      {"errOrWar absent", u"mdlNameParameter=\"MODEL\" name_0=\"MATERIAL\" newname_0=\"NOPE\"",
       "Parameter can't be found on Drawing", "(ERR)"},
  };
  const json parameters = drawing_->content["parameters"];
  for (const auto& c : cases) {
    drawing_->content["parameters"] = parameters;
    freshLog(static_cast<size_t>(&c - cases));
    EXPECT_EQ(run(c.attributes), 0) << c.name;
    bool found = false;
    // Text and type mark have to be in the same line, so a mark on some other line of the log does
    // not count.
    for (const auto& line : log())
      if (line.find(c.line) != std::string::npos) found = found || line.find(c.type) != std::string::npos;
    EXPECT_TRUE(found) << c.name << "\n" << testing::PrintToString(log());
    // The failing pair must leave its target alone; in the first case QTY, wrongly used as the
    // model name parameter, also keeps its 0.
    EXPECT_EQ(value("MAT"), "-") << c.name;
    EXPECT_EQ(value("QTY"), 0) << c.name;
  }
}

TEST_F(DrawingParametersFromModelTest, ADrawingWithoutModelsIsAnErrorAndStaysAsItWas) {
  drawing_->content["models"] = json::array();
  // Cleared after the setup, so that a write by the action would show in the flag.
  drawing_->modified = false;
  EXPECT_EQ(run(kPairs), 0);
  EXPECT_TRUE(zamtest::hasLineEndingWith(log(), "No model found in drawing to copy parameters"));
  // Unlike the cases where several models are found and none is chosen, no dash is written here.
  EXPECT_EQ(value("MODEL"), "nut.PRT");
  EXPECT_FALSE(drawing_->modified);
}

TEST_F(DrawingParametersFromModelTest, FormatIndexWithLettersChoosesNoModel) {
  drawing_->content["parameters"][0]["value"] = "-";
  addFormatTable(1, "{0:@model_name:x2}");
  // x2 is not read as 2, although index 2 leads to NUT in the tests above. The outcome and the log
  // line are the same as for two candidates.
  EXPECT_EQ(run(kPairs + u" multiModelSelection=\"3\""), 0);
  EXPECT_EQ(value("MAT"), "-");
  EXPECT_EQ(tableCount(), 1u);
  EXPECT_TRUE(zamtest::hasLineEndingWith(log(), "Found multiple possible models"));
}

}  // namespace
