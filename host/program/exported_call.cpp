/*
 * Builds a toolkit argument array from "LABEL=value" strings, passes it to a function looked up by
 * name in a loaded library, and prints the status and outputs. An argument that cannot be added
 * frees the array and ends the work before the call. The host is pumped after the call and before
 * anything is printed. The result says only that the call took place: a failing status from the
 * function is printed and still returns true.
 */
#include "exported_call.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "session/session.h"
#include "system/codepage.h"
#include "system/files.h"
#include "toolkit/session/arguments.h"
#include "toolkit/session/core.h"

namespace zamhost {

namespace {

bool addArgument(ProArgument** array, const std::string& labelled) {
  // The first "=" splits, so "A=b=c" is label A with value "b=c". The label is limited to 31
  // bytes, and UTF-16 never needs more units than UTF-8 has bytes, so the zeroed record still ends
  // it with a zero.
  const size_t eq = labelled.find('=');
  if (eq == std::string::npos || eq == 0 || eq > 31) {
    std::fprintf(stderr, "zamhost: an argument is LABEL=value: %s\n", labelled.c_str());
    return false;
  }
  std::string value = labelled.substr(eq + 1);
  if (!value.empty() && value.front() == '@') {
    const auto content = sys::readWholeFile(value.substr(1));
    if (!content) {
      std::fprintf(stderr, "zamhost: cannot read %s\n", value.c_str() + 1);
      return false;
    }
    value = *content;
  }
  ProArgument argument{};
  const std::u16string label = sys::utf8ToUtf16(labelled.substr(0, eq));
  std::copy(label.begin(), label.end(), argument.label);
  const std::u16string wide = sys::utf8ToUtf16(value);
  ProValuedataWstringSet(&argument.value, wide.c_str());
  // Index -1 appends at the end. Growing can move the array, which is why its address is passed
  // and the caller's pointer updated.
  return ProArrayObjectAdd(reinterpret_cast<void**>(array), -1, 1, &argument) == PRO_TK_NO_ERROR;
}

}  // namespace

bool callExportedFunction(void* library, const ExportedCall& call) {
  auto function = reinterpret_cast<ProTkdllFunction>(::dlsym(library, call.function.c_str()));
  if (!function) {
    std::fprintf(stderr, "zamhost: the plug-in exports no function %s\n", call.function.c_str());
    return false;
  }
  ProArgument* inputs = nullptr;
  // With no arguments given, the function still receives an allocated array of size zero.
  ProArrayAlloc(0, sizeof(ProArgument), 1, reinterpret_cast<void**>(&inputs));
  for (const auto& a : call.arguments) {
    if (!addArgument(&inputs, a)) {
      ProArgumentProarrayFree(&inputs);
      return false;
    }
  }
  ProArgument* outputs = nullptr;
  const ProError status = function(inputs, &outputs);
  host::pump();
  std::printf("zamhost: %s answered %d\n", call.function.c_str(), static_cast<int>(status));
  int count = 0;
  // outputs stays null when the function sets none, and then no output lines are printed.
  if (outputs && ProArraySizeGet(outputs, &count) == PRO_TK_NO_ERROR) {
    for (int i = 0; i < count; ++i) {
      const ProValueData& v = outputs[i].value;
      // Wide strings and integers are printed as they are; other types, and a wide string with a
      // null pointer, show as "(value)".
      std::string text = v.type == PRO_VALUE_TYPE_WSTRING && v.v.w ? sys::utf16ToUtf8(v.v.w)
                         : v.type == PRO_VALUE_TYPE_INT            ? std::to_string(v.v.i)
                                                                   : std::string("(value)");
      std::printf("zamhost: output %s = %s\n", sys::utf16ToUtf8(outputs[i].label).c_str(),
                  text.c_str());
    }
    ProArgumentProarrayFree(&outputs);
  }
  ProArgumentProarrayFree(&inputs);
  std::fflush(stdout);
  return true;
}

}  // namespace zamhost
