// Actions that play macros in the host: mapkeys once or per sheet, family-table
// instance, drawing view or selected item; trail files; drawing setup files; and the
// window action that has no effect here.
#include <set>
#include <vector>

#include "engine/frame/action_frame.h"
#include "engine/frame/applicability.h"
#include "engine/frame/attribute_text.h"
#include "actions/system/macro_lines.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// Builds host macros from an action's attributes or fixed text and plays them. For a mapkey, the
// rfe attribute picks a branch, which steps through sheets, instances, views or selected items and
// hands the action to runMacroLines at each stop. There the lines are substituted afresh, checked,
// joined and played as one macro. The trail file action fills a path into a fixed dialog macro,
// while the setup file action reads its file through the toolkit. The current sheet, selection
// buffer and working directory are shared host state, so the order of setting, playing and
// restoring matters.
constexpr size_t kMacroLineCapacity = 2600;

void debug(std::u16string_view text) { writeLogLine(text, LOG_DEBUG); }
void error(std::u16string_view text) { writeLogLine(text, LOG_ERROR); }

// Loads and runs one macro the plug-in builds itself.
void playMacro(const std::u16string& macro) {
  ProMacroLoad(macro.c_str());
  // Runs the macro at once; loading alone would leave it waiting until control returns to the
  // host. The mapkey lines that follow rely on the view being selected by then.
  ProMacroExecute();
}

// One family-table walk of a mapkey: the action whose lines run for every instance, and
// the instances walked so far, so that a table that names a model again (an instance
// whose nested table holds its own generic) cannot walk without end.
struct MapkeyInstanceWalk {
  XmlElement* action = nullptr;
  // Holds model handles, and is shared by all nesting levels because the same walk pointer is
  // passed down.
  std::set<ProMdl> visited;
};

// Visit callback that calls itself for nested tables. It returns PRO_TK_NO_ERROR on each path,
// since another value would end the visit: an instance that can't be retrieved is passed over and
// its siblings still run.
ProError runMapkeyForInstance(ProFaminstance* instance, ProError /*status*/, ProAppData data) {
  auto* walk = static_cast<MapkeyInstanceWalk*>(data);
  writeLogIndented(formatMessage(msg::kReworkInstance, std::u16string(instance->name)), LOG_INFO, 2);
  ProMdl model = nullptr;
  if (ProFaminstanceRetrieve(instance, &model) != PRO_TK_NO_ERROR || !model) return PRO_TK_NO_ERROR;
  // The insert is both test and record. A model reached a second time, by whatever route, neither
  // runs its lines again nor has its table opened.
  if (!walk->visited.insert(model).second) return PRO_TK_NO_ERROR;
  // The instance goes in as the model whose values fill the placeholders, so the same lines can
  // give a different macro for each instance.
  runMacroLines(walk->action, model, u"mapkeyc", u"mapkey%d");
  // Nested tables are walked depth first, before the next instance of this one.
  ProFamtable nested{};
  if (ProFamtableInit(model, &nested) == PRO_TK_NO_ERROR)
    ProFamtableInstanceVisit(&nested, runMapkeyForInstance, nullptr, walk);
  return PRO_TK_NO_ERROR;
}

void mapkeyForEverySheet(XmlElement* action, ProMdl model) {
  if (!isDrawing(model)) {
    writeLogMessage(msg::kMapkeyOnlyForEverySheet, LOG_ERROR);
    return;
  }
  int sheets = 0;
  if (ProDrawingSheetsCount(model, &sheets) != PRO_TK_NO_ERROR) return;
  // Sheets are numbered from 1, so a drawing with 3 sheets is walked as 1, 2, 3. A sheet that
  // can't be made current is skipped, because the mapkey would otherwise play on the sheet before
  // it.
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    writeLogIndented(formatMessage(msg::kForDrawingSheet, sheet), LOG_INFO, 1);
    if (ProDrawingCurrentSheetSet(model, sheet) == PRO_TK_NO_ERROR)
      runMacroLines(action, model, u"mapkeyc", u"mapkey%d");
  }
}

// Finds the generic first: a drawing gives its current solid, a part or assembly stands for
// itself. Other types, and solids that are not generics, end with an error line before a macro is
// played.
void mapkeyForEveryInstance(XmlElement* action, ProMdl model) {
  ProMdl generic = nullptr;
  ProMdlType type{};
  if (!model || ProMdlTypeGet(model, &type) != PRO_TK_NO_ERROR) {
    error(u"The model filetype is not supported right now");
    return;
  }
  if (type == PRO_MDL_DRAWING) {
    if (ProDrawingCurrentsolidGet(model, &generic) != PRO_TK_NO_ERROR || !generic) {
      error(u"No current solid found");
      return;
    }
  } else if (type == PRO_MDL_PART || type == PRO_MDL_ASSEMBLY) {
    generic = model;
  } else {
    error(u"The model filetype is not supported right now");
    return;
  }
  if (isGeneric(generic) != kConditionTrue) {
    error(u"Current model is no generic");
    return;
  }
  ProFamtable table{};
  if (ProFamtableInit(generic, &table) != PRO_TK_NO_ERROR) {
    error(u"Famtable can't be initialized");
    return;
  }
  // The generic counts as visited from the start, so its own lines are not run and a nested table
  // leading back to it stops there.
  MapkeyInstanceWalk walk{action, {generic}};
  ProFamtableInstanceVisit(&table, runMapkeyForInstance, nullptr, &walk);
}

void mapkeyForEveryView(XmlElement* action, ProMdl model) {
  ProView* views = nullptr;
  if (!isDrawing(model) || ProDrawingViewsCollect(model, &views) != PRO_TK_NO_ERROR) return;
  int remembered = 0;
  // Remembered before the loop, which changes the current sheet from view to view; the sheet is
  // put back at the end only if this read succeeded.
  const bool hadSheet = ProDrawingCurrentSheetGet(model, &remembered) == PRO_TK_NO_ERROR;
  int count = 0;
  ProArraySizeGet(views, &count);
  for (int i = 0; i < count; ++i) {
    ProSelbufferClear();
    int id = 0;
    // Without an id the view can't be addressed in the drawing tree, so it is skipped. The sheet
    // errors below are only logged, and the mapkey still runs.
    if (ProDrawingViewIdGet(model, views[i], &id) != PRO_TK_NO_ERROR) {
      error(u"meow 1");
      continue;
    }
    int sheet = 0;
    if (ProDrawingViewSheetGet(model, views[i], &sheet) != PRO_TK_NO_ERROR)
      error(u"meow 2");
    else if (ProDrawingCurrentSheetSet(model, sheet) != PRO_TK_NO_ERROR)
      error(u"meow 3");
    // The trees are refreshed after the sheet change and before the macro below, which picks its
    // row by view id: id 7 selects node0:view_7.
    ProTreetoolRefresh(model);
    ProDrawingtreeRefresh(-1);
    // Selects the view in the drawing tree, so that the mapkey works on it.
    playMacro(cutText(format("~ Activate `main_dlg_cur` `page_Layout_control_btn` 1;~ Select "
                             "`main_dlg_cur` `DrwAssyTree` 1 `node0:view_%d 92 0 -1 -1 -1`;",
                             id),
                      499));
    runMacroLines(action, model, u"mapkeyc", u"mapkey%d");
  }
  ProArrayFree(reinterpret_cast<void**>(&views));
  if (hadSheet) ProDrawingCurrentSheetSet(model, remembered);
}

void mapkeyForEverySelection(XmlElement* action, ProMdl model) {
  ProSelection* selections = nullptr;
  if (ProSelbufferSelectionsGet(&selections) != PRO_TK_NO_ERROR || !selections) {
    error(u"No selections - 1");
    return;
  }
  int count = 0;
  if (ProArraySizeGet(selections, &count) != PRO_TK_NO_ERROR) {
    error(u"No selections - 2");
    ProSelectionarrayFree(selections);
    return;
  }
  for (int i = 0; i < count; ++i) {
    // The buffer is emptied first so that the mapkey finds exactly one selected item. The array
    // keeps the full selection meanwhile and must not be freed until it has been put back.
    ProSelbufferClear();
    ProSelbufferSelectionAdd(selections[i]);
    runMacroLines(action, model, u"mapkeyc", u"mapkey%d");
  }
  // The user's selection is as it was, in its order.
  ProSelbufferClear();
  for (int i = 0; i < count; ++i) ProSelbufferSelectionAdd(selections[i]);
  ProSelectionarrayFree(selections);
}

}  // namespace

// Doubles each backslash, so a\b becomes a\\b. Backquotes pass through unchanged; a caller must
// refuse them itself, as runTrailfile does.
std::u16string macroArgument(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    out += c;
    if (c == u'\\') out += u'\\';
  }
  return out;
}

void runMacroLines(XmlElement* action, ProMdl model, std::u16string_view countName,
                   std::u16string_view lineFormat) {
  const XmlAttribute* countAttribute = getAttribute(action, countName);
  if (!countAttribute) return;
  const int count = attributeNumber(countAttribute->value);
  // Checked before a line is read: 10000 lines are accepted, 10001 are refused.
  if (count > kMostMacroLines) {
    error(format("The macro has %d lines, more than %d: it is not run", count, kMostMacroLines));
    return;
  }
  std::u16string macro;
  for (int i = 0; i < count; ++i) {
    // The index fills the format, so "mapkey%d" gives mapkey0, mapkey1 and so on up to count - 1.
    const std::u16string name = format(toUtf8(lineFormat), i);
    std::u16string line;
    bool carried = false, tooLong = false;
    // The backquote is passed as the character that values may not bring in. Backquotes written in
    // the line itself are normal macro syntax and stay allowed.
    substitutePlaceholders(line, kMacroLineCapacity, getAttributeValue(action, name), model, u"`",
                           &carried, &tooLong);
    if (carried) {
      error(format("A value put into the macro line %s holds a backquote: the macro is not run", name));
      return;
    }
    // The capacity includes one place for the terminator, so 2599 characters fit. Returning here
    // drops the lines already joined too, so a macro is never played in part.
    if (tooLong) {
      error(format("The macro line %s is longer than %d characters: the macro is not run", name,
                   static_cast<int>(kMacroLineCapacity - 1)));
      return;
    }
    debug(line);
    macro += line;
  }
  debug(u"pro load macro");
  if (ProMacroLoad(macro.c_str()) != PRO_TK_NO_ERROR)
    writeLogLine(formatMessage(msg::kLoadMapkeyFailed, count), LOG_ERROR);
  debug(u"pro execute macro");
  if (ProMacroExecute() != PRO_TK_NO_ERROR) writeLogMessage(msg::kExecuteMapkeyFailed, LOG_ERROR);
  debug(u"free");
  markChanged(1);
  debug(u"fin");
}

int runMapkey(ActionContext& c) {
  const XmlAttribute* zapmode = c.find(u"zapmode");
  // Only the exact text "true" lets the mapkey run; a missing attribute is refused like a
  // different value.
  if (!zapmode || zapmode->value != u"true") {
    writeLogMessage(msg::kMapkeyNotInZamMode, LOG_ERROR);
    return kActionDone;
  }
  const std::u16string rfe(c.attribute(u"rfe"));
  using Branch = void (*)(XmlElement*, ProMdl);
  static const std::pair<std::u16string_view, Branch> kBranches[] = {
      {u"0", [](XmlElement* a, ProMdl m) { runMacroLines(a, m, u"mapkeyc", u"mapkey%d"); }},
      {u"1", mapkeyForEverySheet},
      {u"2", mapkeyForEveryInstance},
      {u"3", mapkeyForEveryView},
      {u"4", mapkeyForEverySelection},
  };
  // The values in the table are distinct, so at most one branch runs. An rfe that is not listed,
  // or is missing, plays nothing.
  for (const auto& [value, branch] : kBranches) {
    if (rfe != value) continue;
    debug(u"rfe = " + rfe);
    branch(c.action, c.model);
  }
  return kActionDone;
}

int runTrailfile(ActionContext& c) {
  const XmlAttribute* tf = c.find(u"tf");
  if (!tf || tf->value.empty()) {
    error(u"No trail file given (attribute tf)");
    return kActionDone;
  }
  const std::u16string path = substitutePathText(tf->value, c.model, 520);
  if (path.empty()) return kActionDone;  // the substitution said why
  // A backquote would end the file dialog's input and let the rest of the path run
  // as macro commands.
  if (path.find(u'`') != std::u16string::npos) {
    error(format("The trail file path %s holds a backquote: it is not played", path));
    return kActionDone;
  }
  // The path is escaped before it is put in, as the macro language would otherwise swallow its
  // single backslashes.
  const std::u16string macro = cutText(
      format("~ Command `ProCmdUtilTrailTrain` ;~ Trail `UI Desktop` `UI Desktop` "
             "`DLG_PREVIEW_POST` `file_open`;~ Input `file_open` `Inputname` ``;~ Update "
             "`file_open` `Inputname` `%s`;~ Trail `UI Desktop` `UI Desktop` "
             "`PREVIEW_POPUP_TIMER` `file_open:Ph_list.Filelist:<NULL>`;~ Activate `file_open` "
             "`Open`;",
             macroArgument(path)),
      1999);
  // A failed load returns the toolkit's own status instead of kActionDone, and leaves before the
  // change is marked.
  if (const ProError status = ProMacroLoad(macro.c_str()); status != PRO_TK_NO_ERROR) {
    writeLogMessage(msg::kCantLoadMacro, LOG_ERROR);
    return status;
  }
  ProMacroExecute();
  markChanged(1);
  return kActionDone;
}

int setDTL(ActionContext& c) {
  const std::u16string path = substitutePathText(c.attribute(u"view"), c.model, kPathCapacity);
  if (path.empty()) {
    error(u"No drawing setup file given (attribute view)");
    return kActionDone;
  }
  // A name without a folder is read from the working directory, where the host is.
  size_t split = path.find_last_of(u'/');
  // A path ending in a slash has no file part, so it is not split: "cfg/" is passed whole as the
  // file name. "cfg/a.dtl" splits into "cfg/" and "a.dtl".
  if (split != std::u16string::npos && split + 1 >= path.size()) split = std::u16string::npos;
  const std::u16string folder = split == std::u16string::npos ? u"" : path.substr(0, split + 1);
  const std::u16string file = split == std::u16string::npos ? path : path.substr(split + 1);
  ProPath previous{};
  // Must be read before the directory changes below, or there would be nothing to return to.
  const bool remembered = ProDirectoryCurrentGet(previous) == PRO_TK_NO_ERROR;
  if (!folder.empty() && ProDirectoryChange(folder.c_str()) != PRO_TK_NO_ERROR)
    error(u"Can't set path as current path");
  // The host may ask to confirm the new settings once control is back with it.
  ProMacroLoad(u"~Activate `UI Message Dialog` `UI Message Dialog`;~Activate `UI Message Dialog` `ok`;");
  if (ProInputFileRead(c.model, file.c_str(), PRO_INPUT_FILE_DRAWING_SETUP, nullptr, nullptr,
                       nullptr, nullptr) != PRO_TK_NO_ERROR) {
    writeLogMessage(msg::kSetDtlFailed, LOG_ERROR);
  } else {
    writeLogIndentedMessage(msg::kNewDtlSet, LOG_INFO, 1);
    markChanged(1);
  }
  // Reached after a failed read as well, so the host gets its directory back either way. If the
  // old directory was not known, no change is tried and only the warning is written.
  if (!remembered || ProDirectoryChange(previous) != PRO_TK_NO_ERROR)
    writeLogLine(u"Can't reset old path", LOG_WARNING);
  return kActionDone;
}

int clearAllWindows(ActionContext&) {
  writeLogMessage(msg::kFunctionSenselessInPlayer, LOG_WARNING);
  return kActionDone;
}

}  // namespace zam
