// Opening and highlighting the model a log node or a table row names. The highlight
// target (name, type, assembly) is one record shared by the log tree's and the model
// table's pop-up menus.
#pragma once

#include <optional>
#include <string>

#include "toolkit/types.h"
#include "ui/types.h"

namespace zam {

// What a model's top-level log label names: the text after its last blank, up to its
// last dot. `type` is set only when the text after the dot is PRT, ASM or DRW (any
// case) and the label ends there or with a line end.
struct LabelModel {
  std::u16string name;
  std::optional<ProMdlType> type;
};
// Nothing when there is no dot or no name before it.
std::optional<LabelModel> modelOfLabel(std::u16string_view label);

struct HighlightTarget {
  std::u16string name;  // at most 65 characters
  ProMdlType type = PRO_MDL_PART;
  ProMdl assembly = nullptr;
};
HighlightTarget& highlightTarget();

// Highlights every component of the current assembly, at any depth, whose model has
// the target's name (without case) and type; nothing when the current model is no
// assembly. The selection buffer is not cleared here.
void highlightTargetComponents();

void loadModelFromLogNode(char* dialog, char* component, ProAppData data);
void highlightModelFromLogNode(char* dialog, char* component, ProAppData data);
void highlightRowModel(char* dialog, char* component, ProAppData data);
void highlightCheckedRows(char* dialog, char* component, ProAppData data);

}  // namespace zam
