// The sections of the information PDF and the layout they share: a blue heading, black
// column headings and lines, a closing rule. Every line moves the baseline of
// InfoPdfState down by its step before it is written there.
#pragma once

#include <string_view>

#include "engine/frame/action_frame.h"
#include "reports/info_pdf/info_pdf_writer.h"
#include "toolkit/family/family_table_columns.h"
#include "toolkit/family/family_tables.h"
#include "toolkit/states/layers.h"
#include "toolkit/states/model_states.h"
#include "toolkit/parameters/parameter_edit.h"

namespace zam {

// Handler status of a data visit or a model item that failed.
constexpr int kInfoPdfDataFailed = 98;

// Moves the baseline down by `step` and writes there.
void pdfLine(std::u16string_view text, float step, float size, float x);
// Beside the previous line: the same baseline.
void pdfCell(std::u16string_view text, float size, float x);
// A section heading: blue, size 20 at x 50 after `step`; the colour is black again after it.
void pdfHeading(std::u16string_view text, float step);
// A subheading inside a section: blue, size 15 at x after `step`; black again after it.
void pdfSubheading(std::u16string_view text, float step, float x);
// The end of a section: the baseline 5 lower and a rule across the page there.
void pdfSectionEnd();
// A line of any length: what does not fit between x and the right margin goes onto
// further lines, each `step` lower, broken after a blank where one fits.
void pdfWrappedLine(std::u16string_view text, float step, float size, float x);

// The parameter table's column headings at size 15, one step of 20 below the last line,
// in the full or the short view.
void writeParameterColumnHeadings();

// The parameters of the model and of its features. Each answers 0 or the handler's
// status of a failed visit (98), with its error line written.
int writeParameterSection(ActionContext& c, ProModelitem& modelItem);
int writeFeatureParameterSection(ActionContext& c);

// Visit actions of the parameter visits.
ProError pdfParameterFilter(ProParameter* parameter, ProAppData data);
ProError pdfParameterWriteVisitAction(ProParameter* parameter, ProError status, ProAppData data);
ProError pdfFeatureParameterWriteVisitAction(ProFeature* feature, ProError status, ProAppData data);

// The relations section (model, post-regeneration, feature and sketch relations): 0, or
// 98 when the model or a relation set cannot be read.
int writeRelationSection(ActionContext& c);
// The relation lines of a model item; in feature mode under the feature's heading once.
// -4 for a set without lines (nothing written), else the toolkit status.
int writePdfRelations(ProModelitem* item, bool featureMode);
// The relations dialog's export of a feature's sketch relations into `outputFile`.
std::u16string relationExportMacro(int featureId, std::u16string_view outputFile);
ProError pdfSectionRelationWriteVisitAction(ProFeature* feature, ProError status, ProAppData data);

// Views, layers, first features and notes, dependencies, simplified representations,
// interfaces and the family table, each when the action switches it on.
void writeListSections(const ActionContext& c);
// Empty for a display status code without a text.
std::u16string_view layerStatusText(int status);
// "UNKNOWN" for a type code without a text.
std::u16string_view familyItemTypeText(int type);
ProError pdfLayerWriteVisitAction(ProLayer* layer, ProError status, ProAppData data);
ProError pdfKEWriteVisitAction(ProFeature* feature, ProError status, ProAppData data);
ProError pdfNoteWriteVisitAction(ProModelitem* note, ProError status, ProAppData data);
ProError pdfSimprepWriteVisitAction(ProSimprep* simprep, ProError status, ProAppData data);
ProError pdfInterfaceWriteVisitAction(ProFeature* feature, ProError status, ProAppData data);
ProError countFamtableInstances(ProFaminstance* instance, ProError status, ProAppData data);
ProError pdfFamtableItemWriteVisitAction(ProFamtableItem* item, ProError status, ProAppData data);
ProError pdfFamtableInstanceWriteVisitAction(ProFaminstance* instance, ProError status, ProAppData data);

}  // namespace zam
