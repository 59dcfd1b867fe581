// reportFeatureParameter: a CSV file of its own, written at once, with one line per
// selected feature and one column per listed feature parameter.
#include <charconv>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/frame/action_frame.h"
#include "foundation/text/name_pattern.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "reports/csv/csv_report.h"
#include "reports/csv/report_frame.h"
#include "reports/lists/feature_parameter_file.h"
#include "system/files.h"
#include "toolkit/features/features.h"
#include "toolkit/parameters/parameter_edit.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

constexpr size_t kPathCapacity = 260;
constexpr size_t kFilterCapacity = 260;
// A parameter name holds at most 31 characters; a longer filter names the one its first
// 31 characters name.
constexpr size_t kParameterNameChars = 31;

// The selection and listing one action asks for, read by the feature and parameter
// visits; each visit gets it through its data pointer.
struct FeatureParameterFilter {
  FeatureParameterFilter(std::u16string name, std::u16string value, std::u16string reported)
      : featureParameterName(std::move(name)),
        featureParameterValue(std::move(value)),
        reportedParametersText(std::move(reported)),
        reportedParameters(reportedParametersText) {}
  std::u16string featureParameterName;   // "" or "*": every feature
  std::u16string featureParameterValue;  // "*": any value of that parameter
  std::u16string reportedParametersText;
  CompiledNamePattern reportedParameters;
  bool invalidPatternLogged = false;
};

// One selected feature: its name, its id and its listed parameters (name, value text)
// in the order of the parameter visit.
struct FeatureRecord {
  std::u16string name;
  int id = 0;
  std::vector<std::pair<std::u16string, std::u16string>> parameters;
};

struct FeatureParameterVisit {
  FeatureParameterFilter* filter;
  std::vector<FeatureRecord> records;
};

struct ParameterVisit {
  FeatureParameterFilter* filter;
  FeatureRecord* record;
};

// Leading blanks, a sign and the digits after it, as the home platform's reading of a
// whole number; 0 when there are none, held to the range of int.
long long leadingInteger(std::u16string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  long long value = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
    value = std::min<long long>(value * 10 + (text[at] - u'0'), static_cast<long long>(INT_MAX) + 1);
  return negative ? -value : std::min<long long>(value, INT_MAX);
}

// The decimal number at the start of the text with a point, whatever the locale; 0 when
// there is none.
double leadingNumber(std::u16string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
  std::string ascii;
  for (; at < text.size() && text[at] < 0x80; ++at) ascii += static_cast<char>(text[at]);
  if (!ascii.empty() && ascii[0] == '+') ascii.erase(0, 1);
  double value = 0;
  const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  return result.ec == std::errc() ? value : 0;
}

// The host refuses the read "with units" for a parameter without a unit; its stored value
// is the same value then.
bool readValue(ProParameter* parameter, ProParamvalue* value) {
  const ProError status = ProParameterValueWithUnitsGet(parameter, value, nullptr);
  if (status == PRO_TK_E_NOT_FOUND) return ProParameterScaledvalueGet(parameter, value) == PRO_TK_NO_ERROR;
  return status == PRO_TK_NO_ERROR;
}

bool valueSelects(const ProParamvalue& value, const std::u16string& filter) {
  switch (value.type) {
    case PRO_PARAM_BOOLEAN: return filter == (value.value.l_val ? u"true" : u"false");
    case PRO_PARAM_STRING: return matchName(filter, value.value.s_val) == 1;
    case PRO_PARAM_INTEGER: return leadingInteger(filter) == value.value.i_val;
    case PRO_PARAM_DOUBLE: return leadingNumber(filter) == value.value.d_val;
    default: return false;
  }
}

bool isSelected(ProFeature* feature, const FeatureParameterFilter& filter) {
  if (filter.featureParameterName.empty() || filter.featureParameterName == u"*") return true;
  ProParameter parameter{};
  const std::u16string name = cutText(filter.featureParameterName, kParameterNameChars);
  if (ProParameterInit(feature, name.c_str(), &parameter) != PRO_TK_NO_ERROR) return false;
  if (filter.featureParameterValue == u"*") return true;
  ProParamvalue value{};
  return readValue(&parameter, &value) && valueSelects(value, filter.featureParameterValue);
}

std::u16string valueText(const ProParamvalue& value) {
  switch (value.type) {
    case PRO_PARAM_BOOLEAN: return value.value.l_val ? u"true" : u"false";
    case PRO_PARAM_STRING: return value.value.s_val;
    case PRO_PARAM_INTEGER: return format("%d", value.value.i_val);
    case PRO_PARAM_DOUBLE: return format("%f", value.value.d_val);
    default: return {};
  }
}

ProError listParameter(ProParameter* parameter, ProError /*filterStatus*/, ProAppData data) {
  auto* visit = static_cast<ParameterVisit*>(data);
  FeatureParameterFilter& filter = *visit->filter;
  const int answer = filter.reportedParameters.match(parameter->id);
  if (answer < 0 && !filter.invalidPatternLogged) {
    writeLogLine(u"Invalid regular expression in filterReportParameter, no parameter is listed: " +
                     filter.reportedParametersText,
                 LOG_ERROR);
    filter.invalidPatternLogged = true;
  }
  if (answer != 1) return PRO_TK_NO_ERROR;
  ProParamvalue value{};
  if (!readValue(parameter, &value)) return PRO_TK_NO_ERROR;
  visit->record->parameters.emplace_back(parameter->id, valueText(value));
  return PRO_TK_NO_ERROR;
}

std::u16string featureName(ProFeature* feature) {
  ProName name{};
  if (ProModelitemNameGet(feature, name) == PRO_TK_NO_ERROR && name[0]) return name;
  if (ProModelitemDefaultnameGet(feature, name) == PRO_TK_NO_ERROR) return name;
  return {};
}

ProError collectFeatureParameters(ProFeature* feature, ProError /*filterStatus*/, ProAppData data) {
  auto* visit = static_cast<FeatureParameterVisit*>(data);
  if (!isSelected(feature, *visit->filter)) return PRO_TK_NO_ERROR;
  FeatureRecord record{featureName(feature), feature->id, {}};
  ParameterVisit parameters{visit->filter, &record};
  if (ProParameterVisit(feature, nullptr, listParameter, &parameters) != PRO_TK_NO_ERROR)
    return PRO_TK_NO_ERROR;
  visit->records.push_back(std::move(record));
  return PRO_TK_NO_ERROR;
}

std::u16string substituted(ActionContext& c, std::u16string_view attribute) {
  std::u16string out;
  substitutePlaceholders(out, kFilterCapacity, c.attribute(attribute), c.model);
  return out;
}

// The header (the two feature columns, then every listed parameter name once, in the
// order of first appearance) and one row per record.
FeatureParameterTable buildTable(const std::vector<FeatureRecord>& records) {
  FeatureParameterTable table;
  std::vector<std::u16string> header{u"feature name", u"feature id"};
  for (const auto& record : records)
    for (const auto& parameter : record.parameters) {
      bool known = false;
      for (size_t i = 2; i < header.size() && !known; ++i) known = header[i] == parameter.first;
      if (!known) header.push_back(parameter.first);
    }
  table.push_back(header);
  for (const auto& record : records) {
    std::vector<std::u16string> row{record.name, format("%d", record.id)};
    for (size_t i = 2; i < header.size(); ++i) {
      std::u16string cell;
      for (const auto& parameter : record.parameters)
        if (parameter.first == header[i]) {
          cell = parameter.second;
          break;
        }
      row.push_back(std::move(cell));
    }
    table.push_back(std::move(row));
  }
  return table;
}

}  // namespace

std::string encodeTableCsv(const FeatureParameterTable& table, std::u16string_view separator, bool utf8) {
  std::string bytes(utf8 ? kUtf8ByteOrderMark : "");
  const auto encode = [utf8](std::u16string_view text) { return utf8 ? toUtf8(text) : toLatin1(text); };
  const std::string sep = encode(separator);
  for (const auto& row : table) {
    for (size_t i = 0; i < row.size(); ++i) {
      if (i > 0) bytes += sep;
      bytes += '"';
      for (char ch : encode(row[i])) {
        if (ch == '"') bytes += '"';
        bytes += ch;
      }
      bytes += '"';
    }
    bytes += "\r\n";
  }
  return bytes;
}

void writeTableCsv(const FeatureParameterTable& table, std::u16string_view path, std::u16string_view separator,
                   bool utf8) {
  // The whole file goes into place at once: a write that fails half way leaves no file
  // that looks complete.
  const std::string target = reportFileSystemPath(path);
  if (!sys::writeWholeFileAtomically(target, encodeTableCsv(table, separator, utf8)))
    writeLogLine(u"The feature parameter file cannot be written: " + std::u16string(path), LOG_ERROR);
}

int reportFeatureParameter(ActionContext& c) {
  // Chain 3 also runs in the head and foot sections: without a model there is no
  // feature to list, and an empty file would only replace an earlier one.
  if (!c.model) {
    writeLogIndented(u"No model: no feature parameter file is written", LOG_WARNING, 1);
    return kActionDone;
  }
  std::u16string path;
  if (substitutePath(path, kPathCapacity, c.attribute(u"csvFileName"), c.model, u"reports") != 0 ||
      checkedReportPath(c.attribute(u"csvFileName"), path).empty()) {
    writeLogLine(u"No feature parameter file: the path cannot be made from " +
                     std::u16string(c.attribute(u"csvFileName")),
                 LOG_ERROR);
    return kActionDone;
  }
  const std::string target = reportFileSystemPath(path);
  // Deleting is how the home platform starts the file anew; a folder of that name
  // is not the file and must never be removed.
  if (sys::isDirectory(target)) {
    writeLogLine(u"The feature parameter file names a folder: " + path, LOG_ERROR);
    return kActionDone;
  }
  if (sys::fileExists(target)) sys::removeFile(target);

  FeatureParameterFilter filter(substituted(c, u"filterFeatureName"), substituted(c, u"filterFeatureValue"),
                                substituted(c, u"filterReportParameter"));

  writeLogIndented(u"Collect parameters", LOG_INFO, 1);
  FeatureParameterVisit visit{&filter, {}};
  ProSolidFeatVisit(c.model, collectFeatureParameters, nullptr, &visit);

  writeLogIndented(u"Build Header Row", LOG_INFO, 1);
  writeLogIndented(u"Build Feature Rows", LOG_INFO, 1);
  const FeatureParameterTable table = buildTable(visit.records);

  writeLogIndented(u"Convert to csv file", LOG_INFO, 1);
  writeLogIndented(path, LOG_INFO, 2);
  writeLogIndented(u"Charset: UTF-8", LOG_INFO, 2);
  writeTableCsv(table, path, c.attribute(u"sep"), true);
  return kActionDone;
}

}  // namespace zam
