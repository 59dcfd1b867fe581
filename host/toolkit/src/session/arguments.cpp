// Labelled arguments of exported functions.
#include <cstdlib>

#include "internal/arrays.h"
#include "internal/toolkit.h"
#include "toolkit/session/arguments.h"
#include "toolkit/session/core.h"

extern "C" {

// Stores a copy of the text, so the caller's buffer may go away afterwards. What the value held
// before is overwritten without being freed.
ProError ProValuedataWstringSet(ProValueData* value, const ProCharW* text) {
  HOST_CALL("ProValuedataWstringSet");
  if (!value || !text) return PRO_TK_BAD_INPUTS;
  // The length leaves out the terminator; n + 1 units are copied to include it.
  const size_t n = std::u16string_view(text).size();
  auto* copy = static_cast<ProCharW*>(std::malloc((n + 1) * sizeof(ProCharW)));
  if (!copy) return PRO_TK_OUT_OF_MEMORY;
  std::memcpy(copy, text, (n + 1) * sizeof(ProCharW));
  value->type = PRO_VALUE_TYPE_WSTRING;
  value->v.w = copy;
  return PRO_TK_NO_ERROR;
}

// Labels are compared exactly, case included, and the first match wins. The value is copied flat:
// a text in it still belongs to the argument array and must not be used after that is freed.
ProError ProArgumentByLabelGet(const ProArgument* arguments, const ProCharW* label,
                               ProValueData* value) {
  HOST_CALL("ProArgumentByLabelGet");
  if (!label || !value) return PRO_TK_BAD_INPUTS;
  int count = 0;
  if (ProArraySizeGet(arguments, &count) != PRO_TK_NO_ERROR) return PRO_TK_BAD_INPUTS;
  for (int i = 0; i < count; ++i) {
    if (std::u16string_view(arguments[i].label) == std::u16string_view(label)) {
      *value = arguments[i].value;
      return PRO_TK_NO_ERROR;
    }
  }
  return PRO_TK_E_NOT_FOUND;
}

// Frees the texts of both string types, then the array. The texts must come from malloc, as those
// of ProValuedataWstringSet do.
ProError ProArgumentProarrayFree(ProArgument** arguments) {
  HOST_CALL("ProArgumentProarrayFree");
  if (!arguments || !*arguments) return PRO_TK_BAD_INPUTS;
  // The count is -1 for anything that is not a live toolkit array, which is refused before an
  // element is read.
  const int count = host::toolkitArrayCount(*arguments);
  if (count < 0) return PRO_TK_BAD_INPUTS;
  for (int i = 0; i < count; ++i) {
    ProValueData& v = (*arguments)[i].value;
    if (v.type == PRO_VALUE_TYPE_WSTRING) std::free(v.v.w);
    if (v.type == PRO_VALUE_TYPE_STRING) std::free(v.v.s);
  }
  return ProArrayFree(reinterpret_cast<void**>(arguments));
}

}  // extern "C"
