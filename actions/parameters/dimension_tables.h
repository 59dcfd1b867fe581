// Dimension values of a part or assembly from a table file (CSV, or Excel converted to
// CSV): the first row whose key cell names the model gives the values of the columns
// named after its dimensions.
#pragma once

#include <string>
#include <string_view>

#include "engine/frame/action_frame.h"
#include "toolkit/types.h"

namespace zam {

// 0 done (also when no row names the model), -1 the table has no key column (or the
// Excel file could not be converted), else readCSVtoTable's answer. `fullName` is the
// model name, ".", and its type text ("BOLT.PRT").
int applyDimensionTable(std::u16string_view path, ProMdl model, std::u16string_view fullName,
                        char16_t separator, std::u16string_view suffix);
int applyDimensionTableFromXls(std::u16string_view path, ProMdl model, std::u16string_view fullName,
                               char16_t separator, std::u16string_view suffix);

// The heading of editModelDimensionFromFile: it names the table file.
std::u16string dimensionTableHeading(const ActionContext& context);

}  // namespace zam
