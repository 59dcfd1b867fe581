// The host content the drawing conditions read: detail options, dimension texts, whether
// an annotation is shown in a drawing, and the sheet of a whole table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/builder.h"
#include "support/model_handle.h"
#include "support/test_support.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

using zamtest::handle;

class DrawingConditionContentTest : public zamtest::HostTest {};

// The option's text, or "" after `status` when the call fails.
std::u16string optionOf(ProError (*get)(ProMdl, const ProCharW*, ProCharW**), host::Model& m,
                        const char16_t* name, ProError& status) {
  ProCharW* value = nullptr;
  status = get(handle(m), name, &value);
  if (status != PRO_TK_NO_ERROR) return u"";
  // Copied before the free below, because the text belongs to the caller and is gone afterwards.
  std::u16string text(value);
  ProWstringFree(value);
  return text;
}

TEST_F(DrawingConditionContentTest, DetailOptions) {
  // Holds one usable option, with a line break in its text, and one whose value is a number, which
  // cannot be returned as text.
  host::Model& drawing = host::ModelBuilder(u"d", host::kDrawing)
                             .content("detailOptions", {{"text_height", "3.5\nsecond"}, {"broken", 7}})
                             .add();
  host::Model& part = host::ModelBuilder(u"p", host::kPart).content("detailOptions", {{"units", "mm"}}).add();
  // The options here are a text instead of a table of names, so a lookup fails as a general error,
  // not as a missing option.
  host::Model& odd = host::ModelBuilder(u"o", host::kAssembly).content("detailOptions", "all").add();
  ProError status{};
  // The option is stored in lower case and still found, and its text comes back whole, line break
  // included.
  EXPECT_EQ(optionOf(ProDrawingSetupOptionGet, drawing, u"TEXT_HEIGHT", status), u"3.5\nsecond");
  EXPECT_EQ(status, PRO_TK_NO_ERROR);
  // The two functions share out the models: the setup call takes drawings and refuses a part, the
  // detail call refuses a drawing. An empty name is a bad input, while an unknown one is merely
  // not found.
  const struct {
    ProError (*get)(ProMdl, const ProCharW*, ProCharW**);
    host::Model* model;
    const char16_t* name;
    ProError status;
  } failures[] = {
      {ProDrawingSetupOptionGet, &drawing, u"missing", PRO_TK_E_NOT_FOUND},
      {ProDrawingSetupOptionGet, &drawing, u"broken", PRO_TK_GENERAL_ERROR},
      {ProDrawingSetupOptionGet, &drawing, u"", PRO_TK_BAD_INPUTS},
      {ProDrawingSetupOptionGet, &part, u"units", PRO_TK_BAD_INPUTS},
      {ProMdlDetailOptionGet, &drawing, u"text_height", PRO_TK_BAD_INPUTS},
      {ProMdlDetailOptionGet, &odd, u"units", PRO_TK_GENERAL_ERROR},
  };
  for (const auto& f : failures) {
    // The returned text is dropped; after a failure only the status counts.
    optionOf(f.get, *f.model, f.name, status);
    EXPECT_EQ(status, f.status);
  }
  // Shows that the call works for this part and option, so the error after the injection has no
  // other cause.
  EXPECT_EQ(optionOf(ProMdlDetailOptionGet, part, u"units", status), u"mm");
  host::injectFailure("ProMdlDetailOptionGet", PRO_TK_GENERAL_ERROR);
  optionOf(ProMdlDetailOptionGet, part, u"units", status);
  EXPECT_EQ(status, PRO_TK_GENERAL_ERROR);
}

// Takes the dimension by value, so that callers can pass a braced list, and returns no lines when
// the call fails.
std::vector<std::u16string> textOf(ProDimension dimension, ProError& status) {
  ProCharW** lines = nullptr;
  std::vector<std::u16string> out;
  status = ProDimensionTextGet(&dimension, &lines);
  if (status != PRO_TK_NO_ERROR) return out;
  int count = 0;
  ProArraySizeGet(lines, &count);
  // Each line is copied into a string of its own, because the array and its texts are freed right
  // after the loop.
  for (int i = 0; i < count; ++i) out.emplace_back(lines[i]);
  ProWstringproarrayFree(lines);
  return out;
}

TEST_F(DrawingConditionContentTest, DimensionTextsAndWhetherTheyAreShown) {
  // The four dimensions cover the forms of the text: one string split at its line feed, a list
  // with one line per entry, no text at all, and a list holding a number.
  host::Model& bolt = host::ModelBuilder(u"bolt", host::kPart)
                          .content("dimensions", json::array({{{"id", 1}, {"text", "M8\n(thread)"}},
                                                              {{"id", 2}, {"text", json::array({"A", ""})}},
                                                              {{"id", 3}},
                                                              {{"id", 4}, {"text", json::array({1})}}}))
                          .add();
  // Uses the same id as a bolt dimension, so only the owning model can tell the two apart.
  host::Model& other = host::ModelBuilder(u"other", host::kPart)
                           .content("dimensions", json::array({{{"id", 1}, {"text", "X"}}}))
                           .add();
  // The drawing shows BOLT but not the other model. Its own dimension 5 is switched off, 6 has no
  // entry and counts as shown, and dimension 2 of the bolt is erased here.
  host::Model& drawing =
      host::ModelBuilder(u"d", host::kDrawing)
          .content("models", json::array({{{"name", "BOLT"}}}))
          .content("dimensions", json::array({{{"id", 5}, {"displayed", false}}, {{"id", 6}}}))
          .content("erasedDimensions", json::array({{{"model", "BOLT"}, {"type", "part"}, {"id", 2}}}))
          .add();
  ProError status{};
  EXPECT_EQ(textOf({PRO_DIMENSION, 1, handle(bolt)}, status), (std::vector<std::u16string>{u"M8", u"(thread)"}));
  // The empty second line is kept, so line positions stay as they were entered.
  EXPECT_EQ(textOf({PRO_DIMENSION, 2, handle(bolt)}, status), (std::vector<std::u16string>{u"A", u""}));
  textOf({PRO_DIMENSION, 3, handle(bolt)}, status);
  EXPECT_EQ(status, PRO_TK_E_NOT_FOUND);
  textOf({PRO_DIMENSION, 4, handle(bolt)}, status);
  EXPECT_EQ(status, PRO_TK_GENERAL_ERROR);
  // An id the model does not have is a bad input; id 3 above exists and only lacks a text.
  textOf({PRO_DIMENSION, 9, handle(bolt)}, status);
  EXPECT_EQ(status, PRO_TK_BAD_INPUTS);

  // Erased and switched-off dimensions are successful answers of false, whereas items the drawing
  // cannot show are errors. A caller therefore has to read the status before the flag.
  const struct {
    ProModelitem item;
    ProError status;
    ProBoolean shown;
  } cases[] = {
      {{PRO_DIMENSION, 1, handle(bolt)}, PRO_TK_NO_ERROR, PRO_B_TRUE},
      {{PRO_DIMENSION, 2, handle(bolt)}, PRO_TK_NO_ERROR, PRO_B_FALSE},  // erased from this drawing
      {{PRO_DIMENSION, 5, handle(drawing)}, PRO_TK_NO_ERROR, PRO_B_FALSE},
      {{PRO_REF_DIMENSION, 6, handle(drawing)}, PRO_TK_NO_ERROR, PRO_B_TRUE},
      {{PRO_DIMENSION, 1, handle(other)}, PRO_TK_BAD_INPUTS, PRO_B_FALSE},  // a model it does not show
      {{PRO_DIMENSION, 9, handle(bolt)}, PRO_TK_BAD_INPUTS, PRO_B_FALSE},
      {{PRO_FEATURE, 1, handle(bolt)}, PRO_TK_BAD_INPUTS, PRO_B_FALSE},
  };
  // The table is const, so the copy provides an item that can be passed by non-const pointer.
  for (auto c : cases) {
    SCOPED_TRACE(c.item.id);
    // Starts as false in each round, so a true can only come from this call, and the error cases
    // show that the flag is not raised on failure.
    ProBoolean shown = PRO_B_FALSE;
    EXPECT_EQ(ProAnnotationIsShown(&c.item, handle(drawing), &shown), c.status);
    EXPECT_EQ(shown, c.shown);
  }
  ProModelitem item{PRO_DIMENSION, 1, handle(bolt)};
  ProBoolean shown = PRO_B_FALSE;
  // The item is the one shown in the first case; only the drawing argument is wrong, as it names a
  // part.
  EXPECT_EQ(ProAnnotationIsShown(&item, handle(bolt), &shown), PRO_TK_BAD_INPUTS) << "no drawing";
}

TEST_F(DrawingConditionContentTest, TheSheetOfAWholeTableIsThatOfItsFirstSegment) {
  // The first segment lies on sheet 2 and the second on sheet 1, so the answer 2 cannot be the
  // lowest sheet or the last segment's.
  host::Model& drawing =
      host::ModelBuilder(u"d", host::kDrawing)
          .content("sheets", json::array({{{"size", "A4"}}, {{"size", "A4"}}}))
          .content("tables", json::array({{{"id", 1},
                                           {"columns", {10}},
                                           {"rows", {5}},
                                           {"segments", json::array({{{"origin", {0, 0, 0}}, {"sheet", 2}},
                                                                     {{"origin", {0, 0, 0}}, {"sheet", 1}}})}}}))
          .add();
  const ProDwgtable table{PRO_DRAW_TABLE, 1, handle(drawing)};
  int sheet = 0;
  // The segment number -1 stands for the whole table, and a table that spans sheets answers with
  // the sheet of its first segment.
  EXPECT_EQ(ProDwgtableSegSheetGet(&table, -1, &sheet), PRO_TK_NO_ERROR);
  EXPECT_EQ(sheet, 2);
  // Only -1 has that special meaning; the next lower number is refused as a bad input.
  EXPECT_EQ(ProDwgtableSegSheetGet(&table, -2, &sheet), PRO_TK_BAD_INPUTS);
}

}  // namespace
