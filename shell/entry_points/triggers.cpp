/*
 * Connects model events of the host to configured action lists. hangInTriggers registers a
 * callback for a kind whose list is not empty; the callback finds the model and goes through
 * runConfigured, which picks the kind's settings, to runTrigger. That drives the main dialog in a
 * fixed order: package, list, options, model table, start. Two marks keep runs from nesting:
 * insideTrigger lasts while runTrigger is working, and triggerKind in the Settings can outlast it
 * while the started run goes on. hangOutTriggers takes the callbacks off again, going by the same
 * Settings lists.
 */
#include "shell/entry_points/triggers.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/run/dialog_names.h"
#include "engine/run/run_dialog.h"
#include "engine/run/run_state.h"
#include "engine/run/start_button.h"
#include "foundation/messages/creo_message.h"
#include "foundation/messages/notifications.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "object/listener.h"
#include "shell/dialogs/dialog_wiring.h"
#include "shell/dialogs/main_dialog.h"
#include "shell/entry_points/model_action_listener.h"
#include "shell/model_table/model_table.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"
#include "ui/ui.h"

namespace zam {

namespace {

struct KindText {
  const char* start;
  const char* end;
};

// Indexed by TriggerKind, so the rows must stay in the order of that enum. Row 0 is empty and
// serves a kind outside 1 to 7.
constexpr KindText kKindTexts[] = {
    {"", ""},
    {"<ZAM> start trigger after create 1", "<ZAM> end trigger after create 1"},
    {"<ZAM> start trigger after open", "<ZAM> end trigger after open"},
    {"<ZAM> start trigger before save", "<ZAM> end trigger before save"},
    {"<ZAM> start trigger after occupy", "<ZAM> end trigger after occupy"},
    {"<ZAM> start trigger after solid regenerate", "<ZAM> end trigger after solid regenerate"},
    {"<ZAM> start trigger before solid regenerate", "<ZAM> end trigger before solid regenerate"},
    {"<ZAM> start trigger before erase", "<ZAM> end trigger before erase"},
};

constexpr const char* kConfFailure =
    "<ZAM> Failure while hang in because config length isn't 5 times 0 or 1";

// Keeps the registered listener at hand, since hangOutTriggers must pass the same object to
// RemoveActionListener. Empty while the after-open trigger is not registered.
std::shared_ptr<modelactionlistener>& listener() {
  static std::shared_ptr<modelactionlistener> l;
  return l;
}

// Set from the start of a trigger run until runTrigger returns; covers the steps before
// the run starts, when a dialog shown for the trigger has reset the trigger kind.
bool insideTrigger = false;
// Counts the reports in onAtNewNamed that got past the check against the current model. Its parity
// tells a first report from a second: calls 1 and 3 return, calls 2 and 4 go on.
int atNewNamedCalls = 0;

void show(std::string_view text) { showCreoMessage(text, 0); }

// Five characters, each "0" or "1"; shows the failure otherwise.
bool confIsValid(const std::u16string& conf) {
  // An empty text fails too, and hangInTriggers then leaves the kind unregistered. The after-open
  // kind is registered without this check, so runTrigger has to cope with other lengths itself.
  if (conf.size() != 5) {
    show(kConfFailure);
    return false;
  }
  for (char16_t c : conf) {
    if (c != u'0' && c != u'1') {
      show(kConfFailure);
      show(kConfFailure);
      return false;
    }
  }
  return true;
}

template <typename Function>
ProFunction asNotification(Function* callback) {
  // The host calls each with the event's own argument; the toolkit's callback type
  // has none, so it is passed through the generic function-pointer type.
  return reinterpret_cast<ProFunction>(reinterpret_cast<void (*)()>(callback));
}

// The main dialog's list refresh may need the same notifications: each keeps its own.
void setNotification(int type, ProFunction callback) { addNotification(type, callback); }

// Runs the trigger of `kind` with its configuration from the Settings.
int runConfigured(ProMdl model, int kind) {
  Settings& s = getSettings();
  // Kinds without configuration give -1, which must not reach the arrays as an index.
  const int i = triggerConfigIndex(kind);
  if (i < 0) return 0;
  // A copy, because runTrigger writes a zero into the list text while splitting it and the
  // Settings keep theirs untouched.
  std::u16string list = s.triggerLists[static_cast<size_t>(i)];
  return runTrigger(model, list, s.triggerReworkHistory[static_cast<size_t>(i)],
                    s.triggerConfs[static_cast<size_t>(i)], s.triggerShowUI[static_cast<size_t>(i)],
                    kind);
}

void restoreWorkingDirectory() {
  const std::u16string& saved = getSettings().savedWorkingDirectory;
  if (saved.empty()) return;
  ProPath directory{};
  const std::u16string cut = cutText(saved, kPathChars);
  std::copy(cut.begin(), cut.end(), directory);
  directory[cut.size()] = 0;
  ProDirectoryChange(directory);
}

// What the end of a run does for a trigger run, for a run that never started.
void endTriggerRunEarly(int showUI) {
  // Serves the exits after triggerKind is set: without the reset to 0, triggerRunActive would stay
  // true and later triggers would be refused. With showUI 1 the dialog is left open.
  Settings& s = getSettings();
  restoreWorkingDirectory();
  if (isMainDialogOpen() && showUI != 1) UsrCancelAction(nullptr, nullptr, nullptr);
  s.triggerKind = 0;
}

// Selects `wanted` (compared without case) in an option menu of the main dialog.
bool selectByName(const char* component, const std::string& wanted) {
  int count = 0;
  char** names = nullptr;
  if (ProUIOptionmenuNamesGet(mainDialog(), component, &count, &names) != PRO_TK_NO_ERROR)
    return false;
  bool found = false;
  for (int i = 0; i < count && !found; ++i) {
    if (!sys::equalsIgnoreCase(std::string_view(names[i]), wanted)) continue;
    const char* name = names[i];
    found = ProUIOptionmenuSelectNamesSet(mainDialog(), component, 1, &name) == PRO_TK_NO_ERROR;
  }
  ProStringarrayFree(names, count);
  return found;
}

// On a null model or a failed query the result is false and `name` keeps its content, so callers
// start with an empty string.
bool modelName(ProMdl model, std::u16string& name) {
  ProMdlName text{};
  if (!model || ProMdlMdlnameGet(model, text) != PRO_TK_NO_ERROR) return false;
  name = text;
  return true;
}

int countModels(ProMdlType type) {
  ProMdl* models = nullptr;
  int count = 0;
  if (ProSessionMdlList(type, &models, &count) != PRO_TK_NO_ERROR) return 0;
  ProArrayFree(reinterpret_cast<void**>(&models));
  return count;
}

}  // namespace

// Maps a kind to its place in the Settings' arrays, whose order differs from the enum: before save
// is kind 3 but index 0, before erase is kind 7 but index 5.
int triggerConfigIndex(int kind) {
  switch (kind) {
    case kKindBeforeSave: return 0;
    case kKindAfterOpen: return 1;
    case kKindAfterCreate: return 2;
    case kKindAfterOccupy: return 3;
    case kKindBeforeSolidRegenerate: return 4;
    case kKindBeforeErase: return 5;
    default: return -1;
  }
}

// Needs both marks: opening the dialog can reset triggerKind while insideTrigger still holds, and
// a run that goes on after runTrigger has returned is known by triggerKind alone.
bool triggerRunActive() { return insideTrigger || getSettings().triggerKind != 0; }

void hangInTriggers() {
  const Settings& s = getSettings();
  // Must be given a kind that has an index; the -1 of the others would turn into a huge array
  // position.
  auto configured = [&](int kind) {
    return !s.triggerLists[static_cast<size_t>(triggerConfigIndex(kind))].empty();
  };
  auto conf = [&](int kind) { return s.triggerConfs[static_cast<size_t>(triggerConfigIndex(kind))]; };
  if (configured(kKindAfterOpen)) {
    show("<ZAM> hang in trigger after open");
    listener() = std::make_shared<modelactionlistener>();
    try {
      pfcGetCurrentSessionWithCompatibility(4)->AddActionListener(listener());
    } catch (const xthrowable&) {
      // A listener the session did not take is dropped, so that hangOutTriggers does not try to
      // remove it.
      listener().reset();
    }
  }
  if (configured(kKindAfterCreate)) {
    show("<ZAM> hang in trigger at new");
    if (confIsValid(conf(kKindAfterCreate))) {
      removeNotification(PRO_NOTIFY_MODEL_CREATED_NAMED, asNotification(&onAtNewNamed));
      setNotification(PRO_NOTIFY_MODEL_CREATED_NAMED, asNotification(&onAtNewNamed));
      setNotification(PRO_NOTIFY_MODEL_CREATED, &onAtNew);
    }
  }
  if (configured(kKindBeforeSave)) {
    show("<ZAM> hang in trigger before save");
    if (confIsValid(conf(kKindBeforeSave)))
      setNotification(PRO_NOTIFY_BEFORE_MODEL_SAVE, &onBeforeSave);
  }
  if (configured(kKindAfterOccupy)) {
    show("<ZAM> hang in trigger after occupy");
    if (confIsValid(conf(kKindAfterOccupy)))
      setNotification(PRO_NOTIFY_WINDOW_OCCUPIED, asNotification(&onAfterOccupy));
  }
  if (configured(kKindBeforeSolidRegenerate)) {
    show("<ZAM> hang in trigger before solid regen");
    if (confIsValid(conf(kKindBeforeSolidRegenerate)))
      setNotification(PRO_NOTIFY_BEFORE_SOLID_REGENERATE, asNotification(&onBeforeSolidRegenerate));
  }
  if (configured(kKindBeforeErase)) {
    show("<ZAM> hang in trigger before erase");
    if (confIsValid(conf(kKindBeforeErase)))
      setNotification(PRO_NOTIFY_BEFORE_MODEL_ERASE, asNotification(&onBeforeErase));
  }
}

// A kind is taken off when its list is not empty, the same test as at start-up, so the lists have
// to keep their state in between. The conf digits are not asked again.
void hangOutTriggers() {
  const Settings& s = getSettings();
  auto configured = [&](int kind) {
    return !s.triggerLists[static_cast<size_t>(triggerConfigIndex(kind))].empty();
  };
  show("<ZAM> remove Trigger");
  if (configured(kKindAfterOpen)) {
    show("<ZAM> hang out trigger after open");
    if (listener()) {
      try {
        pfcGetCurrentSessionWithCompatibility(4)->RemoveActionListener(listener());
      } catch (const xthrowable&) {
      }
      listener().reset();
    }
  }
  if (configured(kKindAfterCreate)) {
    show("<ZAM> hang out trigger at new");
    removeNotification(PRO_NOTIFY_MODEL_CREATED_NAMED, asNotification(&onAtNewNamed));
    removeNotification(PRO_NOTIFY_MODEL_CREATED, &onAtNew);
  }
  if (configured(kKindBeforeSave)) {
    show("<ZAM> hang out trigger before save");
    removeNotification(PRO_NOTIFY_BEFORE_MODEL_SAVE, &onBeforeSave);
  }
  if (configured(kKindAfterOccupy)) {
    show("<ZAM> hang out trigger occupy post");
    removeNotification(PRO_NOTIFY_WINDOW_OCCUPIED, asNotification(&onAfterOccupy));
  }
  if (configured(kKindBeforeSolidRegenerate)) {
    show("<ZAM> hang out trigger before regeneration");
    removeNotification(PRO_NOTIFY_BEFORE_SOLID_REGENERATE, asNotification(&onBeforeSolidRegenerate));
  }
  if (configured(kKindBeforeErase)) {
    show("<ZAM> hang out trigger before erase");
    removeNotification(PRO_NOTIFY_BEFORE_MODEL_ERASE, asNotification(&onBeforeErase));
  }
}

ProError onAtNew() { return static_cast<ProError>(runConfigured(nullptr, kKindAfterCreate)); }

ProError onAtNewNamed(NewModelRecord* record) {
  const Settings& s = getSettings();
  if (!record || s.triggerLists[static_cast<size_t>(triggerConfigIndex(kKindAfterCreate))].empty())
    return PRO_TK_NO_ERROR;
  // Reads to the first zero or the end of the array, so a name that fills all 80 characters needs
  // no terminator.
  std::u16string recordName(record->name, std::find(record->name, record->name + 80, u'\0'));
  ProMdl current = nullptr;
  std::u16string currentName;
  if (ProMdlCurrentGet(&current) == PRO_TK_NO_ERROR) modelName(current, currentName);
  // The current model is left to onAtNew, which is registered along with this callback and works
  // on whatever is current.
  if (recordName == currentName) return PRO_TK_NO_ERROR;
  // The host reports a new model twice; the second report is the one to act on.
  if (++atNewNamedCalls % 2 == 1) return PRO_TK_NO_ERROR;
  const std::u16string type(record->type, std::find(record->type, record->type + 10, u'\0'));
  ProMdlType mdlType = PRO_MDL_UNUSED;
  if (sys::equalsIgnoreCase(type, u"prt"))
    mdlType = PRO_MDL_PART;
  else if (sys::equalsIgnoreCase(type, u"asm"))
    mdlType = PRO_MDL_ASSEMBLY;
  else if (sys::equalsIgnoreCase(type, u"drw"))
    mdlType = PRO_MDL_DRAWING;
  else
    return PRO_TK_NO_ERROR;
  ProMdl model = nullptr;
  // The record carries a name and a type but no handle; the handle is looked up here, and a
  // failure ends quietly without a run.
  if (ProMdlInit(recordName.c_str(), mdlType, &model) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  return static_cast<ProError>(runConfigured(model, kKindAfterCreate));
}

ProError onBeforeSave() { return static_cast<ProError>(runConfigured(nullptr, kKindBeforeSave)); }

ProError onAfterOccupy(int windowId) {
  ProMdl model = nullptr;
  // The window's own model comes first; if the window has none or cannot be asked, the current
  // model stands in.
  if (ProWindowMdlGet(windowId, &model) != PRO_TK_NO_ERROR) model = nullptr;
  if (!model && ProMdlCurrentGet(&model) != PRO_TK_NO_ERROR) model = nullptr;
  ProMdlType type = PRO_MDL_UNUSED;
  if (!model || ProMdlTypeGet(model, &type) != PRO_TK_NO_ERROR) {
    show("Check pre trigger - no mdl");
    return PRO_TK_NO_ERROR;
  }
  show("Check pre trigger");
  return static_cast<ProError>(runConfigured(model, kKindAfterOccupy));
}

ProError onBeforeSolidRegenerate(ProMdl solid) {
  // Regenerations a trigger run causes start no trigger.
  if (triggerRunActive()) return PRO_TK_NO_ERROR;
  return static_cast<ProError>(runConfigured(solid, kKindBeforeSolidRegenerate));
}

ProError onBeforeErase(ProMdl model) {
  // Returning here, ahead of the same check in runTrigger, spares the log a refusal warning for
  // erases that happen during a trigger run.
  if (triggerRunActive()) return PRO_TK_NO_ERROR;
  return static_cast<ProError>(runConfigured(model, kKindBeforeErase));
}

int runAfterOpenTrigger(ProMdl model) {
  show(toUtf8(format("DRW:count :%d", countModels(PRO_MDL_DRAWING))));
  show(toUtf8(format("ASM:count :%d", countModels(PRO_MDL_ASSEMBLY))));
  show(toUtf8(format("PRT:count :%d", countModels(PRO_MDL_PART))));
  return runConfigured(model, kKindAfterOpen);
}

int runTrigger(ProMdl model, std::u16string& list, const std::u16string& rework,
               const std::u16string& conf, int showUI, int kind) {
  Settings& s = getSettings();
  // Comes before anything in the Settings is touched. The first test covers trigger runs, the
  // second a run started in another way. A refusal returns 0, the same as an event with nothing to
  // do.
  if (triggerRunActive() || runState().runActive) {
    show("<ZAM> Already inside a trigger -> break new one");
    // The run under way keeps its list, its table and its state.
    writeLogLine(u"A trigger event was refused: a run is already under way", LOG_WARNING);
    return 0;
  }
  std::u16string name;
  if (modelName(model, name))
    showCreoMessage(name, 0);
  else
    show("can't read name");
  s.runShowUI = showUI;
  // An event that names no model (before save) runs on the current one; the line
  // above only says that the event gave no name, which is said once the run starts.
  const bool eventNamedNoModel = !model;
  if (!model && ProMdlCurrentGet(&model) != PRO_TK_NO_ERROR) return 0;

  // The fifth digit turns the first three into a type filter. With "10001" a part passes, while an
  // assembly or a drawing returns here before triggerKind is set; with "10000" all three go on and
  // the digits just set the dialog's filter buttons. Other model types pass.
  if (conf.size() == 5 && conf[4] == u'1') {
    ProMdlType type = PRO_MDL_UNUSED;
    if (ProMdlTypeGet(model, &type) == PRO_TK_NO_ERROR &&
        ((type == PRO_MDL_PART && conf[0] == u'0') ||
         (type == PRO_MDL_ASSEMBLY && conf[1] == u'0') ||
         (type == PRO_MDL_DRAWING && conf[2] == u'0')))
      return 0;
  }

  s.triggerKind = kind;
  insideTrigger = true;
  // Clears the mark on whichever return is taken below, so no exit can leave later triggers
  // blocked by it.
  struct Leave {
    ~Leave() { insideTrigger = false; }
  } leave;
  ProPath directory{};
  if (ProDirectoryCurrentGet(directory) == PRO_TK_NO_ERROR) s.savedWorkingDirectory = directory;
  const KindText& texts = kKindTexts[kind >= 1 && kind <= 7 ? kind : 0];
  show(texts.start);
  if (eventNamedNoModel) {
    std::u16string current;
    modelName(model, current);
    showCreoMessage(u"<ZAM> the event names no model (hence \"can't read name\"): the trigger "
                    u"works on the current model " + current,
                    0);
  }

  // The first blank divides the text, so a package name cannot contain one but a list name can:
  // "Release Check A" gives "Release.zpk" and "Check A.xml".
  const size_t blank = list.find(u' ');
  if (blank == std::u16string::npos) {
    show("<ZAM> Failure while split list, please correct the configuration");
    endTriggerRunEarly(showUI);
    return PRO_TK_ABORT;
  }
  // The list text is split in place and put back as it was.
  list[blank] = u'\0';
  const std::string packageFile = toUtf8(std::u16string_view(list.data(), blank)) + ".zpk";
  const std::string listFile = toUtf8(std::u16string_view(list).substr(blank + 1)) + ".xml";
  list[blank] = u' ';

  if (!isMainDialogOpen()) {
    // The dialog is created without being shown; a dialog the user is to see is shown
    // once the run has started, so that nothing here waits for the user.
    s.runShowUI = 0;
    openMainDialog();
    s.runShowUI = showUI;
  }
  if (!isMainDialogOpen()) {
    endTriggerRunEarly(showUI);
    return 0;
  }

  if (!selectByName(kPackageChooser, packageFile)) {
    show("<ZAM> Can't find the described zpk file");
    show("<ZAM> no package " + packageFile + " in " + s.packageFolder);
    endTriggerRunEarly(showUI);
    return PRO_TK_ABORT;
  }
  // The chooser's handler is called by hand after the selection, and before the list is searched
  // for, because the lists looked up next are those of this package.
  onPackageChosen(const_cast<char*>(mainDialog()), const_cast<char*>(kPackageChooser), model);
  if (!selectByName(kActionListChooser, listFile)) {
    show("<ZAM> Can't find the described actionlist");
    show("<ZAM> no action list " + listFile + " in the package " + packageFile);
    endTriggerRunEarly(showUI);
    return PRO_TK_ABORT;
  }
  onActionListChosen(const_cast<char*>(mainDialog()), const_cast<char*>(kActionListChooser),
                     nullptr);

  // Remembered since the first rework digit replaces it until the start call is back; between the
  // change and the restore below there is no return. "01" gives 0 here and ticks the write-history
  // button, "10" does the reverse, and an empty text changes neither.
  const int savedAutoUnset = s.autoUnsetAlreadyReworkedModels;
  bool autoUnsetChanged = false;
  if (rework.size() == 2) {
    s.autoUnsetAlreadyReworkedModels = rework[0] == u'0' ? 0 : 1;
    autoUnsetChanged = true;
    if (rework[1] == u'0')
      ProUICheckbuttonUnset(mainDialog(), kWriteHistoryCheck);
    else
      ProUICheckbuttonSet(mainDialog(), kWriteHistoryCheck);
    onWriteHistoryToggled(nullptr, nullptr, nullptr);
  } else if (!rework.empty()) {
    show("<ZAM> glob_start_zpk_before_save_write_check_rework_history needs zero or two inputs "
         "[0,1]");
  }
  if (conf.size() == 5) {
    setFilterButtons(conf[0] == u'1', conf[1] == u'1', conf[2] == u'1', conf[3] == u'1',
                     conf[4] == u'1');
  } else if (!conf.empty()) {
    show("<ZAM> glob_start_zpk_before_save_conf needs zero or five inputs [0,1]");
  }

  clearModelTable();
  fillModelTable(model);

  // A non-zero result means that no run started; directory, dialog and triggerKind are then put
  // back here, since no end of a run will do it.
  if (startRunFromDialog() != 0) {
    endTriggerRunEarly(showUI);
  } else if (showUI == 1 && isMainDialogOpen() && s.triggerKind == 0) {
    // The run is over and the user is to see the dialog: it stays open for them.
    s.triggerKind = 0;
    // Reached when the run ended within the start call. For a run still going on, triggerKind is
    // not 0 and the dialog is not brought forward here.
    int status = 0;
    ProUIDialogActivate(mainDialog(), &status);
  }
  if (autoUnsetChanged) s.autoUnsetAlreadyReworkedModels = savedAutoUnset;
  show(texts.end);
  return 0;
}

}  // namespace zam
