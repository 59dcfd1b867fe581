// Action groups over the sheets of a drawing (rework mode "6"): each sheet made current
// with the model it shows as the drawing's current model, and the search for that model.
#include <string>
#include <vector>

#include "engine/tables/format_tables.h"
#include "engine/groups/group_modes.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "system/codepage.h"

namespace zam {

namespace {

void info(std::u16string_view text, int level) { writeLogIndented(text, LOG_INFO, level); }

std::u16string nameOf(ProMdl model) {
  ProName name{};
  if (ProMdlNameGet(model, name) != PRO_TK_NO_ERROR) return {};
  return name;
}

// Whether a drawing model agrees with the type text the drawing shows for it: a part
// only with "PART", an assembly only with "ASSEM"; any other model always.
bool typeAgrees(ProMdl model, std::u16string_view typeText) {
  ProMdlType type{};
  if (ProMdlTypeGet(model, &type) != PRO_TK_NO_ERROR) return true;
  const std::u16string text = sys::asciiLower(typeText);
  if (type == PRO_MDL_PART) return text == u"part";
  if (type == PRO_MDL_ASSEMBLY) return text == u"assem";
  return true;
}

std::vector<ProSolid> drawingModels(ProDrawing drawing, bool* collected) {
  ProSolid* solids = nullptr;
  const ProError status = ProDrawingSolidsCollect(drawing, &solids);
  // The host answers "not found" for a drawing that shows no model: that is no model,
  // not a failed collection.
  *collected = status == PRO_TK_NO_ERROR || status == PRO_TK_E_NOT_FOUND;
  if (status != PRO_TK_NO_ERROR || !solids) return {};
  int count = 0;
  ProArraySizeGet(solids, &count);
  std::vector<ProSolid> models(solids, solids + count);
  ProArrayFree(reinterpret_cast<void**>(&solids));
  return models;
}

}  // namespace

ProError currentSheetTableFilter(ProDwgtable* table, ProAppData) {
  int current = 0, sheet = 0;
  if (ProDrawingCurrentSheetGet(table->owner, &current) != PRO_TK_NO_ERROR) return PRO_TK_CONTINUE;
  if (ProDwgtableSegSheetGet(table, 0, &sheet) != PRO_TK_NO_ERROR &&
      ProDwgtableSegSheetGet(table, 1, &sheet) != PRO_TK_NO_ERROR)
    return PRO_TK_CONTINUE;
  return sheet == current ? PRO_TK_NO_ERROR : PRO_TK_CONTINUE;
}

ProSolid findModelOnSheet(ProDrawing drawing) {
  bool collected = false;
  const std::vector<ProSolid> models = drawingModels(drawing, &collected);
  if (!collected) return nullptr;
  if (models.empty()) {
    info(u"No Model found", 1);
    return nullptr;
  }
  if (models.size() == 1) {
    info(u"One Model found", 1);
    return models.front();
  }
  info(u"More Models found", 1);
  info(u"- search in frames", 1);
  ModelIndexRecord& record = formatModelIndex();
  record.reset();
  ProDrawingTableVisit(drawing, findFormatModelIndex, currentSheetTableFilter, nullptr);
  if (!record.single()) {
    writeLogLine(u"Found multiple possible models", LOG_WARNING);
    return nullptr;
  }
  info(u"Found a single model that should be the right one", 1);
  const std::optional<DrawingModelReference> named = resolveDrawingModelIndex(drawing, record.index);
  if (!named) return nullptr;
  const std::u16string wanted = sys::asciiLower(named->name);
  for (ProSolid model : models)
    if (sys::asciiLower(nameOf(model)) == wanted && typeAgrees(model, named->type)) return model;
  return nullptr;
}

void reworkSheets(ActionContext& c) {
  ProMdlType type{};
  int count = 0;
  if (!c.model || ProMdlTypeGet(c.model, &type) != PRO_TK_NO_ERROR || type != PRO_MDL_DRAWING ||
      ProDrawingSheetsCount(c.model, &count) != PRO_TK_NO_ERROR) {
    writeLogLine(u"The sheets of the drawing can't be read: the tasks do not run", LOG_ERROR);
    return;
  }
  if (count < 1) {
    writeLogLine(u"The drawing has no sheets: the tasks do not run", LOG_WARNING);
    return;
  }
  ProDrawing drawing = c.model;
  int rememberedSheet = 1;
  if (ProDrawingCurrentSheetGet(drawing, &rememberedSheet) != PRO_TK_NO_ERROR) rememberedSheet = 1;
  const bool frameless = c.attribute(u"framelessSheets") == u"true";
  for (int sheet = 1; sheet <= count; ++sheet) {
    info(format("Sheet - %d", sheet), 1);
    if (ProDrawingCurrentSheetSet(drawing, sheet) != PRO_TK_NO_ERROR) {
      writeLogLine(format("Can't make sheet %d current", sheet), LOG_ERROR);
      continue;
    }
    ProSolid remembered = nullptr;
    if (ProDrawingCurrentsolidGet(drawing, &remembered) != PRO_TK_NO_ERROR) remembered = nullptr;
    ProSolid found = findModelOnSheet(drawing);
    if (!found && !frameless) {
      writeLogLine(u"No model found", LOG_ERROR);
      continue;
    }
    // Without a model the drawing keeps the current model it has: setting none would
    // leave the tasks a drawing that shows nothing as current.
    bool made = true;
    if (found) {
      if (const std::u16string name = nameOf(found); !name.empty()) info(name, 2);
      made = ProDrawingCurrentsolidSet(drawing, found) == PRO_TK_NO_ERROR;
      if (!made) writeLogLine(u"Can't make the model the drawing's current model", LOG_ERROR);
    }
    if (made) {
      ProMdl model = c.model;
      std::u16string name = c.modelName, typeText = c.modelType;
      runSubtasks(c.action, model, name, typeText);
    }
    // Also when it was the found one: a task may have made another model current.
    if (remembered) ProDrawingCurrentsolidSet(drawing, remembered);
  }
  ProDrawingCurrentSheetSet(drawing, rememberedSheet);
}

}  // namespace zam
