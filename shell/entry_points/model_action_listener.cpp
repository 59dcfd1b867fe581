/*
 * Starts the after-open trigger once after a retrieval. OnAfterModelRetrieveAll sets a flag and
 * keeps the descriptor; the next OnBeforeModelDisplay that finds a usable model clears the flag
 * and calls runAfterOpenTrigger. OnAfterModelRetrieve just shows a message.
 */
#include "shell/entry_points/model_action_listener.h"

#include "foundation/messages/creo_message.h"
#include "foundation/settings/settings.h"
#include "shell/entry_points/triggers.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

std::u16string fullNameOf(const pfcModel_ptr& model) {
  try {
    return model ? model->GetFullName() : std::u16string();
  } catch (const xthrowable&) {
    return {};
  }
}

}  // namespace

void modelactionlistener::OnAfterModelRetrieve(const pfcModel_ptr& model) {
  showCreoMessage(u"after retrieve " + fullNameOf(model), 0);
}

void modelactionlistener::OnAfterModelRetrieveAll(const pfcModelDescriptor_ptr& descriptor) {
  showCreoMessage(u"after retrieve all " + (descriptor ? descriptor->GetFullName() : u""), 0);
  retrieveAll_ = true;
  remembered_ = descriptor;
}

void modelactionlistener::OnBeforeModelDisplay(const pfcModel_ptr& model) {
  if (!retrieveAll_ || !model) return;
  showCreoMessage("FIRST DISPLAY", 0);
  try {
    showCreoMessage(model->GetFileName(), 0);
    showCreoMessage(model->GetFullName(), 0);
  } catch (const xthrowable&) {
    return;
  }
  ProMdl handle = wfcGetHandleFromObject(model);
  ProMdlType type = PRO_MDL_UNUSED;
  if (ProMdlTypeGet(handle, &type) == PRO_TK_NO_ERROR && type != PRO_MDL_PART &&
      type != PRO_MDL_ASSEMBLY && type != PRO_MDL_DRAWING) {
    // A model shown for another (a format, a layout): the trigger acts on the model
    // that was retrieved.
    handle = nullptr;
    // A null descriptor leaves the handle null, so the flag stays set and a later display tries
    // again.
    if (remembered_) {
      try {
        handle = wfcGetHandleFromObject(pfcGetCurrentSession()->RetrieveModel(remembered_));
      } catch (const xthrowable&) {
        handle = nullptr;
      }
    }
  }
  if (!handle) return;
  if (!getSettings().waitOnCurrent) {
    // Cleared before the run, so a display that the run itself causes finds no pending retrieval
    // and starts nothing.
    retrieveAll_ = false;
    runAfterOpenTrigger(handle);
    return;
  }
  // With waitOnCurrent set, the trigger works on the session's current model, which may differ
  // from the one about to be displayed.
  ProMdl current = nullptr;
  if (ProMdlCurrentGet(&current) != PRO_TK_NO_ERROR) return;  // the next display tries again
  retrieveAll_ = false;
  runAfterOpenTrigger(current);
}

}  // namespace zam
