// setAppearance: the gallery macros and the surfaces it selects first.
#include <gtest/gtest.h>

#include "support/action_run.h"
#include "session/builder.h"

namespace {

using nlohmann::json;
using zamtest::logHas;
using zamtest::runAction;

// Checks setAppearance, which runs a host macro that picks a named entry in the appearance
// gallery. For the whole model the macro itself selects the root of the tree; for a choice by name
// or type the action first puts surfaces into the session's selection buffer and then runs a macro
// without that step. The tests read the buffer and executedMacros from the shared session, so each
// table case resets it first. The tail below starts with the backquote that closes the gallery
// name placed before it.
constexpr char16_t kTail[] = u"`;~ Close `main_dlg_cur` `View:ProCmdViewGallery`; ~ Command `ProCmdViewGallery`";

class AppearanceGalleryTest : public zamtest::LoggedTest {
 protected:
  // The tens digit of a surface id is its feature: 11 and 12 lie on HOLE_A, 31 on HOLE_B and 41 on
  // CUT_1. HOLE_DTM matches HOLE* too but has nothing to select.
  host::Model& part() {
    return host::ModelBuilder(u"block", host::kPart)
        .feature(1, 917, u"HOLE_A")
        .feature(2, 923, u"HOLE_DTM")  // a datum: no surfaces of its own
        .feature(3, 911, u"HOLE_B")
        .feature(4, 917, u"CUT_1")
        .content("surfaces", json::array({{{"id", 11}, {"feature", 1}}, {{"id", 12}, {"feature", 1}},
                                          {{"id", 31}, {"feature", 3}}, {{"id", 41}, {"feature", 4}}}))
        .add();
  }
  int run(host::Model& m, const std::u16string& attributes) {
    return runAction(u"<a type=\"setAppearance\" version=\"3\" forPRT=\"true\" " + attributes + u"/>",
                     reinterpret_cast<ProMdl>(&m));
  }
  // Keeps order and duplicates, so the comparison also fails if surfaces are selected in another
  // sequence or twice.
  static std::vector<int> selectedIds() {
    std::vector<int> ids;
    for (const auto& s : host::session().selectionBuffer) ids.push_back(s.itemId);
    return ids;
  }
};

TEST_F(AppearanceGalleryTest, WholeModelMacro) {
  host::Model& m = part();
  EXPECT_EQ(run(m, u"complModel=\"1\" named=\"ref_color1\""), 0);
  // ASSERT stops the test here, because reading element 0 of an empty vector would be undefined.
  ASSERT_EQ(host::session().executedMacros.size(), 1u);
  // The comparison is exact, down to the missing blank after the first tilde.
  EXPECT_EQ(host::session().executedMacros[0],
            std::u16string(u"~Select `main_dlg_cur` `PHTLeft.AssyTree` 1 `node0`;~ Activate `main_dlg_cur` "
                           u"`page_View_control_btn` 1;~ Select `main_dlg_cur` `View:ProCmdViewGallery`;~ Select "
                           u"`main_dlg_cur` `ProCmdViewGallery_layoutph.palette_holder.myAppPalette.NamesList` 1 "
                           u"`ref_color1") +
                kTail);
  EXPECT_TRUE(logHas("complete Model"));
  EXPECT_TRUE(logHas("Color for the complete model is set"));
}

TEST_F(AppearanceGalleryTest, SelectedSurfacesThenTheMacro) {
  struct Case {
    const char* what;
    std::u16string attributes;
    std::vector<int> selected;
  };
  const std::vector<Case> cases = {
      {"by name: a datum in between does not end the visit", u"complModel=\"2\" kename=\"HOLE*\"", {11, 12, 31}},
      {"by type (list index 92: holes)", u"complModel=\"3\" selft=\"92\"", {31}},
      {"another choice selects nothing", u"complModel=\"4\" kename=\"*\"", {}},
  };
  for (const auto& c : cases) {
    host::resetSession();
    host::Model& m = part();
    // Surface 41 lies on CUT_1 and is expected in no case, so it would show up in selectedIds() if
    // the old selection survived.
    host::session().selectionBuffer.push_back({&m, {}, 5, 41, &m});  // cleared first
    EXPECT_EQ(run(m, c.attributes + u" named=\"Steel\""), 0) << c.what;
    EXPECT_EQ(selectedIds(), c.selected) << c.what;
    // The macro runs once even in the case that selects nothing.
    ASSERT_EQ(host::session().executedMacros.size(), 1u) << c.what;
    EXPECT_EQ(host::session().executedMacros[0],
              std::u16string(u"~ Activate `main_dlg_cur` `page_View_control_btn` 1;~ Select `main_dlg_cur` "
                             u"`View:ProCmdViewGallery`;~ Select `main_dlg_cur` "
                             u"`ProCmdViewGallery_layoutph.palette_holder.myAppPalette.NamesList` 1 `Steel") +
                  kTail)
        << c.what;
  }
}

TEST_F(AppearanceGalleryTest, ANameThatWouldBreakTheMacroRunsNothing) {
  host::Model& m = part();
  // %FINISH% is replaced by this parameter's value. Its backquote would close the quoted name
  // early and the rest would be read as a further command.
  m.content["parameters"] = json::array({{{"name", "FINISH"}, {"value", "x`;~ Command `ProCmdExit"}}});
  EXPECT_EQ(run(m, u"complModel=\"1\" named=\"%FINISH%\""), 0);
  EXPECT_TRUE(logHas("holds a backquote"));
  EXPECT_TRUE(host::session().executedMacros.empty());

  EXPECT_EQ(run(m, u"complModel=\"1\""), 0) << "no name: nothing to apply";
  EXPECT_TRUE(host::session().executedMacros.empty());
}

}  // namespace
