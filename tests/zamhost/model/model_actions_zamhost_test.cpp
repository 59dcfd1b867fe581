// End to end through the host program: action lists of model and system actions run
// on models of a session, one action per runFunction call, and change the files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <string>

#include "session/builder.h"
#include "support/command_runner.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "system/files.h"

namespace {

using zamtest::runFunctionCall;

// Runs the host and hands back its output, with the exit code passed through the pointer, which
// must not be null. Each test builds its models in a folder of its own, chains the calls into one
// command line so that they share a session, and then judges the result by the files left behind.
// The output serves mainly as the message of a failed check.
std::string outputOfZamhost(const std::string& arguments, int* exitCode) {
  const zamtest::HostRun run = zamtest::runZamhost(arguments);
  *exitCode = run.exitCode;
  return run.output;
}

TEST(ZamhostModelActions, RenameSaveBackupAndTheAssemblyFollows) {
  zamtest::TempDir dir;
  const std::string work = dir.path() + "/work";
  const std::string backup = dir.path() + "/backup";
  sys::createDirectory(work);
  sys::createDirectory(backup);
  host::ModelBuilder(u"bolt", host::kPart).writeFile(work);
  host::ModelBuilder(u"nut", host::kPart).writeFile(work);
  host::ModelBuilder(u"frame", host::kAssembly).component(7, u"bolt", host::kPart).writeFile(work);

  // Each call names the model as it is called at that moment, so from the second rename on the
  // part is addressed as bolt_m8.
  const std::string arguments =
      "--batch --workdir " + work + " --open bolt.prt --open nut.prt --open frame.asm" +
      // Onto a name that exists: refused, nothing changes.
      runFunctionCall(dir, "a0.xml", "nut", "PRT",
                      "<a type=\"renameModel\" version=\"3\" forPRT=\"true\" namec=\"1\" name_0=\"nut.prt\" "
                      "newname_0=\"bolt\"/>") +
      runFunctionCall(dir, "a1.xml", "bolt", "PRT",
                      "<a type=\"renameModel\" version=\"3\" forPRT=\"true\" namec=\"1\" name_0=\"bolt.prt\" "
                      "newname_0=\"bolt_m8\"/>") +
      runFunctionCall(dir, "a2.xml", "bolt_m8", "PRT", "<a type=\"saveModel\" version=\"3\" forPRT=\"true\"/>") +
      runFunctionCall(dir, "a3.xml", "bolt_m8", "PRT",
                      "<a type=\"backupAction\" version=\"3\" forPRT=\"true\" folder=\"" + backup + "\"/>") +
      runFunctionCall(dir, "a4.xml", "frame", "ASM", "<a type=\"saveModel\" version=\"3\" forASM=\"true\"/>") +
      runFunctionCall(dir, "a5.xml", "nut", "PRT", "<a type=\"saveModel\" version=\"3\" forPRT=\"true\"/>");
  int exitCode = -1;
  const std::string output = outputOfZamhost(arguments, &exitCode);
  EXPECT_EQ(exitCode, 0) << output;

  // The rename moves the existing file, so no bolt.prt is left. The version numbers run on across
  // folders: 3 went to the backup, so the work folder has 1, 2 and 4.
  EXPECT_EQ(sys::listDirectory(work),
            (std::vector<std::string>{"bolt_m8.prt.1", "bolt_m8.prt.2", "bolt_m8.prt.4",
                                      "frame.asm.1", "frame.asm.2", "nut.prt.1", "nut.prt.2"}))
      << output;
  EXPECT_EQ(sys::listDirectory(backup), (std::vector<std::string>{"bolt_m8.prt.3"}));
  const std::string frame = zamtest::readFile(work + "/frame.asm.2");
  // No call renames anything in FRAME itself. Its component must follow the part in session, and
  // the save then stores the new name.
  EXPECT_NE(frame.find("\"model\": \"BOLT_M8\""), std::string::npos) << frame;
  // The refused rename must leave NUT usable under its old name, and it does not make the exit
  // code differ from 0.
  EXPECT_NE(zamtest::readFile(work + "/nut.prt.2").find("\"name\": \"NUT\""), std::string::npos);
}

// A drawing in session that shows the renamed model follows it: its model list and its
// current model name the new name when it is saved, as the model's own file does.
TEST(ZamhostModelActions, RenameReachesTheDrawingsThatShowTheModel) {
  zamtest::TempDir dir;
  const std::string work = dir.path() + "/work";
  sys::createDirectory(work);
  // A part and an assembly share the name, so the rename has to tell them apart by type and not
  // only by name.
  host::ModelBuilder(u"bolt", host::kPart).writeFile(work);
  host::ModelBuilder(u"bolt", host::kAssembly).writeFile(work);
  host::ModelBuilder(u"plan", host::kDrawing)
      .content("models", {{{"name", "BOLT"}, {"type", "part"}}, {{"name", "BOLT"}, {"type", "assembly"}}})
      .content("currentModel", "bolt")
      .writeFile(work);
  // Only the drawing is opened by name. The part is saved under its new name, since the old one no
  // longer exists by then.
  const std::string arguments =
      "--batch --workdir " + work + " --open plan.drw" +
      runFunctionCall(dir, "r.xml", "bolt", "PRT",
                      "<a type=\"renameModel\" version=\"3\" forPRT=\"true\" namec=\"1\" name_0=\"bolt.prt\" "
                      "newname_0=\"bolt_m8\"/>") +
      " --save bolt_m8.prt --save plan.drw";
  int exitCode = -1;
  const std::string output = outputOfZamhost(arguments, &exitCode);
  ASSERT_EQ(exitCode, 0) << output;
  const auto plan = nlohmann::json::parse(zamtest::readFile(work + "/plan.drw.2"));
  // The entry of type part changes, and the assembly of the same name keeps BOLT.
  EXPECT_EQ(plan["content"]["models"],
            nlohmann::json({{{"name", "BOLT_M8"}, {"type", "part"}}, {{"name", "BOLT"}, {"type", "assembly"}}}))
      << plan.dump(1);
  // The current model was stored as "bolt" in lower case and is still recognised, so the
  // comparison does not depend on case.
  EXPECT_EQ(plan["content"]["currentModel"], "BOLT_M8");
  const auto bolt = nlohmann::json::parse(zamtest::readFile(work + "/bolt_m8.prt.2"));
  EXPECT_EQ(bolt["name"], "BOLT_M8");
}

// Checks that a parameter value is passed on as text: whatever it contains, it stays one argument
// of the command and is never run by a shell.
TEST(ZamhostModelActions, CommandsRunForRealAndParameterValuesStayOneArgument) {
  zamtest::TempDir dir;
  const std::string keep = dir.path() + "/keep";
  sys::createDirectory(keep);
  dir.write("keep/precious.txt", "still here");
  // The script writes the number of its arguments and then each one in brackets, so a value that
  // was split would show. The file goes next to the script, whatever the current folder is.
  const std::string script = dir.write("count.sh", "#!/bin/sh\necho \"$#\" > \"$(dirname \"$0\")/count.txt\"\n"
                                                   "for a in \"$@\"; do echo \"[$a]\"; done >> \"$(dirname \"$0\")/count.txt\"\n");
  ::chmod(script.c_str(), 0755);
  // The value holds spaces and semicolons. If a shell read it, it would be cut into three commands
  // and the second would delete the keep folder.
  host::ModelBuilder(u"bolt", host::kPart)
      .content("parameters", {{{"name", "NOTE"}, {"value", "x; rm -rf " + keep + "; echo done"}}})
      .writeFile(dir.path());
  const std::string arguments =
      "--batch --workdir " + dir.path() + " --open bolt.prt" +
      runFunctionCall(dir, "c1.xml", "bolt", "PRT",
                      "<a type=\"runMSDOScommand\" version=\"3\" forPRT=\"true\" cmd=\"" + script +
                          "\" args=\"%NOTE% plain\"/>") +
      runFunctionCall(dir, "c2.xml", "bolt", "PRT",
                      "<a type=\"writeToFile\" version=\"3\" forPRT=\"true\" file=\"" + dir.path() +
                          "/notes.txt\" text=\"Model @mdln@&#10;%NOTE%\"/>");
  int exitCode = -1;
  const std::string output = outputOfZamhost(arguments, &exitCode);
  EXPECT_EQ(exitCode, 0) << output;
  // The text %NOTE% plain counts as two arguments, so it is split before the parameter's value is
  // put in. Splitting afterwards would give more.
  EXPECT_EQ(zamtest::readFile(dir.path() + "/count.txt"),
            "2\n[x; rm -rf " + keep + "; echo done]\n[plain]\n")
      << output;
  // Still there only if the deletion inside the value was not carried out.
  EXPECT_TRUE(sys::fileExists(keep + "/precious.txt"));
  // The line feed written as &#10; in the list reaches the file as CR LF, and nothing is added
  // after the last line.
  EXPECT_EQ(zamtest::readFile(dir.path() + "/notes.txt"),
            "Model BOLT\r\nx; rm -rf " + keep + "; echo done");
}

}  // namespace
