// Configuration options set by actions, and saved during a run to be set back later.
#include <gtest/gtest.h>

#include "support/action_run.h"
#include "actions/system/config_options.h"
#include "engine/run/run_hooks.h"
#include "engine/run/run_state.h"
#include "engine/run/runner.h"
#include "foundation/settings/settings.h"
#include "session/builder.h"

namespace {

using zamtest::logHas;
using zamtest::runAction;

// The saved options are reached through a free function and don't belong to the fixture, so
// TearDown empties them. The tests assert exact sizes of 1 and 2, and entries left by an earlier
// test would be counted too.
class ConfigOptionActionsTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    zam::getSettings().showNoDebugInLog = 0;
  }
  void TearDown() override {
    zam::freeSavedConfigOptions();
    LoggedTest::TearDown();
  }
  // Indexing a map adds a default entry for an option that isn't there, so this helper suits
  // options expected to exist. That an option was never set has to be tested with count() instead.
  static std::u16string value(const std::u16string& option) {
    return host::session().configOptions[option].value;
  }
};

TEST_F(ConfigOptionActionsTest, SavedOptionsComeBackInTheOrderSavedUnderTheExactName) {
  // The current value and the list of all values are kept apart in the session. Here search_path
  // has two values and the later one, /lib/b, is current.
  auto& options = host::session().configOptions;
  options[u"search_path"] = {u"/lib/b", true};
  host::session().configOptionValues[u"search_path"] = {u"/lib/a", u"/lib/b"};
  options[u"drawing_setup_file"] = {u"iso.dtl", true};

  // The number in name_N and value_N is the position of the `o` element, counted from 0, so the
  // empty `o` in the second save keeps place 0 and lets name_1 be found. The option "lonely" has
  // no value, and its action still returns 0.
  const auto statuses = zamtest::runActions(
      u"<list>"
      u"<a type=\"saveConfigOptions\" version=\"3\" savename=\"before\"><o name_0=\"search_path\"/></a>"
      u"<a type=\"saveConfigOptions\" version=\"3\" savename=\"before\"><o/><o name_1=\"drawing_setup_file\"/></a>"
      u"<a type=\"setConfigOption\" version=\"3\"><o name_0=\"search_path\" value_0=\"/tmp\"/>"
      u"<o name_1=\"drawing_setup_file\" value_1=\"ansi.dtl\"/><o name_2=\"lonely\"/></a>"
      u"</list>",
      nullptr);
  EXPECT_EQ(statuses, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(value(u"search_path"), u"/tmp");
  EXPECT_EQ(value(u"drawing_setup_file"), u"ansi.dtl");
  EXPECT_TRUE(logHas("Configuration option 'drawing_setup_file' is set to 'ansi.dtl'"));
  // The second save under "before" adds to the first instead of replacing it, and the empty `o`
  // adds no entry: one entry for search_path, one for drawing_setup_file.
  ASSERT_EQ(zam::savedConfigOptions().size(), 2u);

  // A name that differs in case restores nothing, yet sets its own options.
  runAction(u"<a type=\"setConfigOption\" version=\"3\" safename=\"BEFORE\">"
            u"<o name_0=\"pen\" value_0=\"1\"/></a>",
            nullptr);
  EXPECT_EQ(value(u"search_path"), u"/tmp");
  EXPECT_EQ(value(u"pen"), u"1");
  EXPECT_FALSE(logHas("Found 2 configuration values for the option 'search_path'"));

  // Every value of each saved option is set again, in the order saved.
  runAction(u"<a type=\"setConfigOption\" version=\"3\" safename=\"before\"/>", nullptr);
  const std::vector<std::string> lines = zamtest::runLogLines();
  std::vector<std::string> restored;
  // Keeps the lines that announce or set a restored value and cuts the leading level digit and
  // blanks, so "0     Set x" would become "Set x".
  for (const auto& line : lines)
    if ((line.find("  Set ") != std::string::npos && line.find("declared") == std::string::npos) ||
        line.find("Found ") != std::string::npos)
      restored.push_back(line.substr(line.find_first_not_of(" 0")));
  EXPECT_EQ(restored, (std::vector<std::string>{
                          "Found 2 configuration values for the option 'search_path'",
                          "Set search_path to /lib/a", "Set search_path to /lib/b",
                          "Found 1 configuration values for the option 'drawing_setup_file'",
                          "Set drawing_setup_file to iso.dtl"}));
  // Setting /lib/a and then /lib/b leaves the last one current, which is why the saved order
  // matters.
  EXPECT_EQ(value(u"search_path"), u"/lib/b");
  EXPECT_EQ(value(u"drawing_setup_file"), u"iso.dtl");
}

TEST_F(ConfigOptionActionsTest, UnknownAndOverlongOptionsAreLoggedAndNothingIsSet) {
  // With this list filled, the host knows pen alone. The test above leaves the list as it is and
  // can set other names.
  host::session().knownOptions = {u"pen"};
  // A refused option doesn't end the action: the first name is unknown, the second has 33
  // characters, and pen behind them still becomes 2.
  runAction(u"<a type=\"setConfigOption\" version=\"3\">"
            u"<o name_0=\"no_such_option\" value_0=\"1\"/>"
            u"<o name_1=\"an_option_name_of_thirty_two_char\" value_1=\"1\"/>"
            u"<o name_2=\"pen\" value_2=\"2\"/></a>",
            nullptr);
  EXPECT_TRUE(logHas("The configuration option 'no_such_option' can't be found"));
  EXPECT_TRUE(logHas("The configuration option name 'an_option_name_of_thirty_two_char' is longer "
                     "than 31 characters"));
  // Asked with count(), because value() would itself create the entry.
  EXPECT_EQ(host::session().configOptions.count(u"no_such_option"), 0u);
  EXPECT_EQ(value(u"pen"), u"2");

  runAction(u"<a type=\"saveConfigOptions\" version=\"3\" savename=\"s\"><o name_0=\"unknown\"/></a>",
            nullptr);
  EXPECT_TRUE(logHas("The configuration option 'unknown' can't be found"));
  // An unknown option still gets its entry under the save name, but with no values in it.
  ASSERT_EQ(zam::savedConfigOptions().size(), 1u);
  EXPECT_TRUE(zam::savedConfigOptions()[0].values.empty());

  host::injectFailure("ProConfigoptSet", PRO_TK_GENERAL_ERROR);
  runAction(u"<a type=\"setConfigOption\" version=\"3\"><o name_0=\"pen\" value_0=\"3\"/></a>", nullptr);
  EXPECT_TRUE(logHas("The configuration value for 'pen' can't be set"));
  // The failed call leaves the value of the earlier run in place.
  EXPECT_EQ(value(u"pen"), u"2");
}

TEST_F(ConfigOptionActionsTest, AnEmptySaveNameSavesNothing) {
  // The savename attribute is missing altogether. The action gives up before it logs its heading
  // line.
  runAction(u"<a type=\"saveConfigOptions\" version=\"3\"><o name_0=\"pen\"/></a>", nullptr);
  EXPECT_TRUE(zam::savedConfigOptions().empty());
  EXPECT_FALSE(logHas("Save configuration options to"));
}

TEST_F(ConfigOptionActionsTest, EveryRunEndsWithTheSavedOptionsFreed) {
  runAction(u"<a type=\"saveConfigOptions\" version=\"3\" savename=\"s\"><o name_0=\"pen\"/></a>",
            nullptr);
  // A single action leaves its entry behind; without this check the empty list further down would
  // prove nothing.
  ASSERT_EQ(zam::savedConfigOptions().size(), 1u);
  // Whatever layer started the run, and whatever hooks were set before it.
  zam::runHooks() = {};
  // The body holds no action, so what frees the options is the run itself and neither an action
  // nor a hook.
  zam::runState().actionListRoot = zam::parseXml(u"<list><head/><body/></list>");
  zam::runActionList();
  EXPECT_TRUE(zam::savedConfigOptions().empty());
  EXPECT_TRUE(logHas("Free all option space"));
}

}  // namespace
