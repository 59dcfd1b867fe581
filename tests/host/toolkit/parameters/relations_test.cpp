// Relation sets: writing lines, the regeneration check and the unit-sensitivity flag,
// over the model content and a feature's data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/builder.h"
#include "support/model_handle.h"
#include "support/test_support.h"
#include "toolkit/toolkit.h"

namespace {

using json = nlohmann::json;

using zamtest::handle;

class RelationsTest : public zamtest::HostTest {};

// Turns a model item into the relation set it addresses. With the model type, id -1 leads to
// "relations" and -2 to "postRelations"; with PRO_FEATURE the id picks the feature whose data
// holds the lines. It uses EXPECT because a gtest ASSERT cannot be used in a function that returns
// a value.
ProRelset setOf(host::Model& m, int type, int id) {
  ProModelitem item{type, id, handle(m)};
  ProRelset set{};
  EXPECT_EQ(ProModelitemToRelset(&item, &set), PRO_TK_NO_ERROR);
  return set;
}

TEST_F(RelationsTest, RegenerationChecksEveryLine) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    ProError expected;
  };
  // Keywords count only as whole words: "IF(D1 > 2)" opens a block, while DIFF and ENDIFFER are
  // ordinary names. Blanks may follow a continuing backslash, but another line must come after it.
  // In the nested case two IF lines need two ENDIF lines. The failing cases each break one rule,
  // so a wrong answer points to that rule.
  const std::vector<Case> cases = {
      {"assignments, comments and empty lines", {"D1 = 5", "/* a comment", "", "  LEN=D1*2 /* why"}, PRO_TK_NO_ERROR},
      {"IF, ELSE and ENDIF in any case, with comments",
       {"IF D1 > 2", "A = 1", "else", "A = 2", "ENDIF /* done"}, PRO_TK_NO_ERROR},
      {"IF( and ENDIF/* stick to their neighbours", {"IF(D1 > 2)", "A = 1", "ENDIF/* c"}, PRO_TK_NO_ERROR},
      {"nested blocks", {"IF A > 1", "IF B > 1", "C = 1", "ENDIF", "ENDIF"}, PRO_TK_NO_ERROR},
      {"a name holding IF is an assignment", {"DIFF = 1", "ENDIFFER = 2"}, PRO_TK_NO_ERROR},
      {"a line continued with a backslash", {"A = 1 + \\  ", "2"}, PRO_TK_NO_ERROR},
      {"a session id in a name", {"d1:0 = 4"}, PRO_TK_NO_ERROR},
      {"an IF without ENDIF", {"IF A > 1", "B = 2"}, PRO_TK_GENERAL_ERROR},
      {"an ENDIF without IF", {"B = 2", "ENDIF"}, PRO_TK_GENERAL_ERROR},
      {"an ELSE outside a block", {"ELSE"}, PRO_TK_GENERAL_ERROR},
      {"an IF without a condition", {"IF", "ENDIF"}, PRO_TK_GENERAL_ERROR},
      {"a line that is no relation", {"D1 = 5", "this is no relation"}, PRO_TK_GENERAL_ERROR},
      {"a comparison is no assignment", {"A == 1"}, PRO_TK_GENERAL_ERROR},
      {"an assignment without a value", {"A ="}, PRO_TK_GENERAL_ERROR},
      {"text before ENDIF", {"IF A > 1", "x ENDIF"}, PRO_TK_GENERAL_ERROR},
      {"the last line continues on nothing", {"A = 1 + \\"}, PRO_TK_GENERAL_ERROR},
  };
  for (const auto& c : cases) {
    // Every case adds a part named p, so the session is emptied first and no case sees the model
    // of the one before.
    host::resetSession();
    host::Model& part = host::ModelBuilder(u"p", host::kPart).content("relations", c.lines).add();
    ProRelset set = setOf(part, host::kPart, -1);
    EXPECT_EQ(ProRelsetRegenerate(&set), c.expected) << c.what;
    // The lines are compared for failing cases as well: a set that does not pass the check must be
    // left as written.
    EXPECT_EQ(part.content["relations"], json(c.lines)) << c.what << ": a check changes nothing";
  }
}

TEST_F(RelationsTest, LinesAreWrittenToTheSetTheyAddress) {
  host::Model& part = host::ModelBuilder(u"p", host::kPart)
                          .feature(7, 917, u"CUT_1")
                          .content("relations", json::array({"A = 1"}))
                          .content("postRelations", json::array())
                          .add();
  // The feature gets its own lines, separate from both sets of the model, so a write to the wrong
  // place would show.
  part.features[0].data["relations"] = json::array({"F = 1"});
  // The call takes an array of pointers to writable characters, so the lines live in named strings
  // that outlast the calls.
  std::u16string first = u"B = 2", second = u"/* C";
  ProCharW* lines[] = {first.data(), second.data()};

  ProRelset post = setOf(part, host::kPart, -2);
  ASSERT_EQ(ProRelsetRelationsSet(&post, lines, 2), PRO_TK_NO_ERROR);
  EXPECT_EQ(part.content["postRelations"], json::array({"B = 2", "/* C"}));
  EXPECT_EQ(part.content["relations"], json::array({"A = 1"}));
  EXPECT_TRUE(part.modified);

  ProRelset feature = setOf(part, PRO_FEATURE, 7);
  // A null array is accepted when the count is 0 and clears the set. "F = 1" is gone, but an empty
  // list remains, so the set still exists.
  ASSERT_EQ(ProRelsetRelationsSet(&feature, nullptr, 0), PRO_TK_NO_ERROR);
  EXPECT_EQ(part.features[0].data["relations"], json::array());

  // The first line is valid and only the second is null. The whole write is refused, so the lines
  // must be checked before the first one is stored.
  ProCharW* withNull[] = {first.data(), nullptr};
  EXPECT_EQ(ProRelsetRelationsSet(&post, withNull, 2), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProRelsetRelationsSet(&post, lines, -1), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(part.content["postRelations"], json::array({"B = 2", "/* C"})) << "a refused write keeps the lines";

  host::Model& bare = host::ModelBuilder(u"q", host::kPart).add();
  // Filled in by hand, because q has no relations and setOf expects the conversion to succeed.
  ProRelset none{handle(bare), host::kPart, -1};
  EXPECT_EQ(ProRelsetRelationsSet(&none, lines, 2), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProRelsetRegenerate(&none), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProRelsetUnitsSensitiveSet(&none, 1), PRO_TK_E_NOT_FOUND);
  EXPECT_FALSE(bare.content.contains("relations")) << "no call makes a set";
}

TEST_F(RelationsTest, UnitSensitivityIsKeptPerSetAndSaved) {
  host::Model& part = host::ModelBuilder(u"p", host::kPart)
                          .feature(7, 917, u"CUT_1")
                          .content("relations", json::array())
                          .content("postRelations", json::array())
                          .add();
  // An empty list is enough to make the set exist. With no list at all, setting the flag would
  // answer not found.
  part.features[0].data["relations"] = json::array();
  ProRelset model = setOf(part, host::kPart, -1);
  ProRelset post = setOf(part, host::kPart, -2);
  ProRelset feature = setOf(part, PRO_FEATURE, 7);
  EXPECT_EQ(ProRelsetUnitsSensitiveSet(&model, 1), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProRelsetUnitsSensitiveSet(&post, 0), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProRelsetUnitsSensitiveSet(&feature, 1), PRO_TK_NO_ERROR);
  EXPECT_EQ(part.content["relationsUnitSensitive"], true);
  // Switching the flag off stores false instead of leaving the key out. Each flag lies beside its
  // own lines, under the key of the set with "UnitSensitive" added.
  EXPECT_EQ(part.content["postRelationsUnitSensitive"], false);
  EXPECT_EQ(part.features[0].data["relationsUnitSensitive"], true);

  ASSERT_EQ(ProMdlSave(handle(part)), PRO_TK_NO_ERROR);
  // The first save of part p writes "p.prt.1" in the test's folder. Reading that file back shows
  // that the flags reach the disk for the model and for its feature, not just the session.
  const json saved = json::parse(zamtest::readFile(temp_.file("p.prt.1")));
  EXPECT_EQ(saved["content"]["relationsUnitSensitive"], true);
  EXPECT_EQ(saved["features"][0]["data"]["relationsUnitSensitive"], true);
}

}  // namespace
