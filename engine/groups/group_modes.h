// The rework modes of an action group that walk a drawing's sheets, a solid's simplified
// representations, an assembly's components or a model's combined states, and the
// search for the model a sheet shows. groupActions calls the modes; each runs the
// group's tasks through runSubtasks.
#pragma once

#include "engine/frame/action_frame.h"
#include "engine/groups/group_actions.h"
#include "toolkit/toolkit.h"

namespace zam {

// The model the current sheet of `drawing` shows: its only model, or with several the
// one that the sheet's format tables name by index (through a temporary table that is
// deleted again). Null when there is none, when the tables name none or several, or
// when the named model is not among the drawing's models.
ProSolid findModelOnSheet(ProDrawing drawing);
// Table filter: keeps (0) a table whose first segment, else its second, lies on the
// current sheet of its drawing; skips the others with PRO_TK_CONTINUE.
ProError currentSheetTableFilter(ProDwgtable* table, ProAppData data);

// Mode "6": the tasks once per sheet, with the model that sheet shows as the drawing's
// current model; the current sheet and current model are set back afterwards.
void reworkSheets(ActionContext& c);

// Mode "8": the components of an assembly, each model once (by origin and name); with
// the group's recursive flag a sub-assembly's components before it.
void reworkComponents(ActionContext& c);
// Walks the components of `model` (a part has none) for the context's group.
void runSubtasksOnComponents(GroupVisitContext& context, ProMdl model);
// Feature visit action of that walk; its data is the GroupVisitContext.
ProError runSubtasksOnComponentVisit(ProFeature* feature, ProError status, ProAppData data);

// Mode "7": the tasks on one simplified representation, `simprepname`.
void reworkSimprep(ActionContext& c);
// Mode "9": the tasks on every simplified representation of a part or assembly.
void reworkAllSimpreps(ActionContext& c);
// Simplified-representation visit action of mode "9"; its data is the GroupVisitContext
// (group, model name, type text).
ProError runSubtasksOnSimprep(ProSimprep* simprep, ProError status, ProAppData data);

// Mode "10": the tasks in each published combined state (every state with
// `combstatepublished` "false"), with `combstatecopyannot` "true" each state's annotations
// in the fixed state meanwhile. The active state, the fixed state's annotations and the
// annotation elements are given back on every road.
void reworkCombstates(ActionContext& c);
// Takes every annotation off the state.
void removeCombstateAnnotations(ProCombstate* state);

}  // namespace zam
