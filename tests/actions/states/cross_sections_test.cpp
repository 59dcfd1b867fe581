// Adding, deleting, converting, activating and showing cross sections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/action_run.h"
#include "support/state_log.h"
#include "session/builder.h"
#include "support/wide_text.h"
#include "system/codepage.h"

namespace {

using nlohmann::json;
using zamtest::logHas;
using zamtest::runAction;

using zamtest::wide;

// Entries come back in stored order. A model whose content has no "crossSections" gives an empty
// vector, and an entry without a name gives "", so the size still equals the number of stored
// sections.
std::vector<std::string> sectionNames(const host::Model& m) {
  std::vector<std::string> out;
  for (const auto& e : m.content.value("crossSections", json::array())) out.push_back(e.value("name", ""));
  return out;
}

// The session keeps macros in the order they were played, so back() is the newest one and a test
// with several runs sees the macros of all its runs together.
std::vector<std::string> macros() {
  std::vector<std::string> out;
  for (const auto& m : host::session().executedMacros) out.push_back(sys::utf16ToUtf8(m));
  return out;
}

// The tests send an action as XML through run() and then look at three places: the log, the part's
// JSON content and the macros of the session. The return value does not tell success from refusal
// here, because a refused action answers 0 as well, so a new test has to check one of the other
// three.
class CrossSectionsTest : public zamtest::LoggedTest {
 protected:
  // Feature 4 has a name that fits "DTM*" but the type 917, and it stands before the two features
  // of type 923. A search that went by name alone would stop at it.
  host::Model& part(json sections = json::array()) {
    return host::ModelBuilder(u"P", host::kPart)
        .feature(4, 917, u"DTM_EXTRUDE")
        .feature(6, 923, u"DTM1")
        .feature(8, 923, u"DTM2")
        .content("crossSections", std::move(sections))
        .add();
  }
  // The attributes are pasted into the element as they are, so a test must write them as valid
  // XML. A null model is passed on as a null ProMdl.
  int run(host::Model* m, const std::string& type, const std::string& attributes) {
    return runAction(wide("<a type=\"" + type + "\" version=\"3\" forPRT=\"true\" " + attributes + "/>"),
                     m ? reinterpret_cast<ProMdl>(m) : nullptr);
  }
};

TEST_F(CrossSectionsTest, AddCutsThroughTheFirstMatchingDatumPlane) {
  host::Model& p = part();
  // The first feature to fit the pattern is DTM_EXTRUDE, yet the log names feature 6, which shows
  // that the type is checked too.
  EXPECT_EQ(run(&p, "addXsec", R"(planename="DTM*" name="A")"), 0);
  EXPECT_TRUE(logHas("6 - DTM1 - 1 - 923"));
  EXPECT_TRUE(logHas("Created cross section"));
  // The section stores the id of the plane, not of the feature: feature 6 gives 7 here, and
  // feature 8 gives 9 below.
  EXPECT_EQ(p.content["crossSections"][0]["planeId"], 7);
  EXPECT_FALSE(p.content["crossSections"][0].contains("distance"));

  // Plane names match without regard to case. The blanks around the number are skipped and the
  // exponent is read: -2.5e1 is -2.5 * 10 = -25.
  EXPECT_EQ(run(&p, "addXsec", R"(planename="dtm2" name="B" xsectype="parallel" distance=" -2.5e1 ")"), 0);
  EXPECT_EQ(p.content["crossSections"][1]["planeId"], 9);
  EXPECT_EQ(p.content["crossSections"][1]["distance"], -25.0);
  EXPECT_EQ(sectionNames(p), (std::vector<std::string>{"A", "B"}));
}

TEST_F(CrossSectionsTest, AddFailuresSayWhyAndMakeNothing) {
  // The existing "A" makes the first case fail, since "a" counts as the same name.
  host::Model& p = part(json::array({{{"name", "A"}}}));
  const struct {
    const char* attributes;
    const char* line;
    const char* inject;
  } cases[] = {
      {R"(planename="DTM1" name="a")", "Can't create cross section (Name be already in use)", nullptr},
      {R"(planename="DTM1" name="B")", "Can't create cross section (Plane failure)", "ProXsecPlanarCreate"},
      {R"(planename="DTM1" name="B" xsectype="parallel" distance="1")", "Can't create cross section", "ProXsecParallelCreate"},
      {R"(planename="DTM9" name="B")", "Plane couldn't be found", nullptr},
      {R"(planename="/[/" name="B")", "Invalid name pattern '/[/'", nullptr},
      {R"(planename="DTM1" name="B" xsectype="parallel" distance="abc")", "'abc' is no distance", nullptr},
      {R"(planename="DTM1" name="B" xsectype="parallel" distance="")", "'' is no distance", nullptr},
      {R"(planename="DTM1" name="A_NAME_OF_THIRTY_FIVE_CHARACTERS__")",
       "The name 'A_NAME_OF_THIRTY_FIVE_CHARACTERS__' is longer than 31 characters", nullptr},
  };
  // The cases share one model, so a section made by mistake in one of them stays there until the
  // check after the loop.
  for (const auto& c : cases) {
    zamtest::clearRunLog();
    // The status decides the text: PRO_TK_BAD_INPUTS from the planar call is reported as a plane
    // failure, while the general error of the parallel call has no reason added.
    if (c.inject)
      host::injectFailure(c.inject, std::string(c.inject) == "ProXsecPlanarCreate" ? PRO_TK_BAD_INPUTS : PRO_TK_GENERAL_ERROR);
    EXPECT_EQ(run(&p, "addXsec", c.attributes), 0);
    EXPECT_TRUE(logHas(c.line)) << c.attributes << "\n" << zamtest::logText();
    EXPECT_FALSE(logHas("Created cross section")) << c.attributes;
  }
  EXPECT_EQ(sectionNames(p), (std::vector<std::string>{"A"}));
}

TEST_F(CrossSectionsTest, DeleteTakesTheFirstMatchPerPattern) {
  host::Model& p = part(json::array({{{"name", "A"}}, {{"name", "B"}}, {{"name", "C"}}}));
  // All three names fit "*", but one pattern removes one section, so B and C stay.
  EXPECT_EQ(run(&p, "deleteXsec", R"(name_0="*")"), 0);
  EXPECT_EQ(sectionNames(p), (std::vector<std::string>{"B", "C"}));
  EXPECT_TRUE(logHas("Delete A"));
  // The numbers of the name attributes may have gaps. name_1 removes C, name_4 then finds no C,
  // and name_9 does not touch B.
  EXPECT_EQ(run(&p, "deleteXsec", R"(name_1="C" name_4="C" name_9="/]/")"), 0);
  EXPECT_EQ(sectionNames(p), (std::vector<std::string>{"B"}));
  host::injectFailure("ProXsecDelete", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(&p, "deleteXsec", R"(name_0="B")"), 0);
  EXPECT_TRUE(logHas("B can't be deleted"));
}

TEST_F(CrossSectionsTest, SetPlaysTheActivateMacroWithTheLowerCaseName) {
  // OTHER makes the visit pass a name that does not fit, and SECTION_AB fits "SECTION_A*" as well,
  // so it would be logged if the visit went on after SECTION_A.
  host::Model& p = part(json::array({{{"name", "OTHER"}}, {{"name", "SECTION_A"}}, {{"name", "SECTION_AB"}}}));
  EXPECT_EQ(run(&p, "setXsec", R"(unsetall="false" statename="SECTION_A*")"), 0);
  // The adjacent literals form one string, so the expected vector has a single macro. The section
  // is selected as `section_a` although it is stored in capitals.
  EXPECT_EQ(macros(), (std::vector<std::string>{
                          "~Command `ProCmdViewVisTool`; ~Select `visual_dlg0` `RadioSelApplMgr` 1 `xsec`; "
                          "~Select `visual_dlg0` `Table` 2 `section_a` `name_column`;~Activate `visual_dlg0` "
                          "`Activate`;~Activate `visual_dlg0` `CloseBtn`;"}));
  EXPECT_TRUE(logHas("Try Activate SECTION_A"));
  EXPECT_FALSE(logHas("SECTION_AB")) << "the visit stops at the first match";

  EXPECT_EQ(run(&p, "setXsec", R"(unsetall="false" statename="NONE")"), 0);
  EXPECT_TRUE(logHas("The cross section can't be found"));
  // With unsetall="true" another, longer macro is played. Its last 35 characters are compared
  // because that is the length of the closing command, so a text cut short at the end fails.
  EXPECT_EQ(run(&p, "setXsec", R"(unsetall="true" statename="SECTION_A")"), 0);
  EXPECT_EQ(macros().back().size(), 325u) << "loaded whole";
  EXPECT_EQ(macros().back().substr(macros().back().size() - 35), "~Activate `visual_dlg0` `CloseBtn`;");
}

TEST_F(CrossSectionsTest, ShowPlaysOneMacroPerMatch) {
  host::Model& p = part(json::array({{{"name", "A"}}, {{"name", "B"}}}));
  // Unlike setXsec, this action goes on after the first match, so "*" on two sections plays two
  // macros.
  EXPECT_EQ(run(&p, "showXsec", R"(show="false" statename="*")"), 0);
  // This has to be an ASSERT, as the loop below indexes the vector and would read past its end if
  // a macro were missing.
  ASSERT_EQ(macros().size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    // "ab"[i] picks the character 'a' and then 'b', the lower-case form of the section names in
    // stored order.
    EXPECT_NE(macros()[i].find(std::string("`Table` 2 `") + "ab"[i] + "` `name_column`"), std::string::npos);
    EXPECT_NE(macros()[i].find("`K03_VisibilityRMB` 0;"), std::string::npos);
  }
  EXPECT_EQ(run(&p, "showXsec", R"(show="true" statename="B")"), 0);
  EXPECT_NE(macros().back().find("`K03_VisibilityRMB` 1;"), std::string::npos);
}

TEST_F(CrossSectionsTest, UpdateConvertsOldSections) {
  // The key "form" marks the section as old. Conversion is seen by the key being gone, while the
  // section itself stays.
  host::Model& p = part(json::array({{{"name", "A"}, {"form", "old"}}}));
  EXPECT_EQ(run(&p, "updateXsec", ""), 0);
  EXPECT_TRUE(logHas("Updated cross sections"));
  EXPECT_FALSE(p.content["crossSections"][0].contains("form"));
  EXPECT_EQ(run(nullptr, "updateXsec", ""), 0);
  EXPECT_TRUE(logHas("Failure while updating cross sections"));
}

TEST_F(CrossSectionsTest, WithoutAModelNothingIsMade) {
  // The missing model is reported, but the handler still runs on to its plane search, which is why
  // both lines appear.
  EXPECT_EQ(run(nullptr, "addXsec", R"(planename="*" name="A")"), 0);
  EXPECT_TRUE(logHas("This function need a model to get worked on it"));
  EXPECT_TRUE(logHas("Plane couldn't be found"));
  EXPECT_EQ(run(nullptr, "setXsec", R"(unsetall="false" statename="*")"), 0);
  EXPECT_EQ(run(nullptr, "showXsec", R"(show="true" statename="*")"), 0);
  EXPECT_EQ(run(nullptr, "deleteXsec", R"(name_0="*")"), 0);
  // The pattern "*" would fit any section, so an empty list shows that neither setXsec nor
  // showXsec got as far as playing a macro.
  EXPECT_TRUE(macros().empty());
}

}  // namespace
