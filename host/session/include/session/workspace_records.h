// What the servers' workspaces keep beside their objects, and the conflicts tests script
// for the server calls.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace host {

// The answer a server call gives instead of its effect, with the conflicts object it hands
// back; a conflicts object without a description cannot be read.
struct ScriptedConflict {
  int status = 0;
  std::optional<std::u16string> description;
};

struct WorkspaceRecords {
  // By (server alias, file name in lower case): the default location a check-in asked for,
  // and the primary file of a file copied in as its secondary content.
  std::map<std::pair<std::u16string, std::u16string>, std::u16string> checkinLocations;
  std::map<std::pair<std::u16string, std::u16string>, std::u16string> primaries;
  // Answers of the next check-ins, check-outs and removals, in order, one a call.
  std::deque<ScriptedConflict> scriptedConflicts;
  int nextObjectId = 1;
};

// The records of the current session; resetSession() starts them afresh.
WorkspaceRecords& workspaceRecords();
void resetWorkspaceRecords();

}  // namespace host
