// zamhost's registration file: any bytes. It is read or refused with a reason; a read
// one names a library.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "registration.h"
#include "fuzz/scratch_folder.h"

namespace {

// Where the input is written for the reader under test.
const std::string& scratchFolder() {
  static const std::string path = zamfuzz::scratchFolder("/tmp/fuzz_registration_XXXXXX");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = scratchFolder() + "/zam.reg";
  zamfuzz::writeScratchFile(path, data, size);
  std::string error;
  const auto registration = zamhost::readRegistration(path, error);
  if (!registration && error.empty()) std::abort();
  return 0;
}
