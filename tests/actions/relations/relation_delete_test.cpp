// Deleting and commenting out relation lines: single lines, blocks, continuation chains,
// features by name pattern, and the lines restored after a failed regeneration.
#include <gtest/gtest.h>

#include "actions/relations/relation_lines.h"
#include "support/relation_fixture.h"

namespace {

using zamtest::Lines;
using zamtest::logHas;

// Runs the delete actions against small host models and compares the complete relation list that
// is left, so a line deleted too much shows as clearly as one deleted too little. A test builds
// its model with part(), sends an action through run() or deleteLines(), and reads the set back
// with relations() or featureRelations(). Log texts serve as evidence where the list alone can't
// tell why nothing changed.
class RelationDeleteTest : public zamtest::RelationTest {
 protected:
  // Puts rel="true" in front of the given attributes, so the action works on the model's own
  // relation set and not on the post-regeneration one. The blank at the end of the prefix keeps
  // the attributes apart. The result is the action's status, which stays 0 even when a pattern is
  // invalid or nothing matches.
  int deleteLines(host::Model& m, const std::string& attributes) {
    return run(m, "deleteModelRelationLines", "rel=\"true\" " + attributes);
  }
};

TEST_F(RelationDeleteTest, SingleLines) {
  // A row holds the lines before, the attributes and the whole list expected afterwards; what goes
  // into the failure message to tell which row broke.
  struct Case {
    const char* what;
    Lines before;
    std::string attributes;
    Lines expected;
  };
  const std::vector<Case> cases = {
      {"every matching line goes", {"A = 1", "B = 2", "A2 = 3"}, "dellinec=\"1\" delline0=\"A*\"", {"B = 2"}},
      {"a continued line goes with its continuation (blanks after the backslash)",
       {"A = 1 + \\  ", "2", "B = 2"}, "dellinec=\"1\" delline0=\"A*\"", {"B = 2"}},
      {"a chain of continuations goes whole", {"B = 2", "A = 1 + \\", "2 + \\", "3", "C = 1"},
       "dellinec=\"1\" delline0=\"A*\"", {"B = 2", "C = 1"}},
      {"commenting out a chain comments out each of its lines",
       {"A = 1 + \\", "2", "B = 2"}, "comment_out=\"true\" dellinec=\"1\" delline0=\"A*\"",
       {"/* A = 1 + \\", "/* 2", "B = 2"}},
      {"a pattern that matches the commented line ends",
       {"XA = 1", "B = 2"}, "comment_out=\"true\" dellinec=\"1\" delline0=\"*A*\"", {"/* XA = 1", "B = 2"}},
      {"an already commented line stays", {"/* A = 1", "B = 2"},
       "comment_out=\"true\" dellinec=\"1\" delline0=\"*A*\"", {"/* A = 1", "B = 2"}},
      {"the second entry works on what the first left", {"A = 1", "B = 2", "C = 3"},
       "dellinec=\"2\" delline0=\"A*\" delline1=\"c*\"", {"B = 2"}},
      {"an empty entry 0 deletes no single line", {"A = 1", ""}, "dellinec=\"2\" delline0=\"\" delline1=\"A*\"",
       {"A = 1", ""}},
      {"an invalid expression deletes nothing", {"A = 1"}, "dellinec=\"1\" delline0=\"/(/\"", {"A = 1"}},
      {"a count that is no number reads no entry", {"A = 1"}, "dellinec=\"x\" delline0=\"A*\"", {"A = 1"}},
  };
  for (const auto& c : cases) {
    // Rows build their part anew after a reset, so the outcome of one row can't depend on the row
    // before it.
    host::resetSession();
    host::Model& m = part(c.before);
    // Status 0 is expected for the invalid expression and the unreadable count too; the list
    // comparison below is what separates those rows from a successful deletion.
    EXPECT_EQ(deleteLines(m, c.attributes), 0) << c.what;
    EXPECT_EQ(relations(m), c.expected) << c.what;
  }
}

// A block runs from a line matching startline to one matching endline, or with endif="true" to the
// ENDIF that balances the IFs counted on the way. Both boundary lines belong to the block and go
// with it.
TEST_F(RelationDeleteTest, Blocks) {
  struct Case {
    const char* what;
    Lines before;
    std::string attributes;
    Lines expected;
  };
  const Lines nested = {"A = 1", "IF X > 1", "IF Y > 1", "B = 2", "ENDIF", "C = 3", "ENDIF", "D = 4"};
  const std::vector<Case> cases = {
      {"start to end", {"A = 1", "S = 1", "B = 2", "E = 1", "C = 3"}, "startline=\"S*\" endline=\"E*\"",
       {"A = 1", "C = 3"}},
      {"endif: a nested IF and its ENDIF do not end the block", nested, "startline=\"IF X*\" endif=\"true\"",
       {"A = 1", "D = 4"}},
      {"ENDIF with a comment after a blank ends it",
       {"IF X > 1", "B = 2", "ENDIF /* c", "D = 4"}, "startline=\"IF*\" endif=\"true\"", {"D = 4"}},
      {"ENDIF/* ends it", {"IF X > 1", "B = 2", "ENDIF/*", "D = 4"}, "startline=\"IF*\" endif=\"true\"",
       {"D = 4"}},
      {"a name holding IF ends no block",
       {"IF X > 1", "DIFF = 1", "ENDIF", "D = 4"}, "startline=\"IF*\" endif=\"true\"", {"D = 4"}},
      {"a block that starts with no IF ends at the first balanced ENDIF",
       {"S = 1", "DIFF = 1", "IF X > 1", "B = 2", "ENDIF", "D = 4"}, "startline=\"S*\" endif=\"true\"",
       {"D = 4"}},
      {"a block at line 0 is deleted and the line moving there starts the next",
       {"S = 1", "E = 1", "S = 2", "E = 2", "C = 3"}, "startline=\"S*\" endline=\"E*\"", {"C = 3"}},
      {"an end line before the start is overwritten later",
       {"E = 0", "S = 1", "B = 2", "E = 1", "C = 3"}, "startline=\"S*\" endline=\"E*\"", {"E = 0", "C = 3"}},
      {"a start without end deletes nothing", {"S = 1", "B = 2"}, "startline=\"S*\" endline=\"E*\"",
       {"S = 1", "B = 2"}},
      {"the continuation of the end line goes with the block",
       {"S = 1", "E = 1 + \\", "2", "C = 3"}, "startline=\"S*\" endline=\"E*\"", {"C = 3"}},
      {"commenting out a block comments each line once and goes on after it",
       {"S = 1", "/* old", "E = 1", "S = 2", "E = 2"}, "comment_out=\"true\" startline=\"S*\" endline=\"E*\"",
       {"/* S = 1", "/* old", "/* E = 1", "/* S = 2", "/* E = 2"}},
      {"single lines first, then blocks",
       {"X = 1", "S = 1", "B = 2", "E = 1"}, "dellinec=\"1\" delline0=\"X*\" startline=\"S*\" endline=\"E*\"",
       {}},
  };
  for (const auto& c : cases) {
    host::resetSession();
    host::Model& m = part(c.before);
    EXPECT_EQ(deleteLines(m, c.attributes), 0) << c.what;
    EXPECT_EQ(relations(m), c.expected) << c.what;
  }
}

TEST_F(RelationDeleteTest, EndifFormsAndTheLineThatTakesNoPart) {
  // "x ENDIF" does not regenerate, so these blocks are checked on the list itself.
  struct Case {
    // The line doubles as the failure message, since it identifies the row by itself.
    const char* line;
    bool endif;
    bool opens;
  };
  // IF and ENDIF count as whole words anywhere in the line and in either case: "x IF(A)" opens,
  // while "DIFF = 1", "IFX = 1" and "ENDIFX" do neither. No ENDIF row opens as well, although the
  // word contains IF; if it did, it would raise and lower the depth at once and the block would
  // never close.
  const std::vector<Case> cases = {
      {"ENDIF", true, false},       {"endif", true, false},     {"ENDIF /* c", true, false},
      {"x ENDIF", true, false},     {"x ENDIF y", true, false}, {"x ENDIF/* c", true, false},
      {"ENDIF/*", true, false},     {"ENDIFX", false, false},   {"IF A > 1", false, true},
      {"if(A > 1)", false, true},   {"x IF(A)", false, true},   {"DIFF = 1", false, false},
      {"IFX = 1", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zam::isEndifLine(zam::fromUtf8(c.line)), c.endif) << c.line;
    EXPECT_EQ(zam::isIfLine(zam::fromUtf8(c.line)), c.opens) << c.line;
  }
  host::Model& m = part({"IF X > 1", "B = 2", "x ENDIF", "D = 4"});
  EXPECT_EQ(deleteLines(m, "ignoreFailure=\"yes\" startline=\"IF*\" endif=\"true\""), 0);
  EXPECT_EQ(relations(m), Lines{"D = 4"});
}

TEST_F(RelationDeleteTest, ContinuationLines) {
  struct Case {
    const char* line;
    bool continues;
  };
  const std::vector<Case> cases = {
      {"A = 1 + \\", true}, {"A = 1 + \\   ", true}, {"\\", true}, {"", false},
      {"A = 1", false},     {"A \\ B", false},       {"\\ ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(zam::relationLineContinues(zam::fromUtf8(c.line)), c.continues) << c.line;
}

TEST_F(RelationDeleteTest, WhatIsLoggedAndWhatIsNotWritten) {
  host::Model& m = part({"/* A = 1", "B = 2"});
  EXPECT_EQ(deleteLines(m, "comment_out=\"true\" dellinec=\"1\" delline0=\"*A*\""), 0);
  // The match is logged before it is known to change nothing, so this text is no proof of a
  // written change; the next two checks are.
  EXPECT_TRUE(logHas("Comment out line: /* A = 1"));
  EXPECT_TRUE(logHas("No changes done on relations"));
  EXPECT_FALSE(m.modified) << "nothing changed, nothing written";
  // This run works on the same model and must come after the check that modified is still false,
  // because it is the first one that really changes the set.
  EXPECT_EQ(deleteLines(m, "dellinec=\"1\" delline0=\"B*\""), 0);
  EXPECT_TRUE(logHas("Delete single lines"));
  EXPECT_TRUE(logHas("Delete line: B = 2"));
  EXPECT_TRUE(m.modified);
  // An invalid startline is reported with its pattern and the action still ends with 0.
  EXPECT_EQ(deleteLines(m, "startline=\"/(/\" endline=\"x\""), 0);
  EXPECT_TRUE(logHas("The startline pattern /(/ is no valid regular expression"));
}

TEST_F(RelationDeleteTest, AFailedRegenerationRestoresEveryDeletedLine) {
  // A* takes "A = 1 + \" together with its "2", and the second entry takes the ENDIF. The IF left
  // without its end fails to regenerate, so three lines from two entries have to come back, in
  // their old places.
  const Lines before = {"IF X > 1", "A = 1 + \\", "2", "ENDIF", "B = 2"};
  host::Model& m = part(before);
  EXPECT_EQ(deleteLines(m, "dellinec=\"2\" delline0=\"A*\" delline1=\"ENDIF\""), 0);
  EXPECT_EQ(relations(m), before);
  // Exactly one message is expected, with type 2; without ignoreFailure the failed result is
  // undone and not kept.
  EXPECT_EQ(logTypes("Failure in new relations"), std::vector<int>{2});
  // With ignoreFailure="yes" the same kind of broken result stays: the ENDIF is gone and the IF
  // remains open.
  EXPECT_EQ(deleteLines(m, "ignoreFailure=\"yes\" dellinec=\"1\" delline0=\"ENDIF\""), 0);
  EXPECT_EQ(relations(m), (Lines{"IF X > 1", "A = 1 + \\", "2", "B = 2"}));
}

TEST_F(RelationDeleteTest, BothModelSetsAndMissingOnes) {
  const Lines post = {"P = 1", "Q = 2"};
  host::Model& m = part({"P = 0", "A = 1"}, &post);
  // One pattern is applied to both sets separately: "P = 0" leaves the relations and "P = 1" the
  // post-regeneration relations.
  EXPECT_EQ(run(m, "deleteModelRelationLines", "rel=\"true\" postrel=\"true\" dellinec=\"1\" delline0=\"P*\""), 0);
  EXPECT_EQ(relations(m), Lines{"A = 1"});
  EXPECT_EQ(relations(m, "postRelations"), Lines{"Q = 2"});

  // This part has no relation content at all. Deleting must report the missing sets and not create
  // empty ones, hence the two contains checks below.
  host::Model& bare = host::ModelBuilder(u"bare", host::kPart).add();
  EXPECT_EQ(run(bare, "deleteModelRelationLines", "rel=\"true\" postrel=\"true\" dellinec=\"1\" delline0=\"*\""), 0);
  EXPECT_TRUE(logHas("no relset found"));
  EXPECT_FALSE(bare.content.contains("relations"));
  EXPECT_FALSE(bare.content.contains("postRelations"));
}

TEST_F(RelationDeleteTest, LinesTooLongToCommentOutStay) {
  // The line is 10004 characters long, far above the 259 a rewritten line may have.
  const std::string huge = "H = " + std::string(10000, '1');
  host::Model& m = part({huge, "A = 1"});
  // The pattern * chooses both lines, but the comment mark needs a new text for the line. The long
  // one can't be rebuilt, so it is reported and kept while "A = 1" is still handled.
  EXPECT_EQ(deleteLines(m, "comment_out=\"true\" dellinec=\"1\" delline0=\"*\""), 0);
  EXPECT_EQ(relations(m), (Lines{huge, "/* A = 1"}));
  EXPECT_TRUE(logHas("The commented-out line would not fit 259 characters"));
  // Plain deletion builds no new text, so the length that blocked commenting out is no obstacle
  // here.
  EXPECT_EQ(deleteLines(m, "dellinec=\"1\" delline0=\"H*\""), 0);
  EXPECT_EQ(relations(m), Lines{"/* A = 1"});
}

TEST_F(RelationDeleteTest, FeaturesByNamePattern) {
  host::Model& m = part({"A = 1"}, nullptr, {"F = 1", "G = 2"});
  // These neighbours also hold lines that F* matches, so they show that the feature name is
  // checked before any line is.
  m.features[0].data["relations"] = Lines{"F = 9"};
  m.features[2].data["relations"] = Lines{"F = 7"};
  EXPECT_EQ(run(m, "deleteFeatureRelationLines", "featname=\"CUT*\" dellinec=\"1\" delline0=\"F*\""), 0);
  EXPECT_EQ(featureRelations(m), Lines{"G = 2"});
  EXPECT_EQ(m.features[0].data["relations"], nlohmann::json(Lines{"F = 9"}));
  // A feature without a name goes by its default name.
  EXPECT_EQ(run(m, "deleteFeatureRelationLines", "featname=\"FEATURE_6\" dellinec=\"1\" delline0=\"F*\""), 0);
  // Taking the last line leaves an empty list in the feature, not a missing entry.
  EXPECT_EQ(m.features[2].data["relations"], nlohmann::json::array());
  EXPECT_EQ(relations(m), Lines{"A = 1"});
  EXPECT_EQ(run(m, "deleteFeatureRelationLines", "featname=\"/(/\" dellinec=\"1\" delline0=\"*\""), 0);
  EXPECT_TRUE(logHas("The featname pattern /(/ is no valid regular expression"));
}

TEST_F(RelationDeleteTest, AComponentGoesByTheNameOfItsModel) {
  // The component below refers to this model by name, and that name is what the action has to
  // find.
  host::ModelBuilder(u"bolt", host::kPart).add();
  host::Model& assembly = host::ModelBuilder(u"frame", host::kAssembly).component(3, u"BOLT", host::kPart).add();
  // With its own name cleared and the default name made unreadable further down, the model's name
  // is the remaining way to match BOLT.
  assembly.features[0].name.clear();
  assembly.features[0].data["relations"] = Lines{"C = 1", "D = 2"};
  // Only a component whose default name cannot be read comes to its model's name.
  host::injectFailure("ProModelitemDefaultnameGet", PRO_TK_GENERAL_ERROR);
  // C* takes "C = 1" from the component's set. The action text is written out here because it also
  // needs forASM="true" for the assembly.
  EXPECT_EQ(zamtest::runAction(u"<a type=\"deleteFeatureRelationLines\" version=\"3\" forASM=\"true\" featname=\"BOLT\" "
                      u"dellinec=\"1\" delline0=\"C*\"/>",
                      reinterpret_cast<ProMdl>(&assembly)),
            0);
  EXPECT_EQ(assembly.features[0].data["relations"], nlohmann::json(Lines{"D = 2"}));
}

}  // namespace
