// One session of the host program for an end-to-end test: a temporary folder laid out as
// writeZamhostConfiguration lays it out (conf/, zpk/, tmp/, work/), the environment that
// makes zamhost read that configuration, packages in zpk/ and zamhost run in work/.
#pragma once

#include <string>
#include <vector>

#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zip_builder.h"

namespace zamtest {

// An action list whose body section holds `body` and whose other sections are empty.
std::string actionList(const std::string& body);

struct ZamhostSession {
  TempDir dir;
  std::string root = dir.path() + "/";
  std::string environment = writeZamhostConfiguration(dir);
  std::string work = root + "work";

  // Writes zpk/`package` holding the action lists `lists` (name, text) and the entries
  // every package needs.
  void writePackage(const ZipEntries& lists, const std::string& package = "std.zpk") const;
  // Runs zamhost in work/ with `arguments` and the session's configuration.
  HostRun run(const std::string& arguments) const;
  // The name of the run log in tmp/ (the last file there, by name, whose name holds "log"
  // and ".txt"), empty when there is none.
  std::string runLogName() const;
};

// The arguments " --call runFunction MDL_NAME=`model` MDL_TYPE=`type` XML=@FILE --" that run
// the first action of `actions` on the model; `actions` is written as a list to `file` in
// `dir`.
std::string runFunctionCall(const TempDir& dir, const std::string& file, const std::string& model,
                            const std::string& type, const std::string& actions);
// One such call per entry of `actions`, in order, each written to `stem`0.xml, `stem`1.xml ...
std::string runFunctionCalls(const TempDir& dir, const std::string& stem, const std::string& model,
                             const std::string& type, const std::vector<std::string>& actions);

}  // namespace zamtest
