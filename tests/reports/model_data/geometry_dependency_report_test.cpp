// The geometry, dependency and relation reports, read from the report's row and, for the
// decimal comma, from the written file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "foundation/messages/runlog.h"
#include "support/model_handle.h"
#include "support/report_test_support.h"
#include "session/builder.h"

namespace {

using Cell = std::optional<std::u16string>;
using Keys = std::vector<std::u16string>;
using json = nlohmann::json;
using zamtest::handle;
using zamtest::logHas;

// Holds the report that the running case writes to. Actions run in sequence on one report share
// its current row, so columns add up until fresh() swaps in another report; several tests rely on
// this to check two or three runs with one assertion.
class GeometryDependencyReportTest : public zamtest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    fresh();
  }
  // Rebinds report_ to a new report, so cell() and the column lists no longer show what earlier
  // runs wrote. Log lines are not reset here, which is why loops compare error counts before and
  // after.
  void fresh() { report_ = &freshReport(); }
  // Pastes the attributes into the XML as they are, so callers must supply quoted, well-formed
  // pairs. All three model kinds are switched on, so a column missing for a drawing is the
  // report's own decision and not the effect of a forDRW filter. The result stays 0 even where a
  // host call is made to fail.
  int action(const std::u16string& type, ProMdl model, const std::u16string& attributes) {
    return run(u"<a type=\"" + type + u"\" version=\"3\" reporter=\"R\" forPRT=\"true\" forASM=\"true\" forDRW=\"true\" " + attributes + u"/>", model);
  }
  // Looks up by column key, not by title. The result is nullopt for a column that exists but got
  // no cell, so tests that care about the difference also check columnKeys().
  Cell cell(std::u16string_view key) const { return report_->cell(report_->currentRow(), key); }
  zam::CsvReport* report_ = nullptr;
};

// --- reportGeometryProperties ----------------------------------------------------------

const std::u16string kAllGeometry =
    u"mass=\"true\" volume=\"true\" gravity=\"true\" boundingbox=\"true\" surfacearea=\"true\"";

// The gravity center follows the middle of the outline: for min (-10, -5, 0) and max (10, 5, 20)
// it is (0, 0, 10), while the box gives the sizes 20, 10 and 20. The second outline has center and
// size both at 10 on each axis, so only the first tells the two columns apart.
TEST_F(GeometryDependencyReportTest, GeometryCellsOfTwoOutlines) {
  struct Case {
    const char* what;
    json outline;
    std::u16string box;
    std::u16string gravity;
  };
  const Case cases[] = {
      // A box around the origin and one away from it: the size is max - min either way.
      {"around the origin", {{"min", {-10, -5, 0}}, {"max", {10, 5, 20}}}, u"20.000000:10.000000:20.000000",
       u"0.000000:0.000000:10.000000"},
      {"away from the origin", {{"min", {5, 5, 5}}, {"max", {15, 15, 15}}}, u"10.000000:10.000000:10.000000",
       u"10.000000:10.000000:10.000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    host::Model& m = host::ModelBuilder(u"box", host::kPart).content("outline", c.outline).add();
    ASSERT_EQ(action(u"reportGeometryProperties", handle(m), kAllGeometry), 0);
    EXPECT_EQ(report_->columnKeys(), (Keys{u"mass", u"volume", u"gravity", u"boundingbox", u"surfacearea"}));
    EXPECT_EQ(report_->columnTitles(), (Keys{u"Mass", u"Volume", u"Gravity center", u"Bounding box", u"Surface area"}));
    EXPECT_EQ(cell(u"boundingbox"), c.box);
    EXPECT_EQ(cell(u"gravity"), c.gravity);
  }
  // report_ still holds the last case here, the cube of 10 by 10 by 10: volume 1000, surface 6 *
  // 100 = 600, and a mass equal to the volume, as with a density of 1.
  EXPECT_EQ(cell(u"volume"), u"1000.000000");
  EXPECT_EQ(cell(u"mass"), u"1000.000000");
  EXPECT_EQ(cell(u"surfacearea"), u"600.000000");
}

TEST_F(GeometryDependencyReportTest, GeometryWithoutMassPropertiesOrOutline) {
  host::Model& drawing = host::ModelBuilder(u"box", host::kDrawing).add();
  host::Model& open = host::ModelBuilder(u"open", host::kPart).content("massProperties", false).add();
  host::Model& part = host::ModelBuilder(u"part", host::kPart).add();
  // No mass properties: not even the bounding box, which would not need them.
  ASSERT_EQ(action(u"reportGeometryProperties", handle(drawing), kAllGeometry), 0);
  ASSERT_EQ(action(u"reportGeometryProperties", handle(open), kAllGeometry), 0);
  EXPECT_TRUE(report_->columnKeys().empty());
  // Switches other than exactly "true" add nothing.
  ASSERT_EQ(action(u"reportGeometryProperties", handle(part), u"mass=\"TRUE\" volume=\"yes\""), 0);
  // Still the report used for the drawing and the open part, so this covers all three runs: a
  // refused model and a switch that is not exactly "true" both leave no column behind.
  EXPECT_TRUE(report_->columnKeys().empty());
  // An outline the host cannot give leaves the column without a cell.
  host::injectFailure("ProSolidOutlineGet", PRO_TK_GENERAL_ERROR);
  ASSERT_EQ(action(u"reportGeometryProperties", handle(part), u"boundingbox=\"true\" mass=\"true\""), 0);
  // The columns come in the report's fixed order, mass before boundingbox, although the attributes
  // name them the other way round.
  EXPECT_EQ(report_->columnKeys(), (Keys{u"mass", u"boundingbox"}));
  EXPECT_EQ(cell(u"boundingbox"), std::nullopt);
  EXPECT_EQ(cell(u"mass"), u"1000000.000000");
  // None of the failures above counts as an error: a missing value shows only as an absent column
  // or cell.
  EXPECT_EQ(errorLines(), 0u);
}

TEST_F(GeometryDependencyReportTest, DecimalCommaOnlyInSingleNumbers) {
  // The outline of 1.5 by 2 by 4 gives volume 12 and surface 2 * (3 + 6 + 8) = 34. The mass is set
  // by hand to 2.5, so that it has a fraction and differs from the volume.
  host::Model& m = host::ModelBuilder(u"box", host::kPart)
                       .content("outline", {{"min", {0, 0, 0}}, {"max", {1.5, 2, 4}}})
                       .content("massProperties", {{"mass", 2.5}, {"gravityCenter", {0.75, 1, 2}}})
                       .add();
  report_->decimalComma = true;
  report_->overwriteFile = true;
  report_->utf8Charset = true;
  ASSERT_EQ(action(u"reportGeometryProperties", handle(m), kAllGeometry), 0);
  ASSERT_TRUE(report_->writeReport());
  // Single numbers take the comma, while the triples joined by colons keep their points. Each
  // field is quoted, so the comma inside "2,500000" does not split a column. The header row
  // carries the titles, not the keys.
  EXPECT_EQ(zamtest::readFile(temp_.file("r.csv")),
            "\"Mass\",\"Volume\",\"Gravity center\",\"Bounding box\",\"Surface area\"\r\n"
            "\"2,500000\",\"12,000000\",\"0.750000:1.000000:2.000000\",\"1.500000:2.000000:4.000000\","
            "\"34,000000\"\r\n");
}

// --- reportDependencies ----------------------------------------------------------------

const std::u16string kAllDependencies =
    u"all=\"true\" allwithpath=\"true\" allpath=\"true\" layouts=\"true\" missing=\"true\" "
    u"supfeat=\"true\" inafeat=\"true\" unrfeat=\"true\"";

TEST_F(GeometryDependencyReportTest, DependencyColumnsOfAnAssembly) {
  const std::string work = temp_.path();
  // Four kinds of dependency are set up: a file that is not yet loaded, a file that is gone, a
  // layout, and a model in session from another folder. Each must end up differently in the path
  // and missing columns.
  host::ModelBuilder(u"bolt", host::kPart).writeFile(work);
  // The nut's file was removed: it cannot be loaded.
  std::filesystem::remove(host::ModelBuilder(u"nut", host::kPart).writeFile(work));
  host::ModelBuilder(u"plan", host::kLayout).writeFile(work);
  // A washer already in session, loaded from a folder of its own.
  std::filesystem::create_directories(work + "/lib");
  host::ModelBuilder(u"washer", host::kPart).writeFile(work + "/lib");
  ProMdl washer = nullptr;
  ASSERT_EQ(ProMdlnameRetrieve(zam::fromUtf8(work + "/lib/washer.prt").c_str(), PRO_MDL_PART, &washer),
            PRO_TK_NO_ERROR);
  // The last argument of feature() is the status that sorts a feature into its column: 1 goes to
  // supfeat, 4 to inafeat, 5 to unrfeat, and 0 to none of them. Features 40 and 42 have no name,
  // to test the text built without one.
  host::Model& frame = host::ModelBuilder(u"frame", host::kAssembly)
                           .component(2, u"bolt", host::kPart)
                           .component(3, u"nut", host::kPart)
                           .component(4, u"washer", host::kPart)
                           .content("layouts", json::array({"plan"}))
                           .feature(12, 917, u"CUT_1", 1)
                           .feature(40, 917, u"", 1)
                           .feature(41, 917, u"ROUND_2", 4)
                           .feature(42, 917, u"", 5)
                           .feature(43, 917, u"ACTIVE", 0)
                           .add();
  ASSERT_EQ(action(u"reportDependencies", handle(frame), kAllDependencies), 0);
  EXPECT_EQ(report_->columnTitles(),
            (Keys{u"All dependencies", u"All dependencies with path", u"All dependency paths",
                  u"Dependent from layouts", u"Missing dependencies", u"Suppressed features",
                  u"Inactive features", u"Unregenerated features"}));
  const std::u16string folder = zam::fromUtf8(work + "/");
  // Components come first in the order they were added, then the layouts. Names are in upper case
  // here, whereas the path column shows the file name in lower case with its version number.
  EXPECT_EQ(cell(u"all"), u"BOLT.PRT\nNUT.PRT\nWASHER.PRT\nPLAN.LAY");
  EXPECT_EQ(cell(u"allwithpath"), folder + u"bolt.prt.1\nNUT.PRT\n" + folder + u"lib/washer.prt.1\n" + folder +
                                      u"plan.lay.1");
  // Each folder appears once and ends in a slash: bolt and plan share the first one, washer adds
  // lib/, and the nut has no file and so adds nothing.
  EXPECT_EQ(cell(u"allpath"), folder + u"\n" + folder + u"lib/");
  EXPECT_EQ(cell(u"layouts"), u"PLAN.LAY");
  EXPECT_EQ(cell(u"missing"), u"NUT.PRT");
  // The separator is written even when the name is empty, so feature 40 leaves a trailing space
  // after the dash.
  EXPECT_EQ(cell(u"supfeat"), u"12 - CUT_1\n40 - ");
  EXPECT_EQ(cell(u"inafeat"), u"41 - ROUND_2");
  EXPECT_EQ(cell(u"unrfeat"), u"42 - ");
  // The loadable dependencies stay in session; the missing one never came.
  EXPECT_NE(host::session().findModel(u"BOLT", host::kPart), nullptr);
  EXPECT_NE(host::session().findModel(u"PLAN", host::kLayout), nullptr);
  EXPECT_EQ(host::session().findModel(u"NUT", host::kPart), nullptr);
}

TEST_F(GeometryDependencyReportTest, LayoutsWithoutLoadingAndModelsWithoutFiles) {
  host::Model& m = host::ModelBuilder(u"plate", host::kPart).content("layouts", json::array({"plan"})).add();
  // A dependency the host names "LAY" in upper case still counts as a layout, and the
  // column loads nothing: the layout has no file and stays out of session.
  ASSERT_EQ(action(u"reportDependencies", handle(m), u"layouts=\"true\""), 0);
  EXPECT_EQ(cell(u"layouts"), u"PLAN.LAY");
  EXPECT_EQ(host::session().findModel(u"PLAN", host::kLayout), nullptr);

  // A component in session that was never saved has no file to name: its name stands in,
  // and it adds no folder.
  host::ModelBuilder(u"draft", host::kPart).add();
  host::Model& frame = host::ModelBuilder(u"frame", host::kAssembly).component(2, u"draft", host::kPart).add();
  fresh();
  ASSERT_EQ(action(u"reportDependencies", handle(frame), u"allwithpath=\"true\" allpath=\"true\" missing=\"true\""), 0);
  EXPECT_EQ(cell(u"allwithpath"), u"DRAFT.PRT");
  EXPECT_EQ(cell(u"allpath"), std::nullopt);
  // A model in session counts as present even without a file, so draft is not listed as missing.
  // With nothing to list the cell is absent, not an empty text.
  EXPECT_EQ(cell(u"missing"), std::nullopt);
}

TEST_F(GeometryDependencyReportTest, DependencyListsThatFailOrHoldNothing) {
  host::ModelBuilder(u"bolt", host::kPart).writeFile(temp_.path());
  host::Model& frame = host::ModelBuilder(u"frame", host::kAssembly).component(2, u"bolt", host::kPart).add();
  // Each column asks for the list afresh: the failure of the first leaves the second whole.
  host::injectFailure("ProMdlDependenciesDataList", PRO_TK_GENERAL_ERROR);
  ASSERT_EQ(action(u"reportDependencies", handle(frame), u"all=\"true\" allwithpath=\"true\" missing=\"true\""), 0);
  // The column is created even when its list fails, so a failed list and an empty one look the
  // same in the report.
  EXPECT_EQ(report_->columnKeys(), (Keys{u"all", u"allwithpath", u"missing"}));
  EXPECT_EQ(cell(u"all"), std::nullopt);
  EXPECT_EQ(cell(u"allwithpath"), zam::fromUtf8(temp_.path() + "/bolt.prt.1"));
  EXPECT_EQ(cell(u"missing"), std::nullopt);

  // A part without dependencies and a drawing: the columns exist, without cells.
  fresh();
  // The feature with status 0 gives the three feature columns something to go through and leave
  // out.
  host::Model& plain = host::ModelBuilder(u"plain", host::kPart).feature(1, 917, u"F", 0).add();
  host::Model& drawing = host::ModelBuilder(u"sheet", host::kDrawing).add();
  ASSERT_EQ(action(u"reportDependencies", handle(plain), kAllDependencies), 0);
  ASSERT_EQ(action(u"reportDependencies", handle(drawing), u"supfeat=\"true\""), 0);
  // Both runs wrote to the same report, yet there are still 8 columns: the drawing's supfeat finds
  // the existing column and does not add a second.
  EXPECT_EQ(report_->columnKeys().size(), 8u);
  for (const auto& key : report_->columnKeys()) EXPECT_EQ(cell(key), std::nullopt) << zam::toUtf8(key);

  // All switches off: nothing at all.
  fresh();
  // "True" is as good as off, since the switches are compared with the exact lower-case text.
  ASSERT_EQ(action(u"reportDependencies", handle(frame), u"all=\"false\" supfeat=\"True\""), 0);
  EXPECT_TRUE(report_->columnKeys().empty());
  EXPECT_EQ(errorLines(), 0u);
}

// --- reportRelations -------------------------------------------------------------------

TEST_F(GeometryDependencyReportTest, RelationLinesByLineFilter) {
  // errors counts only the log lines added by that one case; a relations value of nullopt means no
  // cell at all.
  struct Case {
    const char16_t* filter;
    Cell relations;
    size_t errors;
  };
  // A filter between slashes is a case-sensitive regular expression: ^D\d+ takes "D12 = 5" but not
  // "d3 = D12". Without slashes it is a wildcard for the whole line, so LENGTH* leaves out "WIDTH
  // = LENGTH / 2", where the word stands further in.
  const Case cases[] = {
      {u"*", u"D12 = 5\nLENGTH = 100\nWIDTH = LENGTH / 2\nd3 = D12", 0},
      {u"/^D\\d+/", u"D12 = 5", 0},
      {u"LENGTH*", u"LENGTH = 100", 0},
      // Not a valid expression: every line passes, and the log names the expression once.
      {u"/D(12/", u"D12 = 5\nLENGTH = 100\nWIDTH = LENGTH / 2\nd3 = D12", 1},
      {u"HEIGHT*", std::nullopt, 0},
  };
  host::Model& m = host::ModelBuilder(u"plate", host::kPart)
                       .content("relations", json::array({"D12 = 5", "LENGTH = 100", "WIDTH = LENGTH / 2", "d3 = D12"}))
                       .content("postRelations", json::array({"D12 = 6"}))
                       .add();
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.filter));
    fresh();
    const size_t before = errorLines();
    ASSERT_EQ(action(u"reportRelations", handle(m),
                     u"relations=\"true\" postrelations=\"true\" linefilter=\"" + std::u16string(c.filter) + u"\""),
              0);
    EXPECT_EQ(cell(u"relations"), c.relations);
    // Both relation columns use the same broken filter in this run, yet it may add only one error
    // line.
    EXPECT_EQ(errorLines() - before, c.errors);
    if (c.errors) {
      EXPECT_TRUE(logHas("/D(12/"));
    }
  }
  // Left from the HEIGHT* case: the line filter applies to the post relations too, so "D12 = 6" is
  // dropped and no cell is written.
  EXPECT_EQ(cell(u"postrelations"), std::nullopt);
}

TEST_F(GeometryDependencyReportTest, RelationFailuresAfterRegeneratingTheSet) {
  host::Model& good = host::ModelBuilder(u"good", host::kPart)
                          .content("relations", json::array({"A = 1"}))
                          .content("postRelations", json::array({"IF A > 1"}))
                          .add();
  host::Model& bare = host::ModelBuilder(u"bare", host::kPart).add();
  const std::u16string all =
      u"cf2=\"true\" cf1=\"true\" postrelations=\"true\" relations=\"true\" linefilter=\"*\"";
  ASSERT_EQ(action(u"reportRelations", handle(good), all), 0);
  // The attributes were given in reverse, from cf2 to relations, and the columns still come in the
  // fixed order.
  EXPECT_EQ(report_->columnKeys(), (Keys{u"relations", u"postrelations", u"cf1", u"cf2"}));
  EXPECT_EQ(report_->columnTitles(),
            (Keys{u"Relations", u"Post Relations", u"Failure in Relations", u"Failure in Post Relations"}));
  EXPECT_EQ(cell(u"relations"), u"A = 1");
  EXPECT_EQ(cell(u"postrelations"), u"IF A > 1");
  // "-" marks a set that regenerates and "X" one that fails. "A = 1" is complete, while "IF A > 1"
  // is never closed by an ENDIF, so the two columns of one model differ.
  EXPECT_EQ(cell(u"cf1"), u"-");
  EXPECT_EQ(cell(u"cf2"), u"X");
  // A model set that fails: "X", nothing logged, and the lines stay as they were.
  host::Model& failing = host::ModelBuilder(u"failing", host::kPart)
                             .content("relations", json::array({"A = 1", "ENDIF"}))
                             .add();
  fresh();
  ASSERT_EQ(action(u"reportRelations", handle(failing), u"cf1=\"true\""), 0);
  EXPECT_EQ(cell(u"cf1"), u"X");
  EXPECT_EQ(failing.content["relations"], json::array({"A = 1", "ENDIF"}));
  // A model without relation sets, and a set the host cannot give: columns without cells.
  fresh();
  ASSERT_EQ(action(u"reportRelations", handle(bare), all), 0);
  host::injectFailure("ProModelitemToRelset", PRO_TK_GENERAL_ERROR);
  ASSERT_EQ(action(u"reportRelations", handle(good), u"cf1=\"true\""), 0);
  EXPECT_EQ(report_->columnKeys().size(), 4u);
  // A set that is absent or cannot be fetched gives no cell, which keeps it apart from the "-" of
  // a set that was regenerated with success. The second run reuses the cf1 column, hence 4 columns
  // and not 5.
  for (const auto& key : report_->columnKeys()) EXPECT_EQ(cell(key), std::nullopt) << zam::toUtf8(key);
  EXPECT_EQ(errorLines(), 0u);
}

}  // namespace
