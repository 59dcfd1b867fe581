// Making, changing and switching simplified representations, cross sections and explode
// states in the host, and the checks of their lists when a model file is read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/builder.h"
#include "session/model_files.h"
#include "support/model_content.h"
#include "support/model_file_verdict.h"
#include "support/model_handle.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

using zamtest::handle;

class StateEditTest : public zamtest::HostTest {
 protected:
  // The entries of both lists have no ids and count by position: LIGHT and DEFAULT are 1, HEAVY
  // and OPEN are 2. Feature 1 and component feature 5 are what items and paths can refer to.
  host::Model& assembly() {
    return host::ModelBuilder(u"ASM", host::kAssembly)
        .feature(1, 923, u"DTM1")
        .component(5, u"BOLT", host::kPart)
        .content("simplifiedReps", json::array({{{"name", "LIGHT"}}, {{"name", "HEAVY"}}}))
        .content("explodeStates", json::array({{{"name", "DEFAULT"}}, {{"name", "OPEN"}}}))
        .add();
  }
};

// Makes representation data with a name and a default rule. The copy writes no terminator, so the
// buffer is zeroed first and at most 31 characters are taken. The caller frees the result with
// ProSimprepdataFree.
ProSimprepdata* allocate(const char16_t* name, int rule) {
  ProName buffer{};
  std::u16string(name).copy(buffer, 31);
  ProSimprepdata* data = nullptr;
  EXPECT_EQ(ProSimprepdataAlloc(buffer, PRO_B_FALSE, rule, &data), PRO_TK_NO_ERROR);
  return data;
}

// One assembly goes through the whole life of a representation, so each step relies on the list
// and the active entry the steps before it left behind.
TEST_F(StateEditTest, RepresentationsAreCreatedRenamedActivatedAndDeleted) {
  host::Model& a = assembly();
  ProSimprepdata* data = allocate(u"FAST", 0);
  ProSimprep fast{};
  ASSERT_EQ(ProSimprepCreate(handle(a), data, &fast), PRO_TK_NO_ERROR);
  EXPECT_EQ(fast.id, 3) << "after the positions 1 and 2 of the entries without ids";
  // The data can be used for a second creation because the first did not consume it; it is refused
  // only for its name.
  EXPECT_EQ(ProSimprepCreate(handle(a), data, nullptr), PRO_TK_E_FOUND);
  ProSimprepdataFree(&data);
  data = allocate(u"light", 1);
  EXPECT_EQ(ProSimprepCreate(handle(a), data, nullptr), PRO_TK_E_FOUND) << "names ignore case";
  ProSimprepdataFree(&data);
  EXPECT_EQ(zamtest::entryNames(a, "simplifiedReps"), (std::vector<std::string>{"LIGHT", "HEAVY", "FAST"}));
  // The rule 0 given to allocate() ends up as the default rule of the entry.
  EXPECT_EQ(a.content["simplifiedReps"][2]["defaultRule"], 0);

  ProSimprep active{};
  ASSERT_EQ(ProSimprepActiveGet(handle(a), &active), PRO_TK_NO_ERROR);
  EXPECT_EQ(active.id, -1) << "the master";
  ProName light{u'L', u'I', u'G', u'H', u'T'};
  ProSimprep rep{};
  ASSERT_EQ(ProSimprepInit(light, 0, handle(a), &rep), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProSimprepActivate(handle(a), &rep), PRO_TK_NO_ERROR);
  ProName renamed{u'T', u'H', u'I', u'N'};
  // The active representation is recorded by name, so a rename has to change that record too.
  // Otherwise it would still say LIGHT, which no entry is called any more.
  ASSERT_EQ(ProModelitemNameSet(&rep, renamed), PRO_TK_NO_ERROR);
  EXPECT_EQ(a.content["activeSimplifiedRep"], "THIN") << "the active one keeps being active";
  ProName heavy{u'h', u'e', u'a', u'v', u'y'};
  // HEAVY exists in capitals, and the refused rename leaves the entry as THIN.
  EXPECT_EQ(ProModelitemNameSet(&rep, heavy), PRO_TK_E_FOUND);

  // The deleted representation is the active one, so the record of the active name must go with
  // it.
  ASSERT_EQ(ProSimprepDelete(&rep), PRO_TK_NO_ERROR);
  EXPECT_FALSE(a.content.contains("activeSimplifiedRep")) << "back to the master";
  EXPECT_EQ(ProSimprepDelete(&rep), PRO_TK_E_NOT_FOUND);
  ProSimprep master{PRO_SIMP_REP, -1, handle(a)};
  EXPECT_EQ(ProSimprepActivate(handle(a), &master), PRO_TK_NO_ERROR);
  // HEAVY kept the id its position gave it before LIGHT went.
  ProSimprep second{PRO_SIMP_REP, 2, handle(a)};
  ProName name{};
  // The list is now HEAVY and FAST. If ids were counted afresh by position, 2 would name FAST.
  ASSERT_EQ(ProModelitemNameGet(&second, name), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(name), u"HEAVY");
}

// The data is built from the inside out: a substitution goes into an action, the action into an
// item, the item into the data, and the data is then set on HEAVY. Reading it back has to give the
// same handles.
TEST_F(StateEditTest, ItemsAndSubstitutionsAreSetAndReadBack) {
  host::Model& bolt = host::ModelBuilder(u"BOLT", host::kPart)
                          .content("simplifiedReps", json::array({{{"name", "SIMPLE"}}}))
                          .add();
  host::Model& a = assembly();
  ProSimprep simple{PRO_SIMP_REP, 1, handle(bolt)}, heavy{PRO_SIMP_REP, 2, handle(a)};
  ProSubstitution substitution{};
  // The kind of substitution must fit the owner of the representation. BOLT is a part, so the
  // assembly kind is refused and the part kind accepted.
  EXPECT_EQ(ProSubstitutionInit(PRO_SUBST_ASM_REP, &simple, &substitution), PRO_TK_BAD_INPUTS);
  ASSERT_EQ(ProSubstitutionInit(PRO_SUBST_PRT_REP, &simple, &substitution), PRO_TK_NO_ERROR);
  ProSimprepAction action{};
  // A substituting action without a substitution has nothing to put in place of the component.
  EXPECT_EQ(ProSimprepActionInit(PRO_SIMPREP_SUBSTITUTE, nullptr, &action), PRO_TK_BAD_INPUTS);
  ASSERT_EQ(ProSimprepActionInit(PRO_SIMPREP_SUBSTITUTE, &substitution, &action), PRO_TK_NO_ERROR);
  ProAsmcomppath path{};
  // The path has a single level: component feature 5 directly in the assembly.
  int id = 5;
  ASSERT_EQ(ProAsmcomppathInit(handle(a), &id, 1, &path), PRO_TK_NO_ERROR);
  ProSimprepitem item{};
  ASSERT_EQ(ProSimprepdataitemInit(path.comp_id_table, path.table_num, 5, &action, &item), PRO_TK_NO_ERROR);
  ProSimprepdata* data = allocate(u"HEAVY", 3);
  ASSERT_EQ(ProSimprepdataitemAdd(data, &item), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProSimprepdataSet(&heavy, data), PRO_TK_NO_ERROR);
  // The content holds names where the handles held pointers and ids: representation 1 of the bolt
  // is written as model BOLT and rep SIMPLE.
  EXPECT_EQ(a.content["simplifiedReps"][1]["items"],
            json::parse(R"([{"path":[5],"featureId":5,"rule":4,
                            "substitution":{"kind":2,"model":"BOLT","type":2,"rep":"SIMPLE"}}])"));

  // An item of a feature the assembly does not have is refused, and nothing changes.
  item.feature_id = item.path[0] = 77;
  // Adding only collects, so the bad item is accepted here. The data now holds two items, the good
  // one and the one for feature 77, and the check comes when it is set. The list in the content
  // must keep its one item.
  ASSERT_EQ(ProSimprepdataitemAdd(data, &item), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProSimprepdataSet(&heavy, data), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(a.content["simplifiedReps"][1]["items"].size(), 1u);
  ProSimprepdataFree(&data);

  ProSimprepdata* read = nullptr;
  ASSERT_EQ(ProSimprepdataGet(&heavy, &read), PRO_TK_NO_ERROR);
  // Both start at -1, so an output that is never written cannot pass for the expected 3 and 1.
  int rule = -1, count = -1;
  ProSimprepdataDefltGet(read, &rule);
  ProSimprepdataitemsCountGet(read, &count);
  ProSimprepitem back{};
  // The item is copied into a local, which is why it can still be examined after the data it came
  // from is freed.
  ASSERT_EQ(ProSimprepdataitemGet(read, 0, &back), PRO_TK_NO_ERROR);
  ProSimprepdataFree(&read);
  EXPECT_EQ(rule, 3);
  EXPECT_EQ(count, 1);
  // The names in the content are resolved back to the model handle and the id of the
  // representation.
  EXPECT_EQ(back.action.substitution.rep.owner, handle(bolt));
  EXPECT_EQ(back.action.substitution.rep.id, 1);
}

// The cases run in order on the same assembly and are not independent. The unknown NONE comes
// after the graphics case, and its row expects "graphics" to be still in place.
TEST_F(StateEditTest, RetrievalInARepresentationActivatesIt) {
  host::Model& a = assembly();
  ProSolid solid = nullptr;
  struct Case {
    int type;
    const char16_t* rep;
    ProError status;
    // The last two fields are what the content must say after the call, for a named and for a
    // standard representation. An empty text matches an absent key, and at most one of the two is
    // filled in any row.
    const char* active;
    const char* standard;
  } cases[] = {
      {PRO_SIMPREP_USER_DEFINED, u"heavy", PRO_TK_NO_ERROR, "HEAVY", ""},
      {PRO_SIMPREP_GRAPH_REP, nullptr, PRO_TK_NO_ERROR, "", "graphics"},
      {PRO_SIMPREP_USER_DEFINED, u"NONE", PRO_TK_E_NOT_FOUND, "", "graphics"},
      {PRO_SIMPREP_GEOM_REP, nullptr, PRO_TK_NO_ERROR, "", "geometry"},
      {PRO_SIMPREP_MASTER_REP, nullptr, PRO_TK_NO_ERROR, "", ""},
      {7, nullptr, PRO_TK_BAD_INPUTS, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProSimprepMdlnameRetrieve(u"ASM", PRO_MDL_ASSEMBLY, c.type, c.rep, &solid), c.status) << c.type;
    EXPECT_EQ(a.content.value("activeSimplifiedRep", ""), c.active) << c.type;
    EXPECT_EQ(a.content.value("activeStandardRep", ""), c.standard) << c.type;
  }
  // The refused type 7 comes last and must not have cleared the pointer.
  EXPECT_EQ(solid, handle(a));

  // Loading a representation answers the model and activates nothing.
  ProMdl loaded = nullptr;
  // The model is found in any case, and unlike the retrieval above the representation is given by
  // name without a type.
  EXPECT_EQ(ProMdlRepresentationFiletypeLoad(u"asm", PRO_MDL_ASSEMBLY, u"LIGHT", &loaded), PRO_TK_NO_ERROR);
  EXPECT_EQ(loaded, handle(a));
  EXPECT_FALSE(a.content.contains("activeSimplifiedRep"));
  EXPECT_EQ(ProMdlRepresentationFiletypeLoad(u"ASM", PRO_MDL_ASSEMBLY, u"NONE", &loaded), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProMdlRepresentationFiletypeLoad(u"GONE", PRO_MDL_ASSEMBLY, u"LIGHT", &loaded), PRO_TK_E_NOT_FOUND);
}

// A datum plane is addressed by the id of its feature plus 1, so DTM1 with feature id 1 is plane
// 2. The cases run in order, because the second "a" needs the section A made by the first.
TEST_F(StateEditTest, CrossSectionsThroughDatumPlanes) {
  host::Model& part = host::ModelBuilder(u"P", host::kPart)
                          .feature(1, 923, u"DTM1")
                          .feature(3, 917, u"EXTRUDE")
                          .content("crossSections", json::array({{{"name", "OLD"}, {"form", "old"}}}))
                          .add();
  struct Case {
    const char16_t* name;
    int plane;
    double distance;  // < 0: planar
    ProError status;
  } cases[] = {
      {u"A", 2, -1, PRO_TK_NO_ERROR},
      {u"a", 2, -1, PRO_TK_E_FOUND},
      {u"B", 4, -1, PRO_TK_BAD_INPUTS},   // the extrusion's id plus 1: no datum plane
      {u"B", 0, -1, PRO_TK_BAD_INPUTS},
      {u"B", 2, 12.5, PRO_TK_NO_ERROR},
      {u"", 2, -1, PRO_TK_BAD_INPUTS},
  };
  for (const Case& c : cases) {
    // The sign of the distance picks the call: -1 makes a planar section through the plane, 12.5
    // one parallel to it.
    const ProError status = c.distance < 0 ? ProXsecPlanarCreate(handle(part), c.name, c.plane, 0, -1)
                                           : ProXsecParallelCreate(handle(part), c.name, c.plane, c.distance);
    EXPECT_EQ(status, c.status) << sys::utf16ToUtf8(c.name) << " " << c.plane;
  }
  // OLD had no id and has been given its position, 1. The refused cases used up no ids, so B
  // follows A directly with 3.
  EXPECT_EQ(part.content["crossSections"], json::parse(R"([
      {"id":1,"name":"OLD","form":"old"},
      {"id":2,"name":"A","cutType":"planar","cutObjects":"model","planeId":2},
      {"id":3,"name":"B","cutType":"planar","cutObjects":"model","planeId":2,"distance":12.5}])"));
  // The conversion removes the mark of the old form from the entry and leaves the entry itself in
  // place.
  ASSERT_EQ(ProXsecOldToNewConvert(handle(part)), PRO_TK_NO_ERROR);
  EXPECT_FALSE(part.content["crossSections"][0].contains("form"));

  ProXsec stale{};
  std::u16string(u"B").copy(stale.xsec_name, 1);
  stale.xsec_id = 2;
  stale.solid_owner = handle(part);
  // A section handle carries both an id and a name, and the two must agree. Id 2 with the name B
  // is refused rather than deleting A; with id 3 both fit.
  EXPECT_EQ(ProXsecDelete(&stale), PRO_TK_E_NOT_FOUND) << "the second entry is A";
  stale.xsec_id = 3;
  EXPECT_EQ(ProXsecDelete(&stale), PRO_TK_NO_ERROR);
  EXPECT_EQ(zamtest::entryNames(part, "crossSections"), (std::vector<std::string>{"OLD", "A"}));
}

// Visit action that deletes the state it is called for and records the status in the vector behind
// the data pointer. It returns PRO_TK_NO_ERROR whatever the delete answered, so the visit goes on.
ProError deleteEveryState(ProModelitem* state, ProError, ProAppData data) {
  static_cast<std::vector<ProError>*>(data)->push_back(ProExpldstateDelete(state));
  return PRO_TK_NO_ERROR;
}

TEST_F(StateEditTest, ExplodeStatesAreCreatedActivatedAndDeletedDuringAVisit) {
  host::Model& a = assembly();
  ProExpldstate made{};
  ASSERT_EQ(ProExpldstateCreate(handle(a), u"EXPLODED", &made), PRO_TK_NO_ERROR);
  EXPECT_EQ(made.id, 3);
  EXPECT_EQ(ProExpldstateCreate(handle(a), u"open", nullptr), PRO_TK_E_FOUND);
  EXPECT_EQ(ProExpldstateCreate(handle(a), u"", nullptr), PRO_TK_BAD_INPUTS);
  host::Model& part = host::ModelBuilder(u"P", host::kPart).add();
  // Explode states belong to assemblies; a part is refused before any name question arises.
  EXPECT_EQ(ProExpldstateCreate(handle(part), u"X", nullptr), PRO_TK_BAD_INPUTS);

  ASSERT_EQ(ProExpldstateActivate(handle(a), &made), PRO_TK_NO_ERROR);
  // Activating one state writes the flag to the others as well, so exactly one is true. The ids
  // that were only implied by position are now written out.
  EXPECT_EQ(a.content["explodeStates"], json::parse(R"([
      {"id":1,"name":"DEFAULT","active":false},{"id":2,"name":"OPEN","active":false},
      {"id":3,"name":"EXPLODED","active":true}])"));

  std::vector<ProError> statuses;
  // Three statuses prove that the visit copes with a list shrinking under it. A plain index loop
  // would delete DEFAULT at 0, then find EXPLODED at 1 and never reach OPEN.
  ASSERT_EQ(ProSolidExpldstateVisit(handle(a), deleteEveryState, nullptr, &statuses), PRO_TK_NO_ERROR);
  EXPECT_EQ(statuses, (std::vector<ProError>{PRO_TK_NO_ERROR, PRO_TK_NO_ERROR, PRO_TK_NO_ERROR}));
  EXPECT_TRUE(a.content["explodeStates"].empty());
  EXPECT_EQ(ProExpldstateActivate(handle(a), &made), PRO_TK_E_NOT_FOUND);
}

// Each content breaks one rule of the state lists, and the file must be refused with a reason
// containing the given text. In the third, A claims id 2 while B, without an id, gets 2 from its
// position.
TEST_F(StateEditTest, ModelFilesWithBrokenStateListsAreRefused) {
  struct Case {
    const char* content;
    const char* why;
  } cases[] = {
      {R"({"explodeStates":[{"id":1}]})", "has no name"},
      {R"({"explodeStates":[{"name":""}]})", "has no name"},
      {R"({"explodeStates":[{"name":"A","id":2},{"name":"B"}]})", "the same id"},
      {R"({"crossSections":[{"name":"A","id":"x"}]})", "not a whole number"},
      {R"({"simplifiedReps":"none"})", "is not an array"},
      {R"({"simplifiedReps":[{"name":"R","items":[{"featureId":9,"rule":0}]}]})", "does not have"},
      {R"({"simplifiedReps":[{"name":"R","items":[{"featureId":1,"path":[8]}]}]})", "does not have"},
  };
  for (const Case& c : cases) {
    // The model has feature 1 and no other, which makes featureId 9 and a path through 8 point at
    // nothing.
    json model = {{"format", "zam-model"}, {"name", "asm"}, {"type", "assembly"},
                  {"features", json::array({{{"id", 1}, {"type", 923}, {"name", "DTM1"}}})},
                  {"content", json::parse(c.content)}};
    zamtest::expectModelFileVerdict(model, c.why, c.content);
  }
  // The accepted counterpart: the item and its path name feature 1, and A with id 3 does not
  // collide with B, which counts as 2.
  json fine = {{"format", "zam-model"}, {"name", "asm"}, {"type", "assembly"},
               {"features", json::array({{{"id", 1}, {"type", 923}, {"name", "DTM1"}}})},
               {"content", {{"simplifiedReps", json::array({{{"name", "R"}, {"items", json::array({{{"featureId", 1}, {"path", {1}}}})}}})},
                            {"explodeStates", json::array({{{"name", "A"}, {"id", 3}}, {{"name", "B"}}})}}}};
  EXPECT_NO_THROW(host::modelFromJson(fine));
}

TEST_F(StateEditTest, CallsOnNoModelAnswerBadInputs) {
  ProSimprepdata* data = allocate(u"R", 1);
  // The data is valid, so the missing model is the only thing left to refuse.
  EXPECT_EQ(ProSimprepCreate(nullptr, data, nullptr), PRO_TK_BAD_INPUTS);
  ProSimprepdataFree(&data);
  EXPECT_EQ(ProXsecPlanarCreate(nullptr, u"A", 2, 0, -1), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProExpldstateCreate(nullptr, u"A", nullptr), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProXsecOldToNewConvert(nullptr), PRO_TK_BAD_INPUTS);
  ProSimprep rep{};
  EXPECT_EQ(ProSimprepInit(nullptr, -1, nullptr, &rep), PRO_TK_BAD_INPUTS);
  ProName bad{};
  EXPECT_EQ(ProSimprepdataAlloc(bad, PRO_B_FALSE, 1, &data), PRO_TK_BAD_INPUTS);
  ProName ok{u'R'};
  // The name is good this time, so the refusal is due to the rule 10.
  EXPECT_EQ(ProSimprepdataAlloc(ok, PRO_B_FALSE, 10, &data), PRO_TK_BAD_INPUTS);
}

}  // namespace
