// The sections of the information PDF and the layout they share: a blue heading, black
// column headings and lines, a closing rule. Every line moves the baseline of
// InfoPdfState down by its step before it is written there.
#pragma once

#include <string_view>

#include "engine/action_frame.h"
#include "reports/info_pdf_writer.h"
#include "toolkit/parameter_edit.h"

namespace zam {

// Handler status of a data visit or a model item that failed.
constexpr int kInfoPdfDataFailed = 98;

// Moves the baseline down by `step` and writes there.
void pdfLine(std::u16string_view text, float step, float size, float x);
// Beside the previous line: the same baseline.
void pdfCell(std::u16string_view text, float size, float x);
// A section heading: blue, size 20 at x 50 after `step`; the colour is black again after it.
void pdfHeading(std::u16string_view text, float step);
// The end of a section: the baseline 5 lower and a rule across the page there.
void pdfSectionEnd();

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

}  // namespace zam
