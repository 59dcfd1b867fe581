// The host content that placeholders read: typed parameters with units, materials,
// model states, the origin file, server URLs, selections and the object toolkit's
// listings. The placeholder tests cover the common roads; these cover what they do not.
#include <gtest/gtest.h>

#include "object/pfc.h"
#include "session/builder.h"
#include "support/model_handle.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;
using zamtest::HostTest;

using zamtest::handle;

// The tests share the host session: they add models, servers or selections to it and then ask the
// C calls or the object toolkit about them. Several also take something out of the session again,
// to check that handles and objects obtained earlier are refused and not used. The fixture adds
// nothing to its base.
class PlaceholderContent : public HostTest {};

TEST_F(PlaceholderContent, ParametersOfModelsMaterialsAndFeatures) {
  // LEN declares a type and a unit, BAD has a text where its type wants an integer, and LONG gives
  // no type and reads as a string. The material STEEL carries a parameter of its own.
  host::Model& part =
      host::ModelBuilder(u"bolt", host::kPart)
          .feature(5, 917, u"HOLE")
          .content("parameters", json::array({{{"name", "LEN"}, {"value", 4}, {"type", "real"}, {"unit", "mm"}},
                                              {{"name", "BAD"}, {"type", "integer"}, {"value", "x"}},
                                              {{"name", "LONG"}, {"value", std::string(100, 'a')}}}))
          .content("materials", json::array({{{"name", "STEEL"}, {"id", 7},
                                              {"parameters", json::array({{{"name", "RHO"}, {"value", 7.8}}})}}}))
          .content("currentMaterial", "steel")
          .add();
  // Parameters of a feature live in the feature's data and not in the content of the model, so
  // they are set after the model is built.
  part.features[0].data = json{{"parameters", json::array({{{"name", "DEPTH"}, {"value", 3}}})}};

  ProModelitem owner{};
  // The item of the model itself has the model type as its type and -1 as its id; it serves as the
  // owner for the model's own parameters.
  ASSERT_EQ(ProMdlToModelitem(handle(part), &owner), PRO_TK_NO_ERROR);
  EXPECT_EQ(owner.type, host::kPart);
  EXPECT_EQ(owner.id, -1);
  ProParameter p{};
  // The search ignores case, and the result carries the stored spelling: len finds LEN.
  ASSERT_EQ(ProParameterInit(&owner, u"len", &p), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(p.id), u"LEN");
  ProParamvalue v{};
  ProUnititem unit{};
  ASSERT_EQ(ProParameterValueWithUnitsGet(&p, &v, &unit), PRO_TK_NO_ERROR);
  EXPECT_EQ(unit.type, PRO_UNIT);
  double d = 0;
  // The content holds the whole number 4, but the declared type real decides: the value answers as
  // a double and is refused as an integer.
  EXPECT_EQ(ProParamvalueValueGet(&v, PRO_PARAM_DOUBLE, &d), PRO_TK_NO_ERROR);
  EXPECT_EQ(d, 4.0);
  int i = 0;
  EXPECT_EQ(ProParamvalueValueGet(&v, PRO_PARAM_INTEGER, &i), PRO_TK_INVALID_TYPE);

  // No unit: only the scaled value answers. A value that does not match its type is
  // not readable. String values are held to 80 characters.
  ASSERT_EQ(ProParameterInit(&owner, u"BAD", &p), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProParameterValueWithUnitsGet(&p, &v, nullptr), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProParameterScaledvalueGet(&p, &v), PRO_TK_GENERAL_ERROR);
  ASSERT_EQ(ProParameterInit(&owner, u"LONG", &p), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProParameterScaledvalueGet(&p, &v), PRO_TK_NO_ERROR);
  ProLine line{};
  ASSERT_EQ(ProParamvalueValueGet(&v, PRO_PARAM_STRING, line), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(line).size(), 80u);
  EXPECT_EQ(ProParameterInit(&owner, u"NONE", &p), PRO_TK_E_NOT_FOUND);

  ProMaterial material{};
  // The content says steel in lower case; the material is found all the same and answers with its
  // own spelling.
  ASSERT_EQ(ProMaterialCurrentGet(handle(part), &material), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(material.matl_name), u"STEEL");
  ProModelitem mat{};
  // A material found by name is a model item with the id from the content, and it can own
  // parameters just as the model does.
  ASSERT_EQ(ProModelitemByNameInit(handle(part), PRO_MATERIAL, u"Steel", &mat), PRO_TK_NO_ERROR);
  EXPECT_EQ(mat.id, 7);
  EXPECT_EQ(ProParameterInit(&mat, u"RHO", &p), PRO_TK_NO_ERROR);

  ProModelitem feature{};
  // The feature is found by its name regardless of case, and DEPTH is then looked up in its data.
  ASSERT_EQ(ProModelitemByNameInit(handle(part), PRO_FEATURE, u"hole", &feature), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProParameterInit(&feature, u"DEPTH", &p), PRO_TK_NO_ERROR);
  ProName name{};
  EXPECT_EQ(ProModelitemNameGet(&feature, name), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(name), u"HOLE");

  // Erased owners are refused.
  host::session().removeModel(&part);
  // The item was filled while the part existed and still holds its handle. The refusal shows that
  // the owner is checked against the session before its parameters are read.
  EXPECT_EQ(ProParameterInit(&owner, u"LEN", &p), PRO_TK_BAD_INPUTS);
}

TEST_F(PlaceholderContent, MaterialsOnlyOnParts) {
  // An assembly is refused because of its type. The part is of the right type, but the material it
  // names is not in its content, so the answer is not found.
  host::Model& asmb = host::ModelBuilder(u"top", host::kAssembly).add();
  host::Model& bare = host::ModelBuilder(u"bare", host::kPart).content("currentMaterial", "GONE").add();
  ProMaterial material{};
  EXPECT_EQ(ProMaterialCurrentGet(handle(asmb), &material), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProMaterialCurrentGet(handle(bare), &material), PRO_TK_E_NOT_FOUND);
}

TEST_F(PlaceholderContent, CombinedStatesAsAnArrayAndRepresentationsByVisit) {
  host::Model& m = host::ModelBuilder(u"top", host::kAssembly)
                       .content("combinedStates", json::array({{{"name", "A"}}, {{"name", "B"}, {"id", 9}}}))
                       .content("simplifiedReps", json::array({{{"name", "R1"}}, {{"name", "R2"}}}))
                       .add();
  ProCombstate* states = nullptr;
  ASSERT_EQ(ProMdlCombstatesGet(handle(m), &states), PRO_TK_NO_ERROR);
  int count = 0;
  ProArraySizeGet(states, &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(states[1].id, 9);
  // The free call wants the address of a void pointer; a copy in such a variable avoids the cast.
  // The states pointer must not be used after this.
  void* array = states;
  ProArrayFree(&array);
  // Neither of the states is marked as active, so there is no answer; the first one is not taken
  // as a default.
  ProCombstate active{};
  EXPECT_EQ(ProCombstateActiveGet(handle(m), &active), PRO_TK_E_NOT_FOUND);

  std::vector<std::u16string> names;
  // The lambda captures nothing, which lets it convert to the plain function pointer the call
  // expects. The vector therefore travels through the data pointer.
  auto visit = [](ProSimprep* rep, ProError, ProAppData data) -> ProError {
    ProName name{};
    ProModelitemNameGet(rep, name);
    static_cast<std::vector<std::u16string>*>(data)->push_back(name);
    return PRO_TK_NO_ERROR;
  };
  // Here the filter comes before the action, the reverse of the layer and note visits, so the null
  // stands in second place.
  EXPECT_EQ(ProSolidSimprepVisit(handle(m), nullptr, visit, &names), PRO_TK_NO_ERROR);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"R1", u"R2"}));
}

TEST_F(PlaceholderContent, DefaultNamesSkipTheModelsOfTheSession) {
  // The drawing takes the first number although its name is in lower case, so the next free one is
  // DRW0002. Numbers are counted per type: no part is in the session, and PRT0001 is still free.
  host::ModelBuilder(u"drw0001", host::kDrawing).add();
  ProName next{};
  ASSERT_EQ(ProMdlObjectdefaultnameGet(PRO_MDL_DRAWING, next), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(next), u"DRW0002");
  ASSERT_EQ(ProMdlObjectdefaultnameGet(PRO_MDL_PART, next), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(next), u"PRT0001");
}

TEST_F(PlaceholderContent, ServerUrlsCarryTheObjectId) {
  host::Server server;
  server.alias = u"plm";
  server.location = u"http://plm";
  server.activeWorkspace = u"ws";
  server.objects[u"bolt.prt"] = "VR:wt:1";
  // The session stores a copy, so the server has to be filled in before this line. Being in the
  // list does not make it active, as the next call shows.
  host::session().servers.push_back(server);
  ProName alias{};
  EXPECT_EQ(ProServerActiveGet(alias), PRO_TK_E_NOT_FOUND);
  host::session().activeServer = u"plm";
  ASSERT_EQ(ProServerActiveGet(alias), PRO_TK_NO_ERROR);
  ProCharW* aliased = nullptr;
  // The active server has no object of this name, so there is no URL to build. The next call finds
  // bolt.prt although it asks in upper case.
  EXPECT_EQ(ProServerModelNameToAliasedURL(u"nut.prt", &aliased), PRO_TK_E_NOT_FOUND);
  ASSERT_EQ(ProServerModelNameToAliasedURL(u"BOLT.PRT", &aliased), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(aliased), u"wtpub://plm/Workspaces/ws/bolt.prt");
  ProCharW* url = nullptr;
  // The alias in the first URL is replaced by the location of the server, and the object id is
  // added as a parameter. Its colons are escaped, so VR:wt:1 becomes VR%3awt%3a1.
  ASSERT_EQ(ProServerAliasedURLToURL(aliased, &url), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(url), u"http://plm/objects?name=bolt.prt&oid=VR%3awt%3a1&v=1");
  // Both strings belong to the caller and are released one by one.
  ProWstringFree(aliased);
  ProWstringFree(url);
}

TEST_F(PlaceholderContent, SelectionsOfAnErasedModelLeaveTheBuffer) {
  host::Model& part = host::ModelBuilder(u"p", host::kPart).add();
  // The selection names the model itself and has no component path, which is why the path call
  // below answers not found while the selection is valid.
  host::Selection s;
  s.itemType = host::kPart;
  s.itemOwner = &part;
  host::session().selectionBuffer.push_back(s);
  ProSelection* selections = nullptr;
  ASSERT_EQ(ProSelbufferSelectionsGet(&selections), PRO_TK_NO_ERROR);
  ProAsmcomppath path{};
  EXPECT_EQ(ProSelectionAsmcomppathGet(selections[0], &path), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProSelectionarrayFree(selections), PRO_TK_NO_ERROR);
  // Removing the model also takes its selections out of the buffer, and an empty buffer answers
  // not found.
  host::session().removeModel(&part);
  EXPECT_EQ(ProSelbufferSelectionsGet(&selections), PRO_TK_E_NOT_FOUND);
}

TEST_F(PlaceholderContent, ObjectToolkitListsFoldersAndFiles) {
  // A folder of its own keeps the listings exact; files of other tests would change the counts.
  zamtest::TempDir dir;
  dir.write("a/x.paj", "");
  dir.write("a/bolt.prt.1", "");
  dir.write("a/bolt.prt.3", "");
  dir.write("a/nut.prt.2", "");
  dir.write("b/y.txt", "");
  pfcSession_ptr session = pfcGetCurrentSessionWithCompatibility(4);
  // Two folders hold files, so two come back, as full paths and with a in front of b.
  const xstringsequence subs = session->ListSubdirectories(sys::utf8ToUtf16(dir.path()));
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_EQ(sys::utf16ToUtf8(subs[0].text()), dir.path() + "/a");
  const xstring folderA = subs[0];
  // The pattern is in upper case and the file in lower case, so this match ignores case.
  EXPECT_EQ(session->ListFiles(u"*.PAJ", pfcFILE_LIST_ALL, folderA).size(), 1u);
  // The pattern fits bolt.prt.1, bolt.prt.3 and nut.prt.2, which makes three. The latest listing
  // keeps one version per name, which leaves two.
  EXPECT_EQ(session->ListFiles(u"*.prt*", pfcFILE_LIST_ALL, folderA).size(), 3u);
  EXPECT_EQ(session->ListFiles(u"*.prt*", pfcFILE_LIST_LATEST, folderA).size(), 2u);
  // A folder that does not exist throws; an empty list would look like a folder without
  // subfolders.
  EXPECT_THROW(session->ListSubdirectories(u"/no/such/folder"), xthrowable);
  EXPECT_EQ(session->GetActiveServer(), nullptr);
  // A server object whose server left the session fails when asked.
  host::session().servers.push_back(host::Server{u"plm", u"http://plm", {}, u"", {}});
  host::session().activeServer = u"plm";
  // The object is taken while the server is still in the session and is asked after the list has
  // been cleared.
  pfcServer_ptr server = session->GetActiveServer();
  ASSERT_NE(server, nullptr);
  host::session().servers.clear();
  // Written as try and catch because the message is checked too: it has to name the alias. The
  // failure after the call catches the case in which nothing is thrown.
  try {
    server->GetLocation();
    ADD_FAILURE() << "no exception";
  } catch (const xthrowable& e) {
    EXPECT_NE(e.GetMessage().find("plm"), std::string::npos);
  }
}

}  // namespace
