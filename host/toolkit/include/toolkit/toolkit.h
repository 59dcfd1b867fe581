// Every toolkit function the plug-in may call.
#pragma once

#include "toolkit/arguments.h"
#include "toolkit/core.h"
#include "toolkit/family.h"
#include "toolkit/message.h"
#include "toolkit/session.h"
#include "toolkit/types.h"
