// editModelParameterFromTablecell and editModelParameterFromSymbolText: numbered entries
// (`cell_n`, `cell0_%d`, `cell1_%d`, `cell2_%d`) that each find a table cell or a
// symbol's variable text in the drawing and write its text into a parameter of the
// drawing or of the drawing's current model.
#include "actions/parameters/parameters_from_drawing_items.h"

#include <algorithm>
#include <optional>
#include <string>

#include "actions/drawings/drawing_placement.h"
#include "actions/parameters/parameter_values.h"
#include "engine/frame/action_frame.h"
#include "engine/frame/applicability.h"
#include "engine/tables/table_locator.h"
#include "foundation/text/name_pattern.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/drawings/symbol_vartexts.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// Limit for each replaced text of a symbol entry: the definition pattern, the prompt pattern and
// the parameter name.
constexpr size_t kEntryTextCapacity = 260;

// The number of entries `cell_n` asks for. A text that is no decimal number asks for
// none; a number beyond the highest entry the action holds is held to that entry, so
// that a huge count never walks millions of absent entries.
int entryCount(const XmlElement* action) {
  const std::u16string text(getAttributeValue(action, u"cell_n"));
  if (text.empty()) {
    writeLogLine(u"cell_n is missing: no entries are read", LOG_WARNING);
    return 0;
  }
  // A sign, a blank or a decimal point is refused as well, so the count read below cannot be
  // negative.
  if (text.find_first_not_of(u"0123456789") != std::u16string::npos) {
    writeLogLine(format("cell_n '%s' is no number of entries", text), LOG_ERROR);
    return 0;
  }
  const int asked = readLeadingInteger(text);
  // One more than the highest `cell0_` number, not a count of attributes. With `cell0_0` and
  // `cell0_2` present and `cell_n` 5, three entries are read, and the gap at 1 is left to
  // entryGiven to skip.
  int held = 0;
  for (const auto& a : action->attributes) {
    const std::u16string_view name = a.name;
    // The lower bound demands at least one digit after the prefix. The upper bound allows nine at
    // most, so the number stays below 1000000000 and adding 1 cannot overflow an int.
    if (name.size() > 6 && name.substr(0, 6) == u"cell0_" &&
        name.substr(6).find_first_not_of(u"0123456789") == std::u16string_view::npos && name.size() < 16)
      held = std::max(held, readLeadingInteger(name.substr(6)) + 1);
  }
  if (asked > held) {
    writeLogLine(format("cell_n %d is more than the entries the action holds; %d are read", asked, held),
                 LOG_WARNING);
    return held;
  }
  return asked;
}

// An entry needs its place, its position or prompt, and its parameter name; with one of the three
// absent it is skipped without a message.
bool entryGiven(const XmlElement* action, int i) {
  return slotAttributeGiven(action, u"cell0", i) && slotAttributeGiven(action, u"cell1", i) &&
         slotAttributeGiven(action, u"cell2", i);
}

// Tries the value with units and then the scaled value, and logs nothing, because
// writeIntoParameter reports the failure with the parameter's name.
bool readValue(ProParameter& parameter, ProParamvalue& value) {
  return ProParameterValueWithUnitsGet(&parameter, &value, nullptr) == PRO_TK_NO_ERROR ||
         ProParameterScaledvalueGet(&parameter, &value) == PRO_TK_NO_ERROR;
}

// Writes `text` into the parameter `name` of `model` in the parameter's own type; true
// when the parameter was found and handed to setParameterValue.
bool writeIntoParameter(ProMdl model, const std::u16string& name, const std::u16string& text) {
  ParameterEditState& s = parameterEditState();
  // setParameterValue resolves placeholders in the text against this model, so it has to be the
  // receiving model, which may be the drawing's solid rather than the drawing.
  s.model = model;
  ProModelitem item{};
  ProParameter parameter{};
  if (name.empty() || ProMdlToModelitem(model, &item) != PRO_TK_NO_ERROR ||
      ProParameterInit(&item, name.c_str(), &parameter) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Parameter can't be found on Model", LOG_ERROR);
    return false;
  }
  ProParamvalue value{};
  ProParamvalueType kind = PRO_PARAM_VOID;
  // The kind is asked for only after a successful read; a failure of either step gives -1 and
  // takes the same refusal as an unsupported kind.
  const int type = readValue(parameter, value) && ProParamvalueTypeGet(&value, &kind) == PRO_TK_NO_ERROR
                       ? typeCodeOfKind(kind)
                       : -1;
  if (type < 0) {
    writeLogLine(format("Parameter %s is no String, Integer, Double or Boolean parameter and is not changed", name),
                 LOG_ERROR);
    return false;
  }
  // Giving the parameter's own type as override means no type change can start, and pass 2 is the
  // pass that writes. The override has to be set for each call because setParameterValue clears
  // it. The text still goes through replacement there, so an "@para@" in it stands for the present
  // value.
  s.overrideType = type;
  s.overrideValue = text;
  s.pass = 2;
  setParameterValue(&parameter);
  // True even if setParameterValue refused the value, as it does for a driven parameter; the log
  // holds the outcome.
  return true;
}

std::optional<ProMdl> currentSolidOf(ProDrawing drawing, std::u16string_view failure) {
  ProSolid solid = nullptr;
  // Success with a null solid counts as having no current model, so callers can use the result
  // without testing it for null.
  if (ProDrawingCurrentsolidGet(drawing, &solid) != PRO_TK_NO_ERROR || !solid) {
    writeLogLine(failure, LOG_ERROR);
    return std::nullopt;
  }
  return reinterpret_cast<ProMdl>(solid);
}

bool isDrawingOrSaid(ProMdl model) {
  if (isDrawing(model)) return true;
  writeLogLine(u"The model is no drawing: it has no tables and no symbols to read", LOG_WARNING);
  return false;
}

void tableCellEntry(ActionContext& c, int i, std::u16string_view receiver, bool onlyOnCurrentSheet) {
  const std::u16string locatorText = slotAttributeValue(c.action, u"cell0", i);
  const CellPosition cell = readCellPosition(slotAttributeValue(c.action, u"cell1", i));
  const std::u16string name = slotAttributeValue(c.action, u"cell2", i);
  const TableSearch search(locatorText, cell);
  ProError status = PRO_TK_NO_ERROR;
  // A missing result covers two cases, no tables and a failed read; `status` tells them apart for
  // the message.
  const auto tables = collectDrawingTables(c.model, &status);
  if (!tables) {
    writeLogLine(status == PRO_TK_E_NOT_FOUND ? u"The drawing has no tables" : u"The drawing's tables can't be read",
                 LOG_WARNING);
    return;
  }
  for (const ProDwgtable& table : *tables) {
    // The sheet is tested before the match, so a fitting table on another sheet is passed over and
    // does not end the search.
    if (onlyOnCurrentSheet && !isOnCurrentSheet(c.model, tableSheet(table), true)) continue;
    if (!search.matches(table)) continue;
    if (receiver == u"1") {
      setParameterFromTableCell(c.model, table, cell.column, cell.row, cell.line, name);
    } else if (receiver == u"2") {
      if (const auto solid = currentSolidOf(c.model, u"No current model found"))
        setParameterFromTableCell(*solid, table, cell.column, cell.row, cell.line, name);
    }
    // The first matching table settles the entry, even if its cell could not be read or no
    // parameter was written; later tables are not tried.
    return;
  }
  if (search.canMatch()) writeLogLine(format("No table is found by '%s'", locatorText), LOG_WARNING);
}

// The name of the instance's definition; nullopt when it cannot be read.
std::optional<std::u16string> definitionNameOf(ProDtlsyminstdata data) {
  ProDtlsymdef symdef = nullptr;
  if (ProDtlsyminstdataDefGet(data, &symdef) != PRO_TK_NO_ERROR) return std::nullopt;
  return symbolDefinitionName(&symdef);
}

bool patternUsable(const std::u16string& pattern, std::string_view what) {
  // Matching against an empty text is a probe: 0 or 1 means the pattern can be used, a negative
  // result that it cannot. Without it a bad pattern would just never equal 1 and the entry would
  // find nothing without a reason in the log.
  if (matchName(pattern, u"") >= 0) return true;
  writeLogLine(format("The %s pattern %s is no valid regular expression; it matches nothing",
                      fromUtf8(what), pattern),
               LOG_ERROR);
  return false;
}

// Writes the first matching variable text of the instance; true when the entry is done.
bool writeFromInstance(ActionContext& c, ProDtlsyminstdata data, const std::u16string& promptPattern,
                       const std::u16string& name, bool intoDrawing) {
  ProDtlvartext* texts = nullptr;
  if (ProDtlsyminstdataVartextsCollect(data, &texts) != PRO_TK_NO_ERROR) return false;
  int count = 0;
  // The count starts at 0, so if the size cannot be read the loop is skipped and the array is
  // still freed.
  ProArraySizeGet(texts, &count);
  bool done = false;
  for (int k = 0; k < count && !done; ++k) {
    ProLine prompt{}, value{};
    if (ProDtlvartextDataGet(&texts[k], prompt, value) != PRO_TK_NO_ERROR) continue;
    if (matchName(promptPattern, prompt) != 1) continue;
    // Starts as the drawing itself and is replaced by the current solid when the text is meant for
    // the model.
    std::optional<ProMdl> receiver = c.model;
    if (!intoDrawing) receiver = currentSolidOf(c.model, u"No current drawing model found");
    if (!receiver) continue;
    // Stays false when the parameter is not found or has an unsupported type, so the next variable
    // text with a matching prompt gets a try.
    done = writeIntoParameter(*receiver, name, value);
  }
  // The loop leaves no other way out, so the array is released once on each path that collected
  // it; a return added inside the loop would leak it.
  freeArray(texts);
  return done;
}

void symbolTextEntry(ActionContext& c, int i, bool intoDrawing) {
  std::u16string definitionPattern, promptPattern, name;
  bool tooLong[3] = {false, false, false};
  // All three texts must be replaced in full. A pattern cut short could match other symbols, and a
  // shortened name could mean another parameter.
  if (substitutePlaceholders(definitionPattern, kEntryTextCapacity, slotAttributeValue(c.action, u"cell0", i),
                             c.model, &tooLong[0]) != 0 ||
      substitutePlaceholders(promptPattern, kEntryTextCapacity, slotAttributeValue(c.action, u"cell1", i), c.model,
                             &tooLong[1]) != 0 ||
      substitutePlaceholders(name, kEntryTextCapacity, slotAttributeValue(c.action, u"cell2", i), c.model,
                             &tooLong[2]) != 0 ||
      tooLong[0] || tooLong[1] || tooLong[2]) {
    writeLogLine(format("Entry %d is not read: its texts could not be replaced", i), LOG_ERROR);
    return;
  }
  // Tested once before any instance is collected, so a bad pattern is reported once per entry and
  // not for each symbol.
  if (!patternUsable(definitionPattern, "symbol") || !patternUsable(promptPattern, "prompt")) return;
  ProDtlsyminst* instances = nullptr;
  if (const ProError e = ProDrawingDtlsyminstsCollect(c.model, -1, &instances); e != PRO_TK_NO_ERROR) {
    writeLogLine(e == PRO_TK_E_NOT_FOUND ? u"The drawing has no symbol instances"
                                         : u"The drawing's symbol instances can't be read",
                 LOG_WARNING);
    return;
  }
  int count = 0;
  ProArraySizeGet(instances, &count);
  bool done = false;
  // Stops at the first instance whose text was handed to a parameter. An instance that matches
  // without a successful hand-over does not end the search.
  for (int k = 0; k < count && !done; ++k) {
    ProDtlsyminstdata data = nullptr;
    if (ProDtlsyminstDataGet(&instances[k], 0, &data) != PRO_TK_NO_ERROR) continue;
    const auto definition = definitionNameOf(data);
    // An instance whose definition name cannot be read counts as no match.
    if (definition && matchName(definitionPattern, *definition) == 1)
      done = writeFromInstance(c, data, promptPattern, name, intoDrawing);
    // Each instance's data is freed before the next is read, whether it matched or not. Keep jumps
    // out of the lines between reading and freeing.
    ProDtlsyminstdataFree(data);
  }
  freeArray(instances);
  // Also reached when a symbol and its text matched but the parameter was not found; the log then
  // holds that reason as well.
  if (!done)
    writeLogLine(format("No symbol %s with a variable text %s is written into a parameter", definitionPattern,
                        promptPattern),
                 LOG_WARNING);
}

}  // namespace

void setParameterFromTableCell(ProMdl model, const ProDwgtable& table, int column, int row, int line,
                               const std::u16string& name) {
  // readCellLines takes the row before the column, the reverse of this function's own parameters.
  const auto lines = readCellLines(table, row, column, kCellTextShown);
  if (!lines) {
    writeLogLine(format("The cell %d:%d of the table can't be read", row, column), LOG_ERROR);
    return;
  }
  // Lines count from 0, so a cell with three lines accepts 0 to 2, and a cell without lines
  // accepts none.
  if (line < 0 || static_cast<size_t>(line) >= lines->size()) {
    writeLogLine(u"Less cells in row as selected cell", LOG_ERROR);
    return;
  }
  // Cut before logging, so the log shows the text that is handed on.
  const std::u16string text = cutText((*lines)[static_cast<size_t>(line)], kLineChars);
  writeLogIndented(text, LOG_INFO, 2);
  // The result is not needed: writeIntoParameter logs each of its refusals itself, and a table
  // entry has no second candidate to try.
  writeIntoParameter(model, name, text);
}

int editModelParameterFromTablecell(ActionContext& c) {
  // The reset comes first because it clears the action pointer; done after the assignments below,
  // it would leave the edit state without action and model.
  resetParameterEditState();
  ParameterEditState& s = parameterEditState();
  s.action = c.action;
  s.model = c.model;
  if (!isDrawingOrSaid(c.model)) return kActionDone;
  const std::u16string receiver(c.attribute(u"mdltorework"));
  // Only the exact text "true" limits the search; an absent attribute or "1" leaves the tables of
  // all sheets in it.
  const bool onlyOnCurrentSheet = c.attribute(u"onlyOnCurrentSheet") == u"true";
  const int entries = entryCount(c.action);
  for (int i = 0; i < entries; ++i)
    if (entryGiven(c.action, i)) tableCellEntry(c, i, receiver, onlyOnCurrentSheet);
  return kActionDone;
}

int editModelParameterFromSymbolText(ActionContext& c) {
  resetParameterEditState();
  // The model is not set here, because writeIntoParameter sets the receiving one before each
  // write.
  parameterEditState().action = c.action;
  if (!isDrawingOrSaid(c.model)) return kActionDone;
  // "1" means the drawing; any other text, an empty one included, sends the values to the
  // drawing's current solid.
  const bool intoDrawing = c.attribute(u"mdltorework") == u"1";
  const int entries = entryCount(c.action);
  for (int i = 0; i < entries; ++i)
    if (entryGiven(c.action, i)) symbolTextEntry(c, i, intoDrawing);
  return kActionDone;
}

}  // namespace zam
