// The host content the filter conditions read: subtypes, scripted regenerations,
// instance verification, workspace object states, relation sets, parameters listed
// by the object toolkit.
#include <gtest/gtest.h>

#include "object/model.h"
#include "session/builder.h"
#include "support/model_handle.h"
#include "support/test_support.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

using zamtest::handle;

class ConditionContentTest : public zamtest::HostTest {};

TEST_F(ConditionContentTest, SubtypeAndScriptedRegenerations) {
  // Each regeneration takes the next scripted result: -56 comes back as PRO_TK_REGEN_AGAIN and -1
  // as PRO_TK_GENERAL_ERROR.
  host::Model& part = host::ModelBuilder(u"p", host::kPart)
                          .content("subtype", 7)
                          .content("regenerationResults", json::array({-56, -1}))
                          .add();
  host::Model& drawing = host::ModelBuilder(u"d", host::kDrawing).add();
  ProMdlsubtype subtype = 0;
  EXPECT_EQ(ProMdlSubtypeGet(handle(part), &subtype), PRO_TK_NO_ERROR);
  EXPECT_EQ(subtype, 7);
  // Subtypes are refused for a drawing as a wrong argument, not reported as missing.
  EXPECT_EQ(ProMdlSubtypeGet(handle(drawing), &subtype), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProSolidRegenerate(handle(part), 272), PRO_TK_REGEN_AGAIN);
  EXPECT_EQ(ProSolidRegenerate(handle(part), 0), PRO_TK_GENERAL_ERROR);
  EXPECT_FALSE(part.content.contains("regenerationResults")) << "used up";
  // With the script used up, regeneration succeeds, which is also how a model without a script
  // behaves.
  EXPECT_EQ(ProSolidRegenerate(handle(part), 0), PRO_TK_NO_ERROR);
  // Failed calls are recorded as well, in call order and with their flags, so a test can count
  // attempts.
  ASSERT_EQ(host::session().regenerations.size(), 3u);
  EXPECT_EQ(host::session().regenerations[0].flags, 272);
  // The model was built as "p" but is recorded under its upper-case name.
  EXPECT_EQ(host::session().regenerations[0].model, u"P");
  EXPECT_EQ(ProDwgDraftRegenerate(handle(drawing)), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProDwgDraftRegenerate(handle(part)), PRO_TK_BAD_INPUTS);
  // Injected only after the plain calls, so the success above comes from the ordinary path and the
  // error below from the injection alone.
  host::injectFailure("ProDwgDraftRegenerate", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(ProDwgDraftRegenerate(handle(drawing)), PRO_TK_GENERAL_ERROR);
}

TEST_F(ConditionContentTest, InstanceVerificationAndWorkspaceStates) {
  // The three instances cover the three forms of the entry: true, the text "failed", and no entry
  // at all, which reads as not verified.
  host::Model& generic =
      host::ModelBuilder(u"g", host::kPart)
          .content("familyTable", {{"columns", json::array()},
                                   {"instances", json::array({{{"name", "A"}, {"verified", true}},
                                                              {{"name", "B"}, {"verified", "failed"}},
                                                              {{"name", "C"}}})}})
          .add();
  const struct {
    const char16_t* row;
    ProFaminstanceVerifyStatus status;
  } rows[] = {{u"A", PRO_INST_VERIFIED}, {u"B", PRO_INST_VERIFY_FAILED}, {u"C", PRO_INST_NOT_VERIFIED}};
  for (const auto& r : rows) {
    ProFaminstance instance{};
    // copy writes no terminator; the zeroed structure supplies it, and the limit of 31 keeps the
    // last place of the 32-character name free.
    std::u16string(r.row).copy(instance.name, 31);
    instance.owner = handle(generic);
    ProFaminstanceVerifyStatus status{};
    EXPECT_EQ(ProFaminstanceIsVerified(&instance, &status), PRO_TK_NO_ERROR);
    EXPECT_EQ(status, r.status);
  }
  // A row that is not in the table is an error, unlike row C, which exists but has no verification
  // entry.
  ProFaminstance missing{u"Z", handle(generic)};
  ProFaminstanceVerifyStatus status{};
  EXPECT_EQ(ProFaminstanceIsVerified(&missing, &status), PRO_TK_E_NOT_FOUND);

  ProBoolean checkedOut = PRO_B_FALSE, modified = PRO_B_FALSE;
  // Asked before a server is registered, so there is no workspace to search yet.
  EXPECT_EQ(ProServerObjectIsModified(u"ws", u"a.prt", &checkedOut, &modified), PRO_TK_E_NOT_FOUND);
  host::Server server{u"plm", u"http://plm", {u"ws"}, u"ws", {{u"a.prt", "1"}, {u"b.prt", "2"}}};
  host::session().servers.push_back(server);
  // Has to name the server pushed above, as the workspace query takes no server argument.
  host::session().activeServer = u"plm";
  // Both sets are keyed by server and object name, so a state belongs to the object on one server.
  // Giving each object a different state shows that the two flags are not mixed up.
  host::session().checkedOutObjects.insert({u"plm", u"a.prt"});
  host::session().modifiedObjects.insert({u"plm", u"b.prt"});
  // The object was registered in lower case, so this also shows that names are compared without
  // case.
  EXPECT_EQ(ProServerObjectIsModified(u"ws", u"A.PRT", &checkedOut, &modified), PRO_TK_NO_ERROR);
  EXPECT_TRUE(checkedOut);
  EXPECT_FALSE(modified);
  // checkedOut is still true from the call before, so the call has to write both flags, not just
  // the one that is set.
  EXPECT_EQ(ProServerObjectIsModified(u"ws", u"b.prt", &checkedOut, &modified), PRO_TK_NO_ERROR);
  EXPECT_FALSE(checkedOut);
  EXPECT_TRUE(modified);
  // An unknown workspace and an unknown object in a known workspace give the same error.
  EXPECT_EQ(ProServerObjectIsModified(u"other", u"b.prt", &checkedOut, &modified), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProServerObjectIsModified(u"ws", u"c.prt", &checkedOut, &modified), PRO_TK_E_NOT_FOUND);
}

TEST_F(ConditionContentTest, RelationSetsAndParameterLists) {
  // The duplicate parameter name is deliberate: a list has to return both entries, while a lookup
  // by name could show only one.
  host::Model& part = host::ModelBuilder(u"p", host::kPart)
                          .feature(5, 917, u"EXTRUDE")
                          .content("relations", json::array({"D1 = 5", "LEN = 2"}))
                          .content("parameters", json::array({{{"name", "A"}, {"value", 1}},
                                                              {{"name", "A"}, {"value", "x"}}}))
                          .add();
  ProModelitem item{};
  ASSERT_EQ(ProMdlToModelitem(handle(part), &item), PRO_TK_NO_ERROR);
  ProRelset set{};
  ASSERT_EQ(ProModelitemToRelset(&item, &set), PRO_TK_NO_ERROR);
  ProCharW** lines = nullptr;
  ASSERT_EQ(ProRelsetRelationsGet(&set, &lines), PRO_TK_NO_ERROR);
  int count = 0;
  // The lines come as a toolkit array that carries its own length, so the count is asked for
  // before an element is read.
  ProArraySizeGet(lines, &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::u16string(lines[1]), u"LEN = 2");
  // Frees the array together with its strings, so no line may be used after this.
  EXPECT_EQ(ProWstringproarrayFree(lines), PRO_TK_NO_ERROR);

  ProModelitem post = item;
  // The id -2 on the model's own item selects the relations run after regeneration, kept apart
  // from the ordinary ones.
  post.id = -2;
  EXPECT_EQ(ProModelitemToRelset(&post, &set), PRO_TK_E_NOT_FOUND);
  EXPECT_FALSE(part.content.contains("postRelations")) << "looking creates nothing";
  // Creating stores an empty list, and that is enough for the set to exist: the second attempt
  // reports it as found.
  EXPECT_EQ(ProRelsetCreate(&post, &set), PRO_TK_NO_ERROR);
  EXPECT_EQ(part.content["postRelations"], json::array());
  EXPECT_EQ(ProRelsetCreate(&post, &set), PRO_TK_E_FOUND);
  ProModelitem feature{PRO_FEATURE, 5, handle(part)};
  // Feature 5 exists but has no relations, so the set is missing. Feature 99 does not exist, which
  // makes the item itself a bad input.
  EXPECT_EQ(ProModelitemToRelset(&feature, &set), PRO_TK_E_NOT_FOUND);
  ProModelitem gone{PRO_FEATURE, 99, handle(part)};
  EXPECT_EQ(ProModelitemToRelset(&gone, &set), PRO_TK_BAD_INPUTS);

  // The object toolkit wraps the same model that the C calls reach through the handle.
  const pfcModel_ptr object = wfcGetObjectFromHandle(handle(part));
  ASSERT_TRUE(object);
  const pfcParameters_ptr parameters = object->ListParams();
  ASSERT_EQ(parameters->size(), 2u);
  // Index 1 is the second "A", so the list was not reduced to distinct names.
  EXPECT_EQ((*parameters)[1]->GetName(), u"A");
  host::injectFailure("pfcModel::ListParams", PRO_TK_GENERAL_ERROR);
  // The object toolkit reports a failure by throwing, where the C functions return a status.
  EXPECT_THROW(object->ListParams(), xthrowable);
}

}  // namespace
