// Regenerating a model, and computing its mass properties.
#include "actions/model/attribute_numbers.h"
#include "actions/materials/densities.h"
#include "engine/frame/action_frame.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// Used when maxTimes holds text that is no number; an empty maxTimes regenerates nothing.
constexpr int kPassesWhenUnreadable = 3;

// One pass over the model; the status of its regeneration.
ProError regeneratePass(ProMdl model, int flags) {
  ProMdlType type{};
  // PRO_TK_NO_ERROR is 0, so the branch is taken for any failing status.
  if (const ProError e = ProMdlTypeGet(model, &type)) {
    writeLogMessage(msg::kRegenerateModelFailed, LOG_ERROR);
    return e;
  }
  // A drawing is not a solid: it has its own regeneration call, which takes no flags, and it skips
  // the density step below.
  if (type == PRO_MDL_DRAWING) {
    const ProError status = ProDwgDraftRegenerate(model);
    if (status != PRO_TK_NO_ERROR) writeLogMessage(msg::kRegenerateDrawingFailed, LOG_ERROR);
    return status;
  }
  setMissingDensities(model);
  ProError status = ProSolidRegenerate(model, flags);
  // The host asks for a second regeneration once; its answer stands.
  if (status == PRO_TK_REGEN_AGAIN) status = ProSolidRegenerate(model, flags);
  // Unattached features are only a warning in the log, but the status is still returned as it is,
  // so regenerateModel neither reports success nor counts a change when this was the last pass.
  if (status == PRO_TK_UNATTACHED_FEATS) writeLogMessage(msg::kUnattachedFeaturesNoError, LOG_WARNING);
  else if (status != PRO_TK_NO_ERROR) writeLogMessage(msg::kRegenerateModelFailed, LOG_ERROR);
  return status;
}

void refreshTrees(ProMdl model) {
  writeLogIndented(u"Refresh the model tree", LOG_INFO, 1);
  // All three refreshes run whatever the others answer, so the log line can give their three
  // statuses together.
  const ProError tree = ProTreetoolRefresh(model);
  const ProError detail = ProDetailtreeRefresh(model, 0);
  const ProError window = ProWindowRefresh(-1);
  // The regeneration is done whatever the display answers; say what stayed stale.
  if (tree != PRO_TK_NO_ERROR || detail != PRO_TK_NO_ERROR || window != PRO_TK_NO_ERROR)
    writeLogLine(format("Failure while refresh the model tree (%d, %d, %d)", static_cast<int>(tree),
                        static_cast<int>(detail), static_cast<int>(window)),
                 LOG_ERROR);
}

}  // namespace

int regenerateModel(ActionContext& c) {
  const XmlText maxTimes = c.attribute(u"maxTimes");
  if (maxTimes.empty()) return kActionDone;
  const auto count = readAttributeInteger(maxTimes);
  int passes = count.value;
  if (count.reading != NumberReading::kNumber) {
    writeLogMessage(msg::kCantCastIntegerValue, LOG_ERROR);
    passes = kPassesWhenUnreadable;
  }
  const int flags = c.attribute(u"forceRegen") == u"true" ? PRO_REGEN_NO_RESOLVE_MODE : PRO_REGEN_NO_FLAGS;
  ProError status = PRO_TK_NO_ERROR;
  // A failing pass does not stop the loop, and the last status stands for the whole run. If passes
  // 1 and 2 of 3 fail and the third succeeds, both failures are logged and the model still counts
  // as regenerated.
  for (int pass = 0; pass < passes; ++pass) status = regeneratePass(c.model, flags);
  if (c.attribute(u"updateModelTree") == u"true") refreshTrees(c.model);
  if (status == PRO_TK_NO_ERROR) {
    writeLogIndentedMessage(msg::kModelRegenerated, LOG_INFO, 1);
    markChanged(1);
  }
  return kActionDone;
}

int regenerateMass(ActionContext& c) {
  const XmlText cs = c.attribute(u"cs");
  const std::u16string name(cs);
  ProMassProperty properties{};
  // The call is made for the computation itself: only its status is used and the values are
  // dropped. An empty name is passed as null, which stands for the default coordinate system.
  const ProError status = ProSolidMassPropertyGet(c.model, name.empty() ? nullptr : name.c_str(), &properties);
  if (status == PRO_TK_NO_ERROR) {
    writeLogIndentedMessage(msg::kMassComputationSolved, LOG_INFO, 1);
    markChanged(1);
  } else if (status == PRO_TK_E_NOT_FOUND) {
    writeLogMessage(msg::kCoordinateSystemNotFound, LOG_ERROR);
  } else {
    writeLogMessage(msg::kComputeMassFailed, LOG_ERROR);
  }
  return kActionDone;
}

}  // namespace zam
