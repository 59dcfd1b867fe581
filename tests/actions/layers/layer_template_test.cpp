// Layers made by name with the rules of a template model's layers: the copy of the
// template in the plug-in's temporary folder, the option that names it, what is deleted
// afterwards and what never is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/action_run.h"
#include "foundation/settings/settings.h"
#include "session/builder.h"
#include "session/model_files.h"
#include "session/session.h"
#include "support/state_log.h"
#include "support/test_support.h"
#include "support/wide_text.h"
#include "system/codepage.h"
#include "system/files.h"

namespace {

using nlohmann::json;
using zamtest::logHas;
using zamtest::runAction;

using zamtest::wide;

// Used both to fill the template's layer and to compare the result, so a layer passes just when
// the rules arrive unchanged.
const json kRules = {{"features", "DTM*"}};

// The fixture keeps the template and the plug-in's temporary folder apart, both inside the test's
// own folder. Tests can then show that the user's file is untouched and that the temporary folder
// is empty again.
class LayerTemplateTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    // The closing slash matters: later checks join this path directly with the model name, while
    // the templates path is joined with a slash of its own.
    temp = temp_.file("ztmp") + "/";
    templates = temp_.file("templates");
    sys::createDirectory(temp);
    sys::createDirectory(templates);
    // Must be set before an action runs, so that the copy goes to the folder the tests inspect.
    zam::getSettings().tempFolder = temp;
    // The template is written to disk and not added to the session, so an action has to retrieve
    // it. Its file carries the version number 1 after the extension.
    host::ModelBuilder(u"tpl", host::kPart)
        .content("layers", json::array({{{"id", 1}, {"name", "DATUMS"}, {"items", json::array()}, {"rules", kRules}}}))
        .writeFile(templates);
    // Taken before any action runs, as the measure for the later comparison.
    templateBytes = zamtest::readFile(templates + "/tpl.prt.1");
  }

  host::Model& part() { return host::ModelBuilder(u"BOLT", host::kPart).add(); }

  // Drawings are switched on as well, since the dialog macro for them is tested too. The log is
  // cleared so that checks refer to this run.
  int run(host::Model& m, const std::string& attributes) {
    zamtest::clearRunLog();
    return runAction(wide("<a type=\"addLayerFromTemplate\" version=\"3\" forPRT=\"true\" forASM=\"true\" "
                             "forDRW=\"true\" " + attributes + "/>"),
                     reinterpret_cast<ProMdl>(&m));
  }

  static std::vector<std::string> layerNames(const host::Model& m) {
    std::vector<std::string> out;
    for (const auto& e : m.content.value("layers", json::array())) out.push_back(e.value("name", ""));
    return out;
  }
  // Gives an empty object when no layer has the name. A check that a key is absent would then pass
  // for a missing layer too, so the tests check the layer names as well.
  static json layerEntry(const host::Model& m, const std::string& name) {
    for (const auto& e : m.content.value("layers", json::array()))
      if (e.value("name", "") == name) return e;
    return json::object();
  }
  // Null means that the option was never set, which differs from an option set to an empty value.
  static const host::ConfigOption* option() {
    auto it = host::session().configOptions.find(u"default_layer_model");
    return it == host::session().configOptions.end() ? nullptr : &it->second;
  }
  // The user's template stays byte for byte, and nothing of the copy is left behind.
  void expectTemplateIntactAndNoCopy() {
    EXPECT_EQ(zamtest::readFile(templates + "/tpl.prt.1"), templateBytes);
    EXPECT_EQ(sys::listDirectory(temp), std::vector<std::string>{}) << "the copy's files are gone";
    // Applies to tests with a single processed model. A leftover copy or template in the session
    // would raise the count.
    EXPECT_EQ(host::session().models.size(), 1u) << "only the processed model is in session";
  }

  std::string temp, templates, templateBytes;
};

TEST_F(LayerTemplateTest, WithoutATemplateTheLayersAreMadeAndNoOptionOrFileIsTouched) {
  int n = 0;
  // The marker is accepted in either case, and what follows it is ignored, so the path in the
  // third view is not looked for.
  for (const char* view : {"", "@DEFAULT_LAYER_MODEL@", "@default_layer_model@/ignored.prt"}) {
    // The models of earlier rounds stay in the session, so they are numbered P0, P1 and P2.
    host::Model& m = host::ModelBuilder(wide("P" + std::to_string(n++)), host::kPart).add();
    EXPECT_EQ(run(m, std::string("rowc=\"2\" name_0=\"A\" name_1=\"B\" view=\"") + view + "\""), 0) << view;
    EXPECT_EQ(layerNames(m), (std::vector<std::string>{"A", "B"})) << view;
    EXPECT_EQ(option(), nullptr) << view;
    EXPECT_FALSE(layerEntry(m, "A").contains("defaultLayerModel")) << view;
    EXPECT_TRUE(host::session().executedMacros.empty()) << "no rule option asked for";
    EXPECT_TRUE(logHas("Layer 'B' created"));
    EXPECT_EQ(zamtest::readFile(templates + "/tpl.prt.1"), templateBytes);
    EXPECT_EQ(sys::listDirectory(temp), std::vector<std::string>{});
  }
}

TEST_F(LayerTemplateTest, AnUnsetOptionNamesTheCopyAndTheCopyIsGoneAfterwards) {
  host::Model& m = part();
  // The view names the file without its version number, though the file on disk is tpl.prt.1.
  EXPECT_EQ(run(m, "rowc=\"2\" name_0=\"DATUMS\" name_1=\"OTHER\" view=\"" + templates + "/tpl.prt\""), 0);
  EXPECT_EQ(layerNames(m), (std::vector<std::string>{"DATUMS", "OTHER"}));
  EXPECT_EQ(layerEntry(m, "DATUMS").value("rules", json()), kRules) << "the template's layer lent its rules";
  EXPECT_FALSE(layerEntry(m, "OTHER").contains("rules")) << "the template has no such layer";
  // The layer remembers the place of the copy, without an extension, even though the copy itself
  // is deleted by then.
  EXPECT_EQ(layerEntry(m, "DATUMS").value("defaultLayerModel", ""), temp + "tpl");
  ASSERT_NE(option(), nullptr);
  EXPECT_EQ(option()->value, wide(temp + "tpl")) << "the option stays naming the copy's place";
  // Compared with the folder that was current before the run, because the action may change it
  // while it handles the template.
  EXPECT_TRUE(host::sameFolder(host::session().workingDirectory, temp_.path())) << "the working directory is restored";
  EXPECT_TRUE(logHas("Delete the file from temp directory"));
  expectTemplateIntactAndNoCopy();
}

TEST_F(LayerTemplateTest, ASetOptionNamesTheCopyByItsNameAndTheUsersModelOfThatNameIsSpared) {
  // Here the copy has to take the name std_layers, so that the host finds it under the option's
  // value.
  host::session().configOptions[u"default_layer_model"] = {u"/std/layers/std_layers.prt", true};
  host::Model& m = part();
  EXPECT_EQ(run(m, "rowc=\"1\" name_0=\"DATUMS\" view=\"" + templates + "/tpl.prt\""), 0);
  EXPECT_EQ(layerEntry(m, "DATUMS").value("rules", json()), kRules) << "the copy renamed STD_LAYERS lent them";
  EXPECT_TRUE(logHas("renamed file alright"));
  EXPECT_EQ(option()->value, u"/std/layers/std_layers.prt") << "a set option is left as it was";
  expectTemplateIntactAndNoCopy();

  // A model of that name with unsaved changes is no model to erase for a copy.
  host::Model& own = host::ModelBuilder(u"STD_LAYERS", host::kPart).add();
  // The action would need the name STD_LAYERS for its copy, but erasing this model would lose the
  // user's changes.
  own.modified = true;
  host::Model& n = host::ModelBuilder(u"NUT", host::kPart).add();
  // The conflict costs the rules, not the layer, and the action still returns 0.
  EXPECT_EQ(run(n, "rowc=\"1\" name_0=\"DATUMS\" view=\"" + templates + "/tpl.prt\""), 0);
  EXPECT_EQ(layerNames(n), std::vector<std::string>{"DATUMS"}) << "made without the template";
  EXPECT_FALSE(layerEntry(n, "DATUMS").contains("rules"));
  // The pointer is compared with the models in session, so a model erased and loaded again would
  // not pass.
  EXPECT_TRUE(host::session().isLive(&own));
  EXPECT_TRUE(logHas("The default layer model std_layers in session has unsaved changes"));
  // The helper used above does not fit here: it expects one model in session, and now there are
  // three.
  EXPECT_EQ(sys::listDirectory(temp), std::vector<std::string>{});
}

TEST_F(LayerTemplateTest, ATemplateThatCannotBeErasedIsNeverDeleted) {
  host::Model& m = part();
  // The template cannot be removed from the session, so the name still leads to the user's file
  // and not to a copy in the temporary folder.
  host::injectFailure("ProMdlErase", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(m, "rowc=\"1\" name_0=\"DATUMS\" view=\"" + templates + "/tpl.prt\""), 0);
  EXPECT_EQ(layerNames(m), std::vector<std::string>{"DATUMS"});
  EXPECT_FALSE(layerEntry(m, "DATUMS").contains("rules")) << "the template in session is not the copy";
  EXPECT_TRUE(logHas("Failure while erase copy model"));
  // Deleting at this point would hit the user's template. The action must recognise that the model
  // in session did not come from its own copy.
  EXPECT_TRUE(logHas("is no copy of this action: nothing is deleted"));
  EXPECT_EQ(zamtest::readFile(templates + "/tpl.prt.1"), templateBytes);
  EXPECT_NE(host::session().findModel(u"TPL", host::kPart), nullptr) << "neither deleted nor renamed";
  EXPECT_EQ(option(), nullptr) << "the option never names what is not the copy";
  EXPECT_TRUE(host::sameFolder(host::session().workingDirectory, temp_.path()));
}

TEST_F(LayerTemplateTest, OnlyTheNamedLayersOfTheCountAreMade) {
  host::Model& m = part();
  // A count of 3 covers the indexes 0 to 2. The missing name_1 is passed over without ending the
  // list, and name_3 lies beyond the count.
  EXPECT_EQ(run(m, R"(rowc="3" name_0="FIRST" name_2="THIRD" name_3="BEYOND")"), 0);
  EXPECT_EQ(layerNames(m), (std::vector<std::string>{"FIRST", "THIRD"}));

  // Blanks around the number are accepted, but a sign, trailing letters, an empty text or a far
  // too large number are not.
  struct Case {
    const char* rowc;
    bool parsed;
  } cases[] = {{"abc", false}, {"-1", false}, {"2x", false}, {"", false}, {"99999", false}, {" 1 ", true}};
  for (const Case& c : cases) {
    host::Model& n = host::ModelBuilder(wide(std::string("N") + std::to_string(&c - cases)), host::kPart).add();
    EXPECT_EQ(run(n, std::string("rowc=\"") + c.rowc + "\" name_0=\"ONLY\""), 0);
    EXPECT_EQ(logHas("Can't parse linecount"), !c.parsed) << c.rowc;
    // A count that cannot be read makes no layer at all, although name_0 is given.
    EXPECT_EQ(layerNames(n).size(), c.parsed ? 1u : 0u) << c.rowc;
  }
  // Names the host or the dialog macro cannot take are said, not cut.
  host::Model& o = host::ModelBuilder(u"O", host::kPart).add();
  // The first name has 32 characters, one more than the limit. The second holds a backquote, the
  // character that encloses names in the host's macros, so it would break the macro text.
  EXPECT_EQ(run(o, R"(rowc="2" name_0="A_NAME_OF_THIRTY_TWO_CHARACTERS_" name_1="BACK`QUOTE" view="@default_layer_model@" assoc="true")"), 0);
  EXPECT_TRUE(layerNames(o).empty());
  EXPECT_EQ(zamtest::logCount("is no accepted layer name"), 2u);
  // The assoc switch asks for a macro, but without a layer there is nothing to open the dialog
  // for.
  EXPECT_TRUE(host::session().executedMacros.empty());
}

TEST_F(LayerTemplateTest, ATemplateThatCannotBeHadMakesNoLayerAndChangesNothing) {
  // Rows without an injected failure are stopped by the path or the file itself. The two others
  // use a good path and fail when the host retrieves the template, with different messages for a
  // lack of permission and for other errors.
  struct Case {
    const char* view;
    const char* inject;  // a failure of the template's retrieval
    int status;
    const char* line;
  } cases[] = {
      {"/missing.prt", nullptr, 0, "The template layer file couldn't be found in the specified directory"},
      {"/nowhere/tpl.prt", nullptr, 0, "The template layer file couldn't be found in the specified directory"},
      {"/tpl.prt", "ProMdlnameRetrieve", PRO_TK_NO_PERMISSION, "can't be opened / permission failure"},
      {"/tpl.prt", "ProMdlnameRetrieve", PRO_TK_GENERAL_ERROR, "Can't open template layer model"},
      {"/../templates/tpl.prt", nullptr, 0, "must not climb out of its folder with '..'"},
      {"/tpl.drw", nullptr, 0, "The template tpl.drw is no .prt model"},
      {"/.prt", nullptr, 0, "gives no model name of 1 to 31 characters"},
  };
  host::session().configOptions[u"tolerance_table_dir"] = {u"untouched", true};
  for (const Case& c : cases) {
    host::Model& m = host::ModelBuilder(wide(std::string("M") + std::to_string(&c - cases)), host::kPart).add();
    if (c.inject) host::injectFailure(c.inject, c.status);
    EXPECT_EQ(run(m, std::string("rowc=\"1\" name_0=\"DATUMS\" view=\"") + templates + c.view + "\""), 0);
    EXPECT_TRUE(logHas(c.line)) << c.view << "\n" << zamtest::logText();
    // Unlike the name conflict above, a template that cannot be had stops the action before it
    // makes a layer.
    EXPECT_TRUE(layerNames(m).empty()) << c.view;
    EXPECT_EQ(option(), nullptr) << c.view;
    // The restored folder is checked in every row, because a run can fail before or after the
    // folder was changed.
    EXPECT_TRUE(host::sameFolder(host::session().workingDirectory, temp_.path())) << c.view;
    EXPECT_EQ(sys::listDirectory(temp), std::vector<std::string>{}) << c.view;
    EXPECT_EQ(zamtest::readFile(templates + "/tpl.prt.1"), templateBytes);
  }
}

TEST_F(LayerTemplateTest, RuleOptionsAreSetThroughTheLayerDialogInTheirOrder) {
  // The expected macros are put together from pieces, because the host gets one long text and the
  // test compares it character by character, odd spacing included.
  const std::u16string solidTree =
      u"~ Select `main_dlg_cur` `rad_list_layers_for` 1 `act_obj_and_lays`;~ Select `main_dlg_cur` "
      u"`PHTLeft.PHLayerUI.AssyTree`1";
  // Opens the layer properties on the page with the rule settings. The check boxes can be reached
  // just after this.
  const std::u16string open = u"~ Command `ProCmdViewLyrs` 1 ;" + solidTree +
                              u"  `node0:L`;~ Command `ProCmdLayer_LayProps` ;~ Select `newlayerprops` `PropTab`1  "
                              u"`RulesDefsettingsLay`;";
  const std::u16string indepOn =
      u"~ Select `newlayerprops` `RuleOptionsCasc`;~ Close `newlayerprops` `RuleOptionsCasc`;~ Activate "
      u"`newlayerprops` `IndepRulesChk`1 ;~ Close `newlayerprops` `RuleOptionsCasc`;";
  const std::u16string assocOn =
      u"~ Select `newlayerprops` `RuleOptionsCasc`;~ Close `newlayerprops` `RuleOptionsCasc`;~ Activate "
      u"`newlayerprops` `AssocRulesChk`1 ;~ Close `newlayerprops` `RuleOptionsCasc`;";
  const std::u16string ok = u"~ Activate `newlayerprops` `OkBtn`;";
  // The second opening selects the layer list twice, once here and once at the start of solidTree.
  // The repetition belongs to the expected text.
  const std::u16string reopen =
      u"~ Command `ProCmdViewLyrs` 1 ;~ Select `main_dlg_cur` `rad_list_layers_for` 1 `act_obj_and_lays`;" +
      solidTree + u"  `node0:L`;~ Command `ProCmdLayer_LayProps` ;~ Select `newlayerprops` `PropTab`1  `RulesDefsettingsLay`;";
  // Differs from indepOn in the 0 after the check box name, which switches it off.
  const std::u16string indepOff =
      u"~ Select `newlayerprops` `RuleOptionsCasc`;~ Close `newlayerprops` `RuleOptionsCasc`;~ Activate "
      u"`newlayerprops` `IndepRulesChk`0 ;~ Close `newlayerprops` `RuleOptionsCasc`;";
  // Switching the box off brings up a question, so it is answered with yes before the properties
  // are confirmed.
  const std::u16string question =
      u"~ FocusIn `UI Message Dialog` `yes`;~ Activate `UI Message Dialog` `yes`;~ Activate `newlayerprops` `OkBtn`;";
  // Each element of macros is one text handed to the host. The order is fixed: with both switches,
  // indep comes before assoc although the attributes are written the other way round. The indeprev
  // switch adds a second text of its own, and it does so even without indep.
  struct Case {
    const char* switches;
    std::vector<std::u16string> macros;
  } cases[] = {
      {R"(assoc="false" indep="false")", {}},
      {R"(assoc="true")", {open + assocOn + ok}},
      {R"(indep="true")", {open + indepOn + ok}},
      {R"(assoc="true" indep="true")", {open + indepOn + assocOn + ok}},
      {R"(indep="true" indeprev="true")", {open + indepOn + ok, reopen + indepOff + question}},
      {R"(indeprev="true")", {reopen + indepOff + question}},
  };
  for (const Case& c : cases) {
    host::Model& m = host::ModelBuilder(wide(std::string("R") + std::to_string(&c - cases)), host::kPart).add();
    // Macros and regenerations add up in the session, so both are emptied before the run that is
    // measured.
    host::session().executedMacros.clear();
    host::session().regenerations.clear();
    EXPECT_EQ(run(m, std::string("rowc=\"1\" name_0=\"L\" view=\"@default_layer_model@\" ") + c.switches), 0);
    EXPECT_EQ(host::session().executedMacros, c.macros) << c.switches;
    // Rows with indeprev expect one regeneration, all the others none. The search in the switch
    // text decides which applies.
    EXPECT_EQ(host::session().regenerations.size(), std::string(c.switches).find("indeprev") != std::string::npos ? 1u : 0u)
        << c.switches;
  }

  // A drawing has its own tree; the floating tree replaces either.
  host::Model& d = host::ModelBuilder(u"D", host::kDrawing).add();
  host::session().executedMacros.clear();
  EXPECT_EQ(run(d, R"(rowc="1" name_0="L" view="@default_layer_model@" assoc="true")"), 0);
  ASSERT_EQ(host::session().executedMacros.size(), 1u);
  // Searching backwards from position 0 can match at the start alone, so this tests the beginning
  // of the macro and leaves the rest open.
  EXPECT_EQ(host::session().executedMacros[0].rfind(
                u"~ Command `ProCmdDrwTreeShowLyrs`  1;~ Select `main_dlg_cur` `LayersAssyTree` 1 `node0:L`;", 0),
            0u);

  host::session().configOptions[u"floating_layer_tree"] = {u"YES", true};
  host::Model& p = host::ModelBuilder(u"FLOAT", host::kPart).add();
  host::session().executedMacros.clear();
  EXPECT_EQ(run(p, R"(rowc="1" name_0="L" view="@default_layer_model@" assoc="true")"), 0);
  ASSERT_EQ(host::session().executedMacros.size(), 1u);
  // The tree selection stands in the middle of the macro, so it is looked for anywhere in the
  // text. The leading semicolon shows that another command comes before it.
  EXPECT_NE(host::session().executedMacros[0].find(u";~ Select `layer_dlg_cur` `PHLayerUI.AssyTree` 1  `node0:L`;"),
            std::u16string::npos);
}

}  // namespace
