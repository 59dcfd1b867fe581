// What the host answers to highlighting: selections of components at any depth are recorded
// with their path, selections that lead nowhere are refused, and the object toolkit's
// session gives the current model or nothing.
#include <gtest/gtest.h>

#include <vector>

#include "object/model.h"
#include "object/pfc.h"
#include "session/builder.h"
#include "session/session.h"
#include "support/model_handle.h"
#include "support/test_support.h"
#include "toolkit/session/highlight.h"
#include "toolkit/toolkit.h"

namespace {

using zamtest::handle;

class HighlightTest : public zamtest::HostTest {
 protected:
  // FRAME holds SUB (feature 8), which holds BOLT (feature 3).
  void SetUp() override {
    zamtest::HostTest::SetUp();
    // The models are added from the bottom up, so each one a component names is already in the
    // session. The pointers returned by add() are kept to compare with what the host records.
    bolt = &host::ModelBuilder(u"bolt", host::kPart).add();
    sub = &host::ModelBuilder(u"sub", host::kAssembly).component(3, u"bolt", host::kPart).add();
    frame = &host::ModelBuilder(u"frame", host::kAssembly)
                 .component(8, u"sub", host::kAssembly)
                 .add();
  }

  // Makes a selection of a whole model, reached from FRAME through the given feature ids: {8, 3}
  // goes through SUB to BOLT. The path is not checked at this point, so a test can also build one
  // that leads nowhere. The caller frees the selection.
  ProSelection select(std::vector<int> path, host::Model& owner) {
    ProAsmcomppath comppath{};
    EXPECT_EQ(ProAsmcomppathInit(reinterpret_cast<ProSolid>(handle(*frame)), path.data(),
                                 static_cast<int>(path.size()), &comppath),
              PRO_TK_NO_ERROR);
    ProModelitem item{};
    ProMdlToModelitem(handle(owner), &item);
    ProSelection selection = nullptr;
    EXPECT_EQ(ProSelectionAlloc(&comppath, &item, &selection), PRO_TK_NO_ERROR);
    return selection;
  }

  host::Model* bolt = nullptr;
  host::Model* sub = nullptr;
  host::Model* frame = nullptr;
};

TEST_F(HighlightTest, AComponentTwoLevelsDownIsRecordedWithItsPathAndColour) {
  ProSelection selection = select({8, 3}, *bolt);
  ASSERT_EQ(ProSelectionHighlight(selection, 1), PRO_TK_NO_ERROR);
  const auto& highlights = host::session().highlights;
  ASSERT_EQ(highlights.size(), 1u);
  EXPECT_EQ(highlights[0].colour, 1);
  // The record keeps the top assembly, the ids on the way down and the model at the end. All three
  // are needed, since the same part can be placed more than once in an assembly.
  EXPECT_EQ(highlights[0].selection.top, frame);
  EXPECT_EQ(highlights[0].selection.componentPath, (std::vector<int>{8, 3}));
  EXPECT_EQ(highlights[0].selection.itemOwner, bolt);
  ProSelectionFree(&selection);
}

TEST_F(HighlightTest, SelectionsThatLeadNowhereAreRefusedAndNothingIsRecorded) {
  EXPECT_EQ(ProSelectionHighlight(nullptr, 1), PRO_TK_BAD_INPUTS);
  // Feature 9 is no component of FRAME.
  ProSelection wrongPath = select({9}, *sub);
  EXPECT_EQ(ProSelectionHighlight(wrongPath, 1), PRO_TK_BAD_INPUTS);
  ProSelectionFree(&wrongPath);
  // The selected model was erased after the selection was made.
  ProSelection erased = select({8, 3}, *bolt);
  // The path was valid when the selection was made, so the refusal shows that the host looks at
  // the models again when it highlights.
  ASSERT_EQ(ProMdlErase(handle(*bolt)), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProSelectionHighlight(erased, 1), PRO_TK_BAD_INPUTS);
  ProSelectionFree(&erased);
  EXPECT_TRUE(host::session().highlights.empty());

  // BOLT is erased by now, but SUB is still there, so {8} is a valid path. The error below
  // therefore comes from the injected failure alone, and a failing call must record nothing.
  ProSelection fine = select({8}, *sub);
  host::injectFailure("ProSelectionHighlight", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(ProSelectionHighlight(fine, 1), PRO_TK_GENERAL_ERROR);
  EXPECT_TRUE(host::session().highlights.empty());
  ProSelectionFree(&fine);
}

TEST_F(HighlightTest, TheObjectSessionGivesTheCurrentModelOrNothing) {
  pfcSession_ptr objectSession = pfcGetProESession();
  ASSERT_TRUE(objectSession);
  // Having no current model is a normal state that gives a null pointer, not an exception.
  EXPECT_EQ(objectSession->GetCurrentModel(), nullptr);
  host::session().currentModel = sub;
  // The session object was fetched before the current model was set. It has to read the session at
  // each call and not keep what it saw when it was made.
  const pfcModel_ptr current = objectSession->GetCurrentModel();
  ASSERT_TRUE(current);
  // The file name is the model's name followed by the extension of its type, so an assembly called
  // sub gives "sub.asm".
  EXPECT_EQ(current->GetFileName(), u"sub.asm");

  host::injectFailure("pfcBaseSession::GetCurrentModel", PRO_TK_GENERAL_ERROR);
  EXPECT_THROW(objectSession->GetCurrentModel(), xthrowable);
  host::injectFailure("pfcGetProESession", PRO_TK_GENERAL_ERROR);
  EXPECT_THROW(pfcGetProESession(), xthrowable);
}

}  // namespace
