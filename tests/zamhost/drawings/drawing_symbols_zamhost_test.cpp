// End to end: zamhost runs a packaged list that places a symbol on every sheet of a
// drawing, moves one instance, deletes another and clears the stored path of every
// definition; the saved drawing holds exactly that.
#include <gtest/gtest.h>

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

TEST(ZamhostDrawingSymbols, PlacedMovedAndDeletedSymbolsAreSavedWithBarePaths) {
  const zamtest::ZamhostSession session;
  host::ModelBuilder(u"plan", host::kDrawing)
      .content("sheets", json::parse(R"([{"size": "A3"}, {"size": "A4"},
        {"size": "A3", "transform": [[0.5, 0, 0, 0], [0, 0.5, 0, 0], [0, 0, 1, 0], [10, 20, 0, 1]]}])"))
      .content("currentSheet", 2)
      .writeFile(session.work);
  session.dir.write("symbols/weld.sym.2", R"({"format": "zam-symbol", "name": "WELD",
    "groups": [{"name": "TOP"}, {"name": "FILLET", "parent": "TOP"}],
    "entities": [{"type": "line", "from": [0, 0], "to": [4, 4]}],
    "texts": [{"name": "SIZE", "prompt": "Weld size"}]})");

  const std::string list = zamtest::actionList(
      "  <a type=\"addSymbol\" version=\"3\" forDRW=\"true\" sympath=\"" + session.root + "symbols\" symname=\"weld\" "
      "posx_0=\"-20\" posy_0=\"30\" fn_0=\"\"/>\n"
      "  <a type=\"moveSymbol\" version=\"3\" forDRW=\"true\" symname_0=\"WELD\" sheet_0=\"3\" "
      "nposx_0=\"110\" nposy_0=\"-47\"/>\n"
      "  <a type=\"deleteSymbol\" version=\"3\" forDRW=\"true\" posx_0=\"402\" posy_0=\"28\" sheet_0=\"1\"/>\n"
      "  <a type=\"removeSymbolPaths\" version=\"3\" forDRW=\"true\" filter=\"*\"/>\n");
  session.writePackage({{"symbols.xml", list}});
  const HostRun run = session.run("--batch --run std.zpk symbols.xml --tick plan.drw "
                                  "--save plan.drw");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_NE(run.output.find("zamhost: saved plan.drw"), std::string::npos) << run.output;

  const json saved = json::parse(zamtest::readFile(session.work + "/plan.drw.2"))["content"];
  ASSERT_EQ(saved["symbolDefinitions"].size(), 1u) << saved.dump(1);
  const json& def = saved["symbolDefinitions"][0];
  EXPECT_EQ(def["name"], "WELD");
  EXPECT_EQ(def["path"], "WELD");
  EXPECT_EQ(def["groups"][1], json::parse(R"({"name": "FILLET", "parent": "TOP"})"));
  // Sheet 1 (A3) lost its instance; sheet 2 (A4, 297 wide) keeps (277, 30); the instance
  // of sheet 3 moved to (110, 250) on the sheet, (200, 460) in the drawing.
  json where = json::array();
  for (const auto& s : saved["symbols"]) {
    EXPECT_EQ(s["definition"], def["id"]);
    EXPECT_EQ(s["displayed"], true);
    where.push_back({s["sheet"], s["attachment"]["location"]});
  }
  EXPECT_EQ(where, json::parse(R"([[2, [277.0, 30.0, 0.0]], [3, [200.0, 460.0, 0.0]]])"));
  EXPECT_EQ(saved["currentSheet"], 2);
}

}  // namespace
