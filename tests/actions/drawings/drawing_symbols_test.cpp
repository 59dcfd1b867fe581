// addSymbol, moveSymbol, deleteSymbol, changeSymbolGroup, updateSymbolDefinitions and
// removeSymbolPaths through the dispatcher on a drawing of two sheets: sheet 1 A3 (420 x
// 297) whose transform halves drawing coordinates and shifts them by (10, 20), sheet 2
// A4 with the identity transform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/drawing_fixture.h"
#include "engine/frame/dispatcher.h"
#include "foundation/text/text.h"
#include "session/session.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;
using zamtest::ActionXml;
using zamtest::hasLineEndingWith;

// Groups TOP > MIDDLE > INNER and a separate OTHER.
std::string symbolFile(const std::string& name, const std::string& prompt = "Weld size") {
  // Parents are given by group name. The prompt is the part that tests vary, to tell from which
  // file a definition was read.
  return json{{"format", "zam-symbol"},
              {"name", name},
              {"groups",
               {{{"name", "TOP"}},
                {{"name", "MIDDLE"}, {"parent", "TOP"}},
                {{"name", "INNER"}, {"parent", "MIDDLE"}},
                {{"name", "OTHER"}}}},
              {"entities", {{{"type", "line"}, {"from", {0, 0}}, {"to", {5, 5}}}}},
              {"texts", {{{"name", "SIZE"}, {"prompt", prompt}}}}}
      .dump();
}

// Puts a symbol file into a temporary folder and a drawing into the session, and offers helpers
// that either run actions or write definitions and instances straight into the drawing's content.
// The direct way lets a test begin from a known state without relying on addSymbol.
class DrawingSymbolsTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    json sheets = json::array({{{"size", "A3"}, {"format", "A3_FORM"}}, {{"size", "A4"}, {"format", "A4_FORM"}}});
    sheets[0]["transform"] = {{0.5, 0, 0, 0}, {0, 0.5, 0, 0}, {0, 0, 1, 0}, {10, 20, 0, 1}};
    // The sheets passed here take the place of the default ones, so the drawing has two sheets
    // despite the helper's name.
    drawing_ = &zamtest::addThreeSheetDrawing(sheets);
    temp_.write("symbols/weld.sym", symbolFile("WELD"));
    folder_ = zam::fromUtf8(temp_.file("symbols"));
  }
  int run(const std::u16string& attributes) {
    ActionXml doc(u"<a version=\"3\" forDRW=\"true\" " + attributes + u"/>");
    ProMdl handle = zamtest::handle(*drawing_);
    std::u16string name = u"PLAN", type = u"DRW";
    return zam::dispatchAction(doc.action(), &handle, name, type);
  }
  // Runs addSymbol on the temporary folder; the caller supplies the numbered attributes for
  // position, sheet and format filter.
  int add(const std::u16string& slots, const std::u16string& name = u"WELD") {
    return run(u"type=\"addSymbol\" sympath=\"" + folder_ + u"\" symname=\"" + name + u"\" " + slots);
  }
  // Adds a null entry to the content when there are no symbols yet, so call it only once they
  // exist.
  json& symbols() { return drawing_->content["symbols"]; }
  // Asks contains first, because operator[] on a missing key would add a null entry and so change
  // the very content that is being checked.
  size_t symbolCount() const { return drawing_->content.contains("symbols") ? drawing_->content["symbols"].size() : 0; }
  // A definition of the groups of symbolFile, as the drawing keeps it.
  void putDefinition(int id, const std::string& name) {
    // Reuses the file's body, drops the format marker that belongs to the file alone, and adds the
    // id and path. The path lies outside the temporary folder, so it can be told from one that
    // addSymbol writes.
    json body = json::parse(symbolFile(name));
    body.erase("format");
    body["id"] = id;
    body["path"] = "/old/place/" + name;
    drawing_->content["symbolDefinitions"].push_back(body);
  }
  // Takes x and y in drawing coordinates, not sheet coordinates, and numbers the instances in the
  // order of the calls. They start with groupOption 1 and no groups, the state that the group test
  // expects to see changed.
  void putSymbol(int definition, int sheet, double x, double y) {
    drawing_->content["symbols"].push_back({{"id", nextId_++},
                                            {"definition", definition},
                                            {"sheet", sheet},
                                            {"displayed", true},
                                            {"attachment", {{"type", 1}, {"location", {x, y, 0.0}}}},
                                            {"groupOption", 1},
                                            {"groups", json::array()}});
  }
  // (id, sheet, x, y) of every instance.
  std::vector<std::vector<double>> placed() {
    // The ids and sheets are turned into doubles so that a whole instance fits in one row and
    // compares with a plain list.
    std::vector<std::vector<double>> out;
    if (!drawing_->content.contains("symbols")) return out;
    for (const auto& s : symbols())
      out.push_back({s["id"].get<double>(), s["sheet"].get<double>(), s["attachment"]["location"][0].get<double>(),
                     s["attachment"]["location"][1].get<double>()});
    return out;
  }

  host::Model* drawing_ = nullptr;
  std::u16string folder_;
  // Has to go back to 1 when a test empties the symbols between cases, or the expected ids no
  // longer fit.
  int nextId_ = 1;
};

TEST_F(DrawingSymbolsTest, AddSymbolPlacesAtTheMappedDrawingPoint) {
  drawing_->content["currentSheet"] = 2;
  // Slot 0 names its sheet and passes any format with its empty filter. Slot 1 names no sheet and
  // lands on sheet 2, whose format A4_FORM matches a4* without regard to case. Sheet 2 has the
  // identity transform, so 50 and 60 stay as they are.
  EXPECT_EQ(add(u"posx_0=\"-20\" posy_0=\"30\" sheet_0=\"1\" fn_0=\"\" posx_1=\"50\" posy_1=\"60\" fn_1=\"a4*\""), 0);
  // 400 on a sheet 420 wide; (400 - 10) / 0.5 and (30 - 20) / 0.5 in the drawing.
  EXPECT_EQ(placed(), (std::vector<std::vector<double>>{{1, 1, 780, 20}, {2, 2, 50, 60}}));
  const json& def = drawing_->content["symbolDefinitions"];
  // Two instances are placed, yet they share a single definition.
  ASSERT_EQ(def.size(), 1u);
  EXPECT_EQ(def[0]["name"], "WELD");
  // The last part of the path is the name inside the file, WELD, not the file name weld.sym.
  EXPECT_EQ(def[0]["path"], temp_.file("symbols") + "/WELD");
  EXPECT_EQ(def[0]["texts"][0]["prompt"], "Weld size");
  EXPECT_EQ(symbols()[0]["definition"], def[0]["id"]);
  EXPECT_EQ(symbols()[0]["displayed"], true);
  EXPECT_EQ(symbols()[0]["values"], (json{{"SIZE", ""}}));
  // Slot 0 places on sheet 1 while sheet 2 is current, so this would catch a sheet switch that is
  // not undone.
  EXPECT_EQ(drawing_->content["currentSheet"], 2) << "the current sheet is made current again";
  const auto lines = zamtest::runLogLines();
  // The first line shows the sheet position after counting from the edge, 420 - 20 = 400, and the
  // second the same point in drawing coordinates.
  EXPECT_TRUE(hasLineEndingWith(lines, "Input position x: 400.000000, y:30.000000"));
  EXPECT_TRUE(hasLineEndingWith(lines, "Recalc input position x: 780.000000, y:20.000000"));
  EXPECT_TRUE(hasLineEndingWith(lines, "Symbol instance is created and displayed"));
}

// The folder holds only weld.sym, so neither wanted name can come from a file. The definition in
// the drawing is used instead, and the two cases show that case is ignored in both directions.
TEST_F(DrawingSymbolsTest, AddSymbolFallsBackOnTheDrawingsOwnDefinitionWithoutCase) {
  const struct {
    std::string defined;
    std::u16string wanted;
  } cases[] = {{"Weld_Sym", u"WELD_SYM"}, {"WELD_SYM", u"weld_sym"}};
  for (const auto& c : cases) {
    drawing_->content.erase("symbols");
    drawing_->content["symbolDefinitions"] = json::array();
    putDefinition(7, c.defined);
    EXPECT_EQ(add(u"posx_0=\"10\" posy_0=\"10\" sheet_0=\"2\" fn_0=\"\"", c.wanted), 0);
    ASSERT_EQ(symbolCount(), 1u) << c.defined;
    EXPECT_EQ(symbols()[0]["definition"], 7);
    // The existing definition is used as it is and no second one is added.
    EXPECT_EQ(drawing_->content["symbolDefinitions"].size(), 1u);
  }
}

// Position, name and sheet each narrow the search. The tolerance of 5 is inclusive, so 105 is
// deleted and 105.1 stays. A name alone searches both sheets, and sheet_0 limits it to one. A
// negative target counts from the edge of the instance's own sheet: -7 on sheet 2, 297 wide,
// becomes 290.
TEST_F(DrawingSymbolsTest, SearchActionsFindInstancesByPositionAndName) {
  const struct {
    std::u16string action;
    std::vector<std::vector<double>> after;
  } cases[] = {
      // Sheet 2 maps 1:1; the instances lie 4.9, 5.0 and 5.1 from (100, 100).
      {u"type=\"deleteSymbol\" posx_0=\"100\" posy_0=\"100\" sheet_0=\"2\"",
       {{1, 1, 780, 20}, {4, 2, 105.1, 100}, {5, 2, 20, 20}}},
      {u"type=\"deleteSymbol\" symname_0=\"WELD\"", {{5, 2, 20, 20}}},
      {u"type=\"deleteSymbol\" symname_0=\"WELD\" sheet_0=\"1\"",
       {{2, 2, 104.9, 100}, {3, 2, 105, 100}, {4, 2, 105.1, 100}, {5, 2, 20, 20}}},
      // Sheet 1 at (400, 30) is drawing (780, 20); the new place (100, 50) is (180, 60).
      {u"type=\"moveSymbol\" nposx_0=\"100\" nposy_0=\"50\" posx_0=\"-20\" posy_0=\"30\"",
       {{1, 1, 180, 60}, {2, 2, 104.9, 100}, {3, 2, 105, 100}, {4, 2, 105.1, 100}, {5, 2, 20, 20}}},
      {u"type=\"moveSymbol\" nposx_0=\"-7\" nposy_0=\"1\" symname_0=\"OTH*\"",
       {{1, 1, 780, 20}, {2, 2, 104.9, 100}, {3, 2, 105, 100}, {4, 2, 105.1, 100}, {5, 2, 290, 1}}},
  };
  for (const auto& c : cases) {
    // Each case deletes or moves instances, so definitions, instances and the id counter are built
    // anew.
    drawing_->content["symbolDefinitions"] = json::array();
    drawing_->content["symbols"] = json::array();
    nextId_ = 1;
    putDefinition(1, "WELD");
    putDefinition(2, "OTHER");
    putSymbol(1, 1, 780, 20);
    putSymbol(1, 2, 104.9, 100);
    putSymbol(1, 2, 105, 100);
    putSymbol(1, 2, 105.1, 100);
    // The only instance of OTHER, so that a search by name has something to leave alone.
    putSymbol(2, 2, 20, 20);
    EXPECT_EQ(run(c.action), 0);
    EXPECT_EQ(placed(), c.after) << zam::toUtf8(c.action);
  }
}

TEST_F(DrawingSymbolsTest, ChangeSymbolGroupShowsTheMatchedGroupWithItsAncestors) {
  drawing_->content["symbolDefinitions"] = json::array();
  putDefinition(1, "WELD");
  putSymbol(1, 2, 50, 50);
  putSymbol(1, 2, 200, 200);
  EXPECT_EQ(run(u"type=\"changeSymbolGroup\" posx_0=\"50\" posy_0=\"50\" nvariant_0=\"INN*\""), 0);
  EXPECT_EQ(symbols()[0]["groupOption"], 3);
  // The groups run from the outermost ancestor down to the match: INN* finds INNER, and its
  // parents are put before it.
  EXPECT_EQ(symbols()[0]["groups"], (json{"TOP", "MIDDLE", "INNER"}));
  EXPECT_EQ(symbols()[1]["groups"], json::array()) << "only the instance found changes";
  EXPECT_EQ(zamtest::linesEndingWith(zamtest::runLogLines(), "get it"), 2u);

  // The name matches both instances but the group pattern matches nothing, so the whole content
  // has to stay equal to this copy.
  const json before = drawing_->content;
  EXPECT_EQ(run(u"type=\"changeSymbolGroup\" symname_0=\"WELD\" nvariant_0=\"NONE\""), 0);
  EXPECT_EQ(drawing_->content, before);
  EXPECT_TRUE(hasLineEndingWith(zamtest::runLogLines(), "No group of the symbol matches NONE"));
}

TEST_F(DrawingSymbolsTest, UpdateSymbolDefinitionsReadsTheFolderOrTheOption) {
  temp_.write("other/weld.sym.3", symbolFile("WELD", "from other"));
  // The number after .sym is compared as a number: 12 beats 3, whereas a comparison as text would
  // pick 3.
  temp_.write("other/weld.sym.12", symbolFile("WELD", "newest"));
  const std::u16string other = zam::fromUtf8(temp_.file("other"));
  auto& options = host::session().configOptions;
  const struct {
    std::u16string attributes;
    bool optionSet;
    std::u16string optionBefore;
    std::string prompt;
  } cases[] = {
      {u"insertMode=\"1\" path=\"" + other + u"\"", true, folder_, "newest"},
      {u"insertMode=\"2\" path=\"" + other + u"\"", true, folder_, "newest"},
      {u"insertMode=\"2\" path=\"" + other + u"\"", true, u"", "newest"},
      {u"insertMode=\"2\" path=\"" + other + u"\"", false, u"", "newest"},
      {u"", true, folder_, "Weld size"},
      {u"", false, u"", "unchanged"},
  };
  for (const auto& c : cases) {
    drawing_->content["symbolDefinitions"] = json::array();
    putDefinition(1, "WELD");
    // A marker that no file contains, so a changed prompt proves that the definition was read
    // again and shows from which file.
    drawing_->content["symbolDefinitions"][0]["texts"][0]["prompt"] = "unchanged";
    // The options belong to the session and outlast a case, so the entry is cleared before each
    // one sets its own start.
    options.erase(u"pro_symbol_dir");
    if (c.optionSet) options[u"pro_symbol_dir"] = {c.optionBefore, true};
    EXPECT_EQ(run(u"type=\"updateSymbolDefinitions\" " + c.attributes), 0);
    EXPECT_EQ(drawing_->content["symbolDefinitions"][0]["texts"][0]["prompt"], c.prompt) << zam::toUtf8(c.attributes);
    // With insertMode 2 the option exists afterwards even where the case began without it, holding
    // the value in optionBefore. Only the last case, with neither attributes nor option, expects
    // it to be absent.
    if (c.optionSet || c.attributes.find(u"insertMode=\"2\"") != std::u16string::npos) {
      ASSERT_TRUE(options.count(u"pro_symbol_dir"));
      EXPECT_EQ(options[u"pro_symbol_dir"].value, c.optionBefore) << "the option is set back";
    } else {
      EXPECT_FALSE(options.count(u"pro_symbol_dir")) << "the option is not touched";
    }
  }
  EXPECT_TRUE(hasLineEndingWith(zamtest::runLogLines(), "No update for WELD found."));
}

TEST_F(DrawingSymbolsTest, RemoveSymbolPathsLeavesTheBareName) {
  drawing_->content["symbolDefinitions"] = json::array();
  putDefinition(1, "WELD");
  putDefinition(2, "OTHER");
  // Moved out of reach of the filter, to show that only matching paths are cut.
  drawing_->content["symbolDefinitions"][1]["path"] = "/keep/OTHER";
  EXPECT_EQ(run(u"type=\"removeSymbolPaths\" filter=\"/old/*\""), 0);
  EXPECT_EQ(drawing_->content["symbolDefinitions"][0]["path"], "WELD");
  EXPECT_EQ(drawing_->content["symbolDefinitions"][1]["path"], "/keep/OTHER");
  EXPECT_TRUE(hasLineEndingWith(zamtest::runLogLines(), "Symbol path for WELD is removed"));
}

TEST_F(DrawingSymbolsTest, BadInputIsLoggedAndChangesNothing) {
  temp_.write("symbols/notjson.sym", "{ not json");
  temp_.write("symbols/noname.sym", R"({"format": "zam-symbol", "groups": []})");
  // A and B name each other as parent, so following the ancestors would never come to an end; the
  // file has to be refused when it is read.
  temp_.write("symbols/loop.sym", R"({"format": "zam-symbol", "name": "LOOP", "groups": [{"name": "A", "parent": "B"}, {"name": "B", "parent": "A"}]})");
  const std::u16string longName(300, u'W');
  // Here the overlong name is inside a file with a short name; the case with longName puts it into
  // the attribute instead.
  temp_.write("symbols/long.sym", symbolFile(std::string(300, 'W')));
  drawing_->content["currentSheet"] = 1;
  drawing_->content["symbolDefinitions"] = json::array();
  putDefinition(1, "WELD");
  // Gives the deleteSymbol case something to lose: if sheet abc were read as 0 it could mean all
  // sheets, and the pattern * would then remove this instance.
  putSymbol(1, 2, 50, 50);
  const struct {
    std::u16string action;
    std::string logged;
  } cases[] = {
      {u"type=\"addSymbol\" sympath=\"" + folder_ + u"\" symname=\"notjson\" posx_0=\"1\" posy_0=\"1\" fn_0=\"\"",
       "Failure while retrieving the symbol"},
      {u"type=\"addSymbol\" sympath=\"" + folder_ + u"\" symname=\"noname\" posx_0=\"1\" posy_0=\"1\" fn_0=\"\"",
       "Failure while retrieving the symbol"},
      {u"type=\"addSymbol\" sympath=\"" + folder_ + u"\" symname=\"loop\" posx_0=\"1\" posy_0=\"1\" fn_0=\"\"",
       "Failure while retrieving the symbol"},
      {u"type=\"addSymbol\" sympath=\"" + folder_ + u"\" symname=\"long\" posx_0=\"1\" posy_0=\"1\" fn_0=\"\"",
       "Failure while retrieving the symbol"},
      {u"type=\"addSymbol\" sympath=\"" + folder_ + u"\" symname=\"" + longName + u"\" posx_0=\"1\" posy_0=\"1\" fn_0=\"\"",
       "Failure while retrieving the symbol"},
      {u"type=\"addSymbol\" sympath=\"" + folder_ + u"\" symname=\"../symbols/weld\" posx_0=\"1\" posy_0=\"1\" fn_0=\"\"",
       "is no file name"},
      {u"type=\"addSymbol\" sympath=\"" + folder_ + u"\" symname=\"WELD\" posx_0=\"1\" posy_0=\"1\" fn_0=\"\" sheet_0=\"abc\"",
       "The sheet number abc of slot 0 is no number"},
      {u"type=\"deleteSymbol\" symname_0=\"*\" sheet_0=\"abc\"", "The sheet number abc of slot 0 is no number"},
  };
  for (const auto& c : cases) {
    const json before = drawing_->content;
    // Several cases expect the same message, so only lines logged after this point may count.
    const size_t logged = zamtest::runLogLines().size();
    EXPECT_EQ(run(c.action), 0);
    EXPECT_EQ(drawing_->content, before) << zam::toUtf8(c.action);
    EXPECT_TRUE(zamtest::contains(zamtest::runLogLinesFrom(logged), c.logged)) << zam::toUtf8(c.action);
  }
  // A drawing without definitions ends these at once.
  drawing_->content.erase("symbolDefinitions");
  // Both actions would otherwise have work to do: the second filter matches any path, and the
  // first is the mode that can leave the option behind.
  for (const std::u16string& action :
       {std::u16string(u"type=\"updateSymbolDefinitions\" insertMode=\"2\" path=\"x\""),
        std::u16string(u"type=\"removeSymbolPaths\" filter=\"*\"")}) {
    host::session().configOptions.erase(u"pro_symbol_dir");
    const json before = drawing_->content;
    EXPECT_EQ(run(action), 0);
    EXPECT_EQ(drawing_->content, before);
    // Unlike a run with definitions, insertMode 2 must not even create the option here, so the
    // action has to end before it touches it.
    EXPECT_FALSE(host::session().configOptions.count(u"pro_symbol_dir"));
  }
}

// The placeholder between @ signs is replaced by the option's value. The lower-case symname finds
// weld.sym, while the stored path ends in WELD, the name given in the file.
TEST_F(DrawingSymbolsTest, SymbolDirPlaceholderMeansTheOptionsFolder) {
  host::session().configOptions[u"pro_symbol_dir"] = {folder_, true};
  EXPECT_EQ(run(u"type=\"addSymbol\" sympath=\"@pro_symbol_dir@\" symname=\"weld\" posx_0=\"1\" posy_0=\"1\" fn_0=\"\" "
                u"sheet_0=\"2\""),
            0);
  // Stops the test when nothing was placed, since the next line reads the first definition.
  ASSERT_EQ(symbolCount(), 1u);
  EXPECT_EQ(drawing_->content["symbolDefinitions"][0]["path"], temp_.file("symbols") + "/WELD");
}

// Both calls are set to fail before one run, and a line for each message must be in the log. The
// action still returns 0, so a failure shows in the log and in the missing instance, not in the
// result.
TEST_F(DrawingSymbolsTest, FailuresWhileBuildingTheInstanceAreLogged) {
  host::injectFailure("ProDtlsyminstdataAttachtypeSet", PRO_TK_GENERAL_ERROR);
  host::injectFailure("ProDtlsyminstCreate", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(add(u"posx_0=\"1\" posy_0=\"1\" fn_0=\"\" sheet_0=\"2\""), 0);
  EXPECT_EQ(symbolCount(), 0u);
  const auto lines = zamtest::runLogLines();
  EXPECT_TRUE(hasLineEndingWith(lines, "SourceCode - add Symbol failure 4"));
  EXPECT_TRUE(hasLineEndingWith(lines, "Symbol can't be displayed"));
}

}  // namespace
