// What the benches that time one action through the dispatcher share: the engine set up
// with its registry, default settings and a run log in a temporary folder of the bench's
// own, and the first action of a one-action list.
#pragma once

#include <filesystem>
#include <string>

#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "foundation/readers/xml_reader.h"
#include "registry/registry.h"

namespace zambench {

// `folderName` names the folder below the system's temporary folder; answers its path,
// for the bench to remove when it is done.
inline std::string prepareActionRun(const std::string& folderName) {
  const std::string folder = std::filesystem::temp_directory_path().string() + "/" + folderName;
  std::filesystem::create_directories(folder);
  zam::installRegistry();
  zam::setDefaultSettings(zam::getSettings());
  zam::resetRunLog();
  zam::Settings& s = zam::getSettings();
  s.tempFolder = folder + "/";
  s.newLogFileForEveryRun = 0;
  s.logFileName = zam::fromUtf8(folder + "/zam_log - bench.txt");
  return folder;
}

inline zam::XmlElement* firstAction(const zam::XmlTree& list) {
  return zam::getChild(zam::getChild(list.get(), 0), 0);
}

}  // namespace zambench
