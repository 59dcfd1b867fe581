// The PDM column of the model table: the state of each row's model in the active
// server's workspace, and the check-out of the ticked rows.
#pragma once

#include <string>

#include "toolkit/types.h"

namespace zam {

// ".prt", ".asm" or ".drw" for a row's type text.
std::string lowerExtension(const std::string& typeText);
// Copies the dialog component `source` into the table cell (row, column) as `name`.
bool copyComponent(const std::string& row, const char* column, const char* source,
                   const char* name);
// The template of the PDM state of the model's file in the active workspace, or nullptr
// when no server is active. `needLocation`: a model without a workspace location counts
// as coming from the disk.
const char* pdmTemplate(ProMdl model, const std::string& fileName, bool needLocation);

// Checks the models of the ticked rows out of the active workspace and shows their new
// state in the PDM column. The number of ticked rows.
int checkOutCheckedModels();

}  // namespace zam
