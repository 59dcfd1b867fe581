// Loading a tolerance table through a temporary folder, removing the drawing models no
// view shows, and component parameters from the first constraint's assembly reference.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/action_run.h"
#include "foundation/settings/settings.h"
#include "session/builder.h"
#include "session/session.h"
#include "support/state_log.h"
#include "support/test_support.h"
#include "support/wide_text.h"
#include "system/codepage.h"
#include "system/environment.h"
#include "system/files.h"

namespace {

using nlohmann::json;
using zamtest::logHas;
using zamtest::runAction;

using zamtest::wide;

// The fixture gives the plug-in a temporary folder inside the test's own directory and runs
// actions by type and attributes. The derived fixtures add a source table or an assembly, and the
// tests compare the model's content, the session's options and the log of the last run.
class ModelActionsTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    // The base set-up must have run before temp_ is used. The trailing slash is needed because
    // file names are appended to temp directly, as in temp + "shaft_aa.ttl".
    temp = temp_.file("ztmp") + "/";
    sys::createDirectory(temp);
    zam::getSettings().tempFolder = temp;
  }
  // The log is cleared before each run, so logHas, logCount and infoLines speak of the latest run
  // only. Tests that run an action twice rely on this for their exact counts.
  int run(host::Model& m, const std::string& type, const std::string& attributes) {
    zamtest::clearRunLog();
    return runAction(wide("<a type=\"" + type + "\" version=\"3\" forPRT=\"true\" forASM=\"true\" forDRW=\"true\" " +
                          attributes + "/>"),
                     reinterpret_cast<ProMdl>(&m));
  }
  std::string temp;
};

// --- loadToleranceTable ---------------------------------------------------------------

class ToleranceTableTest : public ModelActionsTest {
 protected:
  // The source lies in "tables", outside the temporary folder, and under another name than the
  // copy, so a load straight from the source would show in the recorded file path.
  void SetUp() override {
    ModelActionsTest::SetUp();
    source = temp_.write("tables/iso_h7.ttl", "TABLE h7\n");
  }
  const host::ConfigOption& option() { return host::session().configOptions[u"tolerance_table_dir"]; }
  // A model that never loaded a table has no such entry; the empty default lets callers ask for
  // the size without checking first.
  static json loaded(const host::Model& m) { return m.content.value("toleranceTables", json::array()); }
  std::string source;
};

// The action points the option at the temporary folder, loads the copy and then puts the old value
// back. The cases break this at the load and at the restore, and compare the value the option ends
// with.
TEST_F(ToleranceTableTest, TheOptionPointsAtTheCopyForTheLoadOnlyAndComesBackOnEveryRoad) {
  struct Case {
    const char* name;
    bool explicitOption;
    const char* inject;  // an object-toolkit failure
    // The option is set twice in a run, first to the temporary folder and then back. One passing
    // call therefore puts the failure on the restore, while 0 makes the very first load fail.
    int passing;         // calls that work before it
    bool tableLoaded;
    const char16_t* after;
    const char* line;
  } cases[] = {
      {"explicit", true, nullptr, 0, true, u"/user/tol", "loaded"},
      {"unset", false, nullptr, 0, true, u"", "Tolerance table dir need to be set explicit so it can be reset."},
      {"load throws", true, "wfcWSolid::LoadToleranceClass", 0, false, u"/user/tol", "Failure while load tolerance table."},
      {"restore throws", true, "pfcBaseSession::SetConfigOption", 1, true, u"/opt/proe/../Common Files/tol_tables/iso",
       "Can't reset Creo option 'tolerance_table_dir', set to std. path."},
  };
  // The last case needs this: when the restore fails, the option falls back to a path built from
  // PROE_DIR, here "/opt/proe" followed by "/../Common Files/tol_tables/iso". The variable is
  // removed at the end so that it does not reach other tests.
  sys::setEnvironment("PROE_DIR", "/opt/proe");
  for (const Case& c : cases) {
    // The session lives on through the loop, so the value left by the case before is erased first.
    // This also makes the "unset" case start without the option.
    host::session().configOptions.erase(u"tolerance_table_dir");
    if (c.explicitOption) host::session().configOptions[u"tolerance_table_dir"] = {u"/user/tol", true};
    // The distance of c from the start of the array is its index, which names the parts P0 to P3.
    // This works only because c is a reference into the array, and it keeps the parts apart within
    // the one session.
    host::Model& m = host::ModelBuilder(wide(std::string("P") + std::to_string(&c - cases)), host::kPart).add();
    // The failure strikes once, after c.passing good calls, so the fallback value can still be set
    // after the restore has failed.
    if (c.inject) host::injectFailure(c.inject, PRO_TK_GENERAL_ERROR, 1, c.passing);
    EXPECT_EQ(run(m, "loadToleranceTable", "file=\"" + source + "\""), 0) << c.name;
    EXPECT_TRUE(logHas(c.line)) << c.name << "\n" << zamtest::logText();
    EXPECT_EQ(option().value, c.after) << c.name;
    // In the restore case the table counts as loaded, because the load was done before the option
    // was put back. The assertion also protects the reads of element 0.
    ASSERT_EQ(loaded(m).size(), c.tableLoaded ? 1u : 0u) << c.name;
    if (c.tableLoaded) {
      EXPECT_EQ(loaded(m)[0].value("class", ""), "aa");
      EXPECT_EQ(loaded(m)[0].value("file", ""), temp + "shaft_aa.ttl") << "read from the plug-in's temporary folder";
      EXPECT_EQ(loaded(m)[0].value("text", ""), "TABLE h7\n");
    }
  }
  sys::unsetEnvironment("PROE_DIR");
}

// Two ways for the copy to fail: the source is missing, then the source is readable but the folder
// refuses the write. Both must end before a load and leave the user's option as it was.
TEST_F(ToleranceTableTest, ASourceThatCannotBeCopiedLoadsNothingAndLeavesTheOption) {
  host::session().configOptions[u"tolerance_table_dir"] = {u"/user/tol", true};
  // An earlier action's copy must not be loaded in place of a missing table.
  temp_.write("ztmp/shaft_aa.ttl", "EARLIER\n");
  host::Model& m = host::ModelBuilder(u"P", host::kPart).add();
  EXPECT_EQ(run(m, "loadToleranceTable", "file=\"" + temp_.file("tables/missing.ttl") + "\""), 0);
  EXPECT_TRUE(logHas("missing.ttl can't be read"));
  EXPECT_TRUE(loaded(m).empty());
  // The earlier copy is gone although nothing took its place, so a later load cannot pick it up
  // either.
  EXPECT_FALSE(sys::fileExists(temp + "shaft_aa.ttl"));
  EXPECT_EQ(option().value, u"/user/tol");

  sys::denyWrites(temp);
  EXPECT_EQ(run(m, "loadToleranceTable", "file=\"" + source + "\""), 0);
  EXPECT_TRUE(logHas("The tolerance table can't be copied to"));
  EXPECT_TRUE(loaded(m).empty());
  EXPECT_EQ(option().value, u"/user/tol");
}

// --- removeUnusedDrawingModels --------------------------------------------------------

TEST_F(ModelActionsTest, OnlyModelsNoViewShowsLeaveTheDrawing) {
  for (const char* name : {"BOLT", "NUT", "WASHER"}) host::ModelBuilder(wide(name), host::kPart).add();
  // The entries are kept in a variable so that the result can be compared with models[0] and
  // models[2]: the survivors must keep their content and their order.
  const json models = json::array({{{"name", "BOLT"}, {"type", "part"}},
                                   {{"name", "NUT"}, {"type", "part"}},
                                   {{"name", "WASHER"}, {"type", "part"}}});
  // The two views show BOLT and WASHER, which leaves NUT as the one model to remove.
  host::Model& d = host::ModelBuilder(u"SHEET", host::kDrawing)
                       .content("models", models)
                       .content("views", json::array({{{"id", 1}, {"name", "FRONT"}, {"model", "BOLT"}},
                                                      {{"id", 2}, {"name", "TOP"}, {"model", "WASHER"}}}))
                       .add();
  EXPECT_EQ(run(d, "removeUnusedDrawingModels", ""), 0);
  EXPECT_EQ(d.content["models"], json::array({models[0], models[2]}));
  EXPECT_EQ(zamtest::infoLines(), (std::vector<std::string>{"0 Remove unused drawing models", "Filter", "delete:", "NUT"}));

  // A second run on the reduced drawing finds nothing to delete, so the list stops after its
  // heading.
  EXPECT_EQ(run(d, "removeUnusedDrawingModels", ""), 0);
  EXPECT_EQ(zamtest::infoLines(), (std::vector<std::string>{"0 Remove unused drawing models", "Filter", "delete:"}))
      << "every model left is shown: nothing but the heading of the list";
  EXPECT_EQ(d.content["models"].size(), 2u);
}

// --- fillComponentParametersByReference -----------------------------------------------

class ComponentParametersTest : public ModelActionsTest {
 protected:
  // Three components cover three kinds of input: 10 has two constraints, of which only the first
  // may count, 11 has one whose reference is given by type and id, and 12 has none.
  host::Model& assembly() {
    host::ModelBuilder b(u"FRAME", host::kAssembly);
    b.feature(1, 923, u"ASM_FRONT").feature(2, 923, u"ASM_TOP");
    b.component(10, u"BOLT", host::kPart).component(11, u"NUT", host::kPart).component(12, u"PIN", host::kPart);
    host::Model& m = b.add();
    // The loop variable must be a reference; otherwise the constraints would go into copies and
    // the model would stay without them.
    for (auto& f : m.features) {
      if (f.id == 10) f.data["constraints"] = json::array({{{"type", "mate"}, {"asmReference", "ASM_FRONT"}},
                                                           {{"type", "align"}, {"asmReference", "ASM_TOP"}}});
      // Id 2 is the feature ASM_TOP, so the action has to resolve the reference to arrive at that
      // name.
      if (f.id == 11) f.data["constraints"] = json::array({{{"type", "mate"}, {"asmReference", {{"type", 1}, {"id", 2}}}}});
    }
    return m;
  }
  // The value is returned as JSON text, so a string parameter comes with its quotation marks and
  // cannot be mistaken for the plain "none" of a missing one.
  static std::string parameter(const host::Model& m, int feature, const std::string& name) {
    for (const auto& f : m.features)
      if (f.id == feature && f.data.is_object())
        for (const auto& p : f.data.value("parameters", json::array()))
          if (p.value("name", "") == name) return p.value("value", json()).dump();
    return "none";
  }
};

TEST_F(ComponentParametersTest, TheFirstConstraintsReferenceNamesTheValueCreatedThenUpdated) {
  host::Model& m = assembly();
  EXPECT_EQ(run(m, "fillComponentParametersByReference", R"(rule="@para@" name="REF")"), 0);
  EXPECT_EQ(parameter(m, 10, "REF"), "\"ASM_FRONT\"");
  EXPECT_EQ(parameter(m, 11, "REF"), "\"ASM_TOP\"");
  EXPECT_EQ(parameter(m, 12, "REF"), "none") << "a component without constraints is passed over";
  EXPECT_TRUE(logHas("feat id 10 set to parameter value: ASM_FRONT"));
  EXPECT_EQ(zamtest::logCount("Parameter created"), 2u);

  // The same parameter name now leads to updates, 2 of them and no creation. For component 10 the
  // rule takes ASM_FRONT for @para@ and the assembly's name for @mdln@, which gives
  // REF_ASM_FRONT_FRAME.
  EXPECT_EQ(run(m, "fillComponentParametersByReference", R"(rule="REF_@para@_@mdln@" name="REF")"), 0);
  EXPECT_EQ(parameter(m, 10, "REF"), "\"REF_ASM_FRONT_FRAME\"");
  EXPECT_EQ(zamtest::logCount("Parameter updated"), 2u);
  EXPECT_EQ(zamtest::logCount("Parameter created"), 0u);
}

// The first rule repeats the nine characters of ASM_FRONT nine times, 81 in all, which is too long
// for a value. The last name has 32 characters, one more than fits.
TEST_F(ComponentParametersTest, AValueThatCannotBeMadeOrKeptIsSaidAndWritesNothing) {
  host::Model& m = assembly();
  struct Case {
    const char* attributes;
    const char* line;
  } cases[] = {
      {R"(rule="@para@@para@@para@@para@@para@@para@@para@@para@@para@" name="REF")", "the value can't be made from the rule"},
      {R"(rule="@para@" name="")", "Both 'rule' and 'name' are needed"},
      {R"(rule="@para@" name="A_NAME_OF_THIRTY_TWO_CHARACTERS_")", "is too long"},
  };
  // One assembly serves the three cases, which works because none of them may write: a parameter
  // left by one would show in the next.
  for (const Case& c : cases) {
    EXPECT_EQ(run(m, "fillComponentParametersByReference", c.attributes), 0) << c.attributes;
    EXPECT_TRUE(logHas(c.line)) << c.attributes << "\n" << zamtest::logText();
    EXPECT_EQ(parameter(m, 10, "REF"), "none") << c.attributes;
  }
  // The failure hits the first name lookup, that of component 10. The action logs it and goes on,
  // so component 11 still gets its value.
  host::injectFailure("ProModelitemNameGet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(m, "fillComponentParametersByReference", R"(rule="@para@" name="REF")"), 0);
  EXPECT_TRUE(logHas("Can't get Reference name"));
  EXPECT_EQ(parameter(m, 10, "REF"), "none");
  EXPECT_EQ(parameter(m, 11, "REF"), "\"ASM_TOP\"");
}

}  // namespace
