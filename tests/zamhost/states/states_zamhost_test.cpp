// End to end through the host program: a list builds simplified representations, cross
// sections and explode states on an assembly, activates one of each, and the saved
// assembly holds them.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "session/builder.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"
#include "system/files.h"

namespace {

using nlohmann::json;

// Each kind of state is created twice and then one is activated by name or pattern, so the saved
// file must show both that the right one was chosen and that the other was left alone.
TEST(ZamhostStates, RepresentationsCrossSectionsAndExplodeStatesAreBuiltAndSaved) {
  const zamtest::ZamhostSession session;
  const std::string every = " forASM=\"true\" version=\"3\"";
  // The edit and the set actions find their targets by name, so they have to follow the actions
  // that create them. LIGHT* fits LIGHT_FRAME but not HEAVY.
  const std::string list = zamtest::actionList(
      "<a type=\"createSimpRep\"" + every + " view=\"LIGHT_@mdln@\" type2=\"7\"/>"
      "<a type=\"createSimpRep\"" + every + " view=\"HEAVY\" type2=\"1\"/>"
      "<a type=\"editSimpRep\" forASM=\"true\" version=\"4\" nameOne=\"LIGHT*\" jc=\"7\" nameTwo=\"SIMPLE\"/>"
      "<a type=\"setSimpRep\"" + every + " simprepc=\"0\" simprep=\"LIGHT*\" simprepr=\"false\"/>"
      "<a type=\"addXsec\"" + every + " planename=\"ASM_*\" name=\"SECTION_A\"/>"
      "<a type=\"addXsec\"" + every + " planename=\"ASM_FRONT\" name=\"SECTION_B\" xsectype=\"parallel\" distance=\"12.5\"/>"
      "<a type=\"setXsec\"" + every + " unsetall=\"false\" statename=\"SECTION_A\"/>"
      "<a type=\"addExplodeState\"" + every + " statename=\"OPEN\"/>"
      "<a type=\"addExplodeState\"" + every + " statename=\"WIDE\"/>"
      "<a type=\"setExplodeState\"" + every + " statename=\"W*\"/>");
  session.writePackage({{"states.xml", list}});
  // The bolt needs a representation called SIMPLE, since the edit action puts that name in for the
  // component.
  host::ModelBuilder(u"bolt", host::kPart)
      .content("simplifiedReps", json::array({{{"name", "SIMPLE"}}}))
      .writeFile(session.work);
  host::ModelBuilder(u"frame", host::kAssembly)
      .feature(1, 923, u"ASM_RIGHT")
      .feature(3, 923, u"ASM_FRONT")
      .component(7, u"BOLT", host::kPart)
      .writeFile(session.work);

  const zamtest::HostRun run = session.run("--run std.zpk states.xml --tick frame.asm --save frame.asm");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const json frame = json::parse(zamtest::readFile(session.work + "/frame.asm.2"))["content"];
  // The list's type2 is not stored as it stands: 7 becomes the default rule 0, and 1 becomes 2.
  // The edit adds one item for component 7 to LIGHT_FRAME, and HEAVY stays without items.
  EXPECT_EQ(frame["simplifiedReps"], json::parse(R"([
      {"id":1,"name":"LIGHT_FRAME","defaultRule":0,"items":[
        {"path":[7],"featureId":7,"rule":4,"substitution":{"kind":2,"model":"BOLT","type":2,"rep":"SIMPLE"}}]},
      {"id":2,"name":"HEAVY","defaultRule":2,"items":[]}])"))
      << run.output;
  EXPECT_EQ(frame["activeSimplifiedRep"], "LIGHT_FRAME");
  // ASM_* fits both planes and the first, ASM_RIGHT, is used. The plane ids are one above the
  // feature ids: feature 1 gives 2 and feature 3 gives 4. A distance is stored for the parallel
  // section alone.
  EXPECT_EQ(frame["crossSections"], json::parse(R"([
      {"id":1,"name":"SECTION_A","cutType":"planar","cutObjects":"model","planeId":2},
      {"id":2,"name":"SECTION_B","cutType":"planar","cutObjects":"model","planeId":4,"distance":12.5}])"));
  // W* fits WIDE and not OPEN, so exactly one state is active.
  EXPECT_EQ(frame["explodeStates"], json::parse(R"([
      {"id":1,"name":"OPEN","active":false},{"id":2,"name":"WIDE","active":true}])"));
  // Setting the cross section is checked by the macro that was played, in which the name of the
  // section is written in lower case.
  EXPECT_NE(run.output.find("zamhost: executed macro: ~Command `ProCmdViewVisTool`; ~Select `visual_dlg0` "
                            "`RadioSelApplMgr` 1 `xsec`; ~Select `visual_dlg0` `Table` 2 `section_a` `name_column`;"),
            std::string::npos)
      << run.output;

  // Warnings count as failures here as well, so a pattern that finds nothing cannot pass merely
  // because the run ended with 0.
  const std::string log = zamtest::zamhostRunLogs(session.dir);
  EXPECT_EQ(log.find("(ERR)"), std::string::npos) << log;
  EXPECT_EQ(log.find("(WAR)"), std::string::npos) << log;
}

}  // namespace
