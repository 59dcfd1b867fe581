// The object toolkit's value of a toolkit value record, for the parameter calls.
#pragma once

#include "object/param_value.h"
#include "toolkit/parameters.h"

namespace host {

pfcParamValue_ptr objectParamValue(const ProParamvalue& value);

}  // namespace host
