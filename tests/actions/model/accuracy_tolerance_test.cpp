// Setting a model's accuracy and its tolerance standard and class.
#include <gtest/gtest.h>

#include "support/action_run.h"
#include "support/fresh_case.h"
#include "session/builder.h"
#include "support/model_handle.h"

namespace {

using zamtest::handle;
using zamtest::logHas;
using zamtest::runAction;

// Gives null for a model without accuracy. The check with contains comes first because operator[]
// on a const json must not be used with a missing key.
nlohmann::json accuracyOf(const host::Model& m) {
  return m.content.contains("accuracy") ? m.content["accuracy"] : nlohmann::json();
}

// Runs setAccuracy on a part of known accuracy and checks the value, the log, the regenerations
// and the macros. The path under test has up to three stages: set the value directly, switch the
// type by a macro and set again if the host refuses, then regenerate and go back to the old
// accuracy if that fails. Each stage leaves its trace in the host session, which is how the tests
// tell them apart.
class AccuracyTest : public zamtest::LoggedTest {
 protected:
  // A part of relative accuracy 0.005; `typeFixed` takes type changes only through the
  // model-properties dialog. The part is current, as the window chain makes it.
  host::Model& part(bool typeFixed = false) {
    host::Model& m = host::ModelBuilder(u"plate", host::kPart)
                         .content("accuracy", {{"type", "relative"}, {"value", 0.005}, {"typeFixed", typeFixed}})
                         .content("density", 7.85)
                         .add();
    host::session().currentModel = &m;
    return m;
  }
  // Returns the action's status. That is 0 even when the accuracy could not be set, so a test has
  // to look at the model and the log to learn the outcome.
  int run(host::Model& m, const std::u16string& attributes) {
    return runAction(u"<a type=\"setAccuracy\" version=\"3\" forPRT=\"true\" forASM=\"true\" forDRW=\"true\" " + attributes + u"/>", handle(m));
  }
};

TEST_F(AccuracyTest, AttributesChooseTypeAndValue) {
  // The failing values fall into three groups. Text that is not entirely a number, such as abc or
  // 0.01mm, is a definition error. 1e999 is written as a number but too large for a double, and
  // gets its own line. -1 can be read and is turned down by the host. A leading blank, as in "
  // 0.0008", does no harm.
  struct Case {
    const char* what;
    std::u16string attributes;
    const char* type;
    double value;
    const char* line;  // a line the action writes
  };
  const std::vector<Case> cases = {
      {"absolute wins over relative", u"relative=\"0.002\" absolute=\"0.01\"", "absolute", 0.01,
       "New value is set"},
      {"relative alone", u"relative=\" 0.0008\"", "relative", 0.0008, "New value is set"},
      {"neither is a definition error", u"", "relative", 0.005, "setAccuracy - definition error"},
      {"a value that is no number is a definition error, not accuracy 0", u"absolute=\"abc\"",
       "relative", 0.005, "setAccuracy - definition error"},
      {"a value read only in part is no number either", u"relative=\"0.01mm\"", "relative", 0.005,
       "setAccuracy - definition error"},
      {"a value out of range", u"relative=\"1e999\"", "relative", 0.005,
       "Can't parse accuracy, haven't set it"},
      {"a value the host refuses", u"relative=\"-1\"", "relative", 0.005, "Failure while set the value"},
  };
  for (const auto& c : cases) {
    // Regenerations and macros are counted per case below, so each case has to begin with a clean
    // session and log.
    zamtest::freshCase();
    host::Model& m = part();
    EXPECT_EQ(run(m, c.attributes), 0) << c.what;
    EXPECT_EQ(accuracyOf(m)["type"], c.type) << c.what;
    EXPECT_DOUBLE_EQ(accuracyOf(m)["value"].get<double>(), c.value) << c.what;
    EXPECT_TRUE(logHas(c.line)) << c.what;
    // The expected line doubles as the marker for success. Only then may the model be modified and
    // regenerated, and exactly once.
    const bool set = std::string(c.line) == "New value is set";
    EXPECT_EQ(m.modified, set) << c.what;
    EXPECT_EQ(host::session().regenerations.size(), set ? 1u : 0u) << c.what;
    if (set) {
      EXPECT_EQ(host::session().regenerations[0].flags, PRO_REGEN_NO_RESOLVE_MODE) << c.what;
    }
    // The part takes type changes directly here, so even the change from relative to absolute has
    // to do without the macro.
    EXPECT_TRUE(host::session().executedMacros.empty()) << c.what;
  }
}

// The host refuses the first attempt, which is logged as a warning only. The macro then switches
// the type to absolute, and the second attempt sets 0.01.
TEST_F(AccuracyTest, ARefusedTypeChangeGoesThroughTheDialogMacro) {
  host::Model& m = part(/*typeFixed=*/true);
  EXPECT_EQ(run(m, u"absolute=\"0.01\""), 0);
  EXPECT_TRUE(logHas("1(WAR)") && logHas("accuracy change through mapkey"));
  // Stops the test on a wrong count, since the next line reads element 0.
  ASSERT_EQ(host::session().executedMacros.size(), 1u);
  EXPECT_NE(host::session().executedMacros[0].find(u"`cmb_Type_Choose` 1 `item_absol`"), std::u16string::npos);
  // The macro has been executed within the action. One left in the queue would run later and
  // change the type once more.
  EXPECT_TRUE(host::session().macroQueue.empty());
  EXPECT_EQ(accuracyOf(m)["type"], "absolute");
  EXPECT_DOUBLE_EQ(accuracyOf(m)["value"].get<double>(), 0.01);
  EXPECT_TRUE(logHas("New value is set"));
  ASSERT_EQ(host::session().regenerations.size(), 1u);
  EXPECT_EQ(host::session().regenerations[0].flags, PRO_REGEN_NO_RESOLVE_MODE);
}

TEST_F(AccuracyTest, ASecondRefusalQueuesTheMacroBackWithoutRunningIt) {
  host::Model& m = part(/*typeFixed=*/true);
  // A count of two fails both the direct attempt and the one after the macro, so the action has to
  // give up.
  host::injectFailure("ProSolidAccuracySet", PRO_TK_GENERAL_ERROR, 2);
  EXPECT_EQ(run(m, u"absolute=\"0.01\""), 0);
  // One macro was executed, the switch to absolute. The way back is only queued, which is why both
  // lists hold one entry.
  ASSERT_EQ(host::session().executedMacros.size(), 1u);
  ASSERT_EQ(host::session().macroQueue.size(), 1u);
  EXPECT_NE(host::session().macroQueue[0].find(u"`cmb_Type_Choose` 1 `item_regen`"), std::u16string::npos);
  EXPECT_TRUE(logHas("2(ERR)") && logHas("Failure while set the value"));
  EXPECT_TRUE(host::session().regenerations.empty());
  // The executed macro switched the type; the queued one switches it back once control
  // is with the host again, and the value was never touched.
  EXPECT_EQ(accuracyOf(m)["type"], "absolute");
  // Hands control to the host, which runs the queued macro. Before this call the part is still
  // absolute.
  host::pump();
  EXPECT_EQ(accuracyOf(m)["type"], "relative");
  EXPECT_DOUBLE_EQ(accuracyOf(m)["value"].get<double>(), 0.005);
}

TEST_F(AccuracyTest, AFailedRegenerationPutsTheOldAccuracyBack) {
  // macros is the number of macros executed in the whole run. Only a change of type on a part that
  // refuses it needs them: one to absolute and one back to relative, hence 2.
  struct Case {
    const char* what;
    bool typeFixed;
    std::u16string attributes;
    size_t macros;
  };
  const std::vector<Case> cases = {
      {"same type", false, u"relative=\"0.002\"", 0},
      {"a type change taken directly", false, u"absolute=\"0.01\"", 0},
      {"a type change through the macro, and back through the other", true, u"absolute=\"0.01\"", 2},
  };
  for (const auto& c : cases) {
    zamtest::freshCase();
    host::Model& m = part(c.typeFixed);
    // The list holds one failing result, meant for the regeneration after the new value.
    m.content["regenerationResults"] = {PRO_TK_GENERAL_ERROR};
    EXPECT_EQ(run(m, c.attributes), 0) << c.what;
    EXPECT_EQ(accuracyOf(m)["type"], "relative") << c.what;
    EXPECT_DOUBLE_EQ(accuracyOf(m)["value"].get<double>(), 0.005) << c.what;
    EXPECT_TRUE(logHas("Failure while set the value")) << c.what;
    EXPECT_FALSE(logHas("New value is set")) << c.what;
    EXPECT_EQ(host::session().executedMacros.size(), c.macros) << c.what;
    EXPECT_TRUE(host::session().macroQueue.empty()) << c.what;
    // Putting the old value back is not enough: the model has to be regenerated again so that its
    // geometry belongs to that accuracy. The first entry is the failed run, the second the one
    // after the return.
    ASSERT_EQ(host::session().regenerations.size(), 2u) << c.what << ": again after the old values";
    EXPECT_EQ(host::session().regenerations[1].flags, PRO_REGEN_NO_RESOLVE_MODE) << c.what;
  }
}

TEST_F(AccuracyTest, AnInstanceIsRefusedAndDensitiesAreRepairedOnlyForWork) {
  // The instance has no accuracy, tolerance or density, so anything written before the refusal
  // would show as a new entry.
  host::Model& instance = host::ModelBuilder(u"plate_a", host::kPart).content("genericName", "PLATE").add();
  EXPECT_EQ(run(instance, u"absolute=\"0.01\""), 2);
  EXPECT_EQ(runAction(u"<a type=\"setTolerance\" version=\"3\" forPRT=\"true\" forASM=\"true\" forDRW=\"true\" tol=\"2\"/>", handle(instance)), 2);
  EXPECT_TRUE(logHas("Model is a instance, action is canceled"));
  EXPECT_FALSE(instance.content.contains("accuracy"));
  EXPECT_FALSE(instance.content.contains("tolerance"));
  EXPECT_FALSE(instance.content.contains("density"));

  host::Model& bare = host::ModelBuilder(u"bare", host::kPart).add();
  // The faulty definition has to come first: the valid run after it adds the density, and from
  // then on its absence could no longer be checked.
  EXPECT_EQ(run(bare, u"absolute=\"abc\""), 0);
  EXPECT_FALSE(bare.content.contains("density")) << "a definition error changes nothing";
  EXPECT_EQ(run(bare, u"absolute=\"0.01\""), 0);
  EXPECT_EQ(bare.content["density"], 1.0);
  EXPECT_TRUE(logHas("Density not found at BARE, set Density to 1.0"));
}

// Needs no helper of its own: a tolerance is set without regeneration or macro being looked at
// here, so the part need not be made current.
class ToleranceTest : public zamtest::LoggedTest {};

TEST_F(ToleranceTest, TolChoosesStandardAndClass) {
  // Valid are 0 for ANSI and 1 to 4 for ISO with a class from fine to very coarse. 7 and -1 lie
  // outside, and x, 2x and an empty text are no whole numbers; these leave the model as it was.
  struct Case {
    std::u16string tol;
    nlohmann::json expected;  // null: unchanged
  };
  const std::vector<Case> cases = {
      {u"0", {{"standard", "ANSI"}}},
      {u"1", {{"standard", "ISO"}, {"class", "fine"}}},
      {u"2", {{"standard", "ISO"}, {"class", "medium"}}},
      {u"3", {{"standard", "ISO"}, {"class", "coarse"}}},
      {u"4", {{"standard", "ISO"}, {"class", "very coarse"}}},
      {u"7", nullptr},
      {u"-1", nullptr},
      {u"x", nullptr},
      {u"2x", nullptr},
      {u"", nullptr},
  };
  for (const auto& c : cases) {
    zamtest::freshCase();
    // Starting from ISO with a class shows that "0" also removes the class: the expected object
    // has only the standard, and the whole entry is compared.
    const nlohmann::json before = {{"standard", "ISO"}, {"class", "coarse"}};
    host::Model& m = host::ModelBuilder(u"plate", host::kPart).content("tolerance", before).add();
    const std::string what = zam::toUtf8(c.tol);
    EXPECT_EQ(runAction(u"<a type=\"setTolerance\" version=\"3\" forPRT=\"true\" forASM=\"true\" forDRW=\"true\" tol=\"" + c.tol + u"\"/>", handle(m)), 0) << what;
    EXPECT_EQ(m.content["tolerance"], c.expected.is_null() ? before : c.expected) << what;
    EXPECT_EQ(logHas("setTolerance - definition error"), c.expected.is_null()) << what;
    // For "3" the result equals the starting value, so the comparison above can't tell whether
    // anything was set. The modified flag and the added density can.
    EXPECT_EQ(m.modified, !c.expected.is_null()) << what;
    // The part is built without a density, so its presence shows that the repair ran. A definition
    // error has to end the action before that.
    EXPECT_EQ(m.content.contains("density"), !c.expected.is_null()) << what;
  }
}

}  // namespace
