// The feature choice of setAppearanceFromRGB: filters by tolerance label, feature parameter
// and smallest dimension, the choice by name or type, and the core holes of hole features
// and the surfaces that threads refer to.
#include <cfloat>
#include <cmath>
#include <string>

#include "actions/materials/appearance.h"
#include "actions/model/attribute_numbers.h"
#include "engine/filters/conditions.h"
#include "engine/filters/extended_filters.h"
#include "foundation/settings/helpers.h"
#include "foundation/text/name_pattern.h"
#include "foundation/text/numeric.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/features/feature_sections.h"

namespace zam {

namespace {

// Decides feature by feature which surfaces setAppearanceFromRGB colours. prepareFeatureFilters
// must run first: it fills the static settings that rgbFeatureAction then reads for each feature.
// A feature has to pass every filter that is switched on before its surfaces are handed to
// applyRgbAppearance, either all of them or, for holes and threads, only the core hole and the
// referenced surface. The visits get no data pointer, so they exchange their findings through
// static state that each user resets before the visit.
constexpr int kHoleType = 911;
constexpr int kThreadType = 1070;
constexpr int kDiameterDimensionType = 4;
constexpr int kHoleKindElement = 1671;
constexpr int kHoleKindValue = 1673;
constexpr int kThreadReferenceElement = 4902;
constexpr double kConeAngleLimit = 0.4;
constexpr size_t kFilterTextCapacity = 260;
// The subtype identity of a helical sweep, the same in every language of the host.
constexpr std::u16string_view kHelicalSweep = u"HELICAL_SWEEP";

// The thread type 1070 is in this list, so threads are coloured only through treatThreadOrHole,
// which rgbFeatureAction calls before this test.
bool isNeverColoured(int type) {
  for (int t : {0, 923, 926, 931, 946, 979, 1070, 1104, 1118, 1232})
    if (type == t) return true;
  return false;
}

// Smallest and second-smallest diameter dimension of one feature, and how the core hole
// is looked for: 0 nothing found yet, 1 a cylinder matched, 2 look for cones.
struct SmallestDimensionState {
  // DBL_MAX stands for not found: any real diameter is smaller and replaces it.
  double smallest = DBL_MAX;
  double second = DBL_MAX;
  int flag = 0;
};
// One state for all callers. The dimension filter and colourCoreHole both overwrite it, so a
// result must be used before the next of them starts.
SmallestDimensionState& smallestState() {
  static SmallestDimensionState state;
  return state;
}

struct FeatureFilterSettings {
  bool dimensionLabel = false;
  bool parameter = false;
  bool smallestDimension = false;
  // The limits start wide open, so a bound that is not given restricts nothing.
  double lower = -DBL_MAX;
  double upper = DBL_MAX;
  std::u16string labelPattern;
  std::u16string complModel;
  std::u16string namePattern;
  int chosenType = 0;
};
FeatureFilterSettings& filterSettings() {
  static FeatureFilterSettings settings;
  return settings;
}

XmlText setting(std::u16string_view name) {
  return getAttributeValue(rgbAppearanceState().action, name);
}

// The attribute is the pattern and the word true is the text, so a plain value is compared without
// regard to case. A missing attribute leaves the filter off.
bool isSwitchedOn(std::u16string_view name) { return matchName(setting(name), u"true") == 1; }

std::u16string featureName(ProFeature* feature, bool* read) {
  ProName name{};
  *read = ProModelitemNameGet(feature, name) == PRO_TK_NO_ERROR;
  return *read ? std::u16string(name) : std::u16string();
}

// Stops the dimension visit at the first label that matches, and rgbFeatureAction takes
// PRO_TK_ABORT as the sign of a match. The number is only logged: a label A with number 3 appears
// as A3 but is matched as A.
ProError labelAction(ProDimension* dimension, ProError, ProAppData) {
  ProName label{};
  int number = 0;
  ProDimensionTollabelGet(dimension, label, &number);
  writeLogIndented(format("%s%d", std::u16string_view(label), number), LOG_INFO, 2);
  writeLogIndented(filterSettings().labelPattern, LOG_INFO, 2);
  return matchName(filterSettings().labelPattern, label) == 1 ? PRO_TK_ABORT : PRO_TK_NO_ERROR;
}

// Dimensions of another type, or ones that cannot be read, are ignored. Diameters 10, 5, 5 and 8
// give first 10, then 5 with 10 as second, then no change for the repeated 5, and finally 5 and 8.
ProError smallestAction(ProDimension* dimension, ProError, ProAppData) {
  int type = 0;
  double value = 0;
  if (ProDimensionTypeGet(dimension, &type) != PRO_TK_NO_ERROR || type != kDiameterDimensionType ||
      ProDimensionValueGet(dimension, &value) != PRO_TK_NO_ERROR)
    return PRO_TK_NO_ERROR;
  SmallestDimensionState& s = smallestState();
  if (value < s.smallest) {
    s.second = s.smallest;
    s.smallest = value;
  } else if (value < s.second && value != s.smallest) {
    s.second = value;
  }
  return PRO_TK_NO_ERROR;
}

// Each bound is widened by a small tolerance and belongs to the range, so a diameter that misses
// the bound only by rounding still passes.
bool isBetweenBounds(double value) {
  const FeatureFilterSettings& f = filterSettings();
  return !(value < f.lower - relativeEpsilon(value, f.lower)) &&
         !(value > f.upper + relativeEpsilon(value, f.upper));
}

// The pattern and value travel to compareParameterValue through the shared filter context, and its
// verdict comes back through the match flag. A feature without the parameter fails the filter.
bool passesParameterFilter(ProFeature* feature) {
  // The answer of this first call is dropped. Only the one taken after the comparison decides.
  takeFilterMatchFlag();
  setFilterConditionElement(rgbAppearanceState().action);
  FilterVisitContext& context = filterVisitContext();
  const ProMdl model = feature->owner;
  const auto name = substitutedAttribute(rgbAppearanceState().action, u"param", model, kFilterTextCapacity);
  const auto value = substitutedAttribute(rgbAppearanceState().action, u"value", model, kFilterTextCapacity);
  if (!name || !value) return false;
  context.parameterNamePattern = *name;
  context.parameterValue = *value;
  ProParameter parameter{};
  if (ProParameterInit(feature, name->c_str(), &parameter) != PRO_TK_NO_ERROR) return false;
  compareParameterValue(&parameter, PRO_TK_NO_ERROR, nullptr);
  return takeFilterMatchFlag() == 1;
}

// Called for each surface of a hole, in one or two rounds steered by flag. Cylinders are compared
// in both rounds, cones only once flag is 2. Surfaces that cannot be read are logged and skipped.
ProError diameterSurfaceAction(ProGeomitem* item, ProError, ProAppData) {
  ProSurface surface = nullptr;
  if (ProSurfaceInit(item->owner, item->id, &surface) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Failure while get surface", LOG_WARNING);
    return PRO_TK_NO_ERROR;
  }
  ProSrftype type{};
  if (ProSurfaceTypeGet(surface, &type) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Failure while get surface type", LOG_WARNING);
    return PRO_TK_NO_ERROR;
  }
  ProSurfacedata data{};
  SmallestDimensionState& s = smallestState();
  if (type == PRO_SRF_CYL && ProSurfaceDataGet(surface, &data) == PRO_TK_NO_ERROR) {
    // The surface gives a radius while the dimension is a diameter: a radius of 3.3 is compared as
    // 6.6.
    const double diameter = 2 * data.radius;
    // A diameter computed from a radius rarely equals the dimension to the last bit.
    if (std::fabs(diameter - s.smallest) <= relativeEpsilon(diameter, s.smallest)) {
      applyRgbAppearance(item, PRO_TK_NO_ERROR, nullptr);
      s.flag = 1;
    }
    writeLogIndented(format("Found a cylinder : %f == %f", diameter, s.smallest), LOG_INFO, 1);
  } else if (type == PRO_SRF_CONE && s.flag == 2 &&
             ProSurfaceDataGet(surface, &data) == PRO_TK_NO_ERROR) {
    if (std::fabs(data.angle) < kConeAngleLimit) applyRgbAppearance(item, PRO_TK_NO_ERROR, nullptr);
    writeLogIndented(format("Found a cone : %f == %f", data.angle, s.smallest), LOG_INFO, 1);
  }
  return PRO_TK_NO_ERROR;
}

// The smallest diameter dimension of the hole is taken as that of the core hole. With dimensions
// 6.6 and 11, a cylinder of radius 3.3 is coloured and one of radius 5.5 is not.
void colourCoreHole(ProFeature* hole) {
  smallestState() = SmallestDimensionState{};
  ProFeatureDimensionVisit(hole, smallestAction, nullptr, nullptr);
  ProFeatureGeomitemVisit(hole, PRO_SURFACE, diameterSurfaceAction, nullptr, nullptr);
  if (smallestState().flag == 0) {
    // No cylinder had the diameter, so a second round lets cones in. Setting flag to 2 beforehand
    // is what opens that branch.
    smallestState().flag = 2;
    ProFeatureGeomitemVisit(hole, PRO_SURFACE, diameterSurfaceAction, nullptr, nullptr);
  }
}

// The element at a path of ids in the feature's tree; false when there is none.
bool elementOf(ProElement tree, std::initializer_list<int> ids, ProElement* element) {
  ProElempath path = nullptr;
  if (ProElempathAlloc(&path) != PRO_TK_NO_ERROR) return false;
  std::vector<ProElempathItem> items;
  // The ids run from the outer element to the inner one, so 1671 followed by 1673 finds the value
  // inside the hole kind element.
  for (int id : ids) items.push_back({PRO_ELEM_PATH_ITEM_TYPE_FEATURE, id});
  const bool found = ProElempathDataSet(path, items.data(), static_cast<int>(items.size())) == PRO_TK_NO_ERROR &&
                     ProElemtreeElementGet(tree, path, element) == PRO_TK_NO_ERROR;
  ProElempathFree(&path);
  return found;
}

// Colours the core hole only when the kind text reads as the integer 14 or 25. Any other number or
// text is just logged.
void treatHole(ProFeature* feature, ProElement tree) {
  ProElement element = nullptr;
  ProCharW* text = nullptr;
  if (!elementOf(tree, {kHoleKindElement, kHoleKindValue}, &element) ||
      ProElementWstringGet(element, nullptr, &text) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Error while get the hole property", LOG_WARNING);
    return;
  }
  // The text is copied first because the host's string is freed on the next line.
  const std::u16string kind(text);
  ProWstringFree(text);
  writeLogIndented(kind, LOG_INFO, 1);
  const auto number = readAttributeInteger(kind);
  if (number.reading == NumberReading::kNumber && (number.value == 14 || number.value == 25)) {
    colourCoreHole(feature);
    writeLogIndented(u"----", LOG_INFO, 1);
  }
}

void colourReferencedSurface(ProFeature* thread, ProElement tree) {
  RgbAppearanceState& state = rgbAppearanceState();
  ProElement element = nullptr;
  if (!elementOf(tree, {kThreadReferenceElement}, &element)) {
    writeLogLine(u"Error while get the thread property", LOG_WARNING);
    return;
  }
  int id = 0;
  ProReference reference = nullptr;
  if (ProElementReferenceGet(element, nullptr, &reference) != PRO_TK_NO_ERROR ||
      ProReferenceIdGet(reference, &id) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Error while get Reference", LOG_WARNING);
    // A reference that could not be read ends up in the same exit as an id below 1, after the
    // reference itself has been released.
    id = 0;
  }
  if (reference) ProReferenceFree(reference);
  ProSurface surface = nullptr;
  if (id < 1) {
    writeLogLine(u"Surface ID not found", LOG_WARNING);
    return;
  }
  if (ProSurfaceInit(thread->owner, id, &surface) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't find surface", LOG_WARNING);
    return;
  }
  ProGeomitem item{};
  ProFeature owner{};
  // While this is set, applyRgbAppearance colours this surface whatever item it is given. The
  // visit over the owning feature thus serves only to call it, and calls it once per surface of
  // that feature.
  state.surfaceId = id;
  if (ProSurfaceToGeomitem(thread->owner, surface, &item) == PRO_TK_NO_ERROR &&
      ProGeomitemFeatureGet(&item, &owner) == PRO_TK_NO_ERROR)
    ProFeatureGeomitemVisit(&owner, PRO_SURFACE, applyRgbAppearance, nullptr, nullptr);
  // Must be undone on the way out, otherwise every later feature would colour this one surface
  // instead of its own.
  state.surfaceId = -1;
}

void treatThread(ProFeature* feature, ProElement tree) {
  colourReferencedSurface(feature, tree);
  // The thread's core hole is coloured also when its reference cannot be read.
  int* parents = nullptr;
  int count = 0;
  if (ProFeatureParentsGet(feature, &parents, &count) != PRO_TK_NO_ERROR) return;
  ProFeature parent{};
  int type = 0;
  // Only the last parent in the list is looked at, and it counts only if it is a hole. A thread
  // without parents gets no core hole coloured.
  if (count > 0 && ProFeatureInit(feature->owner, parents[count - 1], &parent) == PRO_TK_NO_ERROR &&
      ProFeatureTypeGet(&parent, &type) == PRO_TK_NO_ERROR && type == kHoleType)
    colourCoreHole(&parent);
  ProArrayFree(reinterpret_cast<void**>(&parents));
}

void treatThreadOrHole(ProFeature* feature, int type) {
  if (type != kHoleType && type != kThreadType) return;
  bool named = false;
  const std::u16string name = featureName(feature, &named);
  if (named) writeLogIndented(name, LOG_INFO, 1);
  ProElement tree = nullptr;
  if (ProFeatureElemtreeExtract(feature, nullptr, 0, &tree) != PRO_TK_NO_ERROR) {
    writeLogLine(type == kHoleType ? u"Error while get the hole property"
                                   : u"Error while get the thread property",
                 LOG_WARNING);
    return;
  }
  if (type == kHoleType) treatHole(feature, tree);
  else treatThread(feature, tree);
  // The elements found by treatHole and treatThread belong to this tree, so it is freed only after
  // they have finished.
  ProFeatureElemtreeFree(feature, tree);
}

bool isHelicalSweep(ProFeature* feature) {
  ProName identity{};
  if (ProFeatureSubtypeIdentityGet(feature, identity) != PRO_TK_NO_ERROR) return false;
  if (std::u16string_view(identity) != kHelicalSweep) return false;
  ProName shown{};
  ProFeatureSubtypeGet(feature, shown);
  // The shown subtype serves the log alone. When it is empty, the identity is logged in its place.
  writeLogIndented(shown[0] ? std::u16string_view(shown) : std::u16string_view(identity), LOG_INFO, 1);
  return true;
}

// Leaves the bound untouched when the attribute is empty, which keeps the wide default.
bool readBound(std::u16string_view attribute, double* bound) {
  const XmlText text = setting(attribute);
  if (text.empty()) return true;
  const auto number = readAttributeDecimal(text);
  if (number.reading != NumberReading::kNumber) {
    writeLogLine(format("%s is no number: \"%s\"", attribute, text), LOG_ERROR);
    return false;
  }
  *bound = number.value;
  return true;
}

}  // namespace

bool prepareFeatureFilters() {
  FeatureFilterSettings& f = filterSettings();
  // The settings are static and outlive a run, so they are reset to keep earlier filters from
  // leaking into this one.
  f = FeatureFilterSettings{};
  f.dimensionLabel = isSwitchedOn(u"filterDimensionOn");
  f.parameter = isSwitchedOn(u"filterParameterOn");
  f.smallestDimension = isSwitchedOn(u"filterSmallestDimensionOn");
  f.labelPattern = std::u16string(setting(u"filterDimension"));
  f.complModel = std::u16string(setting(u"complModel"));
  f.namePattern = std::u16string(setting(u"kename"));
  f.chosenType = featureTypeFromIndex(setting(u"selft"));
  // The bounds are read only with their filter switched on, so a bad number does no harm while it
  // is off. A bad lower bound ends the check before the upper one is read.
  return !f.smallestDimension || (readBound(u"sdimlvalue", &f.lower) && readBound(u"sdimrvalue", &f.upper));
}

// Answers PRO_TK_NO_ERROR on every path, so a feature that is filtered out or cannot be read does
// not end the visit over the others.
ProError rgbFeatureAction(ProFeature* feature, ProError, ProAppData) {
  const FeatureFilterSettings& f = filterSettings();
  // Only a label that matched passes: a feature without dimensions has none to match.
  if (f.dimensionLabel &&
      ProFeatureDimensionVisit(feature, labelAction, nullptr, nullptr) != PRO_TK_ABORT)
    return PRO_TK_NO_ERROR;
  if (f.parameter && !passesParameterFilter(feature)) return PRO_TK_NO_ERROR;
  if (f.smallestDimension) {
    smallestState() = SmallestDimensionState{};
    ProFeatureDimensionVisit(feature, smallestAction, nullptr, nullptr);
    // DBL_MAX here means that the feature has no readable diameter dimension. It would pass an
    // open upper bound, so it is ruled out separately.
    if (smallestState().smallest == DBL_MAX || !isBetweenBounds(smallestState().smallest))
      return PRO_TK_NO_ERROR;
  }
  int type = 0;
  const ProError typeRead = ProFeatureTypeGet(feature, &type);
  writeLogIndented(format("T: %d", type), LOG_INFO, 1);
  // Choosing threads by type treats hole features as well. This has to come before
  // isNeverColoured, which would turn threads away. A type that could not be read is still 0 and
  // does nothing in there.
  if (f.chosenType == kThreadType && f.complModel == u"3") {
    treatThreadOrHole(feature, type);
    return PRO_TK_NO_ERROR;
  }
  if (typeRead != PRO_TK_NO_ERROR) {
    writeLogIndented(format("Type: %d", type), LOG_INFO, 1);
    return PRO_TK_NO_ERROR;
  }
  if (isNeverColoured(type)) {
    writeLogIndented(format("Don't done for Type: %d", type), LOG_INFO, 1);
    return PRO_TK_NO_ERROR;
  }
  if (isHelicalSweep(feature)) return PRO_TK_NO_ERROR;
  bool named = false;
  const std::u16string name = featureName(feature, &named);
  if (named) writeLogIndented(name, LOG_INFO, 1);
  // A complModel of 2 chooses by name and 3 by type, and any other value colours nothing here. The
  // bare * is tested on its own, so it also takes a feature whose name could not be read and is
  // therefore empty.
  const bool chosen = (f.complModel == u"2" && (f.namePattern == u"*" || matchName(f.namePattern, name) == 1)) ||
                      (f.complModel == u"3" && type == f.chosenType);
  if (chosen) ProFeatureGeomitemVisit(feature, PRO_SURFACE, applyRgbAppearance, nullptr, nullptr);
  return PRO_TK_NO_ERROR;
}

}  // namespace zam
