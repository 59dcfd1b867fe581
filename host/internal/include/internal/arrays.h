// The host's own reading of its toolkit arrays, for the host's release calls.
#pragma once

namespace host {

// The number of objects of a toolkit array; -1 for a pointer that is no live array. What a
// release call frees must not hang on a failure injected into ProArraySizeGet: the
// host's bookkeeping of its arrays never fails (core.cpp).
int toolkitArrayCount(const void* array);

}  // namespace host
