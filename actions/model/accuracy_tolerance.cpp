// Model accuracy and tolerance standard.
#include "actions/model/attribute_numbers.h"
#include "actions/materials/densities.h"
#include "engine/frame/action_frame.h"
#include "engine/frame/applicability.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// A family-table instance takes its accuracy and tolerances from its generic. The frame
// has counted the action already, as for any action that got past its filter.
bool refusedAsInstance(ProMdl model) {
  if (isInstance(model) != kConditionTrue) return false;
  writeLogMessage(msg::kModelIsInstanceActionCanceled, LOG_WARNING);
  return true;
}

// The host changes the accuracy type only in its model-properties dialog when the model
// will not take a type change directly; this macro drives that dialog.
std::u16string accuracyTypeMacro(ProAccuracyType type) {
  const std::u16string item = type == PRO_ACCURACY_ABSOLUTE ? u"item_absol" : u"item_regen";
  return u"~ Command `ProCmdMmModelProperties` ;~ Activate `mdlprops_dlg` "
         u"`ACCURACY_lay_Controls.push_Change.lay_instance`;~ Select `setup_accuracy_dlg` "
         u"`cmb_Type_Choose` 1 `" +
         item + u"`;~ Activate `setup_accuracy_dlg` `pushbt_OK`;~ Activate `mdlprops_dlg` `DlgClose_push`;";
}

// Sets type and value, through the dialog macro when the host refuses a type change.
// When even that fails, the macro back to `currentType` waits in the host's queue, so the
// host's next run of its queue undoes the switch the first macro made.
bool setAccuracyOf(ProMdl model, ProAccuracyType type, double value, ProAccuracyType currentType) {
  if (ProSolidAccuracySet(model, type, value) == PRO_TK_NO_ERROR) return true;
  if (type == currentType) return false;
  writeLogLine(u"accuracy change through mapkey", LOG_WARNING);
  ProMacroLoad(accuracyTypeMacro(type).c_str());
  ProMacroExecute();
  if (ProSolidAccuracySet(model, type, value) == PRO_TK_NO_ERROR) return true;
  ProMacroLoad(accuracyTypeMacro(currentType).c_str());
  return false;
}

}  // namespace

int setAccuracy(ActionContext& c) {
  if (refusedAsInstance(c.model)) return kActionNotApplicable;
  ProAccuracyType type;
  XmlText text;
  if (c.find(u"absolute")) {
    type = PRO_ACCURACY_ABSOLUTE;
    text = c.attribute(u"absolute");
  } else if (c.find(u"relative")) {
    type = PRO_ACCURACY_RELATIVE;
    text = c.attribute(u"relative");
  } else {
    writeLogLine(u"setAccuracy - definition error", LOG_ERROR);
    return kActionDone;
  }
  // Checked before anything changes: read in part, a mistyped value would be accuracy 0.
  const auto value = readAttributeDecimal(text);
  if (value.reading == NumberReading::kOutOfRange) {
    writeLogMessage(msg::kCantParseAccuracy, LOG_ERROR);
    return kActionDone;
  }
  if (value.reading == NumberReading::kNoNumber) {
    writeLogLine(u"setAccuracy - definition error", LOG_ERROR);
    return kActionDone;
  }
  setMissingDensities(c.model);
  ProAccuracyType oldType{};
  double oldValue = 0;
  if (ProSolidAccuracyGet(c.model, &oldType, &oldValue) != PRO_TK_NO_ERROR ||
      !setAccuracyOf(c.model, type, value.value, oldType)) {
    writeLogMessage(msg::kSetValueFailed, LOG_ERROR);
    return kActionDone;
  }
  if (ProSolidRegenerate(c.model, PRO_REGEN_NO_RESOLVE_MODE) == PRO_TK_NO_ERROR) {
    writeLogIndentedMessage(msg::kNewValueSet, LOG_INFO, 1);
    markChanged(1);
    return kActionDone;
  }
  writeLogMessage(msg::kSetValueFailed, LOG_ERROR);
  // The old type may need the dialog macro as well, when the new one came through it.
  if (setAccuracyOf(c.model, oldType, oldValue, type))
    ProSolidRegenerate(c.model, PRO_REGEN_NO_RESOLVE_MODE);
  return kActionDone;
}

int setTolerance(ActionContext& c) {
  if (refusedAsInstance(c.model)) return kActionNotApplicable;
  // Checked before anything changes: a class outside 0 to 4 would still switch the
  // model to ISO on the way to its error.
  const auto tol = readAttributeInteger(c.attribute(u"tol"));
  if (tol.reading != NumberReading::kNumber || tol.value < 0 || tol.value > 4) {
    writeLogLine(u"setTolerance - definition error", LOG_ERROR);
    return kActionDone;
  }
  setMissingDensities(c.model);
  if (tol.value == 0) {
    ProSolidToleranceStandardSet(c.model, PRO_TOLERANCE_STANDARD_ANSI);
  } else {
    ProSolidToleranceStandardSet(c.model, PRO_TOLERANCE_STANDARD_ISO);
    ProSolidModelclassSet(c.model, static_cast<ProTolClass>(tol.value - 1));
  }
  markChanged(1);
  return kActionDone;
}

}  // namespace zam
