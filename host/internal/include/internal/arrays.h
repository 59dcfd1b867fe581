// The host's own reading and making of its toolkit arrays.
#pragma once

#include <string>
#include <vector>

#include "internal/toolkit.h"
#include "toolkit/session/core.h"

namespace host {

// The number of objects of a toolkit array; -1 for a pointer that is no live array. What a
// release call frees must not hang on a failure injected into ProArraySizeGet: the
// host's bookkeeping of its arrays never fails (core.cpp).
int toolkitArrayCount(const void* array);

// A toolkit array holding `items`, for the calls that hand the caller a list; when
// ProArrayAlloc fails, nothing is made and `out` keeps its value.
template <typename T>
ProError toolkitArray(const std::vector<T>& items, T** out) {
  void* array = nullptr;
  if (ProArrayAlloc(static_cast<int>(items.size()), sizeof(T), 8, &array) != PRO_TK_NO_ERROR)
    return PRO_TK_OUT_OF_MEMORY;
  auto* typed = static_cast<T*>(array);
  for (size_t i = 0; i < items.size(); ++i) typed[i] = items[i];
  *out = typed;
  return PRO_TK_NO_ERROR;
}

// A toolkit array of fixed-size texts (ProName, ProLine, ProPath), each cut to its size.
template <size_t N>
ProError textArray(const std::vector<std::u16string>& texts, ProCharW (**out)[N]) {
  void* array = nullptr;
  if (ProArrayAlloc(static_cast<int>(texts.size()), sizeof(ProCharW[N]), 8, &array) != PRO_TK_NO_ERROR)
    return PRO_TK_OUT_OF_MEMORY;
  auto* typed = static_cast<ProCharW(*)[N]>(array);
  for (size_t i = 0; i < texts.size(); ++i) copyWide(typed[i], texts[i], N);
  *out = typed;
  return PRO_TK_NO_ERROR;
}

}  // namespace host
