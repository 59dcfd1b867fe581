// setCurrentDrawingModel, setSheetScale, removeAllAnnotations and showUnbendFeatures through the dispatcher's action table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/drawing_fixture.h"
#include "engine/frame/dispatcher.h"
#include "foundation/text/text.h"
#include "session/session.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;
using zamtest::ActionXml;
using zamtest::hasLineEndingWith;
using zamtest::logHas;

// Gives each test a part with two dimensions, one of them a reference, an assembly with one
// dimension, and a drawing that lists both models. Actions run through the dispatcher, and the
// tests then read the drawing's JSON content and the run log.
class DrawingSheetsTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    host::ModelBuilder(u"bolt", host::kPart)
        .content("dimensions", json::array({{{"id", 1}}, {{"id", 2}, {"reference", true}}}))
        .add();
    host::ModelBuilder(u"unit", host::kAssembly).content("dimensions", json::array({{{"id", 5}}})).add();
    drawing_ = &zamtest::addThreeSheetDrawing();
    // The order counts: the pattern * takes the first entry, and the list of erased dimensions
    // follows this order as well.
    drawing_->content["models"] = json::array({{{"name", "BOLT"}, {"type", "part"}}, {{"name", "UNIT"}, {"type", "assembly"}}});
  }
  // Wraps the attributes in an action marked for drawings, parts and assemblies and dispatches it
  // on the given model, or on the drawing by default. The name and type handed over stay PLAN and
  // DRW even when the model is a part. The tests expect 0 for refused actions too, so the outcome
  // has to be read from content and log.
  int run(const std::u16string& attributes, host::Model* model = nullptr) {
    ActionXml doc(u"<a version=\"3\" forDRW=\"true\" forPRT=\"true\" forASM=\"true\" " + attributes + u"/>");
    ProMdl handle = zamtest::handle(model ? *model : *drawing_);
    std::u16string name = u"PLAN", type = u"DRW";
    return zam::dispatchAction(doc.action(), &handle, name, type);
  }
  // Dereferences the search result at once, so the model must already be in the session.
  host::Model& model(const char16_t* name, int type) { return *host::session().findModel(name, type); }

  host::Model* drawing_ = nullptr;
};

// The pattern is compared with the name including its extension and without regard to case:
// bolt.prt finds BOLT, while plain bolt finds nothing.
TEST_F(DrawingSheetsTest, SetCurrentDrawingModelTakesTheFirstMatchWithItsExtension) {
  const struct {
    std::u16string value;
    std::string current;  // empty: unchanged
  } cases[] = {
      {u"*.asm", "UNIT"}, {u"bolt.prt", "BOLT"}, {u"*", "BOLT"}, {u"bolt", ""}, {u"*.mfg", ""},
  };
  for (const auto& c : cases) {
    // Without this, a case that changes nothing would still show the model set by the case before
    // it.
    drawing_->content.erase("currentModel");
    EXPECT_EQ(run(u"type=\"setCurrentDrawingModel\" value=\"" + c.value + u"\""), 0);
    EXPECT_EQ(drawing_->content.value("currentModel", std::string()), c.current) << zam::toUtf8(c.value);
  }
  EXPECT_TRUE(hasLineEndingWith(zamtest::runLogLines(), "set drawing model to : UNIT.asm"));
  host::Model& part = model(u"BOLT", host::kPart);
  // On a part the action returns 0 and leaves no trace in the content.
  EXPECT_EQ(run(u"type=\"setCurrentDrawingModel\" value=\"*\"", &part), 0);
  EXPECT_FALSE(part.content.contains("currentModel"));
}

// A ratio is divided out, so 2:1 gives 2. Text without a number counts as 0, and 0 and negative
// scales are refused with a log line.
TEST_F(DrawingSheetsTest, SetSheetScaleSetsTheCurrentSheetOrRefusesWithTheErrorLine) {
  drawing_->content["currentSheet"] = 2;
  const struct {
    std::u16string scale;
    bool set;
    std::string logged;
  } cases[] = {
      {u"0.5", true, "Set Sheet 2 scale to 0.500000"},
      {u"2:1", true, "Set Sheet 2 scale to 2.000000"},
      {u"0", false, "Can't set Sheet 2 scale to 0.000000"},
      {u"-1", false, "Can't set Sheet 2 scale to -1.000000"},
      {u"abc", false, "Can't set Sheet 2 scale to 0.000000"},
  };
  for (const auto& c : cases) {
    // Sheets are numbered from 1 but stored from 0, so index 1 is the current sheet 2. The scale
    // is erased so that its presence proves that this case set it.
    drawing_->content["sheets"][1].erase("scale");
    EXPECT_EQ(run(u"type=\"setSheetScale\" scale=\"" + c.scale + u"\""), 0);
    EXPECT_EQ(drawing_->content["sheets"][1].contains("scale"), c.set) << zam::toUtf8(c.scale);
    EXPECT_TRUE(hasLineEndingWith(zamtest::runLogLines(), c.logged)) << c.logged;
    if (c.set) {
      EXPECT_EQ(drawing_->content["sheets"][1]["scale"].get<double>(), c.scale == u"0.5" ? 0.5 : 2.0);
    }
  }
  EXPECT_FALSE(drawing_->content["sheets"][0].contains("scale")) << "only the current sheet";
  host::Model& part = model(u"BOLT", host::kPart);
  EXPECT_EQ(run(u"type=\"setSheetScale\" scale=\"3\"", &part), 0);
  // The value 3 occurs in no earlier case, so an entry left in the log by those cases cannot be
  // mistaken for this run's.
  EXPECT_FALSE(logHas("scale to 3.000000"));
}

TEST_F(DrawingSheetsTest, RemoveAllAnnotationsErasesTheCurrentSheetsAndEveryDimension) {
  drawing_->content["currentSheet"] = 2;
  drawing_->content["notes"] = json::array({{{"id", 1}, {"sheet", 1}, {"lines", json::array()}},
                                            {{"id", 2}, {"sheet", 2}, {"lines", json::array()}}});
  drawing_->content["entities"] = json::array({{{"id", 1}, {"sheet", 1}}, {{"id", 2}, {"sheet", 2}}});
  drawing_->content["dimensions"] = json::array({{{"id", 7}}, {{"id", 8}, {"reference", true}}});
  EXPECT_EQ(run(u"type=\"removeAllAnnotations\""), 0);
  const json& c = drawing_->content;
  // The key is written only when something is erased, so its absence means the note was not
  // touched.
  EXPECT_FALSE(c["notes"][0].contains("displayed")) << "notes of other sheets stay";
  EXPECT_EQ(c["notes"][1]["displayed"], false);
  EXPECT_FALSE(c["entities"][0].contains("displayed"));
  EXPECT_EQ(c["entities"][1]["displayed"], false);
  EXPECT_EQ(c["dimensions"][0]["displayed"], false);
  EXPECT_EQ(c["dimensions"][1]["displayed"], false);
  // The models' own dimensions are recorded in a separate list. The comparison depends on order:
  // models as the drawing lists them and, within BOLT, the reference dimension 2 before dimension
  // 1.
  EXPECT_EQ(c["erasedDimensions"], json::parse(R"([{"model": "BOLT", "type": "part", "id": 2},
    {"model": "BOLT", "type": "part", "id": 1}, {"model": "UNIT", "type": "assembly", "id": 5}])"));
  EXPECT_FALSE(c["sheets"][0].contains("formatHidden"));
  EXPECT_EQ(c["sheets"][1]["formatHidden"], true);
}

// Features of type 954 are taken and the one of type 917 is passed over. The views differ in one
// respect each: another model, no model at all, or another sheet, and only the first two of these
// keep a view from being changed.
TEST_F(DrawingSheetsTest, ShowUnbendFeaturesShowsTheirAxesInEveryViewOfTheirModel) {
  host::Model& sheetMetal = host::ModelBuilder(u"plate", host::kPart)
                                .feature(3, 954, u"UNBEND_1")
                                .feature(4, 917, u"PROTRUSION")
                                .feature(5, 954, u"UNBEND_2")
                                .add();
  (void)sheetMetal;
  drawing_->content["models"].push_back({{"name", "PLATE"}, {"type", "part"}});
  drawing_->content["views"] = json::array({{{"id", 0}, {"model", "PLATE"}},
                                            {{"id", 1}, {"model", "BOLT"}},
                                            {{"id", 2}},
                                            {{"id", 3}, {"model", "PLATE"}, {"sheet", 2}}});
  EXPECT_EQ(run(u"type=\"showUnbendFeatures\""), 0);
  const json axes = json::parse(R"([{"feature": 3, "type": 21}, {"feature": 5, "type": 21}])");
  const json& views = drawing_->content["views"];
  EXPECT_EQ(views[0]["shownAnnotations"], axes);
  EXPECT_FALSE(views[1].contains("shownAnnotations"));
  EXPECT_FALSE(views[2].contains("shownAnnotations"));
  EXPECT_EQ(views[3]["shownAnnotations"], axes);
  // One line is logged for each pair of feature and view: two features in two views make 4.
  EXPECT_EQ(zamtest::linesEndingWith(zamtest::runLogLines(), "Show all axis for found unbend action : 0"), 4u);
}

}  // namespace
