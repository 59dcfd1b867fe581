// The host's detail notes, sheet scale, current model, saved views and erased
// annotations of drawings, and what a saved drawing keeps of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/builder.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

// Drives the toolkit calls on a drawing and then checks the JSON content of its model, so both the
// returned status and the stored form are pinned. The setup builds the drawing anew for each test,
// with one helper that makes note descriptions and another that lists the notes of a sheet. The
// drawing is held through two pointers to one object, a host model and a toolkit handle, so a test
// that erases and retrieves it has to renew both.
class HostNotesTest : public zamtest::HostTest {
 protected:
  // Sheets count from one, so the A4 sheet is 2 and view 4 lies on it; sheet 3 is the first that
  // does not exist. NUT is in the session but missing from the drawing's models, which the refusal
  // cases below depend on.
  void SetUp() override {
    HostTest::SetUp();
    host::session().workingDirectory = temp_.path();
    bolt_ = &host::ModelBuilder(u"bolt", host::kPart).add();
    host::ModelBuilder(u"nut", host::kPart).add();
    model_ = &host::ModelBuilder(u"plan", host::kDrawing)
                  .content("sheets", json::array({{{"size", "A3"}}, {{"size", "A4"}}}))
                  .content("models", json::array({{{"name", "BOLT"}, {"type", "part"}}}))
                  .content("views", json::array({{{"id", 4}, {"sheet", 2}}}))
                  .add();
    drawing_ = reinterpret_cast<ProDrawing>(model_);
  }
  // A record of one line per entry, each line one text per string.
  ProDtlnotedata record(ProView view, const ProVector at, const std::vector<std::vector<std::u16string>>& lines) {
    // The caller owns the returned data and must release it with ProDtlnotedataFree.
    ProDtlnotedata data = nullptr;
    EXPECT_EQ(ProDtlnotedataAlloc(drawing_, &data), PRO_TK_NO_ERROR);
    ProDtlattach attach = nullptr;
    EXPECT_EQ(ProDtlattachAlloc(PRO_DTLATTACHTYPE_FREE, view, at, nullptr, &attach), PRO_TK_NO_ERROR);
    ProDtlnotedataAttachmentSet(data, attach);
    // The attachment, and below it each text and line, is freed right after it is handed over, so
    // the data has to stay usable without the handles it was built from.
    ProDtlattachFree(attach);
    // An empty inner list still adds a line: {{u"A", u"B"}, {}} becomes two lines, the second
    // without texts.
    for (const auto& texts : lines) {
      ProDtlnoteline line = nullptr;
      ProDtlnotelineAlloc(&line);
      for (const auto& t : texts) {
        ProDtlnotetext text = nullptr;
        ProDtlnotetextAlloc(&text);
        ProDtlnotetextStringSet(text, t.c_str());
        ProDtlnotelineTextAdd(line, text);
        ProDtlnotetextFree(text);
      }
      ProDtlnotedataLineAdd(data, line);
      ProDtlnotelineFree(line);
    }
    return data;
  }
  // The lambda captures nothing, so it can be passed as a plain function pointer, and the ids
  // travel through the application data pointer instead. Pass a status where an empty sheet must
  // be told from a sheet that does not exist.
  std::vector<int> visit(int sheet, ProError* status = nullptr) {
    std::vector<int> ids;
    const ProError e = ProDrawingDtlnoteVisit(
        drawing_, sheet, nullptr,
        [](ProDtlnote* note, ProError, ProAppData data) {
          static_cast<std::vector<int>*>(data)->push_back(note->id);
          return PRO_TK_NO_ERROR;
        },
        nullptr, &ids);
    if (status) *status = e;
    return ids;
  }

  host::Model* bolt_ = nullptr;
  // Borrowed from the session. After ProMdlErase this pointer and drawing_ are stale until both
  // are set from the retrieved model.
  host::Model* model_ = nullptr;
  ProDrawing drawing_ = nullptr;
};

// Follows one note through its whole life, each step building on the last: created on a sheet,
// shown, visited, read, moved into a view, saved, reloaded and deleted. Its id stays 1 throughout.
TEST_F(HostNotesTest, NotesAreCreatedPerSheetReadBackModifiedAndDeleted) {
  ProView overlay = nullptr, missing = nullptr;
  ASSERT_EQ(ProDrawingOverlayviewGet(drawing_, 2, &overlay), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProDrawingOverlayviewGet(drawing_, 3, &missing), PRO_TK_BAD_INPUTS);
  const ProVector at = {10, 20, 0};
  ProDtlnotedata data = record(overlay, at, {{u"A", u"B"}, {}});
  ProDtlnote note{};
  ASSERT_EQ(ProDtlnoteCreate(drawing_, nullptr, data, &note), PRO_TK_NO_ERROR);
  ProDtlnotedataFree(data);
  EXPECT_EQ(model_->content["notes"][0]["displayed"], false) << "not shown before ProDtlnoteShow";
  ASSERT_EQ(ProDtlnoteShow(&note), PRO_TK_NO_ERROR);
  // The whole object is compared, so an extra or missing key fails too. The attachment has no
  // "view" key because the overlay view stands for the sheet itself, which is stored as "sheet":
  // 2.
  EXPECT_EQ(model_->content["notes"][0], json::parse(R"({"id": 1, "sheet": 2, "displayed": true,
    "attachment": {"type": 1, "location": [10.0, 20.0, 0.0]},
    "lines": [[{"text": "A"}, {"text": "B"}], []]})"));
  EXPECT_TRUE(model_->modified);

  ProError status = PRO_TK_NO_ERROR;
  EXPECT_EQ(visit(2), std::vector<int>{1});
  // Sheet 1 exists but holds no note, which is reported as not found; sheet 3 does not exist,
  // which is bad input.
  EXPECT_TRUE(visit(1, &status).empty());
  EXPECT_EQ(status, PRO_TK_E_NOT_FOUND);
  visit(3, &status);
  EXPECT_EQ(status, PRO_TK_BAD_INPUTS);

  // A note placed in a drawing view lies on that view's sheet.
  ProView view = nullptr;
  {
    ProView* views = nullptr;
    ASSERT_EQ(ProDrawingViewsCollect(drawing_, &views), PRO_TK_NO_ERROR);
    // The handle is copied out before its array goes, and it stays in use for the new attachment
    // further down. It is view 4, the only one in the drawing.
    view = views[0];
    void* array = views;
    ProArrayFree(&array);
  }
  ProDtlnotedata read = nullptr;
  ASSERT_EQ(ProDtlnoteDataGet(&note, nullptr, 0, &read), PRO_TK_NO_ERROR);
  ProDtlnoteline* lines = nullptr;
  ASSERT_EQ(ProDtlnotedataLinesCollect(read, &lines), PRO_TK_NO_ERROR);
  int count = 0;
  ProArraySizeGet(lines, &count);
  // The line without texts counts as well.
  EXPECT_EQ(count, 2);
  ProDtlnotetext* texts = nullptr;
  ASSERT_EQ(ProDtlnotelineTextsCollect(lines[0], &texts), PRO_TK_NO_ERROR);
  ProCharW* string = nullptr;
  ASSERT_EQ(ProDtlnotetextStringGet(texts[1], &string), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(string), u"B");
  ProWstringFree(string);
  double height = 0;
  // No height was given when the note was made, so the call reports that none is set rather than
  // returning a default.
  EXPECT_EQ(ProDtlnotetextHeightGet(texts[1], &height), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProDtlnotetextHeightSet(texts[1], 0), PRO_TK_BAD_INPUTS);
  // The handles go before the array, since the array is the only way to reach them. The first line
  // holds the two texts A and B.
  for (int i = 0; i < 2; ++i) ProDtlnotetextFree(texts[i]);
  void* array = texts;
  ProArrayFree(&array);
  for (int i = 0; i < count; ++i) ProDtlnotelineFree(lines[i]);
  array = lines;
  ProArrayFree(&array);

  const ProVector moved = {30, 40, 0};
  ProDtlattach attach = nullptr;
  // Same kind of attachment as before, but in a drawing view instead of the overlay view, so the
  // stored form gains "view": 4 along with the new location.
  ASSERT_EQ(ProDtlattachAlloc(PRO_DTLATTACHTYPE_FREE, view, moved, nullptr, &attach), PRO_TK_NO_ERROR);
  ProDtlnotedataAttachmentSet(read, attach);
  ProDtlattachFree(attach);
  ASSERT_EQ(ProDtlnoteModify(&note, nullptr, read), PRO_TK_NO_ERROR);
  ProDtlnotedataFree(read);
  EXPECT_EQ(model_->content["notes"][0]["attachment"], json::parse(R"({"type": 1, "view": 4, "location": [30.0, 40.0, 0.0]})"));

  ASSERT_EQ(ProMdlSave(drawing_), PRO_TK_NO_ERROR);
  // A copy, not a reference, because the erase that follows takes the model and its content away.
  const json saved = model_->content["notes"];
  ASSERT_EQ(ProMdlErase(drawing_), PRO_TK_NO_ERROR);
  ProMdl again = nullptr;
  ASSERT_EQ(ProMdlRetrieve(u"PLAN", PRO_MDL_DRAWING, &again), PRO_TK_NO_ERROR);
  drawing_ = again;
  model_ = reinterpret_cast<host::Model*>(again);
  EXPECT_EQ(model_->content["notes"], saved) << "the saved drawing keeps its notes";
  // The note handle still names the erased drawing as its owner. Only the owner has to change, as
  // the id is the same in the reloaded drawing.
  note.owner = again;
  ASSERT_EQ(ProDtlnoteDelete(&note, nullptr), PRO_TK_NO_ERROR);
  EXPECT_TRUE(model_->content["notes"].empty());
  EXPECT_EQ(ProDtlnoteDelete(&note, nullptr), PRO_TK_BAD_INPUTS) << "a deleted note is gone";
}

// Covers a note without an attachment, then one attached to a view the drawing does not have.
TEST_F(HostNotesTest, NotesNeedAnAttachmentInAViewOfTheDrawing) {
  ProDtlnotedata data = nullptr;
  ASSERT_EQ(ProDtlnotedataAlloc(drawing_, &data), PRO_TK_NO_ERROR);
  ProDtlnote note{};
  EXPECT_EQ(ProDtlnoteCreate(drawing_, nullptr, data, &note), PRO_TK_BAD_INPUTS);
  ProDtlnotedataFree(data);
  const ProVector at = {0, 0, 0};
  // A made-up handle value that matches no view, as the drawing holds only view 4.
  data = record(reinterpret_cast<ProView>(static_cast<intptr_t>(99)), at, {{u"A"}});
  EXPECT_EQ(ProDtlnoteCreate(drawing_, nullptr, data, &note), PRO_TK_BAD_INPUTS);
  ProDtlnotedataFree(data);
  // A refused create must not leave even an empty "notes" array behind.
  EXPECT_FALSE(model_->content.contains("notes"));
  ProDtlnotedata none = nullptr;
  // Note data can be made for a drawing only; BOLT is a part.
  EXPECT_EQ(ProDtlnotedataAlloc(reinterpret_cast<ProMdl>(bolt_), &none), PRO_TK_BAD_INPUTS);
}

TEST_F(HostNotesTest, SheetScaleAndCurrentModel) {
  const struct {
    double scale;
    ProError status;
  } scales[] = {{0.5, PRO_TK_NO_ERROR}, {0, PRO_TK_BAD_INPUTS}, {-2, PRO_TK_BAD_INPUTS}, {1.0 / 0.0, PRO_TK_BAD_INPUTS}};
  // The order matters: 0.5 is set first, and each later pass expects to read it back after zero, a
  // negative value and infinity are refused.
  for (const auto& c : scales) {
    EXPECT_EQ(ProDrawingScaleSet(drawing_, nullptr, 2, c.scale), c.status) << c.scale;
    double scale = 0;
    EXPECT_EQ(ProDrawingScaleGet(drawing_, nullptr, 2, &scale), PRO_TK_NO_ERROR);
    EXPECT_EQ(scale, 0.5) << "a refused scale leaves the sheet's";
  }
  EXPECT_EQ(ProDrawingScaleSet(drawing_, nullptr, 3, 1), PRO_TK_BAD_INPUTS);

  // NUT is found in the session, so the refusal comes from the drawing's model list and not from a
  // bad handle.
  ProMdl nut = reinterpret_cast<ProMdl>(host::session().findModel(u"NUT", host::kPart));
  EXPECT_EQ(ProDrawingCurrentsolidSet(drawing_, nut), PRO_TK_BAD_INPUTS) << "a model the drawing does not show";
  EXPECT_FALSE(model_->content.contains("currentModel"));
  EXPECT_EQ(ProDrawingCurrentsolidSet(drawing_, reinterpret_cast<ProMdl>(bolt_)), PRO_TK_NO_ERROR);
  EXPECT_EQ(model_->content["currentModel"], "BOLT");
}

TEST_F(HostNotesTest, SavedViewsAreListedRestoredAndRenamed) {
  ProMdl solid = reinterpret_cast<ProMdl>(bolt_);
  ProLine *names = nullptr, *alternatives = nullptr;
  // Starts at -1 so that a 0 afterwards must have been written by the call.
  int count = -1;
  ASSERT_EQ(ProViewNamesGet(solid, &names, &alternatives, &count), PRO_TK_NO_ERROR);
  EXPECT_EQ(count, 0);
  void* a = names;
  void* b = alternatives;
  ProArrayFree(&a);
  ProArrayFree(&b);
  // A drawing is listed too (the view condition asks any model).
  count = -1;
  ASSERT_EQ(ProViewNamesGet(drawing_, &names, &alternatives, &count), PRO_TK_NO_ERROR);
  EXPECT_EQ(count, 0);
  a = names;
  b = alternatives;
  ProArrayFree(&a);
  ProArrayFree(&b);

  // TOP has no alternative name. The two arrays run in parallel, so it gets an empty string at
  // index 1 rather than being left out.
  bolt_->content["savedViews"] = json::parse(R"([{"name": "FRONT", "alternativeName": "VORNE"}, {"name": "TOP"}])");
  ASSERT_EQ(ProViewNamesGet(solid, &names, &alternatives, &count), PRO_TK_NO_ERROR);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::u16string(names[1]), u"TOP");
  EXPECT_EQ(std::u16string(alternatives[0]), u"VORNE");
  EXPECT_EQ(std::u16string(alternatives[1]), u"");
  a = names;
  b = alternatives;
  ProArrayFree(&a);
  ProArrayFree(&b);

  ProView view = nullptr;
  EXPECT_EQ(ProViewRetrieve(solid, u"SIDE", &view), PRO_TK_E_NOT_FOUND);
  // The lookup ignores case, and the current view is stored in the spelling of the saved view,
  // TOP, not in that of the request.
  ASSERT_EQ(ProViewRetrieve(solid, u"top", &view), PRO_TK_NO_ERROR);
  EXPECT_EQ(bolt_->content["currentView"], "TOP");
  // An empty name and one of 32 characters are both refused, while the nine characters of
  // PLAN_VIEW are taken. The rename happens in place, so the view stays second in the list.
  EXPECT_EQ(ProViewNameSet(solid, view, u""), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProViewNameSet(solid, view, std::u16string(32, u'X').c_str()), PRO_TK_BAD_INPUTS);
  ASSERT_EQ(ProViewNameSet(solid, view, u"PLAN_VIEW"), PRO_TK_NO_ERROR);
  EXPECT_EQ(bolt_->content["savedViews"][1]["name"], "PLAN_VIEW");
}

TEST_F(HostNotesTest, OnlyAnnotationsOfTheDrawingAndItsModelsAreErased) {
  host::Model& nut = *host::session().findModel(u"NUT", host::kPart);
  // NUT gets a dimension 1 of its own, so the refusal below cannot be put down to a missing
  // dimension.
  nut.content["dimensions"] = json::array({{{"id", 1}}});
  bolt_->content["dimensions"] = json::array({{{"id", 1}}});
  ProModelitem foreign{PRO_DIMENSION, 1, reinterpret_cast<ProMdl>(&nut)};
  EXPECT_EQ(ProDrawingAnnotationErase(drawing_, &foreign), PRO_TK_BAD_INPUTS) << "the drawing does not show NUT";
  ProModelitem unknown{PRO_DIMENSION, 2, reinterpret_cast<ProMdl>(bolt_)};
  EXPECT_EQ(ProDrawingAnnotationErase(drawing_, &unknown), PRO_TK_BAD_INPUTS);
  ProModelitem shown{PRO_DIMENSION, 1, reinterpret_cast<ProMdl>(bolt_)};
  EXPECT_EQ(ProDrawingAnnotationErase(drawing_, &shown), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProDrawingAnnotationErase(drawing_, &shown), PRO_TK_NO_ERROR) << "erasing twice keeps one entry";
  // The entry holds model name and type beside the id, because an id is unique only within its
  // model: BOLT and NUT both have a dimension 1.
  EXPECT_EQ(model_->content["erasedDimensions"], json::parse(R"([{"model": "BOLT", "type": "part", "id": 1}])"));
  ProModelitem note{PRO_NOTE, 1, drawing_};
  EXPECT_EQ(ProDrawingAnnotationErase(drawing_, &note), PRO_TK_BAD_INPUTS) << "no such note";
  EXPECT_EQ(ProDrawingSheetFormatHide(drawing_, 3), PRO_TK_BAD_INPUTS);
}

}  // namespace
