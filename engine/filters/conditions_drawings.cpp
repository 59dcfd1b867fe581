// Conditions on drawings: sheet formats, the current model, symbols and symbol
// definitions, setup options, the current sheet's size, tables found by position or cell text and the texts of the dimensions a
// drawing shows. Every array a host call hands out is held by a guard, so no answer,
// early or late, leaves one behind.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/frame/applicability.h"
#include "engine/filters/conditions.h"
#include "engine/filters/conditions_drawings.h"
#include "engine/filters/extended_filters.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/text/name_pattern.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/session/core.h"
#include "toolkit/drawings/detail_options.h"
#include "toolkit/drawings/detail_symbols.h"
#include "toolkit/features/dimensions.h"
#include "toolkit/drawings/drawing.h"
#include "toolkit/drawings/drawing_annotations.h"
#include "toolkit/drawings/drawing_tables.h"
#include "toolkit/session/session.h"
#include "toolkit/drawings/sheets.h"

namespace zam {

namespace {

int answer(bool value) { return value ? kConditionTrue : kConditionFalse; }

// False (answer 3) after a type failure or for a model that is no drawing.
bool isDrawingOrLogged(ProMdl model) {
  const auto type = conditionModelType(model, LOG_ERROR);
  return type && *type == PRO_MDL_DRAWING;
}

struct ArrayGuard {
  void* array = nullptr;
  ~ArrayGuard() {
    if (array) ProArrayFree(&array);
  }
};

struct TextsGuard {
  ProCharW** texts = nullptr;
  ~TextsGuard() {
    if (texts) ProWstringproarrayFree(texts);
  }
};

// Whether one of the lines `pattern` matches; the lines are freed either way.
bool anyLineMatches(std::u16string_view pattern, ProCharW** lines) {
  TextsGuard guard{lines};
  int count = 0;
  if (ProArraySizeGet(lines, &count) != PRO_TK_NO_ERROR) return false;
  for (int i = 0; i < count; ++i)
    if (lines[i] && matchName(pattern, lines[i]) == 1) return true;
  return false;
}

std::optional<int> sheetCount(ProMdl drawing) {
  int count = 0;
  if (ProDrawingSheetsCount(drawing, &count) != PRO_TK_NO_ERROR) {
    writeLogLine(u"ProDrawingSheetsCount - PRO_TK_ERROR", LOG_ERROR);
    return std::nullopt;
  }
  if (count < 1) writeLogLine(u"The drawing has no sheets", LOG_INFO);
  return count;
}

std::optional<double> numberOf(std::u16string_view text) {
  if (!isDecimalText(text)) return std::nullopt;
  return std::strtod(toUtf8(text).c_str(), nullptr);
}

}  // namespace

int conditionFormatName(XmlElement* condition, ProMdl model) {
  writeLogMessage(msg::kExtendedFilterFormatName, LOG_DEBUG);
  if (!isDrawingOrLogged(model)) return kConditionNotApplicable;
  const auto count = sheetCount(model);
  if (!count) return kConditionFalse;
  const auto pattern = getAttributeValue(condition, u"value");
  for (int sheet = 1; sheet <= *count; ++sheet) {
    ProMdl format = nullptr;
    ProName name{};
    // A sheet whose format cannot be read is still a sheet a pattern can ask for.
    const bool read = ProDrawingFormatGet(model, sheet, &format) == PRO_TK_NO_ERROR &&
                      ProMdlNameGet(format, name) == PRO_TK_NO_ERROR;
    if (matchName(pattern, read ? std::u16string_view(name) : u"noFormatFound") == 1) return kConditionTrue;
  }
  return kConditionFalse;
}

int conditionFormatsOnSheets(XmlElement* condition, ProMdl model) {
  writeLogMessage(msg::kExtendedFilterFormatsOnSheets, LOG_DEBUG);
  if (!isDrawingOrLogged(model)) return kConditionNotApplicable;
  const auto count = sheetCount(model);
  // "Every sheet has a format" asks about sheets; a drawing without any answers no.
  if (!count || *count < 1) return kConditionFalse;
  int withFormat = 0;
  for (int sheet = 1; sheet <= *count; ++sheet) {
    ProMdl format = nullptr;
    if (ProDrawingFormatGet(model, sheet, &format) == PRO_TK_NO_ERROR) ++withFormat;
  }
  const auto frm = getAttributeValue(condition, u"frm");
  if (frm == u"0") return answer(withFormat > 0);
  if (frm == u"1") return answer(withFormat == *count);
  return kConditionFalse;
}

int conditionDrawingCurrentModel(XmlElement* condition, ProMdl model) {
  writeLogMessage(msg::kExtendedFilterDrawingCurrentModel, LOG_DEBUG);
  if (!isDrawingOrLogged(model)) return kConditionNotApplicable;
  ProSolid solid = nullptr;
  if (ProDrawingCurrentsolidGet(model, &solid) != PRO_TK_NO_ERROR || !solid) {
    writeLogMessage(msg::kNoSolidFound, LOG_DEBUG);
    return answer(getAttributeValue(condition, u"inclnoact") == u"true");
  }
  ProName name{};
  if (ProMdlNameGet(solid, name) != PRO_TK_NO_ERROR) {
    writeLogLine(u"         - failure while read solid name\n", LOG_ERROR);
    return kConditionFalse;
  }
  std::u16string file(name);
  ProMdlType type{};
  if (ProMdlTypeGet(solid, &type) == PRO_TK_NO_ERROR) {
    if (type == PRO_MDL_ASSEMBLY) file += u".asm";
    else if (type == PRO_MDL_PART) file += u".prt";
    else if (type == PRO_MDL_MFG) file += u".mfg";
  }
  if (file.size() > 259) file.resize(259);
  writeLogMessage(msg::kSolidFound, LOG_DEBUG);
  writeLogLine(name, LOG_DEBUG);
  return answer(matchName(getAttributeValue(condition, u"value"), file) == 1);
}

namespace {

struct SymdefDataGuard {
  ProDtlsymdefdata data = nullptr;
  ~SymdefDataGuard() {
    if (data) ProDtlsymdefdataFree(data);
  }
};

struct SyminstDataGuard {
  ProDtlsyminstdata data = nullptr;
  ~SyminstDataGuard() {
    if (data) ProDtlsyminstdataFree(data);
  }
};

// The definition's name, written as a debug line; nullopt when it cannot be read.
std::optional<std::u16string> symdefName(ProDtlsymdef* symdef) {
  SymdefDataGuard data;
  ProName name{};
  if (ProDtlsymdefDataGet(symdef, &data.data) != PRO_TK_NO_ERROR ||
      ProDtlsymdefdataNameGet(data.data, name) != PRO_TK_NO_ERROR)
    return std::nullopt;
  writeLogLine(name, LOG_DEBUG);
  return std::u16string(name);
}

// The name of the instance's definition; nullopt for an instance whose definition is
// gone or cannot be read.
std::optional<std::u16string> instanceDefinitionName(ProDtlsyminst* instance) {
  SyminstDataGuard data;
  ProDtlsymdef symdef = nullptr;
  if (ProDtlsyminstDataGet(instance, 1, &data.data) != PRO_TK_NO_ERROR ||
      ProDtlsyminstdataDefGet(data.data, &symdef) != PRO_TK_NO_ERROR)
    return std::nullopt;
  return symdefName(&symdef);
}

ProError collectInstance(ProDtlsyminst* instance, ProError, ProAppData data) {
  static_cast<std::vector<ProDtlsyminst>*>(data)->push_back(*instance);
  return PRO_TK_NO_ERROR;
}

}  // namespace

int conditionSymbolOnDrawing(XmlElement* condition, ProMdl model) {
  writeLogMessage(msg::kExtendedFilterSymbolOnDrawing, LOG_DEBUG);
  if (!isDrawingOrLogged(model)) return kConditionNotApplicable;
  const auto pattern = substitutedAttribute(condition, u"currmat", model, 260);
  if (!pattern) return kConditionFalse;
  const auto count = sheetCount(model);
  if (!count) return kConditionFalse;
  for (int sheet = 1; sheet <= *count; ++sheet) {
    std::vector<ProDtlsyminst> instances;
    const ProError status = ProDrawingDtlsyminstVisit(model, sheet, collectInstance, nullptr, &instances);
    // A sheet without symbols ends its visit "not found"; the next sheet may have some.
    if (status != PRO_TK_NO_ERROR && status != PRO_TK_E_NOT_FOUND) {
      writeLogLine(u"ProDrawingDtlsyminstVisit - PRO_TK_ERROR", LOG_ERROR);
      return kConditionFalse;
    }
    for (ProDtlsyminst& instance : instances) {
      const auto name = instanceDefinitionName(&instance);
      // One broken instance must not hide the symbols placed after it.
      if (!name) {
        writeLogLine(u"Symbol without a definition", LOG_INFO);
        continue;
      }
      if (matchName(*pattern, *name) == 1) return kConditionTrue;
    }
  }
  return kConditionFalse;
}

int conditionSymbolInDrawing(XmlElement* condition, ProMdl model) {
  writeLogMessage(msg::kExtendedFilterSymbolOnDrawing, LOG_DEBUG);
  if (!isDrawingOrLogged(model)) return kConditionNotApplicable;
  ProDtlsymdef* symdefs = nullptr;
  if (ProDrawingDtlsymdefsCollect(model, &symdefs) != PRO_TK_NO_ERROR) return kConditionFalse;
  int count = 0;
  if (ProArraySizeGet(symdefs, &count) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Failure while ProArraySizeGet", LOG_ERROR);
    ProArrayFree(reinterpret_cast<void**>(&symdefs));
    return kConditionFalse;
  }
  const auto pattern = getAttributeValue(condition, u"currmat");
  bool found = false;
  for (int i = 0; i < count && !found; ++i) {
    const auto name = symdefName(&symdefs[i]);
    if (!name) {
      writeLogLine(u"Symbol definition can't be read", LOG_INFO);
      continue;
    }
    found = matchName(pattern, *name) == 1;
  }
  // The array is freed on every answer, a match included.
  if (ProArrayFree(reinterpret_cast<void**>(&symdefs)) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Failure while ProArrayFree", LOG_ERROR);
    return kConditionFalse;
  }
  return answer(found);
}

int conditionDetailOption(XmlElement* condition, ProMdl model) {
  writeLogLine(u"Ext Filter Dtl Option", LOG_DEBUG);
  const auto type = conditionModelType(model, LOG_ERROR);
  if (!type) return kConditionNotApplicable;
  const auto name = substitutedAttribute(condition, u"name", model, 260);
  const auto pattern = substitutedAttribute(condition, u"value", model, 260);
  if (!name || !pattern) return kConditionFalse;
  ProCharW* value = nullptr;
  const ProError status = *type == PRO_MDL_DRAWING ? ProDrawingSetupOptionGet(model, name->c_str(), &value)
                                                   : ProMdlDetailOptionGet(model, name->c_str(), &value);
  if (status != PRO_TK_NO_ERROR || !value) {
    writeLogLine(u"Detail option can't be read: " + *name, LOG_INFO);
    return kConditionFalse;
  }
  std::u16string text(value);
  ProWstringFree(value);
  // A value of several lines is compared by its first.
  if (const size_t feed = text.find(u'\n'); feed != std::u16string::npos) text.resize(feed);
  return answer(matchName(*pattern, text) == 1);
}

// 1 when the sheet's `dimension` passes the condition's attribute `name`, else 0.
int compareSheetDimension(XmlElement* condition, std::u16string_view name, double dimension) {
  const auto text = getAttributeValue(condition, name);
  if (text.empty()) return 1;
  if (dimension == 0) {
    writeLogLine(u"height or width == 0", LOG_DEBUG);
    return 0;
  }
  const auto number = numberOf(text);
  if (!number) {
    writeLogMessage(msg::kCantCastDoubleValue, LOG_ERROR);
    return 0;
  }
  char line[35];
  std::snprintf(line, sizeof line, "%f - %f", *number, dimension);
  writeLogLineNarrow(line, LOG_DEBUG);
  const char16_t kind = name.back();
  if (kind == u'e' && std::fabs(*number - dimension) < 0.05) {
    writeLogLine(u"= TRUE", LOG_DEBUG);
    return 1;
  }
  if (kind == u's' && *number < dimension) {
    writeLogLine(u"< TRUE", LOG_DEBUG);
    return 1;
  }
  if (kind == u'b' && *number > dimension) {
    writeLogLine(u"> TRUE", LOG_DEBUG);
    return 1;
  }
  writeLogLine(u"<>= FALSE", LOG_DEBUG);
  return 0;
}

int conditionSheetSize(XmlElement* condition, ProMdl model) {
  writeLogMessage(msg::kExtendedFilterSheetSize, LOG_DEBUG);
  const auto type = conditionModelType(model, LOG_ERROR);
  if (!type || *type != PRO_MDL_DRAWING) return kConditionNotApplicable;
  int sheet = 0;
  if (ProDrawingCurrentSheetGet(model, &sheet) != PRO_TK_NO_ERROR) {
    writeLogLine(u"ProDrawingCurrentSheetGet - PRO_TK_ERROR", LOG_ERROR);
    return kConditionFalse;
  }
  ProPlotPaperSize paper{};
  double width = 0, height = 0;
  if (ProDrawingSheetSizeGet(model, sheet, &paper, &width, &height) != PRO_TK_NO_ERROR) {
    writeLogLine(u"ProDrawingSheetSizeGet - PRO_TK_ERROR", LOG_ERROR);
    return kConditionFalse;
  }
  // The size comes in inches; a user gives the sheet's size in the sheet's own units.
  ProDrawingSheetInfo info{};
  if (ProDrawingSheetInfoGet(model, sheet, &info) != PRO_TK_NO_ERROR) {
    writeLogLine(u"ProDrawingSheetInfoGet - PRO_TK_ERROR", LOG_ERROR);
    return kConditionFalse;
  }
  if (!info.unitsAreInches) {
    width *= 25.4;
    height *= 25.4;
  }
  writeLogMessage(msg::kHeight, LOG_DEBUG);
  const bool heightPasses = compareSheetDimension(condition, u"hs", height) &&
                            compareSheetDimension(condition, u"he", height) &&
                            compareSheetDimension(condition, u"hb", height);
  writeLogMessage(msg::kWidth, LOG_DEBUG);
  const bool widthPasses = compareSheetDimension(condition, u"ws", width) &&
                           compareSheetDimension(condition, u"we", width) &&
                           compareSheetDimension(condition, u"wb", width);
  if (heightPasses && widthPasses) {
    writeLogMessage(msg::kFound, LOG_DEBUG);
    return kConditionTrue;
  }
  writeLogMessage(msg::kNotTheRightOne, LOG_DEBUG);
  return kConditionFalse;
}

namespace {

// A cell selector: "*", absent or empty for every column (row), else its number from 1.
struct CellSelector {
  bool any = true;
  int number = 0;
  bool selects(int n) const { return any || number == n; }
};

CellSelector cellSelector(std::u16string_view text) {
  if (text.empty() || text == u"*") return {};
  // A text that is no number selects no cell rather than some other one.
  return {false, isIntegerText(text) ? std::atoi(toUtf8(text).c_str()) : 0};
}

struct TablePosition {
  double x = 0, y = 0;
};

// Whether the table's origin lies within 5 sheet units of the position asked for.
bool tableIsAt(ProMdl drawing, int sheet, const ProDwgtableInfo& table, TablePosition wanted) {
  ProDrawingSheetInfo info{};
  ProMatrix transform{};
  if (ProDrawingSheetInfoGet(drawing, sheet, &info) != PRO_TK_NO_ERROR ||
      ProDrawingSheetTrfGet(drawing, sheet, transform) != PRO_TK_NO_ERROR) {
    writeLogLine(u"The size of the table's sheet can't be read", LOG_INFO);
    return false;
  }
  // A negative position counts from the sheet's right and top edges.
  if (wanted.x < 0) wanted.x += info.width;
  if (wanted.y < 0) wanted.y += info.height;
  const double x = transform[0][0] * table.origin[0] + transform[3][0];
  const double y = transform[1][1] * table.origin[1] + transform[3][1];
  return std::fabs(x - wanted.x) <= 5 && std::fabs(y - wanted.y) <= 5;
}

// Hits of the table's cells: one per text mode (shown, as stored) in which a line of a
// selected cell matches, until `threshold` hits are reached after a column.
int cellHits(const ProDwgtable& table, XmlElement* condition, std::u16string_view pattern, int hits,
             int threshold) {
  int columns = 0, rows = 0;
  if (ProDwgtableColumnsCount(&table, &columns) != PRO_TK_NO_ERROR ||
      ProDwgtableRowsCount(&table, &rows) != PRO_TK_NO_ERROR) {
    writeLogLine(u"The cells of the table can't be counted", LOG_INFO);
    return hits;
  }
  const CellSelector column = cellSelector(getAttributeValue(condition, u"cell-x"));
  const CellSelector row = cellSelector(getAttributeValue(condition, u"cell-y"));
  for (int k = 1; k <= columns; ++k) {
    if (!column.selects(k)) continue;
    for (int l = 1; l <= rows; ++l) {
      if (!row.selects(l)) continue;
      for (int mode : {1, 0}) {
        ProCharW** lines = nullptr;
        if (ProDwgtableCelltextGet(&table, k, l, mode, &lines) == PRO_TK_NO_ERROR && anyLineMatches(pattern, lines))
          ++hits;
      }
    }
    if (hits >= threshold) break;
  }
  return hits;
}

}  // namespace

int conditionTableOnDrawing(XmlElement* condition, ProMdl model) {
  writeLogLine(u"extFilterTableOnDrawing", LOG_DEBUG);
  if (!isDrawingOrLogged(model)) return kConditionNotApplicable;
  const auto sheetText = substitutedAttribute(condition, u"sheet", model, 260);
  if (!sheetText) return kConditionFalse;
  int sheet = 0;
  if (!sheetText->empty()) {
    if (!isIntegerText(*sheetText)) {
      writeLogMessage(msg::kCantCastIntegerValue, LOG_ERROR);
      return kConditionFalse;
    }
    sheet = std::atoi(toUtf8(*sheetText).c_str());
  }
  std::optional<TablePosition> position;
  if (const auto x = getAttributeValue(condition, u"pos-x"); !x.empty()) {
    const auto px = numberOf(x);
    const auto py = numberOf(getAttributeValue(condition, u"pos-y"));
    if (!px || !py) {
      writeLogMessage(msg::kCantCastDoubleValue, LOG_ERROR);
      return kConditionFalse;
    }
    position = TablePosition{*px, *py};
  }
  const auto cellPattern = getAttributeValue(condition, u"cell-s");
  const bool both = getAttributeValue(condition, u"filterand") == u"true";
  const int threshold = both ? 2 : 1;

  ProDwgtable* tables = nullptr;
  if (ProDrawingTablesCollect(model, &tables) != PRO_TK_NO_ERROR) return kConditionFalse;
  ArrayGuard guard{tables};
  int count = 0;
  if (ProArraySizeGet(tables, &count) != PRO_TK_NO_ERROR) return kConditionFalse;
  for (int i = 0; i < count; ++i) {
    const ProDwgtable& table = tables[i];
    int segment = 0, tableSheet = 0;
    if (ProDwgtableSegSheetGet(&table, 0, &tableSheet) != PRO_TK_NO_ERROR) {
      segment = -1;
      if (ProDwgtableSegSheetGet(&table, -1, &tableSheet) != PRO_TK_NO_ERROR) {
        writeLogLine(u"ProDwgtableSegSheetGet - PRO_TK_ERROR", LOG_INFO);
        continue;
      }
    }
    if (sheet != 0 && sheet != -1 && sheet != tableSheet) continue;
    ProDwgtableInfo info{};
    if (ProDwgtableInfoGet(&table, segment, &info) != PRO_TK_NO_ERROR) {
      writeLogLine(u"ProDwgtableInfoGet - PRO_TK_ERROR", LOG_INFO);
      continue;
    }
    int hits = 0;
    if (position && tableIsAt(model, tableSheet, info, *position)) ++hits;
    if (!cellPattern.empty()) hits = cellHits(table, condition, cellPattern, hits, threshold);
    if (hits >= threshold) return kConditionTrue;
  }
  return kConditionFalse;
}

// 0 to go on, PRO_TK_E_FOUND for a dimension shown in the context's drawing with a line
// that the context's pattern matches.
ProError matchDimensionTextVisit(ProDimension* dimension, ProError, ProAppData) {
  const FilterVisitContext& context = filterVisitContext();
  ProBoolean shown = PRO_B_FALSE;
  if (ProAnnotationIsShown(dimension, context.dimensionDrawing, &shown) != PRO_TK_NO_ERROR || !shown)
    return PRO_TK_NO_ERROR;
  ProCharW** lines = nullptr;
  if (ProDimensionTextGet(dimension, &lines) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  return anyLineMatches(context.dimensionTextPattern, lines) ? PRO_TK_E_FOUND : PRO_TK_NO_ERROR;
}

// PRO_TK_E_FOUND when a dimension of the solid matches, else the status of its last visit.
ProError visitShownDimensions(ProSolid solid) {
  const ProError status = ProSolidDimensionVisit(solid, PRO_B_FALSE, matchDimensionTextVisit, nullptr, nullptr);
  if (status == PRO_TK_E_FOUND) return status;
  return ProSolidDimensionVisit(solid, PRO_B_TRUE, matchDimensionTextVisit, nullptr, nullptr);
}

namespace {

// A model without dimensions of one kind ends its own visit "not found"; that must not
// end the visit of the drawing's other models.
ProError visitModelDimensions(ProSolid solid, ProError, ProAppData) {
  return visitShownDimensions(solid) == PRO_TK_E_FOUND ? PRO_TK_E_FOUND : PRO_TK_NO_ERROR;
}

}  // namespace

int conditionDrawingDimensionText(XmlElement* condition, ProMdl model) {
  writeLogLine(u"DRAWING DIMENSION TEXT", LOG_DEBUG);
  if (!isDrawingOrLogged(model)) return kConditionNotApplicable;
  FilterVisitContext& context = filterVisitContext();
  context.dimensionTextPattern = std::u16string(getAttributeValue(condition, u"ddt"));
  context.dimensionDrawing = model;
  for (int kind : {PRO_DIMENSION, PRO_REF_DIMENSION})
    if (ProDrawingDimensionVisit(model, kind, matchDimensionTextVisit, nullptr, nullptr) == PRO_TK_E_FOUND)
      return kConditionTrue;
  return answer(ProDrawingSolidsVisit(model, visitModelDimensions, nullptr, nullptr) == PRO_TK_E_FOUND);
}

}  // namespace zam
