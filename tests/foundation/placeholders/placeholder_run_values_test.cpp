// Run values: date and time, default names, the PDM server, folders, the clipboard, and
// the values of the model an action works on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "support/placeholder_fixture.h"
#include "session/model_files.h"
#include "foundation/placeholders/placeholder_work.h"
#include "system/files.h"

namespace {

using namespace zamtest;
using nlohmann::json;

// Pins the clock and the time zone, so that dates and times can be compared with fixed texts.
class RunValues : public PlaceholderTest {
 protected:
  void SetUp() override {
    PlaceholderTest::SetUp();
    // The value is copied because the pointer from getenv may not survive the setenv below.
    // Whether TZ was set is kept apart, since an empty TZ is not the same as none.
    const char* tz = std::getenv("TZ");
    savedTz_ = tz ? tz : "";
    hadTz_ = tz != nullptr;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // 2026-03-05 14:07:09 UTC
    sys::setClock([] { return int64_t{1772719629}; });
  }
  // Puts back or removes TZ for the tests that follow in the same process; tzset makes the C
  // library take up the change.
  void TearDown() override {
    if (hadTz_) ::setenv("TZ", savedTz_.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
    PlaceholderTest::TearDown();
  }
  // Registers a server and makes it the active one; activeServer has to equal the alias. The
  // object entry is keyed by file name, so "@oid@" finds it for a part named bolt. The session
  // holds a copy, so later changes must go through the session.
  static void addServer() {
    host::Server server;
    server.alias = u"plm";
    server.location = u"http://plm.example.com/Windchill";
    server.workspaces = {u"Main", u"Other"};
    server.activeWorkspace = u"Main";
    server.objects[u"bolt.prt"] = "VR:wt.epm.EPMDocument:4711";
    host::session().servers.push_back(server);
    host::session().activeServer = u"plm";
  }
  std::string savedTz_;
  bool hadTz_ = false;
};

TEST_F(RunValues, DatesAndTimes) {
  const struct {
    const char16_t* in;
    const char16_t* want;
  } cases[] = {
      {u"@date@", u"2026-03-05"},   {u"@datede@", u"05.03.2026"},  {u"@dateen@", u"05-03-2026"},
      {u"@dateus@", u"03-05-2026"}, {u"@dateusshort@", u"03-05-26"}, {u"@time@", u"14-07"},
      {u"@timede@", u"14:07"},      {u"@timeen@", u"02:07 PM"},    {u"@time_with_seconds@", u"14-07-09"},
  };
  for (const auto& c : cases) EXPECT_EQ(sub(c.in).text, c.want) << zam::toUtf8(c.in);
}

TEST_F(RunValues, SessionValuesWithoutModel) {
  // Takes the first default name for parts, so the next free one is PRT0002, while assemblies and
  // drawings still start at 0001.
  host::ModelBuilder(u"prt0001", host::kPart).add();
  addServer();
  // One folder is given without a final slash and one with it; both values end in exactly one.
  host::session().configOptions[u"pro_material_dir"] = host::ConfigOption{u"/opt/materials", true};
  host::session().configOptions[u"pro_format_dir"] = host::ConfigOption{u"/opt/formats/", true};
  const struct {
    const char16_t* in;
    std::u16string want;
  } cases[] = {
      {u"@creoname:prt@ @creoname:asm@ @creoname:drw@", u"PRT0002 ASM0001 DRW0001"},
      {u"@wtservername@|@wtserverurl@|@wtserverws@", u"plm|http://plm.example.com/Windchill|Main"},
      {u"@curworkdir@", zam::fromUtf8(temp_.path() + "/")},
      {u"@pro_material_dir@|@pro_format_dir@", u"/opt/materials/|/opt/formats/"},
  };
  for (const auto& c : cases) EXPECT_EQ(sub(c.in).text, c.want) << zam::toUtf8(c.in);

  // Without an active server the three server values stay.
  host::session().activeServer.clear();
  // The server is still registered; only the active alias was cleared.
  EXPECT_EQ(sub(u"@wtservername@").text, u"@wtservername@");
  // Without the options the folders are empty.
  host::session().configOptions.clear();
  // The brackets make an empty value visible and tell it from a placeholder that stays.
  EXPECT_EQ(sub(u"[@pro_format_dir@]").text, u"[]");
}

TEST_F(RunValues, ClipboardTextShorterThan64Characters) {
  // No text has been put on the clipboard yet, so the placeholder stays, as it does for a text
  // that is too long.
  EXPECT_EQ(sub(u"@clipboard@").text, u"@clipboard@");
  sys::setClipboardText(std::u16string(63, u'c'));
  EXPECT_EQ(sub(u"@clipboard@").text, std::u16string(63, u'c'));
  sys::setClipboardText(std::u16string(64, u'c'));
  // 64 characters are the first length refused; the text is not cut to 63.
  EXPECT_EQ(sub(u"@clipboard@").text, u"@clipboard@");
}

// One part carries a value for each model placeholder tested, so no fallback is involved except
// for the sheet and selection values, which stay as written with result 0.
TEST_F(RunValues, ModelValues) {
  addServer();
  const std::string folder = temp_.path() + "/models";
  sys::createDirectory(folder);
  host::Model& part =
      host::ModelBuilder(u"bolt", host::kPart)
          .feature(1, 923, u"DTM1")
          .feature(5, 917, u"PROTRUSION")
          .feature(9, 923, u"FOOTER_DTM")
          .content("genericName", "BOLT_GENERIC")
          .content("commonName", "Hex bolt")
          .content("regenerationStatus", "needs regeneration")
          .content("simplifiedReps", json::array({{{"name", "MASTER REP"}}, {{"name", "LIGHT"}}}))
          .content("activeSimplifiedRep", "LIGHT")
          .content("combinedStates", json::array({{{"name", "ALL"}}, {{"name", "SECTIONED"}}}))
          .content("activeCombinedState", "SECTIONED")
          .add();
  // Index 2 is the feature with id 9. As a footer feature it is passed over, so "@lastfeatid@"
  // gives 5 although 9 comes later.
  part.features[2].data = json{{"footer", true}};
  part.originFolder = folder;
  part.version = 3;
  const struct {
    const char16_t* in;
    std::u16string want;
  } cases[] = {
      {u"@mdln@.@filename@", u"BOLT.BOLT"},
      {u"@mdltype@", u"prt"},
      {u"@regen_status@", u"PRO_SOLID_NEEDS_REGENERATION"},
      {u"@oid@", u"VR:wt.epm.EPMDocument:4711"},
      {u"@cursimprep@", u"LIGHT"},
      {u"@genname@ @curcombstate@", u"BOLT_GENERIC SECTIONED"},
      {u"@common@", u"Hex bolt"},
      {u"@mdlpath@|@mdlpathr@|@filepath@", zam::fromUtf8(folder + "/|" + folder + "/|" + folder + "/")},
      {u"@lastfeatid@", u"5"},
      {u"@fileversion@ @mdlno@", u".3 3"},
      // Sheet values belong to drawings only.
      {u"@sheetno@", u"@sheetno@"},
      // Nothing selected: the selection values stay.
      {u"@selmdln@", u"@selmdln@"},
  };
  for (const auto& c : cases) {
    const Substituted s = sub(c.in, handle(part));
    EXPECT_EQ(s.result, 0) << zam::toUtf8(c.in);
    EXPECT_EQ(s.text, c.want) << zam::toUtf8(c.in);
  }
}

// The fallbacks differ by placeholder: a fixed word for the object id, "-" for generic and
// combined state, an empty text for the folder, -1 for the version, and for others the placeholder
// itself.
TEST_F(RunValues, MissingModelValuesTakeTheirFallbacks) {
  // Never saved, no server, no states, no generic.
  host::Model& part = host::ModelBuilder(u"new", host::kPart).add();
  // An empty origin folder stands for a model that was never saved.
  part.originFolder.clear();
  host::Model& drawing = host::ModelBuilder(u"new", host::kDrawing).add();
  const struct {
    host::Model* model;
    const char16_t* in;
    const char16_t* want;
  } cases[] = {
      {&part, u"@oid@", u"no_oid"},
      {&part, u"@genname@|@curcombstate@", u"-|-"},
      {&part, u"[@mdlpath@]", u"[]"},
      {&part, u"@fileversion@ @mdlno@", u".-1 -1"},
      {&part, u"@cursimprep@ @common@ @lastfeatid@", u"@cursimprep@ @common@ @lastfeatid@"},
      {&part, u"@regen_status@", u"PRO_SOLID_REGENERATED"},
      {&drawing, u"@mdltype@ @genname@ @regen_status@", u"drw - @regen_status@"},
      // A drawing without sheets: every sheet value becomes "-".
      {&drawing, u"@sheetno@@maxpage@@cursheetname@@cursheetcurmdlscaleISO@", u"----"},
  };
  for (const auto& c : cases) EXPECT_EQ(sub(c.in, handle(*c.model)).text, c.want) << zam::toUtf8(c.in);
}

// The model handed in is the assembly, yet the values come from the selected component, the screw.
TEST_F(RunValues, SelectedComponent) {
  const std::string folder = temp_.path() + "/lib";
  sys::createDirectory(folder);
  host::Model& screw = host::ModelBuilder(u"screw", host::kPart).add();
  screw.originFolder = folder;
  screw.version = 2;
  host::Model& assembly =
      host::ModelBuilder(u"top", host::kAssembly)
          .feature(11, 1000, u"SCREW")
          .content("components", json::array({{{"feature", 11}, {"model", "SCREW"}, {"type", "part"}}}))
          .add();
  host::Selection selection;
  selection.top = &assembly;
  // The path leads through feature 11 of the assembly, the same number as in its component entry,
  // down to the screw.
  selection.componentPath = {11};
  selection.itemType = host::kPart;
  selection.itemId = -1;
  selection.itemOwner = &screw;
  host::session().selectionBuffer.push_back(selection);
  EXPECT_EQ(sub(u"@selmdlpath@|@selmdln@|@selfilename@", handle(assembly)).text,
            zam::fromUtf8(folder + "/|SCREW|SCREW"));
}

// The folder is found by the content of its .paj file: ws1 names another workspace, ws2 has
// "name=main". That matches the active "Main", so case does not matter.
TEST_F(RunValues, WorkerDirFindsTheFolderOfTheActiveWorkspace) {
  addServer();
  const std::string cache = temp_.path() + "/cache";
  temp_.write("cache/ws1/one.paj", "workspace other\n");
  temp_.write("cache/ws2/two.paj", "name=main\n");
  host::Model& part = host::ModelBuilder(u"bolt", host::kPart).add();
  const std::u16string in = u"@workerdir:" + zam::fromUtf8(cache) + u"@/x";
  // The slash before x is the one from the input; the placeholder adds none of its own.
  EXPECT_EQ(sub(in, handle(part)).text, zam::fromUtf8(cache + "/ws2/x"));

  // No folder qualifies: the placeholder stays and every path inspected is logged.
  host::session().findServer(u"plm")->activeWorkspace = u"Nowhere";
  // Neither .paj file mentions "Nowhere", so the text comes back unchanged.
  EXPECT_EQ(sub(in, handle(part)).text, in);
  EXPECT_TRUE(logHas(cache + "/ws1/one.paj"));
  // A folder that cannot be listed is an object-toolkit failure.
  EXPECT_EQ(sub(u"@workerdir:/no/such/folder@", handle(part)).text, u"@workerdir:/no/such/folder@");
  EXPECT_TRUE(logHas("@workerdir@ - failure"));
}

// Adds a drawing with two sheets that differ in size, scale and format to the pinned clock of the
// base fixture.
class SheetValues : public RunValues {
 protected:
  void SetUp() override {
    RunValues::SetUp();
    // Part and drawing share the name bolt; the drawing's model entry tells them apart by type.
    // Part and format are created before the drawing whose content names them.
    host::ModelBuilder(u"bolt", host::kPart).add();
    host::ModelBuilder(u"a3_form", host::kFormat).add();
    drawing_ = &host::ModelBuilder(u"bolt", host::kDrawing)
                    .content("models", json::array({{{"name", "BOLT"}, {"type", "part"}}}))
                    .content("sheets", json::array({
                                           {{"name", "MAIN"}, {"size", "A3"}, {"scale", 0.5}, {"format", "A3_FORM"}},
                                           {{"name", "DETAIL"}, {"size", "variable"}, {"width", 10.0},
                                            {"height", 5.5}, {"scale", 0.3333333}},
                                       }))
                    .add();
  }
  host::Model* drawing_ = nullptr;
};

TEST_F(SheetValues, OnEachSheetOfATwoSheetDrawing) {
  // Ten values in one text, separated by bars, so that a value that is empty or in the wrong place
  // is seen at once.
  const char16_t* all = u"@sheetno@|@pageno@|@maxpage@|@curdrwmdln@|@curdrwmdltype@|@cursheetsize@|"
                        u"@cursheetcurmdlscale@|@cursheetcurmdlscaleISO@|@cursheetname@|@cursheetformat@";
  EXPECT_EQ(sub(all, handle(*drawing_)).text, u"1|1|2|BOLT|prt|A3|0.500000|1:2|MAIN|A3_FORM");
  // Sheets are counted from 1. The second has a variable size, written as width and height with
  // six decimals, and no format, which gives "-". Its scale is rounded to 0.333333 as a number,
  // while the ratio keeps all seven decimals.
  drawing_->content["currentSheet"] = 2;
  EXPECT_EQ(sub(all, handle(*drawing_)).text,
            u"2|2|2|BOLT|prt|var 10.000000:5.500000|0.333333|3333333:10000000|DETAIL|-");
}

// Needs no host session, since the function works on the number alone. The ratio is reduced:
// 250.25 is 1001/4. A scale such as 1e30, whose numerator does not fit an int, gives "-" instead
// of a wrong ratio.
TEST(ScaleAsRatio, WithoutOverflow) {
  const struct {
    double scale;
    const char16_t* want;
  } cases[] = {
      {0.5, u"1:2"},      {2.0, u"2:1"},        {0.0, u"0:1"},
      {0.3333333, u"3333333:10000000"},
      // 100 times the denominator does not fit an int.
      {100.0, u"100:1"},  {250.25, u"1001:4"},  {1e30, u"-"},
  };
  for (const auto& c : cases) EXPECT_EQ(zam::scaleAsRatio(c.scale), c.want) << c.scale;
}

}  // namespace
