// The object toolkit's value of a toolkit value record (model.cpp, solid.cpp).
#pragma once

#include "object/param_value.h"
#include "toolkit/parameters/parameters.h"

namespace host {

// Null for a record of no type an object value has (void, not set).
inline pfcParamValue_ptr objectValueOf(const ProParamvalue& value) {
  switch (value.type) {
    case PRO_PARAM_STRING: return pfcParamValue::CreateStringParamValue(value.value.s_val);
    case PRO_PARAM_INTEGER: return pfcParamValue::CreateIntParamValue(value.value.i_val);
    case PRO_PARAM_BOOLEAN: return pfcParamValue::CreateBoolParamValue(value.value.l_val != 0);
    case PRO_PARAM_DOUBLE: return pfcParamValue::CreateDoubleParamValue(value.value.d_val);
    case PRO_PARAM_NOTE_ID: return pfcParamValue::CreateNoteParamValue(value.value.note_id);
    default: return nullptr;
  }
}

}  // namespace host
