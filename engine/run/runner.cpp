#include "engine/run/runner.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/frame/applicability.h"
#include "engine/frame/dispatcher.h"
#include "engine/frame/engine_tables.h"
#include "engine/frame/type_hints.h"
#include "engine/packages/packages.h"
#include "engine/run/rework_history.h"
#include "engine/run/run_dialog.h"
#include "engine/run/run_hooks.h"
#include "engine/run/window_chain.h"
#include "foundation/messages/creo_message.h"
#include "foundation/readers/csv_table.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "system/clock.h"
#include "system/files.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

constexpr const char* kDrawingMacros[] = {
    "~ Command `ProCmdDwgUpdateSheets` ;",
    "~ Command `ProCmdDwgRegenDraft` ;",
    "~ Command `ProCmdDwgTblRegUpd`;",
};

template <typename Hook, typename... Args>
void runHook(Hook hook, Args... args) {
  if (hook) hook(args...);
}

XmlElement* documentElement() {
  return runState().actionListRoot ? getChild(runState().actionListRoot.get(), 0) : nullptr;
}

void freeLoadedList() { runState().actionListRoot.reset(); }

// Unlocks a model of a PDM workspace or publication for the run, and the immediate
// generic of an instance with it.
void unlockPdmModel(ProMdl model) {
  ProPath origin{};
  if (ProMdlOriginGet(model, origin) != PRO_TK_NO_ERROR) return;
  const std::u16string text = origin;
  showCreoMessage(text, 0);
  if (text.find(u"wtws:") == std::u16string::npos && text.find(u"wtpub:") == std::u16string::npos)
    return;
  ProBoolean locked = PRO_B_FALSE;
  if (ProMdlLockGet(model, &locked) == PRO_TK_NO_ERROR && locked == PRO_B_TRUE) {
    showCreoMessage("model unlocked", 0);
    ProMdlLockSet(model, PRO_B_FALSE);
  }
  ProMdl generic = nullptr;
  if (isInstance(model) == 1 &&
      ProFaminstanceGenericGet(model, PRO_B_TRUE, &generic) == PRO_TK_NO_ERROR &&
      ProMdlLockGet(generic, &locked) == PRO_TK_NO_ERROR && locked == PRO_B_TRUE) {
    showCreoMessage("immediate generic unlocked", 0);
    ProMdlLockSet(generic, PRO_B_FALSE);
  }
}

// Whether the working directory holds a file of the model "NAME.EXT", in any version
// ("name.ext", "name.ext.3"), whatever the case.
bool workingDirectoryHolds(const std::string& folder, std::string_view rowName) {
  for (const std::string& file : sys::listDirectory(folder)) {
    if (file.size() < rowName.size() ||
        !sys::equalsIgnoreCase(std::string_view(file).substr(0, rowName.size()), rowName))
      continue;
    const std::string_view rest = std::string_view(file).substr(rowName.size());
    if (rest.empty() || (rest.size() > 1 && rest[0] == '.' &&
                         rest.find_first_not_of("0123456789", 1) == std::string_view::npos))
      return true;
  }
  return false;
}

// The model of a body run, brought into session and checked; nullptr after the log
// line that says why not.
ProMdl modelForBodyRun(std::string_view rowName, std::string_view typeText) {
  ProMdl model = retrieveModelByFileName(rowName, typeText);
  if (!model) {
    writeLogLine(u"Can't retrieve model", LOG_ERROR);
    // A model that is not there at all is the common cause: a row for a model of
    // another folder, or a name typed wrong.
    ProPath directory{};
    if (ProDirectoryCurrentGet(directory) == PRO_TK_NO_ERROR) {
      const std::string folder = toUtf8(directory);
      if (!workingDirectoryHolds(folder, rowName))
        writeLogLine(formatMessage(msg::kModelNotInWorkingDirectory, rowName, folder), LOG_ERROR);
    }
    return nullptr;
  }
  const Settings& s = getSettings();
  if (s.checkModifyable) {
    ProBoolean modifiable = PRO_B_FALSE;
    // A model whose state cannot be asked counts as one that may not be changed.
    if (ProMdlIsModifiable(model, s.pdmModelChangeDialog ? PRO_B_TRUE : PRO_B_FALSE,
                           &modifiable) != PRO_TK_NO_ERROR ||
        modifiable != PRO_B_TRUE) {
      writeLogLine(u"Model is not modifyable or model is locked.", LOG_ERROR);
      return nullptr;
    }
  }
  unlockPdmModel(model);
  return model;
}

// The version the action's handler accepts beside the one the list gives: the fix is
// to write the one into the list.
void writeVersionLine(const XmlElement* action) {
  const std::u16string type = getAttributeValue(action, u"type");
  for (const ActionRow& row : engineTables().actions) {
    if (row.type != type) continue;
    const XmlAttribute* given = getAttribute(action, u"version");
    writeLogLine(given ? formatMessage(msg::kVersionAcceptedFound, type, row.version,
                                       std::u16string(given->value))
                       : formatMessage(msg::kVersionAcceptedMissing, type, row.version),
                 LOG_ERROR);
    return;
  }
}

constexpr std::u16string_view kSectionNames[] = {u"head", u"body", u"filter", u"foot"};

// The warning for a list whose document element holds other children than head, body,
// filter and foot in that order: the sections go by position, so a misnamed or missing
// one moves the others into roles they were not written for. Empty for a list whose
// children are those names, or the first of them.
std::u16string sectionsWarning(const std::string& listName, const XmlElement* document) {
  const int count = getChildCount(document);
  bool asWritten = count <= static_cast<int>(std::size(kSectionNames));
  for (int i = 0; asWritten && i < count; ++i)
    asWritten = getChild(document, i)->name == kSectionNames[i];
  if (asWritten) return {};
  const auto tag = [&](int index) -> std::u16string {
    const XmlElement* child = index >= 0 ? getChild(document, index) : nullptr;
    return child ? u"<" + std::u16string(child->name) + u">" : u"-";
  };
  const auto join = [](std::u16string& list, const std::u16string& item) {
    list += (list.empty() ? u"" : u" ") + item;
  };
  std::u16string found;
  std::u16string notRead;
  const int foot = footSectionIndex(count);
  for (int i = 0; i < count; ++i) {
    join(found, tag(i));
    if (i > 2 && i != foot) join(notRead, tag(i));
  }
  return formatMessage(msg::kActionListSectionsByPosition, listName, found.empty() ? u"-" : found,
                       tag(kHeadSection), tag(kBodySection), tag(2), tag(foot),
                       notRead.empty() ? u"-" : notRead);
}

}  // namespace

RunHooks& runHooks() {
  static RunHooks hooks;
  return hooks;
}

std::vector<ModelTableRow>& modelTableRows() {
  static std::vector<ModelTableRow> rows;
  return rows;
}

RunState& runState() {
  static RunState state;
  return state;
}

int footSectionIndex(int sectionCount) {
  if (sectionCount >= 5) return 4;
  if (sectionCount == 4) return 3;
  return -1;
}

XmlElement* sectionOfLoadedList(int index) {
  XmlElement* document = documentElement();
  return document && index >= 0 ? getChild(document, index) : nullptr;
}

void showProgress(bool withMaximum) {
  const RunState& run = runState();
  // Without the main dialog there is no progress bar to set, and no failure to report.
  if (run.rowsFromDialog) setProgressBar(run.progressCount, run.progressMaximum, withMaximum);
}

namespace {

std::vector<std::pair<int, ProFunction>>& listRefreshCallbacks() {
  static std::vector<std::pair<int, ProFunction>> callbacks;
  return callbacks;
}

}  // namespace

void addListRefreshNotification(int type, ProFunction callback) {
  addNotification(type, callback);
  auto& callbacks = listRefreshCallbacks();
  if (std::find(callbacks.begin(), callbacks.end(), std::pair{type, callback}) == callbacks.end())
    callbacks.emplace_back(type, callback);
}

void unsetListRefreshNotifications() {
  // Model changes made by the run must not rebuild the model table; finishRun sets
  // these again. A trigger's callback of the same notification stays.
  for (const auto& [type, callback] : listRefreshCallbacks()) removeNotification(type, callback);
  listRefreshCallbacks().clear();
}

int startActionListRun() {
  Settings& s = getSettings();
  if (s.noProNotifications != 1) unsetListRefreshNotifications();
  if (selectedActionListName().empty()) {
    showCreoMessage("<ZAM> NO ACTIONLISTS", 0);
    return 1;
  }
  // Lines written before the first action of this run belong to no action and no model
  // of the last run.
  s.currentHeading.clear();
  s.currentModelName.clear();
  s.actionIndex = 0;
  runHook(runHooks().clearLogText);
  loadSelectedActionList();
  std::string path;
  getSelectedActionListPath(path, kPathChars + 1);
  const std::string listName = selectedActionListName();
  // The reader reads on past every fault; where the list stops reading as written is
  // what the user has to fix.
  const auto xmlProblem = runState().actionListRoot ? firstXmlFileProblem(fromUtf8(path))
                                                    : std::nullopt;
  const auto writeXmlProblem = [&](int type) {
    if (xmlProblem)
      writeLogLine(formatMessage(msg::kActionListXmlProblem, listName, xmlProblem->line,
                                 xmlProblem->column, xmlProblem->what),
                   type);
  };
  if (!runState().actionListRoot || getChildCount(documentElement()) < 2) {
    // Without a head and a body there is nothing to run: the run does not start.
    writeLogLineNarrow(runState().actionListRoot
                           ? "The action list has no head and body section: " + path
                           : "The action list cannot be read: " + path,
                       LOG_ERROR);
    writeXmlProblem(LOG_ERROR);
    showCreoMessage("<ZAM> The action list cannot be run", 0);
    freeLoadedList();
    return 1;
  }
  writeXmlProblem(LOG_WARNING);
  if (const std::u16string sections = sectionsWarning(listName, documentElement()); !sections.empty())
    writeLogLine(sections, LOG_WARNING);
  if (s.breakpoint != kStopBeforeRun) {
    runState().runActive = true;
    runActionList();
    // A run that waits for the host's window goes on in the chain, which ends it.
    runState().runActive = runState().chainWaiting;
  }
  return 0;
}

void loadSelectedActionList() {
  showCreoMessage("<ZAM> Velmora - open Selected XML", 2);
  std::string path;
  getSelectedActionListPath(path, kPathChars + 1);
  // A list loaded by a run that stopped early is still held; it goes now.
  freeLoadedList();
  runState().actionListRoot = readXmlFile(fromUtf8(path));
  writeLogLineNarrow(path, LOG_DEBUG);
}

void runActionList() {
  Settings& s = getSettings();
  RunState& run = runState();
  run.creoDialogName.clear();
  run.progressCount = 0;
  stampRunIdentity();
  ProMdl current = nullptr;
  const bool hasCurrent = ProMdlCurrentGet(&current) == PRO_TK_NO_ERROR;

  writeLogMessage(msg::kRunHeadActions, LOG_SECTION);
  s.phaseLetter = u'H';
  runActionListOnModel(sectionOfLoadedList(kHeadSection), {}, {});
  if (s.breakpoint == kStopAfterHead) return;

  if (hasCurrent) {
    ProMdlName name{};
    ProMdlExtension extension{};
    if (ProMdlMdlnameGet(current, name) == PRO_TK_NO_ERROR &&
        ProMdlExtensionGet(current, extension) == PRO_TK_NO_ERROR)
      writeLogLine(
          formatMessage(msg::kRunBodyActions, std::u16string(name), std::u16string(extension)),
          LOG_SECTION);
  }
  s.phaseLetter = u'B';

  const ModelTableView rows = ModelTableView::read();
  run.rowsFromDialog = rows.fromDialog();
  int ticked = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows.ticked(i)) continue;
    ++ticked;
    if (s.cancelIfNotCheckedOut == 1) {
      const std::string state = rows.pdmState(i);
      if (!state.empty() && state != "checkedout.gif" && state != "checkedoutmod.gif") {
        writeLogLine(u"A file isn't checked out", LOG_ERROR);
        return;
      }
    }
  }
  if (ticked > 0) {
    run.progressMaximum = ticked;
    showProgress(true);
  }
  if (s.breakpoint == kStopBeforeBody) return;

  if (ticked > 1) {
    clearCurrentWindow();
    startWindowChain("PRT");
    return;
  }
  if (ticked == 1) {
    for (size_t i = 0; i < rows.size(); ++i) {
      const std::string& name = rows.name(i);
      const std::string typeText = name.size() >= 3 ? name.substr(name.size() - 3) : "";
      if (!rows.ticked(i)) {
        if (!s.showNoDebugInLog) showCreoMessage("<ZAM> Velmora - the file is deaktivatet in List", 0);
        continue;
      }
      runActionListOnModel(sectionOfLoadedList(kBodySection), name, typeText);
      ++run.progressCount;
      showProgress(false);
      if (sys::equalsIgnoreCase(typeText, "DRW") && s.triggerKind == 0 && !s.modelCheckRan)
        runDrawingUpdate(true);
    }
  }
  finishRun();
}

void runActionListOnModel(XmlElement* section, std::string_view rowName, std::string_view typeText) {
  Settings& s = getSettings();
  ProMdl model = nullptr;
  std::u16string modelName;
  std::u16string type;
  const bool body = !rowName.empty();
  if (body) {
    const std::u16string row = fromUtf8(rowName);
    s.currentModelName = cutText(row, kPathChars);
    writeLogLine(formatMessage(msg::kWorkNowOn, row), LOG_SECTION);
    modelName = row.size() >= 4 ? row.substr(0, row.size() - 4) : std::u16string();
    type = fromUtf8(typeText);
    model = modelForBodyRun(rowName, typeText);
    if (!model) return;
  }
  if (s.breakpoint == kStopBeforeSectionActions) return;
  for (int i = 0, n = getChildCount(section); i < n; ++i) {
    s.actionIndex = i;
    runAction(getChild(section, i), model, modelName, type);
  }
  if (s.breakpoint == kStopBeforeHistory) return;
  if (body && s.writeHistoryInModels == 1) writeReworkHistory(model);
}

int runAction(XmlElement* action, ProMdl model, const std::u16string& modelName,
              const std::u16string& typeText) {
  // An action may leave the working directory elsewhere; setting it again puts the
  // host back into it before the next one.
  ProPath directory{};
  if (ProDirectoryCurrentGet(directory) == PRO_TK_NO_ERROR) ProDirectoryChange(directory);
  // A model the dispatcher looks up for a head or foot action stays in this copy.
  ProMdl copy = model;
  std::u16string name = modelName;
  std::u16string type = typeText;
  StatusSource source = StatusSource::kNone;
  forgetUnknownTypes();
  const int status = dispatchAction(action, &copy, name, type, &source);
  if (status == kActionVersionMismatch && source == StatusSource::kHandler) {
    writeLogLine(u"Function isn't used because false version code, please update Velmora User and "
                 u"Velmora to the newest version",
                 LOG_ERROR);
    writeVersionLine(action);
  }
  writeUnknownTypeLines(action);
  return 0;
}

void finishRun() {
  Settings& s = getSettings();
  RunState& run = runState();
  writeLogMessage(msg::kRunFootActions, LOG_SECTION);
  s.phaseLetter = u'F';
  if (XmlElement* foot = sectionOfLoadedList(footSectionIndex(getChildCount(documentElement()))))
    runActionListOnModel(foot, {}, {});
  runHook(engineTables().writeAllReports);
  freeAllTables();
  s.phaseLetter = u' ';
  runHook(engineTables().freeSavedConfigOptions);
  freeLoadedList();
  writeLogMessage(msg::kRunFinished, LOG_SECTION);
  for (int i = 0; i < 3; ++i) writeLogLine(u"", LOG_SECTION);
  run.chainWaiting = false;
  run.runActive = false;
  if (s.autoclose == 1) {
    runHook(runHooks().closeMainDialog);
    s.triggerKind = 0;
    return;
  }
  const bool triggered = s.triggerKind != 0;
  if (triggered) {
    ProPath directory{};
    ProStringToWstring(directory, toUtf8(s.savedWorkingDirectory).c_str(), 260);
    ProDirectoryChange(directory);
    // A dialog that showed itself for the trigger is the user's now: the run is an
    // interactive one, and its log view is rebuilt below as for a run they started.
    if (s.runShowUI == 1) s.triggerKind = 0;
  }
  runHook(runHooks().refreshLogView);
  if (triggered && s.runShowUI != 1) {
    runHook(runHooks().closeMainDialog);
    s.triggerKind = 0;
    return;
  }
  run.lastRunEndTime = sys::currentSeconds();
  if (s.noProNotifications != 1) runHook(runHooks().setListRefreshNotifications);
}

void runDrawingUpdate(bool captureDialog) {
  RunState& run = runState();
  if (captureDialog)
    // The host calls it with the dialog's name; the toolkit's callback type has no
    // parameters, so it is passed through the generic function-pointer type.
    ProNotificationSet(PRO_NOTIFY_HOST_DIALOG_OPENED,
                       reinterpret_cast<ProFunction>(reinterpret_cast<void (*)()>(&rememberDialogName)));
  for (const char* macro : kDrawingMacros) {
    ProMacroLoad(fromUtf8(macro).c_str());
    ProMacroExecute();
  }
  if (!captureDialog) return;
  ProNotificationUnset(PRO_NOTIFY_HOST_DIALOG_OPENED);
  if (!run.creoDialogName.empty()) {
    // The host runs it once the plug-in has returned control.
    const std::u16string press =
        cutText(format("~ Activate `main_dlg_cur` `%s_control_btn` 1;", run.creoDialogName), 259);
    ProMacroLoad(press.c_str());
  }
}

void clearCurrentWindow() {
  ProWindowClear(-1);
}

int rememberDialogName(const char* dialogName) {
  runState().creoDialogName = cutText(fromUtf8(dialogName ? dialogName : ""), kNameChars);
  return 0;
}

}  // namespace zam
