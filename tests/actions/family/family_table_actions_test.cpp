// Verifying the instances of a family table, unlocking them, setting common names and
// checking that a table can be read.
#include <gtest/gtest.h>

#include "support/action_run.h"
#include "session/builder.h"
#include "support/model_handle.h"
#include "toolkit/toolkit.h"

namespace {

using zamtest::handle;
using zamtest::logHas;
using zamtest::logText;
using zamtest::runAction;

// Runs the family-table actions on a generic part built in the simulated host session and checks
// their effect in three places: the run log, the JSON rows kept in the generic's content, and the
// set of models in session. Rows are written as JSON by rowsOf, and flags such as "verified",
// "locked" or "fileMissing" in a row set up the state that an action meets. openInstance puts an
// instance into session before the action starts, which lets a test tell models the user had open
// from those the action retrieved itself. The common-name tests extend the fixture with a
// parameter column, so that one template gives different names for generic and instance.
nlohmann::json rowsOf(std::initializer_list<nlohmann::json> rows) {
  return {{"columns", nlohmann::json::array()}, {"instances", rows}};
}

// The instance model made from the generic's row and kept in session, as a user who
// opened the instance would have it.
host::Model& openInstance(host::Model& generic, const char16_t* name) {
  // The struct is zeroed first because std::u16string::copy writes no terminator. At most 31
  // characters are copied, and the zeros behind them end the name.
  ProFaminstance row{};
  std::u16string(name).copy(row.name, 31);
  row.owner = handle(generic);
  ProMdl model = nullptr;
  EXPECT_EQ(ProFaminstanceRetrieve(&row, &model), PRO_TK_NO_ERROR);
  // In this host a ProMdl is the address of a host::Model, so the cast gives the live model. What
  // a test changes through the reference is what the action meets afterwards.
  return *reinterpret_cast<host::Model*>(model);
}

// The lookup is by name and part type, so it answers for parts alone.
bool inSession(const char16_t* name) { return host::session().findModel(name, host::kPart) != nullptr; }

// Gives the live row, so what an action wrote can be read without fetching the model again.
// Indexes follow the order passed to rowsOf, from 0. The result is const, and indexing a const
// JSON object with a missing key is undefined, so absence has to be tested with contains().
const nlohmann::json& row(host::Model& generic, size_t index) {
  return generic.content["familyTable"]["instances"][index];
}

class FamilyTableActionsTest : public zamtest::LoggedTest {};

TEST_F(FamilyTableActionsTest, VerificationWithoutRegenerationCreatesAndErasesEveryInstance) {
  host::Model& generic = host::ModelBuilder(u"bolt", host::kPart)
                             .content("familyTable", rowsOf({{{"name", "M8"}}, {{"name", "M10"}}}))
                             .add();
  // With twice="false" the instances are retrieved but not regenerated.
  EXPECT_EQ(runAction(u"<a type=\"verifyFamilietable\" version=\"3\" forPRT=\"true\" forASM=\"true\" twice=\"false\"/>", handle(generic)), 0);
  EXPECT_TRUE(logHas("  M8 - created")) << logText();
  EXPECT_TRUE(logHas("  M10 - created"));
  EXPECT_FALSE(logHas("regenerated"));
  // The host's own record is checked besides the log, so a regeneration that was run without being
  // logged would still show up.
  EXPECT_TRUE(host::session().regenerations.empty());
  EXPECT_FALSE(inSession(u"M8"));
  EXPECT_FALSE(inSession(u"M10"));
}

// A row's "verified" has three states here: true, "failed" and absent. Just the first counts as
// verified with success, so BAD is tried again just like NEW, which has never been verified.
TEST_F(FamilyTableActionsTest, OnlyUnverifiedPassesOverInstancesVerifiedWithSuccess) {
  host::Model& generic =
      host::ModelBuilder(u"bolt", host::kPart)
          .content("familyTable", rowsOf({{{"name", "GOOD"}, {"verified", true}},
                                          {{"name", "BAD"}, {"verified", "failed"}},
                                          {{"name", "NEW"}}}))
          .add();
  runAction(u"<a type=\"verifyFamilietable\" version=\"3\" forPRT=\"true\" forASM=\"true\" twice=\"true\" onlyunverified=\"true\"/>",
            handle(generic));
  // A skipped instance leaves no trace in the log, not even a line saying that it was passed over.
  EXPECT_FALSE(logHas("GOOD")) << logText();
  EXPECT_TRUE(logHas("BAD - created - regenerated"));
  EXPECT_TRUE(logHas("NEW - created - regenerated"));
  // The regeneration is the verification: both rows now say so.
  EXPECT_EQ(row(generic, 1)["verified"], true);
  EXPECT_EQ(row(generic, 2)["verified"], true);
}

TEST_F(FamilyTableActionsTest, RegenerationOutcomesOfOneInstanceDoNotEndTheVisit) {
  host::Model& generic =
      host::ModelBuilder(u"bolt", host::kPart)
          .content("familyTable", rowsOf({{{"name", "A"}}, {{"name", "B"}}, {{"name", "C"}}, {{"name", "D"}}}))
          .add();
  // B and C are open in the session with changes of their own.
  openInstance(generic, u"B").content["regenerationResults"] = {PRO_TK_UNATTACHED_FEATS};
  // The error is set on the open model because the action works with the instance already in
  // session. Unattached features on B give a warning that still reads "regenerated", while the
  // general error on C counts as a failed verification.
  openInstance(generic, u"C").content["regenerationResults"] = {PRO_TK_GENERAL_ERROR};
  runAction(u"<a type=\"verifyFamilietable\" version=\"3\" forPRT=\"true\" forASM=\"true\" twice=\"true\"/>", handle(generic));
  EXPECT_TRUE(logHas("  A - created - regenerated")) << logText();
  EXPECT_TRUE(logHas("(WAR)") && logHas("B - created - regenerated"));
  EXPECT_TRUE(logHas("(ERR)") && logHas("C - created - failure while regeneration"));
  EXPECT_TRUE(logHas("  D - created - regenerated"));
  // Index 2 is C, whose failure is stored in its row as the text "failed", not as false. Index 3
  // is D, which comes after it and is still verified, so the loop went on.
  EXPECT_EQ(row(generic, 2)["verified"], "failed");
  EXPECT_EQ(row(generic, 3)["verified"], true);
  // Only what the action retrieved leaves the session again.
  EXPECT_FALSE(inSession(u"A"));
  EXPECT_TRUE(inSession(u"B"));
  EXPECT_TRUE(inSession(u"C"));
  EXPECT_FALSE(inSession(u"D"));
}

TEST_F(FamilyTableActionsTest, AFailedRetrievalEndsTheVisitOfItsTable) {
  // GONE stands between two good rows: A shows that the visit started, and C, which could be
  // retrieved, shows that it stopped. This differs from a failed regeneration, after which the
  // remaining rows are still visited.
  host::Model& generic =
      host::ModelBuilder(u"bolt", host::kPart)
          .content("familyTable", rowsOf({{{"name", "A"}}, {{"name", "GONE"}, {"fileMissing", true}}, {{"name", "C"}}}))
          .add();
  runAction(u"<a type=\"verifyFamilietable\" version=\"3\" forPRT=\"true\" forASM=\"true\" twice=\"false\"/>", handle(generic));
  EXPECT_TRUE(logHas("A - created")) << logText();
  EXPECT_TRUE(logHas("(ERR)") && logHas("GONE - failure while creation"));
  EXPECT_FALSE(logHas("C - created"));
}

TEST_F(FamilyTableActionsTest, NestedTablesAreVerifiedThroughTheirInstances) {
  // The inner table is stored in the row of M8 and belongs to that instance, so M8_SHORT can be
  // reached after M8 itself has been retrieved. Both models have to be gone from the session at
  // the end.
  nlohmann::json nested = rowsOf({{{"name", "M8_SHORT"}}});
  host::Model& generic =
      host::ModelBuilder(u"bolt", host::kPart)
          .content("familyTable", rowsOf({{{"name", "M8"}, {"familyTable", nested}}}))
          .add();
  runAction(u"<a type=\"verifyFamilietable\" version=\"3\" forPRT=\"true\" forASM=\"true\" twice=\"false\"/>", handle(generic));
  EXPECT_TRUE(logHas("M8_SHORT - created")) << logText();
  EXPECT_TRUE(logHas("  M8 - created"));
  EXPECT_FALSE(inSession(u"M8"));
  EXPECT_FALSE(inSession(u"M8_SHORT"));
}

TEST_F(FamilyTableActionsTest, UnlockReachesTheTablesOfInstancesInSession) {
  // B1 is locked and B2 is not, so the nested table also shows that a row without a lock is passed
  // over silently.
  nlohmann::json nested = rowsOf({{{"name", "B1"}, {"locked", true}}, {{"name", "B2"}}});
  host::Model& generic =
      host::ModelBuilder(u"bolt", host::kPart)
          .content("familyTable", rowsOf({{{"name", "A"}, {"locked", true}},
                                          {{"name", "B"}, {"familyTable", nested}}}))
          .add();
  // B has to be in session before the action runs, as its nested table is unlocked through the
  // open model.
  host::Model& b = openInstance(generic, u"B");
  EXPECT_EQ(runAction(u"<a type=\"unlockAllInstances\" version=\"3\" forPRT=\"true\" forASM=\"true\"/>", handle(generic)), 0);
  EXPECT_TRUE(logHas("  Unlock instance 'A'")) << logText();
  EXPECT_TRUE(logHas("  Unlock instance 'B1'"));
  EXPECT_FALSE(logHas("'B2'"));
  // Unlocking removes the key instead of setting it to false, hence the test with contains().
  EXPECT_FALSE(row(generic, 0).contains("locked"));
  // This reads the table in B's own content, not the copy nested in the generic's row, because the
  // open instance is the model that was changed.
  EXPECT_FALSE(b.content["familyTable"]["instances"][0].contains("locked"));
}

TEST_F(FamilyTableActionsTest, UnlockWithoutLockedInstancesWritesOnlyTheTitle) {
  host::Model& generic =
      host::ModelBuilder(u"bolt", host::kPart).content("familyTable", rowsOf({{{"name", "A"}}})).add();
  runAction(u"<a type=\"unlockAllInstances\" version=\"3\" forPRT=\"true\" forASM=\"true\"/>", handle(generic));
  // The title says "Unlock all instances", which does not contain the text "Unlock instance". The
  // two checks therefore do not disturb each other.
  EXPECT_TRUE(logHas("Unlock all instances"));
  EXPECT_FALSE(logHas("Unlock instance"));
}

// The generic has the common name "old" and a string parameter SIZE with the value "M". SIZE is
// also a column of the table, so an instance row can give its own value for the placeholder
// %SIZE%.
class CommonNameTest : public FamilyTableActionsTest {
 protected:
  // Takes the bare array of rows, unlike rowsOf, which returns a whole table. The table is built
  // here because it needs the SIZE column.
  host::Model& generic(nlohmann::json instances) {
    return host::ModelBuilder(u"bolt", host::kPart)
        .content("commonName", "old")
        .content("parameters", nlohmann::json::array({{{"name", "SIZE"}, {"type", "string"}, {"value", "M"}}}))
        .content("familyTable", {{"columns", {{{"name", "SIZE"}, {"type", "parameter"}}}}, {"instances", instances}})
        .add();
  }
  // The text is allocated by the toolkit and belongs to the caller, so it is converted first and
  // then freed. A failed read returns an empty string, which a test cannot tell from an empty
  // common name.
  std::string commonName(ProMdl model) {
    ProCharW* text = nullptr;
    if (ProMdlCommonnameGet(model, &text, nullptr) != PRO_TK_NO_ERROR) return {};
    const std::string result = sys::utf16ToUtf8(text);
    ProWstringFree(text);
    return result;
  }
};

TEST_F(CommonNameTest, GenericAndItsOneInstanceButNotTheInstancesBelow) {
  nlohmann::json nested = rowsOf({{{"name", "M8_SHORT"}}});
  host::Model& g = generic({{{"name", "M8"}, {"values", {{"SIZE", "8"}}}, {"familyTable", nested}}});
  // The template is resolved separately for each model: the generic's parameter "M" gives "bolt
  // M", and the value "8" in the row of M8 gives "bolt 8". COUNT is 1 because M8_SHORT sits one
  // level further down.
  runAction(u"<a type=\"editCommonName\" version=\"3\" forPRT=\"true\" forASM=\"true\" value=\"bolt %SIZE%\" genAllInst=\"true\" alsoinPDM=\"false\"/>",
            handle(g));
  EXPECT_EQ(commonName(handle(g)), "bolt M");
  EXPECT_TRUE(logHas("COUNT : 1")) << logText();
  EXPECT_TRUE(logHas("M8 - Set PTC_COMMON_NAME to bolt 8"));
  EXPECT_FALSE(logHas("M8_SHORT"));
  // The instance's model is gone again, its common name stays with its row.
  EXPECT_FALSE(inSession(u"M8"));
  EXPECT_EQ(commonName(handle(openInstance(g, u"M8"))), "bolt 8");
}

TEST_F(CommonNameTest, AParameterThatDoesNotExistLeavesTheNameAlone) {
  host::Model& g = generic({{{"name", "M8"}}});
  runAction(u"<a type=\"editCommonName\" version=\"3\" forPRT=\"true\" forASM=\"true\" value=\"%NOPE%\" genAllInst=\"true\" alsoinPDM=\"false\"/>",
            handle(g));
  EXPECT_TRUE(logHas("Replace parameter failure, can't find parameter - don't change common name")) << logText();
  EXPECT_EQ(commonName(handle(g)), "old");
  // The unknown parameter stops the action at the generic. Although genAllInst is true, the
  // instances are not even counted.
  EXPECT_FALSE(logHas("COUNT"));
}

TEST_F(CommonNameTest, RenamingPdmObjectsIsAllowedOnlyWhileTheActionWorks) {
  // The option starts as "no" so that a value left over from the action's work can be told from
  // the restored one.
  host::session().configOptions[u"let_proe_rename_pdm_objects"].value = u"no";
  host::Model& g = generic({{{"name", "M8"}}});
  runAction(u"<a type=\"editCommonName\" version=\"3\" forPRT=\"true\" forASM=\"true\" value=\"x\" genAllInst=\"false\" alsoinPDM=\"true\"/>",
            handle(g));
  EXPECT_EQ(host::session().configOptions[u"let_proe_rename_pdm_objects"].value, u"no");
  EXPECT_FALSE(logHas("COUNT")) << "genAllInst false";
  EXPECT_EQ(commonName(handle(g)), "x");

  // An option that cannot be read is left empty afterwards, never "yes".
  host::injectFailure("ProConfigoptionGet", PRO_TK_GENERAL_ERROR);
  runAction(u"<a type=\"editCommonName\" version=\"3\" forPRT=\"true\" forASM=\"true\" value=\"y\" genAllInst=\"false\" alsoinPDM=\"true\"/>",
            handle(g));
  EXPECT_EQ(host::session().configOptions[u"let_proe_rename_pdm_objects"].value, u"");
}

TEST_F(CommonNameTest, AModelThatMayNotChangeSaysSo) {
  host::Model& g = generic({{{"name", "M8"}}});
  // The flag is set on the finished model, and the refusal has to leave the name "old" in place.
  g.modifiable = false;
  runAction(u"<a type=\"editCommonName\" version=\"3\" forPRT=\"true\" forASM=\"true\" value=\"x\" genAllInst=\"true\" alsoinPDM=\"false\"/>",
            handle(g));
  EXPECT_TRUE(logHas("Can't modify PTC_COMMON_NAME")) << logText();
  EXPECT_EQ(commonName(handle(g)), "old");
}

TEST_F(FamilyTableActionsTest, ConflateChangesNothing) {
  host::Model& generic =
      host::ModelBuilder(u"bolt", host::kPart).content("familyTable", rowsOf({{{"name", "A"}}})).add();
  // This is a deep copy of the JSON, so the comparison at the end covers parameters and other
  // content as well as the table.
  const nlohmann::json before = generic.content;
  EXPECT_EQ(runAction(u"<a type=\"conflateFamilietable\" version=\"3\" forPRT=\"true\" forASM=\"true\"/>", handle(generic)), 0);
  EXPECT_TRUE(logHas("Conflate family table"));
  EXPECT_EQ(generic.content, before);
}

}  // namespace
