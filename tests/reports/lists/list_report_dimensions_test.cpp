// The dimension list reports, read from the files they write.
#include <gtest/gtest.h>

#include <filesystem>

#include "object/dimension.h"
#include "support/model_handle.h"
#include "support/report_test_support.h"
#include "reports/lists/list_report.h"
#include "session/builder.h"
#include "support/test_support.h"

namespace {

using nlohmann::json;
using zamtest::handle;

// Compares the complete text of the dimension report with expected rows, and checks the helpers
// that classify dimension names and spell tolerance types. SetUp builds a part whose dimensions
// cover the naming, tolerance and reference cases, and the selection and failure tests pass its
// handle to the inherited list(). Expected files are joined from the row constants below, so a
// change to the part's dimensions must be carried into those constants. Injected failures are
// armed before list() runs, and the order in which the report reads the dimensions decides which
// row they hit.
class ListReportDimensionsTest : public zamtest::ListReportTest {
 protected:
  void SetUp() override {
    ListReportTest::SetUp();
    // Dimension 12 has no name, so the report builds d12 from its ID. Dimension 3 gives unequal
    // tolerance amounts but no type and is listed as PLUS/MINUS. WIDTH has both a value of 40 and
    // a nominal of 40.5, to show which one is written.
    host::Model& part =
        host::ModelBuilder(u"plate", host::kPart)
            .content("dimensions",
                     json::array({{{"id", 12}, {"value", 12.34567}},
                                  {{"id", 3}, {"name", "p3"}, {"value", 1}, {"tolerance", {{"upper", 0.1}, {"lower", 0.2}}}},
                                  {{"id", 4}, {"name", "WIDTH"}, {"value", 40}, {"nominal", 40.5},
                                   {"tolerance", {{"type", "limits"}, {"upper", 0.1}, {"lower", 0.1}}}},
                                  {{"id", 5}, {"name", "d12a"}, {"value", 2}},
                                  {{"id", 6}, {"name", "D12"}, {"value", 3}},
                                  {{"id", 7}, {"name", "d7"}, {"value", 4}, {"reference", true}}}))
            .add();
    part.originFolder = "/m";
    part_ = handle(part);
  }
  ProMdl part_ = nullptr;
};

// The header and each row end in CR LF, so the constants can be joined directly.
const std::string kDimensionsHeader =
    "\"File name\",\"File path\",\"Dimension Name\",\"Dimension ID\",\"Value\",\"Tolerance Type\"\r\n";
// Values carry six decimals: 12.34567 becomes 12.345670. A dimension without a tolerance shows the
// word NULL, not an empty cell.
const std::string kD12 = "\"PLATE.prt\",\"/m/\",\"d12\",\"12\",\"12.345670\",\"NULL\"\r\n";
const std::string kP3 = "\"PLATE.prt\",\"/m/\",\"p3\",\"3\",\"1.000000\",\"PLUS/MINUS\"\r\n";
// These rows stay together because they survive onlyNamed. WIDTH shows its nominal 40.5, not its
// value 40.
const std::string kNamed = "\"PLATE.prt\",\"/m/\",\"WIDTH\",\"4\",\"40.500000\",\"LIMITS\"\r\n"
                           "\"PLATE.prt\",\"/m/\",\"d12a\",\"5\",\"2.000000\",\"NULL\"\r\n"
                           "\"PLATE.prt\",\"/m/\",\"D12\",\"6\",\"3.000000\",\"NULL\"\r\n";

TEST_F(ListReportDimensionsTest, OnlyNamedLeavesOutTheSystemNames) {
  // The reference dimension is no ordinary dimension of the solid: it is never listed.
  EXPECT_EQ(list(u"sel=\"17\"", part_), kDimensionsHeader + kD12 + kP3 + kNamed);
  // Leaving onlyNamed out, as above, gives the same list as "false".
  EXPECT_EQ(list(u"sel=\"17\" onlyNamed=\"false\"", part_), kDimensionsHeader + kD12 + kP3 + kNamed);
  EXPECT_EQ(list(u"sel=\"17\" onlyNamed=\"true\"", part_), kDimensionsHeader + kNamed);
}

TEST_F(ListReportDimensionsTest, SystemNames) {
  // A system name is a lower-case d or p followed by digits and nothing else. The digits are
  // required, and neither a prefix, a suffix nor a capital D is accepted.
  const struct {
    const char16_t* name;
    bool system;
  } cases[] = {{u"d12", true}, {u"p3", true}, {u"WIDTH", false}, {u"d12a", false},
               {u"D12", false}, {u"d", false}, {u"", false},      {u"xd12", false}};
  for (const auto& c : cases) EXPECT_EQ(zam::isSystemDimensionName(c.name), c.system) << zam::toUtf8(c.name);
}

TEST_F(ListReportDimensionsTest, ToleranceTexts) {
  EXPECT_EQ(zam::toleranceTypeText(nullptr), u"NULL");
  const struct {
    pfcDimToleranceType type;
    const char16_t* text;
  } cases[] = {{pfcDIMTOL_LIMITS, u"LIMITS"},
               {pfcDIMTOL_PLUS_MINUS, u"PLUS/MINUS"},
               {pfcDIMTOL_SYMMETRIC, u"SYMMETRIC"},
               {pfcDIMTOL_SYMMETRIC_SUPERSCRIPT, u"SYMMETRIC_SUPERSCRIPT"},
               {pfcDIMTOL_ISODIN, u"DIN/ISO"}};
  for (const auto& c : cases) {
    const pfcDimTolerance tolerance(c.type);
    EXPECT_EQ(zam::toleranceTypeText(&tolerance), c.text);
  }
}

TEST_F(ListReportDimensionsTest, FailuresEndTheirScope) {
  // A tolerance that cannot be read loses only its cell.
  host::injectFailure("pfcDimension::GetTolerance", -1, 1, 1);
  // The last argument skips one call: d12 is read normally, p3 fails, and the later dimensions are
  // read again.
  EXPECT_EQ(list(u"sel=\"17\"", part_), kDimensionsHeader + kD12 + "\"PLATE.prt\",\"/m/\",\"p3\",\"3\",\"1.000000\",\"\"\r\n" + kNamed);
  // A value that cannot be read ends that dimension's cells; its row stays.
  host::injectFailure("wfcWDimension::GetNominalValue", -1, 1, 1);
  // The tolerance comes after the value, so p3 loses both cells here.
  EXPECT_EQ(list(u"sel=\"17\"", part_), kDimensionsHeader + kD12 + "\"PLATE.prt\",\"/m/\",\"p3\",\"3\",\"\",\"\"\r\n" + kNamed);
  host::injectFailure("pfcModel::ListItems", -1);
  EXPECT_EQ(list(u"sel=\"17\"", part_), kDimensionsHeader);
}

TEST_F(ListReportDimensionsTest, ModelsWithoutDimensionsAndDrawings) {
  host::Model& empty = host::ModelBuilder(u"frame", host::kAssembly).add();
  EXPECT_EQ(list(u"sel=\"17\"", handle(empty)), kDimensionsHeader);
  host::Model& drawing = host::ModelBuilder(u"set", host::kDrawing).add();
  // A drawing gets a bare line break without the header, whereas the assembly above, which merely
  // has no dimensions, gets the header.
  EXPECT_EQ(list(u"sel=\"17\"", handle(drawing)), "\r\n");
}

TEST_F(ListReportDimensionsTest, LongTextsAndNames) {
  const std::string longName(2000, 'W');
  host::Model& part = host::ModelBuilder(u"long", host::kPart)
                          .content("dimensions", json::array({{{"id", 1}, {"name", longName}, {"value", 1},
                                                               {"text", std::string(2000, 'x')}}}))
                          .add();
  part.originFolder = "/l";
  // The 2000-character name must arrive uncut; the dimension's own text has no column and does not
  // appear.
  EXPECT_EQ(list(u"sel=\"17\"", handle(part)),
            kDimensionsHeader + "\"LONG.prt\",\"/l/\",\"" + longName + "\",\"1\",\"1.000000\",\"NULL\"\r\n");
}

}  // namespace
