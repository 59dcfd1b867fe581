// Name patterns and name buffers shared by the actions on representations, cross
// sections and explode states.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/text/name_pattern.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/types.h"

namespace zam {

// Whether `pattern` can be matched at all. A regular expression that does not compile
// would match nothing and leave the user guessing, so it is said once here.
inline bool usablePattern(std::u16string_view pattern) {
  if (matchName(pattern, u"") != -1) return true;
  writeLogLine(format("Invalid name pattern '%s'", std::u16string(pattern)), LOG_ERROR);
  return false;
}

// `text` with its placeholders substituted for `model`, or nullopt when the result does
// not fit `capacity` (the substitution has said so): its stand-in text "FAILURE" could
// name a state, or match one as a pattern.
inline std::optional<std::u16string> substituteName(std::u16string_view text, ProMdl model, size_t capacity) {
  std::u16string out;
  bool didNotFit = false;
  substitutePlaceholders(out, capacity, text, model, &didNotFit);
  if (didNotFit) return std::nullopt;
  return out;
}

// Whether a new item's name fits the 31 characters of a toolkit name; one that does not
// is refused rather than cut into a name nobody wrote.
inline bool fitsName(std::u16string_view name) {
  if (name.size() <= 31) return true;
  writeLogLine(format("The name '%s' is longer than 31 characters", std::u16string(name)), LOG_ERROR);
  return false;
}

// A toolkit name buffer holding `text`, cut to 31 characters.
struct NameBuffer {
  ProName value{};
  explicit NameBuffer(std::u16string_view text) {
    const std::u16string cut = cutText(text, 31);
    std::copy(cut.begin(), cut.end(), value);
  }
};

}  // namespace zam
