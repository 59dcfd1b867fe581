// The parameter edit actions through the dispatcher and the action table, against the
// host's parameters and family tables: values, type changes, renames, drivers,
// designations, instances, and what a failure leaves behind.
#include <gtest/gtest.h>

#include "actions/parameters/parameter_values.h"
#include "session/builder.h"
#include "support/action_run.h"
#include "support/parameter_json.h"
#include "system/codepage.h"

namespace {

using nlohmann::json;
using zamtest::param;
using zamtest::logHas;
using zamtest::logText;
using zamtest::runAction;

// One generic part, BRACKET, serves all tests. It holds parameters of each type, three driven
// ones, a family table with a nested table, and a current material. Tests run an action on it and
// then look into its JSON content, where parameters, columns and instance rows have to agree with
// each other after a change.
class EditParameterTest : public zamtest::LoggedTest {
 protected:
  // Tests with several cases call this again to begin with a new model. References taken from
  // entry() or row() before such a call belong to the old one.
  void SetUp() override {
    LoggedTest::SetUp();
    // SIZE is a string holding a number, so it can be turned into an integer. It also has a
    // description, a designation and a family table column, all of which a type change or rename
    // could lose.
    json size = param("SIZE", "string", "12");
    size["description"] = "Nominal size";
    size["designated"] = true;
    json length = param("LENGTH", "real", 25.0);
    length["unit"] = "mm";
    json driven = param("DRIVEN", "real", 3.0);
    driven["driver"] = "relation";
    json byFunction = param("BYFUNCTION", "integer", 1);
    byFunction["driver"] = "function";
    json byParameter = param("BYPARAMETER", "string", "x");
    byParameter["driver"] = "parameter";
    // BRACKET_A has values of its own. BRACKET_B has "*" for SIZE, which stands for the generic's
    // value, and a table of its own in which BRACKET_B1 sets 20.
    json table = {
        {"columns", {{{"name", "SIZE"}}, {{"name", "LENGTH"}}}},
        {"instances",
         {{{"name", "BRACKET_A"}, {"values", {{"SIZE", "16"}, {"LENGTH", 30.0}}}},
          {{"name", "BRACKET_B"},
           {"values", {{"SIZE", "*"}}},
           {"familyTable",
            {{"columns", {{{"name", "SIZE"}}}},
             {"instances", {{{"name", "BRACKET_B1"}, {"values", {{"SIZE", "20"}}}}}}}}}}}};
    host::Model& m =
        host::ModelBuilder(u"bracket", host::kPart)
            .content("parameters",
                     {size, length, param("COUNT", "integer", 4), param("FLAG", "boolean", false),
                      param("D1", "string", "7"), param("D2", "integer", 3), driven, byFunction,
                      byParameter, param("/^A$/", "string", "pattern")})
            .content("familyTable", table)
            .content("materials", {{{"name", "STEEL"},
                                    {"parameters", {param("DENSITY", "real", 7.85)}}}})
            .content("currentMaterial", "STEEL")
            .add();
    // Both members point to the same model: model_ is the handle the actions take, generic_ the
    // view the checks read.
    model_ = reinterpret_cast<ProMdl>(&m);
    generic_ = &m;
  }

  // Returns null when there is no such parameter, which the tests use to prove absence. The
  // pointer leads into the parameter array, so fetch it again after an action that may create or
  // delete parameters.
  const json* entry(const char* name) const {
    for (const auto& p : generic_->content["parameters"])
      if (p["name"] == name) return &p;
    return nullptr;
  }
  // Searches the first level only; BRACKET_B1 is reached through the familyTable of BRACKET_B. The
  // reference is writable, so a test can change a row, for example lock it.
  json& row(const char* name) {
    for (auto& r : generic_->content["familyTable"]["instances"])
      if (r["name"] == name) return r;
    throw std::runtime_error("no row");
  }
  // Looks at the generic's own columns, not at those of the nested table.
  bool hasColumn(const char* name) {
    for (const auto& c : generic_->content["familyTable"]["columns"])
      if (c["name"] == name) return true;
    return false;
  }

  ProMdl model_ = nullptr;
  host::Model* generic_ = nullptr;
};

TEST_F(EditParameterTest, ValueTemplatesAndTheWordsForTrue) {
  struct Case {
    const char16_t* action;
    const char* parameter;
    // Kept as JSON so that one field can hold the string, number or boolean that each case
    // expects.
    json expected;
  } cases[] = {
      {u"name=\"SIZE\" searchin=\"1\" totype=\"0\" value=\"@para@_2\"", "SIZE", "12_2"},
      {u"name=\"COUNT\" searchin=\"1\" totype=\"1\" value=\"@para@1\"", "COUNT", 41},
      {u"name=\"LENGTH\" searchin=\"1\" totype=\"2\" value=\"2.5\"", "LENGTH", 2.5},
      {u"name=\"FLAG\" searchin=\"1\" totype=\"3\" value=\"YES\"", "FLAG", true},
      {u"name=\"FLAG\" searchin=\"1\" totype=\"3\" value=\"ja\"", "FLAG", false},
      {u"name=\"FLAG\" searchin=\"1\" totype=\"3\" value=\"1\"", "FLAG", true},
      {u"name=\"4\" searchin=\"2\" totype=\"1\" value=\"9\"", "COUNT", 9},
      {u"name=\"12\" searchin=\"2\" totype=\"0\" value=\"found\"", "SIZE", "found"},
  };
  for (const auto& c : cases) {
    // Several cases use the same parameter, so each needs the starting values: @para@1 gives 41
    // only while COUNT is 4.
    SetUp();
    SCOPED_TRACE(sys::utf16ToUtf8(c.action));
    // @para@ stands for the old value as text: 12 with _2 added is 12_2, and 4 with 1 added is
    // read back as the integer 41. searchin="1" looks for the name, "2" for the value, so the name
    // 4 finds COUNT and 12 finds SIZE. For a boolean, YES and 1 mean true; ja gives false.
    EXPECT_EQ(runAction(u"<a type=\"editModelParameter\" version=\"3\" forPRT=\"true\" " +
                            std::u16string(c.action) + u"/>",
                        model_),
              0);
    // Stops the test here if the parameter is gone, since the next line dereferences the pointer.
    ASSERT_TRUE(entry(c.parameter));
    EXPECT_EQ((*entry(c.parameter))["value"], c.expected) << logText();
    EXPECT_TRUE(logHas("value to")) << logText();
  }
}

TEST_F(EditParameterTest, RetypesEveryMatchAndThenWritesTheValue) {
  // D* fits D1, a string, and D2, an integer. Both have to become real before 5 can be written to
  // them as 5.0.
  EXPECT_EQ(runAction(u"<a type=\"editModelParameter\" version=\"3\" forPRT=\"true\" name=\"D*\" "
                      u"searchin=\"1\" totype=\"2\" value=\"5\"/>",
                      model_),
            0);
  for (const char* name : {"D1", "D2"}) {
    EXPECT_EQ((*entry(name))["type"], "real") << name;
    EXPECT_EQ((*entry(name))["value"], 5.0) << name;
  }
  EXPECT_TRUE(logHas("typechange from String to Double"));
  EXPECT_TRUE(logHas("typechange from Integer to Double"));
  // Driven parameters whose names start with D are left as they were.
  EXPECT_EQ((*entry("DRIVEN"))["value"], 3.0);
}

TEST_F(EditParameterTest, TypeChangeKeepsDescriptionDesignationAndInstanceValues) {
  // The new value is the old one, so 12 as text becomes 12 as a number. The toolkit has the
  // parameter created anew for this, which is why everything attached to it needs checking.
  EXPECT_EQ(runAction(u"<a type=\"editModelParameter\" version=\"3\" forPRT=\"true\" "
                      u"name=\"SIZE\" searchin=\"1\" totype=\"1\" value=\"@para@\"/>",
                      model_),
            0);
  const json& size = *entry("SIZE");
  EXPECT_EQ(size["type"], "integer");
  EXPECT_EQ(size["value"], 12);
  EXPECT_EQ(size["description"], "Nominal size");
  EXPECT_EQ(size["designated"], true);
  EXPECT_TRUE(hasColumn("SIZE"));
  // Instance values are converted along with the generic: the text 16 becomes the number 16.
  EXPECT_EQ(row("BRACKET_A")["values"]["SIZE"], 16);
  // The default stays a default; the nested instance keeps its own value.
  EXPECT_FALSE(row("BRACKET_B")["values"].contains("SIZE"));
  EXPECT_EQ(row("BRACKET_B")["familyTable"]["instances"][0]["values"]["SIZE"], 20);
  // The neighbouring column must not suffer when the SIZE column is rebuilt.
  EXPECT_EQ(row("BRACKET_A")["values"]["LENGTH"], 30.0);
}

TEST_F(EditParameterTest, RenameKeepsTypeValueDescriptionDesignationAndInstanceValues) {
  EXPECT_EQ(runAction(u"<a type=\"editModelParameterName\" version=\"3\" forPRT=\"true\" "
                      u"name=\"SIZE\" searchin=\"1\" value=\"NOMINAL\"/>",
                      model_),
            0);
  // The old name must be gone, otherwise the action would have made a copy.
  EXPECT_FALSE(entry("SIZE"));
  ASSERT_TRUE(entry("NOMINAL"));
  const json& nominal = *entry("NOMINAL");
  EXPECT_EQ(nominal["type"], "string");
  EXPECT_EQ(nominal["value"], "12");
  EXPECT_EQ(nominal["description"], "Nominal size");
  EXPECT_EQ(nominal["designated"], true);
  EXPECT_TRUE(hasColumn("NOMINAL"));
  // A rename keeps the type, so the instance values stay strings, in contrast to the type change
  // above.
  EXPECT_EQ(row("BRACKET_A")["values"]["NOMINAL"], "16");
  // The nested table has a SIZE column of its own, which has to follow the new name too.
  EXPECT_EQ(row("BRACKET_B")["familyTable"]["instances"][0]["values"]["NOMINAL"], "20");
  EXPECT_TRUE(logHas("typechange from String to new Name"));
}

TEST_F(EditParameterTest, ARenameThatStillMatchesStopsAfterTwelvePasses) {
  // COUNT_X fits the pattern COUNT* again, so a search repeated until nothing matches would not
  // end. That the call returns at all is part of this check.
  EXPECT_EQ(runAction(u"<a type=\"editModelParameterName\" version=\"3\" forPRT=\"true\" "
                      u"name=\"COUNT*\" searchin=\"1\" value=\"COUNT_X\"/>",
                      model_),
            0);
  EXPECT_TRUE(entry("COUNT_X"));
  EXPECT_EQ((*entry("COUNT_X"))["value"], 4);
}

TEST_F(EditParameterTest, DrivenParametersAreRefusedWithTheirMessages) {
  struct Case {
    const char16_t* name;
    const char* message;
  } cases[] = {
      {u"DRIVEN", "Parameter 'DRIVEN' can't be edit, because it is relation driven"},
      {u"BYFUNCTION", "Parameter 'BYFUNCTION' can't be edit, because it is function driven"},
      {u"BYPARAMETER",
       "Parameter 'BYPARAMETER' can't be edit, because it is parameter driven (see in relations)"},
  };
  for (const auto& c : cases) {
    // DRIVEN is real, so type 2 needs only a value write while 0 and 1 would need a type change.
    // Trying several types shows that the refusal covers both ways.
    for (const char16_t* totype : {u"0", u"1", u"2"}) {
      SetUp();
      EXPECT_EQ(runAction(u"<a type=\"editModelParameter\" version=\"3\" forPRT=\"true\" name=\"" +
                              std::u16string(c.name) + u"\" searchin=\"1\" totype=\"" + totype +
                              u"\" value=\"8\"/>",
                          model_),
                0);
      EXPECT_TRUE(logHas(c.message)) << logText();
    }
  }
  // generic_ is now the model of the last round, BYPARAMETER with type 2. Still being a string
  // with the value x, it was neither retyped nor written.
  EXPECT_EQ((*entry("BYPARAMETER"))["value"], "x");
  EXPECT_EQ((*entry("BYPARAMETER"))["type"], "string");
}

TEST_F(EditParameterTest, ATypeOutsideZeroToThreeIsRefused) {
  // The text must be exactly one of the four digits: an empty one does not fall back to 0, and 1.0
  // is not taken as 1.
  for (const char16_t* totype : {u"4", u"", u"-1", u"1.0"}) {
    SetUp();
    // The name * covers every parameter, so the refusal has to come before the first one is
    // touched.
    EXPECT_EQ(runAction(u"<a type=\"editModelParameter\" version=\"3\" forPRT=\"true\" "
                        u"name=\"*\" searchin=\"1\" totype=\"" +
                            std::u16string(totype) + u"\" value=\"1\"/>",
                        model_),
              0);
    EXPECT_TRUE(logHas("is not 0 (String), 1 (Integer), 2 (Double) or 3 (Boolean)"));
    EXPECT_EQ((*entry("SIZE"))["value"], "12");
    EXPECT_FALSE(logHas("typechange"));
  }
}

TEST_F(EditParameterTest, AValueThatDidNotFitIsNeverWritten) {
  // @para@ becomes the two characters of 12, so the result has 81 characters, which is too long
  // for a value.
  const std::u16string longText(79, u'x');
  EXPECT_EQ(runAction(u"<a type=\"editModelParameter\" version=\"3\" forPRT=\"true\" "
                      u"name=\"SIZE\" searchin=\"1\" totype=\"0\" value=\"@para@" +
                          longText + u"\"/>",
                      model_),
            0);
  // The old value stays whole; no shortened text is written.
  EXPECT_EQ((*entry("SIZE"))["value"], "12");
  EXPECT_TRUE(logHas("The parameter 'SIZE' is not set because errors in the replacement"));
  // A new name that does not fit is no name either.
  EXPECT_EQ(runAction(u"<a type=\"editModelParameterName\" version=\"3\" forPRT=\"true\" "
                      u"name=\"COUNT\" searchin=\"1\" value=\"" +
                          std::u16string(40, u'N') + u"\"/>",
                      model_),
            0);
  EXPECT_TRUE(entry("COUNT"));
  // A failed replacement must not come through as a parameter with a name such as FAILURE.
  EXPECT_FALSE(entry("FAILURE"));
}

TEST_F(EditParameterTest, AFailedCreationPutsTheOldParameterBack) {
  // Makes the creation step of the type change fail, at a point where the old parameter has
  // already been taken away.
  host::injectFailure("ProParameterWithUnitsCreate", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(runAction(u"<a type=\"editModelParameter\" version=\"3\" forPRT=\"true\" "
                      u"name=\"SIZE\" searchin=\"1\" totype=\"1\" value=\"3\"/>",
                      model_),
            0);
  const json& size = *entry("SIZE");
  // The parameter has to come back complete: type, value, description, designation, column and the
  // values of both instance levels, which are strings again and not the converted numbers.
  EXPECT_EQ(size["type"], "string");
  EXPECT_EQ(size["value"], "12");
  EXPECT_EQ(size["description"], "Nominal size");
  EXPECT_EQ(size["designated"], true);
  EXPECT_TRUE(hasColumn("SIZE"));
  EXPECT_EQ(row("BRACKET_A")["values"]["SIZE"], "16");
  EXPECT_EQ(row("BRACKET_B")["familyTable"]["instances"][0]["values"]["SIZE"], "20");
  EXPECT_TRUE(logHas("Parameter 'SIZE' can't be created as 'SIZE'"));

  // A rename to a name the host refuses keeps the parameter and its unit.
  EXPECT_EQ(runAction(u"<a type=\"editModelParameterName\" version=\"3\" forPRT=\"true\" "
                      u"name=\"LENGTH\" searchin=\"1\" value=\"9LENGTH\"/>",
                      model_),
            0);
  // Asserted, because the checks that follow dereference the entry.
  ASSERT_TRUE(entry("LENGTH"));
  EXPECT_EQ((*entry("LENGTH"))["value"], 25.0);
  EXPECT_EQ((*entry("LENGTH"))["unit"], "mm");
  EXPECT_TRUE(hasColumn("LENGTH"));
  EXPECT_EQ(row("BRACKET_A")["values"]["LENGTH"], 30.0);
}

TEST_F(EditParameterTest, TheSuccessLineFollowsTheWrite) {
  // COUNT is already an integer, so no type change takes place and the value write is the step
  // that fails.
  host::injectFailure("ProParameterValueWithUnitsSet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(runAction(u"<a type=\"editModelParameter\" version=\"3\" forPRT=\"true\" "
                      u"name=\"COUNT\" searchin=\"1\" totype=\"1\" value=\"5\"/>",
                      model_),
            0);
  EXPECT_EQ((*entry("COUNT"))["value"], 4);
  // The success line may only appear after the host has accepted the value; here the failure line
  // stands in its place, naming the call and the parameter.
  EXPECT_FALSE(logHas("set 'COUNT' value to '5'"));
  EXPECT_TRUE(logHas("Failure while ProParameterValueWithUnitsSet: parameter 'COUNT'"));
}

TEST_F(EditParameterTest, AllInstancesGetTheValueChangeNestedOnesToo) {
  // The generic is changed first and the instances after it. Each one applies the template to the
  // value it shows at that moment, so 16 gives 16_2 in BRACKET_A.
  EXPECT_EQ(runAction(u"<a type=\"editModelParameter\" version=\"3\" forPRT=\"true\" "
                      u"name=\"SIZE\" searchin=\"1\" totype=\"0\" value=\"@para@_2\" "
                      u"genAllInst=\"true\"/>",
                      model_),
            0);
  EXPECT_EQ((*entry("SIZE"))["value"], "12_2");
  EXPECT_EQ(row("BRACKET_A")["values"]["SIZE"], "16_2");
  // B shows the generic's new value and takes it once more as its own.
  EXPECT_EQ(row("BRACKET_B")["values"]["SIZE"], "12_2_2");
  // BRACKET_B1 has its own 20, so it gets the suffix once, not on top of what BRACKET_B received.
  EXPECT_EQ(row("BRACKET_B")["familyTable"]["instances"][0]["values"]["SIZE"], "20_2");
  EXPECT_TRUE(logHas("rework Instance BRACKET_B1"));
  // The instance models were erased again.
  EXPECT_EQ(host::session().findModel(u"BRACKET_A", host::kPart), nullptr);
}

TEST_F(EditParameterTest, LockedInstancesKeepTheirValues) {
  // Set directly in the row of the family table, before the action opens the instance.
  row("BRACKET_A")["locked"] = true;
  runAction(u"<a type=\"editModelParameter\" version=\"3\" forPRT=\"true\" name=\"SIZE\" "
            u"searchin=\"1\" totype=\"0\" value=\"N\" genAllInst=\"true\"/>",
            model_);
  EXPECT_EQ(row("BRACKET_A")["values"]["SIZE"], "16");
  // The host's refusal for the locked instance is logged like any other failed write.
  EXPECT_TRUE(logHas("Failure while ProParameterValueWithUnitsSet: parameter 'SIZE'"));
}

TEST_F(EditParameterTest, AnExactNameFindsWhatThePatternDoesNot) {
  // Taken as a regular expression this name would fit only a parameter called A. It is found
  // because the name is also compared literally.
  EXPECT_EQ(runAction(u"<a type=\"editModelParameter\" version=\"3\" forPRT=\"true\" "
                      u"name=\"/^A$/\" searchin=\"1\" totype=\"0\" value=\"changed\"/>",
                      model_),
            0);
  EXPECT_EQ((*entry("/^A$/"))["value"], "changed");
}

TEST_F(EditParameterTest, DesignationsFollowOnlyTheExactWordTrue) {
  // TRUE in capitals counts as false, so the designation of SIZE is removed and not set.
  EXPECT_EQ(runAction(u"<a type=\"changeAllDesignationFlags\" version=\"3\" forPRT=\"true\" "
                      u"to=\"TRUE\"/>",
                      model_),
            0);
  EXPECT_EQ((*entry("SIZE"))["designated"], false);
  EXPECT_TRUE(logHas("set designated value from SIZE to false"));
  EXPECT_TRUE(logHas("All parameter designations are set to false"));
  runAction(u"<a type=\"changeAllDesignationFlags\" version=\"3\" forPRT=\"true\" to=\"true\"/>",
            model_);
  // COUNT was not designated at the start, so this shows that true also adds designations.
  EXPECT_EQ((*entry("COUNT"))["designated"], true);
  EXPECT_TRUE(logHas("All parameter designations are set to true"));
}

TEST_F(EditParameterTest, MaterialParametersAndMissingMaterials) {
  EXPECT_EQ(runAction(u"<a type=\"editMaterialParameter\" version=\"3\" forPRT=\"true\" "
                      u"name=\"DENSITY\" searchin=\"1\" totype=\"2\" value=\"7.9\"/>",
                      model_),
            0);
  // Read from the material's own list: the action works on the parameters of the current material,
  // not on those of the part.
  EXPECT_EQ(generic_->content["materials"][0]["parameters"][0]["value"], 7.9);
  // A type change stays on the material.
  runAction(u"<a type=\"editMaterialParameter\" version=\"3\" forPRT=\"true\" "
            u"name=\"DENSITY\" searchin=\"1\" totype=\"0\" value=\"dense\"/>",
            model_);
  EXPECT_EQ(generic_->content["materials"][0]["parameters"][0]["value"], "dense");
  // The type change creates a parameter anew, and it must not end up on the model by mistake.
  EXPECT_FALSE(entry("DENSITY"));

  // Without a current material the action has nothing to work on. It still returns 0 and only
  // leaves a log line.
  generic_->content.erase("currentMaterial");
  EXPECT_EQ(runAction(u"<a type=\"editMaterialParameter\" version=\"3\" forPRT=\"true\" "
                      u"name=\"DENSITY\" searchin=\"1\" totype=\"2\" value=\"1\"/>",
                      model_),
            0);
  EXPECT_TRUE(logHas("No current material found"));
}

TEST_F(EditParameterTest, FrameRefusalsAndInstances) {
  // Three refusals with their own codes: 1 for version 2, 2 when no model type is enabled, and 98
  // for searchin 3, which is also logged as an error in the XML.
  EXPECT_EQ(runAction(u"<a type=\"editModelParameter\" version=\"2\" forPRT=\"true\" name=\"SIZE\" "
                      u"searchin=\"1\" totype=\"0\" value=\"x\"/>",
                      model_),
            1);
  EXPECT_EQ(runAction(u"<a type=\"editModelParameter\" version=\"3\" name=\"SIZE\" "
                      u"searchin=\"1\" totype=\"0\" value=\"x\"/>",
                      model_),
            2);
  EXPECT_EQ(runAction(u"<a type=\"editModelParameter\" version=\"3\" forPRT=\"true\" name=\"SIZE\" "
                      u"searchin=\"3\" totype=\"0\" value=\"x\"/>",
                      model_),
            98);
  EXPECT_TRUE(logHas("Error in xml"));
  // None of the three refused runs may have written x.
  EXPECT_EQ((*entry("SIZE"))["value"], "12");

  ProFamtable table{};
  ASSERT_EQ(ProFamtableInit(model_, &table), PRO_TK_NO_ERROR);
  // Zeroed at the start, so the name copied in below stays terminated.
  ProFaminstance instance{};
  std::u16string name = u"BRACKET_A";
  std::copy(name.begin(), name.end(), instance.name);
  // The instance is looked up in the family table of its owner, so this has to be set before the
  // retrieve call.
  instance.owner = model_;
  ProMdl a = nullptr;
  ASSERT_EQ(ProFaminstanceRetrieve(&instance, &a), PRO_TK_NO_ERROR);
  // The action runs on the retrieved instance instead of the generic. With forInstances="false" it
  // is cancelled, but the result is 0, not a refusal code.
  EXPECT_EQ(runAction(u"<a type=\"editModelParameter\" version=\"3\" forPRT=\"true\" name=\"SIZE\" "
                      u"searchin=\"1\" totype=\"0\" value=\"x\" forInstances=\"false\"/>",
                      a),
            0);
  EXPECT_TRUE(logHas("Model is a instance, action is canceled"));
  EXPECT_EQ(row("BRACKET_A")["values"]["SIZE"], "16");
}

}  // namespace
