// End to end: zamhost runs a packaged list that adds parameters to every part of an
// assembly, a mass property as a column of a generic's table, and deletes temporary
// parameters; the saved model files hold exactly that.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/builder.h"
#include "session/model_files.h"
#include "support/command_runner.h"
#include "support/model_content.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"

namespace {

using nlohmann::json;
using zamtest::parameter;

// Keeps the order in which the file stores the parameters, so comparing the result checks the
// order and the absence of extras as well as the names. The content must have a parameters key.
std::vector<std::string> parameterNames(const host::Model& model) {
  std::vector<std::string> names;
  for (const auto& p : model.content["parameters"]) names.push_back(p["name"]);
  return names;
}

// Three models with the same temporary parameter go through one list: bolt has a family table, nut
// has none and frame is an assembly. Comparing them shows what each action did and which models it
// passed over.
TEST(ZamhostAddParameters, AListAddsAndDeletesParametersOfEveryPart) {
  const zamtest::ZamhostSession session;
  // Attributes with the same number belong together: name_1, type_1 and value_1 describe PART_NO.
  // designated_2 therefore concerns CHECKED alone, and WEIGHT must stay undesignated. The last
  // action deletes by pattern, so TMP_* takes TMP_OLD and leaves KEEP.
  const std::string list = zamtest::actionList(
      "  <a type=\"addModelParameter\" version=\"3\" forPRT=\"true\" desig=\"\" "
      "name_0=\"WEIGHT\" type_0=\"Double\" value_0=\"12.5\" unit_0=\"g\" "
      "name_1=\"PART_NO\" type_1=\"String\" value_1=\"P-@mdln@\" "
      "name_2=\"CHECKED\" type_2=\"Boolean\" value_2=\"true\" designated_2=\"true\"/>\n"
      "  <a type=\"addModelParameterToFamilyTable\" version=\"3\" forPRT=\"true\" "
      "mass=\"true\"/>\n"
      "  <a type=\"deleteModelParameter\" version=\"3\" forPRT=\"true\" searchin=\"1\" "
      "name_0=\"TMP_*\"/>\n");
  session.writePackage({{"params.xml", list}});

  const json keep = {{"name", "KEEP"}, {"type", "integer"}, {"value", 1}};
  const json temporary = {{"name", "TMP_OLD"}, {"type", "string"}, {"value", "x"}};
  // The assembly gets TMP_OLD too, so that a delete action that ignored forPRT would be noticed.
  host::ModelBuilder(u"frame", host::kAssembly)
      .component(7, u"bolt", host::kPart)
      .component(8, u"nut", host::kPart)
      .content("parameters", {temporary})
      .writeFile(session.work);
  // The table starts without columns, so a column found after the run was added by the list.
  host::ModelBuilder(u"bolt", host::kPart)
      .content("parameters", {keep, temporary})
      .content("familyTable", {{"columns", json::array()},
                               {"instances", {{{"name", "BOLT_M8"}, {"values", json::object()}}}}})
      .writeFile(session.work);
  host::ModelBuilder(u"nut", host::kPart).content("parameters", {keep, temporary}).writeFile(session.work);

  // The assembly is ticked like the parts; it is forPRT in the list, not the choice of models,
  // that has to leave it out.
  const zamtest::HostRun run = session.run(
      "--run std.zpk params.xml --tick frame.asm --tick bolt.prt "
      "--tick nut.prt --save frame.asm --save bolt.prt --save nut.prt");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  // The file is named without a version. The checks below expect TMP_OLD to be gone, so this has
  // to read the version just saved and not the one the builder wrote.
  const auto bolt = host::loadModelFile(session.work, "bolt.prt", nullptr);
  const auto nut = host::loadModelFile(session.work, "nut.prt", nullptr);
  // Both are dereferenced below, which is not allowed on an empty optional, so the test ends here
  // if one is missing.
  ASSERT_TRUE(bolt.has_value() && nut.has_value());
  // KEEP stays in front, the new parameters follow in the order of their numbers, and the mass
  // property comes last because its action runs second. nut has no family table and so gets no
  // PRO_MP_ALT_MASS.
  EXPECT_EQ(parameterNames(*bolt), (std::vector<std::string>{"KEEP", "WEIGHT", "PART_NO", "CHECKED",
                                                             "PRO_MP_ALT_MASS"}))
      << run.output;
  EXPECT_EQ(parameterNames(*nut), (std::vector<std::string>{"KEEP", "WEIGHT", "PART_NO", "CHECKED"}));
  // Pointers to the loaded models save copying them; both outlive the loop.
  for (const auto* model : {&*bolt, &*nut}) {
    SCOPED_TRACE(host::wordOfType(model->type));
    EXPECT_EQ(parameter(*model, "WEIGHT")["value"], 12.5);
    EXPECT_EQ(parameter(*model, "WEIGHT")["unit"], "g");
    // A missing key counts as not designated here, so the file may leave the flag out.
    EXPECT_FALSE(parameter(*model, "WEIGHT").value("designated", false));
    EXPECT_EQ(parameter(*model, "CHECKED")["value"], true);
    EXPECT_EQ(parameter(*model, "CHECKED")["designated"], true);
  }
  // P-@mdln@ is filled in for each model: bolt gives P-BOLT and nut gives P-NUT, in capitals
  // although they were built in small letters.
  EXPECT_EQ(parameter(*bolt, "PART_NO")["value"], "P-BOLT");
  EXPECT_EQ(parameter(*nut, "PART_NO")["value"], "P-NUT");
  const json& columns = bolt->content["familyTable"]["columns"];
  ASSERT_EQ(columns.size(), 1u);
  EXPECT_EQ(columns[0]["name"], "PRO_MP_ALT_MASS");
  // The mass action adds a column to a table that exists but does not create a table for a part
  // without one.
  EXPECT_FALSE(nut->content.contains("familyTable"));

  // The assembly is no part: its filter keeps it as it was.
  const auto frame = host::loadModelFile(session.work, "frame.asm", nullptr);
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(parameterNames(*frame), std::vector<std::string>{"TMP_OLD"});
}

}  // namespace
