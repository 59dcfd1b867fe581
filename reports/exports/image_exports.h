// Pictures of a model: a JPEG of its window and a TIFF printed through the host's
// print pipeline.
#pragma once

#include "engine/frame/action_frame.h"

namespace zam {

// skip_small_surfaces is "NO" while a picture is taken, so that small faces show; the
// saved text goes back afterwards. `markFailures` writes the markers "m1" (not read)
// and "m2" (not set) as information lines.
struct SkippedSurfaces {
  std::u16string saved;
  bool read = false;
};
SkippedSurfaces showSmallSurfaces(bool markFailures);
void restoreSmallSurfaces(const SkippedSurfaces& state);

// The window that shows the model: its own, else a new object window on it, else the
// current window; -1 when there is none.
int windowOfModel(ProMdl model);

// The file the printer writes the first page of `path` into.
std::u16string firstPageOf(std::u16string_view path);

}  // namespace zam
