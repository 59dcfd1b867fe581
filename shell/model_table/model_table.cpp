/*
 * Fills the main dialog's table with the current model and the models it depends on.
 * fillModelTable reads the filter buttons and starts collectModelRows, which walks generics,
 * instances, drawings and components recursively; addModelTableRow then decides by the filters
 * whether a model gets a row, and makes its cells. One TableState holds the loaded filters, the
 * names met in this fill and the rows made so far. Filters act only while rows are made, so a
 * change of filter calls for clearModelTable and then a new fill. Other code reaches these
 * functions through the entries set in installModelTableParts.
 */
#include "shell/model_table/model_table.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/frame/applicability.h"
#include "engine/filters/extended_filters.h"
#include "engine/packages/packages.h"
#include "engine/run/dialog_names.h"
#include "engine/run/runner.h"
#include "foundation/messages/creo_message.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "foundation/readers/xml_reader.h"
#include "shell/dialogs/dialog_parts.h"
#include "shell/model_table/model_table_pdm.h"
#include "system/codepage.h"
#include "toolkit/models/extdata.h"
#include "toolkit/toolkit.h"
#include "ui/ui.h"

namespace zam {

namespace {

// Room for 180 characters of name, a dot and three letters of type, as collectModelRows puts a row
// name together.
constexpr size_t kRowNameChars = 184;
constexpr int kInstanceDepth = 99;

struct TableState {
  // Filter-button copies: part, assembly, drawing, instances, current model only.
  int filters[5] = {1, 1, 1, 0, 0};
  // Row names met during one fill. It grows with the structure: a model met again is
  // not followed again, however many models the structure holds.
  std::unordered_set<std::string> visited;
  // Rows refused during this fill by a filter, as an instance or as already present. Another
  // request for the same name then ends before the model is retrieved again.
  std::unordered_set<std::string> excluded;
  // The table's rows in byte order, kept beside the table so that each new row finds
  // its place without reading every row back.
  std::set<std::string> rows;
  // The same rows in the order they were made: their components go in the reverse order.
  std::vector<std::string> made;
  XmlTree globalFilterTree;
  XmlTree listFilterTree;
  // Points into listFilterTree and owns nothing; null when the action list has no filter section.
  XmlElement* listFilter = nullptr;
  // Tells whether a filter was consulted for the latest row that got that far; fillModelTable
  // chooses the filter button's picture by it.
  bool filterApplied = false;
};

TableState& state() {
  static TableState s;
  return s;
}

void debugMessage(std::string_view text) {
  if (getSettings().showNoDebugInLog == 0) showCreoMessage(text, 0);
}

bool filterOn(int index) { return state().filters[index] == 1; }

// The name of a row's cell component ("<row>_cb", ...) in `buffer`, which a table of many
// rows reuses instead of making a string per cell.
const char* cellName(std::string& buffer, std::string_view row, const char* suffix) {
  // The returned pointer is good until the next call with the same buffer, so two cell names from
  // one buffer cannot be used in the same call.
  buffer.assign(row);
  buffer += suffix;
  return buffer.c_str();
}

void releaseGlobalFilter() {
  state().globalFilterTree.reset();
}

void releaseListFilter() {
  TableState& t = state();
  // listFilter points into the tree.
  t.listFilter = nullptr;
  t.listFilterTree.reset();
}

bool isFilterGroup(const XmlElement* element) {
  return element->name == u"filter" || element->name == u"root";
}

// The element whose filter groups decide. A filter file's document element named
// "filter" holds the conditions itself: it is the one group below the reader's root.
// Files that hold their groups below the document element ("<zam><filter>...</filter>
// </zam>", or a "filter" that holds nothing but groups) are read as they were written.
XmlElement* globalFilterElement() {
  XmlElement* root = state().globalFilterTree.get();
  XmlElement* document = root ? getChild(root, 0) : nullptr;
  if (!document) return nullptr;
  if (!isFilterGroup(document)) return document;
  // A "filter" holding a condition is itself the group, so the reader's root is returned as its
  // parent. One that holds nothing but groups is returned itself, and an empty one counts as a
  // group below the root.
  const int count = getChildCount(document);
  for (int i = 0; i < count; ++i)
    if (!isFilterGroup(getChild(document, i))) return root;
  return count > 0 ? document : root;
}

bool listFilterAllowsItself() {
  const XmlElement* filter = state().listFilter;
  // A missing attribute counts as true. One that is present must read exactly "true", so
  // active="false" or "True" switches the filter off.
  if (!filter) return false;
  const XmlText active = getAttributeValue(filter, u"active");
  const XmlText exists = getAttributeValue(filter, u"exists");
  return (!getAttribute(filter, u"active") || active == u"true") &&
         (!getAttribute(filter, u"exists") || exists == u"true");
}

bool listFilterApplies() {
  // 0 switches the list's filter off, 1 switches it on, and -1 leaves the decision to the filter's
  // own attributes.
  const int sw = getSettings().globalFilterState;
  if (!state().listFilter || sw == 0) return false;
  return sw == 1 || (sw == -1 && listFilterAllowsItself());
}

std::string typeTextOf(int type) {
  switch (type) {
    case PRO_MDL_PART: return "PRT";
    case PRO_MDL_ASSEMBLY: return "ASM";
    case PRO_MDL_DRAWING: return "DRW";
    // No text means that the model gets no row: collectModelRows stops at an empty type.
    default: return {};
  }
}

// Whether the model's rework history holds a run of the current package and list.
bool alreadyReworked(ProMdl model) {
  const Settings& s = getSettings();
  // The model's external data has to be initialised and loaded before a slot can be read. If
  // either step fails the model counts as not reworked, so its row stays ticked.
  if (ProExtdataInit(model) != PRO_TK_NO_ERROR || ProExtdataLoadAll(model) != PRO_TK_NO_ERROR)
    return false;
  // The records address the class and its slots by name without creating them: an
  // empty counter slot left behind by a look would make the history writer give up.
  ProExtdataClass extClass{};
  extClass.model = model;
  // Eight characters: the seven letters and the closing zero.
  std::copy_n(u"zapslot", 8, extClass.className);
  auto readSlot = [&](const std::u16string& name, int* type, void** data) {
    ProExtdataSlot slot{};
    slot.owner = &extClass;
    const std::u16string slotName = cutText(name, kNameChars);
    std::copy(slotName.begin(), slotName.end(), slot.slotName);
    int size = 0;
    return ProExtdataSlotRead(&slot, PRO_EXTDATA_KEY_BY_NAME, type, &size, data) ==
           PRO_TK_NO_ERROR;
  };
  int type = 0;
  void* data = nullptr;
  if (!readSlot(u"NrOfLists", &type, &data) || type != PRO_EXTDATA_INT || !data) {
    // A slot's value is allocated by the toolkit and has to be freed even when its type is not the
    // expected one.
    if (data) ProExtdataFree(&data);
    return false;
  }
  const int count = *static_cast<int*>(data);
  ProExtdataFree(&data);
  auto readText = [&](const char* nameFormat, int run) {
    int t = 0;
    void* d = nullptr;
    std::u16string text;
    if (readSlot(format(nameFormat, run), &t, &d) && t == PRO_EXTDATA_WSTRING && d)
      text = static_cast<const char16_t*>(d);
    if (d) ProExtdataFree(&d);
    return text;
  };
  // Runs are numbered from 1. With a count of 2, the slots ZPKName1 and ListName1 are compared,
  // then ZPKName2 and ListName2; package and list must match within the same run.
  for (int run = 1; run <= count; ++run)
    if (readText("ZPKName%d", run) == s.packageName && readText("ListName%d", run) == s.listName)
      return true;
  return false;
}

void setCheck(const std::string& component, bool on) {
  const ProError status = on ? ProUICheckbuttonSet(mainDialog(), component.c_str())
                             : ProUICheckbuttonUnset(mainDialog(), component.c_str());
  if (status != PRO_TK_NO_ERROR)
    showCreoMessage("<ZAM> sourceData - Failure while use ProUICheckbuttonSet", 0);
}

const char* typeTemplate(const std::string& typeText, bool instance, bool generic, int choice) {
  // An instance that is also a generic gets the instance template, because that is asked first.
  // The choice matters for pure generics alone: a generic part gets velmorPrtLblGen with choice 1
  // and velmorPrtInLblGen with 0.
  if (typeText == "DRW") return "velmorDrwLbl";
  const bool part = typeText == "PRT";
  if (instance) return part ? "velmorPrtLblInst" : "velmorAsmLblInst";
  if (!generic) return part ? "velmorPrtLbl" : "velmorAsmLbl";
  if (choice == 1) return part ? "velmorPrtLblGen" : "velmorAsmLblGen";
  return part ? "velmorPrtInLblGen" : "velmorAsmInLblGen";
}

std::u16string parameterText(ProMdl model) {
  const Settings& s = getSettings();
  // A model without the parameter, or with a value that cannot be read, gets an empty cell and no
  // message.
  ProModelitem owner{};
  ProParameter parameter{};
  if (ProMdlToModelitem(model, &owner) != PRO_TK_NO_ERROR ||
      ProParameterInit(&owner, s.columnParameter.c_str(), &parameter) != PRO_TK_NO_ERROR)
    return {};
  ProParamvalue value{};
  // The value with units is asked for only when the scaled value is not to be had.
  if (ProParameterScaledvalueGet(&parameter, &value) != PRO_TK_NO_ERROR &&
      ProParameterValueWithUnitsGet(&parameter, &value, nullptr) != PRO_TK_NO_ERROR)
    return {};
  switch (value.type) {
    case PRO_PARAM_STRING: return std::u16string(value.value.s_val);
    case PRO_PARAM_INTEGER: return format("%d", value.value.i_val);
    // Six decimals in any case, so 2.5 shows as 2.500000.
    case PRO_PARAM_DOUBLE: return format("%.6f", value.value.d_val);
    case PRO_PARAM_BOOLEAN: return value.value.l_val ? u"true" : u"false";
    default: return {};
  }
}

// Model handles of the dependencies that are in session.
std::vector<ProMdl> dependencyHandles(ProMdlDependency* deps, int count) {
  std::vector<ProMdl> handles;
  for (int i = 0; i < count; ++i) {
    const std::string type = sys::asciiUpper(toUtf8(std::u16string(deps[i].type)));
    // A type other than ASM or DRW is tried as a part. If the session has no such part, ProMdlInit
    // fails and the dependency is left out.
    const ProMdlType mdlType = type == "ASM"   ? PRO_MDL_ASSEMBLY
                               : type == "DRW" ? PRO_MDL_DRAWING
                                               : PRO_MDL_PART;
    ProMdl handle = nullptr;
    if (ProMdlInit(deps[i].name, mdlType, &handle) == PRO_TK_NO_ERROR) handles.push_back(handle);
  }
  return handles;
}

bool originAndWorkingDirectory(ProMdl model, ProPath origin, ProPath working) {
  if (ProMdlOriginGet(model, origin) != PRO_TK_NO_ERROR) return false;
  if (ProDirectoryCurrentGet(working) != PRO_TK_NO_ERROR) return false;
  // The origin names a file; its folder is what the retrieval needs.
  std::u16string folder = origin;
  const size_t cut = folder.find_last_of(u"/\\");
  if (cut == std::u16string::npos) return false;
  folder.resize(cut + 1);
  std::copy(folder.begin(), folder.end(), origin);
  origin[folder.size()] = 0;
  return true;
}

void addDrawingOfModel(const std::u16string& name, int depth, ProMdl model) {
  showCreoMessage(name, 0);
  ProMdl drawing = nullptr;
  // The drawing is looked for under the model's own name, first from the current directory and
  // then from the model's folder. When both attempts find the same drawing, the second ends at the
  // check for visited names.
  if (ProMdlnameRetrieve(name.c_str(), PRO_MDL_DRAWING, &drawing) == PRO_TK_NO_ERROR)
    collectModelRows(drawing, depth, 0);
  ProPath origin{};
  ProPath working{};
  if (!originAndWorkingDirectory(model, origin, working)) return;
  ProDirectoryChange(origin);
  if (ProMdlnameRetrieve(name.c_str(), PRO_MDL_DRAWING, &drawing) == PRO_TK_NO_ERROR)
    collectModelRows(drawing, depth, 0);
  // The working directory belongs to the whole Creo session, so it is put back once the drawing's
  // own models have been collected.
  ProDirectoryChange(working);
}

void addNeededModels(int depth, ProMdl model) {
  ProMdlDependency* deps = nullptr;
  int count = 0;
  if (ProMdlDependenciesDataList(model, &deps, &count) != PRO_TK_NO_ERROR) {
    debugMessage("<ZAM> sourceData - Failure while ProMdlDependenciesList");
    return;
  }
  ProPath origin{};
  ProPath working{};
  const bool moved = originAndWorkingDirectory(model, origin, working);
  // Lets the retrieval find models that lie beside the one that needs them. If the folder is not
  // known the retrieval works from the current directory.
  if (moved) ProDirectoryChange(origin);
  for (int i = 0; i < count; ++i) {
    const int fileType = deps[i].fileType;
    // Other dependencies, drawings among them, are passed over.
    if (fileType != PRO_MDL_PART && fileType != PRO_MDL_ASSEMBLY && fileType != PRO_MDL_MFG)
      continue;
    ProMdl needed = nullptr;
    if (ProMdlnameRetrieve(deps[i].name, static_cast<ProMdlType>(fileType), &needed) ==
        PRO_TK_NO_ERROR)
      collectModelRows(needed, depth, 1);
  }
  if (moved) ProDirectoryChange(working);
  ProArrayFree(reinterpret_cast<void**>(&deps));
}

ProError collectInstance(ProFaminstance* instance, ProError /*status*/, ProAppData data) {
  ProMdl model = nullptr;
  // data points to a local variable of collectModelRows, which stays alive for the whole visit. An
  // instance that cannot be retrieved is skipped, and the visit goes on to the next.
  if (ProFaminstanceRetrieve(instance, &model) == PRO_TK_NO_ERROR)
    collectModelRows(model, *static_cast<int*>(data), 0);
  return PRO_TK_NO_ERROR;
}

}  // namespace

std::string lowerExtension(const std::string& typeText) {
  return typeText == "ASM" ? ".asm" : typeText == "DRW" ? ".drw" : ".prt";
}

bool copyComponent(const std::string& row, const char* column, const char* source,
                   const char* name) {
  return ProUITableCellComponentCopy(mainDialog(), kModelTable, row.c_str(), column, mainDialog(),
                                     source, name) == PRO_TK_NO_ERROR;
}

// The PDM state template of a model, or nullptr when no server tells.
const char* pdmTemplate(ProMdl model, const std::string& fileName, bool needLocation) {
  ProName alias{};
  // Without an active server the answer is null, and addModelTableRow then leaves the PDM cell
  // empty.
  if (ProServerActiveGet(alias) != PRO_TK_NO_ERROR) {
    showCreoMessage("<ZAM> can't get active server", 5);
    return nullptr;
  }
  ProName workspace{};
  if (ProServerWorkspaceGet(alias, workspace) != PRO_TK_NO_ERROR)
    showCreoMessage("<ZAM> can't get active workspace", 5);
  int status = 0;
  int modified = 0;
  const std::u16string file = fromUtf8(fileName);
  // A file that the server does not know is shown as coming from the disk.
  if (ProServerObjectStatusGet(alias, workspace, file.c_str(), &status, &modified) !=
      PRO_TK_NO_ERROR)
    return "velmorFromHdd";
  // Even a file with a known status counts as coming from the disk when its PTC_WM_LOCATION
  // parameter is missing, is no string or is empty.
  if (needLocation) {
    ProModelitem owner{};
    ProParameter parameter{};
    ProParamvalue value{};
    if (ProMdlToModelitem(model, &owner) != PRO_TK_NO_ERROR ||
        ProParameterInit(&owner, u"PTC_WM_LOCATION", &parameter) != PRO_TK_NO_ERROR ||
        ProParameterValueGet(&parameter, &value) != PRO_TK_NO_ERROR ||
        value.type != PRO_PARAM_STRING || value.value.s_val[0] == 0)
      return "velmorFromHdd";
  }
  // Both values are tested against 1: status 1 with modified 1 gives velmorWCmodLbl, while another
  // status with modified 1 gives velmorModLbl.
  if (status == 1) return modified == 1 ? "velmorWCmodLbl" : "velmorWCLbl";
  return modified == 1 ? "velmorModLbl" : "velmorNotCheckedOut";
}

int readFilterButtons() {
  TableState& t = state();
  for (int i = 0; i < 5; ++i) {
    ProBoolean on = PRO_B_FALSE;
    // A failure ends the reading: the buttons before it are already taken over, and the rest keep
    // their values from the last fill.
    if (ProUICheckbuttonGetState(mainDialog(), kFilterButtons[i], &on) != PRO_TK_NO_ERROR) {
      showCreoMessage("<ZAM> sourceData - Failure while ProUICheckbuttonGetState", 0);
      return 1;
    }
    t.filters[i] = on == PRO_B_TRUE ? 1 : 0;
  }
  return 0;
}

void setFilterButtons(int prt, int asm_, int drw, int inst, int curMod) {
  // Changes the buttons on screen alone; the copies in TableState follow when the next fill reads
  // the buttons.
  const int values[] = {prt, asm_, drw, inst, curMod};
  for (int i = 0; i < 5; ++i) {
    if (values[i] == 1)
      ProUICheckbuttonSet(mainDialog(), kFilterButtons[i]);
    else
      ProUICheckbuttonUnset(mainDialog(), kFilterButtons[i]);
  }
}

int fillModelTable(ProMdl model) {
  // Adds to what the table holds, so the callers in this file empty it first. A null model stands
  // for the current one; when there is none, the toolkit's status is returned and no row is made.
  TableState& t = state();
  Settings& s = getSettings();
  t.excluded.clear();
  readFilterButtons();
  if (!model) {
    const ProError status = ProMdlCurrentGet(&model);
    if (status != PRO_TK_NO_ERROR) return status;
  }
  ProMdlName name{};
  ProMdlExtension extension{};
  if (ProMdlMdlnameGet(model, name) == PRO_TK_NO_ERROR &&
      ProMdlExtensionGet(model, extension) == PRO_TK_NO_ERROR) {
    // Stored for currentModelIsTheTables, which refuses a run when another model has become
    // current, and for onCurrentModelChanged, which refills when the pair differs.
    s.rememberedModelName = cutText(std::u16string_view(name), 179);
    s.rememberedModelExtension = cutText(std::u16string_view(extension), 9);
  }
  // Lets the check box in the filter dialog show what listFilterApplies will decide for the rows
  // of this fill.
  if (t.listFilter && s.globalFilterState != 0) {
    if (s.globalFilterState == 1 || (s.globalFilterState == -1 && listFilterAllowsItself()))
      ProUICheckbuttonSet(kFilterDialog, kFilterGlobalCheck);
    else
      ProUICheckbuttonUnset(kFilterDialog, kFilterGlobalCheck);
  }
  ProMdlType type = PRO_MDL_UNUSED;
  // The highlight actions find components in an assembly alone, so their buttons are disabled for
  // other models.
  const bool assembly = ProMdlTypeGet(model, &type) == PRO_TK_NO_ERROR && type == PRO_MDL_ASSEMBLY;
  for (const char* button : {"HighlightFileBtn_MenuRMBLog", "HighlightFileBtn_MenuRMBChooser",
                             "HighlightSelectedBtn_MenuRMBChooser"}) {
    if (assembly)
      ProUIPushbuttonEnable(mainDialog(), button);
    else
      ProUIPushbuttonDisable(mainDialog(), button);
  }
  // Emptied per fill; otherwise the models of the last fill would count as met and get no rows.
  t.visited.clear();
  collectModelRows(model, 0, 1);
  ProUIPushbuttonBitmapSet(mainDialog(), kExtendedFilterButton,
                           t.filterApplied ? "act_filter24.png" : "act_filterdeac24.png");
  return PRO_TK_NO_ERROR;
}

int collectModelRows(ProMdl model, int depth, int labelChoice) {
  // Goes through the related models first and adds the model's own row last. Each related model is
  // collected by a nested call, so filters on rows do not stop the walk: the parts of an assembly
  // are reached even when assemblies are filtered out.
  TableState& t = state();
  const Settings& s = getSettings();
  ProMdlType type = PRO_MDL_UNUSED;
  if (ProMdlTypeGet(model, &type) != PRO_TK_NO_ERROR) {
    debugMessage("<ZAM> sourceData - Failure while ProMdlTypeGet");
    return 0;
  }
  if (type == static_cast<ProMdlType>(-1)) debugMessage("<ZAM> UNUSED MODEL");
  const std::string typeText = typeTextOf(type);
  if (typeText.empty()) return 0;
  ProMdlName name{};
  if (ProMdlMdlnameGet(model, name) != PRO_TK_NO_ERROR) {
    showCreoMessage("<ZAM> sourceData - Failure while ProMdlNameGet", 0);
    return 1;
  }
  const std::u16string modelName = cutText(std::u16string_view(name), 180);
  const std::string rowName = cutText(toUtf8(modelName) + "." + typeText, kRowNameChars);
  // Entered before the related models are followed, which ends cycles: a model can bring in its
  // drawing, and the drawing's solids lead back to the model.
  if (!t.visited.insert(rowName).second) return 1;

  const bool curMod = filterOn(4);
  if (type == PRO_MDL_PART || type == PRO_MDL_ASSEMBLY) {
    // The generic is collected along with its instance, except when current model only and
    // instances are both on. With current model only on and instances off, addModelTableRow
    // refuses the instance, and the generic stands in for it.
    if (isInstance(model) == 1 && !(curMod && filterOn(3))) {
      ProMdl generic = nullptr;
      // PRO_B_TRUE asks for the immediate generic, so nested family tables are climbed one level
      // per nested call.
      if (ProFaminstanceGenericGet(model, PRO_B_TRUE, &generic) == PRO_TK_NO_ERROR && generic)
        collectModelRows(generic, depth + 1, 0);
      else
        showCreoMessage(u"<ZAM> The generic of " + fromUtf8(rowName) + u" can't be used.", 0);
    }
    // The three flags widen the walk: the first adds the instances of a generic, the second
    // drawings of the same name, the third the needed models. UsrCancelAction clears them when the
    // dialog closes.
    if (s.addAllFlags[0] == 1 && isGeneric(model) == 1) {
      ProFamtable table{};
      int instanceDepth = kInstanceDepth;
      if (ProFamtableInit(model, &table) == PRO_TK_NO_ERROR)
        ProFamtableInstanceVisit(&table, &collectInstance, nullptr, &instanceDepth);
    }
    if (s.addAllFlags[1] == 1) addDrawingOfModel(modelName, depth + 1, model);
    if (s.addAllFlags[2] == 1) addNeededModels(depth + 1, model);
    if (type == PRO_MDL_ASSEMBLY && !curMod) {
      ProMdlDependency* deps = nullptr;
      int count = 0;
      const ProError status = ProMdlDependenciesDataList(model, &deps, &count);
      if (status == PRO_TK_NO_ERROR) {
        for (ProMdl component : dependencyHandles(deps, count))
          collectModelRows(component, depth + 1, 1);
        ProArrayFree(reinterpret_cast<void**>(&deps));
      } else if (status != PRO_TK_E_NOT_FOUND) {
        debugMessage("<ZAM> sourceData - Failure while ProMdlDependenciesList");
      }
    }
  } else if (type == PRO_MDL_DRAWING && !curMod) {
    ProSolid* solids = nullptr;
    const ProError status = ProDrawingSolidsCollect(model, &solids);
    if (status == PRO_TK_NO_ERROR) {
      // Stays 0 when the size cannot be read; the loop then does nothing, and the array is still
      // freed.
      int count = 0;
      if (ProArraySizeGet(solids, &count) != PRO_TK_NO_ERROR)
        showCreoMessage("<ZAM> sourceData - Can't get array size", 0);
      for (int i = 0; i < count; ++i) collectModelRows(solids[i], depth + 1, 1);
      ProArrayFree(reinterpret_cast<void**>(&solids));
    } else if (status != PRO_TK_E_NOT_FOUND) {
      showCreoMessage("<ZAM> sourceData - Failure while ProDrawingSolidsCollect", 0);
    }
  }
  // The history is read only when the setting asks for it, which spares loading external data for
  // each model. A match gives 0, so the row starts unticked and locked.
  const int checkFlag = s.autoUnsetAlreadyReworkedModels == 1 && alreadyReworked(model) ? 0 : 1;
  addModelTableRow(rowName, typeText, labelChoice, checkFlag);
  return 0;
}

int addModelTableRow(const std::string& rowName, const std::string& typeText, int labelChoice,
                     int checkFlag) {
  // The tests that need no model come first, because retrieving one is costly. The result is 0
  // whether or not a row was made.
  TableState& t = state();
  const Settings& s = getSettings();
  if ((typeText == "PRT" && !filterOn(0)) || (typeText == "ASM" && !filterOn(1)) ||
      (typeText == "DRW" && !filterOn(2)))
    return 0;
  if (t.excluded.count(rowName)) return 0;
  // The names met in a fill are forgotten at the next one, but the rows stay until the table is
  // cleared. This catches a row that is already there and keeps it from being inserted twice.
  if (t.rows.count(rowName)) {
    showCreoMessage("<ZAM> sourceData - is in already", 2);
    t.excluded.insert(rowName);
    return 0;
  }
  ProMdl model = retrieveModelByFileName(rowName, typeText);
  if (!model) return 0;
  t.filterApplied = false;
  if (XmlElement* global = globalFilterElement()) {
    t.filterApplied = true;
    // 0 means that the model passes. Where the global filter and the list's filter both apply, the
    // model has to pass both.
    if (evaluateExtendedFilters(global, model) != 0) {
      t.excluded.insert(rowName);
      return 0;
    }
  }
  if (listFilterApplies()) {
    t.filterApplied = true;
    if (evaluateExtendedFilters(t.listFilter, model) != 0) {
      t.excluded.insert(rowName);
      return 0;
    }
  }
  const bool instance = isInstance(model) == 1;
  if (instance && !filterOn(3)) {
    t.excluded.insert(rowName);
    return 0;
  }
  const bool generic = isGeneric(model) == 1;

  // The row goes after the last row that sorts before it, at the top when none does.
  const auto next = t.rows.lower_bound(rowName);
  const char* after = next == t.rows.begin() ? nullptr : std::prev(next)->c_str();
  const char* names[] = {rowName.c_str()};
  if (ProUITableRowsInsert(mainDialog(), kModelTable, after && *after ? after : nullptr, 1, names) !=
      PRO_TK_NO_ERROR)
    return 0;
  // Recorded once the table has accepted the row, so that a failed insertion does not block a
  // later attempt or shift the place of other rows.
  t.rows.insert(next, rowName);
  t.made.push_back(rowName);

  // One buffer for the names of the row's cells.
  std::string component;
  component.reserve(rowName.size() + 8);
  cellName(component, rowName, "_cb");
  if (!copyComponent(rowName, "1", "velmorCheckButton", component.c_str()))
    showCreoMessage("<ZAM> sourceData - Failure while use ProUITableCellComponentCopy", 0);
  else
    setCheck(component, checkFlag == 1);
  ProUITableCellLabelSet(mainDialog(), kModelTable, rowName.c_str(), "3", fromUtf8(rowName).c_str());
  if (!copyComponent(rowName, "2", typeTemplate(typeText, instance, generic, labelChoice),
                     cellName(component, rowName, "_type")))
    showCreoMessage("<ZAM> sourceData - Failure while use ProUITableCellComponentCopy", 0);
  if (!s.columnParameter.empty())
    ProUITableCellLabelSet(mainDialog(), kModelTable, rowName.c_str(), "4",
                           parameterText(model).c_str());
  cellName(component, rowName, "_lock");
  if (!copyComponent(rowName, "5", "velmorCheckButton", component.c_str()))
    showCreoMessage("<ZAM> sourceData - Failure while use ProUITableCellComponentCopy", 0);
  else
    setCheck(component, checkFlag == 0);
  if (s.showNoPdmServerInformations != 1) {
    // The server is asked with a lower-case file name. BRACKET.PRT loses its last four characters,
    // the dot and the type, and becomes bracket.prt.
    const std::string fileName =
        sys::asciiLower(rowName.substr(0, rowName.size() - 4)) + lowerExtension(typeText);
    if (const char* pdm = pdmTemplate(model, fileName, true);
        pdm && !copyComponent(rowName, "6", pdm, cellName(component, rowName, "_wc")))
      showCreoMessage("<ZAM> sourceData - Failure while use ProUITableCellComponentCopy 2", 0);
  }
  return 0;
}

void clearModelTable() {
  TableState& t = state();
  int count = 0;
  char** names = nullptr;
  // Without the names nothing is deleted, and the records of the rows stay as they are to match
  // the table.
  if (ProUITableRownamesGet(mainDialog(), kModelTable, &count, &names) != PRO_TK_NO_ERROR) {
    showCreoMessage("<ZAM> sourceData - Failure while use ProUITableRownamesGet", 0);
    return;
  }
  // The rows this table made, latest first, then any others. `order` views the names in
  // `made` and `names`, which live until the end.
  const std::vector<std::string> made = std::move(t.made);
  std::vector<std::string_view> order;
  order.reserve(static_cast<size_t>(count));
  {
    // With A and B made in that order and a foreign row X in the table, the order becomes B, A, X.
    // Rows made here that are no longer in the table are left out.
    const std::unordered_set<std::string_view> present(names, names + count);
    for (auto row = made.rbegin(); row != made.rend(); ++row)
      if (present.count(*row)) order.push_back(*row);
    const std::unordered_set<std::string_view> mine(order.begin(), order.end());
    for (int i = 0; i < count; ++i)
      if (!mine.count(names[i])) order.push_back(names[i]);
  }
  t.rows.clear();
  t.made.clear();
  if (count > 0) {
    // The rows go first, then their cell components by name, because the next fill makes
    // components under the same names again.
    if (ProUITableRowsDelete(mainDialog(), kModelTable, count, names) != PRO_TK_NO_ERROR)
      showCreoMessage("<ZAM> sourceData - Failure while use ProUITableRowsDelete", 0);
    std::string component;
    for (const std::string_view row : order) {
      // The reverse of the order addModelTableRow makes them in.
      ProUITableLabelRemove(mainDialog(), kModelTable, cellName(component, row, "_wc"));
      // Kept in a variable so that the "_cb" button is removed even when this removal fails, and a
      // row with both failures gives one message.
      const bool lockRemoved = ProUITableCheckbuttonRemove(mainDialog(), kModelTable,
                                                           cellName(component, row, "_lock")) ==
                               PRO_TK_NO_ERROR;
      ProUITableLabelRemove(mainDialog(), kModelTable, cellName(component, row, "_type"));
      if (ProUITableCheckbuttonRemove(mainDialog(), kModelTable, cellName(component, row, "_cb")) !=
              PRO_TK_NO_ERROR ||
          !lockRemoved)
        showCreoMessage("<ZAM> sourceData - Failure while use ProUITableCheckbuttonRemove", 0);
    }
  }
  if (ProStringarrayFree(names, count) != PRO_TK_NO_ERROR)
    showCreoMessage("<ZAM> sourceData - Failure while use ProStringarrayFree", 0);
}

int loadGlobalFilter(const std::string& fileName) {
  releaseGlobalFilter();
  const std::string path = getSettings().unpackedPackageFolder + "filters/" + fileName;
  state().globalFilterTree = readXmlFile(fromUtf8(path));
  showCreoMessage("glob Filter", 0);
  // The filter works while rows are made, so rows already in the table have to be made anew.
  if (state().globalFilterTree) {
    clearModelTable();
    fillModelTable(nullptr);
  }
  return 0;
}

void clearGlobalFilter(ProMdl model) {
  releaseGlobalFilter();
  clearModelTable();
  fillModelTable(model);
}

void loadActionListFilter(const std::string& listName) {
  // Comes before the new tree is read, because listFilter would otherwise still point into the old
  // one.
  releaseListFilter();
  const std::string path = getSettings().unpackedPackageFolder + "actionlists/" + listName;
  TableState& t = state();
  t.listFilterTree = readXmlFile(fromUtf8(path));
  if (t.listFilterTree) {
    XmlElement* document = getChild(t.listFilterTree.get(), 0);
    // The section is looked up below the document element, which is the first child of the
    // reader's root. Without it listFilter stays null and the list restricts nothing.
    t.listFilter = document ? getChild(document, kListFilterSection) : nullptr;
  }
  // In a triggered start the filter is only stored here; it takes effect with the fill that comes
  // later.
  if (getSettings().triggerKind == 0) {
    clearModelTable();
    fillModelTable(nullptr);
  }
}

void onFilterChosen(ProMdl model) {
  // The chooser holds what the user picked since the package preselected its filter;
  // without the filter dialog the preselection stands.
  std::string chosen = packageChoices().selectedFilter;
  int count = 0;
  char** names = nullptr;
  if (ProUIOptionmenuValueGet(kFilterDialog, kFilterChooser, &count, &names) ==
      PRO_TK_NO_ERROR) {
    // Once the chooser can be read it decides alone: with nothing selected the name is empty and
    // the filter is dropped, even if the package had preselected one.
    chosen = count > 0 && names ? names[0] : "";
    if (names) ProStringarrayFree(names, count);
  }
  if (chosen.empty() || chosen == "no Filter")
    clearGlobalFilter(model);
  else
    loadGlobalFilter(chosen);
}

void onGlobalFilterToggled(char* /*dialog*/, char* /*component*/, ProAppData /*data*/) {
  ProBoolean on = PRO_B_FALSE;
  if (ProUICheckbuttonGetState(kFilterDialog, kFilterGlobalCheck, &on) != PRO_TK_NO_ERROR)
    return;
  // A click replaces the state -1 by a fixed yes or no, so the filter's own attributes no longer
  // decide.
  getSettings().globalFilterState = on == PRO_B_TRUE ? 1 : 0;
  clearModelTable();
  fillModelTable(nullptr);
}

void installModelTableParts() {
  // Has to run before the dialog is created: createMainDialog skips entries that are still empty,
  // and the table would then stay without rows.
  MainDialogParts& parts = mainDialogParts();
  parts.fillModelTable = &fillModelTable;
  parts.clearModelTable = &clearModelTable;
  parts.setFilterButtons = &setFilterButtons;
  parts.loadActionListFilter = &loadActionListFilter;
  parts.onFilterChosen = &onFilterChosen;
  parts.onGlobalFilterToggled = &onGlobalFilterToggled;
  parts.checkAllRows = &checkAllRows;
  parts.uncheckAllRows = &uncheckAllRows;
  parts.checkOnlyPdmRows = &checkOnlyPdmRows;
  parts.checkCurrentModelRow = &checkCurrentModelRow;
  parts.checkDrawingModelRows = &checkDrawingModelRows;
  parts.addAllInstanceRows = &addAllInstanceRows;
  parts.addAllDrawingRows = &addAllDrawingRows;
  parts.addAllInheritedRows = &addAllInheritedRows;
  parts.checkOutCheckedModels = [] { checkOutCheckedModels(); };
  parts.clearAddAllFlags = [] { getSettings().addAllFlags = {0, 0, 0}; };
}

}  // namespace zam
