// Replacing, deleting and adding materials of parts and of their family-table instances.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/action_run.h"
#include "actions/materials/materials.h"
#include "support/model_content.h"
#include "support/wide_text.h"
#include "system/codepage.h"
#include "session/builder.h"
#include "system/files.h"

namespace {

using nlohmann::json;
using zamtest::logHas;
using zamtest::runAction;

// A model without a materials entry gives an empty list. The order of the content is kept, and
// tests rely on it: a material that was read in is expected at the end.
std::vector<std::string> materialNames(const host::Model& m) {
  std::vector<std::string> out;
  for (const auto& e : m.content.value("materials", json::array())) out.push_back(e["name"]);
  return out;
}
using zamtest::wide;
// Uses find, because operator[] would create the option while looking at it. The text "(none)"
// keeps a missing option apart from one that is set to an empty folder.
std::string option() {
  auto it = host::session().configOptions.find(u"pro_material_dir");
  return it == host::session().configOptions.end() ? "(none)" : sys::utf16ToUtf8(it->second.value);
}

// Starting from json::array() makes a call without names give an empty array instead of null.
json materials(std::initializer_list<const char*> names) {
  json list = json::array();
  for (const char* n : names) list.push_back({{"name", n}});
  return list;
}

// Runs the material actions on parts built in memory, with material files in a temporary folder. A
// test picks the action through type_, passes the remaining attributes to run(), and then compares
// the part's material list, its current material, the log and the pro_material_dir option. That
// option is part of most checks because the actions must leave it as they found it, on success and
// on failure.
class MaterialActionsTest : public zamtest::LoggedTest {
 protected:
  // BROKEN.mtl exists but holds no material, which separates a file that can't be read in from one
  // that is missing. The option starts with a folder other than the temporary one, so a value that
  // was not put back shows up.
  void SetUp() override {
    LoggedTest::SetUp();
    for (const char* name : {"STEEL", "STEEL_S235", "ALU", "BRASS"})
      temp_.write(std::string("mats/") + name + ".mtl", std::string(R"({"name": ")") + name + "\"}");
    temp_.write("mats/BROKEN.mtl", "not a material");
    host::session().configOptions[u"pro_material_dir"] = host::ConfigOption{u"/user/materials", true};
  }
  // The default list holds the current material and the reserved PTC_SYSTEM_MTRL_PROPS, which has
  // to survive a replacement. A test that passes its own list must keep currentName in step with
  // it.
  host::Model& part(json list = materials({"STEEL", "PTC_SYSTEM_MTRL_PROPS"}), const char* currentName = "STEEL") {
    return host::ModelBuilder(u"bolt", host::kPart)
        .content("materials", std::move(list))
        .content("currentMaterial", currentName)
        .add();
  }
  // Builds the action element from type_ and the given attributes and returns the action's status.
  // The attributes go in as they are, so the caller does the quoting.
  int run(host::Model& m, const std::string& attributes) {
    return runAction(wide("<a type=\"" + type_ + "\" version=\"3\" forPRT=\"true\" " + attributes + "/>"), reinterpret_cast<ProMdl>(&m));
  }
  std::string folder() { return temp_.file("mats"); }
  // A test changes this before run() to reach another action. Google Test makes a new fixture for
  // each test, so the change does not carry over.
  std::string type_ = "replaceMaterial";
};

// --- the name mapping ---------------------------------------------------------------

TEST_F(MaterialActionsTest, NamePairsMapTheFirstMatchingPattern) {
  // Extensions are dropped on both sides: STEEL.mtl matches STEEL, and X.a.b becomes X, cut at the
  // first dot. Patterns ignore case and take wildcards, as ST*.MAT shows. Pairs are read by
  // counting up from 0 until a number is missing: with 0 and 2 given, pair 2 is never reached and
  // the answer is -4, while 0 and 1 give B. A target that is empty, a path or 32 characters long
  // is refused, even though its pattern matches.
  struct Case {
    const char* pairs;
    const char* name;
    int status;
    const char* mapped;
  } cases[] = {
      {R"(namef_0="STEEL.mtl" namet_0="STEEL_S235.mat")", "STEEL", 0, "STEEL_S235"},
      {R"(namef_0="ST*.MAT" namet_0="X.a.b")", "STEEL", 0, "X"},
      {R"(namef_0="ALU" namet_0="A" namef_2="STEEL" namet_2="B")", "STEEL", -4, ""},
      {R"(namef_0="ALU" namet_0="A" namef_1="STEEL" namet_1="B")", "STEEL", 0, "B"},
      {R"(namef_0="*" namet_0="../other/STEEL")", "STEEL", -4, ""},
      {R"(namef_0="*" namet_0="A_MATERIAL_NAME_OF_32_CHARACTERS")", "STEEL", -4, ""},
      {R"(namef_0="*" namet_0="")", "STEEL", -4, ""},
  };
  for (const Case& c : cases) {
    const zam::XmlTree tree = zam::parseXml(wide(std::string("<a ") + c.pairs + "/>"));
    // Declared inside the loop so that each case starts empty. On -4 it has to be empty still; a
    // name that was refused must not reach the caller.
    std::u16string mapped;
    EXPECT_EQ(zam::mapMaterialName(mapped, wide(c.name), zam::getChild(tree.get(), 0)), c.status) << c.pairs;
    EXPECT_EQ(sys::utf16ToUtf8(mapped), c.mapped) << c.pairs;
  }
  std::u16string mapped;
  // A null node counts as having no pairs and gives the same -4 as a name that nothing matches.
  EXPECT_EQ(zam::mapMaterialName(mapped, u"STEEL", nullptr), -4);
  EXPECT_TRUE(logHas("is no material name")) << "a new name that is a path is said so";
}

// --- replaceMaterial ----------------------------------------------------------------

TEST_F(MaterialActionsTest, ReplacementReadsTheNewMaterialAndDeletesTheOldOnRequest) {
  // Both settings must make STEEL_S235 current and answer 0. They differ only in whether STEEL is
  // still in the list: zero times with "true", once with "false".
  for (const char* deleteOld : {"true", "false"}) {
    host::Model& m = part();
    EXPECT_EQ(run(m, "path=\"" + folder() + R"(" namef_0="STEEL.mtl" namet_0="STEEL_S235.mat" delreplaced=")" +
                         deleteOld + R"(" autoUpdate="false")"),
              0);
    EXPECT_EQ(zamtest::currentMaterial(m), "STEEL_S235");
    const auto names = materialNames(m);
    EXPECT_EQ(std::count(names.begin(), names.end(), "STEEL"), std::string(deleteOld) == "true" ? 0 : 1);
    EXPECT_EQ(option(), "/user/materials") << "the user's folder is back";
    // The next round builds a part of the same name, so this one has to leave the session first.
    host::session().removeModel(&m);
  }
  EXPECT_TRUE(logHas("Replace material: STEEL -> STEEL_S235"));
}

// All cases ask for delreplaced="true", the setting that could do harm: the old material may go
// only after the new one is in, or the part would be left with none. The third target leads to a
// readable file, but is refused because it is a path and not a name.
TEST_F(MaterialActionsTest, AMissingOrBrokenNewMaterialLeavesThePartItsMaterial) {
  struct Case {
    const char* target;
    const char* line;
  } cases[] = {{"MISSING", "Can't read or find file MISSING"},
               {"BROKEN", "Can't read or find file BROKEN"},
               {"../mats/STEEL_S235", "is no material name"}};
  for (const Case& c : cases) {
    host::Model& m = part();
    run(m, "path=\"" + folder() + R"(" namef_0="STEEL" namet_0=")" + c.target +
               R"(" delreplaced="true" autoUpdate="false")");
    EXPECT_EQ(zamtest::currentMaterial(m), "STEEL") << c.target;
    // Compares the whole list, so neither a lost STEEL nor a half-read new entry would pass.
    EXPECT_EQ(materialNames(m), (std::vector<std::string>{"STEEL", "PTC_SYSTEM_MTRL_PROPS"})) << c.target;
    EXPECT_TRUE(logHas(c.line)) << c.target;
    EXPECT_EQ(option(), "/user/materials");
    host::session().removeModel(&m);
  }
}

// The part holds STEEL while the folder holds only steel.mtl, so the file has to be found without
// regard to case. The current material then takes the file's spelling.
TEST_F(MaterialActionsTest, AutoUpdateReadsTheCurrentMaterialAgainFromTheFolder) {
  temp_.write("mats/steel.mtl", R"({"name": "steel", "parameters": [{"name": "E", "type": "real", "value": 210}]})");
  sys::removeFile(temp_.file("mats/STEEL.mtl"));
  host::Model& m = part();
  // With path="" the folder comes from the option, which therefore has to point to the temporary
  // folder here.
  host::session().configOptions[u"pro_material_dir"] = host::ConfigOption{wide(folder()), true};
  EXPECT_EQ(run(m, R"(path="" delreplaced="false" autoUpdate="true")"), 0);
  EXPECT_EQ(zamtest::currentMaterial(m), "steel");
  // The entry was not changed in place: STEEL is gone and steel stands at the end, behind the
  // reserved entry. The next check reads index 1 for that reason.
  EXPECT_EQ(materialNames(m), (std::vector<std::string>{"PTC_SYSTEM_MTRL_PROPS", "steel"}));
  EXPECT_EQ(m.content["materials"][1]["parameters"][0]["name"], "E") << "the file's content came in";
  EXPECT_EQ(option(), folder());
}

// The folder does not exist, so there is nothing to read again. The part keeps its material and
// the option its value.
TEST_F(MaterialActionsTest, AnUnlistableFolderIsSaid) {
  host::Model& m = part();
  run(m, "path=\"" + temp_.file("none") + R"(" delreplaced="false" autoUpdate="true")");
  EXPECT_TRUE(logHas("Can't list folder"));
  EXPECT_EQ(zamtest::currentMaterial(m), "STEEL");
  EXPECT_EQ(option(), "/user/materials");
}

// Calls the deletion helper directly, since the point is its retry. One injected failure uses up
// the first try and the second removes ALU, so the answer is 0 and no failure is logged. The name
// is given as alu and still finds ALU.
TEST_F(MaterialActionsTest, ADeletionThatWorksOnTheSecondTryIsASuccess) {
  host::Model& m = part(materials({"STEEL", "ALU"}));
  host::injectFailure("ProMaterialDelete", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(zam::delMatFromListForReplaceMat(reinterpret_cast<ProMdl>(&m), u"alu"), 0);
  EXPECT_EQ(materialNames(m), (std::vector<std::string>{"STEEL"}));
  EXPECT_FALSE(logHas("Failure occured while delete material"));
  // Two failures use up both tries. Only then are the host's error returned and the failure
  // written to the log.
  host::injectFailure("ProMaterialDelete", PRO_TK_GENERAL_ERROR, 2);
  EXPECT_EQ(zam::delMatFromListForReplaceMat(reinterpret_cast<ProMdl>(&m), u"STEEL"), PRO_TK_GENERAL_ERROR);
  EXPECT_TRUE(logHas("Failure occured while delete material STEEL"));
}

// Builds a generic whose own current material is STEEL and whose family table has
// PTC_MATERIAL_NAME as its single column, so that each row carries the material of its instance.
host::Model& genericWithInstances(json list, json rows) {
  return host::ModelBuilder(u"bolt", host::kPart)
      .content("materials", std::move(list))
      .content("currentMaterial", "STEEL")
      .content("familyTable", {{"columns", json::array({{{"name", "PTC_MATERIAL_NAME"}}})}, {"instances", std::move(rows)}})
      .add();
}

// One family-table row: the instance's name and its value in the material column.
json materialRow(const char* name, const char* material) {
  return {{"name", name}, {"values", {{"PTC_MATERIAL_NAME", material}}}};
}

// One run covers the generic and both instances: STEEL becomes STEEL_S235 and ALU becomes BRASS.
TEST_F(MaterialActionsTest, InstancesGetTheirMappedMaterial) {
  host::Model& m = genericWithInstances(materials({"STEEL", "ALU"}),
                                        json::array({materialRow("B_ALU", "ALU"), materialRow("B_STEEL", "STEEL")}));
  // B_STEEL is opened before the models are counted and so belongs to the expected number. An
  // instance that was open beforehand has to stay open; one that the action retrieved has to be
  // let go.
  ProMdl open = nullptr;
  ProMdlnameRetrieve(u"B_STEEL", PRO_MDL_PART, &open);
  const size_t before = host::session().models.size();
  EXPECT_EQ(run(m, "path=\"" + folder() + R"(" namef_0="STEEL" namet_0="STEEL_S235" namef_1="ALU" namet_1="BRASS" delreplaced="false" autoUpdate="false")"),
            0);
  const auto& rows = m.content["familyTable"]["instances"];
  EXPECT_EQ(rows[0]["values"]["PTC_MATERIAL_NAME"], "BRASS");
  EXPECT_EQ(rows[1]["values"]["PTC_MATERIAL_NAME"], "STEEL_S235");
  // The order shows the sequence of work: STEEL_S235 comes in for the generic first, then BRASS
  // for the row of B_ALU. The old materials stay because delreplaced is "false".
  EXPECT_EQ(materialNames(m), (std::vector<std::string>{"STEEL", "ALU", "STEEL_S235", "BRASS"}))
      << "the generic got the instances' new material";
  EXPECT_EQ(host::session().models.size(), before) << "B_ALU was retrieved by the action and let go";
  EXPECT_EQ(zamtest::currentMaterial(*reinterpret_cast<host::Model*>(open)), "STEEL_S235") << "the open instance stays and follows";
  EXPECT_TRUE(logHas("Replace material in instance B_ALU: ALU -> BRASS"));
}

// The only pair maps ALU, so the generic's own STEEL matches nothing and the failure can come only
// from the instance row. A missing file and a broken one get different lines here, unlike a
// replacement on the part itself.
TEST_F(MaterialActionsTest, AGenericThatCannotReadTheInstancesMaterialIsSaid) {
  struct Case {
    const char* target;
    const char* line;
  } cases[] = {{"MISSING", "Can't read or find file MISSING"},
               {"BROKEN", "There seems to be a failure in material file BROKEN"}};
  for (const Case& c : cases) {
    host::Model& m = genericWithInstances(materials({"STEEL", "ALU"}), json::array({materialRow("B_ALU", "ALU")}));
    run(m, "path=\"" + folder() + R"(" namef_0="ALU" namet_0=")" + c.target +
               R"(" delreplaced="false" autoUpdate="false")");
    EXPECT_TRUE(logHas(c.line)) << c.target;
    // The row must keep ALU: naming a material that the generic does not hold would leave the
    // instance without one.
    EXPECT_EQ(m.content["familyTable"]["instances"][0]["values"]["PTC_MATERIAL_NAME"], "ALU");
    host::session().removeModel(&m);
  }
}

// --- refusals -------------------------------------------------------------------------

TEST_F(MaterialActionsTest, SkeletonsAndInstancesAreRefused) {
  // The status for a skeleton depends on the action. addMaterial and deleteMaterial answer 2 only
  // with forSkel="false" and 0 when it is left out; addMaterial also answers 0 for "true".
  // replaceMaterial answers 2 without the attribute, and editMaterialFromFile does so even with
  // "true". An instance gives 2 in each of the three actions tried.
  struct Case {
    const char* type;
    const char* extra;
    bool skeleton;
    int status;
    const char* line;
  } cases[] = {
      {"replaceMaterial", "", true, 2, "Model is an Skeleton, action canceled"},
      {"addMaterial", "", true, 0, "Model is an Skeleton, action canceled"},
      {"addMaterial", R"(forSkel="true")", true, 0, "Model is an Skeleton, action canceled"},
      {"addMaterial", R"(forSkel="false")", true, 2, "Model is an Skeleton, action canceled"},
      {"deleteMaterial", R"(forSkel="false")", true, 2, "Model is an Skeleton, action canceled"},
      {"deleteMaterial", "", true, 0, "Model is an Skeleton, action canceled"},
      {"editMaterialFromFile", R"(forSkel="true")", true, 2, "Model is an Skeleton, action canceled"},
      {"replaceMaterial", "", false, 2, "Model is a instance, action is canceled"},
      {"addMaterial", "", false, 2, "Model is a instance, action is canceled"},
      {"deleteMaterial", "", false, 2, "Model is a instance, action is canceled"},
  };
  for (const Case& c : cases) {
    host::ModelBuilder b(u"skel", host::kPart);
    b.content("materials", materials({"STEEL"})).content("currentMaterial", "STEEL");
    // A part is made either a skeleton or an instance, never both, so each case meets just one of
    // the refusals. The genericName entry is what makes it an instance.
    if (c.skeleton) b.content("skeleton", true);
    else b.content("genericName", "BOLT");
    host::Model& m = b.add();
    type_ = c.type;
    // One attribute string carries what the different actions read, so the same call serves every
    // row of the table.
    EXPECT_EQ(run(m, std::string(c.extra) + R"( material="NONE.mtl" currmat="false" path="" delreplaced="false" autoUpdate="false" matpath="")"),
              c.status)
        << c.type << " " << c.extra;
    EXPECT_TRUE(logHas(c.line)) << c.type;
    EXPECT_EQ(materialNames(m), (std::vector<std::string>{"STEEL"}));
    host::session().removeModel(&m);
  }
}

// --- deleteMaterial -------------------------------------------------------------------

TEST_F(MaterialActionsTest, OnlyUnusedMaterialsGoWhenAsked) {
  // Each material has a different reason to stay or go: STEEL is the generic's current one, ALU
  // and BRASS are used by instances, PTC_SYSTEM_MTRL_PROPS is reserved, and COPPER and TIN are
  // used by nothing.
  host::Model& m = genericWithInstances(materials({"STEEL", "ALU", "BRASS", "COPPER", "PTC_SYSTEM_MTRL_PROPS", "TIN"}),
                                        json::array({materialRow("B_ALU", "ALU"), materialRow("B_BRASS", "BRASS")}));
  type_ = "deleteMaterial";
  const size_t before = host::session().models.size();
  EXPECT_EQ(run(m, R"(name_0="*" deleteOnlyUnused="true")"), 0);
  EXPECT_EQ(materialNames(m), (std::vector<std::string>{"STEEL", "ALU", "BRASS", "PTC_SYSTEM_MTRL_PROPS"}));
  EXPECT_EQ(zamtest::currentMaterial(m), "STEEL");
  EXPECT_EQ(host::session().models.size(), before) << "instances retrieved to collect are let go";
  EXPECT_TRUE(logHas("Don't delete ALU because it's used by the model or an instance."));
  EXPECT_TRUE(logHas("Material 'COPPER' deleted"));

  // Without the restriction, BRASS goes although the row of B_BRASS still names it. The pattern
  // ptc* matches the reserved material regardless of case, yet that one stays. The numbers start
  // at 1 here, so name_0 is not required.
  EXPECT_EQ(run(m, R"(name_1="B*" name_2="ptc*" deleteOnlyUnused="false")"), 0);
  EXPECT_EQ(materialNames(m), (std::vector<std::string>{"STEEL", "ALU", "PTC_SYSTEM_MTRL_PROPS"}))
      << "the reserved material is always spared";
}

// The failed deletion does not change the status, which stays 0. Only the log tells of it.
TEST_F(MaterialActionsTest, AFailedDeletionIsUnsure) {
  host::Model& m = part(materials({"STEEL", "ALU"}));
  type_ = "deleteMaterial";
  host::injectFailure("ProMaterialDelete", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(m, R"(name_0="ALU" deleteOnlyUnused="false")"), 0);
  EXPECT_TRUE(logHas("Unsure if the material is deleted alright: ALU")) << zamtest::logText();
}

// --- addMaterial ----------------------------------------------------------------------

TEST_F(MaterialActionsTest, EveryExtensionFormNamesTheMaterial) {
  type_ = "addMaterial";
  // The folder holds just ALU.mtl, so the extension as written can't be what is opened. Cut-off
  // forms, a bare dot and no extension at all have to lead to the material ALU.
  for (const char* file : {"ALU.MTL", "ALU.mat", "ALU.mt", "ALU.MA", "ALU.m", "ALU.", "ALU"}) {
    host::Model& m = part();
    EXPECT_EQ(run(m, "material=\"" + folder() + "/" + file + R"(" currmat="false")"), 0);
    EXPECT_EQ(materialNames(m), (std::vector<std::string>{"STEEL", "PTC_SYSTEM_MTRL_PROPS", "ALU"})) << file;
    EXPECT_EQ(option(), "/user/materials") << file;
    host::session().removeModel(&m);
  }
  host::Model& m = part();
  std::string backslashed = folder();
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  run(m, "material=\"" + backslashed + R"(\brass.mtl" currmat="false")");
  EXPECT_EQ(materialNames(m).back(), "BRASS") << "a folder written with backslashes";
  // The second run finds BRASS in the list although the path spells it brass, and says so.
  run(m, "material=\"" + backslashed + R"(\brass.mtl" currmat="false")");
  EXPECT_TRUE(logHas("Material is already in this model"));
}

// The three runs build on each other on one part, so their order matters. The first adds ALU but
// fails to make it current, the second finds ALU in the list and must still set it, and the third
// has nothing left to do.
TEST_F(MaterialActionsTest, CurrentMaterialCases) {
  type_ = "addMaterial";
  host::Model& m = part();
  const std::string alu = "material=\"" + folder() + "/ALU.mtl\" currmat=\"true\"";
  host::injectFailure("ProMaterialCurrentSet", PRO_TK_GENERAL_ERROR);
  run(m, alu);
  EXPECT_TRUE(logHas("Can't set material as current"));
  EXPECT_EQ(zamtest::currentMaterial(m), "STEEL");
  run(m, alu);
  EXPECT_TRUE(logHas("Material is set as current material"));
  EXPECT_EQ(zamtest::currentMaterial(m), "ALU");
  run(m, alu);
  EXPECT_TRUE(logHas("Material is already set as current"));
}

// currmat is "true" in each case, so a failed read that went on to the next step would show as a
// changed current material. The status is 0 all the same; the reason is found only in the log.
TEST_F(MaterialActionsTest, FailedReadsAndBadNamesLeaveMaterialsAndOption) {
  type_ = "addMaterial";
  struct Case {
    std::string material;
    const char* line;
  } cases[] = {
      {folder() + "/MISSING.mtl", "The defined material has not be found."},
      {folder() + "/BROKEN.mtl", "There seems to be a failure in this material file"},
      {folder() + "/A_MATERIAL_NAME_OF_MORE_THAN_31.mtl", "longer than 31 characters"},
      {folder() + "/.mtl", "No material name"},
  };
  for (const Case& c : cases) {
    host::Model& m = part();
    EXPECT_EQ(run(m, "material=\"" + c.material + R"(" currmat="true")"), 0);
    EXPECT_TRUE(logHas(c.line)) << c.material;
    EXPECT_EQ(materialNames(m), (std::vector<std::string>{"STEEL", "PTC_SYSTEM_MTRL_PROPS"}));
    EXPECT_EQ(zamtest::currentMaterial(m), "STEEL");
    EXPECT_EQ(option(), "/user/materials");
    host::session().removeModel(&m);
  }
}

}  // namespace
