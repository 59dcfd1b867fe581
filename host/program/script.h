// zamhost scripts: a run of the host driven line by line from a file
// (docs/zamhost.md).
#pragma once

#include <cstdio>
#include <string>

namespace zamhost {

// Runs every line of the script at `path`, printing what the steps show to `out`.
// Between steps the host pumps and prints new message-area lines. False on the
// first line that cannot be carried out; `error` then names the file and line.
bool runScript(const std::string& path, std::FILE* out, std::string& error);

}  // namespace zamhost
