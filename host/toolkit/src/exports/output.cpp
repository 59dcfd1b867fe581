#include "output.h"

#include "system/files.h"

namespace host {

ProError writeExportFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return PRO_TK_BAD_INPUTS;
  return sys::writeWholeFileAtomically(path, bytes) ? PRO_TK_NO_ERROR : PRO_TK_CANT_WRITE;
}

void recordExport(const char* function, const Model& model, const std::string& file,
                  nlohmann::json options) {
  session().exports.push_back(ExportRecord{function, model.name, model.type, file,
                                           std::move(options)});
}

std::string fileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace host
