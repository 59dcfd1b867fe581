// Toolkit arrays, texts and the application services.
#include <cstdlib>
#include <new>
#include <unordered_set>

#include "internal/arrays.h"
#include "internal/toolkit.h"
#include "toolkit/session/core.h"

namespace {

// Every toolkit array carries this header in front of its objects.
struct ArrayHeader {
  // Set on allocation and cleared on release; headerOf checks it as a second test after the set of
  // live arrays.
  unsigned magic;
  // Objects in use, at most capacity.
  int count;
  int objectSize;
  // Objects the block has room for, at least 1.
  int capacity;
};
constexpr unsigned kArrayMagic = 0x5A4D4152;

// The arrays handed out and not yet freed, so that a pointer that is no toolkit
// array is refused instead of being read in front of its start.
std::unordered_set<const void*>& liveArrays() {
  static std::unordered_set<const void*> arrays;
  return arrays;
}

// Steps back from the objects to their header. The set is asked first because reading in front of
// an unknown pointer would itself be invalid.
ArrayHeader* headerOf(const void* array) {
  if (!array || !liveArrays().count(array)) return nullptr;
  auto* h = reinterpret_cast<ArrayHeader*>(const_cast<char*>(static_cast<const char*>(array)) -
                                           sizeof(ArrayHeader));
  return h->magic == kArrayMagic ? h : nullptr;
}

char* dataOf(ArrayHeader* h) { return reinterpret_cast<char*>(h) + sizeof(ArrayHeader); }

}  // namespace

namespace host {

// Returns -1 for a pointer that is no live array, which keeps it apart from an empty array with 0.
int toolkitArrayCount(const void* array) {
  const ArrayHeader* h = headerOf(array);
  return h ? h->count : -1;
}

}  // namespace host

extern "C" {

// The objects start zeroed, and the caller gets a pointer to the first object, not to the block.
// reallocSize is only checked; growth is decided in ProArrayObjectAdd.
ProError ProArrayAlloc(int count, int objectSize, int reallocSize, void** array) {
  HOST_CALL("ProArrayAlloc");
  if (!array || count < 0 || objectSize <= 0 || reallocSize <= 0) return PRO_TK_BAD_INPUTS;
  // Room for one object is kept even in an empty array, so doubling the capacity later has
  // something to start from.
  const int capacity = std::max(count, 1);
  auto* h = static_cast<ArrayHeader*>(
      std::calloc(1, sizeof(ArrayHeader) + static_cast<size_t>(capacity) * objectSize));
  if (!h) return PRO_TK_OUT_OF_MEMORY;
  *h = ArrayHeader{kArrayMagic, count, objectSize, capacity};
  *array = dataOf(h);
  liveArrays().insert(*array);
  return PRO_TK_NO_ERROR;
}

ProError ProArraySizeGet(const void* array, int* count) {
  HOST_CALL("ProArraySizeGet");
  ArrayHeader* h = headerOf(array);
  if (!h || !count) return PRO_TK_BAD_INPUTS;
  *count = h->count;
  return PRO_TK_NO_ERROR;
}

// Inserts count objects before index; -1 appends. The array may move, so the caller must go on
// with the pointer written back, and objects must not point into the array itself.
ProError ProArrayObjectAdd(void** array, int index, int count, const void* objects) {
  HOST_CALL("ProArrayObjectAdd");
  if (!array) return PRO_TK_BAD_INPUTS;
  ArrayHeader* h = headerOf(*array);
  if (!h || count < 0 || !objects) return PRO_TK_BAD_INPUTS;
  if (index == -1) index = h->count;
  if (index < 0 || index > h->count) return PRO_TK_BAD_INPUTS;
  // The capacity doubles, or grows to the need if that is larger: with 4 of 4 in use, adding 1
  // gives 8 and adding 6 gives 10.
  if (h->count + count > h->capacity) {
    // The old address leaves the set before realloc may release it. If realloc fails, the old
    // block is still valid and its address goes back in.
    liveArrays().erase(*array);
    const int capacity = std::max(h->capacity * 2, h->count + count);
    auto* grown = static_cast<ArrayHeader*>(
        std::realloc(h, sizeof(ArrayHeader) + static_cast<size_t>(capacity) * h->objectSize));
    if (!grown) {
      liveArrays().insert(*array);
      return PRO_TK_OUT_OF_MEMORY;
    }
    h = grown;
    h->capacity = capacity;
    liveArrays().insert(dataOf(h));
  }
  char* data = dataOf(h);
  const size_t size = h->objectSize;
  // Opens the gap: with 5 objects, inserting 1 at index 2 moves three objects from 2 to 3. The
  // ranges can overlap, so memmove is needed.
  std::memmove(data + (index + count) * size, data + index * size, (h->count - index) * size);
  std::memcpy(data + index * size, objects, count * size);
  h->count += count;
  *array = data;
  return PRO_TK_NO_ERROR;
}

// Closes the gap in place: the capacity and the address stay, so other pointers to the array
// remain valid.
ProError ProArrayObjectRemove(void** array, int index, int count) {
  HOST_CALL("ProArrayObjectRemove");
  if (!array) return PRO_TK_BAD_INPUTS;
  ArrayHeader* h = headerOf(*array);
  if (!h || index < 0 || count < 0 || index + count > h->count) return PRO_TK_BAD_INPUTS;
  char* data = dataOf(h);
  const size_t size = h->objectSize;
  std::memmove(data + index * size, data + (index + count) * size,
               (h->count - index - count) * size);
  h->count -= count;
  return PRO_TK_NO_ERROR;
}

// Frees the block alone; memory its objects point to is the caller's to free first. The caller's
// pointer is cleared, so a second call with it returns PRO_TK_BAD_INPUTS.
ProError ProArrayFree(void** array) {
  HOST_CALL("ProArrayFree");
  if (!array) return PRO_TK_BAD_INPUTS;
  ArrayHeader* h = headerOf(*array);
  if (!h) return PRO_TK_BAD_INPUTS;
  h->magic = 0;
  liveArrays().erase(*array);
  std::free(h);
  *array = nullptr;
  return PRO_TK_NO_ERROR;
}

// For texts allocated with malloc or calloc, such as the lines of ProRelsetRelationsGet. Null is
// accepted.
ProError ProWstringFree(ProCharW* text) {
  HOST_CALL("ProWstringFree");
  std::free(text);
  return PRO_TK_NO_ERROR;
}

ProError ProStringFree(char* text) {
  HOST_CALL("ProStringFree");
  std::free(text);
  return PRO_TK_NO_ERROR;
}

ProCharW* ProStringToWstring(ProCharW* out, const char* in, int capacity) {
  if (!out || capacity <= 0) return out;
  host::copyWide(out, sys::utf8ToUtf16(in ? in : ""), static_cast<size_t>(capacity));
  return out;
}

char* ProWstringToString(char* out, const ProCharW* in, int capacity) {
  if (!out || capacity <= 0) return out;
  std::string text = host::narrow(in);
  // Never cut inside a UTF-8 sequence.
  size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  // With capacity 4 and the bytes of "ab€" (2 + 3), n starts at 3, inside the last character, and
  // steps back to 2, so "ab" is written with its terminator.
  std::memcpy(out, text.data(), n);
  out[n] = 0;
  return out;
}

ProError ProToolkitApplTextPathGet(ProPath path) {
  HOST_CALL("ProToolkitApplTextPathGet");
  if (!path) return PRO_TK_BAD_INPUTS;
  host::copyWide(path, sys::utf8ToUtf16(host::session().textFolder), 260);
  return PRO_TK_NO_ERROR;
}

ProError ProToolkitApplExecPathGet(ProPath path) {
  HOST_CALL("ProToolkitApplExecPathGet");
  if (!path) return PRO_TK_BAD_INPUTS;
  host::copyWide(path, sys::utf8ToUtf16(host::session().programFolder), 260);
  return PRO_TK_NO_ERROR;
}

// The host's size is reported even when it differs, so the caller can say what was expected.
ProError ProWcharSizeVerify(int applicationSize, int* hostSize) {
  HOST_CALL("ProWcharSizeVerify");
  const int size = host::session().hostWideCharSize;
  if (hostSize) *hostSize = size;
  return applicationSize == size ? PRO_TK_NO_ERROR : PRO_TK_GENERAL_ERROR;
}

// The path plays no part: the id is that of the session's one application.
ProError ProToolkitDllIdGet(const ProCharW* /*path*/, ProName id) {
  HOST_CALL("ProToolkitDllIdGet");
  if (!id) return PRO_TK_BAD_INPUTS;
  host::copyWide(id, sys::utf8ToUtf16(host::session().applicationId), 32);
  return PRO_TK_NO_ERROR;
}

ProError ProGraphicsModeGet(ProBoolean* graphics) {
  HOST_CALL("ProGraphicsModeGet");
  if (!graphics) return PRO_TK_BAD_INPUTS;
  *graphics = host::session().graphics ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
