// The density repair that work on masses relies on.
#include <gtest/gtest.h>

#include "support/action_run.h"
#include "actions/materials/densities.h"
#include "session/builder.h"
#include "support/model_handle.h"

namespace {

using zamtest::handle;
using zamtest::logCount;
using zamtest::logHas;

// The tests call the repair functions directly, without an action around them. Each builds models
// in the host session, lets the repair walk them, then reads the result from the models' content,
// their modified flag and the log.
class DensitiesTest : public zamtest::LoggedTest {};

// The nut hangs only below the sub-assembly, so its density proves that the walk goes deeper than
// the first level. The bolt is placed twice, yet may be repaired and logged only once.
TEST_F(DensitiesTest, EveryPartBelowTheModelOnceAndOnlyWhereMissing) {
  host::Model& bolt = host::ModelBuilder(u"bolt", host::kPart).add();
  host::Model& plate = host::ModelBuilder(u"plate", host::kPart).content("density", 7.85).add();
  host::Model& nut = host::ModelBuilder(u"nut", host::kPart).add();
  host::Model& sub = host::ModelBuilder(u"sub", host::kAssembly).component(1, u"nut", host::kPart).add();
  host::Model& top = host::ModelBuilder(u"top", host::kAssembly)
                         .component(1, u"bolt", host::kPart)
                         .component(2, u"plate", host::kPart)
                         .component(3, u"bolt", host::kPart, {50, 0, 0})
                         .component(4, u"sub", host::kAssembly)
                         .component(5, u"away", host::kAssembly)
                         .add();
  EXPECT_EQ(zam::setMissingDensities(handle(top)), PRO_TK_NO_ERROR);
  EXPECT_EQ(bolt.content["density"], 1.0);
  EXPECT_EQ(nut.content["density"], 1.0);
  // A density that is already there keeps its value, and the plate must not be marked modified
  // either, as that would make an untouched model look changed.
  EXPECT_EQ(plate.content["density"], 7.85);
  EXPECT_FALSE(sub.content.contains("density"));
  EXPECT_TRUE(bolt.modified && nut.modified);
  EXPECT_FALSE(plate.modified);
  EXPECT_EQ(logCount("Density not found at BOLT, set Density to 1.0"), 1u);
  EXPECT_EQ(logCount("Density not found at NUT, set Density to 1.0"), 1u);
  EXPECT_EQ(logCount("Density not found"), 2u);
  // top, bolt, plate, sub and nut; the assembly not in session is passed over.
  EXPECT_TRUE(logHas("looked on the temporary density at 5 parts / assemblies"));
}

// The caller owns the list, and its keys carry over from one call to the next. The second assembly
// names its component BOLT instead of bolt, so a visited part is recognised whatever the case of
// its name.
TEST_F(DensitiesTest, OneListSharedAcrossModelsVisitsEachOnce) {
  host::Model& bolt = host::ModelBuilder(u"bolt", host::kPart).add();
  host::Model& a = host::ModelBuilder(u"a", host::kAssembly).component(1, u"bolt", host::kPart).add();
  host::Model& b = host::ModelBuilder(u"b", host::kAssembly).component(1, u"BOLT", host::kPart).add();
  zam::DensityRepairList list;
  EXPECT_EQ(zam::setMissingDensity(handle(a), list), PRO_TK_NO_ERROR);
  // Taking the density out again makes a second visit visible: had the part been looked at once
  // more, the value would be back.
  bolt.content.erase("density");
  EXPECT_EQ(zam::setMissingDensity(handle(b), list), PRO_TK_NO_ERROR);
  EXPECT_FALSE(bolt.content.contains("density")) << "the part was in the list already";
  // Three keys are a, bolt and b: the assemblies are entered too, not only the parts.
  EXPECT_EQ(list.keys.size(), 3u);
}

TEST_F(DensitiesTest, AFailingSetIsAnswered) {
  // The host's error comes back to the caller as it is, and the part stays without a density.
  host::Model& bolt = host::ModelBuilder(u"bolt", host::kPart).add();
  host::injectFailure("ProPartDensitySet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(zam::setMissingDensities(handle(bolt)), PRO_TK_GENERAL_ERROR);
  EXPECT_FALSE(bolt.content.contains("density"));
  host::Model& drawing = host::ModelBuilder(u"bolt", host::kDrawing).add();
  EXPECT_EQ(zam::setMissingDensities(handle(drawing)), PRO_TK_NO_ERROR);
  EXPECT_TRUE(logHas("looked on the temporary density at 1 parts / assemblies"));
}

}  // namespace
