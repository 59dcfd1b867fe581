// The display status texts of the layer actions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/states/layers.h"

namespace zam {

// The status a text names, compared exactly; any other text is said as an error and
// changes nothing.
inline std::optional<ProLayerDisplay> layerStatusOf(std::u16string_view text) {
  if (text == u"normal") return PRO_LAYER_TYPE_NORMAL;
  if (text == u"display") return PRO_LAYER_TYPE_DISPLAY;
  if (text == u"blank") return PRO_LAYER_TYPE_BLANK;
  writeLogLine(format("Unknown layer status '%s' (normal, display or blank)", std::u16string(text)), LOG_ERROR);
  return std::nullopt;
}

}  // namespace zam
