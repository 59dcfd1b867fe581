// Every toolkit function the plug-in may call.
#pragma once

#include "toolkit/applications.h"
#include "toolkit/arguments.h"
#include "toolkit/components.h"
#include "toolkit/core.h"
#include "toolkit/dimensions.h"
#include "toolkit/export.h"
#include "toolkit/family.h"
#include "toolkit/features.h"
#include "toolkit/message.h"
#include "toolkit/model_names.h"
#include "toolkit/modelcheck.h"
#include "toolkit/print.h"
#include "toolkit/raster.h"
#include "toolkit/session.h"
#include "toolkit/sheets.h"
#include "toolkit/types.h"

