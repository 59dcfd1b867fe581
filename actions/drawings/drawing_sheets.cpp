// Small actions on the state of a drawing: the drawing's current model, the scale of the
// current sheet, erasing annotations and showing the axes of unbend features.
#include <string>

#include "actions/drawings/drawing_placement.h"
#include "engine/frame/action_frame.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/text/name_pattern.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/session/core.h"
#include "toolkit/drawings/detail_notes.h"
#include "toolkit/drawings/drawing.h"
#include "toolkit/drawings/drawing_annotations.h"
#include "toolkit/features/features.h"
#include "toolkit/states/saved_views.h"
#include "toolkit/session/selection.h"
#include "toolkit/session/session.h"
#include "toolkit/drawings/sheets.h"
#include "toolkit/models/structure.h"

namespace zam {

namespace {

// showUnbendAxes compares the type of each visited feature with this number and passes over the
// feature when they differ.
constexpr int kUnbendFeatureType = 954;

// The name a user sees for a model of a drawing: its name with the extension of its type.
std::u16string nameWithExtension(ProMdl model) {
  ProName name{};
  // The type starts as unused, so a model whose type is not reported, or is none of the three
  // below, keeps its bare name. A part named BRACKET gives BRACKET.prt.
  ProMdlType type = PRO_MDL_UNUSED;
  if (ProMdlNameGet(model, name) != PRO_TK_NO_ERROR) return std::u16string();
  ProMdlTypeGet(model, &type);
  std::u16string out(name);
  if (type == PRO_MDL_PART) out += u".prt";
  else if (type == PRO_MDL_ASSEMBLY) out += u".asm";
  else if (type == PRO_MDL_MFG) out += u".mfg";
  return out;
}

// Fills the placeholders of an attribute from the action's own model, so a pattern or a scale can
// depend on the drawing being worked.
std::u16string substituted(ActionContext& c, std::u16string_view attribute) {
  std::u16string out;
  substitutePlaceholders(out, 260, c.attribute(attribute), c.model);
  return out;
}

// The erase visits of removeAllAnnotations share this action. `data` is the drawing handle itself,
// not a pointer to one. It reports no error even when the host refuses an erasure, because any
// other status would end the visit and leave the later items in place.
ProError eraseFromDrawing(ProModelitem* item, ProError /*status*/, ProAppData data) {
  ProDrawingAnnotationErase(static_cast<ProDrawing>(data), item);
  return PRO_TK_NO_ERROR;
}

// Runs once for each solid and passes the same drawing on to eraseFromDrawing. The flag chooses
// reference dimensions in the first visit and ordinary ones in the second, so neither visit can
// stand in for the other.
ProError eraseSolidDimensions(ProSolid solid, ProError /*status*/, ProAppData data) {
  ProSolidDimensionVisit(solid, PRO_B_TRUE, eraseFromDrawing, nullptr, data);
  ProSolidDimensionVisit(solid, PRO_B_FALSE, eraseFromDrawing, nullptr, data);
  return PRO_TK_NO_ERROR;
}

// Carries the drawing and view to showUnbendAxes. It lives on the stack of showUnbendInView, which
// suffices because the feature visit calls back before it returns.
struct UnbendVisit {
  ProDrawing drawing;
  ProView view;
};

ProError showUnbendAxes(ProFeature* feature, ProError /*status*/, ProAppData data) {
  const auto* visit = static_cast<const UnbendVisit*>(data);
  int type = 0;
  if (ProFeatureTypeGet(feature, &type) != PRO_TK_NO_ERROR || type != kUnbendFeatureType)
    return PRO_TK_NO_ERROR;
  // Axes are shown per view, so the feature is wrapped in a selection and bound to the view before
  // the show call. The selection is owned here and freed whether or not the binding worked.
  ProSelection selection = nullptr;
  if (ProSelectionAlloc(nullptr, feature, &selection) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  if (ProSelectionViewSet(visit->view, &selection) == PRO_TK_NO_ERROR) {
    const ProError status = ProAnnotationByFeatureShow(visit->drawing, selection, nullptr, PRO_AXIS);
    writeLogIndented(format("Show all axis for found unbend action : %d", static_cast<int>(status)), LOG_INFO,
                     1);
  }
  ProSelectionFree(&selection);
  return PRO_TK_NO_ERROR;
}

// Called for each view of the drawing. A view without a solid is skipped without ending the visit,
// and two views of one solid each get their own pass.
ProError showUnbendInView(ProDrawing drawing, ProView view, ProError /*status*/, ProAppData /*data*/) {
  ProSolid solid = nullptr;
  if (ProDrawingViewSolidGet(drawing, view, &solid) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  UnbendVisit visit{drawing, view};
  ProSolidFeatVisit(solid, showUnbendAxes, nullptr, &visit);
  return PRO_TK_NO_ERROR;
}

}  // namespace

int setCurrentDrawingModel(ActionContext& c) {
  const std::u16string pattern = substituted(c, u"value");
  ProSolid* solids = nullptr;
  if (ProDrawingSolidsCollect(c.model, &solids) != PRO_TK_NO_ERROR) return kActionDone;
  int count = 0;
  ProArraySizeGet(solids, &count);
  for (int i = 0; i < count; ++i) {
    const std::u16string name = nameWithExtension(solids[i]);
    if (matchName(pattern, name) != 1) continue;
    writeLogIndented(format("set drawing model to : %s", name), LOG_INFO, 1);
    if (ProDrawingCurrentsolidSet(c.model, solids[i]) != PRO_TK_NO_ERROR)
      writeLogLine(format("Can't set the drawing model to %s", name), LOG_ERROR);
    else
      markChanged(1);
    // The first match ends the search even when the host refused it; later solids with a matching
    // name are not tried.
    break;
  }
  void* array = solids;
  ProArrayFree(&array);
  return kActionDone;
}

int setSheetScale(ActionContext& c) {
  int sheet = 0;
  if (ProDrawingCurrentSheetGet(c.model, &sheet) != PRO_TK_NO_ERROR) return kActionDone;
  // The host refuses a scale of 0 or below, which a text without a number reads as.
  const double value = readLeadingNumber(substituted(c, u"scale"));
  // The change is marked only after the host has accepted the scale, so a refused value leaves the
  // drawing unmarked.
  if (ProDrawingScaleSet(c.model, nullptr, sheet, value) != PRO_TK_NO_ERROR) {
    writeLogLine(format("Can't set Sheet %d scale to %f", sheet, value), LOG_ERROR);
    return kActionDone;
  }
  writeLogIndented(format("Set Sheet %d scale to %f", sheet, value), LOG_INFO, 1);
  markChanged(1);
  return kActionDone;
}

// Notes and draft entities are erased on the current sheet only, while the dimension visits take
// no sheet and cover the drawing. When the current sheet cannot be read, the first part is skipped
// and the dimensions are still worked.
int removeAllAnnotations(ActionContext& c) {
  const ProDrawing drawing = c.model;
  int sheet = 0;
  if (ProDrawingCurrentSheetGet(drawing, &sheet) == PRO_TK_NO_ERROR) {
    ProDrawingDtlnoteVisit(drawing, sheet, nullptr, eraseFromDrawing, nullptr, drawing);
    ProDrawingDtlentityVisit(drawing, sheet, nullptr, eraseFromDrawing, nullptr, drawing);
    ProDrawingSheetFormatHide(drawing, sheet);
  }
  ProDrawingDimensionVisit(drawing, PRO_DIMENSION, eraseFromDrawing, nullptr, drawing);
  ProDrawingDimensionVisit(drawing, PRO_REF_DIMENSION, eraseFromDrawing, nullptr, drawing);
  ProDrawingSolidsVisit(drawing, eraseSolidDimensions, nullptr, drawing);
  return kActionDone;
}

int showUnbendFeatures(ActionContext& c) {
  ProDrawingViewVisit(c.model, showUnbendInView, nullptr, nullptr);
  return kActionDone;
}

}  // namespace zam
