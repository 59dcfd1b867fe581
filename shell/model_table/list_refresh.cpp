/*
 * Refills the main dialog's model table when Creo reports another model, another window or a
 * changed model. Refills go through reloadFiltered, which calls the table code by way of
 * mainDialogParts() and does nothing for entries not installed. onCurrentModelChanged shares the
 * remembered name and extension with the table fill.
 */
#include "shell/model_table/list_refresh.h"

#include "engine/run/run_state.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "shell/dialogs/dialog_parts.h"
#include "system/clock.h"
#include "toolkit/toolkit.h"
#include "ui/ui.h"

namespace zam {

namespace {

constexpr long long kEventsOfARunEnd = 2;  // seconds after a run whose events are its own
constexpr size_t kRememberedExtensionChars = 31;
constexpr size_t kRememberedNameChars = 179;

void bringDialogForward() {
  const char* dialog = getSettings().mainDialogName.c_str();
  ProUIDialogHide(dialog);
  ProUIDialogShow(dialog);
}

}  // namespace

int reloadFiltered() {
  const MainDialogParts& parts = mainDialogParts();
  if (parts.clearModelTable) parts.clearModelTable();
  return parts.fillModelTable ? parts.fillModelTable(nullptr) : 0;
}

void ReloadFiltered(char* /*dialog*/, char* /*component*/, ProAppData /*data*/) {
  reloadFiltered();
}

ProError onModelRetrieveNotification() {
  reloadFiltered();
  return PRO_TK_NO_ERROR;
}

ProError onModelNotification() {
  reloadFiltered();
  return PRO_TK_NO_ERROR;
}

ProError onCurrentModelChanged() {
  // After a run that ended at second 100, an event at 101 is dropped (1 < 2) and one at 102 is
  // handled.
  if (sys::currentSeconds() - runState().lastRunEndTime < kEventsOfARunEnd) return PRO_TK_NO_ERROR;
  ProMdl current = nullptr;
  if (ProMdlCurrentGet(&current) != PRO_TK_NO_ERROR || !current) {
    reloadFiltered();
  } else {
    ProMdlName name{};
    ProMdlExtension extension{};
    if (ProMdlMdlnameGet(current, name) == PRO_TK_NO_ERROR &&
        ProMdlExtensionGet(current, extension) == PRO_TK_NO_ERROR) {
      Settings& s = getSettings();
      const std::u16string nameText = name;
      const std::u16string extensionText = extension;
      // Switching to a window with the same model must not refill, because a refill would throw
      // away the user's ticks.
      if (nameText != s.rememberedModelName || extensionText != s.rememberedModelExtension) {
        s.rememberedModelExtension = cutText(extensionText, kRememberedExtensionChars);
        s.rememberedModelName = cutText(nameText, kRememberedNameChars);
        reloadFiltered();
      }
    }
  }
  bringDialogForward();
  return PRO_TK_NO_ERROR;
}

}  // namespace zam
