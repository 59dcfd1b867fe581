// Reads the input as a configuration file. The reader must take any bytes: binary,
// endless lines, stray signs, variables that name themselves.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/settings/configuration.h"
#include "foundation/settings/settings.h"
#include "session/session.h"
#include "system/environment.h"
#include "fuzz/scratch_folder.h"

namespace {

// Where the input is written for the reader under test.
const std::string& scratchFile() {
  static const std::string path = zamfuzz::scratchFolder("/tmp/zam-fuzz-config-XXXXXX") + "/input.cfg";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    sys::setEnvironment("ZAMFUZZSELF", "a%ZAMFUZZSELF%b%ZAMFUZZOTHER%");
    sys::setEnvironment("ZAMFUZZOTHER", "%ZAMFUZZSELF%%ZAMFUZZOTHER%");
    return true;
  }();
  (void)once;
  const std::string path = scratchFile();
  zamfuzz::writeScratchFile(path, data, size);
  // A fresh session each time, so the message area does not grow over a long run.
  host::resetSession();
  zam::Settings& settings = zam::getSettings();
  zam::setDefaultSettings(settings);
  zam::readConfigFile(path, static_cast<int>(size % 2));
  return 0;
}
