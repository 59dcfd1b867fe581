// zamhost's failure options: the host calls of a session recorded to a file, and named
// calls failed at their n-th use (docs/zamhost.md, "Failures").
#pragma once

#include <string>
#include <vector>

namespace zamhost {

struct InjectedCallFailure {
  std::string name;  // "ProMdlSave", "pfcModel::Rename"
  int use = 1;       // the how-manieth call of that name fails
  int status = -1;   // what it answers; an object-toolkit operation throws instead
  std::string text;  // as given, for messages
};

struct FaultOptions {
  std::string recordFile;
  std::vector<InjectedCallFailure> failures;
  std::vector<std::string> errors;  // options that could not be read
};

// The usage lines of these options.
extern const char* const kFaultOptionsUsage;

// Takes argv[i] and its value when argv[i] is --record-calls or --fail, moving `i` past
// the value; false for any other argument. A value that does not read is kept in
// `options.errors`.
bool takeFaultOption(int argc, char** argv, int& i, FaultOptions& options);

// Arms the failures and starts the record before the session's first host call; the
// record is written when the process ends (exit or return from main), with every
// failure that no call reached. False, with the reasons printed, for options that did
// not read or name no host call.
bool armFaults(const FaultOptions& options);

}  // namespace zamhost
