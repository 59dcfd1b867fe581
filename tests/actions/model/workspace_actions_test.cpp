// Workspace actions of the active server: check-in, check-out, removals and files copied
// into the workspace, with the conflicts the server answers.
#include <gtest/gtest.h>

#include "support/action_run.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "session/builder.h"
#include "session/workspace_records.h"
#include "support/model_handle.h"

namespace {

using zamtest::handle;
using zamtest::logHas;
using zamtest::logText;
using zamtest::runAction;

// The tests activate a simulated server, optionally queue the answer it is to give, run a
// workspace action and compare the server's objects, the workspace records and the log. Actions
// run on the part "bolt" unless a test passes another model, and the server knows that part as
// "bolt.prt".
class WorkspaceActionsTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    // The parameter supplies P7 for the %PROJECT% in a check-in path, and the family table
    // supplies the instances that a check-out may take along.
    model_ = &host::ModelBuilder(u"bolt", host::kPart)
                  .content("parameters", nlohmann::json::array({{{"name", "PROJECT"}, {"type", "string"}, {"value", "P7"}}}))
                  .content("familyTable", {{"instances", {{{"name", "M8"}}, {{"name", "M10"}}}}})
                  .add();
  }
  // The session stores a copy of the local server, and the reference returned is to that copy.
  // Tests can therefore change the server after activation and see what the actions did to it.
  host::Server& activate() {
    host::Server server;
    server.alias = u"main";
    server.workspaces = {u"ws1"};
    server.activeWorkspace = u"ws1";
    host::session().servers.push_back(server);
    host::session().activeServer = u"main";
    return host::session().servers.back();
  }
  int run(const std::u16string& action, ProMdl model) { return runAction(action, model); }
  int run(const std::u16string& action) { return run(action, handle(*model_)); }
  // Queues one answer for a coming server operation. An empty optional stands for a description
  // that cannot be read, which is not the same as an empty text.
  void script(int status, std::optional<std::u16string> description) {
    host::workspaceRecords().scriptedConflicts.push_back({status, std::move(description)});
  }
  // The lines of the run log after its title lines, which every run writes.
  std::vector<std::string> detailLines() {
    std::vector<std::string> lines;
    // A line counts as detail if it carries an error or warning mark or starts with two blanks;
    // rfind with position 0 tests only the start of the line.
    for (const auto& line : zamtest::runLogLines())
      if (line.find("(ERR)") != std::string::npos || line.find("(WAR)") != std::string::npos ||
          line.rfind("  ", 0) == 0)
        lines.push_back(line);
    return lines;
  }
  // Later lines go to a log file of their own.
  void freshLog() {
    // The old file is closed and the state reset before the name changes, so the next line opens
    // the new file. The counter gives log1.txt, log2.txt and so on, and no name repeats within a
    // test.
    zam::closeLogFile();
    zam::setLogState(zam::kLogStateClosed);
    zam::getSettings().logFileName = zam::fromUtf8(temp_.path() + "/log" + std::to_string(++logs_) + ".txt");
  }
  host::Model* model_ = nullptr;
  int logs_ = 0;
};

// The five actions run first without a server and then with a server that has no active workspace.
// In both states they return 0 and leave no detail line, since having no workspace is not an
// error.
TEST_F(WorkspaceActionsTest, WithoutServerOrWorkspaceNothingIsLogged) {
  const std::u16string actions[] = {
      u"<a type=\"checkinModel\" version=\"3\" forPRT=\"true\" forASM=\"true\" path=\"\"/>",
      u"<a type=\"checkoutModel\" version=\"3\" forPRT=\"true\" forASM=\"true\"/>",
      u"<a type=\"removeModelFromWorkspace\" version=\"3\" forPRT=\"true\" forASM=\"true\"/>",
      u"<a type=\"removeFromWorkspace\" version=\"3\" forPRT=\"true\" forASM=\"true\" file=\"bolt.prt\"/>",
      u"<a type=\"addFileToWorkspace\" version=\"3\" forPRT=\"true\" forASM=\"true\" source=\"x\" primary=\"\"/>",
  };
  for (const auto& action : actions) EXPECT_EQ(run(action), 0);
  activate().activeWorkspace.clear();
  for (const auto& action : actions) EXPECT_EQ(run(action), 0);
  EXPECT_TRUE(detailLines().empty()) << logText();
}

// An empty path still stores the object but records no location for it. In the second run
// %PROJECT% is replaced by the model's parameter, so "/Products/%PROJECT%" becomes "/Products/P7".
TEST_F(WorkspaceActionsTest, CheckInWithAndWithoutADefaultLocation) {
  host::Server& server = activate();
  run(u"<a type=\"checkinModel\" version=\"3\" forPRT=\"true\" forASM=\"true\" path=\"\"/>");
  EXPECT_TRUE(logHas("  Model checked in")) << logText();
  EXPECT_TRUE(server.objects.count(u"bolt.prt"));
  EXPECT_TRUE(host::workspaceRecords().checkinLocations.empty());

  // The object is marked as checked out first, so that the check-in has a mark to release.
  host::session().checkedOutObjects.insert({u"main", u"bolt.prt"});
  run(u"<a type=\"checkinModel\" version=\"3\" forPRT=\"true\" forASM=\"true\" path=\"/Products/%PROJECT%\"/>");
  // The extra parentheses are needed: without them the macro would split its arguments at the
  // comma inside the braces.
  EXPECT_EQ((host::workspaceRecords().checkinLocations[{u"main", u"bolt.prt"}]), u"/Products/P7");
  EXPECT_FALSE(host::session().checkedOutObjects.count({u"main", u"bolt.prt"}));
}

// A conflict is logged with the server's description, any other failure here with its status
// number. The success line must be absent after the conflict.
TEST_F(WorkspaceActionsTest, CheckInConflictsAndFailures) {
  activate();
  script(PRO_TK_CHECKOUT_CONFLICT, u"bolt.prt is checked out by someone else");
  run(u"<a type=\"checkinModel\" version=\"3\" forPRT=\"true\" forASM=\"true\" path=\"\"/>");
  EXPECT_TRUE(logHas("(ERR)") && logHas("bolt.prt is checked out by someone else")) << logText();
  EXPECT_FALSE(logHas("Model checked in"));
  script(PRO_TK_GENERAL_ERROR, u"server down");
  run(u"<a type=\"checkinModel\" version=\"3\" forPRT=\"true\" forASM=\"true\" path=\"\"/>");
  EXPECT_TRUE(logHas("Failure happend while checkin (-1)"));
  // Nothing is left in the queue, so the two check-ins used up the two scripted answers.
  EXPECT_TRUE(host::workspaceRecords().scriptedConflicts.empty());
}

// The level is not a threshold: "2" leaves the instances out just as "0" and a missing attribute
// do. The part itself is checked out in each case.
TEST_F(WorkspaceActionsTest, CheckOutTakesTheInstancesOnlyAtInstanceLevelOne) {
  host::Server& server = activate();
  server.objects[u"bolt.prt"] = "OR:1";
  struct Case {
    const char16_t* attribute;
    bool instances;
  } cases[] = {{u"", false}, {u"instance_level=\"0\"", false}, {u"instance_level=\"2\"", false},
               {u"instance_level=\"1\"", true}};
  for (const auto& c : cases) {
    // Check-outs stay recorded in the session, so a mark left by an earlier case would hide what
    // the current one does.
    host::session().checkedOutObjects.clear();
    run(u"<a type=\"checkoutModel\" version=\"3\" forPRT=\"true\" forASM=\"true\" " + std::u16string(c.attribute) + u"/>");
    EXPECT_TRUE(host::session().checkedOutObjects.count({u"main", u"bolt.prt"}));
    // Instance M8 is recorded as "m8.prt", in lower case and with the part's extension.
    EXPECT_EQ(host::session().checkedOutObjects.count({u"main", u"m8.prt"}) == 1, c.instances)
        << sys::utf16ToUtf8(c.attribute);
  }
  EXPECT_TRUE(logHas("  Model checked out"));
}

// Without a script the server answers -4, because "bolt.prt" was never put into the workspace. The
// scripted conflict then takes the place of that answer, although the object is still missing.
TEST_F(WorkspaceActionsTest, CheckOutOfAnObjectTheWorkspaceDoesNotHoldIsAnError) {
  activate();
  run(u"<a type=\"checkoutModel\" version=\"3\" forPRT=\"true\" forASM=\"true\"/>");
  EXPECT_TRUE(logHas("(ERR)") && logHas("Failure happend while checkout (-4)")) << logText();
  script(PRO_TK_CHECKOUT_CONFLICT, u"locked by admin");
  run(u"<a type=\"checkoutModel\" version=\"3\" forPRT=\"true\" forASM=\"true\"/>");
  EXPECT_TRUE(logHas("locked by admin"));
}

// A missing object is only a warning; the other outcomes are errors. Where the message carries a
// description it follows after " : ", and otherwise the message ends with the status in brackets.
TEST_F(WorkspaceActionsTest, RemovalByStatusAndDescription) {
  host::Server& server = activate();
  struct Case {
    std::u16string file;
    std::optional<int> scripted;
    std::optional<std::u16string> description;
    const char* line;
    const char* kind;
  } cases[] = {
      {u"nut.prt", std::nullopt, std::nullopt, "Model not found : nut.prt is not in workspace ws1", "(WAR)"},
      {u"bolt.prt", PRO_TK_BAD_CONTEXT, u"no primary", "The primary server is not set : no primary", "(ERR)"},
      {u"bolt.prt", PRO_TK_CHECKOUT_CONFLICT, u"in use",
       "Conflicts occurred. Check the details in the conflicts output : in use", "(ERR)"},
      // A description that cannot be read never reads as a removal.
      {u"bolt.prt", PRO_TK_GENERAL_ERROR, std::nullopt, "Failure while removing bolt.prt from the workspace (-1)",
       "(ERR)"},
      {u"sub/bolt.prt", std::nullopt, std::nullopt, "Failure while removing sub/bolt.prt from the workspace (-2)",
       "(ERR)"},
  };
  for (const auto& c : cases) {
    // The object is put back for each case, so the check that it is still there does not depend on
    // the case before.
    server.objects[u"bolt.prt"] = "OR:1";
    // Cases without a scripted status get the server's own answer, as with "nut.prt", which the
    // workspace does not hold, and "sub/bolt.prt", which yields -2.
    if (c.scripted) script(*c.scripted, c.description);
    // A log of its own for each case: an "(ERR)" left by an earlier one would otherwise satisfy
    // the check on the kind.
    freshLog();
    run(u"<a type=\"removeFromWorkspace\" version=\"3\" forPRT=\"true\" forASM=\"true\" file=\"" + c.file + u"\"/>");
    EXPECT_TRUE(logHas(c.line) && logHas(c.kind)) << c.line << "\n" << logText();
    EXPECT_FALSE(logHas("Removed model"));
    EXPECT_TRUE(server.objects.count(u"bolt.prt")) << "nothing removed on failure";
  }
  // The counterpart to the failures: "BOLT.prt" removes "bolt.prt" in spite of its case, and a
  // successful removal writes no detail line.
  freshLog();
  run(u"<a type=\"removeFromWorkspace\" version=\"3\" forPRT=\"true\" forASM=\"true\" file=\"BOLT.prt\"/>");
  EXPECT_FALSE(server.objects.count(u"bolt.prt"));
  EXPECT_TRUE(detailLines().empty()) << logText();
}

// This action empties the whole workspace rather than removing one model, so it has to accept a
// null model. Both objects go, and a conflict reported by the server is still logged as an error.
TEST_F(WorkspaceActionsTest, ClearingTheWorkspaceRunsWithoutAModel) {
  host::Server& server = activate();
  server.objects[u"bolt.prt"] = "OR:1";
  server.objects[u"nut.prt"] = "OR:2";
  EXPECT_EQ(run(u"<a type=\"removeModelFromWorkspace\" version=\"3\" forPRT=\"true\" forASM=\"true\"/>", nullptr), 0);
  EXPECT_TRUE(server.objects.empty());
  script(PRO_TK_CHECKOUT_CONFLICT, u"nut.prt is in use");
  run(u"<a type=\"removeModelFromWorkspace\" version=\"3\" forPRT=\"true\" forASM=\"true\"/>", nullptr);
  EXPECT_TRUE(logHas("(ERR)") && logHas("nut.prt is in use")) << logText();
}

// A copied file is stored under its bare name, without its folder. The log is not renewed between
// the runs, so the two failures are told apart by their status: -4 for a file that does not exist,
// -2 for a missing source attribute.
TEST_F(WorkspaceActionsTest, FilesAreCopiedIntoTheActiveWorkspace) {
  host::Server& server = activate();
  const std::string drawing = temp_.write("bolt_spec.pdf", "%PDF-1.4\n");
  run(u"<a type=\"addFileToWorkspace\" version=\"3\" forPRT=\"true\" forASM=\"true\" source=\"" + sys::utf8ToUtf16(drawing) + u"\" primary=\"\"/>");
  EXPECT_TRUE(logHas("  ok")) << logText();
  EXPECT_TRUE(server.objects.count(u"bolt_spec.pdf"));
  EXPECT_TRUE(host::workspaceRecords().primaries.empty()) << "an empty primary is none";

  // The primary is put into the workspace before the file that is to belong to it is added.
  server.objects[u"bolt.prt"] = "OR:1";
  const std::string notes = temp_.write("notes.txt", "n");
  run(u"<a type=\"addFileToWorkspace\" version=\"3\" forPRT=\"true\" forASM=\"true\" source=\"" + sys::utf8ToUtf16(notes) +
      u"\" primary=\"bolt.prt\"/>");
  EXPECT_EQ((host::workspaceRecords().primaries[{u"main", u"notes.txt"}]), u"bolt.prt");

  run(u"<a type=\"addFileToWorkspace\" version=\"3\" forPRT=\"true\" forASM=\"true\" source=\"" + sys::utf8ToUtf16(temp_.path()) +
      u"/missing.txt\" primary=\"\"/>");
  EXPECT_TRUE(logHas("(ERR)") && logHas("failure while add to workspace / add to primary - -4"));
  run(u"<a type=\"addFileToWorkspace\" version=\"3\" forPRT=\"true\" forASM=\"true\" primary=\"\"/>");
  EXPECT_TRUE(logHas("failure while add to workspace / add to primary - -2")) << "no source";
}

}  // namespace
