// Deleting lines, blocks and INPUT declarations from a model's program: the filters on
// small program files, and the actions passing a part's program out and back in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/action_run.h"
#include "actions/relations/program_lines.h"
#include "foundation/settings/settings.h"
#include "foundation/readers/xml_reader.h"
#include "session/builder.h"
#include "session/session.h"
#include "support/test_support.h"
#include "system/files.h"
#include "toolkit/session/session.h"

namespace {

using Lines = std::vector<std::string>;
using zamtest::logHas;

// This is the form the filters write: a UTF-8 byte order mark, then CR LF after every line, the
// last included. An empty list gives the mark alone.
std::string joinedCrLf(const Lines& lines) {
  std::string text = "\xEF\xBB\xBF";
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

// Input files get neither mark nor CR, so each comparison with joinedCrLf() also checks the
// conversion.
std::string joinedLf(const Lines& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

// Both helpers write the program to a file, filter it into a second one and return that file's
// text, so that line ends and the mark are compared too.
class ProgramFilterTest : public zamtest::LoggedTest {
 protected:
  std::string filterLines(const Lines& program, const zam::ProgramLineFilter& f) {
    const std::string in = temp_.write("in.txt", joinedLf(program));
    // EXPECT is needed here because ASSERT returns without a value and does not compile in a
    // function that returns a string.
    EXPECT_EQ(zam::filterProgramLines(in, temp_.file("out.txt"), f), 0);
    return zamtest::readFile(temp_.file("out.txt"));
  }
  std::string filterInputs(const Lines& program, const std::vector<std::u16string>& names) {
    const std::string in = temp_.write("in.txt", joinedLf(program));
    EXPECT_EQ(zam::filterProgramInputLines(in, temp_.file("out.txt"), zam::InputNameList{names}), 0);
    return zamtest::readFile(temp_.file("out.txt"));
  }
};

TEST_F(ProgramFilterTest, DeleteLinesSplitsAtTheUndecodedLineBreak) {
  // The list's reader hands the reference on as its five characters.
  const zam::XmlTree tree = zam::parseXml(u"<a delline=\"A&#10;B&#10;\"/>");
  const std::u16string value(zam::getAttributeValue(zam::getChild(tree.get(), 0), u"delline"));
  EXPECT_EQ(value, u"A&#10;B&#10;");
  // A trailing break leaves an empty last part, and that part later matches empty lines. An empty
  // value gives no parts at all, so an empty attribute does not delete the empty lines.
  EXPECT_EQ(zam::splitDeleteLines(value), (std::vector<std::u16string>{u"A", u"B", u""}));
  EXPECT_EQ(zam::splitDeleteLines(u""), std::vector<std::u16string>{});
  EXPECT_EQ(zam::splitDeleteLines(u"A"), std::vector<std::u16string>{u"A"});
}

TEST_F(ProgramFilterTest, LinesAndBlocks) {
  // AB is there to tell a match of the whole line from a match of its beginning, and the inner IF
  // to show which ENDIF closes a block.
  const Lines program = {"A", "B", "", "AB", "IF X > 1", "  IF Y > 1", "    Z = 1", "  ENDIF",
                         "  W = 2", "ENDIF", "", "C = 3"};
  struct Case {
    const char* what;
    std::vector<std::u16string> lines;
    // An empty start opens no block: the first two cases have one, and the empty lines of the
    // program start nothing.
    std::u16string start, end;
    bool endAtEndif, keep;
    Lines expected;
  };
  // With the start IF X > 1 the block runs to the inner ENDIF, whose indentation does not count.
  // Four lines go, or just the two between when the border lines are kept; W = 2 and the outer
  // ENDIF remain either way. With the end ZZZ, which never comes, everything from AB to the last
  // line goes.
  const std::vector<Case> cases = {
      {"two lines joined by the line break", {u"A", u"B"}, u"", u"", true, true,
       {"", "AB", "IF X > 1", "  IF Y > 1", "    Z = 1", "  ENDIF", "  W = 2", "ENDIF", "", "C = 3"}},
      {"an empty last part takes the empty lines", {u"A", u""}, u"", u"", true, true,
       {"B", "AB", "IF X > 1", "  IF Y > 1", "    Z = 1", "  ENDIF", "  W = 2", "ENDIF", "C = 3"}},
      {"the first ENDIF closes the block, an inner one too", {}, u"IF X > 1", u"", true, false,
       {"A", "B", "", "AB", "  W = 2", "ENDIF", "", "C = 3"}},
      {"start and end lines stay when asked", {}, u"IF X > 1", u"", true, true,
       {"A", "B", "", "AB", "IF X > 1", "  ENDIF", "  W = 2", "ENDIF", "", "C = 3"}},
      {"an empty end line ends the block at the first empty line, which goes", {}, u"IF X*", u"", false, false,
       {"A", "B", "", "AB", "C = 3"}},
      {"a wildcard start without blocks past the end", {}, u"AB", u"ZZZ", false, false, {"A", "B", ""}},
      {"a line that starts and ends a block stays", {}, u"*ENDIF", u"", true, false,
       {"A", "B", "", "AB", "IF X > 1", "  IF Y > 1", "    Z = 1", "  ENDIF", "  W = 2", "ENDIF", "", "C = 3"}},
  };
  for (const auto& c : cases) {
    // The members are filled by position, so swapping the two flags at the end would still
    // compile.
    zam::ProgramLineFilter f{c.lines, c.start, c.end, c.endAtEndif, c.keep};
    EXPECT_EQ(filterLines(program, f), joinedCrLf(c.expected)) << c.what;
  }
}

TEST_F(ProgramFilterTest, LongLinePassesWhole) {
  const std::string longLine(8000, 'X');
  // A pattern equal to the first part of the line must not take a part of it.
  zam::ProgramLineFilter f{{std::u16string(7799, u'X')}, u"", u"", true, true};
  EXPECT_EQ(filterLines({"A", longLine, "B"}, f), joinedCrLf({"A", longLine, "B"}));
  // Now the pattern equals the whole line and the line goes, which shows that long lines do take
  // part in the comparison.
  f.linePatterns = {std::u16string(8000, u'X')};
  EXPECT_EQ(filterLines({"A", longLine, "B"}, f), joinedCrLf({"A", "B"}));
}

TEST_F(ProgramFilterTest, InputDeclarations) {
  // LEN_A also stands in a relation and in a second, lowercase input block. Neither may be
  // touched, because only the first block is filtered.
  const Lines program = {"VERSION 1", "INPUT", " LEN_A NUMBER", " \"Length A\"", " LEN_B NUMBER", " WIDTH NUMBER",
                         " \"WIDTH of the plate\"", "END INPUT", "RELATIONS", "LEN_A = 1", "END RELATIONS",
                         "input", " LEN_A NUMBER", "end input"};
  struct Case {
    const char* what;
    std::vector<std::u16string> names;
    Lines expected;
  };
  // The word compared is the one after the leading blank, without regard to case: len_* takes
  // LEN_A and LEN_B. For a prompt it includes the opening quote, so "WIDTH removes the prompt and
  // leaves the declaration of WIDTH.
  const std::vector<Case> cases = {
      {"two names; a prompt goes only when its own second word matches", {u"LEN_A", u"WIDTH"},
       {"VERSION 1", "INPUT", " \"Length A\"", " LEN_B NUMBER", " \"WIDTH of the plate\"", "END INPUT",
        "RELATIONS", "LEN_A = 1", "END RELATIONS", "input", " LEN_A NUMBER", "end input"}},
      {"a wildcard; the second block stays", {u"len_*"},
       {"VERSION 1", "INPUT", " \"Length A\"", " WIDTH NUMBER", " \"WIDTH of the plate\"", "END INPUT",
        "RELATIONS", "LEN_A = 1", "END RELATIONS", "input", " LEN_A NUMBER", "end input"}},
      {"a prompt's second word", {u"\"WIDTH"},
       {"VERSION 1", "INPUT", " LEN_A NUMBER", " \"Length A\"", " LEN_B NUMBER", " WIDTH NUMBER", "END INPUT",
        "RELATIONS", "LEN_A = 1", "END RELATIONS", "input", " LEN_A NUMBER", "end input"}},
      {"no names", {}, program},
  };
  // With no names every line stays, yet the output still gains the mark and the CR LF ends.
  for (const auto& c : cases) EXPECT_EQ(filterInputs(program, c.names), joinedCrLf(c.expected)) << c.what;
}

TEST_F(ProgramFilterTest, UnreadableInputFails) {
  zam::ProgramLineFilter f;
  EXPECT_NE(zam::filterProgramLines(temp_.file("missing.txt"), temp_.file("out.txt"), f), 0);
  EXPECT_NE(zam::filterProgramInputLines(temp_.file("missing.txt"), temp_.file("out.txt"), {}), 0);
  const std::string in = temp_.write("in.txt", "A\n");
  // The input can be read this time, so the failure can only come from the output side.
  sys::denyWrites(temp_.path() + "/denied");
  EXPECT_NE(zam::filterProgramLines(in, temp_.path() + "/denied/out.txt", f), 0);
}

// The actions run here against a session whose working directory and temporary folder are
// separate, so a directory change that is not undone shows up.
class ProgramActionTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    // GoogleTest calls only the overriding SetUp, so the base class has to be set up by hand.
    LoggedTest::SetUp();
    // As the host reports it after a change of directory.
    work_ = temp_.path() + "/work/";
    tmp_ = temp_.path() + "/tmp";
    sys::createDirectory(work_);
    sys::createDirectory(tmp_);
    host::session().workingDirectory = work_;
    // The setting ends with a slash, while tmp_ is kept without one for the file helpers.
    zam::getSettings().tempFolder = tmp_ + "/";
  }
  host::Model& part(const Lines& program) {
    return host::ModelBuilder(u"block", host::kPart).content("program", program).add();
  }
  int run(host::Model& m, const std::string& type, const std::string& attributes) {
    return zamtest::runAction(
        zam::fromUtf8("<a type=\"" + type + "\" version=\"3\" forPRT=\"true\" " + attributes + "/>"),
        reinterpret_cast<ProMdl>(&m));
  }
  // This converts the stored JSON into a fresh list at each call, so it has to be called after the
  // run to see the result.
  static Lines program(const host::Model& m) { return m.content["program"].get<Lines>(); }
  // No file of the program's passage is left in the temporary folder.
  void expectNoProgramFiles() {
    for (const auto& name : sys::listDirectory(tmp_))
      EXPECT_EQ(name.find("proProgram"), std::string::npos) << name;
  }
  std::string work_, tmp_;
};

// IF and ENDIF are balanced here. Deleting only one of them yields a program that the host refuses
// to read back.
const Lines kProgram = {"INPUT", " LEN_A NUMBER", " \"Length A\"", " LEN_B NUMBER", "END INPUT", "RELATIONS",
                        "IF LEN_A > 1", "LEN_B = 2", "ENDIF", "END RELATIONS"};

TEST_F(ProgramActionTest, LinesGoAndTheWorkingDirectoryStays) {
  host::Model& m = part(kProgram);
  // The two deleted lines take the RELATIONS frame, and IF* opens a block that closes at ENDIF. As
  // excl_start_end is false, the border lines go with it, so the last five of the ten lines
  // disappear.
  EXPECT_EQ(run(m, "deleteModelProProgramLines", "delline=\"RELATIONS&#10;END RELATIONS\" startline=\"IF*\" "
                                                 "endif=\"true\" excl_start_end=\"false\""),
            0);
  EXPECT_EQ(program(m), (Lines{"INPUT", " LEN_A NUMBER", " \"Length A\"", " LEN_B NUMBER", "END INPUT"}));
  EXPECT_TRUE(m.modified);
  EXPECT_EQ(host::session().workingDirectory, work_);
  EXPECT_TRUE(logHas("delete the following Pro/PROGRAM lines:"));
  EXPECT_TRUE(logHas("    LEN_B = 2"));
  expectNoProgramFiles();
}

TEST_F(ProgramActionTest, InputNamesGo) {
  host::Model& m = part(kProgram);
  // The numbering leaves out name_2, and INPUT is also the second word of END INPUT; the expected
  // program keeps that line. LEN_A and LEN_B stay in the relations, which lie outside the input
  // block.
  EXPECT_EQ(run(m, "deleteModelProProgramInputLines", "name_0=\"LEN_A\" name_1=\"len_b\" name_3=\"INPUT\""), 0);
  EXPECT_EQ(program(m), (Lines{"INPUT", " \"Length A\"", "END INPUT", "RELATIONS", "IF LEN_A > 1", "LEN_B = 2",
                               "ENDIF", "END RELATIONS"}));
  for (const char* line : {"Export to file", "Change the file", "Reimport the file", "Delete the file",
                           "delete the temporary files"})
    EXPECT_TRUE(logHas(line)) << line;
  expectNoProgramFiles();
}

TEST_F(ProgramActionTest, FailuresKeepTheProgram) {
  struct Case {
    const char* what;
    std::string attributes;
    const char* injected;  // host call made to fail, or nullptr
    bool denyTemp;
    const char* message;
  };
  // Each case breaks the passage at another step: reading the changed file back, writing into the
  // temporary folder, asking for the current directory, and changing it.
  const std::vector<Case> cases = {
      {"a re-import the host refuses: ENDIF gone, IF kept", "delline=\"ENDIF\"", nullptr, false,
       "Failure while reading the Pro/PROGRAM file"},
      {"a temporary folder that cannot be written", "delline=\"ENDIF\"", nullptr, true,
       "Failure while writing the Pro/PROGRAM file"},
      {"the working directory cannot be read", "delline=\"END RELATIONS\"", "ProDirectoryCurrentGet", false,
       "Failure while reading the Pro/PROGRAM file"},
      {"the change into the temporary folder fails", "delline=\"END RELATIONS\"", "ProDirectoryChange", false,
       "Failure while reading the Pro/PROGRAM file"},
  };
  for (const auto& c : cases) {
    host::resetSession();
    // SetUp runs once per test and not once per case, so the directory must be set again after the
    // reset.
    host::session().workingDirectory = work_;
    // Otherwise the refusal from the second case would still hold in the third and hide the
    // failure meant there.
    sys::clearFileRefusals();
    host::Model& m = part(kProgram);
    if (c.injected) host::injectFailure(c.injected, PRO_TK_GENERAL_ERROR);
    if (c.denyTemp) sys::denyWrites(tmp_);
    // The actions return 0 even on failure, so the untouched program and the log message carry the
    // proof.
    EXPECT_EQ(run(m, "deleteModelProProgramLines", c.attributes), 0) << c.what;
    EXPECT_EQ(program(m), kProgram) << c.what;
    EXPECT_FALSE(m.modified) << c.what;
    EXPECT_TRUE(logHas(c.message)) << c.what;
    EXPECT_EQ(host::session().workingDirectory, work_) << c.what;
    expectNoProgramFiles();
  }
}

// Without a model both actions return 0 and log neither the export nor the clean-up, the two ends
// of the normal passage.
TEST_F(ProgramActionTest, WithoutAModelNothingHappens) {
  EXPECT_EQ(zamtest::runAction(u"<a type=\"deleteModelProProgramLines\" version=\"3\" delline=\"A\"/>", nullptr), 0);
  EXPECT_EQ(zamtest::runAction(u"<a type=\"deleteModelProProgramInputLines\" version=\"3\" name_0=\"A\"/>", nullptr),
            0);
  EXPECT_FALSE(logHas("Export to file"));
  EXPECT_FALSE(logHas("delete the temporary files"));
}

}  // namespace
