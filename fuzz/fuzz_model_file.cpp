// The host's model files: any bytes as "bolt.prt.1". A file must load or be refused
// with a reason, never end the host, and a loaded model must save again; depth is where
// such files hurt, so the corpus holds deep ones (run with -max_len of a few hundred
// kilobytes).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "session/model.h"
#include "session/model_files.h"
#include "fuzz/scratch_folder.h"

namespace {

// Where the input is written for the reader under test.
const std::string& scratchFolder() {
  static const std::string path = zamfuzz::scratchFolder("/tmp/fuzz_model_file_XXXXXX");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string folder = scratchFolder();
  const std::string path = folder + "/bolt.prt.1";
  zamfuzz::writeScratchFile(path, data, size);
  host::ModelFileError error;
  const auto model = host::loadModelFile(folder, "bolt.prt", &error);
  if (!model) {
    if (error.message.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  // What was read can be written back and read again.
  const std::string text = host::modelToJson(*model).dump(2);
  (void)host::modelFromJson(nlohmann::json::parse(text));
  return 0;
}
