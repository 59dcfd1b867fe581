// What the appearance actions share: the state the visits of setAppearanceFromRGB read,
// and the colouring of one target that every visit ends in.
#pragma once

#include <string>

#include "foundation/readers/xml_reader.h"
#include "toolkit/toolkit.h"

namespace zam {

// The action's colour settings, read once before any visit.
struct RgbSettings {
  double red = 0, green = 0, blue = 0;
  double alpha = 1;
  int remove = 0;        // 1 remove, 2 remove where the colour equals, else set
  std::u16string doFor;  // "5" only surfaces with an appearance, "6" only those without
};

struct RgbAppearanceState {
  XmlElement* action = nullptr;
  ProMdl model = nullptr;
  int surfaceId = -1;          // the surface to colour whatever item a visit passes
  std::u16string filterParam;  // empty: the surface-parameter filter is off
  std::u16string filterValue;
  RgbSettings settings;
};
RgbAppearanceState& rgbAppearanceState();

// Colours (or removes the colour of) one target: the state's surface when it holds one,
// else `item` (a surface or a body), else the whole model. Always answers 0, so that a
// geometry visit it acts for goes on.
ProError applyRgbAppearance(ProGeomitem* item, ProError status, ProAppData data);

// Reads the feature filters and choices of the state's action before the feature visit;
// false after an error line when a bound of the smallest dimension is no number.
bool prepareFeatureFilters();
// The feature visit of setAppearanceFromRGB for the feature choices and their filters.
ProError rgbFeatureAction(ProFeature* feature, ProError status, ProAppData data);

}  // namespace zam
