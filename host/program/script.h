// zamhost scripts: a run of the host driven line by line from a file
// (docs/zamhost.md).
#pragma once

#include <cstdio>
#include <string>

namespace zamhost {

// Runs every line of the script at `path`, printing what the steps show to `out`.
// Between steps the host pumps and prints new message-area lines. False on the
// first line that cannot be carried out; `error` then names the file and line.
// Retrieves "name.ext" from the working directory, opens a window for it (or takes the
// one it has) and makes it current. False with the reason in `why`.
bool openModel(const std::string& file, std::string& why);

bool runScript(const std::string& path, std::FILE* out, std::string& error);

}  // namespace zamhost
