// End to end: zamhost runs a packaged list that adds a dated two-line note to two sheets of a
// drawing, moves one, deletes the other, sets a sheet scale and makes the assembly the
// drawing's current model; the saved drawing holds exactly that.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "session/builder.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"

namespace {

using nlohmann::json;
using zamtest::HostRun;

// The local date as YYYY-MM-DD; its ten characters and the terminator fit the buffer.
std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

TEST(ZamhostDrawingNotes, NotesScaleAndCurrentModelOfADrawingAreSaved) {
  const zamtest::ZamhostSession session;
  host::ModelBuilder(u"bolt", host::kPart).writeFile(session.work);
  host::ModelBuilder(u"unit", host::kAssembly).writeFile(session.work);
  // Sheet 2 is current, which decides where an action that names no sheet takes effect.
  host::ModelBuilder(u"plan", host::kDrawing)
      .content("sheets", json::parse(R"([{"size": "A3"}, {"size": "A4"}])"))
      .content("currentSheet", 2)
      .content("models", json::parse(R"([{"name": "BOLT", "type": "part"}, {"name": "UNIT", "type": "assembly"}])"))
      .writeFile(session.work);
  session.dir.write("notes/checked.txt", "Checked @date@\r\nBy ZAM\r\n");

  // The two notes start at the same position on different sheets, so the sheet numbers tell them
  // apart. The move finds its note by the second line's text, the deletion by a point 2 units off
  // the note's position in x and y. The scale action names no sheet, and the model is chosen by a
  // pattern that only the assembly fits.
  const std::string list = zamtest::actionList(
      "  <a type=\"addNote\" version=\"3\" forDRW=\"true\" notepath=\"" + session.root + "notes/checked.txt\" "
      "sheet_0=\"1\" posx_0=\"20\" posy_0=\"20\" fn_0=\"\" sheet_1=\"2\" posx_1=\"20\" posy_1=\"20\" fn_1=\"\"/>\n"
      "  <a type=\"moveNote\" version=\"3\" forDRW=\"true\" notetext_0=\"By*\" sheet_0=\"1\" "
      "nposx_0=\"100\" nposy_0=\"-47\"/>\n"
      "  <a type=\"deleteNote\" version=\"3\" forDRW=\"true\" posx_0=\"22\" posy_0=\"18\" sheet_0=\"2\"/>\n"
      "  <a type=\"setSheetScale\" version=\"3\" forDRW=\"true\" scale=\"0.5\"/>\n"
      "  <a type=\"setCurrentDrawingModel\" version=\"3\" forDRW=\"true\" value=\"*.asm\"/>\n");
  session.writePackage({{"notes.xml", list}});
  // The date is taken on both sides of the run, so that a run passing midnight still matches one
  // of them.
  const std::string before = today();
  // Both models are opened ahead of the list, whose last action makes one of them current.
  const HostRun run = session.run("--batch --open bolt.prt --open unit.asm "
                                  "--run std.zpk notes.xml --tick plan.drw --save plan.drw");
  const std::string after = today();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_NE(run.output.find("zamhost: saved plan.drw"), std::string::npos) << run.output;

  json saved = json::parse(zamtest::readFile(session.work + "/plan.drw.2"))["content"];
  ASSERT_EQ(saved["notes"].size(), 1u) << saved.dump(1);
  // The first text of the note's first line, where @date@ has been replaced.
  const std::string dated = saved["notes"][0]["lines"][0][0]["text"];
  EXPECT_TRUE(dated == "Checked " + before || dated == "Checked " + after) << dated;
  // A fixed text takes the date's place once it is checked, so the whole note can be compared with
  // a constant below.
  saved["notes"][0]["lines"][0][0]["text"] = "Checked (date)";
  // Moved to 100 from the left, 47 below the top of the A3 sheet (297 mm high).
  EXPECT_EQ(saved["notes"], json::parse(R"J([{"id": 1, "sheet": 1, "displayed": true,
    "attachment": {"type": 1, "location": [100.0, 250.0, 0.0]},
    "lines": [[{"text": "Checked (date)"}], [{"text": "By ZAM"}]]}])J"));
  // Only the current sheet gained a scale; an added key on the A3 sheet would fail the comparison
  // too.
  EXPECT_EQ(saved["sheets"], json::parse(R"([{"size": "A3"}, {"size": "A4", "scale": 0.5}])"));
  EXPECT_EQ(saved["currentSheet"], 2);
  EXPECT_EQ(saved["currentModel"], "UNIT");
}

}  // namespace
