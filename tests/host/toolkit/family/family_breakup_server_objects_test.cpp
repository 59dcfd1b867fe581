// Host: erasing family tables, common names of instances, verification by regeneration,
// renames and copies of instances, and the workspace objects of the active server.
#include <gtest/gtest.h>

#include "session/builder.h"
#include "session/model_files.h"
#include "session/session.h"
#include "session/workspace_records.h"
#include "support/model_handle.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace {

using zamtest::handle;

// Addresses a table row by hand instead of looking it up, so a test can name a row under whatever
// name it has at that moment. The copy takes at most 31 characters and writes no terminator; the
// zeroed struct supplies it.
ProFaminstance rowOf(host::Model& generic, const char16_t* name) {
  ProFaminstance row{};
  std::u16string(name).copy(row.name, 31);
  row.owner = handle(generic);
  return row;
}

class FamilyHostTest : public zamtest::HostTest {
 protected:
  // The table has A at index 0 and B at index 1, and the tests reach rows by these positions. B's
  // row carries a table of its own with the single row B1, which makes B an instance and a generic
  // at once.
  host::Model& generic() {
    nlohmann::json nested = {{"instances", {{{"name", "B1"}}}}};
    return host::ModelBuilder(u"bolt", host::kPart)
        .content("commonName", "generic")
        .content("familyTable", {{"instances", {{{"name", "A"}}, {{"name", "B"}, {"familyTable", nested}}}}})
        .add();
  }
  // The toolkit handle is the address of the host model, so casting it back lets a test read the
  // content that the toolkit calls change.
  host::Model& instance(host::Model& g, const char16_t* name) {
    ProFaminstance row = rowOf(g, name);
    ProMdl model = nullptr;
    EXPECT_EQ(ProFaminstanceRetrieve(&row, &model), PRO_TK_NO_ERROR);
    return *reinterpret_cast<host::Model*>(model);
  }
};

TEST_F(FamilyHostTest, ErasingANestedTableReachesTheRowAbove) {
  host::Model& g = generic();
  host::Model& b = instance(g, u"B");
  ProFamtable table{};
  // The table is opened on B, not on the bolt: it is the nested one that lists B1.
  ASSERT_EQ(ProFamtableInit(handle(b), &table), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProFamtableErase(&table), PRO_TK_NO_ERROR);
  EXPECT_FALSE(b.content.contains("familyTable"));
  // The nested table is held twice, in B's own content and in B's row of the bolt's table. Erasing
  // must clear both, or the row would still describe a table its model no longer has.
  EXPECT_FALSE(g.content["familyTable"]["instances"][1].contains("familyTable"));
  EXPECT_EQ(ProFamtableErase(&table), PRO_TK_E_NOT_FOUND);
}

TEST_F(FamilyHostTest, AnInstancesCommonNameOutlivesItsModel) {
  host::Model& g = generic();
  host::Model& a = instance(g, u"A");
  EXPECT_EQ(ProMdlCommonnameSet(handle(a), u"alpha"), PRO_TK_NO_ERROR);
  // Erasing takes the instance out of the session, so the next retrieval has to build it anew from
  // the table. The name can only come back if setting it stored it outside the erased model. The
  // reference to the old model must not be used from here on.
  ProMdlErase(handle(a));
  host::Model& again = instance(g, u"A");
  ProCharW* name = nullptr;
  ASSERT_EQ(ProMdlCommonnameGet(handle(again), &name, nullptr), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(name), u"alpha");
  // The name is handed over as a string the caller has to free, so it is compared first and
  // released afterwards.
  ProWstringFree(name);
  EXPECT_EQ(ProMdlCommonnameSet(handle(g), u""), PRO_TK_BAD_INPUTS);
  // The flag is cleared only after the empty name was tried, and the name tried next is a valid
  // one. Each refusal therefore has a single possible cause: first the name, then the model.
  g.modifiable = false;
  EXPECT_EQ(ProMdlCommonnameSet(handle(g), u"x"), PRO_TK_CANT_MODIFY);
}

TEST_F(FamilyHostTest, RegenerationVerifiesTheInstance) {
  host::Model& g = generic();
  // Unattached features still leave the instance verified; of these three results only the general
  // error marks it as failed.
  struct Case {
    int scripted;
    int status;
  } cases[] = {{PRO_TK_NO_ERROR, PRO_INST_VERIFIED},
               {PRO_TK_UNATTACHED_FEATS, PRO_INST_VERIFIED},
               {PRO_TK_GENERAL_ERROR, PRO_INST_VERIFY_FAILED}};
  for (const auto& c : cases) {
    host::Model& a = instance(g, u"A");
    // The result is scripted on the model before it regenerates. Each round overwrites the outcome
    // of the one before, so the last case must turn a verified row into a failed one.
    a.content["regenerationResults"] = {c.scripted};
    ProSolidRegenerate(handle(a), PRO_REGEN_NO_FLAGS);
    ProFaminstance row = rowOf(g, u"A");
    // The starting value is none of the expected ones, so a call that returned success without
    // filling in the status would fail the check below.
    ProFaminstanceVerifyStatus status = PRO_INST_NOT_VERIFIED;
    ASSERT_EQ(ProFaminstanceIsVerified(&row, &status), PRO_TK_NO_ERROR);
    EXPECT_EQ(status, c.status) << c.scripted;
  }
}

TEST_F(FamilyHostTest, ARenamedInstanceTakesItsRowAlongAndItsCopyIsAModelOfItsOwn) {
  host::Model& g = generic();
  host::Model& a = instance(g, u"A");
  ASSERT_EQ(ProMdlnameRename(handle(a), u"TEMP_A"), PRO_TK_NO_ERROR);
  EXPECT_EQ(g.content["familyTable"]["instances"][0]["name"], "TEMP_A");
  // The name A is free again because the rename moved the row to TEMP_A. The copy is then read
  // from disk, under the lower-case file name a.prt.
  ASSERT_EQ(ProMdlnameCopy(handle(a), u"A"), PRO_TK_NO_ERROR);
  const auto copy = host::loadModelFile(host::session().workingDirectory, "a.prt", nullptr);
  ASSERT_TRUE(copy);
  // The generic's name in the content ties an instance to its table. A copy without it stands
  // alone, although it was made from an instance.
  EXPECT_FALSE(copy->content.contains("genericName"));
  // The row has to be addressed by its new name. Removing it cuts the link in the model, but the
  // model itself stays in the session.
  ProFaminstance row = rowOf(g, u"TEMP_A");
  EXPECT_EQ(ProFaminstanceRemove(&row), PRO_TK_NO_ERROR);
  EXPECT_FALSE(a.content.contains("genericName")) << "the model left its table";
}

class ServerObjectsTest : public zamtest::HostTest {
 protected:
  // Registers a server with two workspaces and makes it the active one through its alias. The list
  // holds a copy, so the reference returned is to the stored server; changes to the local one
  // would not be seen by the toolkit calls.
  host::Server& activate() {
    host::Server server;
    server.alias = u"main";
    server.workspaces = {u"ws1", u"ws2"};
    server.activeWorkspace = u"ws1";
    host::session().servers.push_back(server);
    host::session().activeServer = u"main";
    return host::session().servers.back();
  }
  // Uses up the handle: it is freed here whether or not its text could be read, so a test may call
  // this once per handle. A null handle and an unreadable description both give nullopt; a test
  // that must tell them apart checks for null first.
  std::optional<std::u16string> describe(ProServerconflicts conflicts) {
    if (!conflicts) return std::nullopt;
    ProCharW* text = nullptr;
    std::optional<std::u16string> result;
    if (ProServerconflictsDescriptionGet(conflicts, &text) == PRO_TK_NO_ERROR) {
      result = text;
      ProWstringFree(text);
    }
    ProServerconflictsFree(conflicts);
    return result;
  }
};

TEST_F(ServerObjectsTest, CheckInAndOutOfAModel) {
  host::Model& g = host::ModelBuilder(u"bolt", host::kPart).add();
  ProServercheckinOptions in = nullptr;
  ASSERT_EQ(ProServercheckinoptsAlloc(&in), PRO_TK_NO_ERROR);
  ProServerconflicts conflicts = nullptr;
  // This has to run before activate(), since the options and the model are already valid and only
  // the server is lacking.
  EXPECT_EQ(ProServerObjectsCheckin(handle(g), in, &conflicts), PRO_TK_BAD_CONTEXT) << "no server";
  host::Server& server = activate();
  EXPECT_EQ(ProServercheckinoptsDeflocationSet(in, u""), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProServercheckinoptsDeflocationSet(in, u"/lib"), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProServerObjectsCheckin(handle(g), in, &conflicts), PRO_TK_NO_ERROR);
  EXPECT_EQ(conflicts, nullptr);
  ProServercheckinoptsFree(in);
  EXPECT_TRUE(server.objects.count(u"bolt.prt"));
  // The location is filed under the server's alias and the object's file name. If the entry were
  // missing, the subscript would add an empty one and the comparison would still fail. The extra
  // parentheses keep the comma in the key from splitting the macro's arguments.
  EXPECT_EQ((host::workspaceRecords().checkinLocations[{u"main", u"bolt.prt"}]), u"/lib");

  ProServercheckoutOptions out = nullptr;
  ASSERT_EQ(ProServercheckoutoptsAlloc(&out), PRO_TK_NO_ERROR);
  ProCharW* file = nullptr;
  // An object can be asked for by file name with no model, or by model with no name. The first
  // form fails here because only the bolt was checked in.
  EXPECT_EQ(ProServerObjectsCheckout(nullptr, u"nut.prt", PRO_B_TRUE, out, &file, &conflicts), PRO_TK_E_NOT_FOUND);
  ASSERT_EQ(ProServerObjectsCheckout(handle(g), nullptr, PRO_B_TRUE, out, &file, &conflicts), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(file), u"bolt.prt");
  ProWstringFree(file);
  ProServercheckoutoptsFree(out);
  EXPECT_TRUE(host::session().checkedOutObjects.count({u"main", u"bolt.prt"}));
}

TEST_F(ServerObjectsTest, ScriptedConflictsTakeThePlaceOfTheEffect) {
  host::Server& server = activate();
  server.objects[u"bolt.prt"] = "OR:1";
  // Scripted conflicts are used up in order, one for each call. The first two removals take these
  // and leave the workspace alone; the third finds none left and really removes.
  host::workspaceRecords().scriptedConflicts.push_back({PRO_TK_CHECKOUT_CONFLICT, u"busy"});
  host::workspaceRecords().scriptedConflicts.push_back({PRO_TK_GENERAL_ERROR, std::nullopt});
  ProServerconflicts conflicts = nullptr;
  EXPECT_EQ(ProServerObjectsRemove(nullptr, &conflicts), PRO_TK_CHECKOUT_CONFLICT);
  EXPECT_EQ(describe(conflicts), u"busy");
  EXPECT_EQ(ProServerObjectsRemove(nullptr, &conflicts), PRO_TK_GENERAL_ERROR);
  ASSERT_NE(conflicts, nullptr);
  EXPECT_EQ(describe(conflicts), std::nullopt) << "a description that cannot be read";
  EXPECT_TRUE(server.objects.count(u"bolt.prt"));
  // A null list of names stands for everything in the workspace, which is why the server ends up
  // empty.
  EXPECT_EQ(ProServerObjectsRemove(nullptr, &conflicts), PRO_TK_NO_ERROR);
  EXPECT_TRUE(server.objects.empty());
}

TEST_F(ServerObjectsTest, RemovalOfNamedObjectsIsAllOrNothing) {
  host::Server& server = activate();
  server.objects[u"bolt.prt"] = "OR:1";
  ProCharW** names = nullptr;
  ASSERT_EQ(ProArrayAlloc(0, sizeof(ProCharW*), 1, reinterpret_cast<void**>(&names)), PRO_TK_NO_ERROR);
  // The array below holds only pointers, so these strings must live until the last call that uses
  // it. The upper-case spelling has to match the stored bolt.prt, which shows that case does not
  // matter.
  std::u16string bolt = u"BOLT.PRT", nut = u"nut.prt", path = u"a/bolt.prt";
  ProCharW* first = bolt.data();
  ProArrayObjectAdd(reinterpret_cast<void**>(&names), -1, 1, &first);
  ProCharW* second = nut.data();
  ProArrayObjectAdd(reinterpret_cast<void**>(&names), -1, 1, &second);
  ProServerconflicts conflicts = nullptr;
  // The bolt is listed first and exists, yet it stays, because the missing nut refuses the whole
  // call before anything is removed.
  EXPECT_EQ(ProServerObjectsRemove(names, &conflicts), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(describe(conflicts), u"nut.prt is not in workspace ws1");
  EXPECT_TRUE(server.objects.count(u"bolt.prt"));
  // Replaces the second entry in place. A name with a folder in it is a bad input, not an object
  // that was not found.
  names[1] = path.data();
  EXPECT_EQ(ProServerObjectsRemove(names, &conflicts), PRO_TK_BAD_INPUTS);
  // Called only to free the handle; the text does not matter here.
  describe(conflicts);
  ProArrayObjectRemove(reinterpret_cast<void**>(&names), 1, 1);
  EXPECT_EQ(ProServerObjectsRemove(names, &conflicts), PRO_TK_NO_ERROR);
  EXPECT_TRUE(server.objects.empty());
  ProArrayFree(reinterpret_cast<void**>(&names));
}

TEST_F(ServerObjectsTest, FilesCopiedIntoAWorkspaceOfTheSession) {
  host::Server& server = activate();
  const std::string file = temp_.write("datasheet.pdf", "x");
  const std::u16string source = sys::utf8ToUtf16(file);
  // In order: an unknown server alias, a workspace the server does not list, an address without
  // its scheme, and a primary object that is not there. The copy that succeeds goes to ws2 while
  // ws1 is active, so the address decides the target.
  struct Case {
    const char16_t* address;
    const char16_t* primary;
    ProError status;
  } cases[] = {{u"wtws://other/ws1/", nullptr, PRO_TK_BAD_INPUTS},
               {u"wtws://main/ws9/", nullptr, PRO_TK_BAD_INPUTS},
               {u"main/ws1/", nullptr, PRO_TK_BAD_INPUTS},
               {u"wtws://main/ws1/", u"bolt.prt", PRO_TK_E_NOT_FOUND},
               {u"wtws://main/ws2/", nullptr, PRO_TK_NO_ERROR}};
  for (const auto& c : cases)
    EXPECT_EQ(ProFileCopyToWS(source.c_str(), c.address, c.primary), c.status) << sys::utf16ToUtf8(c.address);
  EXPECT_TRUE(server.objects.count(u"datasheet.pdf"));
  // The address is valid this time, so the refusal comes from the source file alone.
  EXPECT_EQ(ProFileCopyToWS(u"/no/such/file", u"wtws://main/ws1/", nullptr), PRO_TK_E_NOT_FOUND);
}

}  // namespace
