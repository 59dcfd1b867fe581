// The feature positions report: the matrix text, coordinate systems and datum planes of a
// part with and without a root coordinate system, every placement of an assembly's
// components in top-assembly coordinates, the failure scopes of the walk and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support/model_handle.h"
#include "support/report_test_support.h"
#include "reports/model_data/feature_positions.h"
#include "session/builder.h"

namespace {

using Keys = std::vector<std::u16string>;
using json = nlohmann::json;
using zamtest::handle;
using zamtest::logHas;

// The 16 numbers of a matrix cell, row by row; empty when the text is not four lines of
// four numbers.
std::vector<double> numbers(const std::optional<std::u16string>& cell) {
  std::vector<double> out;
  if (!cell) return out;
  std::string text(cell->begin(), cell->end());
  for (char& ch : text)
    if (ch == ',' || ch == '\n') ch = ' ';
  std::istringstream in(text);
  for (double v; in >> v;) out.push_back(v);
  if (out.size() != 16 || std::count(cell->begin(), cell->end(), u'\n') != 3) out.clear();
  return out;
}

// x axis, y axis, z axis and origin of a matrix read back.
std::vector<double> frame(std::array<double, 3> x, std::array<double, 3> y, std::array<double, 3> z,
                          std::array<double, 3> origin) {
  return {x[0], x[1], x[2], 0, y[0], y[1], y[2], 0, z[0], z[1], z[2], 0, origin[0], origin[1], origin[2], 1};
}

void expectFrame(const std::optional<std::u16string>& cell, const std::vector<double>& expected, const char* what) {
  const auto got = numbers(cell);
  ASSERT_EQ(got.size(), 16u) << what << ": " << (cell ? zam::toUtf8(*cell) : "(no cell)");
  for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(got[i], expected[i], 1e-6) << what << " element " << i;
}

const std::array<double, 3> kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1}, kMinusX{-1, 0, 0};

json csys(const char* name, std::array<double, 3> origin, std::array<double, 3> x = {1, 0, 0},
          std::array<double, 3> y = {0, 1, 0}) {
  return {{"name", name}, {"origin", origin}, {"x", x}, {"y", y}};
}

class FeaturePositionsTest : public zamtest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    fresh();
  }
  void fresh() { report_ = &freshReport(); }
  int positions(ProMdl model, const std::u16string& attributes) {
    return run(u"<a type=\"reportFeaturePositions\" version=\"3\" reporter=\"R\" forPRT=\"true\" forASM=\"true\" "
               u"forDRW=\"true\" " +
                   attributes + u"/>",
               model);
  }
  std::optional<std::u16string> cell(std::u16string_view key) const {
    return report_->cell(report_->currentRow(), key);
  }
  std::vector<std::string> linesWith(const std::string& marker) const {
    std::vector<std::string> out;
    for (const auto& line : zamtest::runLogLines())
      if (line.find(marker) != std::string::npos) out.push_back(line);
    return out;
  }
  zam::CsvReport* report_ = nullptr;
};

// A part with CS0 moved to (5, 0, 0) and CS1 turned 90 degrees about z (its x along the
// part's y) at (10, 20, 0).
host::Model& twoSystems() {
  return host::ModelBuilder(u"p", host::kPart)
      .content("coordinateSystems", json::array({csys("CS0", {5, 0, 0}), csys("CS1", {10, 20, 0}, kY, kMinusX)}))
      .add();
}

TEST(PositionMatrixText, RowsOfFourNumbersWithoutFinalLineFeedAndWhole) {
  pfcTransform3D t;
  t.SetOrigin({10, 0, 5});
  EXPECT_EQ(zam::positionMatrixText(*t.GetMatrix()),
            u"1.000000,0.000000,0.000000,0.000000\n0.000000,1.000000,0.000000,0.000000\n"
            u"0.000000,0.000000,1.000000,0.000000\n10.000000,0.000000,5.000000,1.000000");
  // Far beyond what a fixed buffer of 260 characters holds: every digit is kept.
  t.SetOrigin({1e300, -1e300, 0});
  const std::u16string text = zam::positionMatrixText(*t.GetMatrix());
  EXPECT_GT(text.size(), 600u);
  const auto back = numbers(text);
  ASSERT_EQ(back.size(), 16u);
  EXPECT_EQ(back[12], 1e300);
  EXPECT_EQ(back[13], -1e300);
  EXPECT_EQ(text.back(), u'0');
}

TEST_F(FeaturePositionsTest, CoordinateSystemsOfAPartWithAndWithoutRoot) {
  struct Case {
    const char* what;
    std::u16string attributes;
    Keys keys;
    std::vector<double> cs0, cs1;  // empty: no cell
    bool rootMissing;
  };
  const Case cases[] = {
      {"all, no root", u"fname=\"*\" tcs=\"true\"", {u"reportFeaturePositions-p.prt|CS0", u"reportFeaturePositions-p.prt|CS1"},
       frame(kX, kY, kZ, {5, 0, 0}), frame(kY, kMinusX, kZ, {10, 20, 0}), false},
      {"root CS0", u"fname=\"*\" tcs=\"true\" rootcs=\"CS0\"",
       {u"reportFeaturePositions-p.prt|CS0", u"reportFeaturePositions-p.prt|CS1"}, frame(kX, kY, kZ, {0, 0, 0}),
       frame(kY, kMinusX, kZ, {5, 20, 0}), false},
      {"root CS1", u"fname=\"*\" tcs=\"true\" rootcs=\"CS1\"",
       {u"reportFeaturePositions-p.prt|CS0", u"reportFeaturePositions-p.prt|CS1"},
       frame({0, -1, 0}, {1, 0, 0}, kZ, {-20, 5, 0}), frame(kX, kY, kZ, {0, 0, 0}), false},
      {"unknown root", u"fname=\"*\" tcs=\"true\" rootcs=\"CSX\"",
       {u"reportFeaturePositions-p.prt|CS0", u"reportFeaturePositions-p.prt|CS1"}, frame(kX, kY, kZ, {5, 0, 0}),
       frame(kY, kMinusX, kZ, {10, 20, 0}), true},
      {"one by name", u"fname=\"cs1\" tcs=\"true\"", {u"reportFeaturePositions-p.prt|CS1"}, {},
       frame(kY, kMinusX, kZ, {10, 20, 0}), false},
      {"nothing asked for", u"fname=\"*\" tcs=\"false\" tdp=\"false\" recursive=\"true\"", {}, {}, {}, false},
      {"a name that matches nothing", u"fname=\"CS9\" tcs=\"true\"", {}, {}, {}, false},
  };
  host::Model& part = twoSystems();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    const size_t errorsBefore = linesWith("(ERR)").size();
    ASSERT_EQ(positions(handle(part), c.attributes), 0);
    EXPECT_EQ(report_->columnKeys(), c.keys);
    if (!c.cs0.empty()) expectFrame(cell(u"reportFeaturePositions-p.prt|CS0"), c.cs0, "CS0");
    if (!c.cs1.empty()) expectFrame(cell(u"reportFeaturePositions-p.prt|CS1"), c.cs1, "CS1");
    const auto errors = linesWith("(ERR)");
    EXPECT_EQ(errors.size() - errorsBefore, c.rootMissing ? 1u : 0u);
    if (c.rootMissing) {
      EXPECT_NE(errors.back().find("Can't find defined root csys"), std::string::npos);
    }
  }
  EXPECT_EQ(report_->columnTitles(), Keys{});
  fresh();
  ASSERT_EQ(positions(handle(part), u"fname=\"*\" tcs=\"true\""), 0);
  EXPECT_EQ(report_->columnTitles(), (Keys{u"p.prt|CS0", u"p.prt|CS1"}));
  // The report's decimal comma is no part of the matrix.
  EXPECT_EQ(cell(u"reportFeaturePositions-p.prt|CS0")->find(u','), 8u);
}

TEST_F(FeaturePositionsTest, DatumPlanesAndACoordinateSystemOfTheSameName) {
  host::Model& part = host::ModelBuilder(u"plate", host::kPart)
                          .feature(1, 923, u"TOP")
                          .feature(3, 923, u"FRONT")
                          .feature(5, 923, u"GONE", 1)
                          .content("coordinateSystems", json::array({csys("FRONT", {0, 0, 0})}))
                          .add();
  part.features[0].data = {{"plane", {{"origin", {0, 0, 30}}}}};
  part.features[1].data = {{"plane", {{"origin", {0, 7, 0}}, {"x", kX}, {"y", kZ}}}};
  ASSERT_EQ(positions(handle(part), u"fname=\"*\" tcs=\"true\" tdp=\"true\""), 0);
  // The suppressed plane has no plane to report; FRONT keeps both of its columns.
  EXPECT_EQ(report_->columnTitles(), (Keys{u"plate.prt|FRONT", u"plate.prt|TOP", u"plate.prt|FRONT (plane)"}));
  expectFrame(cell(u"reportFeaturePositions-plate.prt|FRONT"), frame(kX, kY, kZ, {0, 0, 0}), "the system");
  expectFrame(cell(u"reportFeaturePositions-plate.prt|FRONT (plane)"), frame(kX, kZ, {0, -1, 0}, {0, 7, 0}),
              "the plane");
  expectFrame(cell(u"reportFeaturePositions-plate.prt|TOP"), frame(kX, kY, kZ, {0, 0, 30}), "TOP");
}

// top: bolt placed as 7 at (100, 0, 0) and as 8 turned at (0, 50, 0); a sub-assembly 40
// at (0, 0, 10) holding the bolt as 12 at (0, 10, 0); a suppressed sub-assembly 41; a
// component 9 whose model is not in session. The bolt's CS0 lies at (1, 2, 3).
host::Model& assemblyFixture() {
  host::ModelBuilder(u"bolt", host::kPart).content("coordinateSystems", json::array({csys("CS0", {1, 2, 3})})).add();
  host::ModelBuilder(u"sub", host::kAssembly)
      .component(12, u"bolt", host::kPart, {0, 10, 0})
      .content("coordinateSystems", json::array({csys("CS0", {0, 0, 0})}))
      .add();
  host::Model& top = host::ModelBuilder(u"top", host::kAssembly)
                         .component(7, u"bolt", host::kPart, {100, 0, 0})
                         .component(9, u"ghost", host::kPart)
                         .component(8, u"bolt", host::kPart)
                         .component(40, u"sub", host::kAssembly, {0, 0, 10})
                         .component(41, u"sub", host::kAssembly)
                         .add();
  top.content["components"][2]["placement"] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 50, 0};
  for (auto& f : top.features)
    if (f.id == 41) f.status = 1;
  return top;
}

TEST_F(FeaturePositionsTest, EveryPlacementOfAnAssemblyInTopCoordinates) {
  host::Model& top = assemblyFixture();
  ASSERT_EQ(positions(handle(top), u"fname=\"CS0\" tcs=\"true\" recursive=\"true\""), 0);
  // Depth first: the sub-assembly's own system before the bolt inside it.
  EXPECT_EQ(report_->columnTitles(), (Keys{u"bolt.prt|CS0|7", u"bolt.prt|CS0|8", u"sub.asm|CS0|40",
                                           u"bolt.prt|CS0|40|12"}));
  expectFrame(cell(u"reportFeaturePositions-bolt.prt|CS0|7"), frame(kX, kY, kZ, {101, 2, 3}), "7");
  expectFrame(cell(u"reportFeaturePositions-bolt.prt|CS0|8"), frame(kY, kMinusX, kZ, {-2, 51, 3}), "8");
  expectFrame(cell(u"reportFeaturePositions-sub.asm|CS0|40"), frame(kX, kY, kZ, {0, 0, 10}), "40");
  expectFrame(cell(u"reportFeaturePositions-bolt.prt|CS0|40|12"), frame(kX, kY, kZ, {1, 12, 13}), "40|12");
  const auto warnings = linesWith("(WAR)");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Can't get component model"), std::string::npos);

  // With a root, every placement is relative to it; on a part the switch walks nothing.
  fresh();
  top.content["coordinateSystems"] = json::array({csys("ROOT", {0, 0, 10})});
  ASSERT_EQ(positions(handle(top), u"fname=\"CS0\" tcs=\"true\" recursive=\"true\" rootcs=\"ROOT\""), 0);
  expectFrame(cell(u"reportFeaturePositions-bolt.prt|CS0|40|12"), frame(kX, kY, kZ, {1, 12, 3}), "relative");
  fresh();
  ASSERT_EQ(positions(handle(*host::session().findModel(u"BOLT", host::kPart)), u"fname=\"*\" tcs=\"true\" recursive=\"true\""), 0);
  EXPECT_EQ(report_->columnTitles(), (Keys{u"bolt.prt|CS0"}));
}

TEST_F(FeaturePositionsTest, FailuresEndOnlyTheirScope) {
  struct Case {
    const char* what;
    const char* call;
    int passing;           // calls that work before the failing one
    std::u16string attributes;
    Keys titles;
    const char* marker;    // "(WAR)", "(ERR)" or nullptr for no line at all
    const char* text;      // part of that line
  };
  const std::u16string all = u"fname=\"CS0\" tcs=\"true\" recursive=\"true\"";
  const Case cases[] = {
      {"one coordinate system", "pfcCoordSystem::GetCoordSys", 0, all,
       {u"bolt.prt|CS0|8", u"sub.asm|CS0|40", u"bolt.prt|CS0|40|12"}, "(WAR)", "pfcCoordSystem::GetCoordSys failed"},
      {"a component's walk", "pfcComponentPath::GetTransform", 2, all, {u"bolt.prt|CS0|7", u"bolt.prt|CS0|8"}, "(ERR)",
       "pfcComponentPath::GetTransform failed"},
      {"a top-level component's state", "pfcFeature::GetStatus", 0, all,
       {u"bolt.prt|CS0|8", u"sub.asm|CS0|40", u"bolt.prt|CS0|40|12"}, nullptr, nullptr},
      {"a sub-component's state", "pfcFeature::GetStatus", 4, all, {u"bolt.prt|CS0|7", u"bolt.prt|CS0|8", u"sub.asm|CS0|40"},
       "(ERR)", "pfcFeature::GetStatus failed"},
      // The first listing is the top assembly's own.
      {"the listing of the systems", "pfcModel::ListItems", 1, all,
       {u"bolt.prt|CS0|8", u"sub.asm|CS0|40", u"bolt.prt|CS0|40|12"}, nullptr, nullptr},
      {"the root's look-up", "pfcModel::GetItemByName", 0, all + u" rootcs=\"CS0\"",
       {u"bolt.prt|CS0|7", u"bolt.prt|CS0|8", u"sub.asm|CS0|40", u"bolt.prt|CS0|40|12"}, "(ERR)",
       "Can't find defined root csys"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host::resetSession();
    fresh();
    host::Model& top = assemblyFixture();
    const size_t warningsBefore = linesWith("(WAR)").size(), errorsBefore = linesWith("(ERR)").size();
    host::injectFailure(c.call, -1, 1, c.passing);
    ASSERT_EQ(positions(handle(top), c.attributes), 0);
    EXPECT_EQ(report_->columnTitles(), c.titles);
    // Every road reaches the component whose model is missing, and warns once for it.
    const auto warnings = linesWith("(WAR)");
    const auto errors = linesWith("(ERR)");
    const bool warns = c.marker && std::string(c.marker) == "(WAR)";
    EXPECT_EQ(errors.size() - errorsBefore, c.marker && !warns ? 1u : 0u);
    EXPECT_EQ(warnings.size() - warningsBefore, warns ? 2u : 1u);
    if (c.marker) {
      const auto& line = warns ? warnings[warningsBefore] : errors.back();
      EXPECT_NE(line.find(c.text), std::string::npos) << line;
    }
  }
}

TEST_F(FeaturePositionsTest, APlaneThatFailsIsAnErrorAndTheNextFollows) {
  host::Model& part = host::ModelBuilder(u"plate", host::kPart).feature(1, 923, u"DTM1").feature(2, 923, u"DTM2").add();
  host::injectFailure("pfcTransformedSurface::GetCoordSys", -1);
  ASSERT_EQ(positions(handle(part), u"fname=\"*\" tdp=\"true\""), 0);
  EXPECT_EQ(report_->columnTitles(), (Keys{u"plate.prt|DTM2"}));
  const auto errors = linesWith("(ERR)");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("pfcTransformedSurface::GetCoordSys failed"), std::string::npos);
  // Planes that cannot be listed end the list without a message.
  fresh();
  host::injectFailure("pfcSolid::ListFeaturesByType", -1);
  ASSERT_EQ(positions(handle(part), u"fname=\"*\" tdp=\"true\""), 0);
  EXPECT_EQ(report_->columnTitles(), Keys{});
  EXPECT_EQ(linesWith("(ERR)").size(), 1u);
}

TEST_F(FeaturePositionsTest, BadInputIsLoggedAndEndsInNoCrash) {
  // An invalid regular expression reports nothing, once.
  host::Model& part = twoSystems();
  ASSERT_EQ(positions(handle(part), u"fname=\"/[/\" tcs=\"true\""), 0);
  EXPECT_EQ(report_->columnKeys(), Keys{});
  auto errors = linesWith("(ERR)");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Invalid regular expression in fname"), std::string::npos);

  // A drawing has no coordinate systems to walk: an information line, nothing written.
  fresh();
  host::Model& drawing = host::ModelBuilder(u"d", host::kDrawing).add();
  ASSERT_EQ(positions(handle(drawing), u"fname=\"*\" tcs=\"true\" tdp=\"true\" recursive=\"true\""), 0);
  EXPECT_EQ(report_->columnKeys(), Keys{});
  EXPECT_EQ(linesWith("(ERR)").size(), 1u);
  EXPECT_TRUE(logHas("parts and assemblies only"));

  // Two hand-written assemblies that contain each other: each placement once, then the
  // walk stops with an error instead of going round for ever.
  fresh();
  host::Model& a = host::ModelBuilder(u"loop_a", host::kAssembly)
                       .component(2, u"loop_b", host::kAssembly)
                       .content("coordinateSystems", json::array({csys("CS0", {0, 0, 0})}))
                       .add();
  host::ModelBuilder(u"loop_b", host::kAssembly).component(3, u"loop_a", host::kAssembly, {0, 0, 1}).add();
  ASSERT_EQ(positions(handle(a), u"fname=\"*\" tcs=\"true\" recursive=\"true\""), 0);
  EXPECT_EQ(report_->columnTitles(), (Keys{u"loop_a.asm|CS0", u"loop_a.asm|CS0|2|3"}));
  errors = linesWith("(ERR)");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[1].find("loop_a.asm|2|3 contains itself"), std::string::npos) << errors[1];
}

}  // namespace
