// The actions that set user variables while a list runs: from a question put to the
// user (a small modal dialog or one of the host's file and folder choosers) and from a
// value or a counter written in the list.
#include <string>
#include <string_view>
#include <vector>

#include "engine/frame/action_frame.h"
#include "engine/frame/attribute_text.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "foundation/settings/user_variables.h"
#include "toolkit/toolkit.h"
#include "ui/ui.h"

namespace zam {

namespace {

// Puts a question to the user, or computes a value straight from the list, and hands the result to
// storeUserVariable. setUserVariable picks the way by varType: the host's file or folder chooser
// answers at once, while the dialog is created, reduced to one answer control, filled and
// activated. The dialog's answer comes back through callbacks, which find the action, model and
// variable name in the one QuestionState that question() holds, so that state must be filled
// before activation. setUserVariableDirect asks nothing and works without graphics.
constexpr const char* kQuestionDialog = "zam_question";
constexpr const char* kQuestionResource = "velmorUserVariable.res";
constexpr const char* kInputPanel = "velmorUVInputPanel";
constexpr const char* kCheck = "velmorUVCheck";
constexpr const char* kChooser = "velmorUVChooser";
constexpr const char* kValueLabel = "velmorUVValueLabel";
constexpr const char* kModelLabel = "velmorUVModel";
constexpr const char* kOkButton = "velmorUVOkBtn";
// Longer description lines do not fit the dialog's labels.
constexpr size_t kDescriptionChars = 249;

void info(std::u16string_view text, int level = 1) { writeLogIndented(text, LOG_INFO, level); }

// What the dialog's callbacks read while the question is open: the action (for the
// check button's two values), its model and the variable the answer goes to.
struct QuestionState {
  XmlElement* action = nullptr;
  ProMdl model = nullptr;
  std::u16string varName;
};

// The callbacks are registered with null application data, so this single instance is their only
// way to the running action. Its pointers are borrowed and are used only while setUserVariable
// waits in ProUIDialogActivate.
QuestionState& question() {
  static QuestionState state;
  return state;
}

// Placeholders substituted; the list's own text when the substitution fails, so that
// a question still shows what the list wrote.
std::u16string substitutedOrAsWritten(std::u16string_view text, ProMdl model) {
  std::u16string out;
  if (substitutePlaceholders(out, kPathCapacity, text, model) != 0) return cutText(text, kPathChars);
  return out;
}

// Without graphics nobody could answer, and a trigger run that shows no dialog must
// not stop for one: the host would wait for a user who is not looking.
bool questionsCanBeAsked() {
  ProBoolean graphics = PRO_B_FALSE;
  // A failed query counts as no graphics.
  if (ProGraphicsModeGet(&graphics) != PRO_TK_NO_ERROR || graphics != PRO_B_TRUE) return false;
  return getSettings().triggerKind == 0;
}

// varValue is a start path, split into the folder the chooser opens in and a default name. For a
// path ending in plate.prt the parse gives plate and prt, joined again to "plate.prt"; without an
// extension the chooser gets a null default name. The first description line serves as title,
// since the dialog's labels are not in play here.
int askForFile(ActionContext& c, bool save, const std::u16string& varName) {
  const std::u16string start = substituteText(c.attribute(u"varValue"), c.model, kPathCapacity);
  ProPath folder{};
  ProMdlName name{};
  ProMdlExtension extension{};
  ProFileMdlnameParse(start.c_str(), folder, name, extension, nullptr);
  // A default name without an extension would make the chooser offer a file of no
  // kind; the user then types the whole name.
  std::u16string defaultName;
  if (extension[0] != 0) defaultName = std::u16string(name) + u"." + extension;
  const std::u16string title = cutText(c.attribute(u"varDesc_0"), kNameChars);
  const std::u16string filter = cutText(c.attribute(u"extension"), kLineChars);
  ProPath selected{};
  if (save)
    ProFileMdlnameSave(title.c_str(), filter.c_str(), nullptr, nullptr, folder,
                       defaultName.empty() ? nullptr : defaultName.c_str(), selected);
  else
    ProFileMdlnameOpen(title.c_str(), filter.c_str(), nullptr, nullptr, folder,
                       defaultName.empty() ? nullptr : defaultName.c_str(), selected);
  storeUserVariable(varName, selected);
  return kActionDone;
}

int askForFolder(ActionContext& c, const std::u16string& varName) {
  // Here the whole substituted varValue is the start folder; nothing is split off as in
  // askForFile.
  const std::u16string start = substituteText(c.attribute(u"varValue"), c.model, kPathCapacity);
  const std::u16string title = cutText(c.attribute(u"varDesc_0"), kNameChars);
  ProPath selected{};
  ProDirectoryChoose(title.c_str(), nullptr, nullptr, start.c_str(), selected);
  storeUserVariable(varName, selected);
  return kActionDone;
}

// The entries of the choice list: the drawing's models, or the list's fixed entries.
bool choiceEntries(ActionContext& c, std::vector<std::string>& names,
                   std::vector<std::u16string>& labels) {
  // "1" takes the drawing's models, empty or "0" the fixed entries. Any other value answers false,
  // and showChoices then leaves the option menu hidden.
  const std::u16string_view autoSelect = c.attribute(u"combo_autosel");
  if (autoSelect == u"1") {
    ProSolid* solids = nullptr;
    // Both failures leave before there is an array to free. After success the array belongs to
    // this function, hence the ProArrayFree below.
    if (!c.model || ProDrawingSolidsCollect(static_cast<ProDrawing>(c.model), &solids) != PRO_TK_NO_ERROR)
      return false;
    int count = 0;
    ProArraySizeGet(solids, &count);
    for (int i = 0; i < count; ++i) {
      ProName name{};
      ProMdlType type{};
      ProMdlNameGet(static_cast<ProMdl>(solids[i]), name);
      ProMdlTypeGet(static_cast<ProMdl>(solids[i]), &type);
      // The same text becomes name and label, so the variable receives what the user saw: a part
      // BRACKET gives "BRACKET.prt", any other type ".asm".
      const std::u16string entry = std::u16string(name) + (type == PRO_MDL_PART ? u".prt" : u".asm");
      names.push_back(toUtf8(entry));
      labels.push_back(entry);
    }
    ProArrayFree(reinterpret_cast<void**>(&solids));
    return true;
  }
  if (!autoSelect.empty() && autoSelect != u"0") return false;
  // With combo_c = 2 the entries are combo_value_0 and combo_value_1, labelled combo_name_0 and
  // combo_name_1. The value becomes the menu's internal name and is what gets stored; the label is
  // only displayed.
  const int count = attributeNumber(c.attribute(u"combo_c"));
  for (int i = 0; i < count; ++i) {
    names.push_back(cutText(toUtf8(c.attribute(format("combo_value_%d", i))), kPathChars));
    labels.push_back(c.attribute(format("combo_name_%d", i)));
  }
  return true;
}

void showChoices(ActionContext& c) {
  std::vector<std::string> names;
  std::vector<std::u16string> labels;
  if (!choiceEntries(c, names, labels)) return;
  // These pointers lead into the strings of names and labels, so both vectors must be complete
  // before the first c_str() and stay unchanged until the toolkit calls are done.
  std::vector<const char*> namePointers;
  std::vector<const ProCharW*> labelPointers;
  for (const auto& n : names) namePointers.push_back(n.c_str());
  for (const auto& l : labels) labelPointers.push_back(l.c_str());
  ProUIOptionmenuShow(kQuestionDialog, kChooser);
  ProUIOptionmenuNamesSet(kQuestionDialog, kChooser, static_cast<int>(names.size()), namePointers.data());
  ProUIOptionmenuLabelsSet(kQuestionDialog, kChooser, static_cast<int>(labels.size()),
                           labelPointers.data());
}

void showDescriptions(ActionContext& c) {
  const int count = attributeNumber(c.attribute(u"varDescc"));
  for (int i = 0; i < count; ++i) {
    const std::u16string_view line = c.attribute(format("varDesc_%d", i));
    // The length is measured before placeholders are substituted. A line that is too long is
    // skipped alone: line i always belongs to label i, so later lines keep their places and no
    // text moves up.
    if (line.size() > kDescriptionChars) {
      writeLogLine(u"Description length > 150 Characters per line aren't supported atm.", LOG_WARNING);
      continue;
    }
    const std::string label = toUtf8(format("velmorUVDescription_%d", i));
    ProUILabelShow(kQuestionDialog, label.c_str());
    ProUILabelEnableResizing(kQuestionDialog, label.c_str());
    ProUILabelTextSet(kQuestionDialog, label.c_str(), substituteText(line, c.model, kPathCapacity).c_str());
  }
}

void showModelName(ProMdl model) {
  ProName name{};
  if (model && ProMdlNameGet(model, name) == PRO_TK_NO_ERROR)
    ProUILabelTextSet(kQuestionDialog, kModelLabel, name);
  else
    ProUILabelTextSet(kQuestionDialog, kModelLabel, std::u16string(getMessageText(msg::kNoModelHeadOrFoot)).c_str());
}

// Takes the toolkit's visibility query for one kind of control; a query that fails counts as
// hidden, so that control gives no answer.
bool isVisible(ProError (*visible)(const char*, const char*, ProBoolean*), const char* component) {
  ProBoolean shown = PRO_B_FALSE;
  return visible(kQuestionDialog, component, &shown) == PRO_TK_NO_ERROR && shown == PRO_B_TRUE;
}

// The OK button, and Enter in the input panel: the answer of the visible control.
void onUserVariableOk(char* dialog, char*, ProAppData) {
  QuestionState& q = question();
  // setUserVariable hides all three controls and shows at most the one for the type, so visibility
  // tells which answer to read. With type "4" none is shown, and OK closes the dialog without
  // storing.
  if (isVisible(ProUIInputpanelIsVisible, kInputPanel)) {
    ProCharW* text = nullptr;
    if (ProUIInputpanelValueGet(kQuestionDialog, kInputPanel, &text) == PRO_TK_NO_ERROR && text) {
      storeUserVariable(q.varName, text);
      ProWstringFree(text);
    }
  }
  if (isVisible(ProUIOptionmenuIsVisible, kChooser)) {
    int count = 0;
    char** names = nullptr;
    if (ProUIOptionmenuValueGet(kQuestionDialog, kChooser, &count, &names) == PRO_TK_NO_ERROR) {
      // The menu hands back internal names in UTF-8, not labels. With nothing selected the count
      // is 0 and the variable keeps its value.
      if (count > 0) storeUserVariable(q.varName, fromUtf8(names[0]));
      ProStringarrayFree(names, count);
    }
  }
  if (isVisible(ProUICheckbuttonIsVisible, kCheck)) {
    ProBoolean state = PRO_B_FALSE;
    ProUICheckbuttonGetState(kQuestionDialog, kCheck, &state);
    // The value is read from the action only now, and its placeholders are substituted against the
    // model kept in the state.
    const std::u16string_view raw = getAttributeValue(q.action, state == PRO_B_TRUE ? u"check_true" : u"check_false");
    storeUserVariable(q.varName, substitutedOrAsWritten(raw, q.model));
  }
  // Makes ProUIDialogActivate return in setUserVariable, which then destroys the dialog;
  // destroying it is not the callback's task.
  ProUIDialogExit(dialog, 0);
  info(u"Exit with - OK Button");
}

// Also serves as the dialog's close action. Nothing is stored, so the variable keeps its earlier
// value.
void onUserVariableCancel(char* dialog, char*, ProAppData) {
  ProUIDialogExit(dialog, 0);
  info(u"Exit with - Cancel");
}

}  // namespace

int setUserVariable(ActionContext& c) {
  QuestionState& q = question();
  q.action = c.action;
  q.model = c.model;
  const std::u16string varName = cutText(c.attribute(u"varName"), kPathChars);
  const std::u16string_view type = c.attribute(u"varType");
  // Comes before the branch on the type because the file and folder choosers need a user as much
  // as the dialog does.
  if (!questionsCanBeAsked()) {
    writeLogLine(format("No question can be shown in this run: %s is not set", varName), LOG_WARNING);
    return kActionDone;
  }
  // "5" opens the save chooser, "7" the open chooser.
  if (type == u"5" || type == u"7") return askForFile(c, type == u"5", varName);
  if (type == u"6") return askForFolder(c, varName);

  if (ProUIDialogCreate(kQuestionDialog, kQuestionResource) != PRO_TK_NO_ERROR) {
    writeLogIndented(u"Exit, with Error at PROUIDialogCreate", LOG_ERROR, 1);
    return kActionDone;
  }
  // All three start hidden and the branches below show what they need. A control left visible here
  // would be read by onUserVariableOk as an answer too.
  ProUIInputpanelHide(kQuestionDialog, kInputPanel);
  ProUICheckbuttonHide(kQuestionDialog, kCheck);
  ProUIOptionmenuHide(kQuestionDialog, kChooser);
  if (type == u"1") {
    ProUIInputpanelShow(kQuestionDialog, kInputPanel);
    // Enter in the panel runs the same handler as the OK button.
    ProUIInputpanelActivateActionSet(kQuestionDialog, kInputPanel, onUserVariableOk, nullptr);
    ProUIInputpanelValueSet(kQuestionDialog, kInputPanel,
                            substitutedOrAsWritten(c.attribute(u"varValue"), c.model).c_str());
  } else if (type == u"2") {
    showChoices(c);
  } else if (type == u"3") {
    // The button's text names both outcomes, checked first: check_true "yes" and check_false "no"
    // give "yes / no".
    const std::u16string text =
        format("%s / %s", substitutedOrAsWritten(c.attribute(u"check_true"), c.model),
               substitutedOrAsWritten(c.attribute(u"check_false"), c.model));
    ProUICheckbuttonShow(kQuestionDialog, kCheck);
    ProUICheckbuttonTextSet(kQuestionDialog, kCheck, text.c_str());
    if (c.attribute(u"check_def") == u"true")
      ProUICheckbuttonSet(kQuestionDialog, kCheck);
    else
      ProUICheckbuttonUnset(kQuestionDialog, kCheck);
  } else if (type == u"4") {
    // A plain message: no answer control is shown, and the label for the value goes as well.
    ProUILabelHide(kQuestionDialog, kValueLabel);
  } else {
    writeLogLine(u"Type not supported now", LOG_ERROR);
    // The dialog already exists at this point, so this way out has to destroy it too.
    ProUIDialogDestroy(kQuestionDialog);
    return kActionDone;
  }
  showDescriptions(c);
  // Must be set before ProUIDialogActivate, since the callbacks run during that call and store
  // under this name.
  q.varName = varName;
  showModelName(c.model);
  ProUIDialogCloseActionSet(kQuestionDialog, onUserVariableCancel, nullptr);
  ProUIPushbuttonActivateActionSet(kQuestionDialog, kOkButton, onUserVariableOk, nullptr);
  int status = 0;
  // Blocks until a callback calls ProUIDialogExit. Both callbacks exit with 0, so status does not
  // tell OK from Cancel.
  if (ProUIDialogActivate(kQuestionDialog, &status) != PRO_TK_NO_ERROR)
    writeLogIndented(u"Exit, with Error at ProUIDialogActivate", LOG_ERROR, 1);
  ProUIDialogDestroy(kQuestionDialog);
  return kActionDone;
}

int setUserVariableDirect(ActionContext& c) {
  const std::u16string name = substituteText(c.attribute(u"name"), c.model, kPathCapacity);
  std::u16string value;
  // Counting ignores the value attribute. With incno 5 and a stored 12 the variable becomes 17; if
  // the lookup does not answer 1, the counter starts at 5.
  if (c.attribute(u"inc") == u"true") {
    std::u16string found;
    long long next = attributeNumber(c.attribute(u"incno"));
    if (lookUpUserVariable(name, found) == 1) next += attributeNumber(found);
    value = format("%lld", next);
  } else {
    value = substituteText(c.attribute(u"value"), c.model, kPathCapacity);
  }
  storeUserVariable(name, value);
  // The run log reads "%" as the start of a format; the line shows it spelt out.
  std::u16string shown;
  // Only the logged copy changes: "50%" is stored as it is and logged as "50(PZ)".
  for (char16_t ch : value) {
    if (ch == u'%')
      shown += u"(PZ)";
    else
      shown += ch;
  }
  info(cutText(format("set %s = %s", name, shown), kPathChars));
  return kActionDone;
}

}  // namespace zam
