/*
 * Keeps named values in one function-local static store, so they outlast the calls that set them.
 * Storing compares upper-cased names exactly, while looking up treats the given name as a pattern
 * and takes the first hit in storage order. Both lists must grow and shrink together, since a
 * value is found by the index of its name.
 */
#include "foundation/settings/user_variables.h"

#include "foundation/text/name_pattern.h"

namespace zam {

namespace {

// Two parallel lists: entry i of one belongs to entry i of the other.
struct UserVariableStore {
  std::vector<std::u16string> names;
  std::vector<std::u16string> values;
};

UserVariableStore& store() {
  static UserVariableStore s;
  return s;
}

}  // namespace

void storeUserVariable(std::u16string_view name, std::u16string_view value) {
  std::u16string upper(name);
  for (char16_t& c : upper)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  auto& s = store();
  for (size_t i = 0; i < s.names.size(); ++i) {
    if (s.names[i] == upper) {
      s.values[i] = value;
      return;
    }
  }
  s.names.push_back(std::move(upper));
  s.values.emplace_back(value);
}

int lookUpUserVariable(std::u16string_view name, std::u16string& value) {
  auto& s = store();
  if (s.names.empty()) return 0;
  // Compiled once and used for the whole loop. An expression that does not compile answers -1 for
  // each name, which counts as no match here, so the lookup returns 0.
  const CompiledNamePattern pattern(name);
  for (size_t i = 0; i < s.names.size(); ++i) {
    if (pattern.match(s.names[i]) == 1) {
      value = s.values[i];
      return 1;
    }
  }
  return 0;
}

int getUserVariableCount() { return static_cast<int>(store().names.size()); }

std::vector<std::u16string> getUserVariableNames() { return store().names; }

void clearUserVariables() {
  store().names.clear();
  store().values.clear();
}

}  // namespace zam
