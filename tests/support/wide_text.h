// The tests write texts in UTF-8; the host's names and paths are UTF-16.
#pragma once

#include <string>

#include "system/codepage.h"

namespace zamtest {

inline std::u16string wide(const std::string& text) { return sys::utf8ToUtf16(text); }
inline std::string narrow(const std::u16string& text) { return sys::utf16ToUtf8(text); }

}  // namespace zamtest
