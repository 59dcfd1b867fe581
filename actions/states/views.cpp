// Named views of a model: the standard orientations, a custom one and the view square to
// a sheet-metal part's surface stored with the model, a stored view made current, and
// stored views renamed.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "actions/model/attribute_numbers.h"
#include "actions/model/outline_geometry.h"
#include "actions/states/state_names.h"
#include "engine/frame/action_frame.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/text/name_pattern.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

constexpr int kSheetMetalSubtype = 4;
constexpr int kSheetMetalSurfaceType = 2;
constexpr int kUserDefinedRepresentation = 1;
constexpr size_t kViewNameCapacity = 81;

// Orientation changes are animated unless both options are "0": with animation every
// turn of the view sequence would play out in the window. The options are the user's,
// so every road out of the action gives the old values back.
class AnimationOff {
 public:
  AnimationOff() {
    for (Option& o : options_) {
      o.read = ProConfigoptionGet(o.name, o.value) == PRO_TK_NO_ERROR;
      ProConfigoptSet(o.name, u"0");
    }
  }
  ~AnimationOff() {
    // An option that had no value gets the empty value back, the nearest to none.
    for (Option& o : options_) ProConfigoptSet(o.name, o.read ? o.value : u"");
  }
  AnimationOff(const AnimationOff&) = delete;
  AnimationOff& operator=(const AnimationOff&) = delete;

 private:
  struct Option {
    const char16_t* name;
    ProPath value{};
    bool read = false;
  };
  Option options_[2] = {{u"max_animation_time"}, {u"min_animation_steps"}};
};

void setIdentity(ProMdl model) {
  ProMatrix identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  ProViewMatrixSet(model, nullptr, identity);
}

// The view name an attribute gives for the model; nullopt for none (empty) and for one
// that does not fit its capacity, which the substitution has reported.
std::optional<std::u16string> viewName(const ActionContext& c, std::u16string_view attribute) {
  std::optional<std::u16string> name = substituteName(c.attribute(attribute), c.model, kViewNameCapacity);
  if (!name || name->empty()) return std::nullopt;
  return name;
}

bool storeView(ProMdl model, const std::u16string& name) {
  if (ProViewStore(model, name.c_str(), nullptr) == PRO_TK_NO_ERROR) return true;
  writeLogLine(u"Failure while store view", LOG_ERROR);
  return false;
}

// A standard view: the turns are made whether or not the view is stored, so that each
// orientation is the same whatever the attributes before it named.
void storeStandardView(const ActionContext& c, std::u16string_view attribute, msg::Id title) {
  ProViewRefit(c.model, nullptr);
  const std::optional<std::u16string> name = viewName(c, attribute);
  if (!name) return;
  writeLogIndentedMessage(title, LOG_INFO, 1);
  if (storeView(c.model, *name)) markChanged(1);
}

// An angle of the custom view; empty reads as 0.
std::optional<double> customAngle(const ActionContext& c, std::u16string_view attribute) {
  const XmlText text = c.attribute(attribute);
  if (text.empty()) return 0.0;
  const AttributeNumber<double> angle = readAttributeDecimal(text);
  if (angle.reading == NumberReading::kNumber) return angle.value;
  writeLogLine(format("Can't read the angle '%s' of %s", std::u16string(text), std::u16string(attribute)),
               LOG_ERROR);
  return std::nullopt;
}

void storeCustomView(const ActionContext& c) {
  const std::optional<std::u16string> name = viewName(c, u"cusname");
  if (!name) return;
  writeLogIndentedMessage(msg::kSetCustomView, LOG_INFO, 1);
  const std::optional<double> x = customAngle(c, u"cusx");
  const std::optional<double> y = customAngle(c, u"cusy");
  const std::optional<double> z = customAngle(c, u"cusz");
  // A turn nobody wrote would store a view under the user's name that is not theirs.
  if (!x || !y || !z) return;
  setIdentity(c.model);
  ProViewRotate(c.model, nullptr, PRO_VIEW_AXIS_X, *x);
  ProViewRotate(c.model, nullptr, PRO_VIEW_AXIS_Y, *y);
  ProViewRotate(c.model, nullptr, PRO_VIEW_AXIS_Z, *z);
  ProViewRefit(c.model, nullptr);
  if (storeView(c.model, *name)) markChanged(1);
}

bool isSheetMetalPart(ProMdl model) {
  ProMdlType type{};
  ProMdlsubtype subtype = 0;
  return ProMdlTypeGet(model, &type) == PRO_TK_NO_ERROR && type == PRO_MDL_PART &&
         ProMdlSubtypeGet(model, &subtype) == PRO_TK_NO_ERROR && subtype == kSheetMetalSubtype;
}

// The normal of the first surface of sheet-metal type 2, at the upper end of its
// parameter range.
std::optional<std::array<double, 3>> sheetMetalNormal(ProMdl solid) {
  ProSurface* surfaces = nullptr;
  if (collectSolidSurfaces(solid, &surfaces) != PRO_TK_NO_ERROR) return std::nullopt;
  std::optional<std::array<double, 3>> normal;
  int count = 0;
  ProArraySizeGet(surfaces, &count);
  for (int i = 0; i < count && !normal; ++i) {
    int type = 0;
    if (ProSmtSurfaceTypeGet(solid, surfaces[i], &type) != PRO_TK_NO_ERROR || type != kSheetMetalSurfaceType)
      continue;
    ProSurfacedata data{};
    ProVector n{};
    // Only the first such surface is used, even when its normal cannot be read.
    if (ProSurfaceDataGet(surfaces[i], &data) == PRO_TK_NO_ERROR &&
        ProSurfaceXyzdataEval(surfaces[i], data.uv_max, nullptr, nullptr, nullptr, n) == PRO_TK_NO_ERROR)
      normal = std::array<double, 3>{n[0], n[1], n[2]};
    break;
  }
  void* array = surfaces;
  ProArrayFree(&array);
  return normal;
}

// The sheet-metal view, found on the model in its active representation.
void storeSheetMetalView(const ActionContext& c, const std::u16string& name) {
  ProSimprep rep{};
  ProName repName{};
  if (ProSimprepActiveGet(c.model, &rep) == PRO_TK_NO_ERROR && ProModelitemNameGet(&rep, repName) == PRO_TK_NO_ERROR)
    writeLogIndented(repName, LOG_INFO, 1);
  else
    repName[0] = 0;

  ProMdl surfaceModel = c.model;
  if (repName[0] != 0) {
    ProName modelName{};
    ProMdlType type{};
    ProMdlNameGet(c.model, modelName);
    ProMdlTypeGet(c.model, &type);
    ProSolid inRep = nullptr;
    if (ProSimprepMdlnameRetrieve(modelName, type, kUserDefinedRepresentation, repName, &inRep) != PRO_TK_NO_ERROR) {
      writeLogLine(u"Can't retrieve mdl", LOG_ERROR);
      return;
    }
    surfaceModel = inRep;
  }

  const std::optional<std::array<double, 3>> n = sheetMetalNormal(surfaceModel);
  if (!n) {
    writeLogLine(format("Found no sheet metal surface for the view %s", name), LOG_WARNING);
    return;
  }
  setIdentity(c.model);
  ProViewRotate(c.model, nullptr, PRO_VIEW_AXIS_Y, -90.0 * (*n)[0]);
  ProViewRotate(c.model, nullptr, PRO_VIEW_AXIS_X, -90.0 * (*n)[1]);
  if ((*n)[2] > 0.001 || (*n)[2] < -0.001) ProViewRotate(c.model, nullptr, PRO_VIEW_AXIS_Y, -90.0 * ((*n)[2] + 1));
  ProViewRefit(c.model, nullptr);
  if (storeView(c.model, name)) markChanged(1);
}

// The views whose name or alternative name matches, retrieved and refitted one after
// the other; answers how many were set.
int setMatchingViews(const ActionContext& c, const CompiledNamePattern& pattern, bool refit) {
  ProLine* names = nullptr;
  ProLine* alternatives = nullptr;
  int count = 0;
  if (ProViewNamesGet(c.model, &names, &alternatives, &count) != PRO_TK_NO_ERROR) {
    writeLogMessage(msg::kReadViewTableFailed, LOG_ERROR);
    return -1;
  }
  int set = 0;
  for (int i = 0; i < count; ++i) {
    if (pattern.match(names[i]) != 1 && pattern.match(alternatives[i]) != 1) continue;
    ProView view = nullptr;
    if (ProViewRetrieve(c.model, names[i], &view) != PRO_TK_NO_ERROR) {
      writeLogLine(format("Can't retrieve the view %s", std::u16string(names[i])), LOG_ERROR);
      continue;
    }
    if (refit && ProViewRefit(c.model, view) != PRO_TK_NO_ERROR) {
      writeLogLine(format("Can't refit the view %s", std::u16string(names[i])), LOG_ERROR);
      continue;
    }
    writeLogIndentedMessage(msg::kViewIsSet, LOG_INFO, 1);
    markChanged(1);
    ++set;
  }
  void* array = names;
  ProArrayFree(&array);
  array = alternatives;
  ProArrayFree(&array);
  return set;
}

// The new name of a renamed view, placeholders substituted.
std::u16string substitutedNewName(ActionContext& c) {
  std::u16string out;
  substitutePlaceholders(out, 260, c.attribute(u"new_name"), c.model);
  return out;
}

}  // namespace

int addEditViews(ActionContext& c) {
  const AnimationOff animationOff;
  ProViewReset(c.model, nullptr);
  ProViewRefit(c.model, nullptr);
  if (const std::optional<std::u16string> name = viewName(c, u"THREED")) {
    writeLogIndentedMessage(msg::kSet3dView, LOG_INFO, 1);
    storeView(c.model, *name);
  }

  setIdentity(c.model);
  storeStandardView(c, u"FRONT", msg::kSetFrontView);
  ProViewRotate(c.model, nullptr, PRO_VIEW_AXIS_Y, -90);
  storeStandardView(c, u"LEFT", msg::kSetRightView);
  ProViewRotate(c.model, nullptr, PRO_VIEW_AXIS_Y, -90);
  storeStandardView(c, u"BACK", msg::kSetBackView);
  ProViewRotate(c.model, nullptr, PRO_VIEW_AXIS_Y, -90);
  storeStandardView(c, u"RIGHT", msg::kSetLeftView);
  ProViewRotate(c.model, nullptr, PRO_VIEW_AXIS_Y, -90);
  ProViewRotate(c.model, nullptr, PRO_VIEW_AXIS_X, 90);
  storeStandardView(c, u"TOP", msg::kSetTopView);
  ProViewRotate(c.model, nullptr, PRO_VIEW_AXIS_X, 180);
  storeStandardView(c, u"BOTTOM", msg::kSetBottomView);
  storeCustomView(c);

  // A model that cannot be brought into its representation is an error line, not a
  // status: 1 would read as a version the action does not accept.
  if (const std::optional<std::u16string> fixed = viewName(c, u"FIXED"); fixed && isSheetMetalPart(c.model))
    storeSheetMetalView(c, *fixed);
  ProViewReset(c.model, nullptr);
  return kActionDone;
}

int setView(ActionContext& c) {
  const AnimationOff animationOff;
  const XmlAttribute* refitAttribute = c.find(u"refit");
  const bool refit = !refitAttribute || c.attribute(u"refit") == u"true";
  if (c.attribute(u"setStdView") == u"true") {
    ProView view = nullptr;
    if (ProViewRetrieve(c.model, u"DEFAULT", &view) != PRO_TK_NO_ERROR) {
      writeLogMessage(msg::kCantRetrieveDefaultView, LOG_ERROR);
    } else if (refit && ProViewRefit(c.model, view) != PRO_TK_NO_ERROR) {
      writeLogLine(u"Can't refit the view DEFAULT", LOG_ERROR);
    } else {
      writeLogIndentedMessage(msg::kViewIsSet, LOG_INFO, 1);
      markChanged(1);
    }
    return kActionDone;
  }
  const std::u16string pattern(c.attribute(u"view"));
  if (!usablePattern(pattern)) return kActionDone;
  const CompiledNamePattern compiled(pattern);
  if (setMatchingViews(c, compiled, refit) == 0) writeLogMessage(msg::kNoViewWithThisName, LOG_ERROR);
  return kActionDone;
}

int renameView(ActionContext& c) {
  ProLine* names = nullptr;
  ProLine* alternativeNames = nullptr;
  int count = 0;
  if (ProViewNamesGet(c.model, &names, &alternativeNames, &count) != PRO_TK_NO_ERROR) {
    writeLogIndentedMessage(msg::kReadViewTableFailed, LOG_INFO, 1);
    return kActionDone;
  }
  const std::u16string_view pattern = c.attribute(u"view");
  int renamed = 0;
  for (int i = 0; i < count; ++i) {
    if (matchName(pattern, names[i]) != 1 && matchName(pattern, alternativeNames[i]) != 1) continue;
    const std::u16string newName = substitutedNewName(c);
    ProView view = nullptr;
    if (ProViewRetrieve(c.model, names[i], &view) != PRO_TK_NO_ERROR) continue;
    if (ProViewNameSet(c.model, view, newName.c_str()) != PRO_TK_NO_ERROR) {
      writeLogLine(format("Can't rename the view %s to %s", std::u16string_view(names[i]), newName), LOG_ERROR);
      continue;
    }
    writeLogIndentedMessage(msg::kViewIsSet, LOG_INFO, 1);
    markChanged(1);
    ++renamed;
  }
  void* first = names;
  void* second = alternativeNames;
  ProArrayFree(&first);
  ProArrayFree(&second);
  if (renamed == 0) writeLogIndentedMessage(msg::kNoViewWithThisName, LOG_INFO, 1);
  return kActionDone;
}

}  // namespace zam
