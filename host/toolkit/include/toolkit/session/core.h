// Toolkit memory, texts and the application services that start-up uses.
#pragma once

#include "toolkit/types.h"

extern "C" {

// Toolkit arrays: allocated, grown and freed by the toolkit; freed by whoever
// obtained them.
ProError ProArrayAlloc(int count, int objectSize, int reallocSize, void** array);
ProError ProArraySizeGet(const void* array, int* count);
// Adds `count` objects at `index` (-1 appends). The array may move.
ProError ProArrayObjectAdd(void** array, int index, int count, const void* objects);
ProError ProArrayObjectRemove(void** array, int index, int count);
ProError ProArrayFree(void** array);

// Texts handed out by the toolkit.
ProError ProWstringFree(ProCharW* text);
ProError ProStringFree(char* text);
// Conversions between narrow (UTF-8) and wide texts; the output holds at most
// `capacity` - 1 characters and is always terminated.
ProCharW* ProStringToWstring(ProCharW* out, const char* in, int capacity);
char* ProWstringToString(char* out, const ProCharW* in, int capacity);

// The plug-in's folders as registered with the host.
ProError ProToolkitApplTextPathGet(ProPath path);
ProError ProToolkitApplExecPathGet(ProPath path);
// The host compares the plug-in's wide-character size with its own; `hostSize`
// receives the host's size. PRO_TK_GENERAL_ERROR when they differ.
ProError ProWcharSizeVerify(int applicationSize, int* hostSize);
// The toolkit id of the running application (`path` may be null).
ProError ProToolkitDllIdGet(const ProCharW* path, ProName id);

// Graphics mode of the session.
ProError ProGraphicsModeGet(ProBoolean* graphics);

}  // extern "C"
