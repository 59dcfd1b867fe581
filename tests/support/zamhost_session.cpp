/*
 * Builds the files and command-line text that end-to-end tests give zamhost, and starts it. An
 * action list reaches zamhost in two ways: zipped into zpk/ by writePackage, which must come
 * before the run that names the package, or as a loose file that runFunctionCall writes and names
 * in the arguments it returns.
 */
#include "support/zamhost_session.h"

#include "system/files.h"

namespace zamtest {

std::string actionList(const std::string& body) {
  return "<?xml version=\"1.0\"?>\n<list>\n <head/>\n <body>\n" + body + " </body>\n <filter/>\n <foot/>\n</list>\n";
}

void ZamhostSession::writePackage(const ZipEntries& lists, const std::string& package) const {
  writeZip(root + "zpk/" + package, packageEntries(lists));
}

HostRun ZamhostSession::run(const std::string& arguments) const {
  return runZamhost("--workdir " + work + " " + arguments, environment);
}

std::string runFunctionCall(const TempDir& dir, const std::string& file, const std::string& model,
                            const std::string& type, const std::string& actions) {
  // The arguments hold only the file's path, so `dir` must outlive the zamhost run that reads it.
  const std::string path = dir.write(file, "<list>" + actions + "</list>");
  return " --call runFunction MDL_NAME=" + model + " MDL_TYPE=" + type + " XML=@" + path + " --";
}

std::string runFunctionCalls(const TempDir& dir, const std::string& stem, const std::string& model,
                             const std::string& type, const std::vector<std::string>& actions) {
  std::string arguments;
  // Each call starts with its own space, so they join without a separator.
  for (size_t i = 0; i < actions.size(); ++i)
    arguments += runFunctionCall(dir, stem + std::to_string(i) + ".xml", model, type, actions[i]);
  return arguments;
}

std::string ZamhostSession::runLogName() const {
  std::string found;
  for (const auto& name : sys::listDirectory(root + "tmp"))
    if (name.find("log") != std::string::npos && name.find(".txt") != std::string::npos) found = name;
  return found;
}

}  // namespace zamtest
