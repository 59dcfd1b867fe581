// The record behind ProTextStyle: what a note text or a note holds beside its strings.
// Host-internal.
#pragma once

#include <string>

struct HostTextStyle {
  double height = 0;    // 0: the drawing's default height
  std::u16string font;  // empty: the default font
};
