// Conditions on the features of a part or assembly: features by name and status, by
// name, number, id and type, flexible components, geometry checks, sketch sections, and
// asymmetric dimension tolerances. The visit callbacks read the condition element and
// write the match flag of the filter visit context.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/frame/applicability.h"
#include "engine/filters/conditions.h"
#include "engine/filters/conditions_features.h"
#include "engine/filters/extended_filters.h"
#include "foundation/settings/helpers.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/text/name_pattern.h"
#include "foundation/text/numeric.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/assemblies/components.h"
#include "toolkit/session/core.h"
#include "toolkit/features/dimensions.h"
#include "toolkit/features/feature_info.h"
#include "toolkit/features/feature_sections.h"
#include "toolkit/features/features.h"
#include "toolkit/session/session.h"

namespace zam {

namespace {

int answer(bool value) { return value ? kConditionTrue : kConditionFalse; }

// The model's type when the condition applies to it: nullopt (answer 3) after a type
// failure or for a drawing.
std::optional<ProMdlType> solidType(ProMdl model) {
  const auto type = conditionModelType(model, LOG_ERROR);
  if (!type || *type == PRO_MDL_DRAWING) return std::nullopt;
  return type;
}

// The attribute as the C library reads a leading integer ("12abc" 12, "" 0).
long integerAttribute(XmlElement* element, std::u16string_view name) {
  // Any non-ASCII character becomes '?', where strtol stops: "12é" gives 12 and "é12" gives 0.
  // Text without leading digits therefore reads as 0 instead of failing.
  std::string ascii;
  for (char16_t c : getAttributeValue(element, name)) ascii += c < 0x80 ? static_cast<char>(c) : '?';
  return std::strtol(ascii.c_str(), nullptr, 10);
}

// Reads the pattern from the shared visit context, so visitFeaturesForFlag must have stored the
// condition element before the visit starts. A feature whose name cannot be read matches no
// pattern, not even one that accepts everything.
bool nameMatches(ProFeature* feature, std::u16string_view attribute) {
  ProName name{};
  if (ProModelitemNameGet(feature, name) != PRO_TK_NO_ERROR) return false;
  return matchName(getAttributeValue(filterVisitContext().conditionElement, attribute), name) == 1;
}

// The match flag carries the answer; PRO_TK_ABORT only ends the visit at the first hit. An
// ordinarily suppressed feature (PRO_FEAT_SUPPRESSED) still counts as existing here.
ProError matchExistingFeatureVisit(ProFeature* feature, ProError, ProAppData) {
  if (!nameMatches(feature, u"ke")) return PRO_TK_NO_ERROR;
  ProFeatStatus status{};
  // A status that cannot be read counts as existing: only the two suppressions that
  // take a feature out of the model (family table, program) make it absent.
  if (ProFeatureStatusGet(feature, &status) == PRO_TK_NO_ERROR &&
      (status == PRO_FEAT_FAMTAB_SUPPRESSED || status == PRO_FEAT_PROG_SUPPRESSED))
    return PRO_TK_NO_ERROR;
  filterVisitContext().matchFlag = 1;
  return PRO_TK_ABORT;
}

// Only PRO_FEAT_SUPPRESSED matches; features suppressed by family table or program do not. A
// failed status read is returned and ends the visit with the flag still 0, whereas
// matchExistingFeatureVisit takes such a feature as a match.
ProError matchSuppressedFeatureVisit(ProFeature* feature, ProError, ProAppData) {
  if (!nameMatches(feature, u"ke")) return PRO_TK_NO_ERROR;
  ProFeatStatus status{};
  if (const ProError error = ProFeatureStatusGet(feature, &status); error != PRO_TK_NO_ERROR) return error;
  if (status != PRO_FEAT_SUPPRESSED) return PRO_TK_NO_ERROR;
  filterVisitContext().matchFlag = 1;
  return PRO_TK_ABORT;
}

bool switchedOn(XmlElement* element, std::u16string_view name) {
  return getAttributeValue(element, name) == u"true";
}

// Each criterion counts only when its own "...sel" attribute is exactly "true", and all those
// switched on must hold together. With featnumsel on, featnum "5" and the rest off, feature number
// 5 matches whatever its name, id or type. With none switched on, the first feature visited
// matches.
ProError matchFeatureByTypeVisit(ProFeature* feature, ProError, ProAppData) {
  XmlElement* element = filterVisitContext().conditionElement;
  if (switchedOn(element, u"featnamesel") && !nameMatches(feature, u"featname")) return PRO_TK_NO_ERROR;
  if (switchedOn(element, u"featnumsel")) {
    // A suppressed feature has no number: it is no feature of the number asked for.
    int number = 0;
    if (ProFeatureNumberGet(feature, &number) != PRO_TK_NO_ERROR ||
        number != integerAttribute(element, u"featnum"))
      return PRO_TK_NO_ERROR;
  }
  if (switchedOn(element, u"featidsel") && feature->id != integerAttribute(element, u"featid"))
    return PRO_TK_NO_ERROR;
  if (switchedOn(element, u"feattypesel")) {
    int type = 0;
    // Unlike an unreadable number, which just passes over the feature, an unreadable type is
    // returned as an error and stops the visit without a match.
    if (const ProError status = ProFeatureTypeGet(feature, &type); status != PRO_TK_NO_ERROR) return status;
    // The attribute is translated by featureTypeFromIndex before the comparison, so its text must
    // not be compared directly with the type the toolkit reports.
    if (type != featureTypeFromIndex(getAttributeValue(element, u"feattype"))) return PRO_TK_NO_ERROR;
  }
  filterVisitContext().matchFlag = 1;
  return PRO_TK_ABORT;
}

// As a visit filter, PRO_TK_NO_ERROR lets the feature through to the visit action and
// PRO_TK_CONTINUE skips it. A feature whose type cannot be read is skipped too, so it does not end
// the collection.
ProError isComponentFeatureFilter(ProFeature* feature, ProAppData) {
  int type = 0;
  if (ProFeatureTypeGet(feature, &type) == PRO_TK_NO_ERROR && type == PRO_FEAT_COMPONENT)
    return PRO_TK_NO_ERROR;
  return PRO_TK_CONTINUE;
}

// Stores a copy of the feature handle, because the pointer is only passed in for this call. The
// data pointer must be the vector that collectFeatures hands over.
ProError collectFeatureVisit(ProFeature* feature, ProError, ProAppData data) {
  static_cast<std::vector<ProFeature>*>(data)->push_back(*feature);
  return PRO_TK_NO_ERROR;
}

// Leaves the match flag alone: PRO_TK_ABORT becomes the status of the whole visit, and
// conditionGeometryCheck reads its answer from that. A failed query counts as no checks.
ProError hasGeometryCheckVisit(ProFeature* feature, ProError, ProAppData) {
  ProBoolean hasChecks = PRO_B_FALSE;
  if (ProFeatureHasGeomchks(feature, &hasChecks) == PRO_TK_NO_ERROR && hasChecks) return PRO_TK_ABORT;
  return PRO_TK_NO_ERROR;
}

// Never stops early, so the debug log lists the entities of every sketched feature even after the
// flag is set. Subtype and type name serve only the log line, which is why a failure to read them
// just leaves them blank.
ProError sketchEntitiesVisit(ProFeature* feature, ProError, ProAppData) {
  ProName subtype{};
  ProName typeName{};
  if (ProFeatureSubtypeGet(feature, subtype) != PRO_TK_NO_ERROR) subtype[0] = 0;
  if (ProFeatureTypenameGet(feature, typeName) != PRO_TK_NO_ERROR) typeName[0] = 0;
  int sections = 0;
  if (ProFeatureNumSectionsGet(feature, &sections) != PRO_TK_NO_ERROR) sections = 0;
  if (sections < 1) return PRO_TK_NO_ERROR;
  writeLogLine(format("%d - %s - %s - %d", feature->id, std::u16string(typeName), std::u16string(subtype), sections),
               LOG_DEBUG);
  for (int index = 0; index < sections; ++index) {
    ProSection section = nullptr;
    // A successful copy belongs to this function and is freed at the end of each pass. A failed
    // one leaves nothing to free, so moving on directly is correct.
    if (ProFeatureSectionCopy(feature, index, &section) != PRO_TK_NO_ERROR) continue;
    int* ids = nullptr;
    int count = 0;
    if (ProSectionEntityIdsGet(section, &ids, &count) == PRO_TK_NO_ERROR) {
      for (int i = 0; i < count; ++i) {
        Pro2dEntdef* entity = nullptr;
        if (ProSectionEntityGet(section, ids[i], &entity) != PRO_TK_NO_ERROR) continue;
        writeLogLine(format("%d - %d", ids[i], entity->type), LOG_DEBUG);
        // Set only once an entity has really been read: a section with no entities, or with ids
        // that cannot be resolved, does not make the condition true.
        filterVisitContext().matchFlag = 1;
      }
      // The id array is allocated by the toolkit for the caller, so it is released here, after the
      // last use of ids.
      ProArrayFree(reinterpret_cast<void**>(&ids));
    }
    ProSectionFree(&section);
  }
  return PRO_TK_NO_ERROR;
}

// Compares the two tolerance values as the toolkit returns them: 0.2 and 0.1 abort the visit as
// asymmetric, 0.1 and 0.1 let it go on. A dimension whose tolerance cannot be read is passed over.
ProError asymmetricToleranceVisit(ProDimension* dimension, ProError, ProAppData) {
  double upper = 0;
  double lower = 0;
  if (ProDimensionToleranceGet(dimension, &upper, &lower) == PRO_TK_NO_ERROR && !nearlyEqual(upper, lower))
    return PRO_TK_ABORT;
  return PRO_TK_NO_ERROR;
}

// Visits every feature with `visit` after resetting the match flag; answers the flag.
int visitFeaturesForFlag(XmlElement* condition, ProMdl model, ProFeatureVisitAction visit) {
  FilterVisitContext& context = filterVisitContext();
  context.conditionElement = condition;
  // The context outlives a single condition, so without this reset a match found by an earlier one
  // would still count as true.
  context.matchFlag = 0;
  // The status is dropped on purpose of the flag: a match ends with PRO_TK_ABORT, while a model
  // without features or a failed visit leaves the flag at 0 and answers false.
  ProSolidFeatVisit(model, visit, nullptr, nullptr);
  return answer(context.matchFlag == 1);
}

}  // namespace

ProError collectFeatures(ProMdl model, ProFeatureFilterAction filter, std::vector<ProFeature>* features) {
  if (!features) return PRO_TK_BAD_INPUTS;
  features->clear();
  const ProError status = ProSolidFeatVisit(model, collectFeatureVisit, filter, features);
  // A visit can fail after some features were already collected; clearing keeps callers from
  // working on a partial list.
  if (status != PRO_TK_NO_ERROR) features->clear();
  return status;
}

ProError collectComponentFeatures(ProMdl model, std::vector<ProFeature>* components) {
  return collectFeatures(model, isComponentFeatureFilter, components);
}

int conditionFeatureExists(XmlElement* condition, ProMdl model) {
  writeLogMessage(msg::kExtendedFilterFeatureExists, LOG_DEBUG);
  if (!solidType(model)) return kConditionNotApplicable;
  return visitFeaturesForFlag(condition, model, matchExistingFeatureVisit);
}

int conditionFeatureSuppressed(XmlElement* condition, ProMdl model) {
  writeLogMessage(msg::kExtendedFilterFeatureSuppressed, LOG_DEBUG);
  if (!solidType(model)) return kConditionNotApplicable;
  return visitFeaturesForFlag(condition, model, matchSuppressedFeatureVisit);
}

int conditionFeatureFromType(XmlElement* condition, ProMdl model) {
  writeLogMessage(msg::kExtendedFilterFeatureFromType, LOG_DEBUG);
  // The version must be exactly "4", and it is tested before the model, so an outdated condition
  // is reported even when the model is a drawing.
  if (getAttributeValue(condition, u"version") != u"4") {
    writeLogLine(u"Please Update the zpk to get a compatible version", LOG_ERROR);
    return kConditionNotApplicable;
  }
  if (!solidType(model)) return kConditionNotApplicable;
  return visitFeaturesForFlag(condition, model, matchFeatureByTypeVisit);
}

// Applies to assemblies only. The pattern in "ke" is matched against the name of the model each
// component places, not against the component feature's own name as nameMatches would do.
int conditionFeatureIsFlexible(XmlElement* condition, ProMdl model) {
  writeLogLine(u"Extended Filter Feature is flexible", LOG_DEBUG);
  const auto type = conditionModelType(model, LOG_ERROR);
  if (!type || *type != PRO_MDL_ASSEMBLY) return kConditionNotApplicable;
  std::vector<ProFeature> components;
  if (collectComponentFeatures(model, &components) != PRO_TK_NO_ERROR) return kConditionFalse;
  const auto pattern = getAttributeValue(condition, u"ke");
  for (ProFeature& component : components) {
    ProMdl placed = nullptr;
    ProName name{};
    // A component whose model or model name cannot be obtained is skipped, so it does not hide a
    // flexible one later in the list.
    if (ProAsmcompMdlGet(&component, &placed) != PRO_TK_NO_ERROR || ProMdlNameGet(placed, name) != PRO_TK_NO_ERROR ||
        matchName(pattern, name) != 1)
      continue;
    ProBoolean flexible = PRO_B_FALSE;
    if (ProAsmcompIsFlexible(&component, &flexible) == PRO_TK_NO_ERROR && flexible) return kConditionTrue;
  }
  return kConditionFalse;
}

int conditionGeometryCheck(XmlElement*, ProMdl model) {
  writeLogMessage(msg::kExtendedFilterGeometryCheckExists, LOG_DEBUG);
  if (!solidType(model)) return kConditionNotApplicable;
  const ProError status = ProSolidFeatVisit(model, hasGeometryCheckVisit, nullptr, nullptr);
  if (status == PRO_TK_ABORT) return kConditionTrue;
  // A model without features has no checks; any other failure is no finding either,
  // but the user is told the features could not be looked at.
  if (status != PRO_TK_NO_ERROR && status != PRO_TK_E_NOT_FOUND)
    writeLogLine(format("Can't visit the features for geometry checks (%d)", static_cast<int>(status)), LOG_ERROR);
  return kConditionFalse;
}

int conditionSketchHasEntities(XmlElement* condition, ProMdl model) {
  writeLogLine(u"Filter Sketch has entities", LOG_DEBUG);
  if (!solidType(model)) return kConditionNotApplicable;
  return visitFeaturesForFlag(condition, model, sketchEntitiesVisit);
}

// Unlike the other conditions here, this one accepts drawings, and a missing model or unreadable
// type answers false instead of not applicable. Unless "asymmetric" is "true", it answers false
// without looking at the model.
int conditionDimensionTolerance(XmlElement* condition, ProMdl model) {
  if (getAttributeValue(condition, u"asymmetric") != u"true") return kConditionFalse;
  ProMdlType type{};
  if (!model || ProMdlTypeGet(model, &type) != PRO_TK_NO_ERROR) {
    writeLogMessage(msg::kProMdlTypeGetFailed, LOG_ERROR);
    return kConditionFalse;
  }
  if (type == PRO_MDL_DRAWING) {
    // Drawings and solids need different visit functions. Either way both ordinary and reference
    // dimensions are searched, and only PRO_TK_ABORT counts as found; any other status, such as
    // for a kind with no dimensions, moves on to the next kind.
    for (int kind : {PRO_DIMENSION, PRO_REF_DIMENSION})
      if (ProDrawingDimensionVisit(model, kind, asymmetricToleranceVisit, nullptr, nullptr) == PRO_TK_ABORT)
        return kConditionTrue;
    return kConditionFalse;
  }
  for (ProBoolean reference : {PRO_B_TRUE, PRO_B_FALSE})
    if (ProSolidDimensionVisit(model, reference, asymmetricToleranceVisit, nullptr, nullptr) == PRO_TK_ABORT)
      return kConditionTrue;
  return kConditionFalse;
}

}  // namespace zam
