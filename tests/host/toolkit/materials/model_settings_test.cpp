// The host's accuracy, tolerance, density, mass properties, unit systems and the redraws
// that follow a regeneration.
#include <gtest/gtest.h>

#include "session/builder.h"
#include "session/model_files.h"
#include "support/model_handle.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace {

using zamtest::HostTest;

using zamtest::handle;

// Adds nothing to the shared host setup; the name only groups these tests.
class ModelSettingsTest : public HostTest {};

TEST_F(ModelSettingsTest, AccuracySetRefusesBadValuesAndFixedTypeChanges) {
  struct Case {
    const char* what;
    bool typeFixed;
    ProAccuracyType type;
    double value;
    ProError status;
  };
  // Not-a-number needs its own case because each ordered comparison with it is false, so a test
  // for "0 or less" alone would let it through. Bad values and unknown types give
  // PRO_TK_BAD_INPUTS, while a change of a fixed type gives PRO_TK_GENERAL_ERROR.
  const std::vector<Case> cases = {
      {"a value above 0", false, PRO_ACCURACY_RELATIVE, 0.002, PRO_TK_NO_ERROR},
      {"a type change", false, PRO_ACCURACY_ABSOLUTE, 0.01, PRO_TK_NO_ERROR},
      {"0", false, PRO_ACCURACY_RELATIVE, 0.0, PRO_TK_BAD_INPUTS},
      {"below 0", false, PRO_ACCURACY_ABSOLUTE, -0.01, PRO_TK_BAD_INPUTS},
      {"not a number", false, PRO_ACCURACY_ABSOLUTE, std::nan(""), PRO_TK_BAD_INPUTS},
      {"an unknown type", false, static_cast<ProAccuracyType>(3), 0.01, PRO_TK_BAD_INPUTS},
      {"a fixed type keeps values of its own type", true, PRO_ACCURACY_RELATIVE, 0.002, PRO_TK_NO_ERROR},
      {"a fixed type refuses a change", true, PRO_ACCURACY_ABSOLUTE, 0.01, PRO_TK_GENERAL_ERROR},
  };
  for (const auto& c : cases) {
    // Every case needs an unmodified "plate" with the starting accuracy. The reset drops the model
    // of the case before, so references to it must not outlive the loop body.
    host::resetSession();
    host::Model& m = host::ModelBuilder(u"plate", host::kPart)
                         .content("accuracy", {{"type", "relative"}, {"value", 0.005}, {"typeFixed", c.typeFixed}})
                         .add();
    EXPECT_EQ(ProSolidAccuracySet(handle(m), c.type, c.value), c.status) << c.what;
    ProAccuracyType type{};
    double value = 0;
    ASSERT_EQ(ProSolidAccuracyGet(handle(m), &type, &value), PRO_TK_NO_ERROR);
    // A refused call must leave everything as it was. Setting 0.002 reads back 0.002 and marks the
    // model modified; setting -0.01 reads back relative 0.005 and doesn't.
    const bool set = c.status == PRO_TK_NO_ERROR;
    EXPECT_EQ(type, set ? c.type : PRO_ACCURACY_RELATIVE) << c.what;
    EXPECT_DOUBLE_EQ(value, set ? c.value : 0.005) << c.what;
    EXPECT_EQ(m.modified, set) << c.what;
  }
  // Can share the name "plate" with the part of the last case, because models are told apart by
  // type as well. A drawing is not a solid and has no accuracy to set.
  host::Model& drawing = host::ModelBuilder(u"plate", host::kDrawing).add();
  EXPECT_EQ(ProSolidAccuracySet(handle(drawing), PRO_ACCURACY_RELATIVE, 0.01), PRO_TK_BAD_INPUTS);
}

TEST_F(ModelSettingsTest, TheAccuracyMacroSwitchesTheCurrentModelsType) {
  // The macro opens the model properties, enters the accuracy dialog, picks the absolute entry,
  // confirms with OK and closes the properties. The choice counts only once OK is pressed.
  const std::u16string toAbsolute =
      u"~ Command `ProCmdMmModelProperties` ;~ Activate `mdlprops_dlg` "
      u"`ACCURACY_lay_Controls.push_Change.lay_instance`;~ Select `setup_accuracy_dlg` `cmb_Type_Choose` 1 "
      u"`item_absol`;~ Activate `setup_accuracy_dlg` `pushbt_OK`;~ Activate `mdlprops_dlg` `DlgClose_push`;";
  // The two variants differ from this macro in one token each. The counts are the lengths of the
  // tokens replaced: 10 for "item_absol" and 9 for "pushbt_OK".
  std::u16string toRelative = toAbsolute;
  toRelative.replace(toRelative.find(u"item_absol"), 10, u"item_regen");
  std::u16string unconfirmed = toAbsolute;
  unconfirmed.replace(unconfirmed.find(u"pushbt_OK"), 9, u"pushbt_Cancel");

  // Has no accuracy entry and is not current, so a macro that reached the wrong model would show
  // up here.
  host::Model& other = host::ModelBuilder(u"other", host::kPart).add();
  host::Model& m = host::ModelBuilder(u"plate", host::kPart)
                       .content("accuracy", {{"type", "relative"}, {"value", 0.005}, {"typeFixed", true}})
                       .add();
  // The macro names no model and works on whichever is current. This one's type is fixed, so
  // ProSolidAccuracySet would refuse to change it, but the dialog may.
  host::session().currentModel = &m;
  ProAccuracyType type{};
  double value = 0;

  // Loading only queues the macro; the execute call runs it before returning.
  ASSERT_EQ(ProMacroLoad(unconfirmed.c_str()), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProMacroExecute(), PRO_TK_NO_ERROR);
  ProSolidAccuracyGet(handle(m), &type, &value);
  EXPECT_EQ(type, PRO_ACCURACY_RELATIVE) << "a dialog left without OK changes nothing";

  ASSERT_EQ(ProMacroLoad(toAbsolute.c_str()), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProMacroExecute(), PRO_TK_NO_ERROR);
  ProSolidAccuracyGet(handle(m), &type, &value);
  EXPECT_EQ(type, PRO_ACCURACY_ABSOLUTE);
  // Switching the type keeps the number: relative 0.005 becomes absolute 0.005, with no conversion
  // by the size of the model.
  EXPECT_DOUBLE_EQ(value, 0.005);
  // Accepted although the type is fixed, since the macro has already made it absolute and only the
  // value changes. It also gives a new number, 0.01, for the switch back to keep.
  EXPECT_EQ(ProSolidAccuracySet(handle(m), PRO_ACCURACY_ABSOLUTE, 0.01), PRO_TK_NO_ERROR);
  EXPECT_FALSE(other.content.contains("accuracy")) << "only the current model";

  // A macro left in the queue does its work when control is back with the host.
  ASSERT_EQ(ProMacroLoad(toRelative.c_str()), PRO_TK_NO_ERROR);
  // Read before the host gets control, to show that loading alone has changed nothing yet.
  ProSolidAccuracyGet(handle(m), &type, &value);
  EXPECT_EQ(type, PRO_ACCURACY_ABSOLUTE);
  host::pump();
  ProSolidAccuracyGet(handle(m), &type, &value);
  EXPECT_EQ(type, PRO_ACCURACY_RELATIVE);
  EXPECT_DOUBLE_EQ(value, 0.01);
}

TEST_F(ModelSettingsTest, ToleranceStandardAndClass) {
  host::Model& m = host::ModelBuilder(u"plate", host::kPart).add();
  ProModelClass standard{};
  ProTolClass tolClass{};
  // A new part follows ANSI, so a class is refused for its context and not for its value.
  EXPECT_EQ(ProSolidModelclassSet(handle(m), PRO_TOLCLASS_FINE), PRO_TK_BAD_CONTEXT) << "ANSI has no class";
  ASSERT_EQ(ProSolidToleranceStandardSet(handle(m), PRO_TOLERANCE_STANDARD_ISO), PRO_TK_NO_ERROR);
  ProSolidModelclassGet(handle(m), &standard, &tolClass);
  EXPECT_EQ(standard, PRO_MODELCLASS_ISO);
  // Switching to ISO gives the medium class until another is set.
  EXPECT_EQ(tolClass, PRO_TOLCLASS_MEDIUM);
  // Set to something other than the default, so that the repeated ISO call below would be caught
  // if it fell back to medium.
  ASSERT_EQ(ProSolidModelclassSet(handle(m), PRO_TOLCLASS_VERY_COARSE), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProSolidToleranceStandardSet(handle(m), PRO_TOLERANCE_STANDARD_ISO), PRO_TK_NO_ERROR);
  ProSolidModelclassGet(handle(m), &standard, &tolClass);
  EXPECT_EQ(tolClass, PRO_TOLCLASS_VERY_COARSE) << "setting ISO again keeps the class";
  // Here the standard is ISO, so the refusal is about the value 4 itself and not about the
  // context.
  EXPECT_EQ(ProSolidModelclassSet(handle(m), static_cast<ProTolClass>(4)), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProSolidToleranceStandardSet(handle(m), static_cast<ProToleranceStandard>(0)), PRO_TK_BAD_INPUTS);
  ASSERT_EQ(ProSolidToleranceStandardSet(handle(m), PRO_TOLERANCE_STANDARD_ANSI), PRO_TK_NO_ERROR);
  ProSolidModelclassGet(handle(m), &standard, &tolClass);
  EXPECT_EQ(standard, PRO_MODELCLASS_ANSI);
  // Going back to ANSI drops the class; the very coarse setting is not reported any more.
  EXPECT_EQ(tolClass, PRO_TOLCLASS_NONE);
}

TEST_F(ModelSettingsTest, DensityOfParts) {
  host::Model& part = host::ModelBuilder(u"plate", host::kPart).add();
  host::Model& assembly = host::ModelBuilder(u"top", host::kAssembly).add();
  double density = 0;
  // A part without a density reports that it has none instead of returning a default.
  EXPECT_EQ(ProPartDensityGet(handle(part), &density), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProPartDensitySet(handle(part), 0.0), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProPartDensitySet(handle(assembly), 1.0), PRO_TK_BAD_INPUTS);
  // Checked before the successful call, to show that the refused density of 0 left the part
  // unmodified.
  EXPECT_FALSE(part.modified);
  ASSERT_EQ(ProPartDensitySet(handle(part), 7.85), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProPartDensityGet(handle(part), &density), PRO_TK_NO_ERROR);
  EXPECT_DOUBLE_EQ(density, 7.85);
  EXPECT_TRUE(part.modified);
}

TEST_F(ModelSettingsTest, MassPropertiesOfTheOutlineInACoordinateSystem) {
  // The outline is a 10 by 20 by 30 box with density 2. CS_TOP lies on its top face at z 30, and
  // CS0 has no origin, which counts as 0, 0, 0.
  host::Model& m = host::ModelBuilder(u"plate", host::kPart)
                       .content("outline", {{"min", {0, 0, 0}}, {"max", {10, 20, 30}}})
                       .content("density", 2.0)
                       .content("coordinateSystems", {{{"name", "CS_TOP"}, {"origin", {0, 0, 30}}}, {{"name", "CS0"}}})
                       .add();
  ProMassProperty p{};
  // Null selects the model's default coordinate system. Volume is 10 * 20 * 30 = 6000, mass 6000 *
  // 2 = 12000, surface 2 * (200 + 300 + 600) = 2200, and the centre is at z 30 / 2 = 15.
  ASSERT_EQ(ProSolidMassPropertyGet(handle(m), nullptr, &p), PRO_TK_NO_ERROR);
  EXPECT_DOUBLE_EQ(p.volume, 6000);
  EXPECT_DOUBLE_EQ(p.mass, 12000);
  EXPECT_DOUBLE_EQ(p.surface_area, 2200);
  EXPECT_DOUBLE_EQ(p.center_of_gravity[2], 15);
  // The name is matched ignoring case. Only the reference point moves: seen from z 30, the centre
  // at z 15 lies at 15 - 30 = -15.
  ASSERT_EQ(ProSolidMassPropertyGet(handle(m), u"cs_top", &p), PRO_TK_NO_ERROR);
  EXPECT_DOUBLE_EQ(p.center_of_gravity[2], -15);
  ASSERT_EQ(ProSolidMassPropertyGet(handle(m), u"CS0", &p), PRO_TK_NO_ERROR);
  EXPECT_DOUBLE_EQ(p.center_of_gravity[2], 15);
  EXPECT_EQ(ProSolidMassPropertyGet(handle(m), u"CS9", &p), PRO_TK_E_NOT_FOUND);
  // The calls with null, cs_top and CS0 are recorded; the failed one with CS9 is not. A record
  // keeps the name as it was passed, so "cs_top" stays in lower case.
  ASSERT_EQ(host::session().massComputations.size(), 3u);
  EXPECT_EQ(host::session().massComputations[1].coordinateSystem, u"cs_top");
  // Mass properties fall back to a density of 1 when the part has none, unlike ProPartDensityGet,
  // which reports that as not found. The empty name is accepted too and needs no coordinate system
  // called that.
  m.content.erase("density");
  ASSERT_EQ(ProSolidMassPropertyGet(handle(m), u"", &p), PRO_TK_NO_ERROR);
  EXPECT_DOUBLE_EQ(p.density, 1.0);
  host::Model& drawing = host::ModelBuilder(u"plate", host::kDrawing).add();
  EXPECT_EQ(ProSolidMassPropertyGet(handle(drawing), nullptr, &p), PRO_TK_BAD_INPUTS);
}

// Copies the names out and frees the host's array, so callers own plain strings. A failed call
// gives the single entry "(failed)", which matches none of the counts or names the tests expect.
std::vector<std::string> systemNames(ProMdl model) {
  ProUnitsystem* systems = nullptr;
  std::vector<std::string> out;
  if (ProMdlUnitsystemsCollect(model, &systems) != PRO_TK_NO_ERROR) return {"(failed)"};
  int count = 0;
  ProArraySizeGet(systems, &count);
  for (int i = 0; i < count; ++i) out.push_back(sys::utf16ToUtf8(systems[i].name));
  ProArrayFree(reinterpret_cast<void**>(&systems));
  return out;
}

// Builds the unit array that creating a system takes, in the order given: mass or force first,
// then length, time and temperature. The caller owns the result and must release it with
// ProArrayFree. An unknown unit name fails the test but doesn't stop the filling.
ProUnititem* unitArray(ProMdl model, std::initializer_list<const char16_t*> names) {
  ProUnititem* units = nullptr;
  // The arguments are the element count, the element size and the growth step. The exact count is
  // allocated up front, so filling by index stays within the array.
  ProArrayAlloc(static_cast<int>(names.size()), sizeof(ProUnititem), 1, reinterpret_cast<void**>(&units));
  int i = 0;
  for (const char16_t* name : names) EXPECT_EQ(ProUnitInit(model, name, &units[i++]), PRO_TK_NO_ERROR);
  return units;
}

TEST_F(ModelSettingsTest, UnitSystemsAreCollectedCreatedAndMadePrincipal) {
  host::Model& m = host::ModelBuilder(u"plate", host::kPart)
                       .content("dimensions", {{{"id", 1}, {"name", "d1"}, {"value", 25.4}}})
                       .add();
  const ProMdl h = handle(m);
  // A new part already lists seven standard systems, so the first one created is the eighth.
  EXPECT_EQ(systemNames(h).size(), 7u);
  ProUnititem unit{};
  EXPECT_EQ(ProUnitInit(h, u"furlong", &unit), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProUnitInit(h, u"MM", &unit), PRO_TK_E_NOT_FOUND) << "unit names are exact";

  // A force-length-time system takes a force, here lbf, where a mass-length-time system takes a
  // mass.
  ProUnititem* units = unitArray(h, {u"lbf", u"in", u"sec", u"F"});
  ProUnitsystem created{};
  ASSERT_EQ(ProMdlUnitsystemCreate(h, PRO_UNITSYSTEM_FLT, u"Shop", units, &created), PRO_TK_NO_ERROR);
  // Names must be unique ignoring case, so "SHOP" collides with the "Shop" just created.
  EXPECT_EQ(ProMdlUnitsystemCreate(h, PRO_UNITSYSTEM_FLT, u"SHOP", units, &created), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProMdlUnitsystemCreate(h, PRO_UNITSYSTEM_FLT, u"MILLIMETER KILOGRAM SEC (MMKS)", units, &created), PRO_TK_BAD_INPUTS)
      << "a standard system's name, in any case";
  EXPECT_EQ(ProMdlUnitsystemCreate(h, PRO_UNITSYSTEM_MLT, u"Other", units, &created), PRO_TK_GENERAL_ERROR)
      << "a force where the type needs a mass";
  // These units don't fit the type either, yet the error is about the name, so the empty name is
  // detected first.
  EXPECT_EQ(ProMdlUnitsystemCreate(h, PRO_UNITSYSTEM_MLT, u"", units, &created), PRO_TK_INVALID_NAME);
  // Freed only now because the refused calls above were given the same array.
  ProArrayFree(reinterpret_cast<void**>(&units));
  // Of the five creation calls only the first added a system, and it stands after the standard
  // ones.
  ASSERT_EQ(systemNames(h).size(), 8u);
  EXPECT_EQ(systemNames(h).back(), "Shop");

  // The braces zero the name, which supplies the terminator that copy doesn't write. The
  // lower-case name must still find "Shop".
  ProUnitsystem shop{h, {}};
  std::u16string(u"shop").copy(shop.name, 4);
  EXPECT_EQ(ProMdlPrincipalunitsystemSet(h, &shop, static_cast<ProUnitConvertType>(2), PRO_B_TRUE, -1),
            PRO_TK_BAD_INPUTS);
  // Same size keeps the geometry and converts the numbers: 25.4 in the millimetres the part starts
  // with becomes 25.4 / 25.4 = 1 in inches.
  ASSERT_EQ(ProMdlPrincipalunitsystemSet(h, &shop, PRO_UNITCONVERT_SAME_SIZE, PRO_B_TRUE, -1), PRO_TK_NO_ERROR);
  EXPECT_DOUBLE_EQ(m.content["dimensions"][0]["value"].get<double>(), 1.0) << "25.4 mm are 1 in";
  ProUnitsystem principal{};
  ASSERT_EQ(ProMdlPrincipalunitsystemGet(h, &principal), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(principal.name), u"Shop");
  ProName name{};
  ASSERT_EQ(ProUnitsystemUnitGet(&principal, PRO_UNITTYPE_FORCE, name), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(name), u"lbf");
  // A system based on force has no mass unit to give, so asking for one is reported as not found.
  EXPECT_EQ(ProUnitsystemUnitGet(&principal, PRO_UNITTYPE_MASS, name), PRO_TK_E_NOT_FOUND);
  // Starts as true so that the false checked below must have been written by the call.
  ProBoolean standard = PRO_B_TRUE;
  ASSERT_EQ(ProUnitsystemIsStandard(&principal, &standard), PRO_TK_NO_ERROR);
  EXPECT_EQ(standard, PRO_B_FALSE);

  ProUnitsystem unknown{h, {}};
  std::u16string(u"Nowhere").copy(unknown.name, 7);
  EXPECT_EQ(ProMdlPrincipalunitsystemSet(h, &unknown, PRO_UNITCONVERT_SAME_DIMS, PRO_B_TRUE, -1), PRO_TK_E_NOT_FOUND);
}

TEST_F(ModelSettingsTest, SettingsAreSavedAndMalformedSystemsRefusedOnRead) {
  host::Model& m = host::ModelBuilder(u"plate", host::kPart).add();
  const ProMdl h = handle(m);
  // The first unit is a mass this time, to go with the mass-length-time type below.
  ProUnititem* units = unitArray(h, {u"kg", u"mm", u"sec", u"C"});
  ProUnitsystem created{};
  ASSERT_EQ(ProMdlUnitsystemCreate(h, PRO_UNITSYSTEM_MLT, u"Works", units, &created), PRO_TK_NO_ERROR);
  ProArrayFree(reinterpret_cast<void**>(&units));
  // Same dimensions keeps the numbers and lets the size change, the opposite of the same-size
  // conversion.
  ASSERT_EQ(ProMdlPrincipalunitsystemSet(h, &created, PRO_UNITCONVERT_SAME_DIMS, PRO_B_TRUE, -1), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProSolidAccuracySet(h, PRO_ACCURACY_ABSOLUTE, 0.02), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProSolidToleranceStandardSet(h, PRO_TOLERANCE_STANDARD_ISO), PRO_TK_NO_ERROR);
  // 1.0 is also what mass properties assume without a density. It must still be saved as an
  // explicit value, so that the retrieved part reports a density instead of not found.
  ASSERT_EQ(ProPartDensitySet(h, 1.0), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProMdlSave(h), PRO_TK_NO_ERROR);
  // The part has to leave the session after the save, or the retrieval could return the model in
  // memory and prove nothing about the file.
  ASSERT_EQ(ProMdlErase(h), PRO_TK_NO_ERROR);
  ProMdl again = nullptr;
  ASSERT_EQ(ProMdlRetrieve(u"PLATE", PRO_MDL_PART, &again), PRO_TK_NO_ERROR);
  ProUnitsystem principal{};
  ProMdlPrincipalunitsystemGet(again, &principal);
  EXPECT_EQ(std::u16string(principal.name), u"Works");
  EXPECT_EQ(systemNames(again).back(), "Works");
  ProAccuracyType type{};
  double value = 0;
  ProSolidAccuracyGet(again, &type, &value);
  EXPECT_EQ(type, PRO_ACCURACY_ABSOLUTE);
  EXPECT_DOUBLE_EQ(value, 0.02);
  double density = 0;
  EXPECT_EQ(ProPartDensityGet(again, &density), PRO_TK_NO_ERROR);

  // Each text is put in as the file's "unitSystems" value and breaks one rule: it must be an
  // array, and each entry needs a name, a type of 1 or 2, and units of the right kind. In the
  // fourth, N is a force standing where type 1 needs a mass.
  const struct {
    const char* unitSystems;
    const char* says;
  } cases[] = {
      {R"({"name": "A"})", "is not an array"},
      {R"([{"type": 1, "units": {}}])", "has no name"},
      {R"([{"name": "A", "type": 3, "units": {}}])", "has no type 1 or 2"},
      {R"([{"name": "A", "type": 1, "units": {"length": "mm", "mass": "N", "time": "sec", "temperature": "C"}}])",
       "has no mass unit"},
      {R"([{"name": "A", "type": 2}])", "has no units"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unitSystems);
    // Each case overwrites the same file. That works because a refused model doesn't enter the
    // session, so the next retrieval reads the disk again.
    temp_.write("bolt.prt.1", std::string(R"({"format":"zam-model","name":"BOLT","type":"part","content":{"unitSystems":)") +
                                  c.unitSystems + "}}");
    // Emptied so that the single message counted below belongs to this case.
    host::session().messageArea.clear();
    ProMdl bolt = nullptr;
    EXPECT_EQ(ProMdlRetrieve(u"BOLT", PRO_MDL_PART, &bolt), PRO_TK_INVALID_FILE);
    ASSERT_EQ(host::session().messageArea.size(), 1u);
    const std::string message = sys::utf16ToUtf8(host::session().messageArea[0]);
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
  }
}

TEST_F(ModelSettingsTest, RedrawsAreRecorded) {
  host::Model& m = host::ModelBuilder(u"plate", host::kPart).add();
  EXPECT_EQ(ProWindowRefresh(-1), PRO_TK_NO_ERROR) << "the base window";
  EXPECT_EQ(ProWindowRefresh(7), PRO_TK_BAD_INPUTS) << "no such window";
  // Without graphics the same -1 that worked above is refused, so callers can't count on a base
  // window being there. It is switched back on because the rest needs windows.
  host::session().graphics = false;
  EXPECT_EQ(ProWindowRefresh(-1), PRO_TK_BAD_INPUTS) << "no base window without graphics";
  host::session().graphics = true;
  int window = 0;
  ASSERT_EQ(ProObjectwindowMdlnameCreate(u"PLATE", PRO_MDL_PART, &window), PRO_TK_NO_ERROR);
  // From here on -1 means the new window, as -1 stands for the current one and not always for the
  // base window.
  ASSERT_EQ(ProWindowCurrentSet(window), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProWindowRefresh(-1), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProWindowRefresh(window), PRO_TK_NO_ERROR);
  // Both redraws reached the same window, one through -1 and one through its own number.
  EXPECT_EQ(host::session().windows[0].refreshes, 2);
  ASSERT_EQ(ProDetailtreeRefresh(handle(m), 0), PRO_TK_NO_ERROR);
  // The entry is the model's name in upper case, as the session holds it, although the part was
  // built as "plate".
  EXPECT_EQ(host::session().detailTreeRefreshes, std::vector<std::u16string>{u"PLATE"});
}

}  // namespace
