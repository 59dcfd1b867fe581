// Texts of sheet-format tables and their descriptions: a cell line scanned for a model
// index, the same text read as a `tab_%d` description, and entered into a table of a
// drawing and read back as shown. The input is the text (UTF-8). No crash, no hang; an
// index is never negative and never comes from more digits than the limit.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "actions/drawings/format_tables.h"
#include "engine/tables/format_tables.h"
#include "foundation/text/text.h"
#include "session/builder.h"
#include "session/session.h"
#include "toolkit/toolkit.h"

namespace {

ProDrawing drawingWithTable(ProDwgtable& table) {
  host::resetSession();
  host::ModelBuilder(u"bolt", host::kPart).add();
  host::Model& m = host::ModelBuilder(u"plan", host::kDrawing)
                       .content("sheets", nlohmann::json::array({{{"size", "A3"}}}))
                       .content("models", nlohmann::json::array({{{"name", "BOLT"}, {"type", "part"}}}))
                       .add();
  ProDrawing drawing = reinterpret_cast<ProDrawing>(&m);
  ProDwgtabledata data = nullptr;
  const double width = 10.0, height = 1.0;
  const int justification = 0;
  ProDwgtabledataAlloc(&data);
  ProDwgtabledataColumnsSet(data, 1, &width, &justification);
  ProDwgtabledataRowsSet(data, 1, &height);
  if (ProDrawingTableCreate(drawing, data, 0, &table) != PRO_TK_NO_ERROR) __builtin_trap();
  ProDwgtabledataFree(data);
  return drawing;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text = zam::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));

  const zam::FormatIndexScan scan = zam::scanFormatIndexLine(text);
  if (scan.index && (*scan.index < 0 || scan.digitCount > zam::kFormatIndexMaxDigits)) __builtin_trap();
  if (scan.index && scan.refused) __builtin_trap();
  if (const auto d = zam::readFormatTableDescription(text))
    if (d->pattern.size() > zam::kFormatTablePatternChars) __builtin_trap();

  ProDwgtable table{};
  drawingWithTable(table);
  void* array = nullptr;
  ProArrayAlloc(0, sizeof(ProCharW*), 1, &array);
  ProCharW* line = text.data();
  ProArrayObjectAdd(&array, -1, 1, &line);
  ProDwgtableTextEnter(&table, 1, 1, static_cast<ProCharW**>(array));
  ProArrayFree(&array);
  ProCharW** lines = nullptr;
  if (ProDwgtableCelltextGet(&table, 1, 1, 1, &lines) == PRO_TK_NO_ERROR) ProWstringproarrayFree(lines);
  return 0;
}
