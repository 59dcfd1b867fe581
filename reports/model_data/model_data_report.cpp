// reportModeldata: facts about a part or an assembly in the current row of a report.
#include <optional>

#include "engine/frame/action_frame.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "reports/model_data/model_data_lists.h"
#include "reports/model_data/model_info_columns.h"
#include "reports/csv/report_frame.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

using Cell = std::optional<std::u16string>;

// Any type other than absolute is labelled relative: a relative accuracy of 0.0012 gives "rel:
// 0.001200".
Cell accuracyCell(ProMdl model) {
  ProAccuracyType type{};
  double value = 0;
  if (ProSolidAccuracyGet(model, &type, &value) != PRO_TK_NO_ERROR) return std::nullopt;
  return (type == PRO_ACCURACY_ABSOLUTE ? u"abs: " : u"rel: ") + format("%f", value);
}

// The model class comes with the same call but is not reported. Classes 0 to 3 are the DIN/ISO
// grades, and every other value is shown as ANSI.
Cell toleranceCell(ProMdl model) {
  ProModelClass modelClass{};
  ProTolClass tolClass{};
  if (ProSolidModelclassGet(model, &modelClass, &tolClass) != PRO_TK_NO_ERROR) return std::nullopt;
  switch (tolClass) {
    case 0: return u"DIN/ISO - FINE";
    case 1: return u"DIN/ISO - MEDIUM";
    case 2: return u"DIN/ISO - COARSE";
    case 3: return u"DIN/ISO - VERY_COARSE";
    default: return u"ANSI";
  }
}

// A standard system is reported by name alone. Any other also lists its units, for example "Custom
// (mm-kg-N-sec)", since its name says nothing certain about them.
Cell unitSystemCell(ProMdl model) {
  ProUnitsystem system{};
  if (ProMdlPrincipalunitsystemGet(model, &system) != PRO_TK_NO_ERROR) return std::nullopt;
  std::u16string text = system.name;
  // Starts as true, so a system whose kind cannot be determined is also shown by name only.
  ProBoolean standard = PRO_B_TRUE;
  if (ProUnitsystemIsStandard(&system, &standard) == PRO_TK_NO_ERROR && standard == PRO_B_FALSE) {
    text += u" (";
    // Relies on the unit types being consecutive numbers from length to time. A unit that cannot
    // be read is skipped together with its dash, and time, as the last one, gets none.
    for (int type = PRO_UNITTYPE_LENGTH; type <= PRO_UNITTYPE_TIME; ++type) {
      ProName unit{};
      if (ProUnitsystemUnitGet(&system, static_cast<ProUnitType>(type), unit) != PRO_TK_NO_ERROR)
        continue;
      text += unit;
      if (type != PRO_UNITTYPE_TIME) text += u"-";
    }
    text += u")";
  }
  return text;
}

// Gives name and extension of the generic, such as "BOLT.prt". The calls are chained so that the
// generic is used only after it was found; a model that has none yields no value.
Cell genericCell(ProMdl model) {
  ProMdl generic = nullptr;
  ProMdlName name{};
  ProMdlExtension extension{};
  if (ProFaminstanceGenericGet(model, PRO_B_FALSE, &generic) != PRO_TK_NO_ERROR ||
      ProMdlMdlnameGet(generic, name) != PRO_TK_NO_ERROR ||
      ProMdlExtensionGet(generic, extension) != PRO_TK_NO_ERROR)
    return std::nullopt;
  return std::u16string(name) + u"." + std::u16string(extension);
}

// Called by the host during the regeneration, once a feature fails. The buffer starts zeroed and
// the name query is not checked, so a feature without a name is logged with its id and an empty
// name.
ProError logFailedFeature(ProSolid /*solid*/, ProFeature* feature) {
  ProName name{};
  ProModelitemNameGet(feature, name);
  writeLogLine(format("%d - %s", feature->id, std::u16string(name)), LOG_INFO);
  return PRO_TK_NO_ERROR;
}

// Does more than read: it regenerates the model, so whatever is queried afterwards sees the
// regenerated state. The cell holds the overall result, while the features that failed go to the
// log through logFailedFeature.
std::u16string regenerationCell(ProMdl model) {
  ProNotificationSet(PRO_FEATURE_REGEN_FAILURE, reinterpret_cast<ProFunction>(reinterpret_cast<void (*)()>(logFailedFeature)));
  const ProError result = ProSolidRegenerate(model, 272);
  // Removed before the result is evaluated, so no return path leaves the handler registered for
  // later regenerations.
  ProNotificationUnset(PRO_FEATURE_REGEN_FAILURE);
  switch (result) {
    case PRO_TK_NO_ERROR: return u"OK";
    case PRO_TK_UNATTACHED_FEATS: return u"Unnatached feats";
    case PRO_TK_REGEN_AGAIN: return u"regenerate again - loop ?";
    case PRO_TK_GENERAL_ERROR: return u"failure while regenerate";
    default: return u"failure in function";
  }
}

Cell densityCell(ProMdl model) {
  double density = 0;
  if (ProPartDensityGet(model, &density) != PRO_TK_NO_ERROR) return std::nullopt;
  return format("%f", density);
}

// The order of the tests is the order in which the columns are added. The caller has already
// limited the model to a part, an assembly or a manufacturing model; type is needed here only for
// the density.
void reportSolidColumns(const XmlElement* action, ProMdl model, int type, CsvReport& report) {
  auto on = [&](std::u16string_view name) { return isSwitchOn(action, name); };
  if (on(u"accuracy")) addReportColumn(report, u"accuracy", u"Accuracy", accuracyCell(model));
  if (on(u"tol")) addReportColumn(report, u"tol", u"Tolerance", toleranceCell(model));
  if (on(u"unitsystem")) addReportColumn(report, u"unitsystem", u"Unit system", unitSystemCell(model));
  // The number taken from xFeats limits the list; a value of 0 or less lists no feature.
  if (on(u"fnt"))
    addReportColumn(report, u"fnt", u"Feature-name/type",
                    nonEmptyCell(featureListCell(model, leadingNumber(getAttributeValue(action, u"xFeats")))));
  if (on(u"noOfFeats"))
    addReportColumn(report, u"noOfFeats", u"Number of features",
                    format("%d", visibleFeatureCount(model)));
  if (on(u"flexFeats"))
    addReportColumn(report, u"flexFeats", u"Flexible Features",
                    nonEmptyCell(flexibleComponentsCell(model)));
  if (on(u"xsec"))
    addReportColumn(report, u"xsec", u"Cross Sections - intersection type - cutted objects",
                    nonEmptyCell(crossSectionsCell(model)));
  if (on(u"pattern")) addReportColumn(report, u"pattern", u"Pattern", nonEmptyCell(patternsCell(model)));
  if (on(u"generic")) addReportColumn(report, u"generic", u"Generic name", genericCell(model));
  if (on(u"simprep"))
    addReportColumn(report, u"simprep", u"Simplified representations",
                    nonEmptyCell(simplifiedRepsCell(model)));
  // Placed behind the other columns that assemblies share, so those describe the model before it
  // is regenerated; only the density is read later.
  if (on(u"featregen"))
    addReportColumn(report, u"featregen", u"Regeneration feedback", regenerationCell(model));
  // Only a part is asked, because the density comes from a ProPart call. Switch and key are named
  // mass although the value is the density.
  if (type == PRO_MDL_PART && on(u"mass"))
    addReportColumn(report, u"mass", u"Density", densityCell(model));
}

}  // namespace

// Reports kActionDone on every path: a report that cannot be found is only logged and adds
// nothing.
int reportModeldata(ActionContext& c) {
  CsvReport* report = findActionReport(c.action, c.model);
  if (!report) {
    writeLogLine(u"Can't find the specified reporter", LOG_ERROR);
    return kActionDone;
  }
  // Runs before the type is checked, so a drawing gets these general columns too. The columns
  // after it need a solid and are left out when the type cannot be read.
  reportModelInfoColumns(c.action, c.model, c.modelName, c.modelType, *report);
  ProMdlType type{};
  if (ProMdlTypeGet(c.model, &type) == PRO_TK_NO_ERROR &&
      (type == PRO_MDL_PART || type == PRO_MDL_ASSEMBLY || type == PRO_MDL_MFG))
    reportSolidColumns(c.action, c.model, type, *report);
  return kActionDone;
}

}  // namespace zam
