// The model's program text: written out, read back, refused when it does not pair up,
// and kept in the model file.
#include <gtest/gtest.h>

#include "session/builder.h"
#include "session/model_files.h"
#include "session/session.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "system/files.h"
#include "toolkit/models/program.h"
#include "toolkit/session/session.h"

namespace {

using Lines = std::vector<std::string>;

// Helpers to build a part with or without a program, to see the stored lines and to read a program
// file into the model. A model handle is here simply the address of the host's model.
class ProgramTextTest : public zamtest::HostTest {
 protected:
  // A null pointer leaves the program entry out altogether, which is not the same as storing an
  // empty list. The model belongs to the session, so the handle stays usable after the builder is
  // gone.
  ProMdl part(const Lines* program) {
    host::ModelBuilder b(u"block", host::kPart);
    if (program) b.content("program", *program);
    return reinterpret_cast<ProMdl>(&b.add());
  }
  // Meant for parts built with a program: without one the entry would be null and converting it to
  // lines would throw.
  static Lines program(ProMdl m) { return reinterpret_cast<host::Model*>(m)->content["program"].get<Lines>(); }
  ProError read(ProMdl m, const std::u16string& name) {
    return ProInputFileRead(m, name.c_str(), PRO_INPUT_FILE_PROGRAM, nullptr, nullptr, nullptr, nullptr);
  }
};

TEST_F(ProgramTextTest, WritesTheProgramAndTheEmptyOne) {
  const Lines lines = {"INPUT", " LEN NUMBER", "END INPUT", "RELATIONS", "LEN = 2 /* Länge", "END RELATIONS"};
  const std::u16string out = sys::utf8ToUtf16(temp_.file("p.txt"));
  ASSERT_EQ(ProOutputFileMdlnameWrite(part(&lines), out.c_str(), PRO_PROGRAM_FILE, nullptr, nullptr, nullptr,
                                      nullptr),
            PRO_TK_NO_ERROR);
  // The umlaut comes out as the two UTF-8 bytes C3 A4, and every line ends in a line feed, the
  // last one included.
  EXPECT_EQ(zamtest::readFile(temp_.file("p.txt")),
            "INPUT\n LEN NUMBER\nEND INPUT\nRELATIONS\nLEN = 2 /* L\xC3\xA4nge\nEND RELATIONS\n");
  // The session is emptied so that the second part is the one model named "block". The output path
  // stays the same, so the shorter text must replace the earlier file completely.
  host::resetSession();
  ASSERT_EQ(ProOutputFileMdlnameWrite(part(nullptr), out.c_str(), PRO_PROGRAM_FILE, nullptr, nullptr, nullptr,
                                      nullptr),
            PRO_TK_NO_ERROR);
  // A part without a program is written as the two empty blocks, not as an empty file.
  EXPECT_EQ(zamtest::readFile(temp_.file("p.txt")), "INPUT\nEND INPUT\nRELATIONS\nEND RELATIONS\n");
}

TEST_F(ProgramTextTest, WriteRefusals) {
  const std::u16string out = sys::utf8ToUtf16(temp_.file("denied/p.txt"));
  ProMdl m = part(nullptr);
  // The file type 3 is refused with a status of its own, although the folder in the path does not
  // exist yet either.
  EXPECT_EQ(ProOutputFileMdlnameWrite(m, out.c_str(), 3, nullptr, nullptr, nullptr, nullptr), PRO_TK_BAD_INPUTS);
  sys::createDirectory(temp_.file("denied"));
  sys::denyWrites(temp_.file("denied"));
  EXPECT_EQ(ProOutputFileMdlnameWrite(m, out.c_str(), PRO_PROGRAM_FILE, nullptr, nullptr, nullptr, nullptr),
            PRO_TK_CANT_WRITE);
  // A refused write must not leave an empty file behind.
  EXPECT_FALSE(sys::fileExists(temp_.file("denied/p.txt")));
}

TEST_F(ProgramTextTest, ReadsBackRelativeToTheWorkingDirectory) {
  struct Case {
    const char* what;
    std::string file;
    ProError status;
    Lines expected;  // the program afterwards
  };
  const Lines before = {"RELATIONS", "END RELATIONS"};
  // The accepted files show that the byte-order mark and carriage returns are dropped, leading
  // blanks are kept and a last line without a line end still counts. "ENDIF" before "IF A" has one
  // of each, so comparing totals would pass it; the order has to be checked.
  const std::vector<Case> cases = {
      {"byte-order mark and CR LF", "\xEF\xBB\xBFINPUT\r\n A NUMBER\r\nEND INPUT\r\nIF A > 1\r\nB = 1\r\nENDIF\r\n",
       PRO_TK_NO_ERROR, {"INPUT", " A NUMBER", "END INPUT", "IF A > 1", "B = 1", "ENDIF"}},
      {"nested IFs that pair up", "IF A\nIF B\nENDIF\nENDIF", PRO_TK_NO_ERROR, {"IF A", "IF B", "ENDIF", "ENDIF"}},
      {"an IF without ENDIF", "IF A > 1\nB = 1\n", PRO_TK_GENERAL_ERROR, before},
      {"an ENDIF without IF", "B = 1\nENDIF\nIF A\n", PRO_TK_GENERAL_ERROR, before},
      {"an INPUT block not closed", "INPUT\n A NUMBER\n", PRO_TK_GENERAL_ERROR, before},
      {"END INPUT without INPUT", "END INPUT\n", PRO_TK_GENERAL_ERROR, before},
  };
  for (const auto& c : cases) {
    // Every case gets an empty session, and the working directory is set again afterwards because
    // the bare name "p.txt" is resolved against it.
    host::resetSession();
    host::session().workingDirectory = temp_.path();
    ProMdl m = part(&before);
    temp_.write("p.txt", c.file);
    EXPECT_EQ(read(m, u"p.txt"), c.status) << c.what;
    EXPECT_EQ(program(m), c.expected) << c.what;
    // A refused file must change nothing: the old program stays and the model is not marked as
    // modified.
    EXPECT_EQ(reinterpret_cast<host::Model*>(m)->modified, c.status == PRO_TK_NO_ERROR) << c.what;
  }
  host::resetSession();
  host::session().workingDirectory = temp_.path();
  // A file that cannot be found is reported differently from one whose blocks do not pair up.
  EXPECT_EQ(read(part(&before), u"missing.txt"), PRO_TK_CANT_OPEN);
}

TEST_F(ProgramTextTest, TheModelFileKeepsTheProgram) {
  const Lines lines = {"INPUT", " A NUMBER", "END INPUT"};
  host::session().workingDirectory = temp_.path();
  // The part goes straight to disk as version 1. Its file is then parsed and turned back into a
  // model, so the lines are compared after passing through both directions.
  host::ModelBuilder(u"block", host::kPart).content("program", lines).writeFile(temp_.path());
  const nlohmann::json json = nlohmann::json::parse(zamtest::readFile(temp_.file("block.prt.1")));
  EXPECT_EQ(host::modelFromJson(json).content["program"].get<Lines>(), lines);
}

}  // namespace
