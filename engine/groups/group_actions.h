// Action groups: what the rework modes share to run a group's tasks on one model and
// the context their visit callbacks read.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/readers/xml_reader.h"
#include "toolkit/types.h"

namespace zam {

// A loop of rework mode "4" stops after this many passes: its count is read again after
// every pass, and a count that the tasks keep raising would never end.
constexpr int kMaxGroupLoopPasses = 10000;

// What one group's visit callbacks read. Every group call has its own, so a nested group
// never empties or overwrites the visited list or type text of the group that runs it.
struct GroupVisitContext {
  XmlElement* group = nullptr;
  std::u16string typeText;
  // The name of the model whose representations a walk retrieves.
  std::u16string modelName;
  bool recursive = false;
  // The dependencies walked so far ("NAME.PRT"), in order, with a set for the look-up.
  std::vector<std::u16string> visited;
  std::unordered_set<std::u16string> visitedKeys;
  // Names of the family-table models walked so far: a nested table that names one again
  // ends there. Names, not handles: an erased instance's handle may come back for the next.
  std::unordered_set<std::u16string> walkedInstances;

  // False when `key` was visited before; otherwise records it.
  bool visit(const std::u16string& key);
  void clearVisited();
};

// Runs every "task" child of the group's first "subtasks" element once on `model`, in
// order, each through the dispatcher under the marker "- G<position> " (positions count
// every child). A handle, name or type the dispatcher replaces is what later tasks get.
void runSubtasks(XmlElement* group, ProMdl& model, std::u16string& modelName,
                 std::u16string& typeText);

// The parts and assemblies among the in-session dependencies of `model`, depth first:
// each one's own dependencies before it, each once per context.
void runSubtasksOnDependencies(GroupVisitContext& context, ProMdl model);

}  // namespace zam
