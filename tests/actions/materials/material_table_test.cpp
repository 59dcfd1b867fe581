// Materials of parts and instances assigned from a table file.
#include <gtest/gtest.h>

#include "support/action_run.h"
#include "foundation/readers/csv_table.h"
#include "support/model_content.h"
#include "support/wide_text.h"
#include "system/codepage.h"
#include "session/builder.h"

namespace {

using nlohmann::json;
using zamtest::logHas;
using zamtest::runAction;

using zamtest::wide;
// Reads with operator[], which would add a missing option; SetUp has put this one in beforehand.
std::string materialFolderOption() { return sys::utf16ToUtf8(host::session().configOptions[u"pro_material_dir"].value); }

// Writes small tables to temporary files and lets editMaterialFromFile pick a row for a part and
// for its family-table instances. The header decides what a row is matched by: file name, path,
// old material or the value of a parameter. The chosen row names the material, which is then read
// from the temporary folder. Tables that were read stay in memory, so every table needs its own
// path and all are freed after each test.
class MaterialTableTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    for (const char* name : {"STEEL", "ALU", "BRASS"})
      temp_.write(std::string("mats/") + name + ".mtl", std::string(R"({"name": ")") + name + "\"}");
    host::session().configOptions[u"pro_material_dir"] = host::ConfigOption{u"/user/materials", true};
  }
  // Frees the tables kept by path, so that a later test can't be given one that was read here.
  void TearDown() override {
    zam::freeAllTables();
    LoggedTest::TearDown();
  }
  // The part holds a single material, which is also its current one. Each key of extra becomes an
  // entry of the model's content, such as familyTable, parameters or origin.
  host::Model& part(const char16_t* name, const char* material = "ALU", json extra = json::object()) {
    host::ModelBuilder b(name, host::kPart);
    b.content("materials", json::array({{{"name", material}}})).content("currentMaterial", material);
    for (auto& [key, value] : extra.items()) b.content(key, value);
    return b.add();
  }
  int run(host::Model& m, const std::string& table, const std::string& more = "") {
    // Each run reads its own file: a path read once stays the same table for the run.
    const std::string path = temp_.write("table" + std::to_string(++tables_) + ".csv", table);
    return runAction(wide("<a type=\"editMaterialFromFile\" version=\"3\" forPRT=\"true\" path=\"" + path + "\" sep=\"semi\" matpath=\"" +
                          temp_.file("mats") + "\" " + more + "/>"),
                     reinterpret_cast<ProMdl>(&m));
  }
  int tables_ = 0;
};

// A parameter list with one string parameter; the type matters, as a real one is refused.
json stringParameter(const char* name, const char* value) {
  return json::array({{{"name", name}, {"type", "string"}, {"value", value}}});
}

// Instances are matched by their own name, not by that of the generic. The pattern bolt* takes the
// generic bolt_m8 and its row BOLT_M8_A, ignoring case, but leaves NUT_M8 at ALU although its
// generic matched.
TEST_F(MaterialTableTest, BoltPartsAndTheirBoltInstancesGetSteel) {
  host::Model& bolt = part(u"bolt_m8", "ALU",
                           {{"familyTable",
                             {{"columns", json::array({{{"name", "PTC_MATERIAL_NAME"}}})},
                              {"instances", json::array({{{"name", "BOLT_M8_A"}, {"values", {{"PTC_MATERIAL_NAME", "ALU"}}}},
                                                         {{"name", "NUT_M8"}, {"values", {{"PTC_MATERIAL_NAME", "ALU"}}}}})}}}});
  host::Model& nut = part(u"nut");
  const std::string table = "file name;current material\r\nbolt*;STEEL\r\n";
  EXPECT_EQ(run(bolt, table), 0);
  EXPECT_EQ(run(nut, table), 0);
  EXPECT_EQ(zamtest::currentMaterial(bolt), "STEEL");
  EXPECT_EQ(zamtest::currentMaterial(nut), "ALU");
  const auto& rows = bolt.content["familyTable"]["instances"];
  EXPECT_EQ(rows[0]["values"]["PTC_MATERIAL_NAME"], "STEEL");
  EXPECT_EQ(rows[1]["values"]["PTC_MATERIAL_NAME"], "ALU");
  // The header line is not counted, so a table of two lines gives one value.
  EXPECT_TRUE(logHas("read 1 values"));
  EXPECT_EQ(materialFolderOption(), "/user/materials");
}

TEST_F(MaterialTableTest, AParameterColumnNeedsAStringParameter) {
  // Rows are tried from the top and the first match decides. For the value "light" that is the row
  // with ALU2, whose file does not exist; the later l* row is not used as a way out and the part
  // stays at ALU. For "lite" the l* row is the first match and gives BRASS.
  struct Case {
    json parameters;
    const char* table;
    const char* expected;
    const char* line;
  } cases[] = {
      // With a key column the row is still chosen by the key.
      {stringParameter("MATERIAL", "X"), "material value;file name;current material\r\nY;part*;BRASS\r\n", "BRASS", ""},
      {json::array(), "material value;file name;current material\r\nY;part*;BRASS\r\n", "ALU", "Can't find Parameter"},
      {json::array({{{"name", "MATERIAL"}, {"type", "real"}, {"value", 1.0}}}),
       "material value;file name;current material\r\nY;part*;BRASS\r\n", "ALU", "Parameter is no String parameter"},
      // Without one the parameter's value chooses the row.
      {stringParameter("MATERIAL", "light"), "material value;current material\r\nheavy;STEEL\r\nlight;ALU2\r\nl*;BRASS\r\n",
       "ALU", "Can't read or find file ALU2"},
      {stringParameter("MATERIAL", "lite"), "material value;current material\r\nheavy;STEEL\r\nl*;BRASS\r\n", "BRASS", ""},
      // A parameter column after the key column does not count.
      {json::array(), "file name;material value;current material\r\npart*;Y;BRASS\r\n", "BRASS", ""},
      // An old-material column after a parameter column sets material mode again.
      {json::array(), "material value;old material;current material\r\nY;AL*;STEEL\r\n", "STEEL", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    host::Model& m = part(u"part_a", "ALU", {{"parameters", c.parameters}});
    run(m, c.table);
    EXPECT_EQ(zamtest::currentMaterial(m), c.expected) << n;
    // An empty line stands for a case without an expected message; there only the material is
    // checked.
    if (*c.line) {
      EXPECT_TRUE(logHas(c.line)) << n;
    }
    host::session().removeModel(&m);
    ++n;
  }
}

TEST_F(MaterialTableTest, PathCellsMatchTheFolderWithEitherSeparator) {
  // The part's origin lies in C:\work\parts. The first four cells write that folder with either
  // separator, with and without one at the end, and have to match. The last is a different folder,
  // so the row must not apply although the file name fits.
  for (const char* cell : {"C:\\work\\parts", "C:/work/parts", "C:\\work\\parts\\", "C:/work/parts/", "C:/work/other"}) {
    host::Model& m = part(u"bolt", "ALU", {{"origin", "C:\\work\\parts\\bolt.prt.3"}});
    run(m, std::string("file name;path;current material\r\nbolt;") + cell + ";STEEL\r\n");
    EXPECT_EQ(zamtest::currentMaterial(m), std::string(cell).find("other") == std::string::npos ? "STEEL" : "ALU") << cell;
    host::session().removeModel(&m);
  }
}

TEST_F(MaterialTableTest, SeparatorsFilesAndOptions) {
  host::Model& m = part(u"bolt");
  // "COM" is not "com": the semicolon stays the separator.
  run(m, "file name,current material\r\nbolt,STEEL\r\n", "sep=\"COM\"");
  EXPECT_EQ(zamtest::currentMaterial(m), "ALU");
  // Written without run(), because run() puts sep="semi" into the element itself. Here "com" makes
  // the comma the separator.
  const std::string path = temp_.write("comma.csv", "file name,current material\r\nbolt,STEEL\r\n");
  runAction(wide("<a type=\"editMaterialFromFile\" version=\"3\" forPRT=\"true\" path=\"" + path + "\" sep=\"com\" matpath=\"" +
                 temp_.file("mats") + "\"/>"),
            reinterpret_cast<ProMdl>(&m));
  EXPECT_EQ(zamtest::currentMaterial(m), "STEEL");

  // The value between the @ signs is replaced by the option of that name, so the option has to
  // point to the temporary folder before the action runs.
  host::session().configOptions[u"pro_material_dir"] = host::ConfigOption{wide(temp_.file("mats")), true};
  const std::string brass = temp_.write("brass.csv", "file name;current material\r\nbolt;BRASS\r\n");
  runAction(wide("<a type=\"editMaterialFromFile\" version=\"3\" forPRT=\"true\" path=\"" + brass +
                 "\" sep=\"semi\" matpath=\"@pro_material_dir@\"/>"),
            reinterpret_cast<ProMdl>(&m));
  EXPECT_EQ(zamtest::currentMaterial(m), "BRASS") << "the option's own folder";
  EXPECT_EQ(materialFolderOption(), temp_.file("mats"));

  // A file without content has no header to read columns from. That is logged, and the part keeps
  // BRASS from the step before.
  const std::string empty = temp_.write("empty.csv", "");
  runAction(wide("<a type=\"editMaterialFromFile\" version=\"3\" forPRT=\"true\" path=\"" + empty + "\" sep=\"semi\" matpath=\"\"/>"),
            reinterpret_cast<ProMdl>(&m));
  EXPECT_EQ(zamtest::currentMaterial(m), "BRASS");
  EXPECT_TRUE(logHas("has no header row"));
}

}  // namespace
