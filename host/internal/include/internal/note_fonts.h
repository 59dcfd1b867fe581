// The font a note record carries (detail_notes.cpp); empty for the default font.
#pragma once

#include <string>

#include "toolkit/drawings/detail_notes.h"

namespace host {

std::u16string noteDataFont(ProDtlnotedata data);

}  // namespace host
