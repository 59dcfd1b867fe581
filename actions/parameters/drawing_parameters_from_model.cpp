// editDrawingParameterFromModel: parameter values of one of the models a drawing shows,
// copied into parameters of the drawing. Which model is meant: the only one, the one a
// drawing parameter names, or by `multiModelSelection` the current one or the one the
// sheet-format tables refer to.
#include <optional>
#include <string>
#include <vector>

#include "actions/drawings/drawing_placement.h"
#include "actions/parameters/parameter_values.h"
#include "engine/frame/action_frame.h"
#include "engine/tables/format_tables.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

constexpr size_t kModelNameChars = 259;
constexpr size_t kValueCapacity = 260;

// "name.prt" for a part, "name.asm" for an assembly or a manufacturing model, the bare
// name for other types; "" when the name cannot be read.
std::u16string modelLabel(ProMdl model) {
  ProName name{};
  ProMdlType type = PRO_MDL_UNUSED;
  if (ProMdlNameGet(model, name) != PRO_TK_NO_ERROR) return std::u16string();
  std::u16string label(name);
  if (ProMdlTypeGet(model, &type) != PRO_TK_NO_ERROR) return label;
  if (type == PRO_MDL_PART) label += u".prt";
  else if (type == PRO_MDL_ASSEMBLY || type == PRO_MDL_MFG) label += u".asm";
  return label;
}

// The label written back into the drawing: ".asm" for every type but a part.
std::u16string writtenLabel(ProMdl model) {
  ProName name{};
  ProMdlType type = PRO_MDL_UNUSED;
  if (ProMdlNameGet(model, name) != PRO_TK_NO_ERROR) return u"-";
  ProMdlTypeGet(model, &type);
  return std::u16string(name) + (type == PRO_MDL_PART ? u".prt" : u".asm");
}

// The log type `errOrWar` gives: a decimal number naming a log type; anything else, an
// absent value included, is an error, so that a missing parameter is never passed over
// silently.
int missingParameterLogType(std::u16string_view text) {
  if (text.empty() || text.size() > 2 || text.find_first_not_of(u"0123456789") != std::u16string_view::npos)
    return LOG_ERROR;
  const int type = readLeadingInteger(text);
  switch (type) {
    case LOG_INFO:
    case LOG_WARNING:
    case LOG_ERROR:
    case LOG_NOTICE:
    case LOG_DEBUG:
    case LOG_SECTION: return type;
    default: return LOG_ERROR;
  }
}

// A parameter's value; a parameter without a unit answers only the plain read.
bool readValue(ProParameter& parameter, ProParamvalue& value) {
  return ProParameterValueWithUnitsGet(&parameter, &value, nullptr) == PRO_TK_NO_ERROR ||
         ProParameterScaledvalueGet(&parameter, &value) == PRO_TK_NO_ERROR;
}

// The model-name value: the string the drawing parameter `mdlNameParameter` holds, "-"
// when it cannot be read.
std::u16string readModelNameValue(ProModelitem& drawingItem, std::u16string_view parameterName) {
  std::u16string value = u"-";
  if (parameterName.empty()) return value;
  const std::u16string name(parameterName);
  ProParameter parameter{};
  const ProError found = ProParameterInit(&drawingItem, name.c_str(), &parameter);
  if (found == PRO_TK_E_NOT_FOUND) {
    writeLogLine(format("Can't find parameter: %s", name), LOG_WARNING);
    return value;
  }
  ProParamvalue v{};
  ProParamvalueType kind = PRO_PARAM_VOID;
  if (found != PRO_TK_NO_ERROR || !readValue(parameter, v) || ProParamvalueTypeGet(&v, &kind) != PRO_TK_NO_ERROR) {
    writeLogLine(format("Failure while read parameter: %s", name), LOG_ERROR);
    return value;
  }
  writeLogIndented(u"Parameter found", LOG_INFO, 1);
  if (kind != PRO_PARAM_STRING) {
    writeLogLine(format("Parameter %s is no String parameter", name), LOG_ERROR);
    return value;
  }
  ProLine text{};
  if (ProParamvalueValueGet(&v, kind, text) != PRO_TK_NO_ERROR) {
    writeLogLine(format("Failure while read parameter: %s", name), LOG_ERROR);
    return value;
  }
  value = std::u16string(text).substr(0, kModelNameChars);
  writeLogIndented(value, LOG_INFO, 1);
  return value;
}

// Sets the parameter to `value` read as `type` through the parameter edit's second pass.
void setParameterTo(ActionContext& c, ProParameter& parameter, const std::u16string& value, int type) {
  resetParameterEditState();
  ParameterEditState& s = parameterEditState();
  s.action = c.action;
  s.model = c.model;
  s.overrideValue = value;
  s.overrideType = type;
  s.pass = 2;
  setParameterValue(&parameter);
}

// Writes `text` into the drawing parameter in its own type (string 0, integer 1,
// double 2, Boolean 3). A parameter of another type is left alone with an error line.
void writeDrawingParameter(ActionContext& c, ProParameter& parameter, const std::u16string& text) {
  ProParamvalue current{};
  ProParamvalueType kind = PRO_PARAM_VOID;
  const int type =
      readValue(parameter, current) && ProParamvalueTypeGet(&current, &kind) == PRO_TK_NO_ERROR ? typeCodeOfKind(kind) : -1;
  if (type < 0) {
    writeLogLine(format("Parameter %s is no String, Integer, Double or Boolean parameter and is not "
                        "changed",
                        std::u16string(parameter.id)),
                 LOG_ERROR);
    return;
  }
  setParameterTo(c, parameter, text, type);
}

// Writes the label into the drawing parameter `mdlNameParameter`, when the drawing has it.
void writeModelName(ActionContext& c, ProModelitem& drawingItem, const std::u16string& label) {
  const std::u16string name(c.attribute(u"mdlNameParameter"));
  ProParameter parameter{};
  if (name.empty() || ProParameterInit(&drawingItem, name.c_str(), &parameter) != PRO_TK_NO_ERROR) return;
  setParameterTo(c, parameter, label, kTypeString);
}

ProError onCurrentSheet(ProDwgtable* table, ProAppData) {
  int current = 0, sheet = 0;
  if (ProDrawingCurrentSheetGet(table->owner, &current) != PRO_TK_NO_ERROR ||
      ProDwgtableSegSheetGet(table, 0, &sheet) != PRO_TK_NO_ERROR || sheet != current)
    return PRO_TK_CONTINUE;
  return PRO_TK_NO_ERROR;
}

// The model the sheet-format tables refer to, sheet by sheet; the current sheet is set
// back before the answer.
ProMdl searchInFrames(ProDrawing drawing, const std::vector<ProSolid>& models) {
  ModelIndexRecord& found = formatModelIndex();
  found.reset();
  int remembered = 0;
  const bool haveCurrent = ProDrawingCurrentSheetGet(drawing, &remembered) == PRO_TK_NO_ERROR;
  const int sheets = sheetCountOf(drawing);
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    if (ProDrawingCurrentSheetSet(drawing, sheet) != PRO_TK_NO_ERROR) continue;
    // Each table is read on the pass of its own sheet, so that it is read once.
    ProDrawingTableVisit(drawing, findFormatModelIndex, onCurrentSheet, nullptr);
  }
  if (haveCurrent) ProDrawingCurrentSheetSet(drawing, remembered);
  if (!found.single()) {
    writeLogLine(u"Found multiple possible models", LOG_WARNING);
    return nullptr;
  }
  writeLogIndented(u"Found a single model that should be the right one", LOG_INFO, 1);
  const std::optional<DrawingModelReference> reference = resolveDrawingModelIndex(drawing, found.index);
  if (!reference) return nullptr;
  for (ProSolid model : models) {
    ProName name{};
    if (ProMdlNameGet(model, name) == PRO_TK_NO_ERROR && sys::equalsIgnoreCase(name, reference->name))
      return model;
  }
  writeLogLine(format("No model of the drawing is named '%s'", reference->name), LOG_WARNING);
  return nullptr;
}

ProMdl chooseBySelection(ActionContext& c, const std::vector<ProSolid>& models) {
  writeLogIndented(u"Check with selected way", LOG_INFO, 1);
  const std::u16string way(c.attribute(u"multiModelSelection"));
  if (way == u"1") {
    writeLogIndented(u"- current model", LOG_INFO, 1);
    ProSolid current = nullptr;
    ProName currentName{};
    ProMdlType currentType = PRO_MDL_UNUSED;
    if (ProDrawingCurrentsolidGet(c.model, &current) != PRO_TK_NO_ERROR || !current ||
        ProMdlNameGet(current, currentName) != PRO_TK_NO_ERROR || ProMdlTypeGet(current, &currentType) != PRO_TK_NO_ERROR)
      return nullptr;
    for (ProSolid model : models) {
      ProName name{};
      ProMdlType type = PRO_MDL_UNUSED;
      if (ProMdlNameGet(model, name) == PRO_TK_NO_ERROR && ProMdlTypeGet(model, &type) == PRO_TK_NO_ERROR &&
          std::u16string_view(name) == std::u16string_view(currentName) && type == currentType) {
        writeLogIndented(u"Found current model", LOG_INFO, 1);
        return model;
      }
    }
    return nullptr;
  }
  if (way == u"2") {
    writeLogIndented(u"- failure message", LOG_INFO, 1);
    writeLogLine(u"Found more than one model", LOG_ERROR);
    return nullptr;
  }
  if (way == u"3") {
    writeLogIndented(u"- search in frames", LOG_INFO, 1);
    return searchInFrames(c.model, models);
  }
  if (way == u"4") {
    writeLogIndented(u"- do nothing", LOG_INFO, 1);
    return nullptr;
  }
  writeLogLine(format("multiModelSelection '%s' is none of 1 to 4: no model is chosen", way), LOG_WARNING);
  return nullptr;
}

ProMdl chooseModel(ActionContext& c, const std::vector<ProSolid>& models, const std::u16string& modelName) {
  const bool named = !modelName.empty() && modelName != u"-";
  if (models.size() == 1) {
    writeLogIndented(u"One Model found", LOG_INFO, 1);
    if (named) writeLogLine(u"One Model found in drawing, ignore parameter value", LOG_WARNING);
    return models.front();
  }
  writeLogIndented(u"More Models found", LOG_INFO, 1);
  if (named) {
    writeLogIndented(u"Check with parameter", LOG_INFO, 1);
    for (ProSolid model : models) {
      const std::u16string label = modelLabel(model);
      writeLogIndented(label, LOG_INFO, 1);
      if (sys::equalsIgnoreCase(label, modelName)) {
        writeLogIndented(format("Found model '%s' with parameter check", label), LOG_INFO, 1);
        return model;
      }
    }
  }
  return chooseBySelection(c, models);
}

void copyParameters(ActionContext& c, ProModelitem& drawingItem, ProMdl model) {
  const int logType = missingParameterLogType(c.attribute(u"errOrWar"));
  for (int i = 0; i < 100; ++i) {
    const std::u16string from(c.attribute(format("name_%d", i)));
    const std::u16string to(c.attribute(format("newname_%d", i)));
    if (from.empty() || to.empty()) continue;
    ProParameter target{};
    if (ProParameterInit(&drawingItem, to.c_str(), &target) != PRO_TK_NO_ERROR) {
      writeLogLine(u"Parameter can't be found on Drawing", logType);
      continue;
    }
    std::u16string text;
    bool didNotFit = false;
    if (substitutePlaceholders(text, kValueCapacity, u"%" + from + u"%", model, &didNotFit) != 0 || didNotFit) {
      writeLogLine(u"Parameter can't be found on Model", logType);
      continue;
    }
    writeLogIndented(text, LOG_INFO, 1);
    writeDrawingParameter(c, target, text);
  }
}

}  // namespace

int editDrawingParameterFromModel(ActionContext& c) {
  ProModelitem drawingItem{};
  if (ProMdlToModelitem(c.model, &drawingItem) != PRO_TK_NO_ERROR) return kActionDone;
  const std::u16string modelName = readModelNameValue(drawingItem, c.attribute(u"mdlNameParameter"));

  ProSolid* solids = nullptr;
  const ProError collected = ProDrawingSolidsCollect(c.model, &solids);
  // The host answers "not found" for a drawing that shows no model: that is no failure.
  if (collected != PRO_TK_NO_ERROR && collected != PRO_TK_E_NOT_FOUND) {
    writeLogLine(u"No model found in drawing to copy parameters 2", LOG_ERROR);
    return kActionDone;
  }
  int count = 0;
  if (solids && ProArraySizeGet(solids, &count) != PRO_TK_NO_ERROR) {
    freeArray(solids);
    writeLogLine(u"No model found in drawing to copy parameters 1", LOG_ERROR);
    return kActionDone;
  }
  const std::vector<ProSolid> models(solids, solids + count);
  freeArray(solids);
  if (models.empty()) {
    writeLogIndented(u"No Model found", LOG_INFO, 1);
    writeLogLine(u"No model found in drawing to copy parameters", LOG_ERROR);
    return kActionDone;
  }

  const ProMdl chosen = chooseModel(c, models, modelName);
  if (!chosen) {
    writeModelName(c, drawingItem, u"-");
    return kActionDone;
  }
  writeLogIndented(u"Found a model and do the work", LOG_INFO, 1);
  copyParameters(c, drawingItem, chosen);
  writeModelName(c, drawingItem, writtenLabel(chosen));
  return kActionDone;
}

}  // namespace zam
