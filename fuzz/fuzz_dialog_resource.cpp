// The host's dialog resource reader on any bytes: a dialog is made from it or refused with
// a status, and a made one can be destroyed again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/scratch_folder.h"
#include "session/session.h"
#include "ui/dialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = zamfuzz::scratchFolder("/tmp/fuzz_dialog_resource_XXXXXX");
  host::session().textFolder = folder;
  zamfuzz::writeScratchFile(folder + "/fuzz.res", data, size);
  const ProError made = ProUIDialogCreate("fuzz", "fuzz");
  if (made == PRO_TK_NO_ERROR) {
    if (ProUIDialogDestroy("fuzz") != PRO_TK_NO_ERROR) std::abort();
  } else if (made != PRO_TK_INVALID_FILE) {
    // The file is there and readable: anything but a refusal of its content is a fault.
    std::abort();
  }
  return 0;
}
