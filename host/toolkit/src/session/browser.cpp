// The browser beside each window: it shows one address at a time.
#include "internal/toolkit.h"
#include "toolkit/session/session.h"

using host::session;

extern "C" {

ProError ProWindowURLShow(int windowId, const ProCharW* url) {
  HOST_CALL("ProWindowURLShow");
  if (!url || !*url) return PRO_TK_BAD_INPUTS;
  for (const auto& window : session().windows) {
    if (window.id != windowId) continue;
    session().browserUrls[windowId] = std::u16string(host::wideView(url));
    return PRO_TK_NO_ERROR;
  }
  return PRO_TK_BAD_INPUTS;
}

}  // extern "C"
