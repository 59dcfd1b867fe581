// What every export and picture call does with the file it made: write it whole or
// not at all, and record it in the session.
#pragma once

#include <string>
#include <string_view>

#include "internal/toolkit.h"

namespace host {

// Writes through a temporary file and a rename, so that a refused or missing folder
// leaves nothing behind. PRO_TK_BAD_INPUTS for an empty path, PRO_TK_CANT_WRITE when
// the file cannot be written.
ProError writeExportFile(const std::string& path, std::string_view bytes);

void recordExport(const char* function, const Model& model, const std::string& file,
                  nlohmann::json options);

// The name of the file without its folder.
std::string fileNameOf(const std::string& path);

}  // namespace host
