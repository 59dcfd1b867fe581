// addSymbol, moveSymbol, deleteSymbol, changeSymbolGroup, updateSymbolDefinitions and
// removeSymbolPaths: detail symbols placed, searched and reloaded on the slots and search
// rules of drawing_placement.h.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "actions/drawings/transforms.h"
#include "actions/drawings/drawing_placement.h"
#include "engine/frame/action_frame.h"
#include "foundation/text/name_pattern.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "system/codepage.h"
#include "toolkit/session/core.h"
#include "toolkit/drawings/detail_symbols.h"
#include "toolkit/drawings/drawing.h"
#include "toolkit/drawings/drawing_views.h"
#include "toolkit/session/session.h"
#include "toolkit/drawings/sheets.h"

namespace zam {

namespace {

constexpr std::u16string_view kSymbolDirPlaceholder = u"@pro_symbol_dir@";
// Both constants must stay views of string literals: `data()` is handed to the host as a C string,
// which needs the terminating zero that a view cut from a longer text would lack.
constexpr std::u16string_view kSymbolDirOption = u"pro_symbol_dir";
constexpr size_t kPathCapacity = 260;

// The drawing's own definition of `name`, compared without case.
std::optional<ProDtlsymdef> drawingDefinition(ProDrawing drawing, std::u16string_view name) {
  ProDtlsymdef* symdefs = nullptr;
  if (ProDrawingDtlsymdefsCollect(drawing, &symdefs) != PRO_TK_NO_ERROR) return std::nullopt;
  int count = 0;
  ProArraySizeGet(symdefs, &count);
  // The definition is copied into `found` before the array is freed, so the result does not point
  // into released memory. The first match ends the loop.
  std::optional<ProDtlsymdef> found;
  for (int i = 0; i < count && !found; ++i)
    if (const auto n = symbolDefinitionName(&symdefs[i]); n && sys::equalsIgnoreCase(*n, name))
      found = symdefs[i];
  freeArray(symdefs);
  return found;
}

// A definition name is the name of a file in the symbol folder: one that leads into
// another folder is refused.
bool isSymbolFileName(std::u16string_view name) {
  // For example, "logo" passes, while "frames/logo" and "..\logo" are refused. Two dots in a row
  // are refused anywhere in the name, so "a..b" fails as well.
  return name.find(u'/') == std::u16string_view::npos && name.find(u'\\') == std::u16string_view::npos &&
         name.find(u"..") == std::u16string_view::npos;
}

// The folder `sympath` names, or nullopt for none (the host then looks in the folder of
// pro_symbol_dir and the working directory). "@pro_symbol_dir@" is the option's folder
// and never a folder of that literal name.
std::optional<std::u16string> symbolFolder(const XmlAttribute* sympath, ProMdl model) {
  if (!sympath || sympath->value.empty()) return std::nullopt;
  // The placeholder is compared before any substitution, so it never reaches substitutePath as
  // ordinary text. An option that can be read but is empty counts as naming no folder.
  if (sys::equalsIgnoreCase(sympath->value, kSymbolDirPlaceholder)) {
    ProPath option{};
    if (ProConfigoptionGet(kSymbolDirOption.data(), option) != PRO_TK_NO_ERROR || option[0] == 0) {
      writeLogLine(u"The option pro_symbol_dir names no folder", LOG_WARNING);
      return std::nullopt;
    }
    return std::u16string(option);
  }
  std::u16string folder;
  substitutePath(folder, kPathCapacity, sympath->value, model, u"models");
  return folder;
}

// The slot's sheet number. A value that does not begin with a number chooses no sheet:
// read as 0 it would mean every sheet.
std::optional<int> symbolSlotSheet(const XmlElement* action, int slot, ProMdl model) {
  const XmlAttribute* a = findSlotAttribute(action, u"sheet", slot);
  if (a && !a->value.empty()) {
    std::u16string value;
    substitutePlaceholders(value, kPathCapacity, a->value, model);
    // Checks only how the text begins, after its placeholders are filled in: blanks, then at most
    // one sign, then a digit. " -3" moves past the blank and the sign and passes on the 3; "A3",
    // "-" and a text of blanks are refused. The number itself is still read by readSlotSheet
    // below, which also handles a missing or empty attribute.
    size_t i = value.find_first_not_of(u" \t");
    if (i != std::u16string::npos && (value[i] == u'-' || value[i] == u'+')) ++i;
    if (i == std::u16string::npos || i >= value.size() || value[i] < u'0' || value[i] > u'9') {
      writeLogLine(format("The sheet number %s of slot %d is no number", value, slot), LOG_ERROR);
      return std::nullopt;
    }
  }
  return readSlotSheet(action, slot, model, 0, true);
}

// Places one instance for one pair of sheet and slot. The position is worked out before the
// definition is retrieved, so a sheet without a usable transform ends the call before anything is
// added to the drawing. `folder` without a value is passed to the host as a null path.
void placeSymbol(const XmlElement* action, int slot, ProDrawing drawing, int sheet,
                 const std::optional<std::u16string>& folder, const std::u16string& name) {
  writeLogIndented(format("Sheet %d is worked", sheet), LOG_INFO, 1);
  double x = readLeadingNumber(slotAttributeValue(action, u"posx", slot));
  double y = readLeadingNumber(slotAttributeValue(action, u"posy", slot));
  // Adjusts x and y in place to a position on this sheet. It has to come before sheetToDrawing,
  // which expects finished sheet coordinates.
  resolveSheetPosition(drawing, sheet, x, y);
  writeLogIndented(format("Input position x: %f, y:%f", x, y), LOG_INFO, 1);
  ProMatrix transform{};
  ProPoint3d at = {0.0, 0.0, 0.0};
  if (!getSheetTransform(drawing, sheet, transform) || !sheetToDrawing(transform, x, y, at[0], at[1])) {
    writeLogIndented(format("Can't get the transform of sheet %d", sheet), LOG_ERROR, 1);
    return;
  }
  writeLogIndented(format("Recalc input position x: %f, y:%f", at[0], at[1]), LOG_INFO, 1);

  ProDtlsymdef symdef = nullptr;
  const ProError status = ProDrawingDtlsymdefRetrieve(drawing, folder ? folder->c_str() : nullptr, name.c_str(),
                                                      -1, PRO_B_TRUE, &symdef);
  // When no file can be retrieved, a definition of that name already held by the drawing is used
  // instead. The error in the log is therefore the status of the retrieval, written only when both
  // ways have failed.
  if (status != PRO_TK_NO_ERROR) {
    const std::optional<ProDtlsymdef> own = drawingDefinition(drawing, name);
    if (!own) {
      writeLogLine(format("Failure while retrieving the symbol : %d", static_cast<int>(status)), LOG_ERROR);
      return;
    }
    symdef = *own;
  }
  writeLogIndented(u"Symbol is retrieved", LOG_INFO, 1);

  ProDtlsyminstdata data = nullptr;
  if (ProDtlsyminstdataAlloc(drawing, &data) != PRO_TK_NO_ERROR) {
    writeLogLine(u"SourceCode - add Symbol failure 1", LOG_ERROR);
    return;
  }
  // A refused setting is logged and the work goes on; whether an instance comes about is decided
  // by the status of ProDtlsyminstCreate alone. The number in each message tells which step was
  // refused.
  if (ProDtlsyminstdataDefSet(data, &symdef) != PRO_TK_NO_ERROR)
    writeLogLine(u"SourceCode - add Symbol failure 2", LOG_ERROR);
  if (ProDtlsyminstdataGroupoptionsSet(data, PRO_DTLSYMINST_GROUPS_ALL, nullptr) != PRO_TK_NO_ERROR)
    writeLogLine(u"SourceCode - add Symbol failure 3", LOG_ERROR);
  if (ProDtlsyminstdataAttachtypeSet(data, PRO_DTLSYMINST_ATTACH_FREE) != PRO_TK_NO_ERROR)
    writeLogLine(u"SourceCode - add Symbol failure 4", LOG_ERROR);
  // The sheet's overlay view places the instance on that sheet.
  ProView overlay = nullptr;
  ProDtlattach attach = nullptr;
  // The order of the two conditions matters: the attachment is allocated with the overlay view
  // that the first call fills in. If either call fails there is no attachment to free, which is
  // why the free sits in the other branch.
  if (ProDrawingOverlayviewGet(drawing, sheet, &overlay) != PRO_TK_NO_ERROR ||
      ProDtlattachAlloc(PRO_DTLATTACHTYPE_FREE, overlay, at, nullptr, &attach) != PRO_TK_NO_ERROR) {
    writeLogLine(u"SourceCode - add Symbol failure 5", LOG_ERROR);
  } else {
    if (ProDtlsyminstdataAttachmentSet(data, attach) != PRO_TK_NO_ERROR)
      writeLogLine(u"SourceCode - add Symbol failure 6", LOG_ERROR);
    ProDtlattachFree(attach);
  }

  ProDtlsyminst instance{};
  const ProError created = ProDtlsyminstCreate(drawing, data, &instance);
  // The instance data is released before the status is looked at, so the success and failure
  // branches need no cleanup of their own.
  ProDtlsyminstdataFree(data);
  if (created != PRO_TK_NO_ERROR) {
    writeLogLine(u"Symbol can't be displayed", LOG_ERROR);
  } else {
    ProDtlsyminstShow(&instance);
    writeLogIndented(u"Symbol instance is created and displayed", LOG_INFO, 1);
    int window = 0;
    if (ProMdlWindowGet(drawing, &window) == PRO_TK_NO_ERROR) ProDrawingtreeRefresh(window);
    markChanged(1);
  }
  ProWindowRepaint(-1);
}

// The second way to find a symbol, by the name of its definition instead of its place. A slot
// without `symname` matches nothing here, so a slot that gives only a position cannot pick up
// symbols through an empty pattern.
bool symbolNameMatches(const XmlElement* action, int slot, ProDtlsyminstdata data) {
  if (!slotAttributeGiven(action, u"symname", slot)) return false;
  ProDtlsymdef symdef = nullptr;
  if (ProDtlsyminstdataDefGet(data, &symdef) != PRO_TK_NO_ERROR) return false;
  const std::optional<std::u16string> name = symbolDefinitionName(&symdef);
  if (!name) return false;
  const std::u16string pattern = slotAttributeValue(action, u"symname", slot);
  writeLogIndented(format("check %s => %s", pattern, *name), LOG_INFO, 1);
  return matchName(pattern, *name) == 1;
}

// Gives the instance a new attachment that keeps the type, view and selection of the old one and
// differs only in its location. `data` belongs to the caller and is not freed here; the new
// attachment is freed here after the modify call. `nposx` and `nposy` are sheet coordinates,
// turned into drawing coordinates before use.
void moveFoundSymbol(const XmlElement* action, const DrawingSearchState& state, ProDtlsyminst* instance,
                     ProDtlsyminstdata data, ProDtlattachType type, ProView view, ProSelection selection) {
  double x = readLeadingNumber(slotAttributeValue(action, u"nposx", state.slot));
  double y = readLeadingNumber(slotAttributeValue(action, u"nposy", state.slot));
  writeLogIndented(format("values x: %f, y: %f", x, y), LOG_INFO, 1);
  resolveSheetPosition(state.drawing, state.sheet, x, y);
  ProMatrix transform{};
  ProPoint3d target = {0.0, 0.0, 0.0};
  if (!getSheetTransform(state.drawing, state.sheet, transform) ||
      !sheetToDrawing(transform, x, y, target[0], target[1])) {
    writeLogLine(u"Can't move the symbol", LOG_ERROR);
    return;
  }
  writeLogIndented(format("set to recalc x: %f, y: %f", target[0], target[1]), LOG_INFO, 1);
  ProDtlattach moved = nullptr;
  if (ProDtlattachAlloc(type, view, target, selection, &moved) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't move the symbol", LOG_ERROR);
    return;
  }
  // Setting the attachment changes only the data in memory; the modify call brings it into the
  // drawing. The second call is not made when the first one fails.
  if (ProDtlsyminstdataAttachmentSet(data, moved) != PRO_TK_NO_ERROR ||
      ProDtlsyminstModify(instance, data) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't move the symbol", LOG_ERROR);
  } else {
    writeLogIndented(u"Symbol is moved", LOG_INFO, 1);
    markChanged(1);
  }
  ProDtlattachFree(moved);
}

// Reads the group's name into a local buffer so that the group data can be freed before the result
// is judged. A group that cannot be read gives no value, and the caller goes on to the next one.
std::optional<std::u16string> groupName(ProDtlsymgroup* group) {
  ProDtlsymgroupdata data = nullptr;
  if (ProDtlsymgroupDataGet(group, &data) != PRO_TK_NO_ERROR) return std::nullopt;
  ProName name{};
  const bool read = ProDtlsymgroupdataNameGet(data, name) == PRO_TK_NO_ERROR;
  ProDtlsymgroupdataFree(data);
  if (!read) return std::nullopt;
  return std::u16string(name);
}

// Shows the first group whose name `nvariant_%d` matches, together with every group
// above it: a nested group is only seen when its parents are.
void changeFoundSymbolGroup(const XmlElement* action, const DrawingSearchState& state, ProDtlsyminst* instance,
                            ProDtlsyminstdata data) {
  // Nothing is modified until a group has matched and its list is complete, so a failure before
  // that point leaves the instance with the groups it had.
  writeLogIndented(u"Change group", LOG_INFO, 1);
  ProDtlsymgroup* groups = nullptr;
  if (ProDtlsyminstSymgroupsCollect(instance, 0, &groups) != PRO_TK_NO_ERROR) {
    writeLogLine(u"The symbol has no groups", LOG_WARNING);
    return;
  }
  writeLogIndented(u"Found group", LOG_INFO, 1);
  std::u16string pattern;
  substitutePlaceholders(pattern, kPathCapacity, slotAttributeValue(action, u"nvariant", state.slot), state.drawing);
  int count = 0;
  ProArraySizeGet(groups, &count);
  bool matched = false;
  for (int i = 0; i < count && !matched; ++i) {
    const std::optional<std::u16string> name = groupName(&groups[i]);
    if (!name) continue;
    writeLogIndented(*name, LOG_INFO, 1);
    if (matchName(pattern, *name) != 1) continue;
    // Set before the list is built, so that a failed allocation is not also reported as a pattern
    // without a match. It also ends the loop, which keeps later matching groups out.
    matched = true;
    std::vector<ProDtlsymgroup> chain = {groups[i]};
    ProDtlsymgroup parent{};
    // Climbs from the matched group to the outermost one and puts each parent in front; the loop
    // ends when the host reports no further parent. For C inside B inside A the chain grows from C
    // to B, C and then to A, B, C, so a parent always stands before its child.
    while (ProDtlsymgroupParentGet(&chain.front(), &parent) == PRO_TK_NO_ERROR) {
      writeLogIndented(u"get it", LOG_INFO, 1);
      chain.insert(chain.begin(), parent);
    }
    void* list = nullptr;
    // The host expects its own array type here, not a plain pointer into the vector. The array is
    // made with exactly as many elements as the chain has, since the copy below does not extend
    // it. It is freed after the modify call on both outcomes.
    if (ProArrayAlloc(static_cast<int>(chain.size()), sizeof(ProDtlsymgroup), 1, &list) != PRO_TK_NO_ERROR) {
      writeLogLine(u"Can't change the symbol", LOG_ERROR);
      break;
    }
    std::copy(chain.begin(), chain.end(), static_cast<ProDtlsymgroup*>(list));
    if (ProDtlsyminstdataGroupoptionsSet(data, PRO_DTLSYMINST_GROUPS_CUSTOM, static_cast<ProDtlsymgroup*>(list)) !=
            PRO_TK_NO_ERROR ||
        ProDtlsyminstModify(instance, data) != PRO_TK_NO_ERROR) {
      writeLogLine(u"Can't change the symbol", LOG_ERROR);
    } else {
      writeLogIndented(u"Symbol is changed", LOG_INFO, 1);
      markChanged(1);
    }
    ProArrayFree(&list);
  }
  if (!matched) writeLogLine(format("No group of the symbol matches %s", pattern), LOG_WARNING);
  freeArray(groups);
}

// The handler fills DrawingSearchState right before the visit.
ProError symbolInstanceVisitAction(ProDtlsyminst* instance, ProError /*status*/, ProAppData appData) {
  const auto* action = static_cast<const XmlElement*>(appData);
  const DrawingSearchState& state = drawingSearchState();
  ProDtlsyminstdata data = nullptr;
  if (ProDtlsyminstDataGet(instance, 0, &data) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  // These defaults stand when the attachment cannot be read: a free attachment at the origin,
  // without view or selection. The name test still works for such an instance, because it uses the
  // instance data only.
  ProDtlattachType type = PRO_DTLATTACHTYPE_FREE;
  ProView view = nullptr;
  ProSelection selection = nullptr;
  ProPoint3d location = {0.0, 0.0, 0.0};
  ProDtlattach attach = nullptr;
  if (ProDtlsyminstdataAttachmentGet(data, &attach) == PRO_TK_NO_ERROR) {
    ProDtlattachGet(attach, &type, &view, location, &selection);
    ProDtlattachFree(attach);
  }
  // Either test is enough. The position is tried first, and the name is neither read nor logged
  // when the position already matches.
  const bool found =
      itemMatchesPosition(action, state.slot, state.drawing, state.sheet, location, LocationLog::kAnnotation) ||
      symbolNameMatches(action, state.slot, data);
  if (found) {
    writeLogIndented(u"found a symbol", LOG_INFO, 1);
    if (state.mode == kSearchMove) {
      moveFoundSymbol(action, state, instance, data, type, view, selection);
    } else if (state.mode == kSearchDelete) {
      if (ProDtlsyminstDelete(instance) != PRO_TK_NO_ERROR) {
        writeLogLine(u"Can't delete the symbol", LOG_ERROR);
      } else {
        writeLogIndented(u"Symbol is deleted", LOG_INFO, 1);
        markChanged(1);
      }
    } else {
      changeFoundSymbolGroup(action, state, instance, data);
    }
  }
  // Reached after all three modes and also when nothing matched, so the data is freed once for
  // each instance. A failure on one instance is only logged; the returned status lets the visit go
  // on to the next.
  ProDtlsyminstdataFree(data);
  return PRO_TK_NO_ERROR;
}

// Sheets outside, slots inside: each worked (sheet, slot) visits the sheet's instances.
void searchSymbols(ActionContext& c, int mode) {
  const ProMdl drawing = c.model;
  const int sheets = sheetCountOf(drawing);
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    for (int slot = 0; slot < kDrawingSlotCount; ++slot) {
      // A move slot counts as used only when it has a target `nposx`; the visit action then tests
      // where the symbol is now or what it is called. Deleting and changing a group have no
      // target, so there a position or a name opens the slot.
      const bool opened = mode == kSearchMove ? findSlotAttribute(c.action, u"nposx", slot) != nullptr
                                              : findSlotAttribute(c.action, u"posx", slot) ||
                                                    findSlotAttribute(c.action, u"symname", slot);
      if (!opened) continue;
      if (!sheetFormatPasses(c.action, slot, drawing, sheet, DrawingActionKind::kSearching)) continue;
      const std::optional<int> choice = symbolSlotSheet(c.action, slot, drawing);
      if (!choice || !sheetIsChosen(*choice, sheet, false)) continue;
      // The state is shared by all searches and is replaced as a whole for each sheet and slot, so
      // nothing is left from the previous pair. The visit itself passes on only the action
      // element, and the callback reads sheet, slot and mode from here.
      drawingSearchState() = DrawingSearchState{drawing, sheet, slot, mode};
      ProDrawingDtlsyminstVisit(drawing, sheet, symbolInstanceVisitAction, nullptr, c.action);
    }
  }
}

// `option` must end with a zero, since only its pointer is passed on. No value means the option
// could not be read, which differs from an option that is set to an empty text.
std::optional<std::u16string> configOption(std::u16string_view option) {
  ProPath value{};
  if (ProConfigoptionGet(option.data(), value) != PRO_TK_NO_ERROR) return std::nullopt;
  return std::u16string(value);
}

}  // namespace

int addSymbol(ActionContext& c) {
  const ProMdl drawing = c.model;
  std::u16string name;
  substitutePlaceholders(name, kPathCapacity, c.attribute(u"symname"), drawing);
  // Checked once before any sheet is touched, because the same name and folder serve all slots. A
  // name that is empty after substitution ends the action here.
  if (name.empty() || !isSymbolFileName(name)) {
    writeLogLine(format("The symbol name %s is no file name", name), LOG_ERROR);
    return kActionDone;
  }
  const std::optional<std::u16string> folder = symbolFolder(c.find(u"sympath"), drawing);
  if (folder) writeLogIndented(*folder, LOG_INFO, 1);

  const int sheets = sheetCountOf(drawing);
  int currentSheet = 0;
  // 0 marks a current sheet that could not be read. Sheets count from 1, so the test at the end
  // then leaves out the switch back.
  if (ProDrawingCurrentSheetGet(drawing, &currentSheet) != PRO_TK_NO_ERROR) currentSheet = 0;
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    // Each sheet is made current before its slots are tried, even when none of them fits; the
    // user's sheet is put back after the loop.
    ProDrawingCurrentSheetSet(drawing, sheet);
    for (int slot = 0; slot < kDrawingSlotCount; ++slot) {
      if (!findSlotAttribute(c.action, u"posx", slot)) continue;
      if (!sheetFormatPasses(c.action, slot, drawing, sheet, DrawingActionKind::kPlacing)) continue;
      const std::optional<int> choice = symbolSlotSheet(c.action, slot, drawing);
      if (!choice) continue;
      writeLogIndented(format("Check Sheet %d = %d", sheet, *choice), LOG_INFO, 1);
      if (!sheetIsChosen(*choice, sheet, false)) continue;
      placeSymbol(c.action, slot, drawing, sheet, folder, name);
    }
  }
  if (currentSheet > 0) ProDrawingCurrentSheetSet(drawing, currentSheet);
  return kActionDone;
}

int moveSymbol(ActionContext& c) {
  searchSymbols(c, kSearchMove);
  return kActionDone;
}

int deleteSymbol(ActionContext& c) {
  searchSymbols(c, kSearchDelete);
  return kActionDone;
}

int changeSymbolGroup(ActionContext& c) {
  searchSymbols(c, kSearchChangeGroup);
  return kActionDone;
}

int updateSymbolDefinitions(ActionContext& c) {
  const ProMdl drawing = c.model;
  ProDtlsymdef* symdefs = nullptr;
  if (ProDrawingDtlsymdefsCollect(drawing, &symdefs) != PRO_TK_NO_ERROR) return kActionDone;
  const XmlAttribute* mode = c.find(u"insertMode");
  const XmlAttribute* pathAttribute = c.find(u"path");
  std::u16string path;
  if (mode && pathAttribute) substitutePlaceholders(path, kPathCapacity, pathAttribute->value, drawing);
  // There are three ways to choose the source. Without both attributes the host's usual search
  // applies; with `insertMode` equal to 1 the path goes straight into the retrieval; with any
  // other mode the path is put into the option for the length of the loop and the retrieval gets
  // no folder.
  const bool fromFolder = mode && pathAttribute && mode->value == u"1";
  const bool throughOption = mode && pathAttribute && !fromFolder;
  // The option is set back to what it was, also to an empty value: a folder set only for
  // this action must not stay in force for the rest of the session.
  std::optional<std::u16string> earlier;
  if (throughOption) {
    // Read before the option is overwritten. An option that cannot be read is remembered as empty,
    // so `earlier` has a value whenever the option was touched, and that value is what triggers
    // the restoring call below.
    earlier = configOption(kSymbolDirOption).value_or(u"");
    if (ProConfigoptSet(kSymbolDirOption.data(), path.c_str()) != PRO_TK_NO_ERROR)
      writeLogLine(format("Can't set the option pro_symbol_dir to %s", path), LOG_ERROR);
  }
  int count = 0;
  ProArraySizeGet(symdefs, &count);
  for (int i = 0; i < count; ++i) {
    const std::optional<std::u16string> name = symbolDefinitionName(&symdefs[i]);
    if (!name) continue;
    ProDtlsymdef updated = nullptr;
    const ProError status = ProDrawingDtlsymdefRetrieve(drawing, fromFolder ? path.c_str() : nullptr, name->c_str(),
                                                        -1, PRO_B_TRUE, &updated);
    // A definition without a file to load is an ordinary outcome here: it is noted as information,
    // and the loop goes on to the next definition.
    if (status == PRO_TK_NO_ERROR) {
      writeLogIndented(format("Symbol definition %s is updated.", *name), LOG_INFO, 1);
      markChanged(1);
    } else {
      writeLogIndented(format("No update for %s found.", *name), LOG_INFO, 1);
    }
  }
  freeArray(symdefs);
  if (earlier && ProConfigoptSet(kSymbolDirOption.data(), earlier->c_str()) != PRO_TK_NO_ERROR)
    writeLogLine(format("Can't set the option pro_symbol_dir back to %s", *earlier), LOG_ERROR);
  return kActionDone;
}

int removeSymbolPaths(ActionContext& c) {
  const ProMdl drawing = c.model;
  ProDtlsymdef* symdefs = nullptr;
  if (ProDrawingDtlsymdefsCollect(drawing, &symdefs) != PRO_TK_NO_ERROR) return kActionDone;
  std::u16string filter;
  substitutePlaceholders(filter, kPathCapacity, c.attribute(u"filter"), drawing);
  int count = 0;
  ProArraySizeGet(symdefs, &count);
  for (int i = 0; i < count; ++i) {
    ProDtlsymdefdata data = nullptr;
    if (ProDtlsymdefDataGet(&symdefs[i], &data) != PRO_TK_NO_ERROR) continue;
    ProName name{};
    ProPath path{};
    // Each step runs only when the one before it succeeded. The filter is compared with the stored
    // path, not with the name, and a matching path is replaced by the bare definition name. The
    // path set in the data reaches the drawing only through the final modify call.
    if (ProDtlsymdefdataNameGet(data, name) == PRO_TK_NO_ERROR &&
        ProDtlsymdefdataPathGet(data, path) == PRO_TK_NO_ERROR && matchName(filter, path) == 1 &&
        ProDtlsymdefdataPathSet(data, name) == PRO_TK_NO_ERROR && ProDtlsymdefModify(&symdefs[i], data) == PRO_TK_NO_ERROR) {
      writeLogIndented(format("Symbol path for %s is removed", std::u16string(name)), LOG_INFO, 1);
      markChanged(1);
    }
    // Freed after the whole chain, so a filter that does not match and a refused step release the
    // data in the same way as a success.
    ProDtlsymdefdataFree(data);
  }
  freeArray(symdefs);
  return kActionDone;
}

}  // namespace zam
