// Action groups: the group's frame, the task markers, and the rework modes over the own
// model, family-table instances, a template drawing, dependencies, a loop and another or
// imported model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/group_fixture.h"
#include "support/action_run.h"
#include "engine/frame/attribute_text.h"
#include "engine/frame/engine_tables.h"
#include "engine/groups/group_actions.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/settings/user_variables.h"
#include "session/builder.h"
#include "system/files.h"
#include "toolkit/toolkit.h"

namespace {

using namespace grouptest;

// A version the group does not take is the one row that ends with status 1. A switched-off model
// type ends with 0 and a message, and rework mode 11 ends with 0, no message and no task call.
TEST_F(GroupActionsTest, TheFrameDecidesWhetherTheTasksRun) {
  const struct {
    const char16_t* attributes;
    int type;
    int status;
    bool runs;
    bool refusedWithMessage;
  } cases[] = {
      {u"version=\"3\"", host::kPart, 0, true, false},  // no switches: every type
      {u"version=\"3\"", host::kDrawing, 0, true, false},
      {u"version=\"3\" forPRT=\"false\"", host::kPart, 0, false, true},
      {u"version=\"3\" forPRT=\"false\" forASM=\"true\"", host::kAssembly, 0, true, false},
      {u"version=\"4\"", host::kPart, 1, false, false},
      {u"version=\"3\" reworkMode=\"11\"", host::kPart, 0, false, false},
      {u"version=\"3\" reworkMode=\"0\"", host::kPart, 0, true, false},
  };
  // Numbers the models box0 to box6, so a row whose type repeats still adds a model under a name
  // of its own.
  int n = 0;
  for (const auto& c : cases) {
    const std::u16string attributes = c.attributes;
    SCOPED_TRACE(zam::toUtf8(attributes) + " on type " + std::to_string(c.type));
    taskCalls().clear();
    host::Model& m = host::ModelBuilder(u"box" + zam::fromUtf8(std::to_string(n++)), c.type).add();
    // The log keeps growing over the rows. Its length before the run marks where this row's lines
    // begin, so a refusal logged for an earlier row cannot pass for one of this row.
    const size_t before = zamtest::runLogLines().size();
    EXPECT_EQ(run(u"<a type=\"groupActions\" " + attributes + u"><subtasks>" + rec() +
                      u"</subtasks></a>",
                  handle(m)),
              c.status);
    EXPECT_EQ(taskCalls().size(), c.runs ? 1u : 0u);
    const std::vector<std::string> lines = zamtest::runLogLines();
    bool refused = false;
    for (size_t i = before; i < lines.size(); ++i)
      refused = refused || lines[i].find("Action canceled, because filter returns false") != std::string::npos;
    EXPECT_EQ(refused, c.refusedWithMessage);
    // Must stop the test here if nothing was logged, since lines[before] would then lie past the
    // end. The first new line names the group even where its tasks do not run.
    ASSERT_GT(lines.size(), before);
    EXPECT_NE(lines[before].find("GROUP ACTION"), std::string::npos);
  }
}

// The list has four children, at positions 0 to 3, and only those at 0 and 2 record a call. The
// markers G0 and G2 show that the note between them takes a number although it records nothing.
TEST_F(GroupActionsTest, MarkersCountEveryChildAndAReplacedModelCarriesOver) {
  host::Model& a = host::ModelBuilder(u"a", host::kPart).add();
  host::ModelBuilder(u"b", host::kPart).add();
  // The first task replaces the model by B, so the second one has to see B and not the A the group
  // was started on.
  const std::u16string tasks = rec(u"switchTo=\"B\"") + u"<note/>" + rec() + u"<task/>";
  EXPECT_EQ(run(group(u"", tasks), handle(a)), 0);
  ASSERT_EQ(taskCalls().size(), 2u);
  EXPECT_EQ(taskCalls()[0].indent, "- G0 ");
  EXPECT_EQ(taskCalls()[1].indent, "- G2 ");
  EXPECT_EQ(modelsOf(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(zam::getIndent(), u"") << "every marker is taken off again";
  // Only the first subtasks element counts.
  taskCalls().clear();
  // The counts differ on purpose: one task in the first element, two in the second. One call means
  // the first alone ran, two would mean the second, three both.
  EXPECT_EQ(run(u"<a type=\"groupActions\" version=\"3\"><subtasks>" + rec() +
                    u"</subtasks><subtasks>" + rec() + rec() + u"</subtasks></a>",
                handle(a)),
            0);
  EXPECT_EQ(taskCalls().size(), 1u);
}

TEST_F(GroupActionsTest, AGroupWithoutTasksRunsNothing) {
  host::Model& a = host::ModelBuilder(u"a", host::kPart).add();
  // The three forms are no subtasks element, an empty one, and one whose single child is no task.
  // The loop and the other-model mode are asked for to show that the check comes before their
  // work: no pass is logged, and the message is the one about missing tasks.
  for (const char16_t* xml :
       {u"<a type=\"groupActions\" version=\"3\" reworkMode=\"4\" forcount=\"3\"/>",
        u"<a type=\"groupActions\" version=\"3\" reworkMode=\"4\" forcount=\"3\"><subtasks/></a>",
        u"<a type=\"groupActions\" version=\"3\" reworkMode=\"5\" mdlname=\"x.prt\"><subtasks><x/></subtasks></a>"}) {
    // Emptied for each form, so the message has to come from this run and not from the one before.
    zam::resetRunLog();
    EXPECT_EQ(run(xml, handle(a)), 0);
    EXPECT_TRUE(logHas("The group has no tasks: nothing runs")) << zam::toUtf8(xml);
    EXPECT_FALSE(logHas("loop no"));
  }
  EXPECT_TRUE(taskCalls().empty());
}

// A holds P1, P2 and S; S holds P1 and P3.
class DependencyGroupTest : public GroupActionsTest {
 protected:
  // An override replaces the base set-up, so it is called explicitly before any model is added.
  void SetUp() override {
    GroupActionsTest::SetUp();
    for (const char16_t* p : {u"p1", u"p2", u"p3"}) host::ModelBuilder(p, host::kPart).add();
    // P1 is reachable twice, from A and from S, and has to run once. P3 is reachable through S
    // alone, so it shows that the walk goes down into sub-assemblies.
    host::ModelBuilder(u"s", host::kAssembly)
        .component(1, u"p1", host::kPart)
        .component(2, u"p3", host::kPart)
        .add();
    a_ = &host::ModelBuilder(u"a", host::kAssembly)
              .component(1, u"p1", host::kPart)
              .component(2, u"p2", host::kPart)
              .component(3, u"s", host::kAssembly)
              .add();
  }
  // Points at the model that add() returned. The fixture only borrows it and never deletes it.
  host::Model* a_ = nullptr;
};

TEST_F(DependencyGroupTest, EachPartOnceAndASubAssemblyAfterItsParts) {
  EXPECT_EQ(run(group(u"reworkMode=\"3\"", rec()), handle(*a_)), 0);
  // A gives P1 and P2, then S is entered before it is run: its P1 is already visited, its P3 is
  // new, and S itself comes last.
  EXPECT_EQ(modelsOf(), (std::vector<std::string>{"P1", "P2", "P3", "S"}));
  EXPECT_EQ(taskCalls()[0].type, ".PRT");
  EXPECT_EQ(taskCalls()[3].type, ".ASM");
  EXPECT_EQ(taskCalls()[3].name, "S");
  EXPECT_TRUE(logHas("already visited, no second visit"));
  EXPECT_TRUE(logHas("Clean up memory and reshow first model"));

  taskCalls().clear();
  // With curmod the starting assembly runs too, but ahead of its parts, while the sub-assembly S
  // still follows its own.
  EXPECT_EQ(run(group(u"reworkMode=\"3\" curmod=\"true\"", rec()), handle(*a_)), 0);
  EXPECT_EQ(modelsOf(), (std::vector<std::string>{"A", "P1", "P2", "P3", "S"}));
}

// The inner group runs as the second task on every model of the outer walk. If both shared one
// list of visited models, the inner walk on S would find P1 and P3 already taken and record
// nothing.
TEST_F(DependencyGroupTest, ANestedGroupLeavesTheOuterWalkComplete) {
  const std::u16string inner = u"<task type=\"groupActions\" version=\"3\" reworkMode=\"3\"><subtasks>" +
                              rec(u"tag=\"inner\"") + u"</subtasks></task>";
  const std::u16string xml = group(u"reworkMode=\"3\"", rec(u"tag=\"outer\"") + inner);
  EXPECT_EQ(run(xml, handle(*a_)), 0);
  EXPECT_EQ(modelsOf("outer"), (std::vector<std::string>{"P1", "P2", "P3", "S"}));
  // On S, the inner group walks S's own parts.
  EXPECT_EQ(modelsOf("inner"), (std::vector<std::string>{"P1", "P3"}));
}

TEST_F(DependencyGroupTest, ModelsOutOfSessionAreLeftOut) {
  // A still lists P2 as its component 2. The walk has to pass over that entry and go on to S, not
  // stop there.
  host::session().removeModel(host::session().findModel(u"P2", host::kPart));
  EXPECT_EQ(run(group(u"reworkMode=\"3\"", rec()), handle(*a_)), 0);
  EXPECT_EQ(modelsOf(), (std::vector<std::string>{"P1", "P3", "S"}));
}

TEST_F(GroupActionsTest, TheLoopReadsItsCountAfterEveryPass) {
  host::Model& a = host::ModelBuilder(u"a", host::kPart).add();
  // In the first row the count reads 2 at the start, and the task's raises carry the loop to 5
  // passes. From 0 the same task never gets to run, so it cannot raise anything. Text that is no
  // number and an empty count both give no pass.
  const struct {
    const char16_t* start;
    const char16_t* count;
    const char16_t* task;
    size_t passes;
  } cases[] = {
      {u"2", u"%user:N%", u"raiseTo=\"5\"", 5},  // each raise extends the loop
      {u"2", u"%user:N%", u"", 2},
      {u"0", u"%user:N%", u"raiseTo=\"5\"", 0},
      {u"0", u"abc", u"", 0},
      {u"0", u"", u"", 0},
  };
  for (const auto& c : cases) {
    taskCalls().clear();
    // Stored anew for each row because the task of an earlier row may have raised it. The second
    // row would otherwise start from what the first one left and not from 2.
    zam::storeUserVariable(u"N", c.start);
    EXPECT_EQ(run(group(u"reworkMode=\"4\" forcount=\"" + std::u16string(c.count) + u"\"", rec(c.task)),
                  handle(a)),
              0);
    EXPECT_EQ(taskCalls().size(), c.passes) << zam::toUtf8(c.count) << " from " << zam::toUtf8(c.start);
  }
  // The log is not emptied between the rows. Only the first row makes more than two passes, so a
  // pass with this number has to be one of its five.
  EXPECT_TRUE(logHas("loop no - 4"));
}

TEST_F(GroupActionsTest, TheLoopStopsAtItsBound) {
  host::Model& a = host::ModelBuilder(u"a", host::kPart).add();
  // The count still fits a signed 32-bit integer, whose largest value is 2147483647, so it is the
  // bound that ends the loop and not a number that failed to convert. Reaching the bound leaves
  // the status at 0.
  EXPECT_EQ(run(group(u"reworkMode=\"4\" forcount=\"2000000000\"", rec()), handle(a)), 0);
  EXPECT_EQ(taskCalls().size(), static_cast<size_t>(zam::kMaxGroupLoopPasses));
  EXPECT_TRUE(logHas("The loop stops after 10000 passes"));
}

// Wraps the rows the way a model's content holds a family table. A row may carry a table of its
// own under familyTable, so calls nest. The vector parameter keeps the rows an array, since
// nlohmann::json reads a braced list of pairs with string keys as an object.
nlohmann::json table(std::vector<nlohmann::json> rows) {
  nlohmann::json out = nlohmann::json::object();
  out["instances"] = rows;
  return out;
}

// BOLT with the instances M8 (its own table: M8_SHORT) and M10.
class InstanceGroupTest : public GroupActionsTest {
 protected:
  void SetUp() override {
    GroupActionsTest::SetUp();
    bolt_ = &host::ModelBuilder(u"bolt", host::kPart)
                 .content("familyTable",
                          table({{{"name", "M8"}, {"familyTable", table({{{"name", "M8_SHORT"}}})}},
                                 {{"name", "M10"}}}))
                 .add();
  }
  host::Model* bolt_ = nullptr;
};

// Without recsel, M8_SHORT is left out because it belongs to M8's own table. With it, that table
// is worked through before M8 itself, and curmod puts BOLT ahead of them all.
TEST_F(InstanceGroupTest, InstancesOfInstancesComeFirstWithRecsel) {
  const struct {
    const char16_t* attributes;
    std::vector<std::string> models;
  } cases[] = {
      {u"", {"M8", "M10"}},
      {u"recsel=\"true\"", {"M8_SHORT", "M8", "M10"}},
      {u"recsel=\"true\" curmod=\"true\"", {"BOLT", "M8_SHORT", "M8", "M10"}},
  };
  for (const auto& c : cases) {
    taskCalls().clear();
    EXPECT_EQ(run(group(u"reworkMode=\"1\" " + std::u16string(c.attributes), rec()), handle(*bolt_)), 0);
    EXPECT_EQ(modelsOf(), c.models) << zam::toUtf8(c.attributes);
    // An instance reached from a part is handed over as PRT without a dot. The dependency walk,
    // and an instance reached from a drawing, give .PRT.
    EXPECT_EQ(taskCalls().back().type, "PRT");
    // The group brought them in and takes them out again.
    EXPECT_FALSE(inSession(u"M8"));
    EXPECT_FALSE(inSession(u"M8_SHORT"));
    EXPECT_FALSE(inSession(u"M10"));
  }
}

TEST_F(InstanceGroupTest, InstancesStayInSessionDuringATriggerRunOrWhenTheyWereThere) {
  // Any kind but 0 would do for a trigger run in progress here only as far as 1 shows it: with 1
  // the group leaves both instances in session.
  zam::getSettings().triggerKind = 1;
  EXPECT_EQ(run(group(u"reworkMode=\"1\"", rec()), handle(*bolt_)), 0);
  EXPECT_TRUE(inSession(u"M8"));
  EXPECT_TRUE(inSession(u"M10"));

  zam::getSettings().triggerKind = 0;
  // The first run left both instances in session. Taking M10 out makes them differ: the next run
  // finds M8 there and has to leave it, but brings M10 in and so has to erase it.
  host::session().removeModel(host::session().findModel(u"M10", host::kPart));
  host::Model& m8 = *host::session().findModel(u"M8", host::kPart);
  m8.modified = true;  // the user's unsaved work
  EXPECT_EQ(run(group(u"reworkMode=\"1\"", rec()), handle(*bolt_)), 0);
  EXPECT_TRUE(inSession(u"M8"));
  EXPECT_FALSE(inSession(u"M10"));
}

TEST_F(InstanceGroupTest, ADrawingWorksOnItsCurrentModel) {
  // The drawing has no family table. It lists the part BOLT as its model, and the instances come
  // from that part. Both are named bolt and are told apart by their type.
  host::Model& drawing = host::ModelBuilder(u"bolt", host::kDrawing)
                             .content("models", {{{"name", "BOLT"}, {"type", "part"}}})
                             .add();
  EXPECT_EQ(run(group(u"reworkMode=\"1\"", rec()), handle(drawing)), 0);
  EXPECT_EQ(modelsOf(), (std::vector<std::string>{"M8", "M10"}));
  EXPECT_EQ(taskCalls()[0].type, ".PRT");

  // A part without a table runs nothing unless the model itself is asked for.
  taskCalls().clear();
  host::Model& plain = host::ModelBuilder(u"plain", host::kPart).add();
  EXPECT_EQ(run(group(u"reworkMode=\"1\"", rec()), handle(plain)), 0);
  EXPECT_TRUE(taskCalls().empty());
}

TEST_F(InstanceGroupTest, AnInstanceThatCannotBeMadeIsReportedAndTheNextOneRuns) {
  // One failure is injected, so it hits the first instance, M8, and the call for M10 goes through.
  // The group still returns 0.
  host::injectFailure("ProFaminstanceRetrieve", PRO_TK_GENERAL_ERROR, 1);
  EXPECT_EQ(run(group(u"reworkMode=\"1\"", rec()), handle(*bolt_)), 0);
  EXPECT_TRUE(logHas("Can't create Instance"));
  EXPECT_EQ(modelsOf(), (std::vector<std::string>{"M10"}));
}

TEST_F(GroupActionsTest, ATemplateDrawingGetsTheTasksAndGoesAgain) {
  host::Model& part = host::ModelBuilder(u"plate", host::kPart).add();
  const std::string folder = temp_.file("templates");
  ASSERT_TRUE(sys::createDirectory(folder));
  // Written to the folder only and not added to the session, so the group has to find the template
  // through tmpPath.
  host::ModelBuilder(u"a3_tmpl", host::kDrawing)
      .content("sheets", {{{"size", "A3"}, {"format", "A3_FORM"}}, {{"size", "A4"}}})
      .writeFile(folder);
  // Drops a trailing slash, so that two spellings of the same folder compare as equal. The length
  // check keeps the root folder "/" from becoming empty.
  auto workingDirectory = [] {
    std::string wd = host::session().workingDirectory;
    if (wd.size() > 1 && wd.back() == '/') wd.pop_back();
    return zam::fromUtf8(wd);
  };
  const std::u16string before = workingDirectory();
  // The placeholder @mdln@ stands for the name of the current model, so PLATE gives the drawing
  // PLATE_DRW.
  const std::u16string attributes = u"reworkMode=\"2\" drwName=\"@mdln@_drw\" tmpName=\"a3_tmpl\" tmpPath=\"" +
                                    zam::fromUtf8(folder) + u"\"";
  EXPECT_EQ(run(group(attributes, rec()), handle(part)), 0);
  ASSERT_EQ(taskCalls().size(), 1u);
  EXPECT_EQ(taskCalls()[0].model, "PLATE_DRW");
  EXPECT_EQ(taskCalls()[0].type, ".DRW");
  EXPECT_TRUE(logHas("Created the Drawing"));
  EXPECT_TRUE(logHas("Erased the Drawing"));
  EXPECT_FALSE(inSession(u"PLATE_DRW", host::kDrawing));
  // The group changes to the template folder on its way, so the working directory has to be put
  // back after a good run and, below, after each failed one.
  EXPECT_EQ(workingDirectory(), before);

  // A missing template, and a folder that does not exist.
  for (const std::u16string& bad :
       {u"reworkMode=\"2\" drwName=\"x\" tmpName=\"none\" tmpPath=\"" + zam::fromUtf8(folder) + u"\"",
        u"reworkMode=\"2\" drwName=\"x\" tmpName=\"a3_tmpl\" tmpPath=\"" + zam::fromUtf8(folder) + u"/gone\""}) {
    zam::resetRunLog();
    taskCalls().clear();
    EXPECT_EQ(run(group(bad, rec()), handle(part)), 0);
    EXPECT_TRUE(taskCalls().empty());
    // The two rows fail at different steps, the missing folder before the missing template, so
    // either message is accepted.
    EXPECT_TRUE(logHas("Can't create the Drawing") || logHas("Can't change to the template folder"));
    EXPECT_EQ(workingDirectory(), before);
  }
}

class OtherModelGroupTest : public GroupActionsTest {
 protected:
  void SetUp() override {
    GroupActionsTest::SetUp();
    own_ = &host::ModelBuilder(u"own", host::kPart).add();
  }
  // Empties the recorded calls and the log first, so every check after it speaks of this run
  // alone.
  int runWith(const std::u16string& attributes) {
    taskCalls().clear();
    zam::resetRunLog();
    return run(group(u"reworkMode=\"5\" " + attributes, rec()), handle(*own_));
  }
  // Writes a small STEP text with two points, at the origin and at (10, 20, 30), and returns the
  // path. The import derives the model's outline from them.
  std::string writeStep(const std::string& name) {
    return temp_.write(name, "ISO-10303-21;\nDATA;\n#1=CARTESIAN_POINT('',(0.,0.,0.));\n"
                             "#2=CARTESIAN_POINT('',(10.,20.,30.));\nENDSEC;\n");
  }
  host::Model* own_ = nullptr;
};

TEST_F(OtherModelGroupTest, TheFileNamesOwnExtensionChoosesOpenOrImport) {
  // Written with version number 2, so the rows can ask for the file both with and without the
  // number.
  host::ModelBuilder(u"bracket", host::kPart).writeFile(temp_.path(), 2);
  writeStep("x.stp");
  // The folder name contains .prt, which must not be taken for the extension of the file in it.
  writeStep("a.prt.files/x.step");
  // The file has two dots: the last part chooses the import, while the model is named after the
  // text before the first dot, so Y and not Y.Z.
  writeStep("dir.v2/y.z.stp");
  temp_.write("x.x_t", "**PART1;\n");
  // The file noext does not exist either, yet its message is about the type: the extension is
  // judged before the file is opened. With gone.prt the type is known, so the loading fails
  // instead.
  const struct {
    std::string mdlname;
    std::string model;  // what the tasks ran on; empty: nothing ran
    std::string name;   // the name the tasks were handed
    std::string type;
    std::string line;
  } cases[] = {
      {"x.stp", "X", "x", "PRT", ""},
      {"a.prt.files/x.step", "X", "x", "PRT", ""},
      {"dir.v2/y.z.stp", "Y", "y", "PRT", ""},
      {"bracket.prt", "BRACKET", "bracket", "PRT", ""},
      {"bracket.prt.2", "BRACKET", "bracket", "PRT", ""},
      {"x.x_t", "", "", "", "Model type not supported"},
      {"noext", "", "", "", "Model type not supported"},
      {"gone.prt", "", "", "", "Can't load model"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mdlname);
    EXPECT_EQ(runWith(u"mdlname=\"" + zam::fromUtf8(temp_.file(c.mdlname)) + u"\""), 0);
    if (c.model.empty()) {
      EXPECT_TRUE(taskCalls().empty());
      EXPECT_TRUE(logHas(c.line));
    } else {
      ASSERT_EQ(taskCalls().size(), 1u);
      EXPECT_EQ(taskCalls()[0].model, c.model);
      // The session holds the model under its upper-case name, while the tasks get the name as the
      // file spells it.
      EXPECT_EQ(taskCalls()[0].name, c.name);
      EXPECT_EQ(taskCalls()[0].type, c.type);
    }
    // Without removeFromSession everything stays; clear up for the next case.
    for (const char16_t* n : {u"X", u"Y", u"BRACKET"})
      if (host::Model* m = host::session().findModel(n, host::kPart)) host::session().removeModel(m);
  }
}

TEST_F(OtherModelGroupTest, AnImportTakesTheTypeAskedForAndReportsATakenName) {
  const std::string step = writeStep("w/x.stp");
  EXPECT_EQ(runWith(u"otherMdlType=\"ASM\" mdlname=\"" + zam::fromUtf8(step) + u"\""), 0);
  ASSERT_EQ(taskCalls().size(), 1u);
  EXPECT_EQ(taskCalls()[0].type, "ASM");
  ASSERT_TRUE(inSession(u"X", host::kAssembly));
  // The largest coordinates of the two points in the file, which shows that the import read the
  // points.
  EXPECT_EQ(host::session().findModel(u"X", host::kAssembly)->content["outline"]["max"],
            nlohmann::json::array({10.0, 20.0, 30.0}));

  // The same import again: X is still in session from the first run, so the name is taken and no
  // task runs.
  EXPECT_EQ(runWith(u"otherMdlType=\"ASM\" mdlname=\"" + zam::fromUtf8(step) + u"\""), 0);
  EXPECT_TRUE(taskCalls().empty());
  EXPECT_TRUE(logHas("A Model with the same name already exists in session."));
  EXPECT_TRUE(logHas("Can't load model"));

  // A file that is not STEP at all, and one that cannot be read.
  temp_.write("bad.stp", "hello");
  EXPECT_EQ(runWith(u"mdlname=\"" + zam::fromUtf8(temp_.file("bad.stp")) + u"\""), 0);
  EXPECT_TRUE(logHas("-16"));
  EXPECT_TRUE(logHas("Can't load model"));
  EXPECT_EQ(runWith(u"mdlname=\"" + zam::fromUtf8(temp_.file("missing.stp")) + u"\""), 0);
  EXPECT_TRUE(logHas("-24"));
  EXPECT_TRUE(taskCalls().empty());
  EXPECT_TRUE(inSession(u"OWN"));
}

TEST_F(OtherModelGroupTest, RemoveFromSessionErasesOnlyWhatTheGroupBroughtIn) {
  // All three models are written as files only, so opening TOP is what brings P1 and P2 into the
  // session.
  host::ModelBuilder(u"p1", host::kPart).writeFile(temp_.path());
  host::ModelBuilder(u"p2", host::kPart).writeFile(temp_.path());
  host::ModelBuilder(u"top", host::kAssembly)
      .component(1, u"p1", host::kPart)
      .component(2, u"p2", host::kPart)
      .writeFile(temp_.path());
  // With 1 the assembly alone is erased, and with 2 also the parts that came in with it. With 0 or
  // an empty value nothing is erased.
  const struct {
    const char16_t* remove;
    bool p1Before;  // P1 was in session before the group
    bool topAfter, p1After, p2After;
  } cases[] = {
      {u"1", false, false, true, true},
      {u"2", false, false, false, false},
      {u"2", true, false, true, false},  // the user's P1 stays
      {u"0", false, true, true, true},
      {u"", false, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.remove) + (c.p1Before ? " with P1 in session" : ""));
    // An earlier row may leave any of the three in session. The group would then count them as
    // there before it and keep them.
    for (const char16_t* n : {u"TOP", u"P1", u"P2"})
      for (int type : {host::kPart, host::kAssembly})
        if (host::Model* m = host::session().findModel(n, type)) host::session().removeModel(m);
    if (c.p1Before) {
      ProMdl p1 = nullptr;
      ASSERT_EQ(ProMdlRetrieve(u"p1", PRO_MDL_PART, &p1), PRO_TK_NO_ERROR);
    }
    EXPECT_EQ(runWith(u"mdlname=\"top.asm\" removeFromSession=\"" + std::u16string(c.remove) + u"\""), 0);
    EXPECT_EQ(modelsOf(), (std::vector<std::string>{"TOP"}));
    EXPECT_EQ(inSession(u"TOP", host::kAssembly), c.topAfter);
    EXPECT_EQ(inSession(u"P1"), c.p1After);
    EXPECT_EQ(inSession(u"P2"), c.p2After);
    // A part that is kept because the user had it must not show up in the log as a failed erase.
    EXPECT_FALSE(logHas("Can't erase"));
  }

  // A model the user had open stays, whatever the list asks.
  ProMdl top = nullptr;
  // TOP is now in session before the group starts, so the group has brought in nothing and even 2
  // erases neither TOP nor its parts.
  ASSERT_EQ(ProMdlRetrieve(u"top", PRO_MDL_ASSEMBLY, &top), PRO_TK_NO_ERROR);
  EXPECT_EQ(runWith(u"mdlname=\"top.asm\" removeFromSession=\"2\""), 0);
  EXPECT_TRUE(inSession(u"TOP", host::kAssembly));
  EXPECT_TRUE(inSession(u"P1"));

  // TOP has to be out of session first. Otherwise the group would not try to erase it and the
  // injected failure would never be met.
  host::session().removeModel(host::session().findModel(u"TOP", host::kAssembly));
  host::injectFailure("ProMdlErase", PRO_TK_GENERAL_ERROR, 1);
  EXPECT_EQ(runWith(u"mdlname=\"top.asm\" removeFromSession=\"1\""), 0);
  EXPECT_TRUE(logHas("Can't erase the model"));
}

}  // namespace
