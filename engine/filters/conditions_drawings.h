// The parts of the drawing conditions that their tests reach one by one.
#pragma once

#include <string_view>

#include "foundation/readers/xml_reader.h"
#include "toolkit/features/dimensions.h"
#include "toolkit/types.h"

namespace zam {

// 1 when the sheet's height or width `dimension` passes the condition's attribute `name`
// ("hs", "he", "hb", "ws", "we", "wb"; absent or empty passes), else 0.
int compareSheetDimension(XmlElement* condition, std::u16string_view name, double dimension);
// A dimension visit over the filter visit context's drawing and text pattern: 0 to go on,
// PRO_TK_E_FOUND for a dimension shown in that drawing with a line the pattern matches.
ProError matchDimensionTextVisit(ProDimension* dimension, ProError status, ProAppData data);
// Visits the solid's dimensions, then its reference dimensions: PRO_TK_E_FOUND at the
// first match, else the status of the last visit.
ProError visitShownDimensions(ProSolid solid);

}  // namespace zam
