// What the object toolkit answers about notes, detail notes with their text styles,
// symbol instances and the dimensions a drawing shows of its models.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "object/annotation.h"
#include "object/dimension.h"
#include "object/solid.h"
#include "session/builder.h"
#include "support/model_handle.h"
#include "support/test_support.h"

namespace {

using nlohmann::json;

using zamtest::handle;

// True when `call` throws a new xthrowable* (deleted here).
bool throwsPointer(const std::function<void()>& call) {
  // The handler matches a pointer only. An xthrowable thrown by value, as the casts do, is not
  // caught here and would leave the function, so casts are tested with EXPECT_THROW instead.
  try {
    call();
  } catch (xthrowable* failure) {
    delete failure;
    return true;
  }
  return false;
}

// Holds a part, a second part and a drawing that shows only the first. The tests read them through
// toolkit objects and change the host content behind those objects, to see that answers follow the
// content at the time of the call.
class AnnotationObjectsTest : public zamtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Two lines in both accepted forms: a bare string, and an array of texts in which a string and
    // an object with "text" may be mixed. The second line therefore has two texts, B and C.
    const json lines = json::array({"A", json::array({"B", {{"text", "C"}}})});
    // The second note has no id and is numbered by its place in the list, so it becomes 2. The
    // dimensions cross two properties: 1 and 3 are ordinary, 2 and 5 are references, and the
    // drawing below erases 3 and 5, one of each sort.
    host::Model& part =
        host::ModelBuilder(u"bolt", host::kPart)
            .content("notes", json::array({{{"id", 4}, {"lines", lines}}, {{"lines", json::array({"second"})}}}))
            .content("dimensions", json::array({{{"id", 1}, {"value", 1.0}},
                                                {{"id", 2}, {"value", 2.0}, {"reference", true}},
                                                {{"id", 3}, {"value", 3.0}, {"associative", false}},
                                                {{"id", 5}, {"value", 5.0}, {"reference", true}}}))
            .add();
    host::Model& other = host::ModelBuilder(u"nut", host::kPart).add();
    // Only the bolt is among the drawing's models; the nut stays out for the failure cases. Symbol
    // 3 points at a named definition, symbol 4 at definition 9, which does not exist, and symbol 5
    // at definition 2, which has no name.
    host::Model& drawing =
        host::ModelBuilder(u"set", host::kDrawing)
            .content("models", json::array({{{"name", "bolt"}}}))
            .content("erasedDimensions", json::array({{{"model", "BOLT"}, {"type", "part"}, {"id", 3}},
                                                      {{"model", "BOLT"}, {"type", "part"}, {"id", 5}}}))
            .content("notes", json::array({{{"id", 7}, {"name", "TITLE"}, {"lines", lines}},
                                           {{"id", 8},
                                            {"lines", json::array({json::array({{{"text", "S"},
                                                                                 {"height", 2.5},
                                                                                 {"font", "cal"},
                                                                                 {"underline", true},
                                                                                 {"slant", 12},
                                                                                 {"thickness", 0.3},
                                                                                 {"width", 0.8}}})})}}}))
            .content("symbolDefinitions", json::array({{{"id", 1}, {"name", "WELD"}}, {{"id", 2}}}))
            .content("symbols", json::array({{{"id", 3}, {"definition", 1}},
                                             {{"id", 4}, {"definition", 9}},
                                             {{"id", 5}, {"definition", 2}}}))
            .add();
    // Kept beside the toolkit objects so that a test can edit the content of a model whose items
    // it already holds.
    partModel_ = &part;
    drawingModel_ = &drawing;
    part_ = wfcGetObjectFromHandle(handle(part));
    other_ = wfcGetObjectFromHandle(handle(other));
    drawing_ = wfcGetObjectFromHandle(handle(drawing));
  }
  pfcModel_ptr part_, other_, drawing_;
  host::Model* partModel_ = nullptr;
  host::Model* drawingModel_ = nullptr;
};

// Keeps the order of the list, so comparing the result checks the order of the items as well as
// their ids.
std::vector<int> ids(const pfcModelItems_ptr& items) {
  std::vector<int> out;
  for (const auto& item : *items) out.push_back(item->GetId());
  return out;
}

TEST_F(AnnotationObjectsTest, ItemsByModelKind) {
  // A drawing's notes are its detail notes, listed once; a solid has no detail items.
  const struct {
    // Refers to a pointer of the fixture, which outlives the table.
    const pfcModel_ptr& model;
    int type;
    std::vector<int> ids;
  } cases[] = {{part_, pfcITEM_NOTE, {4, 2}},
               {part_, pfcITEM_DTL_NOTE, {}},
               {part_, pfcITEM_DTL_SYM_INSTANCE, {}},
               {drawing_, pfcITEM_NOTE, {}},
               {drawing_, pfcITEM_DTL_NOTE, {7, 8}},
               {drawing_, pfcITEM_DTL_SYM_INSTANCE, {3, 4, 5}},
               {other_, pfcITEM_NOTE, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const pfcModelItems_ptr items = c.model->ListItems(c.type);
    EXPECT_EQ(ids(items), c.ids);
    // Each item must carry the type it was asked for: a drawing's notes report themselves as
    // detail notes, a part's as plain notes.
    for (const auto& item : *items) EXPECT_EQ(item->GetType(), c.type);
  }
}

TEST_F(AnnotationObjectsTest, NoteLinesAndDetailTexts) {
  const pfcNote_ptr note = pfcNote::cast(part_->ListItems(pfcITEM_NOTE)->at(0));
  // GetLines joins the texts of one line: "B" and "C" become the single string "BC".
  EXPECT_EQ(note->GetLines(), (xstringsequence{u"A", u"BC"}));
  // A note of a solid is not a detail note, and the cast refuses it.
  EXPECT_THROW(pfcDetailNoteItem::cast(note), xthrowable);

  const pfcModelItems_ptr details = drawing_->ListItems(pfcITEM_DTL_NOTE);
  EXPECT_EQ(details->at(0)->GetName(), xstring(u"TITLE"));
  // Note 8 has no name in the content; the answer is an empty string, not a failure.
  EXPECT_EQ(details->at(1)->GetName(), xstring(u""));
  // Unlike GetLines, GetTextLines keeps the texts of a line apart, so the second line has two
  // entries.
  const pfcDetailTextLines_ptr plain = pfcDetailNoteItem::cast(details->at(0))->GetTextLines(pfcDISPMODE_SYMBOLIC);
  ASSERT_EQ(plain->size(), 2u);
  ASSERT_EQ(plain->at(1)->GetTexts().size(), 2u);
  // B is a bare string without any style, so every style getter must give its default: the font
  // name "font", a width factor of 1.0, no underline and zero for the rest.
  const pfcDetailText& b = *plain->at(1)->GetTexts()[0];
  EXPECT_EQ(b.GetText(), xstring(u"B"));
  EXPECT_EQ(b.GetFontName(), xstring(u"font"));
  EXPECT_FALSE(b.GetIsUnderlined());
  EXPECT_EQ(b.GetTextHeight(), 0.0);
  EXPECT_EQ(b.GetSlantAngle(), 0.0);
  EXPECT_EQ(b.GetTextThickness(), 0.0);
  EXPECT_EQ(b.GetTextWidthFactor(), 1.0);
  // Note 8 sets each style key, so each getter must now give the stored value instead of the
  // default.
  const pfcDetailTextLines_ptr styled = pfcDetailNoteItem::cast(details->at(1))->GetTextLines(pfcDISPMODE_SYMBOLIC);
  const pfcDetailText& s = *styled->at(0)->GetTexts()[0];
  EXPECT_EQ(s.GetFontName(), xstring(u"cal"));
  EXPECT_TRUE(s.GetIsUnderlined());
  EXPECT_EQ(s.GetTextHeight(), 2.5);
  EXPECT_EQ(s.GetSlantAngle(), 12.0);
  EXPECT_EQ(s.GetTextThickness(), 0.3);
  EXPECT_EQ(s.GetTextWidthFactor(), 0.8);

  // A malformed style or a note that is gone cannot be read.
  host::Model& drawing = *drawingModel_;
  // The note object was listed before this edit and still sees it, because the lines are read from
  // the content at each call. A height that is text makes the whole read fail.
  drawing.content["notes"][1]["lines"][0][0]["height"] = "big";
  const pfcDetailNoteItem_ptr second = pfcDetailNoteItem::cast(details->at(1));
  EXPECT_TRUE(throwsPointer([&] { second->GetTextLines(pfcDISPMODE_SYMBOLIC); }));
  // Index 1 is note 8, the one `second` stands for. With its entry gone the object remains, but
  // reading it throws.
  drawing.content["notes"].erase(1);
  EXPECT_TRUE(throwsPointer([&] { second->GetTextLines(pfcDISPMODE_NUMERIC); }));
  partModel_->content["notes"].erase(0);
  EXPECT_TRUE(throwsPointer([&] { note->GetLines(); }));
}

TEST_F(AnnotationObjectsTest, SymbolInstancesNameTheirDefinitions) {
  const pfcModelItems_ptr instances = drawing_->ListItems(pfcITEM_DTL_SYM_INSTANCE);
  // Follows the whole chain from the instance through its definition to the name; a failure at any
  // step leaves the lambda as an exception.
  auto definitionName = [](const pfcModelItem_ptr& item) {
    return pfcDetailSymbolInstItem::cast(item)->GetInstructions(true)->GetSymbolDef()->GetInstructions()->GetName();
  };
  EXPECT_EQ(definitionName(instances->at(0)), xstring(u"WELD"));
  // An instance of a definition the drawing lacks, a definition without a name.
  EXPECT_TRUE(throwsPointer([&] { definitionName(instances->at(1)); }));
  // The definition exists here but has no name. That is a failure, whereas a detail note without a
  // name gives an empty string.
  EXPECT_TRUE(throwsPointer([&] { definitionName(instances->at(2)); }));
}

TEST_F(AnnotationObjectsTest, ShownDimensionsOfADrawing) {
  const pfcDrawing_ptr drawing = pfcDrawing::cast(drawing_);
  const pfcSolid_ptr bolt = pfcSolid::cast(part_);
  // Erased dimensions (3, 5) are not shown; references and ordinary ones apart.
  EXPECT_EQ(ids(drawing->CollectShownDimensions(bolt)), (std::vector<int>{1}));
  // Of the references 2 and 5 only 2 is left, since 5 is erased.
  const pfcModelItems_ptr references = drawing->CollectShownRefDimensions(bolt);
  EXPECT_EQ(ids(references), (std::vector<int>{2}));
  EXPECT_TRUE(pfcDimension::cast(references->at(0))->IsReference());
  // Dimension 2 says nothing about being associative, and then the answer is true.
  EXPECT_TRUE(wfcAnnotation::cast(references->at(0))->IsAssociative(drawing));

  // Without the list nothing counts as erased. The drawing object is the same as before, so the
  // next call has to read the content anew: 3 joins 1, while 2 and 5 stay out as references.
  drawingModel_->content.erase("erasedDimensions");
  const pfcModelItems_ptr all = drawing->CollectShownDimensions(bolt);
  EXPECT_EQ(ids(all), (std::vector<int>{1, 3}));
  EXPECT_FALSE(wfcAnnotation::cast(all->at(1))->IsAssociative(drawing));
  EXPECT_THROW(wfcAnnotation::cast(part_->ListItems(pfcITEM_NOTE)->at(0)), xthrowable);

  // A model the drawing does not show.
  EXPECT_TRUE(throwsPointer([&] { drawing->CollectShownDimensions(pfcSolid::cast(other_)); }));
  EXPECT_TRUE(throwsPointer([&] { drawing->CollectShownRefDimensions(pfcSolid::cast(other_)); }));
}

TEST_F(AnnotationObjectsTest, InjectedFailures) {
  const pfcDrawing_ptr drawing = pfcDrawing::cast(drawing_);
  const pfcSolid_ptr bolt = pfcSolid::cast(part_);
  // All objects are fetched before any failure is injected, because CollectShownDimensions, used
  // for the last of them, is itself made to fail further down.
  const pfcModelItem_ptr note = part_->ListItems(pfcITEM_NOTE)->at(0);
  const pfcModelItem_ptr detail = drawing_->ListItems(pfcITEM_DTL_NOTE)->at(0);
  const pfcModelItem_ptr instance = drawing_->ListItems(pfcITEM_DTL_SYM_INSTANCE)->at(0);
  const pfcModelItem_ptr dimension = drawing->CollectShownDimensions(bolt)->at(0);
  // `call` is the name the failure is injected under and `run` the code that must reach that call.
  const struct {
    const char* call;
    std::function<void()> run;
  } cases[] = {
      {"pfcNote::GetLines", [&] { pfcNote::cast(note)->GetLines(); }},
      {"pfcDetailNoteItem::GetTextLines",
       [&] { pfcDetailNoteItem::cast(detail)->GetTextLines(pfcDISPMODE_SYMBOLIC); }},
      {"pfcDetailSymbolInstItem::GetInstructions",
       [&] { pfcDetailSymbolInstItem::cast(instance)->GetInstructions(true); }},
      {"pfcDetailSymbolDefItem::GetInstructions",
       [&] { pfcDetailSymbolInstItem::cast(instance)->GetInstructions(true)->GetSymbolDef()->GetInstructions(); }},
      {"wfcAnnotation::IsAssociative", [&] { wfcAnnotation::cast(dimension)->IsAssociative(drawing); }},
      {"pfcModel2D::CollectShownDimensions", [&] { drawing->CollectShownDimensions(bolt); }},
      {"pfcModel2D::CollectShownRefDimensions", [&] { drawing->CollectShownRefDimensions(bolt); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    // The clean run comes first, so that the throw after the injection can only come from the
    // injection.
    EXPECT_FALSE(throwsPointer(c.run));
    // The failure has to be used up by the one run that follows. The row for the symbol definition
    // passes through the instance's GetInstructions, which the row before made fail, and its clean
    // run must succeed.
    host::injectFailure(c.call, -1);
    EXPECT_TRUE(throwsPointer(c.run));
  }
  // The casts have a loop of their own because their injected failures are thrown by value, which
  // throwsPointer does not catch.
  for (const char* cast : {"pfcNote::cast", "pfcDetailNoteItem::cast", "pfcDetailSymbolInstItem::cast",
                           "wfcAnnotation::cast"}) {
    SCOPED_TRACE(cast);
    host::injectFailure(cast, -1);
    const std::string which = cast;
    // The block runs the one cast whose name was injected. A name without a branch would run
    // nothing, and the missing throw would fail the test.
    EXPECT_THROW(
        {
          if (which == "pfcNote::cast") pfcNote::cast(note);
          if (which == "pfcDetailNoteItem::cast") pfcDetailNoteItem::cast(detail);
          if (which == "pfcDetailSymbolInstItem::cast") pfcDetailSymbolInstItem::cast(instance);
          if (which == "wfcAnnotation::cast") wfcAnnotation::cast(dimension);
        },
        xthrowable);
  }
}

}  // namespace
