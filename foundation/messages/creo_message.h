// Short diagnostics in the host's message area, prefixed "<ZAM>" by their callers.
#pragma once

#include <string>
#include <string_view>

namespace zam {

// The plug-in's message file in its text folder.
inline constexpr const char16_t* kMessageFile = u"zamsermsg.txt";

// Shows `text` (UTF-8) when `level` is below the configured bound
// (`zam_no_debug_in_creo_log`, 1 by default, so only level 0 passes), then clears
// the message line.
void showCreoMessage(std::string_view text, int level);
void showCreoMessage(std::u16string_view text, int level);
// A start-up or configuration trace: shown at level 0, and only when
// `zam_show_no_debug_in_log` is 0.
void showDebugTrace(std::string_view text);

}  // namespace zam
