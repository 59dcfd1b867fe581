/*
 * Reads the options for recording host calls and making chosen ones fail, sets both up in the
 * host, and reports the outcome when the process ends. takeFaultOption gathers requests and
 * mistakes in a FaultOptions, and armFaults acts on them once all arguments are read. It has to
 * run before the calls that are to be counted. The exit handler then names the failures that were
 * never reached and writes the record.
 */
#include "fault_options.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "session/session.h"

namespace zamhost {

const char* const kFaultOptionsUsage =
    "  --record-calls FILE  write every host call of the session to FILE, in order, with\n"
    "                 its use (the how-manieth call of its name) and a count per name\n"
    "  --fail NAME:N[:STATUS]  the N-th call of the host call NAME answers STATUS (default\n"
    "                 -1) without its effect; an object-toolkit operation throws (repeatable)\n";

namespace {

// Accepts a whole decimal number from -2147483647 to 2147483647, the longest of which has 11
// characters. The copy gives strtol its terminating zero, and the end check refuses text such as
// "12x".
std::optional<int> readInteger(std::string_view text) {
  if (text.empty() || text.size() > 11) return std::nullopt;
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(copy.c_str(), &end, 10);
  if (errno != 0 || end != copy.c_str() + copy.size() || value < -2147483647L ||
      value > 2147483647L)
    return std::nullopt;
  return static_cast<int>(value);
}

// "NAME:N" or "NAME:N:STATUS"; object-toolkit names hold "::" themselves, so the
// numbers are read from the right.
std::optional<InjectedCallFailure> readFailure(const std::string& text) {
  InjectedCallFailure failure;
  failure.text = text;
  const size_t last = text.rfind(':');
  if (last == std::string::npos || last == 0) return std::nullopt;
  const auto lastNumber = readInteger(std::string_view(text).substr(last + 1));
  if (!lastNumber) return std::nullopt;
  std::string rest = text.substr(0, last);
  const size_t before = rest.rfind(':');
  // A second number is looked for only after a single colon. "pfcPart::cast:2" leaves
  // "pfcPart::cast", whose last colon follows another, so 2 is the use and the status keeps its
  // default. "pfcPart::cast:2:-4" leaves "pfcPart::cast:2", so the use is 2 and the status -4.
  const auto use = before == std::string::npos || before == 0 || rest[before - 1] == ':'
                       ? std::nullopt
                       : readInteger(std::string_view(rest).substr(before + 1));
  if (use) {
    failure.use = *use;
    failure.status = *lastNumber;
    rest.resize(before);
  } else {
    failure.use = *lastNumber;
  }
  failure.name = rest;
  // Uses count from 1, so 0 and negative numbers are refused.
  if (failure.name.empty() || failure.use < 1) return std::nullopt;
  return failure;
}

// The exit handler takes no arguments, so the path reaches it through this static. Empty means
// that no record was asked for.
std::string& recordPath() {
  static std::string path;
  return path;
}

// At the end of the process, whichever way main leaves.
void finishFaults() {
  // Tells the user when a run made fewer calls than N, since otherwise it would look as if the
  // failure had been survived.
  for (const host::PendingFailure& unused : host::unusedInjectedFailures())
    std::printf("zamhost: injected failure never reached: %s (status %d)\n",
                unused.function.c_str(), unused.status);
  std::fflush(stdout);
  if (recordPath().empty()) return;
  // Recording stops first, so the list stays as it is while it is being written.
  host::recordHostCalls(false);
  const auto& calls = host::recordedHostCalls();
  std::FILE* f = std::fopen(recordPath().c_str(), "w");
  if (!f) {
    std::fprintf(stderr, "zamhost: cannot write the call record %s\n", recordPath().c_str());
    return;
  }
  std::map<std::string_view, int> counts;
  std::fprintf(f, "# host calls in order: call NAME USE; then count NAME CALLS per name\n");
  for (const host::RecordedCall& call : calls) {
    // A string_view need not end in a zero, so the length is passed along with the pointer.
    std::fprintf(f, "call %.*s %d\n", static_cast<int>(call.name.size()), call.name.data(),
                 call.use);
    // The use number rises with each call of a name, so the last one stored is the total: uses 1,
    // 2 and 3 leave 3.
    counts[call.name] = call.use;
  }
  for (const auto& [name, count] : counts)
    std::fprintf(f, "count %.*s %d\n", static_cast<int>(name.size()), name.data(), count);
  // Buffered text may reach the disk only at the close, so a full disk can show up here first.
  if (std::fclose(f) != 0)
    std::fprintf(stderr, "zamhost: cannot write the call record %s\n", recordPath().c_str());
}

}  // namespace

// Returns true when the argument belongs to these options, even if its value is missing or
// malformed, so the caller does not try it as something else. It moves i on to the value it
// consumed.
bool takeFaultOption(int argc, char** argv, int& i, FaultOptions& options) {
  const std::string_view arg = argv[i];
  if (arg != "--record-calls" && arg != "--fail") return false;
  if (i + 1 >= argc) {
    options.errors.push_back(std::string(arg) + " needs a value");
    return true;
  }
  const std::string value = argv[++i];
  if (arg == "--record-calls") {
    options.recordFile = value;
  } else if (auto failure = readFailure(value)) {
    options.failures.push_back(std::move(*failure));
  } else {
    options.errors.push_back("--fail " + value + ": not NAME:N or NAME:N:STATUS with N from 1");
  }
  return true;
}

bool armFaults(const FaultOptions& options) {
  bool ok = true;
  // Every mistake and every unknown call name is printed before giving up, so the user sees them
  // together, and no failure is injected until these checks pass.
  for (const auto& error : options.errors) {
    std::fprintf(stderr, "zamhost: %s\n", error.c_str());
    ok = false;
  }
  for (const auto& failure : options.failures)
    if (!host::isHostCall(failure.name)) {
      std::fprintf(stderr, "zamhost: --fail %s: the host has no call %s\n", failure.text.c_str(),
                   failure.name.c_str());
      ok = false;
    }
  if (!ok) return false;

  // The host uses the injections of one call in the order they were made, each counting
  // its passing calls from where the one before ended: the uses become those gaps.
  std::vector<InjectedCallFailure> ordered = options.failures;
  // Puts the uses of one call next to each other in rising order. Being stable, the sort keeps
  // equal uses in command-line order, so the message below names the later option as the
  // duplicate.
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
    return a.name != b.name ? a.name < b.name : a.use < b.use;
  });
  for (size_t k = 0; k < ordered.size(); ++k) {
    const bool sameAsBefore = k > 0 && ordered[k - 1].name == ordered[k].name;
    if (sameAsBefore && ordered[k - 1].use == ordered[k].use) {
      std::fprintf(stderr, "zamhost: --fail %s: that call fails already (--fail %s)\n",
                   ordered[k].text.c_str(), ordered[k - 1].text.c_str());
      return false;
    }
    // For uses 2 and 5 of one call, the first lets 1 call pass and the second 5 - 1 - 2 = 2,
    // namely calls 3 and 4. Equal uses were refused above, so the gap cannot be negative.
    const int passing = ordered[k].use - 1 - (sameAsBefore ? ordered[k - 1].use : 0);
    host::injectFailure(ordered[k].name, ordered[k].status, 1, passing);
  }
  if (!options.recordFile.empty()) {
    // zamhost enters its working directory later; the path is the caller's.
    recordPath() = std::filesystem::absolute(options.recordFile).string();
    host::recordHostCalls(true);
  }
  // With nothing to record or inject, no exit handler is registered.
  if (options.recordFile.empty() && options.failures.empty()) return true;
  // What the end reads is made before the end is registered, so it is still there then.
  (void)host::unusedInjectedFailures();
  (void)host::recordedHostCalls();
  std::atexit(finishFaults);
  return true;
}

}  // namespace zamhost
