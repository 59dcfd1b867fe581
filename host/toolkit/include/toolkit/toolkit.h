// Every toolkit function the plug-in may call.
#pragma once

#include "toolkit/arguments.h"
#include "toolkit/core.h"
#include "toolkit/export.h"
#include "toolkit/family.h"
#include "toolkit/message.h"
#include "toolkit/print.h"
#include "toolkit/raster.h"
#include "toolkit/session.h"
#include "toolkit/sheets.h"
#include "toolkit/types.h"
