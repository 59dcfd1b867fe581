// The host's note-text styles, replaced note lines, erased notes and dimension values
// set on solids, with what a saved model keeps of them.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "session/builder.h"
#include "support/test_support.h"
#include "toolkit/features/dimension_values.h"
#include "toolkit/drawings/note_texts.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

// The fixture holds one drawing with note 12: a single line made of "Old" at height 3.5 and
// "tail". "tail" is given as a bare string, so it has no height of its own, and the first test
// plays the two styles against each other.
class HostNoteTextsTest : public zamtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    host::session().workingDirectory = temp_.path();
    model_ = &host::ModelBuilder(u"plan", host::kDrawing)
                  .content("sheets", json::array({{{"size", "A3"}}}))
                  .content("notes", json::parse(R"([{"id": 12, "sheet": 1, "displayed": true,
                      "lines": [[{"text": "Old", "height": 3.5}, "tail"]]}])"))
                  .add();
    // The handle is the host model's address, so a test can pass drawing_ to the toolkit and look
    // into model_->content for the same object.
    drawing_ = reinterpret_cast<ProDrawing>(model_);
  }
  // Returns the strings of a line's texts in order. The collected texts and their array are
  // released here: each text first, then the array that holds the pointers to them.
  std::vector<std::u16string> strings(ProDtlnoteline line) {
    ProDtlnotetext* texts = nullptr;
    EXPECT_EQ(ProDtlnotelineTextsCollect(line, &texts), PRO_TK_NO_ERROR);
    int n = 0;
    ProArraySizeGet(texts, &n);
    std::vector<std::u16string> out;
    for (int i = 0; i < n; ++i) {
      ProCharW* s = nullptr;
      ProDtlnotetextStringGet(texts[i], &s);
      // push_back copies the characters, so it must come before ProWstringFree; the other way
      // round would read freed memory.
      out.push_back(s);
      ProWstringFree(s);
      ProDtlnotetextFree(texts[i]);
    }
    ProArrayFree(reinterpret_cast<void**>(&texts));
    return out;
  }
  host::Model* model_ = nullptr;
  ProDrawing drawing_ = nullptr;
};

TEST_F(HostNoteTextsTest, StyleTravelsToANewTextAndLinesAreReplacedWhole) {
  ProDtlnote note{PRO_NOTE, 12, drawing_};
  ProDtlnotedata data = nullptr;
  ASSERT_EQ(ProDtlnoteDataGet(&note, nullptr, 1, &data), PRO_TK_NO_ERROR);
  ProDtlnoteline* lines = nullptr;
  ASSERT_EQ(ProDtlnotedataLinesCollect(data, &lines), PRO_TK_NO_ERROR);
  ProDtlnotetext* texts = nullptr;
  ASSERT_EQ(ProDtlnotelineTextsCollect(lines[0], &texts), PRO_TK_NO_ERROR);

  ProTextStyle style = nullptr;
  ASSERT_EQ(ProDtlnotetextStyleGet(texts[0], &style), PRO_TK_NO_ERROR);
  ProDtlnotetext added = nullptr;
  ProDtlnotetextAlloc(&added);
  ProDtlnotetextStringSet(added, u"New");
  // Of the text's own properties only the string was set, so the 3.5 read below can have come only
  // from the style of "Old".
  ASSERT_EQ(ProDtlnotetextStyleSet(added, style), PRO_TK_NO_ERROR);
  // Freeing the style before the height is read shows that the text does not lean on the style
  // object. The call also sets the caller's pointer back to null.
  ASSERT_EQ(ProTextStyleFree(&style), PRO_TK_NO_ERROR);
  EXPECT_EQ(style, nullptr);
  double height = 0;
  ASSERT_EQ(ProDtlnotetextHeightGet(added, &height), PRO_TK_NO_ERROR);
  EXPECT_EQ(height, 3.5);
  // A text of the default height hands on no height.
  ASSERT_EQ(ProDtlnotetextStyleGet(texts[1], &style), PRO_TK_NO_ERROR);
  // The second style replaces the first outright: the 3.5 set above does not linger, and the
  // height reads as not found.
  ASSERT_EQ(ProDtlnotetextStyleSet(added, style), PRO_TK_NO_ERROR);
  ProTextStyleFree(&style);
  EXPECT_EQ(ProDtlnotetextHeightGet(added, &height), PRO_TK_E_NOT_FOUND);

  // Two lines replace the one: the record holds copies, the caller frees its own.
  ProDtlnoteline second = nullptr;
  ProDtlnotelineAlloc(&second);
  ProDtlnotelineTextAdd(second, added);
  // Index -1 appends, so the array holds the collected line and then the new one. The address of
  // the pointer is passed because growing the array may move it.
  ProArrayObjectAdd(reinterpret_cast<void**>(&lines), -1, 1, &second);
  ASSERT_EQ(ProDtlnotedataLinesSet(data, lines), PRO_TK_NO_ERROR);
  int count = 0;
  ProArraySizeGet(lines, &count);
  // The lines, texts and array are freed before ProDtlnoteModify uses the record, so a record that
  // had kept the caller's pointers would fail there.
  for (int i = 0; i < count; ++i) ProDtlnotelineFree(lines[i]);
  ProArrayFree(reinterpret_cast<void**>(&lines));
  ProDtlnotetextFree(added);
  for (int i = 0; i < 2; ++i) ProDtlnotetextFree(texts[i]);
  ProArrayFree(reinterpret_cast<void**>(&texts));

  // Erasing turns the displayed flag off and leaves the note in the drawing, which is why it can
  // be modified while erased and then shown again.
  ASSERT_EQ(ProDtlnoteErase(&note), PRO_TK_NO_ERROR);
  EXPECT_EQ(model_->content["notes"][0]["displayed"], false);
  ASSERT_EQ(ProDtlnoteModify(&note, nullptr, data), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDtlnoteShow(&note), PRO_TK_NO_ERROR);
  EXPECT_EQ(model_->content["notes"][0]["displayed"], true);
  ProDtlnotedataFree(data);

  // A new record is read from the note, so the checks below see what the modify stored and not
  // what the freed record held.
  ASSERT_EQ(ProDtlnoteDataGet(&note, nullptr, 1, &data), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDtlnotedataLinesCollect(data, &lines), PRO_TK_NO_ERROR);
  ProArraySizeGet(lines, &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(strings(lines[0]), (std::vector<std::u16string>{u"Old", u"tail"}));
  EXPECT_EQ(strings(lines[1]), std::vector<std::u16string>{u"New"});
  // "New" is stored without a height key, since the style last set on it came from the text of
  // default height.
  EXPECT_EQ(model_->content["notes"][0]["lines"][1][0], json::parse(R"({"text": "New"})"));
  for (int i = 0; i < count; ++i) ProDtlnotelineFree(lines[i]);
  ProArrayFree(reinterpret_cast<void**>(&lines));

  // An empty array leaves a record without lines.
  ProDtlnoteline* none = nullptr;
  ProArrayAlloc(0, sizeof(ProDtlnoteline), 1, reinterpret_cast<void**>(&none));
  // No ProDtlnoteModify follows, so this step is about the record alone.
  ASSERT_EQ(ProDtlnotedataLinesSet(data, none), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDtlnotedataLinesCollect(data, &lines), PRO_TK_NO_ERROR);
  ProArraySizeGet(lines, &count);
  EXPECT_EQ(count, 0);
  ProArrayFree(reinterpret_cast<void**>(&lines));
  ProArrayFree(reinterpret_cast<void**>(&none));
  ProDtlnotedataFree(data);

  ProDtlnote missing{PRO_NOTE, 99, drawing_};
  // An id the drawing does not hold is a bad input here, not a "not found".
  EXPECT_EQ(ProDtlnoteErase(&missing), PRO_TK_BAD_INPUTS);
}

TEST_F(HostNoteTextsTest, DimensionValuesAreSetAndSavedExceptWhereTheHostRefuses) {
  // Only d1 can be set: d2 is a reference dimension and d3 is driven by a relation, so both must
  // refuse and keep 6.0 and 7.0.
  host::Model& bolt =
      host::ModelBuilder(u"bolt", host::kPart)
          .content("dimensions", json::parse(R"([{"id": 1, "name": "d1", "value": 5.0},
              {"id": 2, "name": "d2", "value": 6.0, "reference": true},
              {"id": 3, "name": "d3", "value": 7.0, "driver": "relation"}])"))
          .add();
  ProMdl handle = reinterpret_cast<ProMdl>(&bolt);
  // The field after is what the dimension must read once the call is over, whatever its status, so
  // a refusal that still changed the value fails too. The rows share one part and run in order:
  // the NaN row expects 12.5 because the first row set it.
  struct Case {
    int id;
    double value;
    ProError status;
    double after;
  } cases[] = {
      {1, 12.5, PRO_TK_NO_ERROR, 12.5},
      {2, 1.0, PRO_TK_CANT_MODIFY, 6.0},
      {3, 1.0, PRO_TK_CANT_MODIFY, 7.0},
      {1, std::numeric_limits<double>::quiet_NaN(), PRO_TK_BAD_INPUTS, 12.5},
  };
  for (const auto& c : cases) {
    ProDimension d{PRO_DIMENSION, c.id, handle};
    EXPECT_EQ(ProDimensionValueSet(&d, c.value), c.status) << c.id;
    double value = 0;
    ASSERT_EQ(ProDimensionValueGet(&d, &value), PRO_TK_NO_ERROR);
    EXPECT_EQ(value, c.after) << c.id;
  }
  ProDimension absent{PRO_DIMENSION, 9, handle};
  EXPECT_EQ(ProDimensionValueSet(&absent, 1.0), PRO_TK_BAD_INPUTS);
  EXPECT_TRUE(bolt.modified);

  ASSERT_EQ(ProMdlSave(handle), PRO_TK_NO_ERROR);
  // With the part gone from the session, the retrieve has to read the saved file. The handle and
  // the reference to the part must not be used after this.
  ASSERT_EQ(ProMdlErase(handle), PRO_TK_NO_ERROR);
  ProMdl again = nullptr;
  ASSERT_EQ(ProMdlRetrieve(u"BOLT", PRO_MDL_PART, &again), PRO_TK_NO_ERROR);
  ProDimension d{PRO_DIMENSION, 1, again};
  double value = 0;
  ASSERT_EQ(ProDimensionValueGet(&d, &value), PRO_TK_NO_ERROR);
  EXPECT_EQ(value, 12.5) << "the saved part keeps the value";
}

}  // namespace
