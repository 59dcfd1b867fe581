// The HookRegistry and the parameter watch: the warning label in the current window
// follows the current model's parameter, compared by the parameter's type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/settings/settings.h"
#include "object/xthrowable.h"
#include "session/builder.h"
#include "session/session.h"
#include "shell/entry_points/hooks.h"
#include "support/test_support.h"
#include "toolkit/toolkit.h"
#include "ui/driver.h"
#include "ui/ui.h"

namespace {

constexpr const char* kLabel = "zam_parameter_lb";

class ParameterWatchTest : public zamtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zam::clearHooks();
    zam::getSettings().checkParameter = u"RELEASED";
    zam::getSettings().checkParameterValue = u"1";
  }
  void TearDown() override {
    zam::clearHooks();
    HostTest::TearDown();
  }

  // A part with the given parameters, current in a window of its own.
  host::Model& showPart(const std::u16string& name, nlohmann::json parameters) {
    host::Model& m = host::ModelBuilder(name, PRO_MDL_PART).content("parameters", parameters).add();
    host::Session& s = host::session();
    const int id = s.nextWindowId++;
    s.windows.push_back(host::Window{id, &m});
    s.currentWindow = id;
    s.currentModel = &m;
    return m;
  }

  // The label of the current window's dialog; null when it is not there.
  const host::Component* label() const {
    const std::string dialog = "proe_window_" + std::to_string(host::session().currentWindow);
    return host::findComponent(dialog, kLabel);
  }
};

TEST_F(ParameterWatchTest, LabelFollowsTheParameterByItsType) {
  const struct {
    const char* name;
    nlohmann::json parameters;
    const char16_t* expected;
    bool label;
  } cases[] = {
      {"boolean true against 1", {{{"name", "RELEASED"}, {"value", true}}}, u"1", false},
      {"boolean false against 1", {{{"name", "RELEASED"}, {"value", false}}}, u"1", true},
      {"boolean false against 0", {{{"name", "released"}, {"value", false}}}, u"0", false},
      {"boolean true against true", {{{"name", "RELEASED"}, {"value", true}}}, u"true", true},
      {"real 2.5 against 2.5", {{{"name", "RELEASED"}, {"value", 2.5}}}, u"2.5", false},
      {"real 2.50001 against 2.5", {{{"name", "RELEASED"}, {"value", 2.50001}}}, u"2.5", true},
      {"integer 7 against 7", {{{"name", "RELEASED"}, {"value", 7}}}, u"7", false},
      {"integer 7 against 8", {{{"name", "RELEASED"}, {"value", 7}}}, u"8", true},
      {"integer 0 against no number", {{{"name", "RELEASED"}, {"value", 0}}}, u"x", false},
      {"string A against a", {{{"name", "RELEASED"}, {"value", "A"}}}, u"a", true},
      {"string A against A", {{{"name", "RELEASED"}, {"value", "A"}}}, u"A", false},
      {"note parameter", {{{"name", "RELEASED"}, {"type", "note"}, {"value", 3}}}, u"3", true},
      {"missing parameter", {{{"name", "OTHER"}, {"value", true}}}, u"1", true},
      {"unreadable value", {{{"name", "RELEASED"}, {"type", "integer"}, {"value", "x"}}}, u"1",
       true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zam::getSettings().checkParameterValue = c.expected;
    showPart(u"P" + std::u16string(1, static_cast<char16_t>(u'A' + n++)), c.parameters);
    EXPECT_EQ(zam::checkParameterWatch(), 0);
    EXPECT_EQ(label() != nullptr, c.label);
  }
}

TEST_F(ParameterWatchTest, TheLabelIsDressedOnceAndGoesWithTheMismatch) {
  host::Model& part = showPart(u"BOLT", {{{"name", "RELEASED"}, {"value", false}}});
  zam::checkParameterWatch();
  const host::Component* shown = label();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->kind, host::ComponentKind::Label);
  EXPECT_EQ(shown->container, "proe_win");
  EXPECT_EQ(shown->extras().helpText, u"RELEASED is not set to 1");
  EXPECT_TRUE(shown->extras().resizable);
  EXPECT_TRUE(shown->extras().anchored);
  EXPECT_NE(shown->bitmap.find("text/usascii/resource/zam_parameter_wrong.png"),
            std::string::npos);
  EXPECT_EQ(shown->text, u"");

  // A second mismatching check leaves the label as it is: a changed expected value
  // does not reach its help text until it went and came back.
  zam::getSettings().checkParameterValue = u"0";
  part.content["parameters"][0]["value"] = true;
  zam::checkParameterWatch();
  ASSERT_NE(label(), nullptr);
  EXPECT_EQ(label()->extras().helpText, u"RELEASED is not set to 1");

  part.content["parameters"][0]["value"] = false;
  zam::checkParameterWatch();
  EXPECT_EQ(label(), nullptr);

  // No current model: nothing is watched, the label goes.
  part.content["parameters"][0]["value"] = true;
  zam::checkParameterWatch();
  ASSERT_NE(label(), nullptr);
  host::session().currentModel = nullptr;
  zam::checkParameterWatch();
  EXPECT_EQ(label(), nullptr);
}

TEST_F(ParameterWatchTest, NoWindowOrNoGraphicsIsNoFailure) {
  host::ModelBuilder(u"BOLT", PRO_MDL_PART).add();
  host::session().currentModel = &*host::session().models.front();
  EXPECT_EQ(zam::checkParameterWatch(), 0);
  showPart(u"NUT", nlohmann::json::array());
  host::session().graphics = false;
  EXPECT_EQ(zam::checkParameterWatch(), 0);
  host::session().graphics = true;
  EXPECT_EQ(label(), nullptr);
}

TEST_F(ParameterWatchTest, InstalledThroughTheInvisibleCommand) {
  showPart(u"BOLT", {{{"name", "RELEASED"}, {"value", false}}});
  zam::installParameterWatch();
  const host::Command* command = host::findCommand("ZAMATCmd");
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->icon, "invisible.png");
  EXPECT_EQ(command->label, u"Velmora watch");
  EXPECT_EQ(command->priority, 2);

  host::evaluateCommandAvailability();
  EXPECT_EQ(command->lastAccess, ACCESS_DISALLOW);
  EXPECT_NE(label(), nullptr);

  zam::removeParameterWatch();
  EXPECT_EQ(label(), nullptr);
  // The hook is gone: the command's evaluation no longer shows the label.
  host::evaluateCommandAvailability();
  EXPECT_EQ(label(), nullptr);
}

TEST_F(ParameterWatchTest, AnEmptyParameterNameWatchesNothing) {
  zam::getSettings().checkParameter.clear();
  showPart(u"BOLT", {{{"name", "RELEASED"}, {"value", false}}});
  zam::installParameterWatch();
  EXPECT_EQ(host::findCommand("ZAMATCmd"), nullptr);
  // No hook was registered: the first id handed out now is the first of all.
  EXPECT_EQ(zam::registerHook([] { return 0; }), 1);
  EXPECT_EQ(zam::checkParameterWatch(), 0);
  EXPECT_EQ(label(), nullptr);
  zam::removeParameterWatch();
}

TEST_F(ParameterWatchTest, HookRegistryRunsInOrderAndSurvivesThrowingHooks) {
  std::vector<int> ran;
  const int first = zam::registerHook([&] { ran.push_back(1); return 0; });
  const int second = zam::registerHook([&] { ran.push_back(2); return 5; });
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(zam::runHookRegistry(), 0);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));

  EXPECT_FALSE(zam::unregisterHook(second + 10));
  EXPECT_TRUE(zam::unregisterHook(first));
  EXPECT_FALSE(zam::unregisterHook(first));
  ran.clear();
  zam::runHookRegistry();
  EXPECT_EQ(ran, std::vector<int>{2});

  // An object-toolkit failure of a hook stops at the access function, by value or by
  // pointer, and the command stays unavailable to the user.
  zam::registerHook([]() -> int { throw xthrowable("by value"); });
  EXPECT_EQ(zam::hookCommandAccess(0), ACCESS_DISALLOW);
  zam::clearHooks();
  zam::registerHook([]() -> int { throw new xthrowable("by pointer"); });
  EXPECT_EQ(zam::hookCommandAccess(0), ACCESS_DISALLOW);
}

}  // namespace
