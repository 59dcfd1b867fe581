// The working text of one substitution and the passes that share it. Internal to the
// placeholder files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/types.h"

namespace zam {

// Inserted text is nested this deep at most: a value that names itself, or environment
// variables that name each other, stop here instead of growing without end.
constexpr uint8_t kMaxInsertDepth = 8;

// Where `part` first occurs in `text` at or after `from`, else npos. The passes search
// working texts of tens of thousands of characters dozens of times a call; the C
// library's byte search does that many times faster than a loop over characters.
size_t findIn(std::u16string_view text, std::u16string_view part, size_t from = 0);

// Hash and equality for sets and maps of names looked up by views of the working text,
// with no string made per look-up. Hostile texts repeat long names many times over, so
// names are compared as bytes, not one character at a time.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::u16string_view name) const {
    return std::hash<std::u16string_view>{}(name);
  }
};
struct NameEqual {
  using is_transparent = void;
  bool operator()(std::u16string_view a, std::u16string_view b) const {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
  }
};

// The working text with the origin of every character: 0 for what the action list itself
// wrote, n > 0 for text inserted as a value, n being how many insertions deep it lies.
// Inserted text is data: the passes never read it as a placeholder that chooses a local
// file, setting or variable ("user:", "conf:", "b64:").
struct WorkText {
  std::u16string text;
  std::vector<uint8_t> depth;  // one entry per character of text
  size_t limit = 0;            // the working capacity in characters, terminator excluded
  // The buffers replaceAll builds into, kept between calls: a text full of placeholders
  // is rebuilt many times over, and a fresh pair of buffers each time costs more than
  // the rebuild.
  std::u16string spareText;
  std::vector<uint8_t> spareDepth;

  WorkText() = default;
  WorkText(std::u16string_view written, size_t limit);

  // Every occurrence of `pattern`, left to right without overlaps, becomes `value`; the
  // result is held to `limit` characters. Inserted characters lie one deeper than the
  // deepest character of the occurrence they replace, and at least `minDepth` deep;
  // with `minDepth` 0 (escapes such as "%%") they keep the origin of what they replace.
  // With `writtenOnly` only occurrences that the action list wrote itself are replaced.
  // Answers how many occurrences were replaced.
  size_t replaceAll(std::u16string_view pattern, std::u16string_view value, uint8_t minDepth = 1,
                    bool writtenOnly = false);
  // The deepest character of text[from, from + count).
  uint8_t deepest(size_t from, size_t count) const;
  bool contains(std::u16string_view part) const {
    return findIn(text, part) != std::u16string::npos;
  }
};

// The state one call shares between its passes.
struct SubstitutionCall {
  WorkText work;
  ProMdl model = nullptr;
  int modelType = 0;
  int failure = 0;   // set by the text functions
  bool stopped = false;  // a pass stopped the call early
};

enum class SubstitutionEnd { Delivered, Stopped, TooLong, Climbs };

// Ten times the caller's capacity, less the terminator.
size_t workingCapacity(size_t capacity);
// substitutePlaceholders on a working text whose origins the caller has marked; `end`
// (may be null) says how the call ended.
// With `refuseClimbing` (file paths), a result in which inserted text makes a ".."
// segment ends as Climbs: the output stays as passed, an error line says why.
// With `watch`, `watch->carried` tells whether a value put text holding one of
// `watch->forbidden` into the result.
struct ForbiddenInValues {
  std::u16string_view forbidden;
  bool carried = false;
};
int runSubstitution(std::u16string& output, size_t capacity, WorkText work, ProMdl model,
                    SubstitutionEnd* end, bool refuseClimbing = false,
                    ForbiddenInValues* watch = nullptr);

// The passes, in the order substitutePlaceholders runs them.
void replaceNumber(SubstitutionCall& call);
void replaceEnvironment(SubstitutionCall& call);
void replaceRunValuesWithoutModel(SubstitutionCall& call);
// false when the call stopped early (model type unreadable or unused).
bool replaceModelValues(SubstitutionCall& call);
void replaceSheetValues(SubstitutionCall& call);
void replacePercentPlaceholders(SubstitutionCall& call);
void applyTextFunctions(SubstitutionCall& call);

// A drawing scale as "numerator:denominator" (0.5 gives "1:2", 2 gives "2:1").
std::u16string scaleAsRatio(double scale);

}  // namespace zam
