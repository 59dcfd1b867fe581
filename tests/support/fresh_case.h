// A table of cases in one test starts each case from an empty session and an empty run
// log, so that a line written by an earlier case cannot pass for this one's.
#pragma once

#include <cstdio>

#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "session/session.h"

namespace zamtest {

inline void freshCase() {
  host::resetSession();
  zam::closeLogFile();
  std::remove(zam::toUtf8(zam::getSettings().logFileName).c_str());
  zam::setLogState(zam::kLogStateClosed);
}

}  // namespace zamtest
