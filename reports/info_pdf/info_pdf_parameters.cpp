// The parameter sections of the information PDF: the model's parameters in a full or
// a short view, optionally filtered by name patterns, and the parameters of every
// feature under a heading of their own.
#include <algorithm>
#include <optional>
#include <vector>

#include "foundation/text/name_pattern.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "reports/info_pdf/info_pdf_sections.h"
#include "toolkit/parameters/parameters.h"
#include "toolkit/session/session.h"

namespace zam {

namespace {

constexpr float kDataSize = 10;
constexpr float kColumnSize = 15;
// Left edges of the columns, shared by the headings and the rows so that they line up. The short
// view uses only kNameX and kShortValueX; the full view uses all but kShortValueX.
constexpr float kNameX = 50;
constexpr float kTypeX = 175;
constexpr float kFullValueX = 225;
constexpr float kShortValueX = 350;
constexpr float kUnitX = 325;
constexpr float kDesignatedX = 375;
constexpr float kDescriptionX = 425;

// The patterns of a filter text: split at every "," and ";", empty ones dropped.
std::vector<std::u16string_view> filterPatterns(std::u16string_view text) {
  // The entries are views into `text` and hold no copy, so they are valid only as long as the text
  // behind them.
  std::vector<std::u16string_view> patterns;
  size_t from = 0;
  while (from < text.size()) {
    // With no separator left, find_first_of gives npos, and min turns that into the end of the
    // text so that the last pattern is taken too. For "A*;,B" the ends are 2, 3 and 5: "A*" is
    // kept, the empty piece at 3 is dropped, "B" is kept. Blanks around a pattern are not removed.
    const size_t end = std::min(text.find_first_of(u",;", from), text.size());
    if (end > from) patterns.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return patterns;
}

struct ParameterValue {
  std::u16string typeText;
  std::u16string text;
  // Tells the full view to leave the unit column unwritten.
  bool isBoolean = false;
};

// Unitless parameters are read with ProParameterValueWithUnitsGet, which the host
// refuses for them (-4): the stored value stands in, so that no line goes without its
// value.
ProError readParameterValue(ProParameter* parameter, bool hasUnits, ProParamvalue* value) {
  if (hasUnits) return ProParameterScaledvalueGet(parameter, value);
  if (ProParameterValueWithUnitsGet(parameter, value, nullptr) == PRO_TK_NO_ERROR)
    return PRO_TK_NO_ERROR;
  return ProParameterScaledvalueGet(parameter, value);
}

// Empty for a type the switch does not list; the caller then still writes the parameter's line,
// without its value.
std::optional<ParameterValue> valueOf(ProParameter* parameter, bool hasUnits) {
  ProParamvalue value{};
  readParameterValue(parameter, hasUnits, &value);
  ProParamvalueType type = PRO_PARAM_VOID;
  const ProError status = ProParamvalueTypeGet(&value, &type);
  switch (type) {
    // Four decimals whatever the size of the number: 2.5 becomes "2.5000", and 0.00001 becomes
    // "0.0000".
    case PRO_PARAM_DOUBLE: return ParameterValue{u"DOUB", format("%.4f", value.value.d_val)};
    case PRO_PARAM_INTEGER: return ParameterValue{u"INT", format("%d", value.value.i_val)};
    case PRO_PARAM_STRING: return ParameterValue{u"STR", value.value.s_val};
    case PRO_PARAM_BOOLEAN:
      return ParameterValue{u"BOOL", value.value.l_val == 1 ? u"TRUE" : u"FALSE", true};
    case PRO_PARAM_NOTE_ID: return ParameterValue{u"NID", format("%d", value.value.note_id)};
    default:
      writeLogIndented(format("Failure occured while read parameter: %d", static_cast<int>(status)),
                       LOG_INFO, 2);
      return std::nullopt;
  }
}

// Each feature gets its own column headings under its name, in the same view as the rows that
// follow.
void writeFeatureHeading(ProModelitem& feature) {
  ProName name{};
  ProModelitemNameGet(&feature, name);
  const std::u16string shown = name[0] ? std::u16string(name)
                                       : std::u16string(getMessageText(msg::kUnknownFeatureName));
  pdfLine(format("%s - Id: %d", shown, feature.id), 20, kColumnSize, kNameX);
  writeParameterColumnHeadings();
  infoPdfState().y -= 5;
}

}  // namespace

void writeParameterColumnHeadings() {
  InfoPdfState& s = infoPdfState();
  s.y -= 20;
  // Has to follow the same flag as pdfParameterWriteVisitAction, or the values would stand under
  // the wrong headings.
  if (s.shortParameterView) {
    pdfCell(u"Name", kColumnSize, kNameX);
    pdfCell(u"Value", kColumnSize, kShortValueX);
    return;
  }
  const struct {
    msg::Id id;
    float x;
  } columns[] = {{msg::kParameterNameColumn, kNameX},       {msg::kParameterTypeColumn, kTypeX},
                 {msg::kParameterValueColumn, kFullValueX}, {msg::kParameterUnitColumn, kUnitX},
                 {msg::kParameterPdmColumn, kDesignatedX},  {msg::kParameterDescColumn, kDescriptionX}};
  for (const auto& column : columns) pdfCell(getMessageText(column.id), kColumnSize, column.x);
}

// PRO_TK_NO_ERROR hands the parameter on to the write action, PRO_TK_CONTINUE passes over it. One
// matching pattern is enough, so "A*,B*" means either of them. A filter text without patterns lets
// no parameter through.
ProError pdfParameterFilter(ProParameter* parameter, ProAppData /*data*/) {
  for (std::u16string_view pattern : filterPatterns(infoPdfState().filterText))
    if (matchName(pattern, parameter->id) == 1) return PRO_TK_NO_ERROR;
  return PRO_TK_CONTINUE;
}

ProError pdfParameterWriteVisitAction(ProParameter* parameter, ProError /*status*/,
                                      ProAppData /*data*/) {
  InfoPdfState& s = infoPdfState();
  // The heading waits for the first parameter that passes the filter, so a feature with none to
  // show leaves no empty heading on the sheet.
  if (s.featureMode && !s.headingWritten) {
    writeFeatureHeading(parameter->owner);
    s.headingWritten = 1;
  }
  pdfLine(parameter->id, 10, kDataSize, kNameX);
  ProUnititem units{};
  // Only PRO_TK_E_NOT_FOUND means unitless; another failure still takes the path for values with
  // units.
  const bool hasUnits = ProParameterUnitsGet(parameter, &units) != PRO_TK_E_NOT_FOUND;
  const std::optional<ParameterValue> value = valueOf(parameter, hasUnits);
  if (s.shortParameterView) {
    if (value) pdfCell(value->text, kDataSize, kShortValueX);
  } else {
    // Without a value the type, value and unit columns stay blank, but the designation and the
    // description are written all the same.
    if (value) {
      pdfCell(value->typeText, kDataSize, kTypeX);
      pdfCell(value->text, kDataSize, kFullValueX);
      if (!value->isBoolean) {
        ProName unitName{};
        if (hasUnits) ProModelitemNameGet(&units, unitName);
        pdfCell(unitName, kDataSize, kUnitX);
      }
    }
    // Preset, so that a designation that cannot be read shows as FALSE.
    ProBoolean designated = PRO_B_FALSE;
    ProParameterDesignationVerify(parameter, &designated);
    pdfCell(designated == PRO_B_TRUE ? u"TRUE" : u"FALSE", kDataSize, kDesignatedX);
    ProLine description{};
    if (ProParameterDescriptionGet(parameter, description) == PRO_TK_NO_ERROR)
      pdfCell(description, kDataSize, kDescriptionX);
  }
  // With the 10 that pdfLine steps down for the name, rows stand 20 apart.
  s.y -= 10;
  return PRO_TK_NO_ERROR;
}

int writeParameterSection(ActionContext& c, ProModelitem& modelItem) {
  InfoPdfState& s = infoPdfState();
  writeLogIndented(u"Report parameters", LOG_INFO, 1);
  const bool filtered = c.attribute(u"paraFilter") == u"true";
  pdfHeading(getMessageText(filtered ? msg::kParametersFiltered : msg::kParameters), 25);
  writeParameterColumnHeadings();
  s.y -= 5;
  // Must be set before the visit, because pdfParameterFilter gets no data argument and reads the
  // patterns from the shared state.
  if (filtered) s.filterText = c.attribute(u"paraFilterTxt");
  const ProError status = ProParameterVisit(&modelItem, filtered ? pdfParameterFilter : nullptr,
                                            pdfParameterWriteVisitAction, nullptr);
  // PRO_TK_E_NOT_FOUND means there was no parameter to write, and the section is closed empty. Any
  // other status goes back through writeDocument, and the PDF is then not saved.
  if (status != PRO_TK_NO_ERROR && status != PRO_TK_E_NOT_FOUND) {
    writeLogLine(format("Error: %d", static_cast<int>(status)), LOG_ERROR);
    return kInfoPdfDataFailed;
  }
  pdfSectionEnd();
  return 0;
}

ProError pdfFeatureParameterWriteVisitAction(ProFeature* feature, ProError /*status*/,
                                             ProAppData /*data*/) {
  InfoPdfState& s = infoPdfState();
  // Reset for each feature, or only the first one with parameters would get a heading.
  s.headingWritten = 0;
  const ProError status = ProParameterVisit(feature, s.parameterFilterOn ? pdfParameterFilter : nullptr,
                                            pdfParameterWriteVisitAction, nullptr);
  // A feature without parameters must answer success here; passing PRO_TK_E_NOT_FOUND on would end
  // the visit before the remaining features.
  if (status == PRO_TK_NO_ERROR || status == PRO_TK_E_NOT_FOUND) return PRO_TK_NO_ERROR;
  writeLogLine(format("Failure occured while read feature parameter: %d", static_cast<int>(status)),
               LOG_ERROR);
  return status;
}

int writeFeatureParameterSection(ActionContext& c) {
  InfoPdfState& s = infoPdfState();
  writeLogIndented(u"Report feature parameters", LOG_INFO, 1);
  // Kept in the state because the filter choice is needed inside the feature visit, which is
  // started without data.
  s.parameterFilterOn = c.attribute(u"keparaFilter") == u"true" ? 1 : 0;
  pdfHeading(getMessageText(s.parameterFilterOn ? msg::kFeatureParametersFiltered
                                                : msg::kFeatureParameters),
             25);
  s.y -= 5;
  if (s.parameterFilterOn) s.filterText = c.attribute(u"keparaFilterTxt");
  // Switched on for this visit only, so that the shared write action adds feature headings. It is
  // cleared before the status is looked at, so the early return cannot leave it on.
  s.featureMode = 1;
  const ProError status = ProSolidFeatVisit(c.model, pdfFeatureParameterWriteVisitAction, nullptr, nullptr);
  s.featureMode = 0;
  if (status != PRO_TK_NO_ERROR && status != PRO_TK_E_NOT_FOUND) {
    writeLogLine(format("Error: %d", static_cast<int>(status)), LOG_ERROR);
    return kInfoPdfDataFailed;
  }
  pdfSectionEnd();
  return 0;
}

}  // namespace zam
