// The entry of every host call: the first statement of each function the plug-in can
// call answers a failure that a test injected for it (host::injectFailure).
//
//   ProError ProMdlSave(ProMdl model) {
//     HOST_CALL("ProMdlSave");
//     ...
//   void pfcModel::Rename(const std::u16string& newName, bool renameFilesToo) {
//     HOST_OBJECT_CALL("pfcModel::Rename");
//
// Each use registers its name when the library is loaded, so injectFailure knows every
// injectable name before any call has run and refuses the others. The name must be the
// function's own (checked at compile time as far as __func__ tells it, and completely by
// tests/check_host_calls.py, which also fails for a host call that lacks its entry).
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "object/xthrowable.h"
#include "session/session.h"
#include "toolkit/types.h"

namespace host {

// A call's name as a template argument, so that every name gets a registration of its own.
template <size_t N>
struct CallName {
  char text[N];
  constexpr CallName(const char (&name)[N]) { std::copy_n(name, N, text); }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

// Adds `name` to the calls whose failures tests may inject (failure_injection.cpp).
bool registerHostCall(std::string_view name);

template <CallName Name>
struct HostCall {
  // Initialised when the library is loaded, whether or not the call ever runs.
  static inline bool registered = registerHostCall(Name.view());
  static std::optional<int> injected() {
    (void)registered;
    return takeInjectedFailure(Name.view());
  }
};

// A status call is named as the function; an object-toolkit member as "Class::Member".
constexpr bool namesFunction(std::string_view name, std::string_view function) {
  return name == function;
}
constexpr bool namesMember(std::string_view name, std::string_view function) {
  return name == function ||
         (name.size() > function.size() + 2 && name.ends_with(function) &&
          name.substr(name.size() - function.size() - 2, 2) == "::");
}

}  // namespace host

// A toolkit function answers the injected status without its effect.
#define HOST_CALL(name)                                                             \
  static_assert(::host::namesFunction(name, __func__), "HOST_CALL names another call"); \
  if (const auto injected_ = ::host::HostCall<name>::injected())                    \
  return static_cast<ProError>(*injected_)

// An object-toolkit operation throws, as its failures do.
#define HOST_OBJECT_CALL(name)                                                               \
  static_assert(::host::namesMember(name, __func__), "HOST_OBJECT_CALL names another call"); \
  if (const auto injected_ = ::host::HostCall<name>::injected())                             \
  throw xthrowable(std::string(name) + " failed (" + std::to_string(*injected_) + ")")
