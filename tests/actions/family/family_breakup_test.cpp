// Breaking up a family table: outside PDM mode through temporary names and saved copies,
// in PDM mode by saving the instances with the generic's appearances.
#include <gtest/gtest.h>

#include "support/action_run.h"
#include "session/builder.h"
#include "session/model_files.h"
#include "support/model_handle.h"
#include "system/files.h"
#include "toolkit/toolkit.h"

namespace {

using zamtest::handle;
using zamtest::logHas;
using zamtest::logText;
using zamtest::runAction;

nlohmann::json breakupTable(nlohmann::json instances) {
  return {{"columns", nlohmann::json::array()}, {"instances", std::move(instances)}};
}

// The model is not const, so looking up a missing table inserts a null one and yields an empty
// list. Check that the table exists before calling this, or a deleted table looks like an empty
// one.
std::vector<std::string> rowNames(host::Model& generic) {
  std::vector<std::string> names;
  for (const auto& r : generic.content["familyTable"]["instances"]) names.push_back(r["name"]);
  return names;
}

class FamilyBreakUpTest : public zamtest::LoggedTest {
 protected:
  // The generic's common name differs from those given to the instances, so a copy that carried
  // the wrong one would show.
  host::Model& generic(nlohmann::json instances) {
    return host::ModelBuilder(u"bolt", host::kPart)
        .feature(1, 917, u"PROTRUSION")
        .content("commonName", "bolt generic")
        .content("familyTable", breakupTable(std::move(instances)))
        .add();
  }
  int breakUp(host::Model& g, const std::u16string& attributes = u"") {
    return runAction(u"<a type=\"breakUpFamilytable\" version=\"3\" forPRT=\"true\" forASM=\"true\" " + attributes + u"/>", handle(g));
  }
  // The newest file of the model in the working directory, as a model of the session.
  std::optional<host::Model> saved(const std::string& stem) {
    // Reads from disk and not from the session, so it also works after the copy has been erased
    // from memory. The result is empty when no such file was written.
    return host::loadModelFile(host::session().workingDirectory, stem, nullptr);
  }
  bool inSession(const char16_t* name) { return host::session().findModel(name, host::kPart) != nullptr; }
};

TEST_F(FamilyBreakUpTest, OutsidePdmModeEveryInstanceBecomesASavedCopyAndTheTableGoes) {
  // A takes the temporary name with counter 0 and B the one with 1. Each copy is then written
  // under the instance's own name, as a.prt and b.prt.
  host::Model& g = generic({{{"name", "A"}, {"commonName", "alpha"}}, {{"name", "B"}, {"commonName", "beta"}}});
  EXPECT_EQ(breakUp(g), 0);
  EXPECT_TRUE(logHas("COUNT : 2")) << logText();
  EXPECT_TRUE(logHas("A renamed to Korvex_WRITEOUT_0"));
  EXPECT_TRUE(logHas("B renamed to Korvex_WRITEOUT_1"));
  for (const auto& [stem, common] : {std::pair{"a.prt", "alpha"}, std::pair{"b.prt", "beta"}}) {
    const auto copy = saved(stem);
    // The copy is dereferenced below, so a missing file must end the test here.
    ASSERT_TRUE(copy) << stem;
    EXPECT_EQ(copy->content.value("commonName", ""), common);
    EXPECT_FALSE(copy->content.contains("genericName")) << "a model of its own";
  }
  EXPECT_FALSE(g.content.contains("familyTable"));
  // Neither the copies nor the renamed instances stay in session; the generic does, unsaved.
  for (const char16_t* name : {u"A", u"B", u"KORVEX_WRITEOUT_0", u"KORVEX_WRITEOUT_1"})
    EXPECT_FALSE(inSession(name)) << sys::utf16ToUtf8(name);
  // Losing its table changes the generic, and outside PDM mode that change is left for the user to
  // save.
  EXPECT_TRUE(g.modified);
  EXPECT_FALSE(logHas("(ERR)"));
}

TEST_F(FamilyBreakUpTest, KeepingTheTableLeavesItEmpty) {
  host::Model& g = generic({{{"name", "A"}}});
  breakUp(g, u"delete_famtab=\"false\"");
  // This has to come before rowNames, which would create the missing entry and then report no
  // rows.
  ASSERT_TRUE(g.content.contains("familyTable"));
  EXPECT_TRUE(rowNames(g).empty());
  EXPECT_TRUE(saved("a.prt"));
}

TEST_F(FamilyBreakUpTest, ANestedGenericIsBrokenUpFirstAndTheCounterRunsOn) {
  // A takes number 0. B has a table of its own, so B1 and B2 take 1 and 2 before B itself takes 3.
  // One counter across both levels keeps the temporary names distinct.
  host::Model& g = generic({{{"name", "A"}},
                            {{"name", "B"}, {"familyTable", breakupTable({{{"name", "B1"}}, {{"name", "B2"}}})}}});
  breakUp(g);
  EXPECT_TRUE(logHas("A renamed to Korvex_WRITEOUT_0")) << logText();
  EXPECT_TRUE(logHas("B1 renamed to Korvex_WRITEOUT_1"));
  EXPECT_TRUE(logHas("B2 renamed to Korvex_WRITEOUT_2"));
  EXPECT_TRUE(logHas("B renamed to Korvex_WRITEOUT_3"));
  for (const char* stem : {"a.prt", "b1.prt", "b2.prt"}) EXPECT_TRUE(saved(stem)) << stem;
  const auto b = saved("b.prt");
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->content.contains("familyTable")) << "its own table was broken up before";
  EXPECT_FALSE(g.content.contains("familyTable"));
}

TEST_F(FamilyBreakUpTest, ACopyThatFailsKeepsItsRowItsNameAndTheTable) {
  host::Model& g = generic({{{"name", "A"}}, {{"name", "B"}}, {{"name", "C"}}});
  // The first copy passes and the second fails once, so A is written, B is not, and C is written
  // again.
  host::injectFailure("ProMdlnameCopy", PRO_TK_CANT_WRITE, 1, 1);
  breakUp(g);
  EXPECT_TRUE(logHas("(ERR)") && logHas("Can't copy instance B")) << logText();
  // Only rows whose copy was written are removed. The row left for B is also why the table is
  // kept, although deleting it is the default.
  EXPECT_EQ(rowNames(g), std::vector<std::string>{"B"});
  EXPECT_TRUE(saved("a.prt"));
  EXPECT_FALSE(saved("b.prt"));
  EXPECT_TRUE(saved("c.prt")) << "the next instance is still converted";
  // B used up number 1 before its copy failed, and the number is not handed out again.
  EXPECT_TRUE(logHas("C renamed to Korvex_WRITEOUT_2"));
  EXPECT_TRUE(logHas("The family table is kept"));
  // The temporary name must not linger after the failure, as B is still listed in the table under
  // its own name.
  EXPECT_FALSE(inSession(u"KORVEX_WRITEOUT_1"));
}

TEST_F(FamilyBreakUpTest, AnInstanceThatCannotBeRetrievedKeepsItsRow) {
  // The fileMissing mark makes the retrieval of GONE fail, which happens before any renaming. So B
  // gets number 0, unlike after a failed copy, where the number is spent.
  host::Model& g = generic({{{"name", "GONE"}, {"fileMissing", true}}, {{"name", "B"}}});
  breakUp(g);
  EXPECT_TRUE(logHas("(ERR)") && logHas("Can't retrieve instance GONE")) << logText();
  EXPECT_EQ(rowNames(g), std::vector<std::string>{"GONE"});
  EXPECT_TRUE(saved("b.prt"));
  EXPECT_TRUE(logHas("B renamed to Korvex_WRITEOUT_0")) << "a failed retrieval takes no name";
}

TEST_F(FamilyBreakUpTest, AnAssemblyTableWritesAssemblies) {
  host::Model& g = host::ModelBuilder(u"frame", host::kAssembly)
                       .content("familyTable", breakupTable({{{"name", "FRAME_S"}}}))
                       .add();
  breakUp(g);
  // The suffix follows the type of the generic, so an instance of an assembly is looked for as
  // .asm.
  EXPECT_TRUE(host::loadModelFile(host::session().workingDirectory, "frame_s.asm", nullptr)) << logText();
  EXPECT_FALSE(g.content.contains("familyTable"));
}

nlohmann::json side(const char* name, double red) {
  return {{"name", name}, {"color", {red, 0, 0}}};
}

TEST_F(FamilyBreakUpTest, InPdmModeInstancesAreSavedWithTheGenericsAppearances) {
  // An active server with an active workspace is what puts this run in PDM mode; the other tests
  // here set up none.
  host::Server server;
  server.alias = u"plm";
  server.workspaces = {u"ws1"};
  server.activeWorkspace = u"ws1";
  host::session().servers.push_back(server);
  host::session().activeServer = u"plm";
  // The part has RED on both sides, and surface 90 has BLUE on its first side only. The single
  // feature has id 1, so a walk over surface ids that stopped at the last feature id would miss
  // surface 90.
  host::Model& g = host::ModelBuilder(u"bolt", host::kPart)
                       .feature(1, 917, u"PROTRUSION")
                       .content("appearance", {side("RED", 1), side("RED", 1)})
                       .content("surfaces", {{{"id", 1}, {"feature", 1}},
                                             {{"id", 90}, {"feature", 1}, {"appearance", {side("BLUE", 0.2), nullptr}}}})
                       .content("familyTable", breakupTable({{{"name", "A"}}}))
                       .add();
  // The instance is open with appearances of its own, which the generic's replace.
  ProFaminstance row{};
  // copy adds no terminator; the zeroed row supplies it, and the limit of 31 leaves room for it.
  std::u16string(u"A").copy(row.name, 31);
  row.owner = handle(g);
  ProMdl instance = nullptr;
  // Retrieving the instance beforehand puts it in session, so the action meets an open model whose
  // appearances can be changed first.
  ASSERT_EQ(ProFaminstanceRetrieve(&row, &instance), PRO_TK_NO_ERROR);
  host::Model& a = *reinterpret_cast<host::Model*>(instance);
  // With the part's sides and both surfaces cleared, any RED or BLUE in the saved file can only
  // have come from the generic.
  a.content["appearance"] = {nullptr, nullptr};
  a.content["surfaces"] = {{{"id", 1}, {"feature", 1}}, {{"id", 90}, {"feature", 1}}};

  breakUp(g);
  // No temporary names are used in PDM mode; the instance is saved under its own name.
  EXPECT_FALSE(logHas("renamed to")) << logText();
  EXPECT_FALSE(g.content.contains("familyTable"));
  const auto savedA = saved("a.prt");
  ASSERT_TRUE(savedA);
  EXPECT_EQ(savedA->content["appearance"][0]["name"], "RED");
  EXPECT_EQ(savedA->content["appearance"][1]["name"], "RED");
  EXPECT_EQ(savedA->content["surfaces"][1]["appearance"][0]["name"], "BLUE")
      << "a surface beyond the last feature id is carried over too";
  EXPECT_FALSE(savedA->content.contains("genericName"));
  const auto savedGeneric = saved("bolt.prt");
  // Outside PDM mode the generic is only marked as modified. Here it is written too, and the file
  // has no table, so the table must go before the save.
  ASSERT_TRUE(savedGeneric) << "the generic is saved in PDM mode";
  EXPECT_FALSE(savedGeneric->content.contains("familyTable"));
}

}  // namespace
