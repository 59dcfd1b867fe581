// The message area. Messages are looked up by key in a message file of the
// plug-in's text folder; "%0s", "%1d", ... stand for the arguments, which are passed
// by address (ProCharW* for s, int* for d, double* for f).
#pragma once

#include "toolkit/types.h"

extern "C" {

ProError ProMessageDisplay(const ProCharW* messageFile, const char* key, ...);
ProError ProMessageClear(void);
// Formats the message into `buffer` (ProLine capacity) without showing it.
ProError ProMessageToBuffer(ProLine buffer, const ProCharW* messageFile, const char* key, ...);

}  // extern "C"
