// Adding and editing relation lines, unit sensitivity, and what every relation action
// shares: the sets it addresses, the regeneration before and after a change, the frame.
#include <gtest/gtest.h>

#include "support/relation_fixture.h"

namespace {

using zamtest::Lines;
using zamtest::logHas;

// Adds and edits relation lines through the action runner and checks both the stored list and the
// log. It adds nothing to the shared fixture and just gives these tests their own group. The tests
// first settle where lines go and how words are replaced, then what happens when regeneration,
// writing or a length limit stands in the way, and last the refusals that the relation actions
// have in common. A list that must stay unchanged is checked along with the message that explains
// it.
class RelationLinesTest : public zamtest::RelationTest {};

// The rows share the start list A, B, C, so the expected list shows directly where new lines
// landed and in which order.
TEST_F(RelationLinesTest, InsertPositions) {
  struct Case {
    const char* what;
    // Names the action the row runs, since adding and editing insert lines by different attributes
    // but are measured on the same start list.
    std::string type;
    std::string attributes;
    Lines expected;
  };
  const std::string add = "addModelRelationLines";
  const std::string edit = "editModelRelationLines";
  // Without onEnd="true" lines go to the top, and that value is compared exactly, so "TRUE" counts
  // as not set. Of three entries "X = 1", "" and "", the middle one is added as a blank line and
  // the last is skipped. For editing, location="1" inserts before the matched line, while "0" or
  // no location inserts after it. "* = *" matches all three lines, yet "N = 0" appears once,
  // before "A = 1".
  const std::vector<Case> cases = {
      {"lines 0 to 2 at the top in order", add,
       "relationlinec=\"3\" relationline0=\"X = 1\" relationline1=\"Y = 2\" relationline2=\"Z = 3\"",
       {"X = 1", "Y = 2", "Z = 3", "A = 1", "B = 2", "C = 3"}},
      {"onEnd true puts them at the end in order", add,
       "onEnd=\"true\" relationlinec=\"2\" relationline0=\"X = 1\" relationline1=\"Y = 2\"",
       {"A = 1", "B = 2", "C = 3", "X = 1", "Y = 2"}},
      {"onEnd other than true is the top", add, "onEnd=\"TRUE\" relationlinec=\"1\" relationline0=\"X = 1\"",
       {"X = 1", "A = 1", "B = 2", "C = 3"}},
      {"count 1 with an empty entry adds nothing", add, "relationlinec=\"1\" relationline0=\"\"",
       {"A = 1", "B = 2", "C = 3"}},
      {"an empty last entry is skipped, an empty middle entry added", add,
       "relationlinec=\"3\" relationline0=\"X = 1\" relationline1=\"\" relationline2=\"\"",
       {"X = 1", "", "A = 1", "B = 2", "C = 3"}},
      {"a count that is no number adds nothing", add, "relationlinec=\"two\" relationline0=\"X = 1\"",
       {"A = 1", "B = 2", "C = 3"}},
      {"a huge count reads only the entries there are", add,
       "relationlinec=\"2000000000\" relationline0=\"X = 1\"", {"X = 1", "A = 1", "B = 2", "C = 3"}},
      {"placeholders in the added lines", add, "relationlinec=\"1\" relationline0=\"NAME_LEN = @mdln@\"",
       {"NAME_LEN = BLOCK", "A = 1", "B = 2", "C = 3"}},
      {"locline with location 1 inserts before the line", edit,
       "rel=\"true\" locline=\"B*\" location=\"1\" addTextc=\"2\" addText0=\"N = 0\" addText1=\"M = 0\"",
       {"A = 1", "N = 0", "M = 0", "B = 2", "C = 3"}},
      {"location 0 inserts after the line", edit,
       "rel=\"true\" locline=\"a*\" location=\"0\" addTextc=\"2\" addText0=\"N = 0\" addText1=\"M = 0\"",
       {"A = 1", "N = 0", "M = 0", "B = 2", "C = 3"}},
      {"a matched last line appends", edit,
       "rel=\"true\" locline=\"C = 3\" addTextc=\"2\" addText0=\"N = 0\" addText1=\"M = 0\"",
       {"A = 1", "B = 2", "C = 3", "N = 0", "M = 0"}},
      {"only the first matching line counts", edit,
       "rel=\"true\" locline=\"* = *\" location=\"1\" addTextc=\"1\" addText0=\"N = 0\"",
       {"N = 0", "A = 1", "B = 2", "C = 3"}},
      {"no matching line adds nothing", edit, "rel=\"true\" locline=\"Q*\" addTextc=\"1\" addText0=\"N = 0\"",
       {"A = 1", "B = 2", "C = 3"}},
  };
  for (const auto& c : cases) {
    host::resetSession();
    host::Model& m = part({"A = 1", "B = 2", "C = 3"});
    // Unreadable counts, empty entries and a locline without a match also end with 0; having
    // nothing to do is no failure of the action.
    EXPECT_EQ(run(m, c.type, c.attributes), 0) << c.what;
    EXPECT_EQ(relations(m), c.expected) << c.what;
  }
}

TEST_F(RelationLinesTest, NothingToAddRegeneratesNothing) {
  // A set that does not regenerate would log its failure if it were regenerated.
  host::Model& m = part({"NOT A RELATION"});
  // The count says one line but the entry is empty, so the action must stop before it regenerates.
  // The log check below would catch a regeneration, and the modified flag a write.
  EXPECT_EQ(run(m, "addModelRelationLines", "relationlinec=\"1\" relationline0=\"\""), 0);
  EXPECT_EQ(relations(m), Lines{"NOT A RELATION"});
  EXPECT_FALSE(logHas("Failure in current relations"));
  EXPECT_FALSE(m.modified);
  EXPECT_FALSE(m.content.contains("postRelations")) << "no post line, no post set";
}

TEST_F(RelationLinesTest, PostLinesGoToThePostRegenerationSetMadeWhenMissing) {
  host::Model& m = part({"A = 1"});
  // There is no onEnd, so "B = 2" goes above "A = 1". The post line can't go into an existing set,
  // because the part starts with none.
  EXPECT_EQ(run(m, "addModelRelationLines",
                "relationlinec=\"1\" relationline0=\"B = 2\" postlinec=\"1\" postline0=\"P = 1\""),
            0);
  EXPECT_EQ(relations(m), (Lines{"B = 2", "A = 1"}));
  // Adding is the case in which a missing set is created; the test for empty input above shows
  // that no post set appears without a post line.
  EXPECT_EQ(relations(m, "postRelations"), Lines{"P = 1"});
  EXPECT_TRUE(logHas("Relations:"));
  EXPECT_TRUE(logHas("Post regeneration relations:"));
}

TEST_F(RelationLinesTest, LinesLongerThan80CharactersAreAddedWithTheirReport) {
  // Three characters plus 78 make 81, one above the limit of 80.
  const std::string comment = "/* " + std::string(78, 'c');
  // Seven characters plus 74 also make 81, so both lines sit just past the limit and differ in
  // kind, not in length.
  const std::string line = "LONG = " + std::string(74, '1');
  host::Model& m = part({});
  EXPECT_EQ(run(m, "addModelRelationLines",
                "onEnd=\"true\" relationlinec=\"2\" relationline0=\"" + comment + "\" relationline1=\"" + line + "\""),
            0);
  // The limit of 80 is reported and not enforced: both lines are in the set, at the end and in the
  // given order.
  EXPECT_EQ(relations(m), (Lines{comment, line}));
  // A comment that is too long is reported with type 1, a relation that is too long with type 2.
  EXPECT_EQ(logTypes("Comment length should be not more than 80 characters"), std::vector<int>{1});
  EXPECT_EQ(logTypes("Line length should be not more than 80 characters"), std::vector<int>{2});
  // The line itself follows each report with the same type (and once as information).
  EXPECT_EQ(logTypes(comment), (std::vector<int>{0, 1}));
  EXPECT_EQ(logTypes(line), (std::vector<int>{0, 2}));
}

TEST_F(RelationLinesTest, ALineThatDoesNotFitIsNotAdded) {
  host::Model& m = part({"A = 1"});
  // At 10004 characters this entry can't be held in 259, unlike the lines of 81 characters above,
  // which are reported but still added.
  const std::string huge = "H = " + std::string(10000, '1');
  EXPECT_EQ(run(m, "addModelRelationLines",
                "relationlinec=\"2\" relationline0=\"" + huge + "\" relationline1=\"B = 2\""),
            0);
  // The entry that doesn't fit is left out as a whole, not cut short, and the entry after it is
  // still added.
  EXPECT_EQ(relations(m), (Lines{"B = 2", "A = 1"})) << "never the substitution's FAILURE";
  EXPECT_TRUE(logHas("The line relationline0 does not fit 259 characters; it is not added"));

  // A line of that length in the set is never edited; the others are.
  m.content["relations"] = Lines{huge, "W = 1"};
  // Both lines are chosen by * and contain a 1. Replacing 1 by 2 would not make the long line
  // longer, but it is above 259 to begin with and stays as it is, while "W = 1" becomes "W = 2".
  EXPECT_EQ(run(m, "editModelRelationLines", "rel=\"true\" editlinec=\"1\" editline0=\"*\" replWord=\"1\" through=\"2\""),
            0);
  EXPECT_EQ(relations(m), (Lines{huge, "W = 2"}));
  EXPECT_TRUE(logHas("The edited line does not fit 259 characters; the line stays as it is"));
}

// Editing has two steps: the editline entries choose lines, then replWord is replaced by through
// inside the chosen ones. The rows vary one step at a time.
TEST_F(RelationLinesTest, WordReplacement) {
  struct Case {
    const char* what;
    std::string attributes;
    Lines expected;
  };
  // The plain word D1 replaces both "d1" and "D1" in the LEN line. An expression is tried on the
  // rest of the line from each position onward: "^\* .*$" first fits at position 9, where "* 2 +
  // D1" begins, so "LEN = d1 " is kept. Without the anchor, "d1" is already found in the rest that
  // starts at position 0, so the whole line is replaced. The 300 sevens make a line of 304
  // characters, above 259.
  const std::vector<Case> cases = {
      {"a plain word is a substring without case",
       "editlinec=\"1\" editline0=\"LEN*\" replWord=\"D1\" through=\"d7\"", {"LEN = d7 * 2 + d7", "W = d1"}},
      {"@line@ stands for the chosen line",
       "editlinec=\"1\" editline0=\"W*\" replWord=\"d1\" through=\"3 /* was @line@\"",
       {"LEN = d1 * 2 + D1", "W = 3 /* was W = d1"}},
      {"a regular expression replaces the rest of the line from the first place it matches",
       "editlinec=\"1\" editline0=\"LEN*\" replWord=\"/^\\* .*$/\" through=\"* 4\"", {"LEN = d1 * 4", "W = d1"}},
      {"an unanchored expression matches the whole line first",
       "editlinec=\"1\" editline0=\"LEN*\" replWord=\"/d1/\" through=\"X = 3\"", {"X = 3", "W = d1"}},
      {"every editline entry chooses lines",
       "editlinec=\"2\" editline0=\"LEN*\" editline1=\"W*\" replWord=\"d1\" through=\"d9\"",
       {"LEN = d9 * 2 + d9", "W = d9"}},
      {"an invalid replWord expression replaces nothing",
       "editlinec=\"1\" editline0=\"*\" replWord=\"/(/\" through=\"X\"", {"LEN = d1 * 2 + D1", "W = d1"}},
      {"an invalid editline expression chooses nothing",
       "editlinec=\"1\" editline0=\"/[/\" replWord=\"d1\" through=\"X\"", {"LEN = d1 * 2 + D1", "W = d1"}},
      {"a count that is no number edits nothing",
       "editlinec=\"one\" editline0=\"*\" replWord=\"d1\" through=\"X\"", {"LEN = d1 * 2 + D1", "W = d1"}},
      {"an edited line that does not fit stays",
       "editlinec=\"1\" editline0=\"W*\" replWord=\"d1\" through=\"" + std::string(300, '7') + "\"",
       {"LEN = d1 * 2 + D1", "W = d1"}},
  };
  for (const auto& c : cases) {
    host::resetSession();
    host::Model& m = part({"LEN = d1 * 2 + D1", "W = d1"});
    EXPECT_EQ(run(m, "editModelRelationLines", "rel=\"true\" " + c.attributes), 0) << c.what;
    // Both lines are compared in every row, so an edit that spills over to a line that was not
    // chosen is caught as well.
    EXPECT_EQ(relations(m), c.expected) << c.what;
  }
  host::resetSession();
  host::Model& m = part({"A = 1"});
  // Both patterns are broken here, and both must be named in the log; a bad editline0 must not
  // hide the report about replWord.
  run(m, "editModelRelationLines", "rel=\"true\" editlinec=\"1\" editline0=\"/[/\" replWord=\"/(/\"");
  EXPECT_TRUE(logHas("The editline0 pattern /[/ is no valid regular expression"));
  EXPECT_TRUE(logHas("The replWord pattern /(/ is no valid regular expression"));
}

// The set is regenerated before a change and again after it. A failure before refuses the change
// and a failure after undoes it, unless ignoreFailure lets the change stand.
TEST_F(RelationLinesTest, RegenerationFailures) {
  struct Case {
    const char* what;
    std::string type;
    std::string attributes;
    Lines before;
    Lines expected;
    // Compared as a part of the logged text, so some rows give the full sentence and others just
    // its start.
    std::string message;
    // The rows expect 2 where the change is refused or undone, and 1 where ignoreFailure keeps it.
    int messageType;
  };
  const std::string add = "addModelRelationLines";
  const std::string edit = "editModelRelationLines";
  // "NO RELATION" and an IF without ENDIF break a set that was fine before, while a lone ENDIF or
  // ELSE makes it fail from the start. Editing "A = 1" with "=" through "==" gives "A == 1", which
  // fails in the second regeneration. The values "yes", "1" and "true" switch ignoreFailure on;
  // "false" leaves it off.
  const std::vector<Case> cases = {
      {"a broken addition is undone", add, "relationlinec=\"1\" relationline0=\"NO RELATION\"", {"A = 1"},
       {"A = 1"}, "Failure in new relations, old relations should be changed manually", 2},
      {"ignoreFailure false undoes it too", add,
       "ignoreFailure=\"false\" relationlinec=\"1\" relationline0=\"IF A > 1\"", {"A = 1"}, {"A = 1"},
       "Failure in new relations", 2},
      {"ignoreFailure yes keeps it with a warning", add,
       "ignoreFailure=\"yes\" relationlinec=\"1\" relationline0=\"NO RELATION\"", {"A = 1"},
       {"NO RELATION", "A = 1"}, "Failure in new relations", 1},
      {"a set that fails before adds nothing", add, "relationlinec=\"1\" relationline0=\"B = 2\"", {"ENDIF"},
       {"ENDIF"}, "Failure in current relations, the new relation lines shouldn't be added automatically", 2},
      {"with ignoreFailure the failing set gets its lines", add,
       "ignoreFailure=\"1\" relationlinec=\"1\" relationline0=\"B = 2\"", {"ENDIF"}, {"B = 2", "ENDIF"},
       "Failure in current relations", 1},
      {"a broken edit is undone", edit, "rel=\"true\" editlinec=\"1\" editline0=\"A*\" replWord=\"=\" through=\"==\"",
       {"A = 1"}, {"A = 1"}, "Failure in new relations", 2},
      {"a broken edit with ignoreFailure stays", edit,
       "rel=\"true\" ignoreFailure=\"true\" editlinec=\"1\" editline0=\"A*\" replWord=\"=\" through=\"==\"",
       {"A = 1"}, {"A == 1"}, "Failure in new relations", 1},
      {"an edit of a failing set is refused", edit,
       "rel=\"true\" editlinec=\"1\" editline0=\"*\" replWord=\"1\" through=\"2\"", {"A = 1", "ELSE"},
       {"A = 1", "ELSE"}, "Failure in current relations", 2},
  };
  for (const auto& c : cases) {
    host::resetSession();
    // The check on message types expects exactly one entry, so messages from earlier rows would
    // spoil the count without a fresh log.
    freshLog();
    host::Model& m = part(c.before);
    EXPECT_EQ(run(m, c.type, c.attributes), 0) << c.what;
    EXPECT_EQ(relations(m), c.expected) << c.what;
    // One entry of the given type also proves that the message is not repeated within a run.
    EXPECT_EQ(logTypes(c.message), std::vector<int>{c.messageType}) << c.what;
  }
}

TEST_F(RelationLinesTest, PostRegenerationSetHasItsOwnMessages) {
  const Lines post = {"P = 1"};
  // The part has both sets, so a message or a change that goes to the wrong one can be noticed.
  host::Model& m = part({"A = 1"}, &post);
  run(m, "addModelRelationLines", "postlinec=\"1\" postline0=\"NO RELATION\"");
  // The broken post line is taken back, leaving the post set as it was before the run.
  EXPECT_EQ(relations(m, "postRelations"), post);
  EXPECT_EQ(logTypes("Failure in new post relations, old post relations should be changed manually"),
            std::vector<int>{2});
  // Puts a set in place that fails before anything is added. The log is not renewed, but the
  // message for current relations differs from the one for new relations, so the counts don't mix.
  m.content["postRelations"] = Lines{"ENDIF"};
  run(m, "addModelRelationLines", "postlinec=\"1\" postline0=\"Q = 1\"");
  EXPECT_EQ(logTypes("Failure in current post relations"), std::vector<int>{2});
  // Neither failure in the post set touched the ordinary relations.
  EXPECT_EQ(relations(m), Lines{"A = 1"});
}

TEST_F(RelationLinesTest, AFailedWriteKeepsTheLinesAndSaysWhy) {
  host::Model& m = part({"A = 1"});
  // Makes the write call itself fail, although the new lines regenerate without trouble.
  // PRO_TK_GENERAL_ERROR is the -1 that appears in the logged status.
  host::injectFailure("ProRelsetRelationsSet", PRO_TK_GENERAL_ERROR);
  run(m, "addModelRelationLines", "relationlinec=\"1\" relationline0=\"B = 2\"");
  EXPECT_EQ(relations(m), Lines{"A = 1"});
  EXPECT_TRUE(logHas("The relation lines could not be written (status -1)"));
}

TEST_F(RelationLinesTest, FeatureRelationsByExactName) {
  host::Model& m = part({"A = 1"});
  // The same feature is extended first and edited next, so the second result builds on the first:
  // "G = 2" is added and then becomes "G = 3".
  EXPECT_EQ(run(m, "addFeatureRelationLines",
                "featname=\"CUT_1\" onEnd=\"true\" relationlinec=\"1\" relationline0=\"G = 2\""),
            0);
  EXPECT_EQ(featureRelations(m), (Lines{"F = 1", "G = 2"}));
  EXPECT_EQ(run(m, "editFeatureRelationLines",
                "featname=\"CUT_1\" editlinec=\"1\" editline0=\"G*\" replWord=\"2\" through=\"3\""),
            0);
  EXPECT_EQ(featureRelations(m), (Lines{"F = 1", "G = 3"}));
  // The model holds relations of its own, and these must stay out of reach of the feature actions.
  EXPECT_EQ(relations(m), Lines{"A = 1"});

  // For adding, the name is taken literally, so "CUT*" finds nothing although CUT_1 exists. The
  // delete action, in contrast, treats featname as a pattern.
  EXPECT_EQ(run(m, "addFeatureRelationLines", "featname=\"CUT*\" relationlinec=\"1\" relationline0=\"H = 1\""), 0);
  EXPECT_TRUE(logHas("Can't find the feature with the defined name: CUT*"));
  // Forty characters exceed the 31 a feature name may have. This is reported as its own case and
  // not as a feature that can't be found.
  EXPECT_EQ(run(m, "addFeatureRelationLines",
                "featname=\"" + std::string(40, 'N') + "\" relationlinec=\"1\" relationline0=\"H = 1\""),
            0);
  EXPECT_TRUE(logHas("does not fit 31 characters"));
  // Neither failed lookup may fall back to another feature, so the set is still the one left by
  // the edit.
  EXPECT_EQ(featureRelations(m), (Lines{"F = 1", "G = 3"}));

  // A feature without a set gets one when lines are added; editing it finds none.
  EXPECT_EQ(run(m, "editFeatureRelationLines", "featname=\"EXTRUDE_1\" editlinec=\"1\" editline0=\"*\""), 0);
  EXPECT_TRUE(logHas("no relset found"));
  // The same feature that had no set for the edit now receives one, so the edit before it must not
  // have created it.
  EXPECT_EQ(run(m, "addFeatureRelationLines", "featname=\"EXTRUDE_1\" relationlinec=\"1\" relationline0=\"E = 1\""),
            0);
  // Compared with a JSON array holding one line, which shows that the new set contains the added
  // line and nothing else.
  EXPECT_EQ(m.features[0].data["relations"], nlohmann::json::array({"E = 1"}));
}

TEST_F(RelationLinesTest, UnitSensitivity) {
  host::Model& m = part({"A = 1"});
  EXPECT_EQ(run(m, "setRelationUnitSensitive", "rel=\"true\" unitsensitive=\"true\""), 0);
  EXPECT_EQ(m.content["relationsUnitSensitive"], true);
  EXPECT_TRUE(logHas("changed the relation unit sensitve"));
  // The switch is on for "true" and off for other text, so "yes" turns it off here even though
  // "yes" is accepted for ignoreFailure. The first call has set it to true, which makes the change
  // to false visible.
  EXPECT_EQ(run(m, "setRelationUnitSensitive", "rel=\"true\" postrel=\"true\" unitsensitive=\"yes\""), 0);
  EXPECT_EQ(m.content["relationsUnitSensitive"], false);
  EXPECT_TRUE(logHas("no relset found")) << "the part has no post-regeneration relations";
  // Asking for a set that doesn't exist must not leave a flag or an empty set behind.
  EXPECT_FALSE(m.content.contains("postRelationsUnitSensitive"));
  EXPECT_FALSE(m.content.contains("postRelations"));
}

TEST_F(RelationLinesTest, TheCommonFrame) {
  // The seven relation action types that have to pass the same checks before their own work
  // starts. A further relation action belongs in this list if it is to keep the same rules.
  const std::vector<std::string> types = {"addModelRelationLines",    "addFeatureRelationLines",
                                          "editModelRelationLines",   "editFeatureRelationLines",
                                          "deleteModelRelationLines", "deleteFeatureRelationLines",
                                          "setRelationUnitSensitive"};
  // Gives each type something it could do, so an unchanged set is the result of a refusal and not
  // of missing input. One string serves all types.
  const std::string everything =
      "rel=\"true\" postrel=\"true\" featname=\"CUT_1\" relationlinec=\"1\" relationline0=\"X = 1\" "
      "editlinec=\"1\" editline0=\"*\" replWord=\"1\" through=\"2\" dellinec=\"1\" delline0=\"*\" "
      "unitsensitive=\"true\"";
  for (const auto& type : types) {
    host::resetSession();
    freshLog();
    // Without a model: the title, no work, done.
    EXPECT_EQ(zamtest::runAction(zam::fromUtf8("<a type=\"" + type + "\" version=\"3\" " + everything + "/>"),
                                 nullptr),
              0)
        << type;
    // The title may be logged without a model, but a log entry naming a ProMdl call would mean
    // that the null handle was used.
    EXPECT_EQ(logTypes("ProMdl"), std::vector<int>{}) << type << ": no call on a null model";
    // A family-table instance is refused with 2 and keeps its relations.
    host::Model& instance = host::ModelBuilder(u"block_m6", host::kPart)
                                .feature(5, 917, u"CUT_1")
                                .content("genericName", "BLOCK")
                                .content("relations", Lines{"A = 1"})
                                .add();
    // The genericName entry marks the model as an instance. Status 2 sets this refusal apart from
    // the 0 of an action that has nothing to do.
    EXPECT_EQ(run(instance, type, everything), 2) << type;
    EXPECT_EQ(relations(instance), Lines{"A = 1"}) << type;
    EXPECT_TRUE(logHas("Model is a instance, action is canceled")) << type;
    // An ordinary part, so that the next refusal can come from the version alone and not from the
    // model.
    host::Model& m = part({"A = 1"});
    EXPECT_EQ(zamtest::runAction(zam::fromUtf8("<a type=\"" + type + "\" version=\"2\" " + everything + "/>"),
                                 reinterpret_cast<ProMdl>(&m)),
              1)
        << type;
    // Version "2" in place of "3" gives status 1, and the set is untouched although the attributes
    // ask for changes.
    EXPECT_EQ(relations(m), Lines{"A = 1"}) << type;
  }
}

}  // namespace
