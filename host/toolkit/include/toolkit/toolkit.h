// Every toolkit function the plug-in may call.
#pragma once

#include "toolkit/arguments.h"
#include "toolkit/core.h"
#include "toolkit/drawing.h"
#include "toolkit/export.h"
#include "toolkit/family.h"
#include "toolkit/message.h"
#include "toolkit/model_info.h"
#include "toolkit/model_states.h"
#include "toolkit/parameters.h"
#include "toolkit/print.h"
#include "toolkit/raster.h"
#include "toolkit/selection.h"
#include "toolkit/server.h"
#include "toolkit/session.h"
#include "toolkit/sheets.h"
#include "toolkit/types.h"
