// Arguments of functions that one toolkit application calls in another.
#pragma once

#include "toolkit/types.h"

extern "C" {

typedef enum ProValueDataTypes {
  PRO_VALUE_TYPE_INT = 1,
  PRO_VALUE_TYPE_DOUBLE = 2,
  PRO_VALUE_TYPE_POINTER = 3,
  PRO_VALUE_TYPE_STRING = 4,
  PRO_VALUE_TYPE_WSTRING = 5,
  PRO_VALUE_TYPE_SELECTION = 6,
  PRO_VALUE_TYPE_TRANSFORM = 7,
  PRO_VALUE_TYPE_BOOLEAN = 8,
} ProValueDataType;

typedef struct ProValueDataRecord {
  int type;  // ProValueDataType
  union {
    int i;
    double d;
    void* p;
    char* s;
    ProCharW* w;
    int b;
  } v;
} ProValueData;

// One labelled argument: 64 bytes of label, the value type, 8 bytes of value (80 bytes).
typedef struct ProArgumentRecord {
  ProName label;
  ProValueData value;
} ProArgument;

static_assert(sizeof(ProArgument) == 80, "an argument record is 80 bytes");

// Sets a wide-string value to a copy of `text`; the copy is freed with ProWstringFree
// (or ProArgumentProarrayFree for a whole array).
ProError ProValuedataWstringSet(ProValueData* value, const ProCharW* text);
// Finds the argument labelled `label` in a toolkit array of arguments.
// PRO_TK_E_NOT_FOUND when absent, PRO_TK_BAD_INPUTS when the array cannot be read.
ProError ProArgumentByLabelGet(const ProArgument* arguments, const ProCharW* label,
                               ProValueData* value);
// Frees an argument array with the strings its values own.
ProError ProArgumentProarrayFree(ProArgument** arguments);

// Exported functions of an application: (inputs, outputs) -> status.
typedef ProError (*ProTkdllFunction)(ProArgument* inputs, ProArgument** outputs);

}  // extern "C"
