// setAppearance: a named appearance of the host's gallery applied by user-interface macros,
// to the whole model or to the surfaces of features chosen by name or by type.
#include <string>

#include "engine/frame/action_frame.h"
#include "foundation/settings/helpers.h"
#include "foundation/text/name_pattern.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// Passed to substitutePlaceholders as the limit for the finished name; a name over it sets
// tooLong, and setAppearance then leaves without running a macro.
constexpr size_t kAppearanceNameCapacity = 260;

// Ends inside an open backquote, so the appearance name has to follow directly. This head first
// selects `node0`, the tree's root, which makes the whole model the target. With the name Steel,
// the joined text reads ...NamesList` 1 `Steel`;~ Close and so on.
constexpr std::u16string_view kModelMacroHead =
    u"~Select `main_dlg_cur` `PHTLeft.AssyTree` 1 `node0`;~ Activate `main_dlg_cur` "
    u"`page_View_control_btn` 1;~ Select `main_dlg_cur` `View:ProCmdViewGallery`;~ Select "
    u"`main_dlg_cur` `ProCmdViewGallery_layoutph.palette_holder.myAppPalette.NamesList` 1 `";
// Does not touch the model tree: the appearance goes to whatever the selection buffer holds, so
// the buffer must be filled before this macro runs.
constexpr std::u16string_view kSelectionMacroHead =
    u"~ Activate `main_dlg_cur` `page_View_control_btn` 1;~ Select `main_dlg_cur` "
    u"`View:ProCmdViewGallery`;~ Select `main_dlg_cur` "
    u"`ProCmdViewGallery_layoutph.palette_holder.myAppPalette.NamesList` 1 `";
// Starts with the backquote that closes the name left open by either head.
constexpr std::u16string_view kMacroTail =
    u"`;~ Close `main_dlg_cur` `View:ProCmdViewGallery`; ~ Command `ProCmdViewGallery`";

// What the selection visit reads.
struct GallerySelectionState {
  std::u16string complModel;
  std::u16string namePattern;
  int chosenType = 0;
};
// The visits are started with null application data, so the criteria reach selectFeatureSurfaces
// through this one shared object. setAppearance must fill it before ProSolidFeatVisit.
GallerySelectionState& gallerySelectionState() {
  static GallerySelectionState state;
  return state;
}

// Answers PRO_TK_NO_ERROR even when no selection could be allocated, because another status would
// end the visit and leave the remaining surfaces unselected.
ProError selectSurface(ProGeomitem* item, ProError, ProAppData) {
  ProSelection selection = nullptr;
  if (ProSelectionAlloc(nullptr, item, &selection) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  ProSelbufferSelectionAdd(selection);
  ProSelectionFree(&selection);
  return PRO_TK_NO_ERROR;
}

ProError selectFeatureSurfaces(ProFeature* feature, ProError, ProAppData) {
  const GallerySelectionState& s = gallerySelectionState();
  // Zeroed first, so a feature whose name cannot be read is matched as an empty name.
  ProName name{};
  ProModelitemNameGet(feature, name);
  bool chosen = false;
  if (s.complModel == u"2") {
    chosen = matchName(s.namePattern, name) == 1;
  } else if (s.complModel == u"3") {
    int type = 0;
    chosen = ProFeatureTypeGet(feature, &type) == PRO_TK_NO_ERROR && type == s.chosenType;
  }
  if (!chosen) return PRO_TK_NO_ERROR;
  const ProError status = ProFeatureGeomitemVisit(feature, PRO_SURFACE, selectSurface, nullptr, nullptr);
  // A chosen feature without surfaces (a datum, say) must not end the visit: the features
  // after it would never be selected.
  return status == PRO_TK_E_NOT_FOUND ? PRO_TK_NO_ERROR : status;
}

void runGalleryMacro(std::u16string_view head, const std::u16string& named) {
  std::u16string macro(head);
  macro += named;
  macro += kMacroTail;
  // Loading only queues the macro; the execute call runs it, and is not reached when loading
  // fails.
  if (ProMacroLoad(macro.c_str()) != PRO_TK_NO_ERROR || ProMacroExecute() != PRO_TK_NO_ERROR)
    writeLogLine(u"The appearance macro could not be run", LOG_ERROR);
}

}  // namespace

int setAppearance(ActionContext& c) {
  std::u16string named;
  bool carried = false, tooLong = false;
  substitutePlaceholders(named, kAppearanceNameCapacity, c.attribute(u"named"), c.model, u"`", &carried,
                         &tooLong);
  if (carried) {
    // A backquote ends the macro's argument: what follows it would run as macro commands.
    writeLogLine(format("A value put into the appearance name %s holds a backquote: the macro is not run",
                        c.attribute(u"named")),
                 LOG_ERROR);
    return kActionDone;
  }
  // Nothing has been selected or changed yet, so leaving here has no effect on the model.
  if (tooLong || named.empty()) return kActionDone;
  const XmlText complModel = c.attribute(u"complModel");
  if (complModel == u"1") {
    writeLogIndented(u"complete Model", LOG_INFO, 1);
    runGalleryMacro(kModelMacroHead, named);
    markChanged(1);
    writeLogIndentedMessage(msg::kModelColorSet, LOG_INFO, 1);
    return kActionDone;
  }
  GallerySelectionState& s = gallerySelectionState();
  s.complModel = std::u16string(complModel);
  s.namePattern = std::u16string(c.attribute(u"kename"));
  s.chosenType = featureTypeFromIndex(c.attribute(u"selft"));
  // Empties the buffer first, otherwise items the user had selected before would receive the
  // appearance too.
  ProSelbufferClear();
  ProSolidFeatVisit(c.model, selectFeatureSurfaces, nullptr, nullptr);
  runGalleryMacro(kSelectionMacroHead, named);
  markChanged(1);
  writeLogIndentedMessage(msg::kSelectedFeaturesColorSet, LOG_INFO, 1);
  return kActionDone;
}

}  // namespace zam
