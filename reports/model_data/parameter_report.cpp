// writeParameters: named parameters, or those a pattern selects, as columns of a report.
#include <optional>
#include <vector>

#include "engine/frame/action_frame.h"
#include "foundation/text/name_pattern.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "reports/csv/report_frame.h"
#include "toolkit/parameters/parameter_limits.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

using Cell = std::optional<std::u16string>;

// Slots run from paramName_0 to paramName_99. An empty slot is skipped and does not end the list,
// so gaps are allowed.
constexpr int kEntries = 100;
// The limit passed to substitutePlaceholders for one value. When that call answers anything but 0,
// valueText gives no cell.
constexpr size_t kValueCapacity = 260;
// A name-mode entry names a parameter; a parameter name has at most this many characters.
constexpr size_t kNameLength = 31;

// One possible column per parameter. The attribute is the switch looked up on the action, the
// suffix ends the column key and the title follows the parameter name, which is why each title
// starts with a blank. For a parameter MASS the first row gives a key ending in "paramName_MASS_V"
// and the title "MASS Value".
struct Column {
  std::u16string_view attribute;
  std::u16string_view suffix;
  std::u16string_view title;
};

// The order here is the order in which a parameter's columns are added. A new row also needs its
// own branch in reportParameterColumns, because the last branch there takes every attribute it
// does not name as the unit.
constexpr Column kColumns[] = {
    {u"value", u"V", u" Value"},
    {u"art", u"T", u" Type"},
    {u"designated", u"Desig", u" Designated"},
    {u"paraDescription", u"Descr", u" Description"},
    {u"isRelated", u"Rel", u" Relation driven"},
    {u"restric", u"Res", u" Restriction type"},
    {u"units", u"U", u" Unit"},
};

// Only the type field of the value that was read is used; the value itself comes from valueText.
Cell typeText(ProParameter& parameter) {
  ProParamvalue value{};
  // The host reads "with units" only for a parameter that has a unit.
  if (ProParameterValueWithUnitsGet(&parameter, &value, nullptr) != PRO_TK_NO_ERROR &&
      ProParameterValueGet(&parameter, &value) != PRO_TK_NO_ERROR)
    return std::nullopt;
  switch (value.type) {
    case PRO_PARAM_STRING: return u"String";
    case PRO_PARAM_DOUBLE: return u"Double";
    case PRO_PARAM_BOOLEAN: return u"Boolean";
    case PRO_PARAM_INTEGER: return u"Integer";
    case PRO_PARAM_NOTE_ID: return u"Note ID";
    case PRO_PARAM_NOT_SET: return u"Not Set";
    case PRO_PARAM_VOID: return u"Void";
  }
  // A type outside the list above leaves the cell unset instead of showing a made-up name.
  return std::nullopt;
}

Cell descriptionText(ProParameter& parameter) {
  ProLine description{};
  if (ProParameterDescriptionGet(&parameter, description) != PRO_TK_NO_ERROR) return std::nullopt;
  return std::u16string(description);
}

// A driver other than these three, like a failed query, gives no cell.
Cell driverText(ProParameter& parameter) {
  ProParameterDriver driver{};
  if (ProParameterDrivertypeGet(&parameter, &driver) != PRO_TK_NO_ERROR) return std::nullopt;
  switch (driver) {
    case PRO_PARAMDRIVER_PARAM: return u"Parameter";
    case PRO_PARAMDRIVER_FUNCTION: return u"Function";
    case PRO_PARAMDRIVER_RELATION: return u"Relation";
    default: return std::nullopt;
  }
}

// The range is asked first, so a parameter that had both restrictions would be reported as
// "Range". A query that fails counts as "not restricted in this way" and the next one is still
// tried.
Cell restrictionText(ProParameter& parameter) {
  ProBoolean ranged = PRO_B_FALSE;
  if (ProParameterRangeGet(&parameter, &ranged, nullptr, nullptr) == PRO_TK_NO_ERROR && ranged == PRO_B_TRUE)
    return u"Range";
  ProBoolean enumerated = PRO_B_FALSE;
  if (ProParameterIsEnumerated(&parameter, &enumerated, nullptr) == PRO_TK_NO_ERROR &&
      enumerated == PRO_B_TRUE)
    return u"Enumeration";
  return std::nullopt;
}

// Two steps are needed: the parameter gives its unit as an item, and the item gives the readable
// expression. If either fails, as for a parameter without a unit, there is no cell.
Cell unitText(ProParameter& parameter) {
  ProUnititem unit{};
  ProLine expression{};
  if (ProParameterUnitsGet(&parameter, &unit) != PRO_TK_NO_ERROR ||
      ProUnitExpressionGet(&unit, expression) != PRO_TK_NO_ERROR)
    return std::nullopt;
  return std::u16string(expression);
}

// The value is read as a placeholder, not from a ProParameter: the name MASS becomes "%MASS%" and
// is resolved against the model. This also lets writeParameters use it for names with a colon, for
// which it needs no parameter handle.
Cell valueText(std::u16string_view name, ProMdl model) {
  std::u16string value;
  if (substitutePlaceholders(value, kValueCapacity, u"%" + std::u16string(name) + u"%", model) != 0)
    return std::nullopt;
  return value;
}

// Columns and cells meet only through this key, so the code that adds a column and the code that
// fills it must both build it here, from the same name.
std::u16string keyPrefix(std::u16string_view name) {
  return getIndent() + u"paramName_" + std::u16string(name) + u"_";
}

// Only adds columns; reportParameterColumns fills them. Both test the same switches, so no cell is
// set for a column that was not added.
void addParameterColumns(const XmlElement* action, CsvReport& report, std::u16string_view name) {
  const std::u16string prefix = keyPrefix(name);
  for (const Column& column : kColumns)
    if (isSwitchOn(action, column.attribute))
      report.addColumn(prefix + std::u16string(column.suffix), std::u16string(name) + std::u16string(column.title));
}

// Visit action whose data is the vector in writeParameters. It copies each parameter, and
// returning PRO_TK_NO_ERROR keeps the visit going; any other status would end it early.
ProError collectParameter(ProParameter* parameter, ProError /*filterStatus*/, ProAppData data) {
  static_cast<std::vector<ProParameter>*>(data)->push_back(*parameter);
  return PRO_TK_NO_ERROR;
}

// The cells of one existing parameter, `name` as its columns name it.
void reportParameterColumns(ProParameter& parameter, std::u16string_view name, CsvReport& report,
                            const XmlElement* action, ProMdl model) {
  const std::u16string prefix = keyPrefix(name);
  for (const Column& column : kColumns) {
    if (!isSwitchOn(action, column.attribute)) continue;
    Cell cell;
    const std::u16string_view attribute = column.attribute;
    if (attribute == u"value") {
      cell = valueText(name, model);
    } else if (attribute == u"art") {
      cell = typeText(parameter);
    } else if (attribute == u"designated") {
      ProBoolean designated = PRO_B_FALSE;
      const bool yes = ProParameterDesignationVerify(&parameter, &designated) == PRO_TK_NO_ERROR &&
                       designated == PRO_B_TRUE;
      // This cell is filled in every case: a failed query reads as "false", while the other
      // columns leave the cell unset on failure.
      cell = yes ? u"true" : u"false";
    } else if (attribute == u"paraDescription") {
      cell = descriptionText(parameter);
    } else if (attribute == u"isRelated") {
      cell = driverText(parameter);
    } else if (attribute == u"restric") {
      cell = restrictionText(parameter);
    } else {
      cell = unitText(parameter);
    }
    // An unset cell is skipped, so the column exists but gets nothing from this parameter.
    if (cell) report.setCell(prefix + std::u16string(column.suffix), *cell);
  }
}

}  // namespace

int writeParameters(ActionContext& c, CsvReport& report) {
  ProModelitem item{};
  // Every parameter lookup below starts from this item. Without it the action logs the failure and
  // ends before any column is added.
  if (ProMdlToModelitem(c.model, &item) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't convert mdl to mi", LOG_ERROR);
    return kActionDone;
  }
  for (int i = 0; i < kEntries; ++i) {
    const std::u16string entry = c.attribute(format("paramName_%d", i));
    if (entry.empty()) continue;
    // A slash or an asterisk anywhere in the entry switches it from a single name to a pattern,
    // for example "DIM_*".
    if (entry.find(u'/') != std::u16string::npos || entry.find(u'*') != std::u16string::npos) {
      // The list is local to the entry, so each pattern starts from the model's full set of
      // parameters and collects nothing twice.
      std::vector<ProParameter> parameters;
      ProParameterVisit(&item, nullptr, collectParameter, &parameters);
      const CompiledNamePattern pattern(entry);
      bool invalidLogged = false;
      for (ProParameter& parameter : parameters) {
        const std::u16string name = parameter.id;
        // Zero means no match and a negative answer an invalid expression; both a match and an
        // invalid expression go on to the report.
        const int answer = pattern.match(name);
        if (answer == 0) continue;
        // An invalid expression selects every parameter; the user learns why once.
        if (answer < 0 && !invalidLogged) {
          writeLogLine(u"Invalid regular expression, every parameter is reported: " + entry, LOG_ERROR);
          invalidLogged = true;
        }
        // Columns carry the name of the parameter found, not the pattern, so which columns appear
        // depends on the parameters of the model.
        addParameterColumns(c.action, report, name);
        reportParameterColumns(parameter, name, report, c.action, c.model);
      }
      continue;
    }
    // A longer text is no parameter name: cut short it would name another parameter.
    if (entry.size() > kNameLength) {
      writeLogLine(u"Parameter name longer than 31 characters, not reported: " + entry, LOG_ERROR);
      continue;
    }
    // The columns are added before the parameter is looked up, so a model that lacks it still gets
    // them, with the cells left unset.
    addParameterColumns(c.action, report, entry);
    // "%PRE:NAME%" reaches values that are no parameter of the model itself.
    if (entry.find(u':') != std::u16string::npos && isSwitchOn(c.action, u"value"))
      if (const Cell value = valueText(entry, c.model)) report.setCell(keyPrefix(entry) + u"V", *value);
    // From here on the entry has at most 31 characters. If the lookup fails, the entry simply ends
    // without a log line.
    ProParameter parameter{};
    if (ProParameterInit(&item, entry.c_str(), &parameter) == PRO_TK_NO_ERROR)
      reportParameterColumns(parameter, entry, report, c.action, c.model);
  }
  return kActionDone;
}

}  // namespace zam
