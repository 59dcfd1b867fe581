/*
 * Keeps one process-wide WorkspaceRecords, built on first use. A reset destroys the old object, so
 * references obtained before it must be fetched again.
 */
#include "session/workspace_records.h"

#include <memory>

namespace host {

namespace {

std::unique_ptr<WorkspaceRecords>& recordsSlot() {
  static std::unique_ptr<WorkspaceRecords> records = std::make_unique<WorkspaceRecords>();
  return records;
}

}  // namespace

WorkspaceRecords& workspaceRecords() { return *recordsSlot(); }

void resetWorkspaceRecords() { recordsSlot() = std::make_unique<WorkspaceRecords>(); }

}  // namespace host
