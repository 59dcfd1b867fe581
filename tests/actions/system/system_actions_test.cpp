// The actions that reach outside the model: files, commands, the environment, the
// working directory, the message area, servers, the session's models, other
// applications' functions.
#include <gtest/gtest.h>

#include "support/action_run.h"
#include "engine/frame/attribute_text.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/settings/user_variables.h"
#include "session/builder.h"
#include "session/session.h"
#include "system/environment.h"
#include "system/files.h"
#include "system/process.h"

namespace {

using zamtest::logHas;
using zamtest::runAction;

// Each test hands one action to runAction as XML text and judges it by the log, the files in
// temp_, or the recorded processes. The record-only switch and the process records live outside
// the fixture object, so they have to be reset between tests.
class SystemActionsTest : public zamtest::LoggedTest {
 protected:
  // If record-only stayed on, a later test that needs a real command, such as the echo one that
  // reads listing.txt, would find its line recorded instead of run.
  void TearDown() override {
    sys::setRecordOnly(false);
    sys::clearProcessRecords();
    LoggedTest::TearDown();
  }
  // UTF-16 form of a temporary path, for pasting into the action text. The sys:: calls take the
  // UTF-8 string from temp_.file directly.
  std::u16string path(const std::string& name) { return zam::fromUtf8(temp_.file(name)); }
};

// The line break is written as &#10; because a literal one inside an XML attribute would be
// normalised to a blank.
TEST_F(SystemActionsTest, WriteToFileReplacesTheFileWithUtf8AndCrLf) {
  const std::string file = temp_.write("out.txt", "an older and longer content\n");
  EXPECT_EQ(runAction(u"<a type=\"writeToFile\" version=\"3\" text=\"first&#10;zweite Zeile "
                      u"\u00e4\u20ac\" file=\"" + path("out.txt") + u"\"/>",
                      nullptr),
            0);
  // The single LF became CR LF, U+00E4 became C3 A4 and U+20AC became E2 82 AC: 25 bytes in all.
  // The old content had 28, so a file opened without truncation would show a leftover tail here.
  EXPECT_EQ(zamtest::readFile(file), "first\r\nzweite Zeile \xc3\xa4\xe2\x82\xac");
  EXPECT_TRUE(logHas("Text written to file"));
}

TEST_F(SystemActionsTest, WriteToFileThatCannotBeWritten) {
  const std::string folder = temp_.path() + "/locked";
  sys::createDirectory(folder);
  const std::string file = temp_.write("locked/keep.txt", "kept");
  // The folder is locked after keep.txt was put into it. The action still returns 0, so the two
  // log lines and the untouched content are what tell a caller that nothing was written.
  sys::denyWrites(folder);
  EXPECT_EQ(runAction(u"<a type=\"writeToFile\" version=\"3\" text=\"x\" file=\"" +
                          zam::fromUtf8(file) + u"\"/>",
                      nullptr),
            0);
  EXPECT_TRUE(logHas("Access denied, can't override file, try append"));
  EXPECT_TRUE(logHas("Can't open file"));
  EXPECT_EQ(zamtest::readFile(file), "kept");
}

// A value from the model, a user variable or the environment may not lead a written
// file out of the folder the list names; what the list writes itself may.
TEST_F(SystemActionsTest, WriteToFileRefusesValuesThatClimbOutOfTheFolder) {
  sys::createDirectory(temp_.file("lists"));
  // X and UP hold real climbs. DOTS merely starts with two dots: "..x" is an ordinary name, so a
  // check on the prefix instead of on whole path components would wrongly refuse it.
  host::Model& m = host::ModelBuilder(u"bolt", host::kPart)
                       .content("parameters", nlohmann::json::array({
                                                  {{"name", "X"}, {"value", "../ESCAPED"}},
                                                  {{"name", "UP"}, {"value", ".."}},
                                                  {{"name", "DOTS"}, {"value", "..x"}},
                                              }))
                       .add();
  zam::storeUserVariable(u"CLIMB", u"../../ESCAPED");
  sys::setEnvironment("ZAM_CLIMB", "..");
  struct Case {
    std::u16string file;
    const char* written;  // relative to the temporary folder; nullptr when refused
  };
  const std::u16string lists = path("lists");
  // Row one expands to lists/../ESCAPED.txt and is refused, since the dots came from a parameter.
  // The last row has the same shape but its dots stand in the list's own text, so own.txt is
  // written beside lists. The backslash row keeps the check from knowing just one separator.
  const Case cases[] = {
      {lists + u"/%X%.txt", nullptr},
      {lists + u"/%UP%/f.txt", nullptr},
      {lists + u"\\%UP%\\f.txt", nullptr},
      {lists + u"/%user:CLIMB%.txt", nullptr},
      {lists + u"/\u00a7ZAM_CLIMB\u00a7/f.txt", nullptr},
      {lists + u"/%DOTS%.txt", "lists/..x.txt"},
      {lists + u"/../own.txt", "own.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.file));
    // Both the log state and the log file are dropped, otherwise the refusal logged for one row
    // would satisfy the expectations of the next.
    zam::resetRunLog();
    sys::removeFile(zam::toUtf8(zam::getSettings().logFileName));
    // The bolt goes along as the model because %X%, %UP% and %DOTS% are its parameters; forPRT
    // lets the action apply to a part.
    runAction(u"<a type=\"writeToFile\" version=\"3\" forPRT=\"true\" text=\"t\" file=\"" +
                  c.file + u"\"/>",
              reinterpret_cast<ProMdl>(&m));
    if (c.written) {
      EXPECT_EQ(zamtest::readFile(temp_.file(c.written)), "t");
      // Removed at once so that lists must be empty after the loop, where any leftover counts as a
      // file from a refused row.
      sys::removeFile(temp_.file(c.written));
    } else {
      EXPECT_TRUE(logHas("leads out of its folder"));
      EXPECT_TRUE(logHas("Can't open file"));
    }
  }
  sys::unsetEnvironment("ZAM_CLIMB");
  // The disk is checked as well as the log: the %X% row would have landed in ESCAPED.txt and the
  // %UP% rows in f.txt, both next to lists.
  EXPECT_FALSE(sys::fileExists(temp_.file("ESCAPED.txt")));
  EXPECT_FALSE(sys::fileExists(temp_.file("f.txt")));
  EXPECT_EQ(sys::listDirectory(temp_.file("lists")), std::vector<std::string>{});
}

// The file gets a folder of its own, w, so the listing at the end can be compared exactly and
// shows any helper file the write left behind.
TEST_F(SystemActionsTest, AWriteThatFailsHalfWayLeavesTheOldFile) {
  const std::string file = temp_.write("w/out.txt", "the old content");
  // The fault is set for the destination path and must be in place before the action runs. The new
  // text is longer than the old one, so a write made straight into out.txt would have damaged it.
  sys::injectShortWrite(file);
  runAction(u"<a type=\"writeToFile\" version=\"3\" text=\"a new and much longer content\" "
            u"file=\"" + path("w/out.txt") + u"\"/>",
            nullptr);
  EXPECT_TRUE(logHas("2(ERR)") && logHas("Can't write file"));
  EXPECT_FALSE(logHas("Text written to file"));
  EXPECT_EQ(zamtest::readFile(file), "the old content");
  EXPECT_EQ(sys::listDirectory(temp_.file("w")), (std::vector<std::string>{"out.txt"}))
      << "no temporary file is left";
}

// A placeholder that cannot be read stops the substitution: the file keeps what it held
// instead of being replaced by an empty text.
TEST_F(SystemActionsTest, ATextThatCannotBeBuiltLeavesTheOldFile) {
  const std::string file = temp_.write("kept.txt", "the old content");
  host::Model& m = host::ModelBuilder(u"bolt", host::kPart).add();
  // PROJECT has a value, so the placeholder itself is resolvable; what fails is the injected
  // ProMdlToModelitem call made while the text is put together for the model.
  zam::storeUserVariable(u"PROJECT", u"P-4711");
  host::injectFailure("ProMdlToModelitem", PRO_TK_GENERAL_ERROR);
  runAction(u"<a type=\"writeToFile\" version=\"3\" forPRT=\"true\" text=\"project %user:PROJECT%\" "
            u"file=\"" + path("kept.txt") + u"\"/>",
            reinterpret_cast<ProMdl>(&m));
  EXPECT_TRUE(logHas("The text could not be built: the file is not written"));
  EXPECT_FALSE(logHas("Text written to file"));
  // An empty file here would mean that the failed substitution was taken for an empty text and
  // written.
  EXPECT_EQ(zamtest::readFile(file), "the old content");
}

// After XML decoding the arguments read "made > listing.txt". The redirection works just because a
// shell reads the line; started directly, echo would receive the > as a plain argument and no file
// would appear.
TEST_F(SystemActionsTest, CommandRunsThroughTheInterpreterAndItsOutputAppears) {
  const std::string out = temp_.file("listing.txt");
  EXPECT_EQ(runAction(u"<a type=\"runMSDOScommand\" version=\"3\" cmd=\"echo\" args=\"made &gt; " +
                          zam::fromUtf8(out) + u"\"/>",
                      nullptr),
            0);
  EXPECT_EQ(zamtest::readFile(out), "made\n");
  EXPECT_TRUE(logHas("Run Shell Command"));
  // Exit status 0 is not reported; the next test covers a status that is.
  EXPECT_FALSE(logHas("exit code"));
}

// exit is a shell builtin, so status 3 comes from the interpreter itself. The action returns 0 all
// the same: a failing command is reported in the log, not through the return value.
TEST_F(SystemActionsTest, NonZeroExitStatusAndOverlongLinesAreLogged) {
  EXPECT_EQ(runAction(u"<a type=\"runMSDOScommand\" version=\"3\" cmd=\"exit\" args=\"3\"/>", nullptr), 0);
  EXPECT_TRUE(logHas("2(ERR)") && logHas("The command ended with exit code 3"));
  // Cleared so that the count below covers the long line alone, and switched to record-only
  // because what matters is that the line is passed on, not what it does.
  sys::clearProcessRecords();
  sys::setRecordOnly(true);
  // 300 characters of arguments pass the limit of 255 whatever the command adds. The limit leads
  // to a log line, not to a refusal.
  const std::u16string longArgs(300, u'x');
  runAction(u"<a type=\"runMSDOScommand\" version=\"3\" cmd=\"true\" args=\"" + longArgs + u"\"/>",
            nullptr);
  EXPECT_TRUE(logHas("Path length maximum of 255 exceeded"));
  ASSERT_EQ(sys::recordedProcesses().size(), 1u) << "the line still runs";
}

TEST_F(SystemActionsTest, ACommandThatNeverEndsIsStoppedAtTheTimeLimit) {
  // The limit is read from the settings, and the message repeats it, hence "within 1 seconds". The
  // command asks for 3600 seconds, so without the limit this test would hold the whole run for an
  // hour.
  zam::getSettings().commandTimeoutSeconds = 1;
  EXPECT_EQ(runAction(u"<a type=\"runMSDOScommand\" version=\"3\" cmd=\"sleep\" args=\"3600\" "
                      u"waitafter=\"3600\"/>",
                      nullptr),
            0);
  EXPECT_TRUE(logHas("2(ERR)") && logHas("The command did not end within 1 seconds and was stopped"));
  EXPECT_TRUE(logHas("Run Shell Command"));
}

// With uncup the action itself splits the arguments: a;b "c d" gives a;b and c d. The semicolon is
// an ordinary character because no shell sees it, and the quotes group words without being passed
// on.
TEST_F(SystemActionsTest, CommandWithUncupStartsAProgramWithoutInterpreter) {
  sys::setRecordOnly(true);
  runAction(u"<a type=\"runMSDOScommand\" version=\"3\" uncup=\"true\" cmd=\"touch\" "
            u"args=\"a;b &quot;c d&quot;\"/>",
            nullptr);
  const auto records = sys::recordedProcesses();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].program, "touch");
  EXPECT_EQ(records[0].arguments, (std::vector<std::string>{"a;b", "c d"}));
  // An empty command line shows that no interpreter line was built, and waited is false because
  // the program is started without waiting for its end.
  EXPECT_TRUE(records[0].commandLine.empty());
  EXPECT_FALSE(records[0].waited);
  // Words are split as the list wrote them; a value put in stays one argument.
  sys::clearProcessRecords();
  sys::setEnvironment("ZAM_SPLIT", "one two");
  // The split comes before the substitution: the text has two words, the placeholder and last, and
  // the blank inside "one two" arrives too late to divide it. The other order would give three
  // arguments.
  runAction(u"<a type=\"runMSDOScommand\" version=\"3\" uncup=\"true\" cmd=\"touch\" "
            u"args=\"\u00a7ZAM_SPLIT\u00a7 last\"/>",
            nullptr);
  sys::unsetEnvironment("ZAM_SPLIT");
  ASSERT_EQ(sys::recordedProcesses().size(), 1u);
  EXPECT_EQ(sys::recordedProcesses()[0].arguments, (std::vector<std::string>{"one two", "last"}));
  // A document is opened with its program, never run.
  const std::string doc = temp_.write("report.pdf", "%PDF");
  // Record-only is still on from the top of the test; the document shows up among the opened files
  // with its full path.
  runAction(u"<a type=\"runMSDOScommand\" version=\"3\" uncup=\"true\" cmd=\"" +
                zam::fromUtf8(doc) + u"\"/>",
            nullptr);
  EXPECT_EQ(sys::openedFiles(), (std::vector<std::string>{doc}));
}

TEST_F(SystemActionsTest, CommandLineQuotesOnlyWhatPlaceholdersPutIn) {
  // The value is wrapped in single quotes, and a quote inside it closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'. The semicolon stays inside the
  // quotes and separates nothing.
  EXPECT_EQ(zam::quoteShellArgument(u"it's; rm -rf /"), u"'it'\\''s; rm -rf /'");
  // Without placeholders the list's own words keep their meaning.
  EXPECT_EQ(zam::substituteCommandLine(u"echo a  > \"b c\" | cat", nullptr, 2600),
            u"echo a  > \"b c\" | cat");
}

TEST_F(SystemActionsTest, EnvironmentVariableIsSetAndUrlsStayUrls) {
  runAction(u"<a type=\"setEnvironmentVariable\" version=\"3\" name=\"ZAM_TEST_URL\" "
            u"value=\"http://host/a\\b\"/>",
            nullptr);
  // Read back in lower case on purpose, since the lookup has to ignore case in the name. The
  // backslash after the host survives because the value is a URL.
  EXPECT_EQ(sys::getEnvironment("zam_test_url").value_or(""), "http://host/a\\b");
  EXPECT_TRUE(logHas("set ZAM_TEST_URL=http://host/a\\b"));
  runAction(u"<a type=\"setEnvironmentVariable\" version=\"3\" name=\"ZAM_TEST_DIR\" "
            u"value=\"a\\b\"/>",
            nullptr);
  // The same a\b without a scheme in front is taken for a path and gets forward slashes.
  EXPECT_EQ(sys::getEnvironment("ZAM_TEST_DIR").value_or(""), "a/b");
  runAction(u"<a type=\"setEnvironmentVariable\" version=\"3\" name=\"\" value=\"x\"/>", nullptr);
  EXPECT_TRUE(logHas("Setting of the environment variable failed"));
  // TearDown does not touch the environment, so each test removes the variables it set; otherwise
  // they would be visible to later tests in the same process.
  sys::unsetEnvironment("ZAM_TEST_URL");
  sys::unsetEnvironment("ZAM_TEST_DIR");
}

TEST_F(SystemActionsTest, WorkingDirectoryWithoutModelTakesThePathAsWritten) {
  // The counter also holds actions from earlier runs in this process, so the test compares
  // differences instead of absolute numbers.
  const int before = zam::getExecutedActionCount();
  runAction(u"<a type=\"setWorkingDirectory\" version=\"3\" path=\"" + path("") + u"\"/>", nullptr);
  EXPECT_EQ(host::session().workingDirectory, temp_.path() + "/");
  EXPECT_TRUE(logHas("Set working directory without model. !!No variable replacements!!"));
  EXPECT_EQ(zam::getExecutedActionCount(), before + 1);
  // With a model the filter is asked, after the action was counted.
  host::Model& m = host::ModelBuilder(u"bolt", host::kPart).add();
  // The action names no model type it applies to, so with a part present the filter turns it down
  // and the result is 2. The count still rises, and the directory stays where the first call put
  // it instead of moving to the root.
  EXPECT_EQ(runAction(u"<a type=\"setWorkingDirectory\" version=\"3\" path=\"/\"/>",
                      reinterpret_cast<ProMdl>(&m)),
            2);
  EXPECT_EQ(zam::getExecutedActionCount(), before + 2);
  EXPECT_EQ(host::session().workingDirectory, temp_.path() + "/");
}

// The folder set by the list is the process's too: a command started afterwards and a
// file written by a relative name land in it, and a later change moves both again.
TEST_F(SystemActionsTest, WorkingDirectoryMovesCommandsAndRelativeFiles) {
  // Two rounds are needed: the first alone would also pass if the folder could be set just once.
  // Results are read by absolute path, so the check does not depend on the current directory it is
  // testing.
  for (const char* name : {"first", "second"}) {
    const std::string folder = temp_.path() + "/" + name;
    sys::createDirectory(folder);
    runAction(u"<a type=\"setWorkingDirectory\" version=\"3\" path=\"" + zam::fromUtf8(folder) +
                  u"\"/>",
              nullptr);
    runAction(u"<a type=\"runMSDOScommand\" version=\"3\" cmd=\"echo\" args=\"ran &gt; ran.txt\"/>",
              nullptr);
    runAction(u"<a type=\"writeToFile\" version=\"3\" text=\"written\" file=\"written.txt\"/>",
              nullptr);
    EXPECT_EQ(zamtest::readFile(folder + "/ran.txt"), "ran\n") << name;
    EXPECT_EQ(zamtest::readFile(folder + "/written.txt"), "written") << name;
  }
  // A folder that does not exist changes neither.
  runAction(u"<a type=\"setWorkingDirectory\" version=\"3\" path=\"" + path("missing") + u"\"/>",
            nullptr);
  // The session's value and, through again.txt, the process's own directory are checked
  // separately, because a failed change could have moved one without the other.
  EXPECT_EQ(host::session().workingDirectory, temp_.path() + "/second");
  runAction(u"<a type=\"writeToFile\" version=\"3\" text=\"again\" file=\"again.txt\"/>", nullptr);
  EXPECT_EQ(zamtest::readFile(temp_.path() + "/second/again.txt"), "again");
}

TEST_F(SystemActionsTest, CreoLogShowsTheMessageAsWritten) {
  runAction(u"<a type=\"writeToCreoLog\" version=\"3\" message=\"see http://host/x and a\\b\"/>",
            nullptr);
  const auto area = zamtest::messageAreaLines();
  // Stops the test here when the area is empty, since back() on an empty vector is undefined.
  ASSERT_FALSE(area.empty());
  EXPECT_NE(area.back().find("see http://host/x and a\\b"), std::string::npos);
}

// bolt is in no window itself; it is kept because the displayed frame uses it as a component.
// loose has neither tie and goes. Names are given in lower case and found in upper case.
TEST_F(SystemActionsTest, EraseUndisplayedModelsKeepsWhatWindowsShowAndTheirComponents) {
  host::Model& shown = host::ModelBuilder(u"frame", host::kAssembly).component(1, u"bolt", host::kPart).add();
  host::ModelBuilder(u"bolt", host::kPart).add();
  host::ModelBuilder(u"loose", host::kPart).add();
  host::session().windows.push_back(host::Window{1, &shown});
  EXPECT_EQ(runAction(u"<a type=\"eraseUndisplayedModels\" version=\"3\"/>", nullptr), 0);
  EXPECT_NE(host::session().findModel(u"FRAME", host::kAssembly), nullptr);
  EXPECT_NE(host::session().findModel(u"BOLT", host::kPart), nullptr);
  EXPECT_EQ(host::session().findModel(u"LOOSE", host::kPart), nullptr);
  // One failure is retried; two are logged.
  host::injectFailure("ProMdlEraseNotDisplayed", PRO_TK_GENERAL_ERROR, 2);
  runAction(u"<a type=\"eraseUndisplayedModels\" version=\"3\"/>", nullptr);
  EXPECT_TRUE(logHas("Can't erase undisplayed models"));
}

// What the application function below received, and what it answers.
std::vector<std::pair<std::u16string, std::u16string>> received;
// Plays the function of another application: it notes each input, returns one wide-string and one
// integer output, and ends with a status that the log can be searched for.
ProError echoFunction(ProArgument* inputs, ProArgument** outputs) {
  int count = 0;
  ProArraySizeGet(inputs, &count);
  // The value is read as a wide string without a look at its type, so this fits callers that send
  // wide-string arguments, as the action does.
  for (int i = 0; i < count; ++i) received.emplace_back(inputs[i].label, inputs[i].value.v.w);
  // The outputs have to be a ProArray, as the toolkit's array calls do not work on plain memory.
  // It starts empty and grows by one element at a time.
  ProArrayAlloc(0, sizeof(ProArgument), 1, reinterpret_cast<void**>(outputs));
  // Zeroing the structure matters: the copy below brings no terminator, so the label ends at a
  // zero that was already there.
  ProArgument answer{};
  std::u16string label = u"RESULT";
  std::copy(label.begin(), label.end(), answer.label);
  ProValuedataWstringSet(&answer.value, u"done");
  // Index -1 appends at the end. The call takes the address of the array pointer because growing
  // may move the array.
  ProArrayObjectAdd(reinterpret_cast<void**>(outputs), -1, 1, &answer);
  ProArgument number{};
  label = u"COUNT";
  std::copy(label.begin(), label.end(), number.label);
  number.value.type = PRO_VALUE_TYPE_INT;
  number.value.v.i = 2;
  ProArrayObjectAdd(reinterpret_cast<void**>(outputs), -1, 1, &number);
  return static_cast<ProError>(7);
}

TEST_F(SystemActionsTest, SyncApplicationFunctionGetsArgumentsInReverseOrder) {
  // received is shared by the whole file, and a RESULT or COUNT left from an earlier run would
  // falsify the lookups below, so both are emptied first.
  received.clear();
  zam::clearUserVariables();
  host::session().toolkitApplications[u"other"]["echo"] = reinterpret_cast<void*>(&echoFunction);
  // Of the three lines, line_1 has no equals sign and is dropped. line_2 is split at its first
  // one, giving b and x=y, and arrives before line_0. writereturn turns the outputs into user
  // variables.
  runAction(u"<a type=\"runSyncAppFunction\" version=\"3\" dllid=\"other\" function=\"echo\" "
            u"linecount=\"3\" line_0=\"a=1\" line_1=\"no equals sign\" line_2=\"b=x=y\" "
            u"writereturn=\"true\"/>",
            nullptr);
  EXPECT_EQ(received, (std::vector<std::pair<std::u16string, std::u16string>>{{u"b", u"x=y"},
                                                                              {u"a", u"1"}}));
  EXPECT_TRUE(logHas("Function return : 7"));
  std::u16string value;
  EXPECT_EQ(zam::lookUpUserVariable(u"RESULT", value), 1);
  EXPECT_EQ(value, u"done");
  EXPECT_EQ(zam::lookUpUserVariable(u"COUNT", value), 0) << "only wide-string outputs are stored";

  // The application is known but the function is not, so the execute call fails and its code is
  // logged. With an unknown dllid, further down, the action stops earlier with a message of its
  // own.
  runAction(u"<a type=\"runSyncAppFunction\" version=\"3\" dllid=\"other\" function=\"none\"/>",
            nullptr);
  EXPECT_TRUE(logHas("ProToolkitTaskExecute Return : -4"));
  runAction(u"<a type=\"runSyncAppFunction\" version=\"3\" dllid=\"absent\" function=\"echo\"/>",
            nullptr);
  EXPECT_TRUE(logHas("DLL can't be found"));
}

}  // namespace

namespace {

TEST_F(SystemActionsTest, ServerActivationRetriesOnceAndASuccessfulRetryIsNoError) {
  host::session().servers.push_back(host::Server{u"plm", u"http://plm.example.com", {}, {}, {}});
  // One failure is absorbed by the retry. The missing 2(ERR) is the point of the check: the first,
  // failed try must not leave an error in the log.
  host::injectFailure("ProServerActivate", PRO_TK_GENERAL_ERROR, 1);
  runAction(u"<a type=\"setServerActive\" version=\"3\" name=\"plm\"/>", nullptr);
  EXPECT_EQ(host::session().activeServer, u"plm");
  EXPECT_TRUE(logHas("Server activated"));
  EXPECT_FALSE(logHas("2(ERR)"));

  runAction(u"<a type=\"setServerActive\" version=\"3\" name=\"other\"/>", nullptr);
  EXPECT_TRUE(logHas("Server no found"));
  // Two failures use up the retry as well. plm is already active at this point, yet the activation
  // is attempted again and its error reported.
  host::injectFailure("ProServerActivate", PRO_TK_GENERAL_ERROR, 2);
  runAction(u"<a type=\"setServerActive\" version=\"3\" name=\"plm\"/>", nullptr);
  EXPECT_TRUE(logHas("Error while searching for the server"));
}

TEST_F(SystemActionsTest, EnvironmentValuesInCommandLinesStayOneArgument) {
  sys::setEnvironment("ZAM_TEST_VALUE", "a b; echo injected");
  const std::string out = temp_.file("args.txt");
  // printf repeats its format for each argument, so the brackets count the arguments: two pairs
  // for two placeholders. Splitting at the blank would give more pairs, and a working semicolon
  // would run a second echo. The second placeholder stands inside the list's own quotes and must
  // not gain another layer.
  runAction(u"<a type=\"runMSDOScommand\" version=\"3\" cmd=\"printf\" "
            u"args=\"[%s] §ZAM_TEST_VALUE§ &quot;§ZAM_TEST_VALUE§&quot; &gt; " +
                zam::fromUtf8(out) + u"\"/>",
            nullptr);
  EXPECT_EQ(zamtest::readFile(out), "[a b; echo injected][a b; echo injected]");
  sys::unsetEnvironment("ZAM_TEST_VALUE");
}

}  // namespace

namespace {

// Whatever a value holds, the interpreter hands it over unchanged as one argument.
TEST_F(SystemActionsTest, QuotedValuesReachTheProgramUnchanged) {
  // Each value breaks a different kind of careless quoting: a closing quote, command substitution,
  // variable and wildcard expansion, a line break. The empty one must still arrive as an argument.
  const std::u16string values[] = {
      u"plain", u"two words", u"it's", u"'; touch x; '", u"$(touch x)", u"`touch x`",
      u"a\"b", u"back\\slash", u"line\nbreak", u"$HOME", u"*", u"", u"\u00e4\u20ac",
  };
  for (const auto& value : values) {
    SCOPED_TRACE(zam::toUtf8(value));
    const std::string out = temp_.file("value.txt");
    // The %s has no line break after it, so the file holds exactly the bytes of the value. The
    // redirection truncates the file each time, so even the empty value cannot pass on content
    // from the round before.
    const std::string line = "printf '%s' " + zam::toUtf8(zam::quoteShellArgument(value)) + " > '" + out + "'";
    ASSERT_EQ(sys::runCommandLine(line, true).exitCode, 0);
    EXPECT_EQ(zamtest::readFile(out), zam::toUtf8(value));
  }
  // The touch commands hidden in the values would have created x in the current directory.
  EXPECT_FALSE(sys::fileExists("x"));
}

}  // namespace
