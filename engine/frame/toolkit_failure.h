// The object toolkit throws its failures in two forms: by value, and, from its name
// accessors, as an allocated xthrowable* that the catcher owns. Every scope that stops
// a toolkit failure goes through these two, so that neither form escapes or leaks.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "foundation/text/text.h"
#include "object/xthrowable.h"

namespace zam {

// Runs `work` as one failure scope; the failure's text when it failed.
template <typename Work>
std::optional<std::u16string> toolkitFailure(Work&& work) {
  try {
    std::forward<Work>(work)();
    return std::nullopt;
  } catch (xthrowable* failure) {
    std::u16string text = failure ? fromUtf8(failure->GetMessage()) : std::u16string();
    delete failure;
    return text;
  } catch (const xthrowable& failure) {
    return fromUtf8(failure.GetMessage());
  }
}

// The same scope where the failure's text does not matter: false when it failed.
template <typename Work>
bool toolkitScope(Work&& work) {
  return !toolkitFailure(std::forward<Work>(work)).has_value();
}

}  // namespace zam
