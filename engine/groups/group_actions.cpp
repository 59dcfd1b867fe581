// Action groups: a list of tasks run through the dispatcher on each model of a set that
// the group's rework mode chooses (its own model, family-table instances, a drawing made
// from a template, the dependencies, a loop, another model or an imported file; the
// modes over sheets, representations, components and combined states are group_modes.h).
#include "engine/groups/group_actions.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "engine/frame/action_frame.h"
#include "engine/frame/applicability.h"
#include "engine/frame/attribute_text.h"
#include "engine/frame/dispatcher.h"
#include "engine/frame/type_hints.h"
#include "engine/groups/group_modes.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// Counts the terminator, so 31 characters of a name fit, as the error of the template mode says.
constexpr size_t kModelNameCapacity = 32;
constexpr size_t kMarkerCapacity = 10;  // "- G%d " with at most 9 characters

void info(std::u16string_view text, int level) { writeLogIndented(text, LOG_INFO, level); }
void error(std::u16string_view text) { writeLogLine(text, LOG_ERROR); }

bool isOn(const ActionContext& c, std::u16string_view name) { return c.attribute(name) == u"true"; }

XmlElement* subtasksOf(const XmlElement* group) {
  for (int i = 0; i < getChildCount(group); ++i)
    if (XmlElement* child = getChild(group, i); child->name == u"subtasks") return child;
  return nullptr;
}

// Looks for the same elements runSubtasks would run: "task" children of the first "subtasks". An
// empty list, or one holding only other elements, counts as no tasks.
bool hasTasks(const XmlElement* group) {
  const XmlElement* subtasks = subtasksOf(group);
  for (int i = 0; subtasks && i < getChildCount(subtasks); ++i)
    if (getChild(subtasks, i)->name == u"task") return true;
  return false;
}

// Every model of each type that the session holds.
std::unordered_set<ProMdl> modelsInSession() {
  std::unordered_set<ProMdl> found;
  for (ProMdlType type : {PRO_MDL_ASSEMBLY, PRO_MDL_PART, PRO_MDL_DRAWING, PRO_MDL_DWGFORM,
                          PRO_MDL_LAYOUT, PRO_MDL_MFG}) {
    ProMdl* models = nullptr;
    int count = 0;
    if (ProSessionMdlList(type, &models, &count) != PRO_TK_NO_ERROR) continue;
    found.insert(models, models + count);
    ProArrayFree(reinterpret_cast<void**>(&models));
  }
  return found;
}

std::u16string modelName(ProMdl model) {
  ProName name{};
  if (ProMdlNameGet(model, name) != PRO_TK_NO_ERROR) return {};
  return name;
}

// False for a null model as well as for one whose type the host can't give; read `type` only after
// true.
bool typeOf(ProMdl model, ProMdlType* type) {
  return model && ProMdlTypeGet(model, type) == PRO_TK_NO_ERROR;
}

// ---- family-table instances ----------------------------------------------------

ProError runSubtasksOnInstance(ProFaminstance* instance, ProError /*filter*/, ProAppData data);

// Visits the instances of `generic` when it has a family table.
void visitInstances(GroupVisitContext& context, ProMdl generic) {
  // isGeneric answers with a condition status, not a bool, so it is compared with the one value
  // that means yes.
  if (isGeneric(generic) != kConditionTrue || ProSolidFamtableCheck(generic) != PRO_TK_NO_ERROR)
    return;
  ProFamtable table{};
  if (ProFamtableInit(generic, &table) != PRO_TK_NO_ERROR) return;
  // Together with the callback this forms a recursion: the callback calls visitInstances again for
  // nested tables, and the same context travels through every level as the app data.
  ProFamtableInstanceVisit(&table, runSubtasksOnInstance, nullptr, &context);
}

// Runs the group on one instance: retrieve, walk its nested table if asked, run the tasks, show
// the generic again, erase. It returns no error even when an instance can't be retrieved, so that
// the visit goes on to the instances after it.
ProError runSubtasksOnInstance(ProFaminstance* instance, ProError /*filter*/, ProAppData data) {
  auto& context = *static_cast<GroupVisitContext*>(data);
  const std::u16string rowName = instance->name;
  info(rowName, 1);
  ProMdl already = nullptr;
  // Asked before the retrieval, because after it the instance is in session either way.
  const bool wasInSession = ProFaminstanceMdlGet(instance, &already) == PRO_TK_NO_ERROR;
  ProMdl model = nullptr;
  if (ProFaminstanceRetrieve(instance, &model) != PRO_TK_NO_ERROR || !model) {
    error(u"Can't create Instance");
    return PRO_TK_NO_ERROR;
  }
  // An instance the user had in session may hold unsaved changes; a trigger run leaves
  // everything in session for the work that triggered it.
  const bool erase = !wasInSession && getSettings().triggerKind == 0;
  // A nested table that names a model again would walk without end.
  if (!context.walkedInstances.insert(modelName(model)).second) {
    // A row that names a model still being walked further up finds it in session, so `erase` is
    // false and the outer walk keeps its handle.
    if (erase) ProMdlErase(model);
    return PRO_TK_NO_ERROR;
  }
  // Nested instances get their tasks before this one does, and this one must stay in session until
  // they are done.
  if (context.recursive) visitInstances(context, model);

  ProMdlName buffer{};
  std::u16string name = ProMdlMdlnameGet(model, buffer) == PRO_TK_NO_ERROR
                            ? std::u16string(buffer) : rowName;
  // The dispatcher may replace the handle it is given. The copy takes that change, while `model`
  // still names the instance for the generic look-up and the erasure below. The type text is
  // copied for the same reason: the next instance starts from the context's own.
  ProMdl task = model;
  ProMdlDisplay(task);
  std::u16string typeText = context.typeText;
  runSubtasks(context.group, task, name, typeText);
  // The generic is displayed before the erasure, so that the instance is not the model on display
  // when it goes.
  ProMdl generic = nullptr;
  if (ProFaminstanceGenericGet(model, PRO_B_TRUE, &generic) == PRO_TK_NO_ERROR)
    ProMdlDisplay(generic);
  if (erase) ProMdlErase(model);
  return PRO_TK_NO_ERROR;
}

// Runs the tasks on the action's own model first when "curmod" is on, then on the instances, with
// nested tables only when "recsel" is on.
void reworkInstances(ActionContext& c) {
  ProMdl model = c.model;
  std::u16string name = c.modelName, type = c.modelType;
  if (isOn(c, u"curmod")) runSubtasks(c.action, model, name, type);
  GroupVisitContext context;
  context.group = c.action;
  context.recursive = isOn(c, u"recsel");
  ProMdl generic = c.model;
  ProMdlType modelType{};
  // A drawing has no family table of its own: its current solid supplies the instances, and the
  // type text must then be the solid's. Without such a solid there is nothing to walk.
  if (typeOf(c.model, &modelType) && modelType == PRO_MDL_DRAWING) {
    generic = nullptr;
    ProMdlType solidType{};
    if (ProDrawingCurrentsolidGet(c.model, &generic) != PRO_TK_NO_ERROR || !generic ||
        !typeOf(generic, &solidType))
      return;
    context.typeText = solidType == PRO_MDL_PART ? u".PRT" : u".ASM";
  } else {
    context.typeText = c.modelType;
  }
  if (generic) {
    // The starting generic counts as walked, so a nested table that names it again ends there.
    context.walkedInstances.insert(modelName(generic));
    visitInstances(context, generic);
  }
  if (c.model) ProMdlDisplay(c.model);
}

// ---- a drawing from a template -----------------------------------------------------

void reworkTemplateDrawing(ActionContext& c) {
  bool tooLong = false, tooLongTemplate = false;
  std::u16string drawingName, templateName;
  substitutePlaceholders(drawingName, kModelNameCapacity, c.attribute(u"drwName"), c.model, &tooLong);
  substitutePlaceholders(templateName, kModelNameCapacity, c.attribute(u"tmpName"), c.model,
                         &tooLongTemplate);
  // Checked before anything is changed, so a name that is too long leaves directory and session as
  // they were.
  if (tooLong || tooLongTemplate) {
    error(u"Can't create the Drawing: the name does not fit 31 characters");
    return;
  }
  const XmlText folderText = c.attribute(u"tmpPath");
  std::u16string folder;
  // No "tmpPath" means the working directory stays. A path that was given but comes out empty is
  // an error, since the template would otherwise be looked for in the wrong place.
  if (!folderText.empty()) {
    folder = substitutePathText(folderText, c.model, kPathCapacity);
    if (folder.empty()) {
      error(u"Can't create the Drawing: no template folder");
      return;
    }
  }
  // The working directory belongs to the whole session. It is remembered here, changed for the
  // creation only, and put back before the tasks run, so that they work in the directory the user
  // had.
  ProPath remembered{};
  const bool haveDirectory = ProDirectoryCurrentGet(remembered) == PRO_TK_NO_ERROR;
  if (!folder.empty()) {
    ProPath path{};
    const std::u16string cut = cutText(folder, kPathCapacity);
    std::copy(cut.begin(), cut.end(), path);
    if (ProDirectoryChange(path) != PRO_TK_NO_ERROR) {
      error(u"Can't change to the template folder " + folder);
      return;
    }
  }
  // Does nothing when no folder was changed to or the old directory could not be read.
  auto goBack = [&] {
    if (haveDirectory && !folder.empty()) ProDirectoryChange(remembered);
  };
  ProDrawing drawing = nullptr;
  if (!c.model || ProDrawingFromTmpltCreate(drawingName.c_str(), templateName.c_str(), c.model,
                                            0, &drawing) != PRO_TK_NO_ERROR) {
    error(u"Can't create the Drawing");
    goBack();
    return;
  }
  info(u"Created the Drawing", 1);
  goBack();
  // The tasks get a copy of the handle; `drawing` is kept for the erasure at the end.
  ProMdl task = drawing;
  ProMdlDisplay(task);
  std::u16string typeText = u".DRW";
  runSubtasks(c.action, task, drawingName, typeText);
  info(u"Erased the Drawing", 1);
  ProMdlDisplay(c.model);
  ProMdlErase(drawing);
}

// ---- dependencies -------------------------------------------------------------------

void reworkDependencies(ActionContext& c) {
  ProMdl model = c.model;
  std::u16string name = c.modelName, type = c.modelType;
  if (isOn(c, u"curmod")) runSubtasks(c.action, model, name, type);
  GroupVisitContext context;
  context.group = c.action;
  if (c.model) runSubtasksOnDependencies(context, c.model);
  info(u"Clean up memory and reshow first model", 1);
  context.clearVisited();
  if (c.model) ProMdlDisplay(c.model);
}

// ---- a loop -----------------------------------------------------------------------------

int readCount(ActionContext& c) {
  // Placeholders are filled from the action's own model on every call, so a task that changes a
  // value the count refers to changes the number of passes.
  return attributeNumber(substituteText(c.attribute(u"forcount"), c.model, kPathCapacity));
}

// Handle, name and type live outside the loop, so what the dispatcher replaces in one pass is what
// the next one gets. With a count of 3 that the first pass lowers to 2, pass 0 and pass 1 run and
// the loop ends. A count of zero or less runs nothing.
void reworkLoop(ActionContext& c) {
  ProMdl model = c.model;
  std::u16string name = c.modelName, type = c.modelType;
  int count = readCount(c);
  for (int i = 0; i < count; ++i) {
    // Tested inside the loop, so a count of exactly 10000 ends without the error; 10001 reaches it
    // at i = 10000, before that pass runs.
    if (i == kMaxGroupLoopPasses) {
      error(format("The loop stops after %d passes", kMaxGroupLoopPasses));
      return;
    }
    info(format("loop no - %d", i), 1);
    runSubtasks(c.action, model, name, type);
    count = readCount(c);
  }
}

// ---- another model or an imported file ------------------------------------------------

struct OtherModel {
  // `importType` counts only for kImport, whose `typeText` stays empty until the caller fills it
  // from the action's attribute.
  enum Kind { kUnsupported, kCreoModel, kImport } kind = kUnsupported;
  ProMdlType modelType = PRO_MDL_PART;
  int importType = 0;
  std::u16string typeText;
};

// What the file name's own extension says; a version number after it is passed over,
// and nothing in the folders counts.
OtherModel otherModelOf(std::u16string_view path) {
  // Without a separator find_last_of gives npos, and npos + 1 is 0: the whole text is the file
  // name.
  std::u16string_view file = path.substr(path.find_last_of(u"/\\") + 1);
  if (const size_t dot = file.find_last_of(u'.'); dot != std::u16string_view::npos) {
    // "v1.2/bracket.prt.12" gives the file "bracket.prt.12"; the tail "12" is all digits and is
    // dropped, which leaves "prt" as the extension. One number is dropped at most, and
    // "bracket.12" ends up with no extension, so it is unsupported.
    const std::u16string_view tail = file.substr(dot + 1);
    if (!tail.empty() && tail.find_first_not_of(u"0123456789") == std::u16string_view::npos)
      file = file.substr(0, dot);
  }
  const size_t dot = file.find_last_of(u'.');
  if (dot == std::u16string_view::npos) return {};
  const std::u16string ext = sys::asciiLower(file.substr(dot + 1));
  if (ext == u"prt") return {OtherModel::kCreoModel, PRO_MDL_PART, 0, u"PRT"};
  if (ext == u"asm") return {OtherModel::kCreoModel, PRO_MDL_ASSEMBLY, 0, u"ASM"};
  if (ext == u"drw") return {OtherModel::kCreoModel, PRO_MDL_DRAWING, 0, u"DRW"};
  if (ext == u"step" || ext == u"stp") return {OtherModel::kImport, PRO_MDL_PART, PRO_INTF_IMPORT_STEP, {}};
  if (ext == u"iges" || ext == u"igs") return {OtherModel::kImport, PRO_MDL_PART, PRO_INTF_IMPORT_IGES, {}};
  if (ext == u"neu") return {OtherModel::kImport, PRO_MDL_PART, PRO_INTF_IMPORT_NEUTRAL, {}};
  return {};
}

// The models `model` needs, further down too, that are in session.
std::vector<ProMdl> neededInSession(ProMdl model) {
  std::vector<ProMdl> needed;
  std::unordered_set<ProMdl> seen{model};
  // `needed` is both the result and the queue: step 0 reads the model itself, step i reads
  // needed[i - 1], and the bound grows with each find. `seen` starts with the model and lets each
  // handle in once, so a circle of dependencies ends and the model is never in its own list.
  for (size_t i = 0; i <= needed.size(); ++i) {
    ProMdlDependency* list = nullptr;
    int count = 0;
    if (ProMdlDependenciesDataList(i == 0 ? model : needed[i - 1], &list, &count) != PRO_TK_NO_ERROR)
      continue;
    for (int k = 0; k < count; ++k) {
      ProMdl found = nullptr;
      if (ProMdlnameInit(list[k].name, static_cast<ProMdlType>(list[k].fileType), &found) ==
              PRO_TK_NO_ERROR &&
          seen.insert(found).second)
        needed.push_back(found);
    }
    ProArrayFree(reinterpret_cast<void**>(&list));
  }
  return needed;
}

// Erases what the group brought into session; a model that was there before stays,
// whatever the list asks, since it may hold changes of the user's.
void removeLoaded(std::u16string_view how, ProMdl loaded, const std::unordered_set<ProMdl>& before) {
  // "1" erases the model alone, "2" the model with what it needs; with other values everything
  // stays in session.
  if (how != u"1" && how != u"2") return;
  if (before.count(loaded)) {
    info(u"The model was in session before the group: it stays", 1);
    return;
  }
  if (how == u"1") {
    if (ProMdlErase(loaded) != PRO_TK_NO_ERROR) info(u"Can't erase the model", 1);
    return;
  }
  const std::vector<ProMdl> needed = neededInSession(loaded);
  // One older model among the needed ones is enough to rule out the host's joint erasure. If the
  // loaded assembly needs a new part and one the user had open, only the assembly and the new part
  // are erased.
  bool neededAnOldOne = false;
  for (ProMdl m : needed) neededAnOldOne = neededAnOldOne || before.count(m) != 0;
  if (!neededAnOldOne) {
    if (ProMdlEraseAll(loaded) != PRO_TK_NO_ERROR)
      info(u"Can't erase the model and all dependencies", 1);
    return;
  }
  // The host's erasure would take the older models along: the newcomers go one by one.
  bool failed = ProMdlErase(loaded) != PRO_TK_NO_ERROR;
  // The erasure stands before `|| failed`, so it is tried for each newcomer even after one has
  // failed.
  for (ProMdl m : needed)
    if (!before.count(m)) failed = ProMdlErase(m) != PRO_TK_NO_ERROR || failed;
  if (failed) info(u"Can't erase the model and all dependencies", 1);
}

// Failures are told in the log only; the status is kActionDone on every road. The session is
// listed, the model loaded or imported, shown, given to the tasks, and then removed as the action
// asks.
int reworkOtherModel(ActionContext& c) {
  const std::u16string path = substitutePathText(c.attribute(u"mdlname"), c.model, kPathCapacity);
  OtherModel other = otherModelOf(path);
  if (path.empty() || other.kind == OtherModel::kUnsupported) {
    error(u"Model type not supported");
    return kActionDone;
  }
  const std::u16string_view file = std::u16string_view(path).substr(path.find_last_of(u'/') + 1);
  // Cut at the first dot: "bracket.prt.12" gives "bracket". An import creates its model under this
  // name.
  std::u16string name(file.substr(0, file.find(u'.')));
  // Must be taken before the load: afterwards the new models would be listed too, and removeLoaded
  // would keep them all.
  const std::unordered_set<ProMdl> before = modelsInSession();
  ProMdl loaded = nullptr;
  if (other.kind == OtherModel::kCreoModel) {
    if (ProMdlnameRetrieve(path.c_str(), other.modelType, &loaded) != PRO_TK_NO_ERROR || !loaded) {
      error(u"Can't load model");
      return kActionDone;
    }
  } else {
    const XmlText kind = c.attribute(u"otherMdlType");
    // An import file does not say which model type to create, so the attribute decides; values
    // other than "ASM" and "DRW" give a part.
    other.modelType = kind == u"ASM" ? PRO_MDL_ASSEMBLY : kind == u"DRW" ? PRO_MDL_DRAWING : PRO_MDL_PART;
    other.typeText = kind == u"ASM" ? u"ASM" : kind == u"DRW" ? u"DRW" : u"PRT";
    const ProError status = ProIntfimportModelWithOptionsMdlnameCreate(
        path.c_str(), static_cast<ProIntfImportType>(other.importType), other.modelType,
        name.c_str(), &loaded);
    if (status != PRO_TK_NO_ERROR || !loaded) {
      if (status == PRO_TK_E_FOUND) error(u"A Model with the same name already exists in session.");
      else error(format("%d", static_cast<int>(status)));
      error(u"Can't load model");
      return kActionDone;
    }
  }
  ProMdlDisplay(loaded);
  // removeLoaded needs the handle that was loaded, not one the dispatcher may have put in its
  // place.
  ProMdl task = loaded;
  runSubtasks(c.action, task, name, other.typeText);
  if (c.model) ProMdlDisplay(c.model);
  removeLoaded(c.attribute(u"removeFromSession"), loaded, before);
  return kActionDone;
}

}  // namespace

// List and set hold the same keys and are emptied together. The walked instances are a separate
// record and stay.
void GroupVisitContext::clearVisited() {
  visited.clear();
  visitedKeys.clear();
}

// The set decides and the list keeps the order, so each key is in both or in neither.
bool GroupVisitContext::visit(const std::u16string& key) {
  if (!visitedKeys.insert(key).second) return false;
  visited.push_back(key);
  return true;
}

void runSubtasks(XmlElement* group, ProMdl& model, std::u16string& modelName,
                 std::u16string& typeText) {
  const XmlElement* subtasks = subtasksOf(group);
  if (!subtasks) return;
  // Types the group's own filter did not know are named before its tasks' lines.
  writeUnknownTypeLines(group);
  // The child count is read again for each step. In a list of a comment element and two tasks, the
  // tasks run under "- G1 " and "- G2 ".
  for (int i = 0; i < getChildCount(subtasks); ++i) {
    XmlElement* task = getChild(subtasks, i);
    if (task->name != u"task") continue;
    // Positions count every child, so the marker names the task's place in the list.
    const std::u16string marker = cutText(format("- G%d ", i), kMarkerCapacity);
    // Push and pop get the same cut text, so the indent comes off exactly as it went on.
    pushIndent(marker);
    dispatchAction(task, &model, modelName, typeText);
    // Written while the task's marker is still on, and before the next task can add types of its
    // own.
    writeUnknownTypeLines(task);
    popIndent(marker);
  }
}

void runSubtasksOnDependencies(GroupVisitContext& context, ProMdl model) {
  ProMdlDependency* list = nullptr;
  int count = 0;
  if (ProMdlDependenciesDataList(model, &list, &count) != PRO_TK_NO_ERROR) return;
  // The walk below runs tasks, which may call the host again: the list is read first.
  const std::vector<ProMdlDependency> dependencies(list, list + count);
  ProArrayFree(reinterpret_cast<void**>(&list));
  for (const ProMdlDependency& d : dependencies) {
    ProMdl dependency = nullptr;
    const auto type = static_cast<ProMdlType>(d.fileType);
    // A dependency that is not in session gives no handle and is passed over; nothing is loaded
    // for it.
    if (ProMdlnameInit(d.name, type, &dependency) != PRO_TK_NO_ERROR) continue;
    const std::u16string name = d.name;
    info(name, 1);
    // Recorded before the walk goes deeper, so two models that need each other end the recursion:
    // the second meeting finds the key, for example "BRACKET.PRT".
    if (!context.visit(name + u"." + std::u16string(d.type))) {
      info(u"already visited, no second visit", 2);
      continue;
    }
    runSubtasksOnDependencies(context, dependency);
    std::u16string shown = modelName(dependency);
    // Other model types are still walked for what they need, but get no tasks themselves.
    if (shown.empty() || (type != PRO_MDL_PART && type != PRO_MDL_ASSEMBLY)) continue;
    info(shown, 1);
    ProMdlDisplay(dependency);
    std::u16string typeText = type == PRO_MDL_PART ? u".PRT" : u".ASM";
    runSubtasks(context.group, dependency, shown, typeText);
  }
}

// The tasks are looked for first, so a group without them displays, loads and creates nothing.
int groupActions(ActionContext& c) {
  if (!hasTasks(c.action)) {
    writeLogLine(u"The group has no tasks: nothing runs", LOG_WARNING);
    return kActionDone;
  }
  // A missing attribute means mode "0", the action's own model; a value that none of the branches
  // names runs no tasks.
  const XmlText mode = c.find(u"reworkMode") ? c.attribute(u"reworkMode") : XmlText(u"0");
  if (mode == u"0") {
    // Copies, so that a handle, name or type replaced by a task stays within this group and does
    // not reach the caller's context.
    ProMdl model = c.model;
    std::u16string name = c.modelName, type = c.modelType;
    runSubtasks(c.action, model, name, type);
  } else if (mode == u"1") {
    reworkInstances(c);
  } else if (mode == u"2") {
    reworkTemplateDrawing(c);
  } else if (mode == u"3") {
    reworkDependencies(c);
  } else if (mode == u"4") {
    reworkLoop(c);
  } else if (mode == u"5") {
    return reworkOtherModel(c);
  } else if (mode == u"6") {
    reworkSheets(c);
  } else if (mode == u"7") {
    reworkSimprep(c);
  } else if (mode == u"8") {
    reworkComponents(c);
  } else if (mode == u"9") {
    reworkAllSimpreps(c);
  } else if (mode == u"10") {
    reworkCombstates(c);
  }
  return kActionDone;
}

}  // namespace zam
