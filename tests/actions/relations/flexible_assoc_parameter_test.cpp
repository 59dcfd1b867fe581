// Associative parameters for varied dimensions of flexible components: the two macros
// character by character, which components and dimensions get them, the option
// visible_mapkeys on every road, designation, and refused input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/action_run.h"
#include "actions/relations/flexible_assoc_parameter.h"
#include "session/builder.h"
#include "session/session.h"

namespace {

using zamtest::logHas;

// Adjacent string literals join without a separator, so the blank at the end of each piece is part
// of the expected text. The last piece of each macro ends at its semicolon without one.
TEST(VariedItemsMacros, FirstAndSecondMacroText) {
  EXPECT_EQ(zam::toUtf8(zam::firstVariedItemsMacro()),
            "~ Command `ProCmdEditShowVarItems@PopupMenuTree` ; "
            "~ Activate `flexdiffstabdlg` `DimColumnEditBtn`; "
            "~ Select `param_clmns` `ListName` 1 `AssocParam`; "
            "~ Activate `param_clmns` `AddBtn`; "
            "~ Activate `param_clmns` `ApplyBtn`; "
            "~ Activate `param_clmns` `OKBtn`; "
            "~ Activate `flexdiffstabdlg` `OkButton`;");
  // The three arguments can be followed through the text: 12 goes into `InputIDPanel` to select
  // the component, 7 into the row pattern `*ID*7*TYPE*1*`, and LEN_A into `DimTable_INPUT`. The
  // steps from Arm to Arm appear twice because the row is addressed under two patterns, TYPE*1 and
  // TYPE*9*ADDTYPE*3, so the name is entered four times.
  EXPECT_EQ(zam::toUtf8(zam::secondVariedItemsMacro(12, 7, u"LEN_A")),
            "~ Activate `main_dlg_cur` `buffer_clean`; "
            "~ Command `ProCmdMdlTreeSearch` ; "
            "~ Open `selspecdlg0` `SelOptionRadio`; "
            "~ Close `selspecdlg0` `SelOptionRadio`; "
            "~ Select `selspecdlg0` `SelOptionRadio` 1 `Component`; "
            "~ Select `selspecdlg0` `RuleTab` 1 `Misc`; "
            "~ Select `selspecdlg0` `RuleTypes` 1 `ID`; "
            "~ Update `selspecdlg0` `ExtRulesLayout.ExtBasicIDLayout.InputIDPanel` `12`; "
            "~ Activate `selspecdlg0` `EvaluateBtn`; "
            "~ Activate `selspecdlg0` `ApplyBtn`; "
            "~ Activate `selspecdlg0` `CancelButton`; "
            "~ Command `ProCmdEditShowVarItems@PopupMenuTree` ; "
            "~ Arm `flexdiffstabdlg` `DimTable` 2 `*ID*7*TYPE*1*` `AssocParam`; "
            "~ Select `flexdiffstabdlg` `DimTable` 2 `*ID*7*TYPE*1*` `AssocParam`; "
            "~ Update `flexdiffstabdlg` `DimTable_INPUT` `LEN_A`; "
            "~ Input `flexdiffstabdlg` `DimTable_INPUT` `LEN_A`; "
            "~ Activate `flexdiffstabdlg` `DimTable_INPUT`; "
            "~ Arm `flexdiffstabdlg` `DimTable` 2 `*ID*7*TYPE*1*` `DimName`; "
            "~ Arm `flexdiffstabdlg` `DimTable` 2 `*ID*7*TYPE*9*ADDTYPE*3*` `AssocParam`; "
            "~ Select `flexdiffstabdlg` `DimTable` 2 `*ID*7*TYPE*9*ADDTYPE*3*` `AssocParam`; "
            "~ Update `flexdiffstabdlg` `DimTable_INPUT` `LEN_A`; "
            "~ Input `flexdiffstabdlg` `DimTable_INPUT` `LEN_A`; "
            "~ Activate `flexdiffstabdlg` `DimTable_INPUT`; "
            "~ Arm `flexdiffstabdlg` `DimTable` 2 `*ID*7*TYPE*9*ADDTYPE*3*` `DimName`; "
            "~ Activate `flexdiffstabdlg` `OkButton`;");
}

// Tests build the session with assembly(), start the action through run() and then read what the
// host session recorded: macros, options, log and feature data.
class FlexibleAssocTest : public zamtest::LoggedTest {
 protected:
  // An assembly "FRAME": component 12 places the flexible "SPRING" (dimensions 7, 8, 9
  // varied, and a non-dimension item), component 13 the rigid "BOLT".
  host::Model& assembly(bool flexible = true) {
    host::ModelBuilder(u"spring", host::kPart)
        .content("dimensions", {{{"id", 7}, {"name", "d7"}, {"value", 4.5}},
                                {{"id", 8}, {"name", "LEN"}, {"value", 20.0}},
                                {{"id", 9}, {"name", "d9"}, {"value", 1.0}}})
        .add();
    // The array is spelled out because a braced list with a single element can be taken for that
    // element itself; three elements, as for the spring, leave no such doubt.
    host::ModelBuilder(u"bolt", host::kPart).content("dimensions", nlohmann::json::array({{{"id", 7}, {"name", "d7"}, {"value", 1.0}}})).add();
    host::Model& a = host::ModelBuilder(u"frame", host::kAssembly)
                         .component(12, u"SPRING", host::kPart)
                         .component(13, u"BOLT", host::kPart)
                         .add();
    for (auto& entry : a.content["components"]) {
      if (entry["feature"] == 12) {
        entry["flexible"] = flexible;
        // The order matters to the log checks. MATERIAL takes position 2, so d9 is logged with
        // index 3 although it is the third dimension.
        entry["variedItems"] = {{{"type", 10}, {"id", 7}},
                                {{"type", 10}, {"id", 8}},
                                {{"type", 11}, {"id", 2}, {"name", "MATERIAL"}},
                                {{"type", 10}, {"id", 9}}};
      } else {
        // The bolt gets a varied dimension all the same, so that only its flexible flag, and not
        // an empty list, can keep it out.
        entry["flexible"] = false;
        entry["variedItems"] = nlohmann::json::array({{{"type", 10}, {"id", 7}}});
      }
    }
    // This is the value that the later checks of visibleMapkeys() expect to find again, so a run
    // that leaves another value behind fails them.
    host::session().configOptions[u"visible_mapkeys"] = host::ConfigOption{u"yes", true};
    host::session().currentModel = &a;
    return a;
  }
  // The attribute text is pasted into the XML as it stands, so callers write special characters as
  // references, such as &#10; for a line break. The model's address serves as the host handle.
  int run(host::Model& m, const std::string& attributes) {
    return zamtest::runAction(
        zam::fromUtf8("<a type=\"addassociativeparametertoflexibledimension\" version=\"3\" forASM=\"true\" " +
                      attributes + "/>"),
        reinterpret_cast<ProMdl>(&m));
  }
  // The lookup with [] adds an entry when the option is missing, so a test for its absence has to
  // use count() instead.
  static std::u16string visibleMapkeys() { return host::session().configOptions[u"visible_mapkeys"].value; }
  // ProCmdMdlTreeSearch occurs in the second macro and not in the first, so this counts the
  // dimensions worked on. Each comparison adds 0 or 1.
  static size_t secondMacros() {
    size_t n = 0;
    for (const auto& m : host::session().executedMacros) n += m.find(u"ProCmdMdlTreeSearch") != std::u16string::npos;
    return n;
  }
  // The reference lets a test both plant parameters before the run and read them afterwards.
  // Without a feature 12 it throws, which ends the test as failed.
  static nlohmann::json& feature12(host::Model& a) {
    for (auto& f : a.features)
      if (f.id == 12) return f.data;
    throw std::runtime_error("no feature 12");
  }
};

TEST_F(FlexibleAssocTest, OneDimensionOfOneFlexibleComponent) {
  host::Model& a = assembly();
  EXPECT_EQ(run(a, "parameter=\"LEN_A\" dimension=\"LEN\""), 0);
  // One matching dimension makes two macros in all, and the one at index 1 carries component 12
  // and dimension 8, the id of LEN.
  EXPECT_EQ(host::session().executedMacros.size(), 2u);
  EXPECT_EQ(host::session().executedMacros.at(1), zam::secondVariedItemsMacro(12, 8, u"LEN_A"));
  EXPECT_EQ(visibleMapkeys(), u"yes");
  EXPECT_TRUE(logHas("  SPRING"));
  EXPECT_FALSE(logHas("BOLT"));
  // Varied items are logged whether or not the dimension filter matches: d7 and d9 appear although
  // only LEN was asked for. The number is the position in the list, not the dimension id.
  EXPECT_TRUE(logHas("d:0:d7"));
  EXPECT_TRUE(logHas("d:1:LEN"));
  EXPECT_TRUE(logHas("e:MATERIAL"));
  EXPECT_TRUE(logHas("d:3:d9"));
  // The host carried out the dialog's work: the dimension has its parameter.
  EXPECT_EQ(a.content["components"][0]["variedItems"][1]["assocParam"], "LEN_A");
  EXPECT_EQ(feature12(a)["parameters"][0]["name"], "LEN_A");
  // 20.0 is LEN's value in the spring part, while the parameter itself sits on feature 12 of the
  // assembly.
  EXPECT_EQ(feature12(a)["parameters"][0]["value"], 20.0);
  // ASSERT stops the test here if the buffer is empty; EXPECT would go on and read element 0.
  ASSERT_EQ(host::session().selectionBuffer.size(), 1u);
  EXPECT_EQ(host::session().selectionBuffer[0].itemId, 12);
}

TEST_F(FlexibleAssocTest, ModelPatternAndEveryDimension) {
  struct Case {
    const char* what;
    std::string attributes;
    size_t macros;
  };
  // The spring has three varied dimensions, which gives 3. BOLT gives 0, since the spring does not
  // match and the bolt is not flexible. The expression /^d[0-9]$/ fits d7 and d9 but not LEN,
  // which gives 2.
  const std::vector<Case> cases = {
      {"every varied dimension", "parameter=\"P\"", 3},
      {"a model pattern that matches", "parameter=\"P\" model=\"SPR*\"", 3},
      {"a model pattern that does not", "parameter=\"P\" model=\"BOLT\"", 0},
      {"a dimension pattern as regular expression", "parameter=\"P\" dimension=\"/^d[0-9]$/\"", 2},
  };
  for (const auto& c : cases) {
    // Executed macros pile up in the session, so without a reset the second case would count 6
    // instead of 3.
    host::resetSession();
    host::Model& a = assembly();
    EXPECT_EQ(run(a, c.attributes), 0) << c.what;
    EXPECT_EQ(secondMacros(), c.macros) << c.what;
    EXPECT_EQ(visibleMapkeys(), u"yes") << c.what;
  }
}

TEST_F(FlexibleAssocTest, OptionRestoredAfterAFailureMidWork) {
  host::Model& a = assembly();
  // The failure strikes while the varied items are being listed, before a macro has run. The
  // action still returns 0, so only the log tells of it.
  host::injectFailure("wfcWFeature::ListVariedItems", -1);
  EXPECT_EQ(run(a, "parameter=\"P\""), 0);
  EXPECT_TRUE(logHas("Failure while run"));
  EXPECT_EQ(visibleMapkeys(), u"yes");
  EXPECT_TRUE(host::session().executedMacros.empty());
}

TEST_F(FlexibleAssocTest, Designation) {
  host::Model& a = assembly();
  // Both names differ only in case and both start designated, so a comparison that ignored case
  // would show up as a change in the second one.
  feature12(a)["parameters"] = {{{"name", "LEN_A"}, {"value", 1.0}, {"designated", true}},
                                {{"name", "len_a"}, {"value", 1.0}, {"designated", true}}};
  EXPECT_EQ(run(a, "parameter=\"LEN_A\" dimension=\"LEN\" designate=\"false\""), 0);
  EXPECT_EQ(feature12(a)["parameters"][0]["designated"], false);
  EXPECT_EQ(feature12(a)["parameters"][1]["designated"], true) << "the name is compared exactly";
  EXPECT_FALSE(logHas("Feature parameter couldn't be found"));

  host::resetSession();
  host::Model& b = assembly();
  // Macros that do not reach the host leave the component without the parameter.
  host::injectFailure("ProMacroExecute", -1, 2);
  EXPECT_EQ(run(b, "parameter=\"LEN_A\" dimension=\"LEN\" designate=\"true\""), 0);
  EXPECT_TRUE(logHas("Feature parameter couldn't be found. Another assoc name could be already declared."));
  EXPECT_EQ(visibleMapkeys(), u"yes");
}

TEST_F(FlexibleAssocTest, RefusedInput) {
  struct Case {
    const char* what;
    std::string attributes;
    bool flexible;
    const char* logged;  // nullptr: nothing but the heading
  };
  // The first three values would break out of their place in the macro: backquotes enclose its
  // arguments and semicolons end its commands. With A`B the argument would already end after A.
  // All three share one message, whichever character is at fault.
  const std::vector<Case> cases = {
      {"a backquote in the parameter", "parameter=\"A`B\"", true, "holds a backquote"},
      {"a semicolon in the parameter", "parameter=\"A;~ Command `X`\"", true, "holds a backquote"},
      {"a line break in the parameter", "parameter=\"A&#10;B\"", true, "holds a backquote"},
      {"no parameter", "", true, "No associative parameter name given"},
      {"an invalid model pattern", "parameter=\"P\" model=\"/(/\"", true, "no valid regular expression"},
      {"no flexible component", "parameter=\"P\"", false, nullptr},
  };
  for (const auto& c : cases) {
    host::resetSession();
    host::Model& a = assembly(c.flexible);
    EXPECT_EQ(run(a, c.attributes), 0) << c.what;
    EXPECT_TRUE(host::session().executedMacros.empty()) << c.what;
    EXPECT_EQ(visibleMapkeys(), u"yes") << c.what;
    // The last case expects no message, and its null pointer must not reach logHas().
    if (c.logged) {
      EXPECT_TRUE(logHas(c.logged)) << c.what;
    }
  }
}

TEST_F(FlexibleAssocTest, OptionWithoutValueStopsBeforeAnyChange) {
  host::Model& a = assembly();
  // The erasure has to follow assembly(), which sets the option.
  host::session().configOptions.erase(u"visible_mapkeys");
  EXPECT_EQ(run(a, "parameter=\"P\""), 0);
  EXPECT_TRUE(logHas("Failure while run"));
  EXPECT_TRUE(host::session().executedMacros.empty());
  // The action must not leave an entry behind for an option that had none, not even an empty one.
  EXPECT_EQ(host::session().configOptions.count(u"visible_mapkeys"), 0u);
}

}  // namespace
