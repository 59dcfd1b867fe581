// Conditions on parameters and materials, and the parameter comparison that feature
// filters share through the filter visit context.
#include <cstdlib>
#include <string>

#include "engine/frame/applicability.h"
#include "engine/filters/conditions.h"
#include "engine/filters/extended_filters.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/text/name_pattern.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

int answer(bool value) { return value ? kConditionTrue : kConditionFalse; }

bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b) { return sys::equalsIgnoreCase(a, b); }

// An empty word list or a text equal to none of the words gives false; letter case is ignored
// throughout.
bool isOneOf(std::u16string_view text, std::initializer_list<std::u16string_view> words) {
  for (auto word : words)
    if (equalsIgnoreCase(text, word)) return true;
  return false;
}

std::string ascii(std::u16string_view text) {
  std::string out;
  // Characters outside ASCII become '?', which no number contains, so the number readers below
  // stop there: "12" followed by such a character still reads as 12.
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// Leading numbers as the C library reads them; 0 when the text begins with none.
long long leadingInteger(std::u16string_view text) { return std::strtoll(ascii(text).c_str(), nullptr, 10); }
// "2.5mm" gives 2.5, and an empty epsilon gives 0, which shrinks the window to the value itself.
double leadingDouble(std::u16string_view text) { return std::strtod(ascii(text).c_str(), nullptr); }

// The comparison codes of `ncomp` between p and the window [lo, hi] around the value.
template <typename T>
bool compareByCode(std::u16string_view code, T p, T lo, T hi, bool absentMeansWindow) {
  // Without a code the caller decides: compareParameterValue passes true for doubles, which then
  // must lie in the window, and false for integers, which then never match.
  if (code.empty()) return absentMeansWindow && lo <= p && p <= hi;
  // The window widens each comparison. For value 10 and epsilon 2 it is [8, 12], so code 1 accepts
  // 11 and code 5 accepts 9. With epsilon 0, codes 1 to 5 are plain <, <=, =, >= and >.
  if (code == u"1") return p < hi;
  if (code == u"2") return p <= hi;
  if (code == u"3") return lo <= p && p <= hi;
  if (code == u"4") return p >= lo;
  if (code == u"5") return p > lo;
  return false;
}

// Both reads are tried and logged separately. The callers here do not look at the result; they
// start `type` at PRO_PARAM_VOID, which none of their switch cases handles.
bool readValue(ProParameter* parameter, ProParamvalue& value, ProParamvalueType& type) {
  // The value as stored: the read "with units" answers only for parameters that have a unit.
  bool ok = true;
  if (ProParameterValueGet(parameter, &value) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Failure in ProParameterValueGet()", LOG_ERROR);
    ok = false;
  }
  if (ProParamvalueTypeGet(&value, &type) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Failure in ProParamvalueTypeGet()", LOG_ERROR);
    ok = false;
  }
  return ok;
}

}  // namespace

// Called for each parameter by the visit in conditionParameter, and once directly by its fallback.
// Input and result both travel through the filter visit context, so the pattern, value, condition
// element and matchFlag must be set beforehand. It returns PRO_TK_NO_ERROR on every path, so no
// parameter ends the visit early.
ProError compareParameterValue(ProParameter* parameter, ProError, ProAppData) {
  FilterVisitContext& context = filterVisitContext();
  ProParamvalue value{};
  ProParamvalueType type = PRO_PARAM_VOID;
  readValue(parameter, value, type);
  // The name is a pattern, so several parameters may pass; one match among them is enough.
  if (matchName(context.parameterNamePattern, parameter->id) != 1) return PRO_TK_NO_ERROR;
  writeLogMessage(msg::kFoundParameter, LOG_DEBUG);
  // matchFlag has three states: -1 means no parameter of that name was met, 0 that one was met
  // without a match, 1 that one matched. A 1 from an earlier parameter must survive, hence the
  // test for -1.
  if (context.matchFlag == -1) context.matchFlag = 0;
  const std::u16string& text = context.parameterValue;
  const auto code = getAttributeValue(context.conditionElement, u"ncomp");
  const auto epsilon = getAttributeValue(context.conditionElement, u"epsilon");
  bool match = false;
  switch (type) {
    case PRO_PARAM_BOOLEAN: {
      short flag = 0;
      if (ProParamvalueValueGet(&value, type, &flag) != PRO_TK_NO_ERROR) {
        writeLogLine(u"Failure in ProParamvalueValueGet() - Boolean", LOG_ERROR);
        break;
      }
      writeLogLine(flag ? u"TRUE" : u"FALSE", LOG_DEBUG);
      // "*" stands in both lists, so it accepts a boolean parameter whatever its value.
      match = flag ? isOneOf(text, {u"true", u"1", u"yes", u"ja", u"j", u"y", u"*"})
                   : isOneOf(text, {u"false", u"0", u"no", u"nein", u"f", u"n", u"*"});
      break;
    }
    case PRO_PARAM_STRING: {
      ProLine line{};
      if (ProParamvalueValueGet(&value, type, line) != PRO_TK_NO_ERROR) {
        writeLogLine(u"Failure in ProParamvalueValueGet() - String", LOG_ERROR);
        break;
      }
      // Text is compared by pattern alone; ncomp and epsilon play no part here.
      match = matchName(text, line) == 1;
      break;
    }
    case PRO_PARAM_INTEGER: {
      int p = 0;
      if (ProParamvalueValueGet(&value, type, &p) != PRO_TK_NO_ERROR) {
        writeLogLine(u"Failure in ProParamvalueValueGet() - Integer", LOG_ERROR);
        writeLogLine(context.parameterNamePattern, LOG_ERROR);
        break;
      }
      // A whole number is compared by value; other text is used as a pattern on the digits, so
      // "1*" finds 12 and 105.
      if (isIntegerText(text)) {
        // In 64 bits, so that a window around a value near the int limits cannot wrap.
        const long long v = leadingInteger(text);
        // Epsilon is read as an integer too: "5" around 100 gives 95 to 105, but "0.5" reads as 0
        // and leaves no margin.
        const long long e = leadingInteger(epsilon);
        match = compareByCode<long long>(code, p, v - e, v + e, false);
      } else {
        match = matchName(text, format("%d", p)) == 1;
      }
      break;
    }
    case PRO_PARAM_DOUBLE: {
      double p = 0;
      if (ProParamvalueValueGet(&value, type, &p) != PRO_TK_NO_ERROR) {
        writeLogLine(u"Failure in ProParamvalueValueGet() - Double", LOG_ERROR);
        break;
      }
      if (isDecimalText(text)) {
        const double v = leadingDouble(text);
        const double e = leadingDouble(epsilon);
        match = compareByCode<double>(code, p, v - e, v + e, true);
      } else {
        // The pattern sees six decimals: 2.5 is compared as "2.500000", so "2.5*" matches while a
        // pattern ending after the 5 does not.
        match = matchName(text, format("%f", p)) == 1;
      }
      break;
    }
    default:
      // A note id holds no value to compare. Passed over, so that it neither ends the
      // visit nor undoes a match found on an earlier parameter.
      writeLogLine(u"Deletion test of NoteID is not supported", LOG_WARNING);
      return PRO_TK_NO_ERROR;
  }
  // The flag is only raised here, never lowered, so a later parameter that differs cannot undo a
  // match.
  if (match) context.matchFlag = 1;
  return PRO_TK_NO_ERROR;
}

// Prepares the filter visit context, lets compareParameterValue run over the parameters of the
// model, and reads the answer from matchFlag. In a drawing, a name with the prefix "curmod:" sends
// the search to the drawing's current solid.
int conditionParameter(XmlElement* condition, ProMdl model) {
  writeLogMessage(msg::kExtendedFilterParameter, LOG_DEBUG);
  ProModelitem item{};
  if (!model || ProMdlToModelitem(model, &item) != PRO_TK_NO_ERROR) return kConditionFalse;
  FilterVisitContext& context = filterVisitContext();
  // The context is shared with other filters, so the flag must be reset before each visit, or an
  // earlier result would be taken for this one.
  context.matchFlag = -1;
  context.conditionElement = condition;
  context.conditionModel = model;
  std::u16string name(getAttributeValue(condition, u"param"));
  ProMdlType type{};
  constexpr std::u16string_view kCurrentModel = u"curmod:";
  // "curmod:MASS" in a drawing looks for MASS in the current solid, with the prefix in any letter
  // case. For other model types the prefix is not removed and stays part of the name.
  if (ProMdlTypeGet(model, &type) == PRO_TK_NO_ERROR && type == PRO_MDL_DRAWING &&
      name.size() >= kCurrentModel.size() &&
      equalsIgnoreCase(std::u16string_view(name).substr(0, kCurrentModel.size()), kCurrentModel)) {
    ProSolid current = nullptr;
    if (ProDrawingCurrentsolidGet(model, &current) != PRO_TK_NO_ERROR) return kConditionFalse;
    // The switch happens before the owner is formed and the placeholders are replaced, so both use
    // the current solid rather than the drawing.
    context.conditionModel = current;
    name.erase(0, kCurrentModel.size());
  }
  ProModelitem owner{};
  if (ProMdlToModelitem(context.conditionModel, &owner) != PRO_TK_NO_ERROR) return kConditionFalse;
  std::u16string value;
  std::u16string pattern;
  bool valueFailed = false;
  bool nameFailed = false;
  // Value and name must both be substituted without failure. Otherwise no visit runs, matchFlag
  // stays -1 and the answer is false.
  if (substitutePlaceholders(value, 260, getAttributeValue(condition, u"value"), context.conditionModel,
                             &valueFailed) == 0 &&
      !valueFailed &&
      substitutePlaceholders(pattern, 260, name, context.conditionModel, &nameFailed) == 0 && !nameFailed) {
    context.parameterValue = value;
    context.parameterNamePattern = pattern;
    const ProError status = ProParameterVisit(&owner, nullptr, compareParameterValue, nullptr);
    // "Not found" is let through, so that the direct lookup below still gets its turn.
    if (status != PRO_TK_NO_ERROR && status != PRO_TK_E_NOT_FOUND) return kConditionFalse;
    ProParameter parameter{};
    // Only when the visit met no parameter of that name is it looked up directly, with the pattern
    // taken as a literal name. A flag of 0 means it was met and compared already, so it is not
    // tried again.
    if (context.matchFlag == -1 && ProParameterInit(&owner, pattern.c_str(), &parameter) == PRO_TK_NO_ERROR)
      compareParameterValue(&parameter, PRO_TK_NO_ERROR, nullptr);
  }
  return context.matchFlag == 1 ? kConditionTrue : kConditionFalse;
}

// Takes `pname` as an exact name, with neither patterns nor placeholders. A parameter that is
// missing or unreadable answers false for every wanted type.
int conditionParameterType(XmlElement* condition, ProMdl model) {
  writeLogLine(u"Filter Parameter Type", LOG_DEBUG);
  ProModelitem owner{};
  ProParameter parameter{};
  ProParamvalue value{};
  ProParamvalueType type{};
  const std::u16string name(getAttributeValue(condition, u"pname"));
  if (!model || ProMdlToModelitem(model, &owner) != PRO_TK_NO_ERROR ||
      ProParameterInit(&owner, name.c_str(), &parameter) != PRO_TK_NO_ERROR ||
      ProParameterValueGet(&parameter, &value) != PRO_TK_NO_ERROR ||
      ProParamvalueTypeGet(&value, &type) != PRO_TK_NO_ERROR)
    return kConditionFalse;
  const auto wanted = getAttributeValue(condition, u"ptype");
  // The codes in `ptype` are 0 for string, 1 for integer, 2 for double and 3 for boolean; any
  // other text matches nothing.
  return answer((type == PRO_PARAM_STRING && wanted == u"0") || (type == PRO_PARAM_INTEGER && wanted == u"1") ||
                (type == PRO_PARAM_DOUBLE && wanted == u"2") || (type == PRO_PARAM_BOOLEAN && wanted == u"3"));
}

// Applies to parts only and reads a parameter of the current material. It shares no context with
// compareParameterValue and is stricter: numbers must be equal, with no ncomp, epsilon or pattern.
int conditionMaterialParameter(XmlElement* condition, ProMdl model) {
  writeLogMessage(msg::kExtendedFilterMaterialParameter, LOG_DEBUG);
  const auto modelType = conditionModelType(model, LOG_ERROR);
  if (!modelType || *modelType != PRO_MDL_PART) return kConditionNotApplicable;
  ProMaterial material{};
  if (ProMaterialCurrentGet(model, &material) != PRO_TK_NO_ERROR) return kConditionFalse;
  ProModelitem item{};
  ProParameter parameter{};
  const std::u16string name = cutText(getAttributeValue(condition, u"param"), kNameChars);
  // The material is turned into a model item first, because ProParameterInit needs an owner item
  // to search for the name.
  if (ProModelitemByNameInit(model, PRO_MATERIAL, material.matl_name, &item) != PRO_TK_NO_ERROR ||
      ProParameterInit(&item, name.c_str(), &parameter) != PRO_TK_NO_ERROR)
    return kConditionFalse;
  ProParamvalue value{};
  ProParamvalueType type = PRO_PARAM_VOID;
  readValue(&parameter, value, type);
  const auto text = getAttributeValue(condition, u"value");
  switch (type) {
    case PRO_PARAM_STRING: {
      ProLine line{};
      return answer(ProParamvalueValueGet(&value, type, line) == PRO_TK_NO_ERROR && matchName(text, line) == 1);
    }
    case PRO_PARAM_INTEGER: {
      int p = 0;
      // The text is checked before the parameter is read, so text that is no integer is logged as
      // such rather than compared through its leading digits.
      if (!isIntegerText(text)) {
        writeLogMessage(msg::kCantCastIntegerValue, LOG_ERROR);
        return kConditionFalse;
      }
      return answer(ProParamvalueValueGet(&value, type, &p) == PRO_TK_NO_ERROR && p == leadingInteger(text));
    }
    case PRO_PARAM_DOUBLE: {
      double p = 0;
      if (!isDecimalText(text)) {
        writeLogMessage(msg::kCantCastDoubleValue, LOG_ERROR);
        return kConditionFalse;
      }
      return answer(ProParamvalueValueGet(&value, type, &p) == PRO_TK_NO_ERROR && p == leadingDouble(text));
    }
    case PRO_PARAM_BOOLEAN: {
      short flag = 0;
      if (ProParamvalueValueGet(&value, type, &flag) != PRO_TK_NO_ERROR) return kConditionFalse;
      return answer(flag ? equalsIgnoreCase(text, u"true") || text == u"1" || equalsIgnoreCase(text, u"yes")
                         : equalsIgnoreCase(text, u"false") || text == u"0" || equalsIgnoreCase(text, u"no"));
    }
    default:
      return kConditionFalse;
  }
}

// `whenNoCurr` gives the answer for a part without a current material: only "true" selects such a
// part.
int conditionCurrentMaterialName(XmlElement* condition, ProMdl model) {
  writeLogMessage(msg::kExtendedFilterCurrentMaterialName, LOG_DEBUG);
  const auto type = conditionModelType(model, LOG_ERROR);
  if (!type || *type != PRO_MDL_PART) return kConditionNotApplicable;
  const bool whenNoCurrent = getAttributeValue(condition, u"whenNoCurr") == u"true";
  ProMaterial material{};
  if (ProMaterialCurrentGet(model, &material) != PRO_TK_NO_ERROR) return answer(whenNoCurrent);
  const auto pattern = getAttributeValue(condition, u"currmat");
  if (matchName(pattern, material.matl_name) == 1) return kConditionTrue;
  // The host's own default material stands for "no material chosen".
  if (matchName(pattern, u"PTC_SYSTEM_MTRL_PROPS") == 1) return answer(whenNoCurrent);
  return kConditionFalse;
}

}  // namespace zam
