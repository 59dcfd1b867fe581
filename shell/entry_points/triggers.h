// Triggers: configured action lists that start by themselves on the host's model events
// (after create, after open, before save, after occupy, before solid regenerate, before
// erase). Each drives the main dialog as a user would and presses Start.
#pragma once

#include <string>

#include "toolkit/types.h"

namespace zam {

enum TriggerKind {
  kKindNone = 0,
  kKindAfterCreate = 1,
  kKindAfterOpen = 2,
  kKindBeforeSave = 3,
  kKindAfterOccupy = 4,
  kKindAfterSolidRegenerate = 5,
  kKindBeforeSolidRegenerate = 6,
  kKindBeforeErase = 7,
};

// The index of a kind's configuration in the Settings' trigger arrays; -1 for kind 5
// and none, which have no configuration.
int triggerConfigIndex(int kind);

// Registers the configured kinds with the host (start-up) and removes them (shut-down).
void hangInTriggers();
void hangOutTriggers();

// The record the host hands to the named after-create notification.
struct NewModelRecord {
  char16_t name[80];
  char16_t type[10];  // "prt", "asm", "drw", any case
};

// Event callbacks.
ProError onAtNew();
ProError onAtNewNamed(NewModelRecord* record);
ProError onBeforeSave();
ProError onAfterOccupy(int windowId);
ProError onBeforeSolidRegenerate(ProMdl solid);
ProError onBeforeErase(ProMdl model);
int runAfterOpenTrigger(ProMdl model);

// Runs the list of a trigger for `model` (nullptr: the current model). `list` is
// "<package> <list>" without extensions. 0, or PRO_TK_ABORT after a configuration error.
// Refused, with a log line, while another trigger run or any run is under way.
int runTrigger(ProMdl model, std::u16string& list, const std::u16string& rework,
               const std::u16string& conf, int showUI, int kind);

// Whether a trigger run is active (from its start until the end of its run).
bool triggerRunActive();

}  // namespace zam
