// The parameter watch: a warning label in the corner of the current window while the
// current model's parameter zam_check_parameter does not hold zam_check_parameter_value.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "engine/frame/toolkit_failure.h"
#include "foundation/settings/configuration.h"
#include "foundation/messages/creo_message.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "object/model.h"
#include "object/pfc.h"
#include "shell/entry_points/hooks.h"
#include "toolkit/toolkit.h"
#include "ui/ui.h"

namespace zam {

namespace {

constexpr const char* kWatchCommand = "ZAMATCmd";
constexpr const char* kDrawingArea = "proe_win";
constexpr const char* kWarningLabel = "zam_parameter_lb";

struct ParameterWatch {
  int hookId = 0;
};

ParameterWatch& watch() {
  static ParameterWatch w;
  return w;
}

int doNothing(uiCmdCmdId, uiCmdValue*, void*) { return 0; }

// The expected value read as the host's runtime reads a number from text: leading
// blanks, a sign and as many digits as there are; no number at all reads as 0.
long long leadingInteger(const std::string& text) {
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return value;
}

double leadingReal(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

bool valueMatches(const pfcParamValue& value, const std::u16string& expected) {
  const std::string narrow = toUtf8(expected);
  switch (value.Getdiscr()) {
    case pfcPARAM_BOOLEAN:
      return expected == (value.GetBoolValue() ? u"1" : u"0");
    case pfcPARAM_STRING:
      return value.GetStringValue() == expected;
    case pfcPARAM_INTEGER:
      return value.GetIntValue() == leadingInteger(narrow);
    case pfcPARAM_DOUBLE:
      // Exact, as the expected value is written: 2.5 is 2.5, 2.50001 is not.
      return value.GetDoubleValue() == leadingReal(narrow);
    default:
      // A note or a value without a type has nothing to compare with.
      return false;
  }
}

// Whether the current model's parameter differs from the expected value. Without a
// current model nothing is watched.
bool currentModelMismatches() {
  const Settings& s = getSettings();
  bool mismatch = false;
  toolkitScope([&] {
    const pfcSession_ptr session = pfcGetProESession();
    const pfcModel_ptr model = session ? session->GetCurrentModel() : nullptr;
    if (!model) return;
    mismatch = true;
    const pfcParameter_ptr parameter = model->GetParam(xstring(s.checkParameter));
    if (parameter && valueMatches(*parameter->GetValue(), s.checkParameterValue))
      mismatch = false;
  });
  return mismatch;
}

// The dialog that shows the current window; empty when there is none.
std::string currentWindowDialog() {
  int window = -1;
  if (ProWindowCurrentGet(&window) != PRO_TK_NO_ERROR) return {};
  char* dialog = nullptr;
  if (ProNavigatorpanePHolderDevicenameGet(window, &dialog) != PRO_TK_NO_ERROR || !dialog)
    return {};
  std::string name = dialog;
  ProStringFree(dialog);
  return name;
}

void showWarningLabel(const std::string& dialog) {
  const char* d = dialog.c_str();
  // The label keeps what it was given while it stays; only a new one is dressed.
  if (ProUIDrawingareaLabelAdd(d, kDrawingArea, kWarningLabel) != PRO_TK_NO_ERROR) return;
  const Settings& s = getSettings();
  ProUILabelEnableResizing(d, kWarningLabel);
  ProUILabelTextSet(d, kWarningLabel, u"");
  ProUILabelAnchorSet(d, kWarningLabel, 0, 0, PRO_B_TRUE);
  ProUILabelPositionSet(d, kWarningLabel, 0, 0);
  const std::u16string help = s.checkParameter + u" is not set to " + s.checkParameterValue;
  ProUILabelHelptextSet(d, kWarningLabel, help.c_str());
  const std::string bitmap = getInstallRoot() + "text/usascii/resource/zam_parameter_wrong.png";
  ProUILabelBitmapSet(d, kWarningLabel, bitmap.c_str());
}

}  // namespace

void installParameterWatch() {
  if (getSettings().checkParameter.empty()) return;
  watch().hookId = registerHook(&checkParameterWatch);
  uiCmdCmdId command = nullptr;
  ProCmdActionAdd(kWatchCommand, &doNothing, 2, &hookCommandAccess, PRO_B_FALSE, PRO_B_FALSE,
                  &command);
  ProCmdIconSet(command, "invisible.png");
  ProCmdDesignate(command, "ZAM ATBtn", "ZAM ATHlp", "ZAM ATDesc", kMessageFile);
}

void removeParameterWatch() {
  if (getSettings().checkParameter.empty()) return;
  unregisterHook(watch().hookId);
  watch().hookId = 0;
  const std::string dialog = currentWindowDialog();
  if (!dialog.empty()) ProUIDrawingareaLabelRemove(dialog.c_str(), kDrawingArea, kWarningLabel);
}

int checkParameterWatch() {
  const bool mismatch = !getSettings().checkParameter.empty() && currentModelMismatches();
  const std::string dialog = currentWindowDialog();
  if (dialog.empty()) return 0;
  if (mismatch)
    showWarningLabel(dialog);
  else
    ProUIDrawingareaLabelRemove(dialog.c_str(), kDrawingArea, kWarningLabel);
  return 0;
}

}  // namespace zam
