// replaceFormat: the sheet formats of a drawing whose names match a pattern exchanged for
// a format file or a sheet of another drawing, with the tables the old format brought
// deleted as the action describes them.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "actions/drawings/drawing_placement.h"
#include "actions/drawings/format_tables.h"
#include "engine/frame/action_frame.h"
#include "engine/frame/attribute_text.h"
#include "engine/tables/format_tables.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/text/name_pattern.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "system/codepage.h"
#include "system/files.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

constexpr char16_t kFormatDirOption[] = u"pro_format_dir";
constexpr size_t kTargetCapacity = 66;
constexpr size_t kTargetNameChars = 63;
constexpr size_t kSheetDigits = 9;

// What a `namet_%d` value names: the format, whether it is a drawing's sheet, and the
// sheet number when the value gives one.
struct FormatTarget {
  std::u16string name;
  bool drawing = false;
  std::optional<int> sheet;
};

// "name[.ext][:sheet]": the name ends at the first "." or ":" of its first 63 characters;
// an extension "drw" (any case) names a drawing. The sheet number is the run of digits
// after the ":" (at most 9); a ":" without digits gives none, so the number already in
// use stays.
FormatTarget readFormatTarget(std::u16string_view text) {
  FormatTarget t;
  const std::u16string_view head = text.substr(0, kTargetNameChars);
  const size_t end = head.find_first_of(u".:");
  t.name = std::u16string(head.substr(0, end));
  if (end == std::u16string_view::npos) return t;
  size_t rest = end;
  if (text[end] == u'.') {
    const std::u16string_view extension = text.substr(end + 1, 3);
    t.drawing = extension.size() == 3 && sys::equalsIgnoreCase(extension, u"drw");
    rest = end + 1 + extension.size();
  }
  if (rest >= text.size() || text[rest] != u':') return t;
  const std::u16string_view digits = text.substr(rest + 1, kSheetDigits);
  const size_t count = std::min(digits.find_first_not_of(u"0123456789"), digits.size());
  if (count > 0) t.sheet = readLeadingInteger(digits.substr(0, count));
  return t;
}

std::u16string currentFormatDir() {
  ProPath* values = nullptr;
  std::u16string value;
  if (ProConfigoptArrayGet(kFormatDirOption, &values) == PRO_TK_NO_ERROR && values) {
    int count = 0;
    if (ProArraySizeGet(values, &count) == PRO_TK_NO_ERROR && count > 0) value = values[0];
  }
  freeArray(values);
  return value;
}

std::u16string formatNameOf(ProDrawing drawing, int sheet) {
  ProMdl format = nullptr;
  ProName name{};
  if (ProDrawingFormatGet(drawing, sheet, &format) != PRO_TK_NO_ERROR || !format ||
      ProMdlNameGet(format, name) != PRO_TK_NO_ERROR || !name[0])
    return u"noFormatFound";
  return name;
}

std::vector<ProSolid> drawingModels(ProDrawing drawing) {
  ProSolid* solids = nullptr;
  std::vector<ProSolid> models;
  if (ProDrawingSolidsCollect(drawing, &solids) == PRO_TK_NO_ERROR && solids) {
    int count = 0;
    if (ProArraySizeGet(solids, &count) == PRO_TK_NO_ERROR) models.assign(solids, solids + count);
  }
  freeArray(solids);
  return models;
}

// The drawing model the format tables name, or `active` when they name none or several,
// or the name cannot be resolved.
ProSolid searchInFrames(ProDrawing drawing, const std::vector<ProSolid>& models, ProSolid active) {
  writeLogIndented(u"- search in frames", LOG_INFO, 1);
  ModelIndexRecord& found = formatModelIndex();
  found.reset();
  ProDrawingTableVisit(drawing, findFormatModelIndex, nullptr, nullptr);
  if (!found.single()) {
    writeLogLine(u"Found multiple or no possible model, use active one.", LOG_WARNING);
    return active;
  }
  writeLogIndented(u"Found a single model that should be the right one", LOG_INFO, 1);
  const std::optional<DrawingModelReference> reference = resolveDrawingModelIndex(drawing, found.index);
  if (!reference) return active;
  writeLogIndented(reference->name, LOG_INFO, 1);
  writeLogIndented(reference->type, LOG_INFO, 1);
  for (ProSolid model : models) {
    ProName name{};
    if (ProMdlNameGet(model, name) == PRO_TK_NO_ERROR && sys::equalsIgnoreCase(name, reference->name))
      return model;
  }
  return active;
}

// Whether the format sheet a drawing lends exists; a format file's sheets are the host's
// to check.
bool targetSheetExists(ProMdl format, const FormatTarget& target, int sheet) {
  if (!target.drawing) return true;
  int count = 0;
  return ProDrawingSheetsCount(format, &count) == PRO_TK_NO_ERROR && std::max(sheet, 1) <= count;
}

struct SwapRun {
  ActionContext& c;
  ProDrawing drawing;
  int formatSheet = 0;  // kept from pair to pair and sheet to sheet
};

void exchangePair(SwapRun& run, int sheet, int pair, ProSolid model) {
  const FormatTarget target =
      readFormatTarget(substituteText(slotAttributeValue(run.c.action, u"namet", pair), run.c.model, kTargetCapacity));
  if (target.sheet) run.formatSheet = *target.sheet;
  if (target.name.empty()) {
    writeLogLine(u"Can't detect frame_name", LOG_ERROR);
    return;
  }
  ProMdl formatModel = nullptr;
  if (ProMdlnameRetrieve(target.name.c_str(), target.drawing ? PRO_MDL_DRAWING : PRO_MDL_DWGFORM, &formatModel) !=
          PRO_TK_NO_ERROR ||
      !formatModel) {
    writeLogLine(formatMessage(msg::kCantRetrieveFormatModel, target.name), LOG_ERROR);
    return;
  }
  // Checked before any table goes, so that a sheet number the drawing lacks changes nothing.
  if (!targetSheetExists(formatModel, target, run.formatSheet)) {
    writeLogLine(format("The drawing %s has no sheet %d", target.name, run.formatSheet), LOG_ERROR);
    return;
  }
  deleteFormatTables(run.c.action, run.drawing, sheet, pair, 1);
  if (ProDrawingFormatAdd(run.drawing, sheet, model, formatModel, run.formatSheet) != PRO_TK_NO_ERROR)
    writeLogLine(u"An unknown error happened", LOG_ERROR);
  markChanged(1);
  deleteFormatTables(run.c.action, run.drawing, sheet, pair, 2);
}

void exchangeSheet(SwapRun& run, int sheet) {
  ProDrawingCurrentSheetSet(run.drawing, sheet);
  ProBoolean blanked = PRO_B_FALSE;
  if (ProDrawingSheetFormatIsBlanked(run.drawing, sheet, &blanked) == PRO_TK_NO_ERROR && blanked == PRO_B_TRUE &&
      ProDrawingSheetFormatShow(run.drawing, sheet) != PRO_TK_NO_ERROR) {
    writeLogLine(formatMessage(msg::kSheetBlanked, sheet), LOG_ERROR);
    return;
  }
  const std::u16string formatName = formatNameOf(run.drawing, sheet);
  ProSolid active = nullptr;
  ProDrawingCurrentsolidGet(run.drawing, &active);
  ProSolid model = active;
  const std::vector<ProSolid> models = drawingModels(run.drawing);
  if (run.c.attribute(u"multiModelsSel") == u"3" && models.size() > 1)
    model = searchInFrames(run.drawing, models, active);
  writeLogIndented(formatName, LOG_INFO, 1);
  for (int pair = 0; pair < kDrawingSlotCount; ++pair) {
    if (!findSlotAttribute(run.c.action, u"namef", pair)) continue;
    if (matchName(slotAttributeValue(run.c.action, u"namef", pair), formatName) != 1) continue;
    exchangePair(run, sheet, pair, model);
  }
  if (blanked == PRO_B_TRUE) ProDrawingSheetFormatHide(run.drawing, sheet);
}

}  // namespace

int replaceFormat(ActionContext& c) {
  const std::u16string path(c.attribute(u"path"));
  std::optional<std::u16string> remembered;
  if (!path.empty()) {
    const std::u16string folder = substitutePathText(path, c.model, kPathCapacity);
    // A folder that is not there would leave every sheet without a format to take.
    if (!sys::isDirectory(sys::utf16ToUtf8(folder))) {
      writeLogLine(format("The format folder %s does not exist", folder), LOG_ERROR);
      return kActionDone;
    }
    remembered = currentFormatDir();
    if (ProConfigoptSet(kFormatDirOption, folder.c_str()) != PRO_TK_NO_ERROR) {
      writeLogLine(format("Can't set %s to %s", std::u16string(kFormatDirOption), folder), LOG_ERROR);
      return kActionDone;
    }
    writeLogIndented(folder, LOG_INFO, 1);
  }

  SwapRun run{c, c.model};
  const int sheets = sheetCountOf(run.drawing);
  int current = 0;
  const bool haveCurrent = ProDrawingCurrentSheetGet(run.drawing, &current) == PRO_TK_NO_ERROR;
  if (sheets == 0) writeLogLine(u"The drawing has no sheets", LOG_ERROR);
  if (c.attribute(u"onlyCurrentSheet") == u"true") {
    if (haveCurrent) exchangeSheet(run, current);
  } else {
    for (int sheet = 1; sheet <= sheets; ++sheet) exchangeSheet(run, sheet);
  }
  if (haveCurrent) ProDrawingCurrentSheetSet(run.drawing, current);
  if (remembered) ProConfigoptSet(kFormatDirOption, remembered->c_str());
  return kActionDone;
}

}  // namespace zam
