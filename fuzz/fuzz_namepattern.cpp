// Name patterns on any pattern and name: the input is the pattern, a line feed and the
// name (UTF-8). No crash, no hang (runaway expressions give up), no leak.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/text/name_pattern.h"
#include "foundation/text/text.h"
#include "foundation/text/text_replace.h"
#include "foundation/settings/user_variables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\n');
  const std::u16string pattern = zam::fromUtf8(input.substr(0, split));
  const std::u16string name =
      split == std::string_view::npos ? std::u16string() : zam::fromUtf8(input.substr(split + 1));

  const int result = zam::matchName(pattern, name);
  if (result < -1 || result > 1) __builtin_trap();
  const zam::CompiledNamePattern compiled(pattern);
  if (compiled.match(name) != result) __builtin_trap();
  // replaceMatches tries every candidate length at every position: keep the text short.
  zam::replaceMatches(name.substr(0, 40), pattern, u"-");
  zam::replaceAllWide(name, pattern, u"x");
  zam::replaceAllBounded(16, name, pattern, u"yy");
  std::u16string copy = name;
  zam::replaceAllInString(copy, pattern, u"z");
  zam::getSecondWord(name);

  zam::storeUserVariable(name.substr(0, 8), pattern);
  std::u16string value;
  zam::lookUpUserVariable(pattern, value);
  if (zam::getUserVariableCount() > 256) zam::clearUserVariables();
  return 0;
}
