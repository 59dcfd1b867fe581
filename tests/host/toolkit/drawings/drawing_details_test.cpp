// View name lines and outlines, dimensions shown in a drawing, note fonts and sheet
// sizes given by their code, as a drawing's model file holds them.
#include <gtest/gtest.h>

#include <string>

#include "session/builder.h"
#include "support/test_support.h"
#include "toolkit/drawings/drawing_details.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

// Reads views, dimensions, notes and sheets back from one drawing whose stored entries are partly
// complete and partly incomplete or malformed. The setup builds that drawing with two parts, one
// it uses and one it does not, and the tests look at them through toolkit handles only. Expected
// failures are told apart by status: something absent, something stored but unusable, and a
// request for something that does not exist.
class DrawingDetailsTest : public zamtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    host::Model& bolt = host::ModelBuilder(u"bolt", host::kPart)
                            .content("dimensions", json::array({{{"id", 1}}, {{"id", 2}}}))
                            .add();
    bolt_ = reinterpret_cast<ProMdl>(&bolt);
    // NUT shares dimension id 1 with BOLT but is not among the drawing's models, so only the model
    // can decide the outcome for it.
    host::Model& nut = host::ModelBuilder(u"nut", host::kPart).content("dimensions", json::array({{{"id", 1}}})).add();
    nut_ = reinterpret_cast<ProMdl>(&nut);
    // Each entry serves one case. View 0 has a name longer than a line and a corner without z;
    // view 1 has one corner only, view 2 a text as coordinate, view 3 no outline. Sheets 2 and 3
    // share a code, but only sheet 2 gives its measures.
    host::Model& plan =
        host::ModelBuilder(u"plan", host::kDrawing)
            .content("sheets", json::parse(R"([{"size": "A3"}, {"size": 13, "width": 20, "height": 10},
                                                {"size": 13}, {"size": 6}])"))
            .content("models", json::array({{{"name", "BOLT"}, {"type", "part"}}}))
            .content("views", json::array({{{"id", 0}, {"name", std::string(90, 'v')}, {"outline", {{1, 2}, {3, 4, 5}}},
                                            {"display", 6}},
                                           {{"id", 1}, {"outline", {{1, 2}}}},
                                           {{"id", 2}, {"outline", {{1, "x"}, {3, 4}}}},
                                           {{"id", 3}}}))
            .content("dimensions", json::array({{{"id", 5}}, {{"id", 6}, {"displayed", false}}}))
            .content("erasedDimensions", json::array({{{"model", "BOLT"}, {"type", "part"}, {"id", 2}}}))
            .content("notes", json::array({{{"id", 1}, {"lines", {"a"}}},
                                           {{"id", 2}, {"lines", {"b"}}, {"font", "ISOFONT"}}}))
            .add();
    plan_ = reinterpret_cast<ProMdl>(&plan);
  }
  // Adds one to the id so that view 0 does not become a null handle: id 0 gives 1, id 3 gives 4.
  static ProView viewHandle(int id) { return reinterpret_cast<ProView>(static_cast<intptr_t>(id) + 1); }
  ProMdl bolt_ = nullptr, nut_ = nullptr, plan_ = nullptr;
};

TEST_F(DrawingDetailsTest, NameLinesAndOutlines) {
  ProLine line{};
  ASSERT_EQ(ProViewNameLineGet(plan_, viewHandle(0), line), PRO_TK_NO_ERROR);
  // The stored name has 90 characters and is cut to 80, which with its terminator fills a ProLine.
  EXPECT_EQ(std::u16string(line), std::u16string(80, u'v'));
  EXPECT_EQ(ProViewNameLineGet(plan_, viewHandle(1), line), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProViewNameLineGet(plan_, viewHandle(9), line), PRO_TK_BAD_INPUTS);
  // The handle is valid in the drawing, but a part has no drawing views.
  EXPECT_EQ(ProViewNameLineGet(bolt_, viewHandle(0), line), PRO_TK_BAD_INPUTS);

  ProPoint3d outline[2]{};
  ASSERT_EQ(ProDrawingViewOutlineGet(plan_, viewHandle(0), outline), PRO_TK_NO_ERROR);
  // The first corner is stored as {1, 2}, and its missing third coordinate reads as 0. Vectors are
  // used because plain arrays would not be compared by value.
  EXPECT_EQ((std::vector<double>{outline[0][0], outline[0][1], outline[0][2], outline[1][0], outline[1][1],
                                 outline[1][2]}),
            (std::vector<double>{1, 2, 0, 3, 4, 5}));
  struct Case {
    int view;
    ProError status;
  };
  // One corner or a coordinate that is no number makes the outline unusable, a general error; view
  // 3 simply has none, and view 8 does not exist.
  for (const Case c : {Case{1, PRO_TK_GENERAL_ERROR}, Case{2, PRO_TK_GENERAL_ERROR}, Case{3, PRO_TK_E_NOT_FOUND},
                       Case{8, PRO_TK_BAD_INPUTS}}) {
    SCOPED_TRACE(c.view);
    EXPECT_EQ(ProDrawingViewOutlineGet(plan_, viewHandle(c.view), outline), c.status);
  }

  ProDrawingViewDisplay display{};
  ASSERT_EQ(ProDrawingViewDisplayGet(plan_, viewHandle(0), &display), PRO_TK_NO_ERROR);
  EXPECT_EQ(display.style, 6) << "shaded with edges";
}

TEST_F(DrawingDetailsTest, DimensionsShownInTheDrawing) {
  struct Case {
    const char* what;
    ProDimension dimension;
    ProError status;
    ProBoolean shown;
  };
  // A dimension of the drawing is hidden by its own "displayed" flag, whereas one of a model is
  // hidden by an entry in the drawing's "erasedDimensions". Without either it counts as shown, as
  // with 5 and BOLT's 1.
  const Case cases[] = {
      {"the drawing's own", {PRO_DIMENSION, 5, plan_}, PRO_TK_NO_ERROR, PRO_B_TRUE},
      {"the drawing's own, erased", {PRO_DIMENSION, 6, plan_}, PRO_TK_NO_ERROR, PRO_B_FALSE},
      {"the drawing has no such", {PRO_DIMENSION, 7, plan_}, PRO_TK_BAD_INPUTS, PRO_B_FALSE},
      {"a model's", {PRO_DIMENSION, 1, bolt_}, PRO_TK_NO_ERROR, PRO_B_TRUE},
      {"a model's, erased from the drawing", {PRO_DIMENSION, 2, bolt_}, PRO_TK_NO_ERROR, PRO_B_FALSE},
      {"a model the drawing does not use", {PRO_DIMENSION, 1, nut_}, PRO_TK_BAD_INPUTS, PRO_B_FALSE},
      {"no dimension", {PRO_FEATURE, 1, bolt_}, PRO_TK_BAD_INPUTS, PRO_B_FALSE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The call takes a pointer to a dimension that is not const, so each constant case is copied
    // first.
    ProDimension dimension = c.dimension;
    ProBoolean shown = PRO_B_FALSE;
    EXPECT_EQ(ProDrawingDimensionIsDisplayed(plan_, &dimension, &shown), c.status);
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(DrawingDetailsTest, NoteFonts) {
  // Walks from note to data to text style to font name. The name is copied before its buffer is
  // freed, and a null font would come back as empty text.
  const auto fontOf = [&](int id) {
    ProDtlnote note{PRO_NOTE, id, plan_};
    ProDtlnotedata data = nullptr;
    EXPECT_EQ(ProDtlnoteDataGet(&note, nullptr, 0, &data), PRO_TK_NO_ERROR);
    ProTextStyle style = nullptr;
    EXPECT_EQ(ProDtlnotedataTextStyleGet(data, &style), PRO_TK_NO_ERROR);
    ProCharW* font = nullptr;
    EXPECT_EQ(ProTextStyleFontGet(style, &font), PRO_TK_NO_ERROR);
    const std::u16string text = font ? font : u"";
    ProWstringFree(font);
    EXPECT_EQ(ProTextStyleFree(&style), PRO_TK_NO_ERROR);
    // ProTextStyleFree takes the address of the handle and clears it, unlike ProDtlnotedataFree,
    // which takes the handle itself.
    EXPECT_EQ(style, nullptr);
    ProDtlnotedataFree(data);
    return text;
  };
  // Note 1 stores no font and gets the name "font"; the id comparison below shows that this name
  // is the default font.
  EXPECT_EQ(fontOf(1), u"font");
  EXPECT_EQ(fontOf(2), u"ISOFONT");

  int defaultId = -1, id = -1;
  ASSERT_EQ(ProTextFontDefaultIdGet(&defaultId), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProTextFontNameToId(u"font", &id), PRO_TK_NO_ERROR);
  EXPECT_EQ(id, defaultId);
  ASSERT_EQ(ProTextFontNameToId(u"ISOFONT", &id), PRO_TK_NO_ERROR);
  EXPECT_NE(id, defaultId);
  // An unknown name is a failed search, a null name a faulty call.
  EXPECT_EQ(ProTextFontNameToId(u"no_such_font", &id), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProTextFontNameToId(nullptr, &id), PRO_TK_BAD_INPUTS);
}

TEST_F(DrawingDetailsTest, SheetSizesByCode) {
  struct Case {
    int sheet;
    ProError status;
    int code;
    double width, height;
  };
  // Widths and heights are in inches here, rounded to two places: A3 is 420 by 297 mm, and 420 /
  // 25.4 gives 16.54, 297 / 25.4 gives 11.69. Sheet 4 names the same paper by number instead of
  // text.
  const Case cases[] = {
      {1, PRO_TK_NO_ERROR, PRO_PAPER_A3, 16.54, 11.69},
      {2, PRO_TK_NO_ERROR, 13, 20, 10},
      {3, PRO_TK_GENERAL_ERROR, 0, 0, 0},  // a code without a name needs its width and height
      {4, PRO_TK_NO_ERROR, PRO_PAPER_A3, 16.54, 11.69},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sheet);
    ProPlotPaperSize size{};
    double width = 0, height = 0;
    ASSERT_EQ(ProDrawingSheetSizeGet(plan_, c.sheet, &size, &width, &height), c.status);
    // After an expected failure the size, width and height are not looked at.
    if (c.status != PRO_TK_NO_ERROR) continue;
    EXPECT_EQ(size, c.code);
    EXPECT_DOUBLE_EQ(width, c.width);
    EXPECT_DOUBLE_EQ(height, c.height);
  }
}

}  // namespace
