// The two built-in text tables behind the message catalogue. Only the catalogue
// reads them; everybody else asks getMessageText.
#pragma once

#include <cstddef>

namespace zam {

// Sized by their initialisers, so that a text missing from one table shows up in
// the start-up check instead of reading past the shorter table.
extern const char16_t* const kEnglishMessages[];
extern const size_t kEnglishMessageCount;
extern const char16_t* const kGermanMessages[];
extern const size_t kGermanMessageCount;

}  // namespace zam
