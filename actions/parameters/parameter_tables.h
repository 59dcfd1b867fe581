// Parameter values from a table file (CSV, or Excel converted to CSV): the row of the
// processed model goes into its parameters, the rows of its family-table instances
// into their table cells.
#pragma once

#include <string>
#include <string_view>

#include "engine/frame/action_frame.h"
#include "foundation/readers/csv_table.h"
#include "toolkit/toolkit.h"

namespace zam {

// What a table pass works with beyond the file: whether instance rows are applied and
// whether a locked instance that a row applies to may be unlocked.
struct ParameterTableSwitches {
  bool instances = true;
  bool unlock = false;
};

// 0 done, -1 the table has no key column (or the Excel file could not be converted),
// 98 the model's item could not be formed, else readCSVtoTable's answer.
int applyParameterTable(std::u16string_view path, ProMdl model, std::u16string_view displayName,
                        ParameterTableSwitches switches, char16_t separator,
                        std::u16string_view suffix);
int applyParameterTableFromXls(std::u16string_view path, ProMdl model,
                               std::u16string_view displayName, ParameterTableSwitches switches,
                               char16_t separator, std::u16string_view suffix);

// The heading of editModelParameterFromFile and editModelDimensionFromFile: it names the
// table file.
std::u16string parameterTableHeading(const ActionContext& context);
// The table path the heading substituted for this action (the heading serves every table
// action titled by its file), or the path substituted now; forgotten after the call.
std::u16string takeTablePath(const ActionContext& c);

// A parameter's value in its unit, or as stored when it has no unit.
ProError parameterValueInUnits(ProParameter* parameter, ProParamvalue* value);

// The words a model's Boolean parameter reads as true: "1", "true", "yes", "ja",
// "wahr", without case. (A family-table cell takes the stricter words of a type change.)
bool tableCellMeansTrue(std::u16string_view text);

}  // namespace zam
