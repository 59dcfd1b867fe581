// createQRdotmatrix and createDMdotmatrix: the point and pattern trees as the host keeps
// them, the names and layers, the selections the mapkeys see, refusals that leave the
// model as it was, and the points read back as a code by zxing-cpp.
#include <gtest/gtest.h>

#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/action_run.h"
#include "actions/codes/code_dotmatrix.h"
#include "foundation/text/text.h"
#include "session/builder.h"
#include "session/session.h"
#include "support/code_symbols.h"
#include "toolkit/states/layers.h"
#include "toolkit/features/solid_geometry.h"
#include "toolkit/toolkit.h"
#include "ui/menu.h"

namespace {

using nlohmann::json;
using zamtest::logHas;
using zamtest::runAction;

// Runs the two dot matrix actions from an XML line on a simulated part and inspects what the host
// holds afterwards: features, layers, default layers, executed macros and the log. The fixture
// builds the part, and reset() takes it back to that state between the cases of a table. One test
// calls the row calculation directly, and the last one paints the pattern's points as an image and
// decodes it, which ties the geometry to the encoded text.
const std::u16string kCsys27 = u"CSYS_" + std::u16string(22, u'A');
// The actions append four characters such as "_PNT" to the coordinate system's name. 5 + 22 = 27
// characters give exactly the 31 allowed, while 5 + 23 = 28 give 32.
const std::u16string kCsys28 = u"CSYS_" + std::u16string(23, u'A');

// Shares one part among the helpers below, which start the actions and look up what they made.
class DotMatrixTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    // DTM1 is the one feature present before a run, so a feature count of 1 means that nothing was
    // created. CS0 is listed first and has id 1, which the expected reference of the point tree
    // and the "Pick" command rely on.
    part_ = &host::ModelBuilder(u"plate", host::kPart)
                 .feature(1, 923, u"DTM1")
                 .content("coordinateSystems", json::array({{{"name", "CS0"}},
                                                            {{"name", zam::toUtf8(kCsys27)}},
                                                            {{"name", zam::toUtf8(kCsys28)}}}))
                 .add();
    // Defaults the action finds and must give back: two types name a layer, three none.
    host::session().defaultLayers = {{10, u"POINTS"}, {54, u"MISC"}};
  }
  ProMdl handle() { return reinterpret_cast<ProMdl>(part_); }
  // The part as the fixture made it, for the next case.
  void reset() {
    // Keeps DTM1 and drops what a run added. The layers go as well, so that the next case finds
    // all names free. Default layers and executed macros are not touched.
    part_->features.resize(1);
    part_->content.erase("layers");
    part_->content.erase("dimensions");
  }
  // Wraps the attributes in an action that applies to parts and assemblies; they must be complete
  // name="value" pairs, as they are pasted in unchanged.
  int run(const std::u16string& type, const std::u16string& attributes) {
    return runAction(u"<a type=\"" + type + u"\" version=\"3\" forPRT=\"true\" forASM=\"true\" " + attributes + u"/>",
                     handle());
  }
  // The fixed encoding 2 and eclevel 1 match the QR_MODE_8 and QR_ECLEVEL_M with which the
  // expected code is built below. Callers add the coordinate system, the module distance and any
  // mapkeys.
  int runQr(const std::u16string& attributes) {
    return run(u"createQRdotmatrix",
               u"valuec=\"1\" value0=\"ZAM-0001\" encoding=\"2\" eclevel=\"1\" symname=\"QRCODE\" " + attributes);
  }
  // Gives the first feature of that name, or nullptr. The pointer goes into the part's feature
  // list, so it must be fetched again after a run or a reset.
  const host::Feature* feature(std::u16string_view name) const {
    for (const auto& f : part_->features)
      if (f.name == name) return &f;
    return nullptr;
  }
  // Finds the pattern by its type, so it works whatever symname the run used.
  const host::Feature* patternFeature() const {
    for (const auto& f : part_->features)
      if (f.type == 1232) return &f;
    return nullptr;
  }
  // Called after refusals and failures as well as successes, because the defaults have to be back
  // on every way out of the action.
  void expectDefaultsAsBefore(const char* what) {
    EXPECT_EQ(host::session().defaultLayers, (std::map<int, std::u16string>{{10, u"POINTS"}, {54, u"MISC"}})) << what;
  }
  host::Model* part_ = nullptr;
};

// ---------------------------------------------------------------------------------------
// Trees as data

TEST_F(DotMatrixTest, ThePointTreeHoldsItsIdsParentsAndValuesInOrder) {
  ASSERT_EQ(runQr(u"csn=\"CS0\" pixelsize=\"2\""), 0);
  const host::Feature* point = feature(u"CS0_PNT");
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->type, 931);
  // Each entry: the ids from the root down to the element (its parents), then its value.
  EXPECT_EQ(point->data["elements"], json::parse(R"([
      {"path": [387], "integer": 931},
      {"path": [3179], "integer": 6},
      {"path": [3113], "integer": 0},
      {"path": [3114], "reference": {"type": 25, "id": 1}},
      {"path": [3115], "integer": 1},
      {"path": [3121]},
      {"path": [3121, 3120]},
      {"path": [3121, 3120, 3116], "text": "CS0_PNT"},
      {"path": [3121, 3120, 3117], "double": 0.0},
      {"path": [3121, 3120, 3118], "double": 0.0},
      {"path": [3121, 3120, 3119], "double": 0.0}])"));
}

TEST_F(DotMatrixTest, QrRowsAreTheDarkModulesButTheTopLeftInStepsOfTheModuleDistance) {
  ASSERT_EQ(runQr(u"csn=\"CS0\" pixelsize=\"2\""), 0);
  // Encodes the same text independently of the action, as the reference. Version 0 lets the
  // library choose the smallest symbol, which is 21 modules wide here. The last argument, 0, folds
  // lower case to upper, which changes nothing in this text.
  const std::unique_ptr<QRcode, void (*)(QRcode*)> code(QRcode_encodeString("ZAM-0001", 0, QR_ECLEVEL_M, QR_MODE_8, 0),
                                                        QRcode_free);
  ASSERT_EQ(code->width, 21);
  // Bit 0 of a module's byte tells dark from light; the other bits have to be masked off. Column j
  // gives x and row i gives y: the dark module in row 3, column 0 becomes {0, 6, 0}. Module (0, 0)
  // is left out because the leader point already stands there.
  json want = json::array();
  for (int i = 0; i < 21; ++i)
    for (int j = 0; j < 21; ++j)
      if ((i || j) && (code->data[i * 21 + j] & 1)) want.push_back({2.0 * j, 2.0 * i, 0.0});
  const host::Feature* pattern = patternFeature();
  ASSERT_NE(pattern, nullptr);
  EXPECT_EQ(pattern->name, u"QRCODE");
  // Compares the order of the rows as well as their values.
  EXPECT_EQ(pattern->data["pattern"]["rows"], want);
  EXPECT_EQ(pattern->data["pattern"]["leader"], feature(u"CS0_PNT")->id);
  EXPECT_EQ(pattern->data["pattern"]["dimensions"].size(), 3u) << "the point's three offsets drive it";
  // The bounds start far outside the symbol, so the first row replaces them.
  double lowest = 1e9, highest = -1e9;
  for (const auto& row : pattern->data["pattern"]["rows"])
    for (int k = 0; k < 2; ++k) {
      const double v = row[k].get<double>();
      EXPECT_EQ(std::fmod(v, 2.0), 0.0);
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
    }
  EXPECT_EQ(lowest, 0.0);
  // The last of the 21 modules has index 20, and 20 * 2.0 = 40.
  EXPECT_EQ(highest, 40.0);
}

TEST_F(DotMatrixTest, QrRowsOfANegativeWidthAndNoData) {
  const unsigned char modules[] = {1, 0, 1, 1};
  // Width -2 is read as 2. Of the four modules, index 0 is the leader's and index 1 is light;
  // index 2 is row 1, column 0 and index 3 is row 1, column 1, which gives (0, 1) and (1, 1).
  EXPECT_EQ(zam::qrPatternRows(-2, modules, 1.0), (std::vector<zam::CodeModule>{{0.0, 1.0}, {1.0, 1.0}}));
  // Without module data there are no rows, whatever the width.
  EXPECT_TRUE(zam::qrPatternRows(2, nullptr, 1.0).empty());
}

TEST_F(DotMatrixTest, DataMatrixRowsStartOneModuleRightOfTheirSample) {
  ASSERT_EQ(run(u"createDMdotmatrix", u"valuec=\"1\" value0=\"ZAM-0001\" symname=\"DMCODE\" csn=\"CS0\" pixelsize=\"0.5\""),
            0);
  const host::Feature* pattern = patternFeature();
  ASSERT_NE(pattern, nullptr);
  const json& rows = pattern->data["pattern"]["rows"];
  ASSERT_FALSE(rows.empty());
  double lowestX = 1e9, lowestY = 1e9;
  for (const auto& row : rows) {
    // Reverses x = (k + 1) * d and y = s * d: x = 1.5 gives k = 2, and y = 1.0 gives s = 2.
    const double k = row[0].get<double>() / 0.5 - 1, s = row[1].get<double>() / 0.5;
    EXPECT_EQ(k, std::floor(k));
    EXPECT_EQ(s, std::floor(s));
    EXPECT_EQ(row[2].get<double>(), 0.0);
    lowestX = std::min(lowestX, row[0].get<double>());
    lowestY = std::min(lowestY, row[1].get<double>());
  }
  // The library's image has a quiet zone of two modules, which is sampled too.
  EXPECT_EQ(lowestX, (2 + 1) * 0.5) << "x = (k + 1) * d";
  EXPECT_EQ(lowestY, 2 * 0.5) << "y = s * d";
}

// ---------------------------------------------------------------------------------------
// Names and layers

TEST_F(DotMatrixTest, NamesLayersAndDefaultsByCoordinateSystem) {
  // `made` tells whether features are expected, and `line` is the log text to look for, or nullptr
  // when none is checked.
  struct Case {
    const char* what;
    std::u16string csn;
    bool made;
    const char* line;
  } cases[] = {
      {"CS0", u"CS0", true, nullptr},
      {"27 characters give names of 31", kCsys27, true, nullptr},
      {"28 characters are refused", kCsys28, false, "would not fit 31 characters"},
      {"a missing coordinate system", u"CS9", false, "Can't get the specified coordinate system"},
      {"no name", u"", false, "would not fit 31 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    // The status is 0 for the refused names too: such a refusal shows in the log and in the
    // unchanged part, not in the return value.
    EXPECT_EQ(runQr(u"csn=\"" + c.csn + u"\" pixelsize=\"1\""), 0);
    expectDefaultsAsBefore(c.what);
    if (c.line) {
      EXPECT_TRUE(logHas(c.line));
    }
    // A refused name must leave neither a feature nor a layer, so there is nothing further to look
    // up.
    if (!c.made) {
      EXPECT_EQ(part_->features.size(), 1u);
      EXPECT_FALSE(part_->content.contains("layers"));
      continue;
    }
    const host::Feature* point = feature(c.csn + u"_PNT");
    const host::Feature* plane = feature(c.csn + u"_DTM");
    const host::Feature* pattern = patternFeature();
    // Stops here when one of the three is missing, because all of them are dereferenced below.
    ASSERT_TRUE(point && plane && pattern);
    EXPECT_EQ(plane->type, 923);
    const json& layers = part_->content["layers"];
    // A single layer also means that the new features did not bring in the default layers POINTS
    // or MISC.
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0]["name"], zam::toUtf8(c.csn + u"_LAY"));
    EXPECT_EQ(layers[0]["status"], PRO_LAYER_TYPE_BLANK);
    // The items must come in the order point, pattern, plane, each with the id the host gave it.
    EXPECT_EQ(layers[0]["items"], json::parse("[" + json({{"type", 1}, {"id", point->id}}).dump() + "," +
                                              json({{"type", 1}, {"id", pattern->id}}).dump() + "," +
                                              json({{"type", 1}, {"id", plane->id}}).dump() + "]"));
  }
}

// Leaves out reset() on purpose: the second run meets the names made by the first one, so both the
// point and the plane are refused, while the status stays 0.
TEST_F(DotMatrixTest, ASecondRunKeepsTheLayerAndCreatesNoSecondPoint) {
  ASSERT_EQ(runQr(u"csn=\"CS0\" pixelsize=\"1\""), 0);
  const size_t features = part_->features.size();
  ASSERT_EQ(runQr(u"csn=\"CS0\" pixelsize=\"1\" runmapkeys=\"1\" mapkey1c=\"1\" mapkey1_0=\"~ x;\""), 0);
  EXPECT_EQ(part_->features.size(), features) << "the names are taken";
  EXPECT_TRUE(logHas("Can't create the point."));
  EXPECT_TRUE(logHas("Can't create the datum pane."));
  EXPECT_TRUE(logHas("The mapkeys are not run: the point, its pattern or the plane was not created"));
  // The mapkeys would work on features of this run, so they are held back once one of these was
  // not created.
  EXPECT_TRUE(host::session().executedMacros.empty());
  // The layer of the first run is used again instead of a second one being added.
  EXPECT_EQ(part_->content["layers"].size(), 1u);
  expectDefaultsAsBefore("second run");
}

// ---------------------------------------------------------------------------------------
// Mapkeys and the selection buffer

TEST_F(DotMatrixTest, MapkeyBlocksSeeTheSelectionsInTheirOrder) {
  // "Record" notes the buffer; "Pick" replaces it by the coordinate system, so block 1's
  // remembered selections are what a mapkey left, not what the action put in.
  static std::vector<std::vector<std::pair<int, int>>> seen;
  // The commands are lambdas without captures, as the host takes plain function pointers, so they
  // reach the list only because it is static. It must then be emptied by hand when the test is
  // repeated in one process.
  seen.clear();
  uiCmdCmdId command = nullptr;
  ASSERT_EQ(ProCmdActionAdd(
                "Record",
                [](uiCmdCmdId, uiCmdValue*, void*) {
                  std::vector<std::pair<int, int>> items;
                  for (const auto& s : host::session().selectionBuffer) items.push_back({s.itemType, s.itemId});
                  seen.push_back(items);
                  return 0;
                },
                0, [](uiCmdAccessMode) { return ACCESS_AVAILABLE; }, PRO_B_TRUE, PRO_B_TRUE, &command),
            PRO_TK_NO_ERROR);
  ASSERT_EQ(ProCmdActionAdd(
                "Pick",
                [](uiCmdCmdId, uiCmdValue*, void*) {
                  auto& buffer = host::session().selectionBuffer;
                  // The owner is read before the buffer is emptied, as it comes from the first
                  // selection. An empty buffer would make at(0) throw.
                  host::Model* owner = buffer.at(0).itemOwner;
                  buffer.clear();
                  buffer.push_back({nullptr, {}, PRO_CSYS, 1, owner});
                  return 0;
                },
                0, [](uiCmdAccessMode) { return ACCESS_AVAILABLE; }, PRO_B_TRUE, PRO_B_TRUE, &command),
            PRO_TK_NO_ERROR);
  // A selection left over from before the action. It must not turn up in what the blocks see.
  host::session().selectionBuffer.push_back({nullptr, {}, PRO_FEATURE, 1, part_});
  // Three blocks of one line each. Only the first also runs "Pick", so a change in what the later
  // blocks see goes back to it.
  const std::u16string blocks =
      u"mapkey1c=\"1\" mapkey1_0=\"~ Command `Record`;~ Command `Pick`;\" "
      u"mapkey2c=\"1\" mapkey2_0=\"~ Command `Record`;\" mapkey3c=\"1\" mapkey3_0=\"~ Command `Record`;\"";

  ASSERT_EQ(runQr(u"csn=\"CS0\" pixelsize=\"1\" runmapkeys=\"0\" " + blocks), 0);
  EXPECT_TRUE(seen.empty()) << "runmapkeys 0 runs nothing";
  EXPECT_TRUE(host::session().executedMacros.empty());

  // The run with runmapkeys 0 has created its features all the same, so their names must be freed
  // before the next run.
  reset();
  ASSERT_EQ(runQr(u"csn=\"CS0\" pixelsize=\"1\" runmapkeys=\"1\" " + blocks), 0);
  const int point = feature(u"CS0_PNT")->id, plane = feature(u"CS0_DTM")->id;
  using Items = std::vector<std::pair<int, int>>;
  // Block 1 sees the plane, then the point. Its "Pick" leaves the coordinate system selected;
  // block 2 gets just that remembered selection, and block 3 gets it followed by the plane.
  EXPECT_EQ(seen, (std::vector<Items>{{{PRO_FEATURE, plane}, {PRO_FEATURE, point}},
                                      {{PRO_CSYS, 1}},
                                      {{PRO_CSYS, 1}, {PRO_FEATURE, plane}}}));
  // The host receives one macro per block, in block order, with the text as written in the
  // attribute.
  EXPECT_EQ(host::session().executedMacros,
            (std::vector<std::u16string>{u"~ Command `Record`;~ Command `Pick`;", u"~ Command `Record`;",
                                         u"~ Command `Record`;"}));
  expectDefaultsAsBefore("mapkeys");
}

// ---------------------------------------------------------------------------------------
// Refusals and failures

TEST_F(DotMatrixTest, BadInputIsLoggedAndLeavesTheModelAsItWas) {
  // `status` is the expected return value. It is 0 for refusals the action reports itself and 1
  // only for the text whose replacement fails. In the mapkey case block 2 claims three lines but
  // has just mapkey2_0, so the first missing one is mapkey2_1; the complete block 1 is not run
  // either, and no feature is made.
  struct Case {
    const char* what;
    std::u16string type;
    std::u16string attributes;
    int status;
    const char* line;
  } cases[] = {
      {"pixelsize 0", u"createQRdotmatrix", u"valuec=\"1\" value0=\"A\" encoding=\"2\" symname=\"Q\" pixelsize=\"0\"", 0,
       "is no number above 0"},
      {"pixelsize negative", u"createDMdotmatrix", u"valuec=\"1\" value0=\"A\" symname=\"Q\" pixelsize=\"-2\"", 0,
       "is no number above 0"},
      {"valuec missing", u"createQRdotmatrix", u"value0=\"A\" encoding=\"2\" symname=\"Q\" pixelsize=\"1\"", 0,
       "The number of text parts valuec \"\" is no number"},
      {"symname empty", u"createDMdotmatrix", u"valuec=\"1\" value0=\"A\" symname=\"\" pixelsize=\"1\"", 0,
       "the pattern name symname \"\" is no name of 1 to 31 characters"},
      {"a mapkey block counts more lines than it has", u"createQRdotmatrix",
       u"valuec=\"1\" value0=\"A\" encoding=\"2\" symname=\"Q\" pixelsize=\"1\" runmapkeys=\"1\" mapkey1c=\"1\" "
       u"mapkey1_0=\"~ a;\" mapkey2c=\"3\" mapkey2_0=\"~ b;\"",
       0, "mapkey block 2 names 3 lines, but mapkey2_1 is missing: no mapkey is run"},
      {"an error level outside 0 to 3", u"createQRdotmatrix",
       u"valuec=\"1\" value0=\"A\" encoding=\"2\" eclevel=\"4\" symname=\"Q\" pixelsize=\"1\"", 0,
       "the error correction level 4 is not from 0 to 3"},
      {"a text no QR code holds", u"createQRdotmatrix",
       u"valuec=\"1\" value0=\"A\" encoding=\"0\" symname=\"Q\" pixelsize=\"1\"", 0,
       "the text gives no QR code (mode 0, level 0); nothing is created"},
      {"a placeholder that fails", u"createDMdotmatrix",
       u"valuec=\"1\" value0=\"" + std::u16string(300, u'x') + u"\" symname=\"Q\" pixelsize=\"1\"", 1,
       "There happened a failure inside the variable replacement. Please check your used variables"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // CS0 exists in the fixture's part, so a refusal comes from the attribute under test and not
    // from the coordinate system.
    EXPECT_EQ(run(c.type, u"csn=\"CS0\" " + c.attributes), c.status);
    EXPECT_TRUE(logHas(c.line)) << zamtest::logText();
    // The input has to be checked before anything is created: the count of 1 is DTM1 alone.
    EXPECT_EQ(part_->features.size(), 1u);
    EXPECT_FALSE(part_->content.contains("layers"));
    EXPECT_TRUE(host::session().executedMacros.empty());
    expectDefaultsAsBefore(c.what);
  }
}

// forDRW lets the action apply to the drawing, so the refusal comes from the action's own check of
// the model type. The drawing starts without features, hence the test for an empty list.
TEST_F(DotMatrixTest, ADrawingGetsNothing) {
  host::Model& drawing = host::ModelBuilder(u"plan", host::kDrawing).add();
  EXPECT_EQ(runAction(u"<a type=\"createQRdotmatrix\" version=\"3\" forDRW=\"true\" valuec=\"1\" value0=\"A\" "
                      u"encoding=\"2\" symname=\"Q\" csn=\"CS0\" pixelsize=\"1\"/>",
                      reinterpret_cast<ProMdl>(&drawing)),
            0);
  EXPECT_TRUE(logHas("createQRdotmatrix works on parts and assemblies only"));
  EXPECT_TRUE(drawing.features.empty());
  EXPECT_FALSE(drawing.content.contains("layers"));
  expectDefaultsAsBefore("drawing");
}

TEST_F(DotMatrixTest, APointOrPatternTheHostRefusesRunsNoMapkeyAndRestoresTheDefaults) {
  // `types` lists the features that remain, in order of creation. Without the point there is no
  // pattern either, leaving the plane (923); when the pattern fails, the point (931) stays and the
  // plane is still made.
  struct Case {
    const char* what;
    const char* refused;
    std::vector<int> types;  // of the features made
  } cases[] = {
      {"the point", "ProFeatureCreate", {923}},
      {"the pattern", "ProPatternCreate", {931, 923}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    // Makes the named toolkit call fail, which attributes alone can't bring about at this stage.
    host::injectFailure(c.refused, PRO_TK_GENERAL_ERROR);
    EXPECT_EQ(runQr(u"csn=\"CS0\" pixelsize=\"1\" runmapkeys=\"1\" mapkey1c=\"1\" mapkey1_0=\"~ x;\""), 0);
    // The same line is expected in both cases, so it does not tell a failed point from a failed
    // pattern; the feature types do.
    EXPECT_TRUE(logHas("Can't create the point."));
    EXPECT_TRUE(logHas("The mapkeys are not run: the point, its pattern or the plane was not created"));
    EXPECT_TRUE(host::session().executedMacros.empty());
    std::vector<int> types;
    // Starts at 1 to pass over DTM1.
    for (size_t i = 1; i < part_->features.size(); ++i) types.push_back(part_->features[i].type);
    EXPECT_EQ(types, c.types);
    // Even after a partial failure the layer is made and blanked.
    EXPECT_EQ(part_->content["layers"][0]["status"], PRO_LAYER_TYPE_BLANK);
    expectDefaultsAsBefore(c.what);
  }
}

// ---------------------------------------------------------------------------------------
// The points read back as a code

// One cell per module around every point of the model's pattern and its leader, a quiet
// zone of four modules; `yDown` paints the lowest y at the top.
zamtest::GreyImage paintPoints(const std::vector<std::pair<double, double>>& points, double d, bool yDown) {
  // Each module becomes 4 by 4 pixels, which gives the decoder more than a single pixel to sample.
  constexpr int kCell = 4, kQuiet = 4;
  // Finds the extent of the points first, so that the image does not depend on where the code lies
  // in the model. The list must not be empty, or the size would come from these start values.
  double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
  for (const auto& [x, y] : points) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  // A span of 30.0 at d = 1.5 is 20 steps, so 21 modules, and with four quiet ones on either side
  // 29 columns or 116 pixels. Rounding absorbs small errors of the division.
  const int columns = static_cast<int>(std::lround((maxX - minX) / d)) + 1 + 2 * kQuiet;
  const int rows = static_cast<int>(std::lround((maxY - minY) / d)) + 1 + 2 * kQuiet;
  zamtest::GreyImage image{columns * kCell, rows * kCell, {}};
  // Everything starts white (255); only the cells of points are set to black (0).
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 255);
  for (const auto& [x, y] : points) {
    const int c = static_cast<int>(std::lround((x - minX) / d)) + kQuiet;
    const int up = static_cast<int>(std::lround((y - minY) / d));
    // With 29 rows the lowest point (up = 0) lands in row 4 when y runs down, and in row 20 + 4 =
    // 24 when it runs up. Both keep the four quiet rows above and below.
    const int r = (yDown ? up : rows - 1 - 2 * kQuiet - up) + kQuiet;
    for (int py = 0; py < kCell; ++py)
      for (int px = 0; px < kCell; ++px)
        image.pixels[static_cast<size_t>(r * kCell + py) * image.width + c * kCell + px] = 0;
  }
  return image;
}

// Checks the whole way from text to geometry: the decoder knows nothing of the row formulas, so a
// wrong step, a missing module or a wrong direction shows up as an unreadable or different text.
TEST_F(DotMatrixTest, ThePatternsPointsReadBackTheText) {
  struct Case {
    const char* what;
    std::u16string type;
    std::u16string text;
    zamtest::CodeFormat format;
    bool yDown;
  } cases[] = {
      // The rows run upward from the point, so the model shows the QR code mirrored.
      {"QR, mirrored", u"createQRdotmatrix", u"SN 4711/2026", zamtest::CodeFormat::kQRCode, true},
      {"Data Matrix", u"createDMdotmatrix", u"SN 4711/2026", zamtest::CodeFormat::kDataMatrix, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    // The module distance 1.5 must be the one passed to paintPoints below, or the points would
    // fall into the wrong cells.
    ASSERT_EQ(run(c.type, u"valuec=\"1\" value0=\"" + c.text +
                              u"\" encoding=\"2\" eclevel=\"1\" symname=\"CODE\" csn=\"CS0\" pixelsize=\"1.5\""),
              0);
    const host::Feature* pattern = patternFeature();
    ASSERT_NE(pattern, nullptr);
    std::vector<std::pair<double, double>> points;
    // QR rows leave out the leader's module, so it is put back. Data Matrix rows start at x = 3d
    // and y = 2d, so the origin lies outside that code, and adding it would paint a stray dot and
    // shift the extent.
    if (c.format == zamtest::CodeFormat::kQRCode) points.push_back({0.0, 0.0});  // the point is module (0, 0)
    for (const auto& row : pattern->data["pattern"]["rows"]) points.push_back({row[0], row[1]});
    EXPECT_EQ(zamtest::decodeCode(paintPoints(points, 1.5, c.yDown), c.format), zam::toUtf8(c.text));
  }
}

}  // namespace
