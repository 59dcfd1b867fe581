// Action groups over the components of an assembly (rework mode "8"): each component's
// model once, a sub-assembly's own components before it when the group asks for it.
#include <string>

#include "engine/groups/group_modes.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"

namespace zam {

namespace {

// Runs an action group's tasks on the models placed in an assembly. reworkComponents can first run
// them on the current model, then starts a feature visit whose callback picks out components,
// finds each one's model and, in recursive mode, starts the same visit inside a sub-assembly. One
// GroupVisitContext serves all levels and carries the group, the flag and the record of visited
// models, so a model met again at another place or depth is passed over.
void info(std::u16string_view text, int level) { writeLogIndented(text, LOG_INFO, level); }

// A status that can't be read counts as not suppressed, so the component's model is still looked
// up.
bool isSuppressed(ProFeature* feature) {
  ProFeatStatus status{};
  if (ProFeatureStatusGet(feature, &status) != PRO_TK_NO_ERROR) return false;
  return status == PRO_FEAT_PROG_SUPPRESSED || status == PRO_FEAT_SUPPRESSED ||
         status == PRO_FEAT_FAMTAB_SUPPRESSED;
}

}  // namespace

void runSubtasksOnComponents(GroupVisitContext& context, ProMdl model) {
  ProMdlType type{};
  if (!model || ProMdlTypeGet(model, &type) != PRO_TK_NO_ERROR ||
      (type != PRO_MDL_ASSEMBLY && type != PRO_MDL_PART))
    return;
  ProSolidFeatVisit(model, runSubtasksOnComponentVisit, nullptr, &context);
}

// Returns PRO_TK_NO_ERROR on every path, because another value would end the feature visit and
// leave later components without their tasks.
ProError runSubtasksOnComponentVisit(ProFeature* feature, ProError, ProAppData data) {
  auto& context = *static_cast<GroupVisitContext*>(data);
  int featureType = 0;
  if (ProFeatureTypeGet(feature, &featureType) != PRO_TK_NO_ERROR || featureType != PRO_FEAT_COMPONENT ||
      isSuppressed(feature))
    return PRO_TK_NO_ERROR;
  ProMdl model = nullptr;
  if (ProAsmcompMdlGet(feature, &model) != PRO_TK_NO_ERROR || !model) {
    ProMdlType wantedType{};
    ProName wanted{};
    const bool named = ProAsmcompMdlMdlnameGet(feature, &wantedType, wanted) == PRO_TK_NO_ERROR;
    writeLogLine(format("The model of component %d is not in session%s%s: skipped", feature->id,
                        named ? u" : " : u"", named ? std::u16string(wanted) : std::u16string()),
                 LOG_ERROR);
    return PRO_TK_NO_ERROR;
  }
  ProPath origin{};
  // A model never saved has no file to come from: its key is its name alone.
  if (const ProError status = ProMdlOriginGet(model, origin);
      status != PRO_TK_NO_ERROR && status != PRO_TK_E_NOT_FOUND)
    return PRO_TK_NO_ERROR;
  ProMdlName name{};
  ProMdlType type{};
  if (ProMdlMdlnameGet(model, name) != PRO_TK_NO_ERROR || ProMdlFiletypeGet(model, &type) != PRO_TK_NO_ERROR)
    return PRO_TK_NO_ERROR;
  std::u16string shown = name;
  if (!context.visit(std::u16string(origin) + shown)) {
    info(u"already visited, no second visit", 2);
    return PRO_TK_NO_ERROR;
  }
  std::u16string typeText;
  if (type == PRO_MDL_PART) {
    typeText = u".PRT";
  } else if (type == PRO_MDL_ASSEMBLY) {
    // Descending first gives a bottom-up order: with part P in sub-assembly A, P's tasks run
    // before A's. A is displayed only after the descent, which has displayed P.
    if (context.recursive) ProSolidFeatVisit(model, runSubtasksOnComponentVisit, nullptr, &context);
    typeText = u".ASM";
  } else {
    return PRO_TK_NO_ERROR;
  }
  info(shown, 1);
  ProMdlDisplay(model);
  runSubtasks(context.group, model, shown, typeText);
  return PRO_TK_NO_ERROR;
}

void reworkComponents(ActionContext& c) {
  if (c.attribute(u"curmod") == u"true") {
    // The tasks get local variables, so a change to these arguments doesn't reach c, whose model
    // the walk below starts from.
    ProMdl model = c.model;
    std::u16string name = c.modelName, type = c.modelType;
    runSubtasks(c.action, model, name, type);
  }
  GroupVisitContext context;
  context.group = c.action;
  context.recursive = c.attribute(u"recsel") == u"true";
  runSubtasksOnComponents(context, c.model);
  info(u"Clean up memory and reshow first model", 1);
  context.clearVisited();
  if (c.model) ProMdlDisplay(c.model);
}

}  // namespace zam
