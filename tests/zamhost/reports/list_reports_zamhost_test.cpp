// End to end: zamhost runs a packaged list whose list reports write the sheets of a
// drawing and the family table of a generic; the files are compared with fixtures byte
// for byte (CR LF, quotes, byte-order mark).
#include <gtest/gtest.h>

#include <filesystem>

#include "session/builder.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"

namespace {

using nlohmann::json;

TEST(ZamhostListReports, SheetsOfADrawingAndInstancesOfAGeneric) {
  const zamtest::ZamhostSession session;
  const std::string out = session.root + "out";
  std::filesystem::create_directories(out);
  // The sheet list goes to a file per model (a part's holds only its empty header line);
  // the instance list of every model is appended to one file.
  const std::string list = zamtest::actionList(
      "  <a type=\"writeListReport\" version=\"3\" sel=\"8\" file=\"" + out + "/@mdln@_sheets.csv\" "
      "overwrite=\"true\" charsetUTF=\"true\" sep=\"sem\"/>\n"
      "  <a type=\"writeListReport\" version=\"3\" sel=\"7\" file=\"" + out + "/instances.csv\" "
      "paras=\"LENGTH,DESC\" generics=\"true\" instances=\"true\"/>\n");
  session.writePackage({{"lists.xml", list}});

  host::ModelBuilder(u"a3_form", host::kFormat).writeFile(session.work);
  host::ModelBuilder(u"frame", host::kDrawing)
      .content("sheets", json::array({{{"size", "A3"}, {"format", "A3_FORM"}},
                                      {{"size", "variable"}, {"width", 30.0}, {"height", 20.0}}}))
      .writeFile(session.work);
  host::ModelBuilder(u"bolt", host::kPart)
      .content("parameters", json::array({{{"name", "LENGTH"}, {"type", "real"}, {"value", 20.5}},
                                          {{"name", "DESC"}, {"type", "string"}, {"value", "Hex \"DIN\""}}}))
      .content("familyTable",
               {{"columns", json::array({{{"name", "LENGTH"}}})},
                {"instances", json::array({{{"name", "M8"}, {"values", {{"LENGTH", 30.0}}}},
                                           {{"name", "M10"}, {"values", {{"LENGTH", 45.25}}}}})}})
      .writeFile(session.work);

  const zamtest::HostRun run = session.run(
      "--open a3_form.frm --run std.zpk lists.xml --tick frame.drw --tick bolt.prt");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(zamtest::readFile(out + "/FRAME_sheets.csv"), zamtest::reportFixture("list_sheets.csv"))
      << run.output;
  std::string listing;
  for (const auto& entry : std::filesystem::directory_iterator(out)) listing += entry.path().string() + "\n";
  EXPECT_EQ(zamtest::readFile(out + "/BOLT_sheets.csv"), "\xEF\xBB\xBF\r\n") << listing;
  EXPECT_EQ(zamtest::readFile(out + "/instances.csv"),
            zamtest::replaceAll(zamtest::reportFixture("list_instances.csv"), "@WORK@", session.work))
      << run.output;
  EXPECT_EQ(zamtest::readFile(out + "/instances.csvheader"),
            "fname|||||File name\r\nfpath|||||File path\r\next|||||Extension\r\ngeneric|||||Generic\r\n"
            "LENGTH|||||LENGTH VALUE\r\nDESC|||||DESC VALUE\r\n");
}

}  // namespace
