// The plug-in's main dialog, as the host's dialog table names it.
#pragma once

namespace zamtest {

inline constexpr const char* kMainDialog = "velmorrunner";

}  // namespace zamtest
