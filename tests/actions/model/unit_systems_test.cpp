// Making a standard or a newly defined unit system the model's principal one.
#include <gtest/gtest.h>

#include "support/action_run.h"
#include "support/fresh_case.h"
#include "session/builder.h"
#include "support/model_handle.h"

namespace {

using zamtest::handle;
using zamtest::logHas;
using zamtest::runAction;

// A model whose system was never set has no such entry and reads as "(default)". This lets the
// tests tell an untouched model from one explicitly set to the same standard system.
std::string principal(const host::Model& m) {
  return m.content.contains("unitSystem") ? m.content["unitSystem"].value("name", std::string()) : "(default)";
}

// Reads d1, the length that a conversion scales. The model must have at least one dimension, as
// nothing is checked here.
double firstDimension(const host::Model& m) { return m.content["dimensions"][0]["value"].get<double>(); }

// The tests run setUnits on a part with known numbers and then read the principal system, the
// dimensions and the defined systems back from its content. A refused request has to show in the
// log and leave that content alone.
class UnitSystemsTest : public zamtest::LoggedTest {
 protected:
  // A part in mmNs (the host's default) with a length of 254 mm and a custom system.
  host::Model& part() {
    // "Shop" is defined but not principal, so one defined system is the starting count: a
    // successful creation brings it to 2 and a refused one leaves it at 1.
    return host::ModelBuilder(u"plate", host::kPart)
        .content("density", 1.0)
        .content("dimensions", {{{"id", 1}, {"name", "d1"}, {"value", 254.0}},
                                {{"id", 2}, {"name", "d2"}, {"value", 30.0}, {"angular", true}}})
        .content("unitSystems", {{{"name", "Shop"},
                                  {"type", 1},
                                  {"units", {{"length", "in"}, {"mass", "lbm"}, {"time", "sec"}, {"temperature", "F"}}}}})
        .add();
  }
  int run(host::Model& m, const std::u16string& attributes) {
    return runAction(u"<a type=\"setUnits\" version=\"3\" forPRT=\"true\" forASM=\"true\" forDRW=\"true\" " + attributes + u"/>", handle(m));
  }
};

// Only conversion "1" rescales: under MKS the 254 mm become 0.254 m. With "yes" the number stays
// 254 and is then read as inches, so the part grows. Art 3 is the system the part already has, so
// its conversion request does nothing.
TEST_F(UnitSystemsTest, StandardSystemsByArt) {
  struct Case {
    const char* what;
    std::u16string attributes;
    std::string principal;
    double length;     // of d1 afterwards; d2 is angular and never scaled
    const char* line;
  };
  const std::vector<Case> cases = {
      {"mmKs, numbers kept", u"art=\"7\"", "millimeter Kilogram Sec (mmKs)", 254.0, "New unitsystem is set"},
      {"MKS converted: the model keeps its size", u"art=\"1\" conversion=\"1\"", "Meter Kilogram Second (MKS)",
       0.254, "New unitsystem is set"},
      {"conversion other than 1 keeps the numbers", u"art=\"6\" conversion=\"yes\"",
       "Inch lbm Second (Pro/E Default)", 254.0, "New unitsystem is set"},
      {"the principal one already", u"art=\"3\" conversion=\"1\"", "(default)", 254.0,
       "Unitsystem is already set"},
      {"an unknown art changes nothing", u"art=\"99\"", "(default)", 254.0, "setUnits - unknown unit system art '99'"},
  };
  for (const auto& c : cases) {
    zamtest::freshCase();
    host::Model& m = part();
    EXPECT_EQ(run(m, c.attributes), 0) << c.what;
    EXPECT_EQ(principal(m), c.principal) << c.what;
    EXPECT_DOUBLE_EQ(firstDimension(m), c.length) << c.what;
    EXPECT_DOUBLE_EQ(m.content["dimensions"][1]["value"].get<double>(), 30.0) << c.what;
    EXPECT_TRUE(logHas(c.line)) << c.what;
    // The model may count as modified only where a system was really set, not for one already in
    // place or an unknown art. The text is compared as a std::string because comparing the
    // pointers would compare addresses.
    EXPECT_EQ(m.modified, std::string(c.line) == "New unitsystem is set") << c.what;
  }
}

// Two comparisons are at work: finding a standard system ignores case, while the check for being
// principal already does not.
TEST_F(UnitSystemsTest, NamesAreComparedWithoutCaseButPrincipalExactly) {
  host::Model& m = part();
  m.content["unitSystem"] = {{"name", "MILLIMETER NEWTON SECOND (MMNS)"}};
  m.content["unitSystems"] = nlohmann::json::array();
  // The model's own spelling of the standard system counts as that system, and as it is
  // spelt otherwise than the principal's name, it is set again.
  EXPECT_EQ(run(m, u"art=\"3\""), 0);
  EXPECT_TRUE(logHas("  millimeter Newton Second (mmNs)"));
  EXPECT_TRUE(logHas("New unitsystem is set"));
  EXPECT_EQ(principal(m), "millimeter Newton Second (mmNs)");
  // The first run stored the standard spelling, so the exact comparison now succeeds and nothing
  // is set.
  EXPECT_EQ(run(m, u"art=\"3\""), 0);
  EXPECT_TRUE(logHas("Unitsystem is already set"));
}

// jc1 decides which attribute supplies the first unit: "1" takes the mass from jcn3, "2" takes the
// force from jcn6. The length, time and temperature come from jcn2, jcn4 and jcn5 in both cases.
TEST_F(UnitSystemsTest, ANewSystemTakesItsUnitsInOrder) {
  struct Case {
    const char* what;
    std::u16string attributes;
    std::vector<std::string> unitLines;  // written at level 2, in this order
    nlohmann::json units;
    int type;
  };
  const std::vector<Case> cases = {
      {"mass-length-time: the first unit is jcn3", u"jc1=\"1\"", {"MLT", "kg", "mm", "sec", "C"},
       {{"length", "mm"}, {"mass", "kg"}, {"time", "sec"}, {"temperature", "C"}}, 1},
      {"force-length-time: the first unit is jcn6", u"jc1=\"2\"", {"FLT", "N", "mm", "sec", "C"},
       {{"length", "mm"}, {"force", "N"}, {"time", "sec"}, {"temperature", "C"}}, 2},
  };
  for (const auto& c : cases) {
    zamtest::freshCase();
    host::Model& m = part();
    // Both jcn3 and jcn6 are given each time, so the stored units also prove that the one not
    // called for is ignored.
    EXPECT_EQ(run(m, u"art=\"10\" jcname=\"Works\" jcn2=\"mm\" jcn3=\"kg\" jcn4=\"sec\" jcn5=\"C\" jcn6=\"N\" " +
                         c.attributes),
              0)
        << c.what;
    const auto lines = zamtest::runLogLines();
    // The position is not reset between expected lines, so each is looked for from the last match
    // onwards and a unit written too early is not found. The four blanks in the search text stand
    // for the indentation of level 2.
    size_t at = 0;
    for (const auto& expected : c.unitLines) {
      while (at < lines.size() && lines[at].find("    " + expected) == std::string::npos) ++at;
      EXPECT_LT(at, lines.size()) << c.what << ": " << expected;
    }
    EXPECT_TRUE(logHas("Create new system with units")) << c.what;
    EXPECT_TRUE(logHas("New unit system 'Works' is created")) << c.what;
    EXPECT_TRUE(logHas("New unitsystem is set")) << c.what;
    EXPECT_EQ(principal(m), "Works") << c.what;
    EXPECT_EQ(m.content["unitSystem"]["units"], c.units) << c.what;
    EXPECT_EQ(m.content["unitSystem"]["type"], c.type) << c.what;
    // "Shop" and the new "Works": creating a system adds to the list and replaces nothing.
    EXPECT_EQ(m.content["unitSystems"].size(), 2u) << c.what;
  }
}

// "SHOP" finds the existing "Shop" because case is ignored. That system becomes principal with a
// warning, and the units in the action are dropped: the length stays "in" although "mm" was asked
// for.
TEST_F(UnitSystemsTest, ANameTakenAlreadyMakesThatSystemPrincipal) {
  host::Model& m = part();
  EXPECT_EQ(run(m, u"art=\"10\" jcname=\"SHOP\" jc1=\"1\" jcn2=\"mm\" jcn3=\"kg\" jcn4=\"sec\" jcn5=\"C\""), 0);
  EXPECT_TRUE(logHas("1(WAR)") && logHas("Unit system exists already"));
  EXPECT_EQ(principal(m), "Shop");
  EXPECT_EQ(m.content["unitSystem"]["units"]["length"], "in") << "the existing system, not the units asked for";
  EXPECT_EQ(m.content["unitSystems"].size(), 1u);
}

TEST_F(UnitSystemsTest, BadDefinitionsChangeNothing) {
  struct Case {
    const char* what;
    std::u16string attributes;
    const char* line;
  };
  // The first two fail while the units are looked up, the second because a missing jcn5 reads as
  // an empty name. In the third, N is a known unit but a force where a mass is needed, so only the
  // creation itself refuses it. The last name has 32 characters, one over the limit.
  const std::vector<Case> cases = {
      {"an unknown unit ends the creation", u"jcname=\"Works\" jc1=\"1\" jcn2=\"mm\" jcn3=\"stone\" jcn4=\"sec\" jcn5=\"C\"",
       "Unknown unit 'stone', no unit system is created"},
      {"an empty unit name", u"jcname=\"Works\" jc1=\"1\" jcn2=\"mm\" jcn3=\"kg\" jcn4=\"sec\"",
       "Unknown unit '', no unit system is created"},
      {"units of the wrong kind: the real status is logged",
       u"jcname=\"Works\" jc1=\"1\" jcn2=\"mm\" jcn3=\"N\" jcn4=\"sec\" jcn5=\"C\"",
       "Can't create unit system 'Works', status -1"},
      {"a name longer than 31 characters",
       u"jcname=\"A name of thirty-two characters!\" jc1=\"1\" jcn2=\"mm\" jcn3=\"kg\" jcn4=\"sec\" jcn5=\"C\"",
       "Can't create unit system 'A name of thirty-two characters!', status -22"},
  };
  for (const auto& c : cases) {
    zamtest::freshCase();
    host::Model& m = part();
    EXPECT_EQ(run(m, u"art=\"10\" " + c.attributes), 0) << c.what;
    EXPECT_TRUE(logHas(c.line)) << c.what;
    EXPECT_EQ(principal(m), "(default)") << c.what;
    // Still only "Shop": a refused creation leaves no partly defined system behind.
    EXPECT_EQ(m.content["unitSystems"].size(), 1u) << c.what;
    EXPECT_FALSE(m.modified) << c.what;
  }
}

TEST_F(UnitSystemsTest, MalformedDefinedSystemsAreLoggedAndChangeNothing) {
  host::Model& m = part();
  // "Half" has a name and a type but no units, so the list cannot be read. That stops the choice
  // of a standard system as well as the creation of a new one, and the entry itself is left as it
  // is.
  m.content["unitSystems"] = {{{"name", "Half"}, {"type", 1}}};
  EXPECT_EQ(run(m, u"art=\"1\""), 0);
  EXPECT_TRUE(logHas("Can't read the unit systems of the model"));
  EXPECT_EQ(run(m, u"art=\"10\" jcname=\"Works\" jc1=\"1\" jcn2=\"mm\" jcn3=\"kg\" jcn4=\"sec\" jcn5=\"C\""), 0);
  EXPECT_TRUE(logHas("Can't create unit system 'Works', status -1"));
  EXPECT_EQ(principal(m), "(default)");
  EXPECT_EQ(m.content["unitSystems"].size(), 1u);
  EXPECT_FALSE(m.modified);
}

// The standard system is found and only the final step fails. This is logged as an error, and the
// model keeps its old principal system.
TEST_F(UnitSystemsTest, AFailingSetIsAnError) {
  host::Model& m = part();
  host::injectFailure("ProMdlPrincipalunitsystemSet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(m, u"art=\"1\""), 0);
  EXPECT_TRUE(logHas("2(ERR)") && logHas("Can't set new unitsystem"));
  EXPECT_EQ(principal(m), "(default)");
}

}  // namespace
