// Calls an exported function of the loaded application by name, with labelled
// arguments, as another application of the host would.
#pragma once

#include <string>
#include <vector>

namespace zamhost {

struct ExportedCall {
  std::string function;
  // "LABEL=value"; a value "@file" is read from that file.
  std::vector<std::string> arguments;
};

// Prints the status and every output argument; returns false when the function
// cannot be found or an argument cannot be read.
bool callExportedFunction(void* library, const ExportedCall& call);

}  // namespace zamhost
