// Creating parameters from the numbered descriptions of an action, on models, materials
// and features, through the dispatcher and the action table.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "support/action_run.h"
#include "support/parameter_json.h"
#include "session/builder.h"
#include "system/codepage.h"

namespace {

using nlohmann::json;
using zamtest::param;
using zamtest::logHas;
using zamtest::logText;
using zamtest::runAction;

// Shared empty array that parametersOf can return by reference. It lives at namespace scope, so
// the reference stays valid after the call.
const json kNoParameters = json::array();

// Gives a reference into the feature's own data, or to kNoParameters. The contains check has to
// come first, because operator[] on a const json object must not be used with a key that is
// absent.
const json& parametersOf(const host::Feature& f) {
  return f.data.is_object() && f.data.contains("parameters") ? f.data["parameters"] : kNoParameters;
}

// Returns the first entry whose name matches exactly, upper and lower case included. The pointer
// leads into the list itself, so it is good only while the list is left unchanged.
const json* find(const json& list, const char* name) {
  // Callers index non-const content, where operator[] adds a null for an absent key. That null is
  // no array and ends here as "not found".
  if (!list.is_array()) return nullptr;
  for (const auto& p : list)
    if (p["name"] == name) return &p;
  return nullptr;
}

// SetUp builds a part with known parameters, dimensions and one material. add() wraps attributes
// into an addModelParameter element and runs it on model_, and the tests then read the outcome
// from part_->content or the log. Tests with several cases call SetUp again for each, so that no
// case sees the parameters of the one before.
class AddParameterTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    // Value and description differ from what the cases try to write, so an overwritten field shows
    // at once.
    json existing = param("EXISTING", "string", "old");
    existing["description"] = "Old";
    // Each entry serves a case below. KEEP holds 1, which turns the value "%KEEP%-x" into "1-x".
    // The dimension with id 12 has a name to collide with, while the one with id 3 is a reference
    // dimension without a name. STEEL is both the first material in the list and the current one.
    host::Model& m =
        host::ModelBuilder(u"nut", host::kPart)
            .content("parameters", {existing, param("KEEP", "integer", 1)})
            .content("dimensions", {{{"id", 12}, {"name", "d12"}, {"value", 5.0}},
                                    {{"id", 3}, {"value", 1.0}, {"reference", true}}})
            .content("materials", {{{"name", "STEEL"}, {"parameters", json::array()}}})
            .content("currentMaterial", "STEEL")
            .add();
    part_ = &m;
    // The same object under the toolkit's handle type. What the action changes through model_ is
    // therefore visible through part_.
    model_ = reinterpret_cast<ProMdl>(&m);
  }


 public:
  // Public because the case lambdas reach it through an AddParameterTest&. Inside a TEST_F body,
  // which belongs to a derived class, C++ refuses protected members through a reference to the
  // base.
  const json* parameter(const char* name) const { return find(part_->content["parameters"], name); }

 protected:

  // The attributes are pasted into the XML as they are, so a caller has to escape special
  // characters itself. Returns what runAction returns.
  int add(const std::u16string& attributes) {
    return runAction(u"<a type=\"addModelParameter\" version=\"3\" forPRT=\"true\" " + attributes +
                         u"/>",
                     model_);
  }

  host::Model* part_ = nullptr;
  ProMdl model_ = nullptr;
};

// The number after the underscore ties name, type, value, unit and description of one parameter
// together. Indexes may have gaps: the first case uses 0, 5 and 99.
TEST_F(AddParameterTest, NumberedDescriptions) {
  // Exactly the longest description that is accepted. Appending one "x" gives 81 characters, the
  // shortest that is too long.
  const std::u16string eighty(80, u'e');
  struct Case {
    std::u16string attributes;
    // A std::function rather than a plain function pointer, because some of the lambdas capture
    // eighty.
    std::function<void(AddParameterTest&)> check;
  } cases[] = {
      {u"name_0=\"P0\" type_0=\"String\" name_5=\"P5\" type_5=\"Integer\" value_5=\"7\" "
       u"name_99=\"P99\" type_99=\"Double\" value_99=\"2.5\"",
       [](AddParameterTest& t) {
         // Guards the dereferences below. A failing ASSERT leaves only this lambda, so the loop
         // still goes on to the next case.
         ASSERT_TRUE(t.parameter("P0") && t.parameter("P5") && t.parameter("P99")) << logText();
         // No value_0 is given, and the string parameter is created empty.
         EXPECT_EQ((*t.parameter("P0"))["value"], "");
         // The text "7" has become a number through the Integer type; a JSON string "7" would not
         // compare equal.
         EXPECT_EQ((*t.parameter("P5"))["value"], 7);
         EXPECT_EQ((*t.parameter("P99"))["value"], 2.5);
       }},
      {u"count=\"3\" name_0=\"P0\" type_0=\"String\" name_3=\"P3\" type_3=\"String\"",
       [](AddParameterTest& t) {
         // A count of 3 covers the indexes 0 to 2, so P3 is the first one outside.
         EXPECT_TRUE(t.parameter("P0"));
         EXPECT_FALSE(t.parameter("P3"));
       }},
      {u"name_0=\"PB\" type_0=\"boolean\" value_0=\"true\"",
       [](AddParameterTest& t) {
         // Type names are compared with their case: "boolean" is no type, and no parameter comes
         // of it.
         EXPECT_FALSE(t.parameter("PB"));
         EXPECT_TRUE(logHas("Can't create parameter: PB")) << logText();
       }},
      {u"name_0=\"PB\" type_0=\"Boolean\" value_0=\"TRUE\" name_1=\"PT\" type_1=\"Boolean\" "
       u"value_1=\"true\"",
       [](AddParameterTest& t) {
         ASSERT_TRUE(t.parameter("PB") && t.parameter("PT"));
         // Only the lower-case text gives true. "TRUE" is no error, but the parameter is created
         // as false.
         EXPECT_EQ((*t.parameter("PB"))["value"], false);
         EXPECT_EQ((*t.parameter("PT"))["value"], true);
       }},
      {u"name_0=\"D80\" type_0=\"String\" description_0=\"" + eighty +
           u"\" name_1=\"D81\" type_1=\"String\" description_1=\"" + eighty + u"x\"",
       [&eighty](AddParameterTest& t) {
         ASSERT_TRUE(t.parameter("D80") && t.parameter("D81"));
         EXPECT_EQ((*t.parameter("D80"))["description"], sys::utf16ToUtf8(eighty));
         // For a new parameter a description of 81 characters is dropped as a whole, not cut, and
         // the parameter is created all the same.
         EXPECT_FALSE(t.parameter("D81")->contains("description"));
         EXPECT_TRUE(logHas("Can't set description with more than 80 characters"));
       }},
      {u"descr=\"true\" name_0=\"EXISTING\" type_0=\"String\" value_0=\"new\" description_0=\"" +
           eighty + u"x\"",
       [&eighty](AddParameterTest& t) {
         // With descr="true" the description of an existing parameter is replaced. Here the 81
         // characters are cut to the first 80, unlike for the new parameter D81 above.
         EXPECT_EQ((*t.parameter("EXISTING"))["description"], sys::utf16ToUtf8(eighty));
         // An existing parameter keeps its value.
         EXPECT_EQ((*t.parameter("EXISTING"))["value"], "old");
         EXPECT_TRUE(logHas("Parameter exists already"));
       }},
      {u"description_0=\"new text\" name_0=\"EXISTING\" type_0=\"String\"",
       [](AddParameterTest& t) { EXPECT_EQ((*t.parameter("EXISTING"))["description"], "Old"); }},
      {u"desig=\"false\" name_0=\"NEWD\" type_0=\"String\" designated_0=\"true\" "
       u"name_1=\"EXISTING\" type_1=\"String\" designated_1=\"true\"",
       [](AddParameterTest& t) {
         // desig="false" holds back the flag for existing parameters only; a new one still takes
         // its designated_0.
         EXPECT_EQ((*t.parameter("NEWD"))["designated"], true);
         // value() falls back to false when the key is absent, so a missing flag and a false one
         // both pass.
         EXPECT_FALSE(t.parameter("EXISTING")->value("designated", false));
       }},
      {u"desig=\"true\" name_0=\"EXISTING\" type_0=\"String\" designated_0=\"true\"",
       [](AddParameterTest& t) { EXPECT_EQ((*t.parameter("EXISTING"))["designated"], true); }},
      {u"name_0=\"BEFORE\" type_0=\"String\" name_1=\"d12\" type_1=\"String\" "
       u"name_2=\"AFTER\" type_2=\"String\"",
       [](AddParameterTest& t) {
         // The indexes are worked off in order, and a dimension name ends the whole run. BEFORE at
         // index 0 stays, d12 at index 1 is refused, and AFTER at index 2 is not reached.
         EXPECT_TRUE(t.parameter("BEFORE"));
         EXPECT_FALSE(t.parameter("d12"));
         EXPECT_FALSE(t.parameter("AFTER"));
         EXPECT_TRUE(logHas("This parameter name is already used as a dimension name"));
       }},
      {u"name_0=\"D3\" type_0=\"String\" name_1=\"AFTER\" type_1=\"String\"",
       [](AddParameterTest& t) {
         // The reference dimension has only the id 3 and no name, so the colliding name comes from
         // the id. The capital "D" shows that case does not matter here.
         EXPECT_FALSE(t.parameter("D3"));
         EXPECT_FALSE(t.parameter("AFTER"));
         EXPECT_TRUE(logHas("This parameter name is already used as a reference dimension name"));
       }},
      {u"name_0=\"LEN\" type_0=\"Double\" value_0=\"4\" unit_0=\"mm\" name_1=\"FAR\" "
       u"type_1=\"Double\" unit_1=\"furlong\" name_2=\"NEXT\" type_2=\"String\"",
       [](AddParameterTest& t) {
         ASSERT_TRUE(t.parameter("LEN"));
         EXPECT_EQ((*t.parameter("LEN"))["unit"], "mm");
         // An unknown unit costs only its own index: FAR is not left behind without a unit, and
         // NEXT at index 2 is still created. A dimension name would have ended the run.
         EXPECT_FALSE(t.parameter("FAR"));
         EXPECT_TRUE(t.parameter("NEXT"));
         EXPECT_TRUE(logHas("Unknown unit 'furlong'")) << logText();
       }},
      {u"name_0=\"1BAD\" type_0=\"String\" name_1=\"GOOD\" type_1=\"String\"",
       [](AddParameterTest& t) {
         // A name starting with a digit is refused by itself, and the next index is still handled.
         EXPECT_TRUE(logHas("Can't create parameter: 1BAD"));
         EXPECT_TRUE(t.parameter("GOOD"));
       }},
      {u"name_0=\"LONG\" type_0=\"String\" value_0=\"" + std::u16string(300, u'x') + u"\"",
       [](AddParameterTest& t) { EXPECT_FALSE(t.parameter("LONG")) << logText(); }},
      {u"name_0=\"TOOLONG\" type_0=\"String\" value_0=\"" + std::u16string(81, u'x') + u"\"",
       [](AddParameterTest& t) {
         // A value of 81 characters is one too many. The parameter does not remain with an empty
         // value after the failure.
         EXPECT_FALSE(t.parameter("TOOLONG"));
         EXPECT_TRUE(logHas("Failure while ProParamvalueSet"));
       }},
      {u"name_0=\"VALUE\" type_0=\"String\" value_0=\"%KEEP%-x\"",
       [](AddParameterTest& t) { EXPECT_EQ((*t.parameter("VALUE"))["value"], "1-x"); }},
  };
  for (const auto& c : cases) {
    // gtest has run SetUp once before the body, and the loop runs it again for a fresh part.
    // Without that, EXISTING would carry the description written by the descr="true" case into the
    // next one, which expects "Old".
    SetUp();
    SCOPED_TRACE(sys::utf16ToUtf8(c.attributes));
    // The result is 0 for refused parameters too. Such errors show only in the log and in what is
    // missing from the part.
    EXPECT_EQ(add(c.attributes), 0);
    c.check(*this);
  }
}

// The texts cover letters, a negative number, a number with trailing text and a number that is too
// large. All four are reported in the same way.
TEST_F(AddParameterTest, ACountThatIsNoNumberCreatesNothing) {
  for (const char16_t* count : {u"abc", u"-1", u"3x", u"20000"}) {
    SetUp();
    EXPECT_EQ(add(u"count=\"" + std::u16string(count) + u"\" name_0=\"P0\" type_0=\"String\""), 0);
    // A bad count does not fall back to the full range of indexes, otherwise P0 would exist.
    EXPECT_FALSE(parameter("P0"));
    EXPECT_TRUE(logHas("is no number")) << logText();
  }
}

TEST_F(AddParameterTest, AGenericGetsTheNewParametersAsColumns) {
  // Turns the part into a generic with one instance and no columns yet.
  part_->content["familyTable"] = {{"columns", json::array()},
                                   {"instances", {{{"name", "NUT_A"}, {"values", json::object()}}}}};
  // Both indexes name SIZE. The first creates the parameter and its column; the second meets both
  // already there.
  EXPECT_EQ(add(u"forInstances=\"true\" name_0=\"SIZE\" type_0=\"String\" value_0=\"M8\" "
                u"name_1=\"SIZE\" type_1=\"String\""),
            0);
  // One column after two indexes. The ASSERT also protects the access to columns[0] below.
  ASSERT_EQ(part_->content["familyTable"]["columns"].size(), 1u);
  EXPECT_EQ(part_->content["familyTable"]["columns"][0]["name"], "SIZE");
  EXPECT_TRUE(logHas("Model is generic"));
  EXPECT_TRUE(logHas("Parameter added to Family Table"));
  // The second index names the column again.
  EXPECT_TRUE(logHas("Parameter is already in family table, or no family table exists"));
}

TEST_F(AddParameterTest, MaterialParametersGoToTheCurrentMaterial) {
  EXPECT_EQ(runAction(u"<a type=\"addMaterialParameter\" version=\"3\" forPRT=\"true\" "
                      u"name_0=\"HARDNESS\" type_0=\"Integer\" value_0=\"60\"/>",
                      model_),
            0);
  // materials[0] is STEEL, the material that SetUp makes current.
  const json* hardness = find(part_->content["materials"][0]["parameters"], "HARDNESS");
  ASSERT_TRUE(hardness) << logText();
  EXPECT_EQ((*hardness)["value"], 60);
  // The part itself must not get the parameter as well.
  EXPECT_FALSE(parameter("HARDNESS"));

  SetUp();
  // STEEL is still in the list, but nothing marks it as current. The action then reports this and
  // does not turn to the model instead.
  part_->content.erase("currentMaterial");
  EXPECT_EQ(runAction(u"<a type=\"addMaterialParameter\" version=\"3\" forPRT=\"true\" "
                      u"name_0=\"HARDNESS\" type_0=\"Integer\" value_0=\"60\"/>",
                      model_),
            0);
  EXPECT_TRUE(logHas("No current material found"));
  EXPECT_FALSE(parameter("HARDNESS"));
}

// SetUp builds an assembly whose features differ in type and in how they are named. The tests run
// addKEParameter with different selections and read back, through labels(), which features got the
// parameter and with what text.
class FeatureParameterTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    // The part that component 4 of the assembly refers to by name.
    host::ModelBuilder(u"nut", host::kPart).add();
    host::Model& m = host::ModelBuilder(u"box", host::kAssembly)
                         .feature(1, 1085, u"CUT_A")
                         .feature(2, 1085, u"")
                         .feature(3, 917, u"EXTRUDE")
                         .component(4, u"NUT", host::kPart)
                         .feature(5, 1085, u"CUT_B")
                         .add();
    // Index 3 is the component with id 4. With its own name cleared, the label "NUT.PRT" can only
    // come from the model it places.
    m.features[3].name.clear();
    assembly_ = &m;
    model_ = reinterpret_cast<ProMdl>(&m);
  }

  // Feature id -> the LABEL parameter it got ("" when none).
  std::map<int, std::string> labels() const {
    // A feature without the parameter gets no entry. Comparing the whole map therefore also shows
    // that no other feature was touched.
    std::map<int, std::string> result;
    for (const auto& f : assembly_->features)
      if (const json* p = find(parametersOf(f), "LABEL"))
        result[f.id] = (*p)["value"];
    return result;
  }

  host::Model* assembly_ = nullptr;
  ProMdl model_ = nullptr;
};

// feat chooses how features are picked: 1 by type, 2 by id, 3 takes all, 4 goes by name pattern,
// and 5 picks none. feattype is not the feature's own type number, since "0" finds the three
// features built with 1085.
TEST_F(FeatureParameterTest, TheSelectionPicksFeatures) {
  using Labels = std::map<int, std::string>;
  struct Case {
    const char16_t* selection;
    // Feature id to label; an empty map means that nothing may be created.
    Labels expected;
  } cases[] = {
      {u"feat=\"1\" feattype=\"0\"", {{1, "CUT_A"}, {2, "FEATURE_2"}, {5, "CUT_B"}}},
      {u"feat=\"1\" feattype=\"28\"", {{4, "NUT.PRT"}}},
      {u"feat=\"2\" featid=\"2\"", {{2, "FEATURE_2"}}},
      {u"feat=\"3\"", {{1, "CUT_A"}, {2, "FEATURE_2"}, {3, "EXTRUDE"}, {4, "NUT.PRT"}, {5, "CUT_B"}}},
      // The first feature the pattern matches is the only one.
      {u"feat=\"4\" featname=\"CUT*\"", {{1, "CUT_A"}}},
      {u"feat=\"4\" featname=\"nut.prt\"", {{4, "NUT.PRT"}}},
      {u"feat=\"5\"", {}},
      {u"feat=\"2\" featid=\"two\"", {}},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(sys::utf16ToUtf8(c.selection));
    // "@feat@" is replaced for each feature on its own, so the value tells which feature it was
    // made for. The nameless feature 2 falls back to its id and reads "FEATURE_2".
    EXPECT_EQ(runAction(u"<a type=\"addKEParameter\" version=\"3\" forASM=\"true\" " +
                            std::u16string(c.selection) +
                            u" name_0=\"LABEL\" type_0=\"String\" value_0=\"@feat@\"/>",
                        model_),
              0);
    EXPECT_EQ(labels(), c.expected) << logText();
  }
  // Belongs to the last case. An id that is no number selects nothing and still returns 0.
  EXPECT_TRUE(logHas("featid 'two' is no number"));
}

TEST_F(FeatureParameterTest, AFeatureStopsItsOwnIndexesAtADimensionName) {
  // The dimension belongs to the assembly, not to a feature, and still blocks the name for feature
  // parameters.
  assembly_->content["dimensions"] = {{{"id", 7}, {"name", "d7"}, {"value", 1.0}}};
  // Index 0 succeeds, index 1 collides with d7, and index 2 would succeed if it were reached.
  EXPECT_EQ(runAction(u"<a type=\"addKEParameter\" version=\"3\" forASM=\"true\" feat=\"1\" "
                      u"feattype=\"0\" name_0=\"LABEL\" type_0=\"String\" value_0=\"@feat@\" "
                      u"name_1=\"d7\" type_1=\"String\" name_2=\"LATE\" type_2=\"String\"/>",
                      model_),
            0);
  // Every feature of the type gets what came before the collision, none what followed.
  EXPECT_EQ(labels().size(), 3u);
  for (const auto& f : assembly_->features)
    EXPECT_FALSE(find(parametersOf(f), "LATE")) << f.id;
}

}  // namespace

namespace {

// addMaterialParameter refuses an instance at once, addModelParameter only with
// forInstances="false". Without that attribute the parameter is created.
TEST_F(AddParameterTest, InstancesAreRefusedWhereTheActionSaysSo) {
  struct Case {
    const char16_t* action;
    bool created;
  } cases[] = {
      {u"<a type=\"addMaterialParameter\" version=\"3\" forPRT=\"true\" name_0=\"P\" "
       u"type_0=\"String\"/>",
       false},
      {u"<a type=\"addModelParameter\" version=\"3\" forPRT=\"true\" forInstances=\"false\" "
       u"name_0=\"P\" type_0=\"String\"/>",
       false},
      {u"<a type=\"addModelParameter\" version=\"3\" forPRT=\"true\" name_0=\"P\" "
       u"type_0=\"String\"/>",
       true},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(sys::utf16ToUtf8(c.action));
    // A generic whose family table has a row named like the test part.
    host::ModelBuilder(u"generic", host::kPart)
        .content("familyTable", {{"columns", json::array()}, {"instances", {{{"name", "NUT"}}}}})
        .add();
    // Marks the part as an instance. It has to follow SetUp, which builds the part anew for each
    // case.
    part_->content["genericName"] = "GENERIC";
    EXPECT_EQ(runAction(c.action, model_), 0);
    EXPECT_EQ(parameter("P") != nullptr, c.created);
    // Holds for all three cases: the material action is refused, and the model action leaves
    // materials alone.
    EXPECT_EQ(find(part_->content["materials"][0]["parameters"], "P"), nullptr);
  }
  // Checked once after the loop, whose last case is not refused. The lines written by the earlier
  // cases must still be in the log by then.
  EXPECT_TRUE(logHas("Model is a instance, action is canceled"));
  EXPECT_TRUE(logHas("Model is a instance"));
}

}  // namespace
