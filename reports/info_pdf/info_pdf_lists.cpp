// The listing sections of the information PDF: views, layers, the first features and
// notes, external dependencies, simplified representations, interfaces and the family
// table. Each is a heading, column headings and one line per item a visit delivers.
#include "engine/frame/attribute_text.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "reports/info_pdf/info_pdf_sections.h"
#include "toolkit/session/core.h"
#include "toolkit/drawings/drawing_tables.h"
#include "toolkit/family/family_table_columns.h"
#include "toolkit/family/family_tables.h"
#include "toolkit/features/feature_info.h"
#include "toolkit/features/features.h"
#include "toolkit/states/layers.h"
#include "toolkit/models/model_notes.h"
#include "toolkit/states/model_states.h"
#include "toolkit/parameters/parameters.h"
#include "toolkit/states/saved_views.h"
#include "toolkit/session/session.h"
#include "toolkit/models/structure.h"

namespace zam {

namespace {

constexpr float kDataSize = 10;
constexpr float kColumnSize = 15;
// The one feature type pdfInterfaceWriteVisitAction lists; features of other types are passed
// over.
constexpr int kInterfaceFeature = 1118;
constexpr int kNoteText = 0;

// PRO_TK_E_NOT_FOUND counts as success, since a visit answers it when there was nothing to visit:
// a model without layers gets an empty section, not an error line.
bool succeeded(int status) { return status == PRO_TK_NO_ERROR || status == PRO_TK_E_NOT_FOUND; }

// Column headings one step of 20 below the heading, all on one line.
void columnHeadings(std::initializer_list<std::pair<std::u16string_view, float>> columns) {
  // Moved once before the loop, because pdfCell writes at the current y without changing it; that
  // keeps the headings on one line.
  infoPdfState().y -= 20;
  for (const auto& [text, x] : columns) pdfCell(text, kColumnSize, x);
}

// A visit the section cannot finish: said in the run log; the sheet goes on.
void visitFailed(const char* what, ProError status) {
  // PRO_TK_E_FOUND is what the feature and note actions answer to stop a visit once their amount
  // is used up, so here it is a normal end and not a failure.
  if (!succeeded(status) && status != PRO_TK_E_FOUND)
    writeLogLine(format("Failure while listing %s: %d", fromUtf8(what), static_cast<int>(status)), LOG_ERROR);
}

// The buffer starts zeroed, so a call that writes nothing gives an empty text. Callers that must
// tell a nameless item from a failed read pass `status`; the others just take the empty name.
std::u16string itemName(ProModelitem* item, ProError* status = nullptr) {
  ProName name{};
  const ProError got = ProModelitemNameGet(item, name);
  if (status) *status = got;
  return name;
}

std::u16string_view message(msg::Id id) { return getMessageText(id); }

// The toolkit delivers two parallel arrays: names[i] and alternatives[i] belong to the same view
// and share one line of the sheet.
void writeViews(ProMdl model) {
  writeLogIndented(u"Report views", LOG_INFO, 1);
  pdfHeading(message(msg::kViews), 25);
  columnHeadings({{message(msg::kMaterialNameColumn), 50}, {message(msg::kAlternativeNameColumn), 150}});
  ProLine* names = nullptr;
  ProLine* alternatives = nullptr;
  int count = 0;
  // Each status but 0 lands here, but visitFailed stays silent when there are simply no views. The
  // count is set back to 0 so that the loop cannot read arrays the call did not fill.
  if (const ProError status = ProViewNamesGet(model, &names, &alternatives, &count)) {
    visitFailed("views", status);
    count = 0;
  }
  for (int i = 0; i < count; ++i) {
    pdfLine(names[i], 10, kDataSize, 50);
    pdfCell(alternatives[i], kDataSize, 150);
  }
  // Both arrays are the caller's to free, and only after the loop, which reads the texts straight
  // from them. They stay null if the call allocated nothing.
  if (names) ProArrayFree(reinterpret_cast<void**>(&names));
  if (alternatives) ProArrayFree(reinterpret_cast<void**>(&alternatives));
  pdfSectionEnd();
}

void writeLayers(ProMdl model) {
  writeLogIndented(u"Report layers", LOG_INFO, 1);
  pdfHeading(message(msg::kLayers), 25);
  columnHeadings({{message(msg::kLayerNameColumn), 50}, {message(msg::kLayerStatusColumn), 250}});
  // The two null arguments mean no filter and no data: the action is called for each layer and
  // finds the page position through infoPdfState() instead.
  visitFailed("layers", ProMdlLayerVisit(model, pdfLayerWriteVisitAction, nullptr, nullptr));
  pdfSectionEnd();
}

void writeFirstFeatures(const ActionContext& c) {
  writeLogIndented(u"Report first # features", LOG_INFO, 1);
  // Kept as text because the heading shows the amount as the action gives it, while the countdown
  // below needs it as a number.
  const std::u16string amount(c.attribute(u"xKEs"));
  pdfHeading(format("%s %s %s", std::u16string(message(msg::kFirst)), amount,
                    std::u16string(message(msg::kFeatures))),
             25);
  columnHeadings({{message(msg::kParameterNameColumn), 50}, {message(msg::kParameterTypeColumn), 250}, {u"ID", 450}});
  // Must be set before the visit, since the action counts it down and stops at 0. With an amount
  // of 3, three features are written and the fourth call ends the visit; a model with two features
  // runs out first and leaves 1 over.
  infoPdfState().remainingFeatures = attributeNumber(amount);
  visitFailed("features", ProSolidFeatVisit(c.model, pdfKEWriteVisitAction, nullptr, nullptr));
  pdfSectionEnd();
}

void writeFirstNotes(const ActionContext& c) {
  writeLogIndented(u"Report first # annotations", LOG_INFO, 1);
  const std::u16string amount(c.attribute(u"xNotes"));
  pdfHeading(format("%s %s %s", std::u16string(message(msg::kFirst)), amount,
                    std::u16string(message(msg::kAnnotations))),
             25);
  // Counts notes and not lines: a note of four lines uses up one.
  infoPdfState().remainingNotes = attributeNumber(amount);
  visitFailed("notes", ProMdlNoteVisit(c.model, pdfNoteWriteVisitAction, nullptr, nullptr));
  pdfSectionEnd();
}

void writeDependencies(ProMdl model) {
  writeLogIndented(u"Report external dependencies", LOG_INFO, 1);
  pdfHeading(message(msg::kExternalDependencies), 25);
  columnHeadings({{message(msg::kParameterNameColumn), 50}, {message(msg::kParameterTypeColumn), 250}});
  ProMdlDependency* dependencies = nullptr;
  int count = 0;
  // The same pattern as in writeViews: a failed call is logged if it is a real error, the loop is
  // skipped, and the section is still closed with its rule.
  if (const ProError status = ProMdlDependenciesDataList(model, &dependencies, &count)) {
    visitFailed("dependencies", status);
    count = 0;
  }
  for (int i = 0; i < count; ++i) {
    pdfLine(dependencies[i].name, 15, kDataSize, 50);
    pdfCell(dependencies[i].type, kDataSize, 250);
  }
  if (dependencies) ProArrayFree(reinterpret_cast<void**>(&dependencies));
  // Together with the 5 that pdfSectionEnd takes, this puts the closing rule 10 below the last
  // line.
  infoPdfState().y -= 5;
  pdfSectionEnd();
}

void writeSimplifiedRepresentations(ProMdl model) {
  writeLogIndented(u"Report simplified representations", LOG_INFO, 1);
  pdfHeading(message(msg::kSimplifiedRepresentations), 25);
  // Added to the 20 that columnHeadings steps down, so the column heading stands 25 below the
  // section heading.
  infoPdfState().y -= 5;
  columnHeadings({{message(msg::kParameterNameColumn), 50}});
  // In this visit the filter stands before the action, the other way round from ProSolidFeatVisit,
  // so the null must stay in second place.
  if (!succeeded(ProSolidSimprepVisit(model, nullptr, pdfSimprepWriteVisitAction, nullptr)))
    writeLogLine(u"Fehler bei simp rep", LOG_ERROR);
  pdfSectionEnd();
}

void writeInterfaces(ProMdl model) {
  writeLogIndented(u"Report interfaces", LOG_INFO, 1);
  pdfHeading(message(msg::kInterfaces), 25);
  columnHeadings({{message(msg::kParameterNameColumn), 50}});
  // The visit runs over all features of the model; the action itself picks out the interfaces.
  visitFailed("interfaces", ProSolidFeatVisit(model, pdfInterfaceWriteVisitAction, nullptr, nullptr));
  pdfSectionEnd();
}

// Serves two switches: `famtab` lists columns and variants, `famtab_amount` writes only their
// number, and both may be on. The instances are therefore visited once for counting before
// anything is written.
void writeFamilyTable(const ActionContext& c) {
  InfoPdfState& s = infoPdfState();
  writeLogIndented(u"Report family table", LOG_INFO, 1);
  ProFamtable table{};
  const bool hasTable = ProFamtableInit(c.model, &table) == PRO_TK_NO_ERROR;
  // countFamtableInstances only adds, so the counter has to start from 0 here. It also stays 0
  // when the model has no family table.
  s.familyInstances = 0;
  if (hasTable) visitFailed("instances", ProFamtableInstanceVisit(&table, countFamtableInstances, nullptr, nullptr));
  pdfHeading(message(msg::kFamilyTable), 25);
  if (c.attribute(u"famtab") == u"true") {
    // A count above 0 also proves that ProFamtableInit succeeded, so the visits below never
    // receive a table that was not initialised.
    if (s.familyInstances > 0) {
      pdfLine(message(msg::kColumns), 20, kColumnSize, 50);
      pdfLine(message(msg::kParameterNameColumn), 20, kColumnSize, 75);
      pdfCell(message(msg::kParameterTypeColumn), kColumnSize, 250);
      visitFailed("columns", ProFamtableItemVisit(&table, pdfFamtableItemWriteVisitAction, nullptr, nullptr));
      pdfLine(message(msg::kVariants), 20, kColumnSize, 50);
      // A second pass over the same instances, this time writing their names; it leaves the
      // counter alone, so the amount below stays right.
      visitFailed("instances",
                  ProFamtableInstanceVisit(&table, pdfFamtableInstanceWriteVisitAction, nullptr, nullptr));
    } else {
      pdfLine(message(msg::kNoFamilyTableFound), 20, kColumnSize, 50);
    }
  }
  // Written even when there is no family table; the amount is then 0.
  if (c.attribute(u"famtab_amount") == u"true")
    pdfLine(format("%s: %d", std::u16string(message(msg::kAmountOfVariants)), s.familyInstances), 25,
            kDataSize, 50);
  pdfSectionEnd();
}

}  // namespace

// A status not listed gives an empty text, which pdfLayerWriteVisitAction takes as a sign to leave
// the status column blank.
std::u16string_view layerStatusText(int status) {
  switch (status) {
    case -1: return u"NONE";
    case 1: return u"NORMAL";
    case 2: return u"DISPLAY";
    case 3: return u"BLANK";
    case 5: return u"HIDDEN";
    default: return {};
  }
}

// Unlike layerStatusText, this has a text for numbers it does not list, such as 7 or 21, so the
// type column is filled for every item.
std::u16string_view familyItemTypeText(int type) {
  switch (type) {
    case -1: return u"UNUSED";
    case 1: return u"PARAM";
    case 2: return u"DIMENSION";
    case 3: return u"IPAR_NOTE";
    case 4: return u"FEATURE";
    case 5: return u"ASMCOMP";
    case 6: return u"UDF";
    case 8: return u"ASMCOMP_MODEL";
    case 9: return u"GTOL";
    case 10: return u"TOL_PLUS";
    case 11: return u"TOL_MINUS";
    case 12: return u"TOL_PLUSMINUS";
    case 13: return u"SYSTEM_PARAM";
    case 14: return u"EXTERNAL_REFERENCE";
    case 19: return u"MERGE_PART_REF";
    case 20: return u"MP_USER_PARAM";
    case 22: return u"MP_SOURCE";
    case 23: return u"INH_PART_REF";
    case 24: return u"SIM_OBJ";
    case 25: return u"FEATURE_PARAM";
    case 26: return u"EDGE_PARAM";
    case 27: return u"SURFACE_PARAM";
    case 28: return u"CURVE_PARAM";
    case 29: return u"COMP_CURVE_PARAM";
    case 30: return u"QUILT_PARAM";
    case 31: return u"ANNOT_ELEM_PARAM";
    case 32: return u"CONNECTION_PARAM";
    default: return u"UNKNOWN";
  }
}

ProError pdfLayerWriteVisitAction(ProLayer* layer, ProError /*status*/, ProAppData /*data*/) {
  pdfLine(itemName(layer), 15, kDataSize, 50);
  ProLayerDisplay status = PRO_LAYER_TYPE_NONE;
  // A status that cannot be read costs only the second column: the name is already written, and
  // the visit goes on to the next layer.
  if (ProLayerDisplaystatusGet(layer, &status) == PRO_TK_NO_ERROR)
    if (const std::u16string_view text = layerStatusText(status); !text.empty()) pdfCell(text, kDataSize, 250);
  return PRO_TK_NO_ERROR;
}

ProError pdfKEWriteVisitAction(ProFeature* feature, ProError /*status*/, ProAppData /*data*/) {
  InfoPdfState& s = infoPdfState();
  writeLogLine(u"Start KE Write Visit Action", LOG_DEBUG);
  // Checked before anything is written, so an amount of 0 lists nothing. This is also the regular
  // end after the last wanted feature: an answer other than PRO_TK_NO_ERROR makes the toolkit stop
  // visiting.
  if (s.remainingFeatures < 1) {
    writeLogLine(u"no features found", LOG_DEBUG);
    return PRO_TK_E_FOUND;
  }
  ProError status = PRO_TK_NO_ERROR;
  std::u16string name = itemName(feature, &status);
  // A feature without a name is no error and gets the substitute text below. Any other status ends
  // the visit, and visitFailed then logs it for the whole section.
  if (status != PRO_TK_NO_ERROR && status != PRO_TK_E_NOT_FOUND) {
    writeLogLine(format("Failure in pdfKEWriteVisitAction - ProModelitemNameGet %d", static_cast<int>(status)),
                 LOG_ERROR);
    return status;
  }
  if (name.empty()) name = message(msg::kUnknownFeatureName);
  // Read before the line is started, so a failure here leaves no half-written row on the sheet.
  ProName typeName{};
  if (const ProError got = ProFeatureTypenameGet(feature, typeName)) {
    writeLogLine(format("Failure in pdfKEWriteVisitAction - ProFeatureTypenameGet: %d", static_cast<int>(got)),
                 LOG_ERROR);
    return got;
  }
  pdfLine(name, 10, kDataSize, 50);
  pdfCell(typeName, kDataSize, 250);
  pdfCell(format("%d", feature->id), kDataSize, 450);
  // Only a feature that was really written counts towards the amount.
  --s.remainingFeatures;
  writeLogLine(u"End KE Write Visit Action", LOG_DEBUG);
  return PRO_TK_NO_ERROR;
}

ProError pdfNoteWriteVisitAction(ProModelitem* note, ProError /*status*/, ProAppData /*data*/) {
  InfoPdfState& s = infoPdfState();
  writeLogLine(u"Start Note Write Visit Action", LOG_DEBUG);
  if (s.remainingNotes <= 0) {
    writeLogLine(u"no notes found", LOG_DEBUG);
    return PRO_TK_E_FOUND;
  }
  ProCharW** lines = nullptr;
  // A note whose text cannot be read writes nothing but still counts towards the amount, because
  // the countdown stands outside this block.
  if (ProNoteTextGet(note, kNoteText, &lines) == PRO_TK_NO_ERROR) {
    int count = 0;
    ProArraySizeGet(lines, &count);
    for (int i = 0; i < count; ++i) pdfWrappedLine(lines[i], 15, kDataSize, 100);
    // Frees the strings along with the array that holds them; ProArrayFree would release the array
    // alone.
    ProWstringproarrayFree(lines);
  }
  --s.remainingNotes;
  // A gap after each note, so that its lines can be told from those of the next.
  s.y -= 10;
  writeLogLine(u"End Note Write Visit Action", LOG_DEBUG);
  return PRO_TK_NO_ERROR;
}

ProError pdfSimprepWriteVisitAction(ProSimprep* simprep, ProError /*status*/, ProAppData /*data*/) {
  ProError status = PRO_TK_NO_ERROR;
  const std::u16string name = itemName(simprep, &status);
  // A missing name is not replaced here as it is for features: any status but success ends the
  // visit.
  if (status != PRO_TK_NO_ERROR) {
    writeLogLine(format("Rep visit action Error number %d", static_cast<int>(status)), LOG_ERROR);
    return status;
  }
  pdfLine(name, 15, kDataSize, 50);
  return PRO_TK_NO_ERROR;
}

ProError pdfInterfaceWriteVisitAction(ProFeature* feature, ProError /*status*/, ProAppData /*data*/) {
  int type = 0;
  if (const ProError status = ProFeatureTypeGet(feature, &type)) return status;
  // Answering PRO_TK_NO_ERROR skips this feature and lets the visit go on; another status would
  // end the list at the first ordinary feature.
  if (type != kInterfaceFeature) return PRO_TK_NO_ERROR;
  // An interface without a name is still listed, and the features after it too.
  std::u16string name = itemName(feature);
  if (name.empty()) name = message(msg::kUnknownFeatureName);
  pdfLine(name, 15, kDataSize, 50);
  return PRO_TK_NO_ERROR;
}

ProError countFamtableInstances(ProFaminstance* /*instance*/, ProError /*status*/, ProAppData /*data*/) {
  ++infoPdfState().familyInstances;
  return PRO_TK_NO_ERROR;
}

ProError pdfFamtableItemWriteVisitAction(ProFamtableItem* item, ProError /*status*/, ProAppData /*data*/) {
  // Cut to 31 characters ahead of the type column at 250: a text of 40 characters loses its last
  // 9, a shorter one is written whole.
  pdfLine(std::u16string_view(item->string).substr(0, 31), 15, kDataSize, 75);
  pdfCell(familyItemTypeText(item->type), kDataSize, 250);
  return PRO_TK_NO_ERROR;
}

ProError pdfFamtableInstanceWriteVisitAction(ProFaminstance* instance, ProError /*status*/, ProAppData /*data*/) {
  pdfLine(instance->name, 15, kDataSize, 75);
  return PRO_TK_NO_ERROR;
}

// The order of the calls is the order on the sheet, since each section starts at the y the one
// before left behind. The sections return nothing: a failed visit is logged and the next section
// follows, whereas a failed parameter section ends the document.
void writeListSections(const ActionContext& c) {
  // The comparison is exact, so "TRUE" or "1" leaves a section off.
  auto on = [&](std::u16string_view name) { return c.attribute(name) == u"true"; };
  // Each section is followed by its trace line, written whether the section ran or not.
  auto traced = [](const char16_t* line) { writeLogLine(line, LOG_DEBUG); };
  if (on(u"views")) writeViews(c.model);
  traced(u"Check Views");
  if (on(u"layers")) writeLayers(c.model);
  traced(u"Check Layers");
  if (on(u"firstKEs")) writeFirstFeatures(c);
  traced(u"Check first x Kes");
  if (on(u"firstNotes")) writeFirstNotes(c);
  traced(u"Check first x Annotations");
  if (on(u"dependen")) writeDependencies(c.model);
  traced(u"Check Deps");
  if (on(u"simreps")) writeSimplifiedRepresentations(c.model);
  traced(u"Check Reps");
  if (on(u"intrfcs")) writeInterfaces(c.model);
  traced(u"Check Interfaces");
  // Either switch is enough to enter; writeFamilyTable looks at both again to decide which parts
  // to write.
  if (on(u"famtab") || on(u"famtab_amount")) writeFamilyTable(c);
  traced(u"Check FamTab");
}

}  // namespace zam
