#include "engine/run/start_button.h"

#include "engine/run/run_dialog.h"
#include "engine/run/run_hooks.h"
#include "engine/run/runner.h"
#include "foundation/messages/creo_message.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"
#include "ui/ui.h"

namespace zam {

namespace {

// Whether the host's current model is the one the model table was built for; the
// messages on the way say what differs.
bool currentModelIsRemembered() {
  const Settings& s = getSettings();
  ProMdl current = nullptr;
  if (ProMdlCurrentGet(&current) != PRO_TK_NO_ERROR) {
    showCreoMessage("<ZAM> No current Model", 0);
    return false;
  }
  ProMdlName name{};
  ProMdlExtension extension{};
  if (ProMdlMdlnameGet(current, name) != PRO_TK_NO_ERROR ||
      ProMdlExtensionGet(current, extension) != PRO_TK_NO_ERROR) {
    showCreoMessage("<ZAM> Model has no name", 0);
    return false;
  }
  if (!sys::equalsIgnoreCase(std::u16string_view(name), s.rememberedModelName) ||
      !sys::equalsIgnoreCase(std::u16string_view(extension), s.rememberedModelExtension)) {
    showCreoMessage(std::u16string_view(name), 0);
    showCreoMessage(std::u16string_view(extension), 0);
    return false;
  }
  return true;
}

void warnNotCurrent() {
  const Settings& s = getSettings();
  showCreoMessage("<ZAM> Model that should worked is not current model", 0);
  showCreoMessage(s.rememberedModelName, 0);
  showCreoMessage(s.rememberedModelExtension, 0);
  ProBoolean graphics = PRO_B_FALSE;
  if (ProGraphicsModeGet(&graphics) != PRO_TK_NO_ERROR || graphics != PRO_B_TRUE) return;
  ProUIMessageButton* buttons = nullptr;
  if (ProArrayAlloc(1, sizeof(ProUIMessageButton), 1, reinterpret_cast<void**>(&buttons)) !=
      PRO_TK_NO_ERROR)
    return;
  buttons[0] = PRO_UI_MESSAGE_OK;
  ProUIMessageButton pressed = PRO_UI_MESSAGE_OK;
  ProUIMessageDialogDisplay(PROUIMESSAGE_WARNING, u"Warning",
                            u"Model that should worked is not current model", buttons,
                            PRO_UI_MESSAGE_OK, &pressed);
  ProArrayFree(reinterpret_cast<void**>(&buttons));
}

}  // namespace

int startRunFromDialog() {
  const Settings& s = getSettings();
  if (s.noProNotifications != 1) unsetListRefreshNotifications();
  int count = 0;
  char** names = nullptr;
  if (ProUIOptionmenuNamesGet(s.mainDialogName.c_str(), kActionListChooser, &count, &names) !=
          PRO_TK_NO_ERROR ||
      count == 0) {
    if (names) ProStringarrayFree(names, count);
    showCreoMessage("<ZAM> NO ACTIONLISTS", 0);
    return 1;
  }
  ProStringarrayFree(names, count);
  if (!currentModelIsRemembered()) {
    warnNotCurrent();
    return 1;
  }
  return startActionListRun();
}

void UsrOKAction(char* /*dialog*/, char* /*component*/, ProAppData /*data*/) {
  // A refused start leaves the dialog open, and its table must go on following the
  // user: the notifications that a run would set again at its end are set now.
  if (startRunFromDialog() != 0 && getSettings().noProNotifications != 1 &&
      runHooks().setListRefreshNotifications)
    runHooks().setListRefreshNotifications();
}

}  // namespace zam
