// Dimension values written into the model content "dimensions" (dimensions.cpp reads
// the same entries): "value", refused where "reference" or "driver" says the value is
// not the user's to set.
#include <cmath>

#include "internal/toolkit.h"
#include "toolkit/features/dimension_values.h"

extern "C" {

ProError ProDimensionValueSet(ProDimension* dimension, double value) {
  HOST_CALL("ProDimensionValueSet");
  const nlohmann::json* entry = host::dimensionOf(dimension);
  if (!entry || !std::isfinite(value)) return PRO_TK_BAD_INPUTS;
  if (host::jsonBool(*entry, "reference", false) || !host::jsonString(*entry, "driver").empty())
    return PRO_TK_CANT_MODIFY;
  host::Model* m = host::modelOf(dimension->owner);
  (*const_cast<nlohmann::json*>(entry))["value"] = value;
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
