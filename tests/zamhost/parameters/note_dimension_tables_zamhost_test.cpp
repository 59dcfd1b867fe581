// End to end: zamhost runs a packaged list whose package holds a note table and a
// dimension table; both actions run over a drawing and two parts, and the saved files
// hold the new note lines and dimension values.
#include <gtest/gtest.h>

#include <string>

#include "session/builder.h"
#include "session/model_files.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"

namespace {

using nlohmann::json;

// Each table has one row that addresses its target directly and one that applies more widely, and
// the starting values are chosen so that the result tells which row was used.
TEST(ZamhostNoteDimensionTables, NoteLinesAndDimensionValuesAreSaved) {
  const zamtest::ZamhostSession session;
  // The file name follows @project_dir@ without a slash, so the text put in its place has to end
  // with one.
  const std::string list = zamtest::actionList(
      "  <a type=\"editModelNotesFromFile\" version=\"3\" forDRW=\"true\" path=\"@project_dir@notes.csv\" "
      "sep=\"semi\" filetype=\"1\"/>\n"
      "  <a type=\"editModelDimensionFromFile\" version=\"3\" forPRT=\"true\" path=\"@project_dir@dims.csv\" "
      "sep=\"com\"/>\n");
  // The entries are collected first and zipped below, so that the two tables go into the same
  // package as the list.
  zamtest::ZipEntries entries = zamtest::packageEntries({{"tables.xml", list}});
  // The first row picks note 12 by its ID and replaces its whole text. Its quoted cell holds a
  // line break, which must not end the row. The second row has neither ID nor file and replaces
  // REV_A by REV_B wherever a note contains it.
  entries.emplace_back("reports/notes.csv",
                       "ID;file name;Item value old;Item value\r\n"
                       "12;DRW0001.drw;;\"Line 1\nLine 2\"\r\n"
                       ";;REV_A;REV_B\r\n");
  // bolt.prt fits both rows and must get 25.5 from its own, not 7 from the pattern. nut.prt fits
  // the pattern alone, whose last cell is empty.
  entries.emplace_back("reports/dims.csv", "File Name,d1 VALUE,d2 VALUE\r\nbolt.prt,25.5,3\r\n*.prt,7,\r\n");
  zamtest::writeZip(session.root + "zpk/std.zpk", entries);

  // Note 13 is on the second sheet, so the replacement has to reach beyond the first.
  host::ModelBuilder(u"drw0001", host::kDrawing)
      .content("sheets", json::parse(R"([{"size": "A3"}, {"size": "A4"}])"))
      .content("notes", json::parse(R"([{"id": 12, "sheet": 1, "lines": [["Old"]]},
          {"id": 13, "sheet": 2, "lines": [["Drawing REV_A"]]}])"))
      .writeFile(session.work);
  // Both parts start with the same dimensions, so any difference afterwards comes from the table.
  for (const char16_t* name : {u"bolt", u"nut"})
    host::ModelBuilder(name, host::kPart)
        .content("dimensions", json::parse(R"([{"id": 1, "name": "d1", "value": 1.0},
            {"id": 2, "name": "d2", "value": 2.0}])"))
        .writeFile(session.work);

  const zamtest::HostRun run = session.run(
      "--run std.zpk tables.xml --tick drw0001.drw --tick bolt.prt "
      "--tick nut.prt --save drw0001.drw --save bolt.prt --save nut.prt");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const auto drawing = host::loadModelFile(session.work, "drw0001.drw", nullptr);
  const auto bolt = host::loadModelFile(session.work, "bolt.prt", nullptr);
  const auto nut = host::loadModelFile(session.work, "nut.prt", nullptr);
  ASSERT_TRUE(drawing.has_value() && bolt.has_value() && nut.has_value()) << run.output;
  const json& notes = drawing->content["notes"];
  // The notes are read by index below, so their number has to be right first.
  ASSERT_EQ(notes.size(), 2u) << notes.dump(1);
  // The line break in the cell becomes two note lines. The input held plain texts, while the saved
  // file holds an object with a text key for each piece.
  EXPECT_EQ(notes[0]["lines"], json::parse(R"([[{"text": "Line 1"}], [{"text": "Line 2"}]])")) << run.output;
  EXPECT_EQ(notes[0]["displayed"], true);
  EXPECT_EQ(notes[1]["lines"], json::parse(R"([[{"text": "Drawing REV_B"}]])"));
  EXPECT_EQ(bolt->content["dimensions"][0]["value"], 25.5);
  // JSON numbers compare by value, so it makes no difference whether the file holds 3 or 3.0.
  EXPECT_EQ(bolt->content["dimensions"][1]["value"], 3.0);
  EXPECT_EQ(nut->content["dimensions"][0]["value"], 7.0);
  EXPECT_EQ(nut->content["dimensions"][1]["value"], 2.0) << "the empty cell leaves d2 alone";
}

}  // namespace
