// The host's 3D notes of parts and assemblies (made, named, given text, shown, hidden,
// saved with the model) and the object toolkit's list of a solid's coordinate systems.
#include <gtest/gtest.h>

#include <string>

#include "object/model.h"
#include "session/builder.h"
#include "session/session.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

// Gives the tests a part that already has note 5, named "FIRST", and keeps the text arrays they
// hand to the toolkit until the test ends.
class HostSolidNotesTest : public zamtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    part_ = &host::ModelBuilder(u"bracket", host::kPart)
                 .content("notes", json::parse(R"([{"id": 5, "name": "FIRST", "lines": ["a"]}])"))
                 .add();
  }
  ProMdl h(host::Model* m) const { return reinterpret_cast<ProMdl>(m); }
  // A toolkit array of the texts, freed by the test.
  ProCharW** lines(std::initializer_list<const char16_t*> texts) {
    // The array holds pointers, not copies of the texts. That works because the callers pass
    // string literals, which outlive the array.
    void* array = nullptr;
    ProArrayAlloc(0, sizeof(ProCharW*), 1, &array);
    for (const char16_t* t : texts) {
      auto* text = const_cast<ProCharW*>(t);
      ProArrayObjectAdd(&array, -1, 1, &text);
    }
    // Remembered after the last element was added, since adding may move the array and change its
    // address.
    arrays_.push_back(array);
    return static_cast<ProCharW**>(array);
  }
  // Freeing here and not in the tests also covers a test that a failed assertion ends early.
  void TearDown() override {
    for (void* a : arrays_) ProArrayFree(&a);
    HostTest::TearDown();
  }
  host::Model* part_ = nullptr;
  std::vector<void*> arrays_;
};

TEST_F(HostSolidNotesTest, NotesAreMadeNamedWrittenShownAndSaved) {
  ProModelitem note{};
  // The null pointer in the second place is accepted as a line and does not make the creation
  // fail.
  ASSERT_EQ(ProSolidNoteCreate(h(part_), nullptr, lines({u"one", nullptr}), &note), PRO_TK_NO_ERROR);
  EXPECT_EQ(note.type, PRO_NOTE);
  // The new id follows the one in use: note 5 exists, so this is 6.
  EXPECT_EQ(note.id, 6);
  ProName name{};
  // A new note has no name until one is set. "first" is then refused because it differs from the
  // existing "FIRST" in case alone, while an accepted name keeps its spelling.
  EXPECT_EQ(ProModelitemNameGet(&note, name), PRO_TK_E_NOT_FOUND);
  ProName taken = u"first";
  EXPECT_EQ(ProModelitemNameSet(&note, taken), PRO_TK_E_FOUND);
  ProName wanted = u"Second";
  ASSERT_EQ(ProModelitemNameSet(&note, wanted), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProModelitemNameGet(&note, name), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(name), u"Second");
  // The note is hidden before its text is replaced. The check after reloading shows that the new
  // text did not make it visible again.
  ASSERT_EQ(ProAnnotationUndisplay(&note, nullptr, nullptr, nullptr), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProNoteTextSet(&note, lines({u"two", u"three"})), PRO_TK_NO_ERROR);

  // For an unknown note the two calls answer differently: setting the text says not found,
  // displaying it says bad input.
  ProModelitem missing{PRO_NOTE, 99, h(part_)};
  EXPECT_EQ(ProNoteTextSet(&missing, lines({u"x"})), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProAnnotationDisplay(&missing, nullptr, nullptr, nullptr), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProNoteTextSet(&note, nullptr), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProSolidNoteCreate(h(part_), h(part_), lines({u"x"}), &note), PRO_TK_BAD_INPUTS);
  host::Model& drawing = host::ModelBuilder(u"plan", host::kDrawing).add();
  EXPECT_EQ(ProSolidNoteCreate(h(&drawing), nullptr, lines({u"x"}), &note), PRO_TK_BAD_INPUTS);

  ASSERT_EQ(ProMdlSave(h(part_)), PRO_TK_NO_ERROR);
  // Erasing the part forces the retrieval below to read the saved file. The fixture's pointer to
  // the part must not be used from here on.
  ASSERT_EQ(ProMdlErase(h(part_)), PRO_TK_NO_ERROR);
  ProMdl again = nullptr;
  ASSERT_EQ(ProMdlRetrieve(u"BRACKET", PRO_MDL_PART, &again), PRO_TK_NO_ERROR);
  const json& notes = reinterpret_cast<host::Model*>(again)->content["notes"];
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[1]["name"], "Second");
  EXPECT_EQ(notes[1]["lines"], json({"two", "three"}));
  EXPECT_EQ(notes[1]["displayed"], false);
  // An item put together from type, id and model is enough to address the reloaded note. The
  // reference taken above still points into the live content, so it shows the change.
  ProModelitem reread{PRO_NOTE, 6, again};
  ASSERT_EQ(ProAnnotationDisplay(&reread, nullptr, nullptr, nullptr), PRO_TK_NO_ERROR);
  EXPECT_EQ(notes[1]["displayed"], true);
}

TEST_F(HostSolidNotesTest, CoordinateSystemsAreListedWithTheirIds) {
  const pfcModel_ptr model = wfcGetObjectFromHandle(h(part_));
  ASSERT_TRUE(model);
  EXPECT_TRUE(model->ListItems(pfcITEM_COORD_SYS)->empty());
  // The list is put in after the toolkit object was made and first asked, so the items must be
  // read from the content at the time of the call.
  part_->content["coordinateSystems"] = json::parse(R"([{"name": "CS0", "id": 12}, {"name": "CS1"}])");
  const pfcModelItems_ptr systems = model->ListItems(pfcITEM_COORD_SYS);
  ASSERT_EQ(systems->size(), 2u);
  EXPECT_EQ((*systems)[0]->GetId(), 12);
  EXPECT_EQ((*systems)[1]->GetId(), 2) << "without an id: the place in the list";
  EXPECT_EQ((*systems)[0]->GetType(), pfcITEM_COORD_SYS);
}

}  // namespace
