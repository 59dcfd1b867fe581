#include "actions/parameters/dimension_tables.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "actions/parameters/parameter_tables.h"
#include "engine/frame/attribute_text.h"
#include "foundation/readers/csv_table.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/text/name_pattern.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/paths.h"
#include "foundation/text/text.h"
#include "system/codepage.h"
#include "toolkit/features/dimension_values.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

constexpr int kInvalidTable = -1;

// The chosen row and what the dimension visits compare with it.
struct DimensionRowContext {
  int columnCount = 0;
  const CsvRow* header = nullptr;
  const CsvRow* row = nullptr;
};

// The whole cell as a decimal number by the C library's rules ("." as the point),
// blanks around it allowed; nullopt for an empty cell, text after the number, or a
// number out of range.
std::optional<double> cellNumber(std::u16string_view cell) {
  const std::string narrow = toUtf8(cutText(cell, kCellChars));
  const char* start = narrow.c_str();
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(start, &end);
  if (end == start || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0') return std::nullopt;
  return v;
}

ProError dimensionVisitAction(ProDimension* dimension, ProError, ProAppData data) {
  const DimensionRowContext& ctx = *static_cast<const DimensionRowContext*>(data);
  ProName buffer{};
  if (ProModelitemNameGet(dimension, buffer) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  const std::u16string name = buffer;
  const int column = indexOfText(*ctx.header, ctx.columnCount, name + u" VALUE");
  if (column < 0) return PRO_TK_NO_ERROR;
  const std::u16string& cell = (*ctx.row)[static_cast<size_t>(column)];
  const std::optional<double> value = cellNumber(cell);
  if (!value) {
    // One bad cell must not keep the other dimensions of the row from their values.
    writeLogLine(format("Dimension %s: the cell '%s' is no number; the dimension is left as it is", name, cell),
                 LOG_ERROR);
    return PRO_TK_NO_ERROR;
  }
  if (const ProError e = ProDimensionValueSet(dimension, *value); e != PRO_TK_NO_ERROR) {
    writeLogLine(format("Dimension %s cannot be set to %s (%d)", name, cell, int(e)), LOG_ERROR);
    return e;
  }
  markChanged(1);
  writeLogIndented(u"Dimension set to new Value", LOG_INFO, 1);
  return PRO_TK_NO_ERROR;
}

}  // namespace

std::u16string dimensionTableHeading(const ActionContext& context) {
  // The frame writes the heading right before it checks the version and calls the handler.
  return parameterTableHeading(context);
}

int applyDimensionTable(std::u16string_view path, ProMdl model, std::u16string_view fullName,
                        char16_t separator, std::u16string_view suffix) {
  int table = -1;
  if (const int read = readCSVtoTable(table, path, separator, suffix); read != 0) return read;
  const int columns = getColumnCount(table);
  const CsvRow& header = getHeaderRow(table);
  int key = -1;
  for (int c = 0; c < columns && key < 0; ++c) {
    const std::u16string& name = header[static_cast<size_t>(c)];
    if (sys::equalsIgnoreCase(name, u"filename") || sys::equalsIgnoreCase(name, u"file name")) key = c;
  }
  if (key < 0) {
    writeLogLine(u"invalid csv-file", LOG_WARNING);
    return kInvalidTable;
  }
  int row = -1;
  for (int r = 0; r < getRowCount(table) && row < 0; ++r)
    if (matchName(getCell(table, r, key), fullName) == 1) row = r;
  if (row < 0) return 0;
  // The missing cells of a short row would read as empty, which is no number: each
  // such dimension says so and is left alone.
  DimensionRowContext ctx{columns, &header, &getRow(table, row)};
  ProSolidDimensionVisit(model, PRO_B_TRUE, dimensionVisitAction, nullptr, &ctx);
  ProSolidDimensionVisit(model, PRO_B_FALSE, dimensionVisitAction, nullptr, &ctx);
  return 0;
}

int applyDimensionTableFromXls(std::u16string_view path, ProMdl model, std::u16string_view fullName,
                               char16_t separator, std::u16string_view suffix) {
  std::u16string converted;
  if (prepareTableFile(converted, model, path) == -1) return kInvalidTable;
  // The converter writes UTF-8 with ";" whatever the action says of its own file.
  (void)separator;
  (void)suffix;
  return applyDimensionTable(cutText(converted, kPathChars), model, fullName, u';', u",ccs=UTF-8");
}

int editModelDimensionFromFile(ActionContext& c) {
  const std::u16string path = takeTablePath(c);
  // A path whose substitution failed has been logged there; there is no file to read.
  if (path.empty()) return kActionDone;
  const std::u16string fullName = c.modelName + u"." + c.modelType;
  const char16_t separator = sys::equalsIgnoreCase(c.attribute(u"sep"), u"com") ? u',' : u';';
  const std::u16string suffix = sys::equalsIgnoreCase(c.attribute(u"filetype"), u"1") ? u",ccs=UTF-8" : u"";
  const std::u16string extension = extensionOf(path);
  if (extension == u".csv")
    applyDimensionTable(path, c.model, fullName, separator, suffix);
  else if (extension == u".xls")
    applyDimensionTableFromXls(path, c.model, fullName, separator, suffix);
  else
    writeLogLine(formatMessage(msg::kFileNeitherXlsNorCsv, path), LOG_ERROR);
  return kActionDone;
}

}  // namespace zam
