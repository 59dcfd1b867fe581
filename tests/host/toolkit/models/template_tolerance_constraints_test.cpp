// Deleting a model with its files, layers made under a default layer model, options
// without an explicit value, tolerance tables, drawing models a view uses and component
// constraints with their assembly references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "object/wsolid.h"
#include "session/builder.h"
#include "session/model_files.h"
#include "support/model_handle.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "system/files.h"
#include "toolkit/states/layers.h"
#include "toolkit/session/session.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

using zamtest::handle;

class TemplateHostTest : public zamtest::HostTest {};

TEST_F(TemplateHostTest, DeleteRemovesEveryVersionOfTheModelsFilesAndNothingElse) {
  const std::string folder = temp_.file("copies");
  sys::createDirectory(folder);
  // Two versions of the part, an assembly of the same name and a file that starts like a version
  // but ends in a word. Deleting the part may touch just the first two.
  host::ModelBuilder(u"tpl", host::kPart).writeFile(folder, 1);
  host::ModelBuilder(u"tpl", host::kPart).writeFile(folder, 2);
  host::ModelBuilder(u"tpl", host::kAssembly).writeFile(folder, 1);
  temp_.write("copies/tpl.prt.notes", "kept");
  ProMdl model = nullptr;
  // The name carries the folder but no extension; the type argument decides that the part and not
  // the assembly is loaded.
  ASSERT_EQ(ProMdlnameRetrieve(sys::utf8ToUtf16(folder + "/tpl").c_str(), PRO_MDL_PART, &model), PRO_TK_NO_ERROR);
  // A rename leaves the files under the old name until the next save: they go too.
  ASSERT_EQ(ProMdlnameRename(model, u"NEWNAME"), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProMdlDelete(model), PRO_TK_NO_ERROR);
  EXPECT_EQ(sys::listDirectory(folder), (std::vector<std::string>{"tpl.asm.1", "tpl.prt.notes"}));
  EXPECT_TRUE(host::session().models.empty());

  // A model without files is deleted just as successfully: having nothing to remove from disk is
  // no error, and it still leaves the session.
  host::Model& fresh = host::ModelBuilder(u"NEVER_SAVED", host::kPart).add();
  EXPECT_EQ(ProMdlDelete(handle(fresh)), PRO_TK_NO_ERROR);
  EXPECT_TRUE(host::session().models.empty());
  EXPECT_EQ(ProMdlDelete(nullptr), PRO_TK_BAD_INPUTS);
}

TEST_F(TemplateHostTest, ANewLayerTakesTheRulesOfItsNamesakeInTheDefaultLayerModel) {
  const json rules = {{"features", "DTM*"}};
  // Two models share the name STD. Their layer names differ in case alone and the drawing's rules
  // are a plain text, so taking the layer from the model of the wrong type would show in the
  // comparison.
  host::ModelBuilder(u"STD", host::kPart)
      .content("layers", json::array({{{"id", 1}, {"name", "datums"}, {"rules", rules}}}))
      .add();
  host::ModelBuilder(u"STD", host::kDrawing)
      .content("layers", json::array({{{"id", 1}, {"name", "DATUMS"}, {"rules", "of a drawing"}}}))
      .add();
  host::Model& m = host::ModelBuilder(u"BOLT", host::kPart).add();
  // The option is given as a path with extension, as a path with backslashes and no extension, and
  // as a bare file name; each must lead to the part STD. "DATUMS2" has no namesake there and gets
  // no rules.
  struct Case {
    const char16_t* option;  // nullptr: not set
    const char16_t* layer;
    json rules;
  } cases[] = {{u"/std/std.prt", u"DATUMS", rules},
               {u"C:\\std\\Std", u"DATUMS2", json()},
               {u"std.prt", u"Datums", rules},
               {nullptr, u"NONE", nullptr}};
  for (const Case& c : cases) {
    // Cleared first, so that the last case really runs without the option. The second field of the
    // value marks it as set, not merely a default.
    host::session().configOptions.erase(u"default_layer_model");
    if (c.option) host::session().configOptions[u"default_layer_model"] = {c.option, true};
    // Dropping the layers of the case before lets the new one be created without a clash and sit
    // at place 0.
    m.content.erase("layers");
    ProName name{};
    // Copying adds no terminator. The zeroed array supplies it, and the limit of 31 leaves room
    // for it.
    std::u16string(c.layer).copy(name, 31);
    ProLayer layer{};
    ASSERT_EQ(ProLayerCreate(handle(m), name, &layer), PRO_TK_NO_ERROR);
    const json& entry = m.content["layers"][0];
    // A missing rules entry reads as a null value, which is also what the cases without rules
    // expect.
    EXPECT_EQ(entry.value("rules", json()), c.rules.is_null() ? json() : c.rules) << sys::utf16ToUtf8(c.layer);
    // Set or not is what matters here: the layer without a namesake gets the entry too, since the
    // option had a value when it was created.
    EXPECT_EQ(entry.contains("defaultLayerModel"), c.option != nullptr);
  }
}

TEST_F(TemplateHostTest, GetConfigOptionThrowsForAValueTheHostOnlyDefaultsTo) {
  // The flag beside the value tells a set option from one that has just the host's default. With
  // false the option is treated as if it had no value.
  host::session().configOptions[u"tolerance_table_dir"] = {u"/host/default", false};
  host::session().configOptions[u"pro_unit_length"] = {u"unit_mm", true};
  pfcSession_ptr session = pfcGetCurrentSession();
  EXPECT_THROW(session->GetConfigOption(std::u16string(u"tolerance_table_dir")), xthrowable);
  EXPECT_THROW(session->GetConfigOption(std::u16string(u"no_such_option")), xthrowable);
  // Option names are found regardless of case.
  EXPECT_EQ(session->GetConfigOption(std::u16string(u"PRO_UNIT_LENGTH")).text(), u"unit_mm");
  // Setting the option through the session turns the mere default into a set value, so the same
  // query that threw before now answers.
  session->SetConfigOption(std::u16string(u"tolerance_table_dir"), std::u16string(u"/mine"));
  EXPECT_EQ(session->GetConfigOption(std::u16string(u"tolerance_table_dir")).text(), u"/mine");
}

// A fresh session holds the values the host's start-up configuration gives the switches
// and numbers the plug-in reads; they read as set values through both toolkits.
TEST_F(TemplateHostTest, AFreshSessionAnswersTheHostsStartUpValues) {
  pfcSession_ptr session = pfcGetCurrentSession();
  // These are expected before the test sets anything itself, and one name is in mixed case. Both
  // toolkits must give the same text for a value.
  const struct {
    const char16_t* option;
    const char16_t* value;
  } values[] = {{u"visible_mapkeys", u"yes"}, {u"floating_layer_tree", u"no"}, {u"skip_small_surfaces", u"no"},
                {u"Max_Animation_Time", u"1.0"}};
  for (const auto& v : values) {
    SCOPED_TRACE(sys::utf16ToUtf8(v.option));
    EXPECT_EQ(session->GetConfigOption(std::u16string(v.option)).text(), v.value);
    ProPath value{};
    ASSERT_EQ(ProConfigoptGet(v.option, value), PRO_TK_NO_ERROR);
    EXPECT_EQ(std::u16string(value), v.value);
  }
  // Folders, files and profiles have no value until something sets one.
  for (const char16_t* option : {u"tolerance_table_dir", u"default_layer_model", u"pro_material_dir"}) {
    SCOPED_TRACE(sys::utf16ToUtf8(option));
    EXPECT_THROW(session->GetConfigOption(std::u16string(option)), xthrowable);
    ProPath value{};
    EXPECT_EQ(ProConfigoptGet(option, value), PRO_TK_E_NOT_FOUND);
  }
}

TEST_F(TemplateHostTest, ToleranceClassesAreReadFromTheOptionsFolder) {
  host::Model& part = host::ModelBuilder(u"SHAFT", host::kPart).add();
  host::Model& drawing = host::ModelBuilder(u"SHEET", host::kDrawing).add();
  // The two files differ in the word before the class and in case. Class "aa" must find
  // SHAFT_AA.TTL and "bb" must find hole_bb.ttl.
  temp_.write("tol/hole_bb.ttl", "BB");
  temp_.write("tol/SHAFT_AA.TTL", "AA");
  auto solid = wfcWSolid::cast(wfcGetObjectFromHandle(handle(part)));
  // A drawing is not a solid, so the cast itself throws before a class could be loaded.
  EXPECT_THROW(wfcWSolid::cast(wfcGetObjectFromHandle(handle(drawing))), xthrowable);
  EXPECT_THROW(solid->LoadToleranceClass(std::u16string(u"aa")), xthrowable) << "the option has no value";
  // The folder ends in a backslash on purpose. The stored path must come out with a single forward
  // slash between folder and file name.
  host::session().configOptions[u"tolerance_table_dir"] = {sys::utf8ToUtf16(temp_.file("tol") + "\\"), true};
  EXPECT_THROW(solid->LoadToleranceClass(std::u16string(u"cc")), xthrowable) << "no file of the class";
  // Loading "aa" a second time must not add another entry: the order stays aa, bb and the count
  // stays two.
  solid->LoadToleranceClass(std::u16string(u"aa"));
  solid->LoadToleranceClass(std::u16string(u"bb"));
  solid->LoadToleranceClass(std::u16string(u"aa"));
  const json& tables = part.content["toleranceTables"];
  ASSERT_EQ(tables.size(), 2u) << "one entry per class";
  EXPECT_EQ(tables[0].value("file", ""), temp_.file("tol") + "/SHAFT_AA.TTL");
  EXPECT_EQ(tables[1].value("text", ""), "BB");
  // A class that was loaded before does not help once the folder is gone; the file is looked for
  // again.
  host::session().configOptions[u"tolerance_table_dir"] = {u"/no/such/folder", true};
  EXPECT_THROW(solid->LoadToleranceClass(std::u16string(u"aa")), xthrowable);
}

TEST_F(TemplateHostTest, ADrawingKeepsTheModelsItsViewsShow) {
  host::Model& bolt = host::ModelBuilder(u"BOLT", host::kPart).add();
  host::Model& nut = host::ModelBuilder(u"NUT", host::kPart).add();
  host::Model& frame = host::ModelBuilder(u"FRAME", host::kAssembly).add();
  // The drawing lists two models, shows one of them in a view and has the other as its current
  // model. The list spells "nut" in lower case, so removing NUT also tests that case is ignored.
  host::Model& d = host::ModelBuilder(u"SHEET", host::kDrawing)
                       .content("models", json::array({{{"name", "BOLT"}, {"type", "part"}},
                                                       {{"name", "nut"}, {"type", "part"}}}))
                       .content("currentModel", "NUT")
                       .content("views", json::array({{{"id", 1}, {"model", "BOLT"}}}))
                       .add();
  // View 1 shows BOLT, which keeps it in the drawing.
  EXPECT_EQ(ProDrawingSolidDelete(handle(d), handle(bolt)), PRO_TK_E_IN_USE);
  // FRAME is in the session but not in the drawing's list, and that list is what counts. A part in
  // place of the drawing is bad input instead.
  EXPECT_EQ(ProDrawingSolidDelete(handle(d), handle(frame)), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProDrawingSolidDelete(handle(bolt), handle(nut)), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProDrawingSolidDelete(handle(d), handle(nut)), PRO_TK_NO_ERROR);
  EXPECT_EQ(d.content["models"], json::array({{{"name", "BOLT"}, {"type", "part"}}}));
  EXPECT_FALSE(d.content.contains("currentModel")) << "the current model left with it";
  // The model has left the list, so removing it again finds nothing.
  EXPECT_EQ(ProDrawingSolidDelete(handle(d), handle(nut)), PRO_TK_E_NOT_FOUND);
}

TEST_F(TemplateHostTest, ConstraintsGiveTheirAssemblyReferencesAsSelections) {
  host::ModelBuilder b(u"FRAME", host::kAssembly);
  b.feature(1, 923, u"ASM_FRONT").component(10, u"BOLT", host::kPart).component(11, u"NUT", host::kPart);
  host::Model& m = b.add();
  // The first constraint refers to the assembly's feature by name, in lower case and with a side;
  // the second names something that does not exist; the third gives type and id in place of a
  // name.
  for (auto& f : m.features)
    if (f.id == 10)
      f.data["constraints"] = json::array({{{"asmReference", "asm_front"}, {"side", 1}},
                                           {{"asmReference", "MISSING"}},
                                           {{"asmReference", {{"type", 1}, {"id", 1}}}}});
  // Three kinds of handle: a component with constraints, one without, which is reported as not
  // found, and a feature that is no component, which is bad input.
  ProAsmcomp bolt{PRO_FEATURE, 10, handle(m)}, nut{PRO_FEATURE, 11, handle(m)}, plane{PRO_FEATURE, 1, handle(m)};
  ProAsmcompconstraint* constraints = nullptr;
  EXPECT_EQ(ProAsmcompConstraintsWithDtmOrientGet(&nut, &constraints), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProAsmcompConstraintsWithDtmOrientGet(&plane, &constraints), PRO_TK_BAD_INPUTS);
  ASSERT_EQ(ProAsmcompConstraintsWithDtmOrientGet(&bolt, &constraints), PRO_TK_NO_ERROR);
  int count = 0;
  ProArraySizeGet(constraints, &count);
  // The constraint with the unknown reference is counted too. Its error appears when the reference
  // is asked for, not when the array is made.
  ASSERT_EQ(count, 3);
  struct Case {
    int index;
    ProError status;
  } cases[] = {{0, PRO_TK_NO_ERROR}, {1, PRO_TK_E_NOT_FOUND}, {2, PRO_TK_NO_ERROR}};
  for (const Case& c : cases) {
    ProSelection reference = nullptr;
    ProDatumside side = PRO_DATUM_SIDE_NONE;
    ASSERT_EQ(ProAsmcompconstraintAsmreferenceGet(constraints[c.index], &reference, &side), c.status) << c.index;
    // Without a reference there is no selection to look into.
    if (c.status != PRO_TK_NO_ERROR) continue;
    ProModelitem item{};
    ASSERT_EQ(ProSelectionModelitemGet(reference, &item), PRO_TK_NO_ERROR);
    ProName name{};
    ASSERT_EQ(ProModelitemNameGet(&item, name), PRO_TK_NO_ERROR);
    // The name and the type-and-id form must both lead to feature 1.
    EXPECT_EQ(std::u16string(name), u"ASM_FRONT");
    // Side 1 in the data comes back as yellow; a constraint that gives no side reports none.
    EXPECT_EQ(side, c.index == 0 ? PRO_DATUM_SIDE_YELLOW : PRO_DATUM_SIDE_NONE);
  }
  // The selections belong to the constraints: freeing the array frees them (ASan would
  // report a selection left behind or freed twice).
  EXPECT_EQ(ProAsmcompconstraintArrayFree(constraints), PRO_TK_NO_ERROR);
}

}  // namespace
