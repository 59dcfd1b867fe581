// zamhost scripts: a run of the host driven line by line from a file
// (docs/zamhost.md).
#pragma once

#include <cstdio>
#include <string>

namespace zamhost {

// Retrieves "name.ext" from the working directory, opens a window for it (or takes the
// one it has) and makes it current. False with the reason in `why`.
bool openModel(const std::string& file, std::string& why);

// Runs every line of the script at `path`, printing what the steps show to `out`.
// Between steps the host pumps and prints new message-area lines. A line that cannot be
// carried out is printed to `errors` as "zamhost: FILE:LINE: why" and the script goes
// on with the next line, or ends there with `stopOnError`. Answers how many lines
// failed, or -1 when the script cannot be read (`error` says why).
int runScript(const std::string& path, std::FILE* out, std::FILE* errors, bool stopOnError,
              std::string& error);

}  // namespace zamhost
