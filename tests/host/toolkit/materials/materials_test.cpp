// Materials of a part: material files read from the material folder, the current
// material, deletions, the part's list, folder listings and the family-table column of
// an instance's material.
#include <gtest/gtest.h>

#include "support/model_content.h"
#include "system/codepage.h"
#include "session/builder.h"
#include "support/test_support.h"
#include "system/files.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

// Reads the names straight from the model's JSON in stored order, so a test can check where a
// material landed as well as whether it is there. A model without a "materials" key gives an empty
// list. An entry must have a name, since a lookup on const JSON has no defined result for a
// missing key.
std::vector<std::string> materialNames(const host::Model& m) {
  std::vector<std::string> out;
  for (const auto& e : m.content.value("materials", json::array())) out.push_back(e["name"]);
  return out;
}

// Shares a part whose current material is STEEL and which also holds the reserved
// PTC_SYSTEM_MTRL_PROPS, neither with parameters.
class MaterialsTest : public zamtest::HostTest {
 protected:
  host::Model& part() {
    return host::ModelBuilder(u"bolt", host::kPart)
        .content("materials", json::array({{{"name", "STEEL"}}, {{"name", "PTC_SYSTEM_MTRL_PROPS"}}}))
        .content("currentMaterial", "STEEL")
        .add();
  }
  // Tests that don't call this leave the option unset, and files are then looked up in the working
  // directory.
  void useFolder(const std::string& folder) {
    host::session().configOptions[u"pro_material_dir"] = host::ConfigOption{sys::utf8ToUtf16(folder), true};
  }
};

TEST_F(MaterialsTest, FilesAreReadFromTheMaterialFolderIgnoringCase) {
  host::Model& m = part();
  // Asked for as "alu", this file must be found despite its case, and the material takes its name
  // from the JSON, not from the file name or the request.
  temp_.write("mats/Alu.MTL", R"({"name": "ALU", "parameters": [{"name": "RHO", "type": "real", "value": 2.7}]})");
  temp_.write("mats/brass.mat", R"({"name": "Brass"})");
  // The part already has a STEEL without parameters, so a parameter found there afterwards can
  // only come from this file.
  temp_.write("mats/steel.mtl", R"({"name": "STEEL", "parameters": [{"name": "E", "type": "real", "value": 210}]})");
  // A readable material whose name differs from its file's is an error, not a material called
  // OTHER.
  temp_.write("mats/wrong.mtl", R"({"name": "OTHER"})");
  temp_.write("mats/broken.mtl", "MATERIAL broken");
  temp_.write("mats/locked.mtl", R"({"name": "LOCKED"})");
  useFolder(temp_.file("mats"));
  // The content of locked.mtl is valid, so its error comes from the denied read alone. The file
  // has to be written before reads are denied.
  sys::denyReads(temp_.file("mats/locked.mtl"));
  ProMdl h = reinterpret_cast<ProMdl>(&m);
  // The last name in the table is 32 characters long. A ProName has 32 places including the
  // terminator, so 31 is the longest name that fits, and this one is refused as bad input rather
  // than looked up.
  struct Case {
    const char16_t* name;
    ProError status;
  } cases[] = {
      {u"alu", PRO_TK_NO_ERROR},       {u"BRASS", PRO_TK_NO_ERROR},
      {u"steel", PRO_TK_NO_ERROR},     {u"missing", PRO_TK_E_NOT_FOUND},
      {u"wrong", PRO_TK_GENERAL_ERROR}, {u"broken", PRO_TK_GENERAL_ERROR},
      {u"locked", PRO_TK_GENERAL_ERROR}, {u"A_NAME_OF_THIRTY_TWO_CHARACTERS_", PRO_TK_BAD_INPUTS},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProMaterialfileRead(h, c.name), c.status) << sys::utf16ToUtf8(c.name);
  // STEEL keeps its place at index 0 although it was read third. New materials go to the end in
  // the order they were read, spelled as in their files: "Brass", not the requested "BRASS". The
  // failed reads add nothing.
  EXPECT_EQ(materialNames(m), (std::vector<std::string>{"STEEL", "PTC_SYSTEM_MTRL_PROPS", "ALU", "Brass"}))
      << "a material read again replaces the one of its name";
  EXPECT_EQ(m.content["materials"][0]["parameters"][0]["name"], "E");
  EXPECT_TRUE(m.modified);
}

TEST_F(MaterialsTest, WithoutAFolderTheWorkingDirectoryIsUsed) {
  host::Model& m = part();
  temp_.write("ALU.mat", R"({"name": "ALU"})");
  EXPECT_EQ(ProMaterialfileRead(reinterpret_cast<ProMdl>(&m), u"ALU"), PRO_TK_NO_ERROR);
  // A folder that is set replaces the working directory and is not merely tried first: ALU.mat
  // still lies there, yet the read no longer finds it.
  useFolder(temp_.file("nowhere"));
  EXPECT_EQ(ProMaterialfileRead(reinterpret_cast<ProMdl>(&m), u"ALU"), PRO_TK_E_NOT_FOUND);
}

TEST_F(MaterialsTest, CurrentMaterialAndDeletion) {
  host::Model& m = part();
  ProMdl h = reinterpret_cast<ProMdl>(&m);
  ProMaterial reserved{u"PTC_SYSTEM_MTRL_PROPS", h};
  // The reserved material is in the part, so this refusal is about its name and differs from the
  // not-found error of an absent material.
  EXPECT_EQ(ProMaterialDelete(&reserved), PRO_TK_CANT_MODIFY);
  ProMaterial missing{u"ALU", h};
  EXPECT_EQ(ProMaterialCurrentSet(&missing), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProMaterialDelete(&missing), PRO_TK_E_NOT_FOUND);
  ProMaterial steel{u"steel", h};
  // "steel" deletes STEEL, so deletion ignores case too.
  EXPECT_EQ(ProMaterialDelete(&steel), PRO_TK_NO_ERROR);
  EXPECT_EQ(zamtest::currentMaterial(m), "") << "the current material went with it";
  ProMaterial got{};
  EXPECT_EQ(ProMaterialCurrentGet(h, &got), PRO_TK_E_NOT_FOUND);
  // Setting the current material by a lower-case name stores the spelling in the part's list,
  // which the next check reads back.
  ProMaterial system{u"ptc_system_mtrl_props", h};
  EXPECT_EQ(ProMaterialCurrentSet(&system), PRO_TK_NO_ERROR);
  EXPECT_EQ(zamtest::currentMaterial(m), "PTC_SYSTEM_MTRL_PROPS");

  // The call allocates this array and the test owns it, so it has to be released with
  // ProArrayFree.
  ProName* names = nullptr;
  ASSERT_EQ(ProPartMaterialsGet(h, &names), PRO_TK_NO_ERROR);
  int count = 0;
  ProArraySizeGet(names, &count);
  // One entry is left: STEEL was deleted, and the refused deletion kept the reserved material.
  ASSERT_EQ(count, 1);
  EXPECT_EQ(std::u16string(names[0]), u"PTC_SYSTEM_MTRL_PROPS");
  ProArrayFree(reinterpret_cast<void**>(&names));
  host::Model& assembly = host::ModelBuilder(u"top", host::kAssembly).add();
  EXPECT_EQ(ProPartMaterialsGet(reinterpret_cast<ProMdl>(&assembly), &names), PRO_TK_BAD_INPUTS);
}

TEST_F(MaterialsTest, FolderListingsTakeEveryPatternOfTheFilter) {
  // b is written before a, yet a.mat is expected first, so the listing's order is by name and not
  // by creation. The upper-case ending must still match *.mtl.
  temp_.write("m/b.MTL", "");
  temp_.write("m/a.mat", "");
  temp_.write("m/c.txt", "");
  temp_.write("m/sub/d.mtl", "");
  ProPath* files = nullptr;
  ProPath* folders = nullptr;
  // The folder is passed with a trailing slash, while the paths expected back have just one
  // separator before the file name.
  const std::u16string folder = sys::utf8ToUtf16(temp_.file("m") + "/");
  ASSERT_EQ(ProFilesList(folder.c_str(), u"*.mat,*.mtl", &files, &folders, PRO_FILE_LIST_ALL), PRO_TK_NO_ERROR);
  int count = 0, subCount = 0;
  ProArraySizeGet(files, &count);
  ProArraySizeGet(folders, &subCount);
  // c.txt matches neither pattern, and sub/d.mtl is left out because the listing doesn't go down
  // into subfolders.
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::u16string(files[0]), sys::utf8ToUtf16(temp_.file("m/a.mat")));
  EXPECT_EQ(std::u16string(files[1]), sys::utf8ToUtf16(temp_.file("m/b.MTL")));
  // The filter applies to files only: "sub" matches no pattern but is still listed as a folder.
  EXPECT_EQ(subCount, 1);
  ProArrayFree(reinterpret_cast<void**>(&files));
  ProArrayFree(reinterpret_cast<void**>(&folders));
  const std::u16string none = sys::utf8ToUtf16(temp_.file("none"));
  EXPECT_EQ(ProFilesList(none.c_str(), u"*", &files, nullptr, PRO_FILE_LIST_ALL), PRO_TK_GENERAL_ERROR);
}

// File patterns fold case by the host's one rule, letters beyond ASCII included.
TEST_F(MaterialsTest, FolderListingsFoldCaseBeyondAscii) {
  temp_.write("m/träger.MTL", "");
  const std::u16string folder = sys::utf8ToUtf16(temp_.file("m"));
  // The first two filters match only if Ä and ä fold together. The third shows that folding
  // changes case but keeps the umlaut, so "trager" finds nothing, which is still a successful
  // call.
  const struct {
    const char16_t* filter;
    int count;
  } cases[] = {{u"TRÄGER.mtl", 1}, {u"Trä*", 1}, {u"trager.mtl", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(sys::utf16ToUtf8(c.filter));
    ProPath* files = nullptr;
    ASSERT_EQ(ProFilesList(folder.c_str(), c.filter, &files, nullptr, PRO_FILE_LIST_ALL), PRO_TK_NO_ERROR);
    // Starts at -1 so that a size call that wrote nothing can't pass for the expected 0.
    int count = -1;
    ProArraySizeGet(files, &count);
    EXPECT_EQ(count, c.count);
    ProArrayFree(reinterpret_cast<void**>(&files));
  }
}

TEST_F(MaterialsTest, TheMaterialColumnNamesTheInstancesCurrentMaterial) {
  // B_ALU has its own cell in the material column. B_STD has none and must fall back to the
  // generic's current material, STEEL.
  host::Model& generic =
      host::ModelBuilder(u"bolt", host::kPart)
          .content("materials", json::array({{{"name", "STEEL"}}, {{"name", "ALU"}}}))
          .content("currentMaterial", "STEEL")
          .content("familyTable", {{"columns", json::array({{{"name", "PTC_MATERIAL_NAME"}}})},
                                   {"instances", json::array({{{"name", "B_ALU"}, {"values", {{"PTC_MATERIAL_NAME", "ALU"}}}},
                                                              {{"name", "B_STD"}}})}})
          .add();
  ProMdl h = reinterpret_cast<ProMdl>(&generic);
  ProFamtableItem column{PRO_FAM_USER_PARAM, u"ptc_material_name", h};
  // Zeroed because the copies below write five characters and no terminator; the zeros after them
  // end the names.
  ProFaminstance alu{}, standard{};
  std::u16string(u"B_ALU").copy(alu.name, 5);
  alu.owner = h;
  std::u16string(u"B_STD").copy(standard.name, 5);
  standard.owner = h;
  ProParamvalue value{};
  ASSERT_EQ(ProFaminstanceValueGet(&standard, &column, &value), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(value.value.s_val), u"STEEL") << "the default is the generic's material";
  ProMdl instance = nullptr;
  ASSERT_EQ(ProFaminstanceRetrieve(&alu, &instance), PRO_TK_NO_ERROR);
  EXPECT_EQ(zamtest::currentMaterial(*reinterpret_cast<host::Model*>(instance)), "ALU");

  // Cleared before each reuse, so that no characters or type from the previous value remain and
  // the copied name is terminated.
  value = ProParamvalue{};
  value.type = PRO_PARAM_STRING;
  std::u16string(u"BRASS").copy(value.value.s_val, 5);
  EXPECT_EQ(ProFaminstanceValueSet(&alu, &column, &value), PRO_TK_E_NOT_FOUND)
      << "an instance can only use a material of its generic";
  value = ProParamvalue{};
  value.type = PRO_PARAM_STRING;
  std::u16string(u"steel").copy(value.value.s_val, 5);
  ASSERT_EQ(ProFaminstanceValueSet(&alu, &column, &value), PRO_TK_NO_ERROR);
  // The cell holds the generic's spelling "STEEL", not the "steel" that was passed in.
  EXPECT_EQ(generic.content["familyTable"]["instances"][0]["values"]["PTC_MATERIAL_NAME"], "STEEL");
  EXPECT_EQ(zamtest::currentMaterial(*reinterpret_cast<host::Model*>(instance)), "STEEL") << "the instance in session follows its cell";
}

}  // namespace
