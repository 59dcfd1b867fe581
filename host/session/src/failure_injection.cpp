// Failures that tests inject into host calls, and the names of the calls that take them.
#include <deque>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "internal/host_call.h"
#include "session/session.h"

namespace host {

namespace {

// Filled while the library loads, one name per HOST_CALL or HOST_OBJECT_CALL.
std::set<std::string, std::less<>>& hostCalls() {
  static std::set<std::string, std::less<>> names;
  return names;
}

struct Injection {
  int status;
  int remaining;
  int passing;  // calls that still do their work before this injection answers
};

std::map<std::string, std::deque<Injection>, std::less<>>& injected() {
  static std::map<std::string, std::deque<Injection>, std::less<>> m;
  return m;
}

}  // namespace

bool registerHostCall(std::string_view name) {
  hostCalls().emplace(name);
  return true;
}

bool isHostCall(std::string_view function) { return hostCalls().count(function) > 0; }

void injectFailure(std::string_view function, int status, int times, int passing) {
  if (!isHostCall(function))
    throw std::invalid_argument("injectFailure: no host call is named \"" +
                                std::string(function) + "\"");
  if (times < 1)
    throw std::invalid_argument("injectFailure: " + std::string(function) + " for " +
                                std::to_string(times) + " calls");
  if (passing < 0)
    throw std::invalid_argument("injectFailure: " + std::string(function) + " after " +
                                std::to_string(passing) + " calls");
  injected()[std::string(function)].push_back(Injection{status, times, passing});
}

namespace {

struct Recording {
  bool on = false;
  std::vector<RecordedCall> calls;
  std::map<std::string_view, int, std::less<>> uses;
};

Recording& recording() {
  static Recording r;
  return r;
}

void record(std::string_view function) {
  Recording& r = recording();
  // The registered name is kept, so the record never points into a caller's text.
  const auto name = hostCalls().find(function);
  if (name == hostCalls().end()) return;
  const std::string_view kept = *name;
  r.calls.push_back(RecordedCall{kept, ++r.uses[kept]});
}

}  // namespace

void recordHostCalls(bool on) {
  Recording& r = recording();
  // Switched on, a new record begins; switched off, the record stays to be read.
  if (on && !r.on) {
    r.calls.clear();
    r.uses.clear();
  }
  r.on = on;
}

const std::vector<RecordedCall>& recordedHostCalls() { return recording().calls; }

std::optional<int> takeInjectedFailure(std::string_view function) {
  if (recording().on) record(function);
  // Every host call asks; most runs inject nothing.
  if (injected().empty()) return std::nullopt;
  auto it = injected().find(function);
  if (it == injected().end()) return std::nullopt;
  Injection& next = it->second.front();
  if (next.passing > 0) {
    --next.passing;
    return std::nullopt;
  }
  const int status = next.status;
  if (--next.remaining == 0) it->second.pop_front();
  if (it->second.empty()) injected().erase(it);
  return status;
}

std::vector<PendingFailure> unusedInjectedFailures() {
  std::vector<PendingFailure> unused;
  for (const auto& [function, queue] : injected())
    for (const Injection& i : queue)
      unused.push_back(PendingFailure{function, i.status, i.remaining});
  return unused;
}

void clearInjectedFailures() { injected().clear(); }

}  // namespace host
