// What a model is made of and where its objects stand: the models an assembly or a
// drawing needs, the models a drawing shows, and the state of a workspace object.
#pragma once

#include "toolkit/types.h"

extern "C" {

// One model another model needs: its name, its type text ("PRT", "ASM", "DRW") and its
// file type (2 part, 1 assembly, 4 drawing, 37 manufacturing model).
typedef struct {
  ProName name;
  ProCharW type[10];
  int fileType;
} ProMdlDependency;

// The models `model` needs, whether in session or not: an assembly's components (each
// model once, in the order of its component features), then the layouts a part or an
// assembly is declared to (content "layouts", type text "LAY"); a drawing's models. A toolkit
// array the caller frees (ProArrayFree); PRO_TK_E_NOT_FOUND when there are none.
ProError ProMdlDependenciesDataList(ProMdl model, ProMdlDependency** dependencies, int* count);

// The models in session that the drawing shows, in its order: a toolkit array the caller
// frees (ProArrayFree). PRO_TK_BAD_INPUTS for a model that is no drawing,
// PRO_TK_E_NOT_FOUND when none of its models is in session.
ProError ProDrawingSolidsCollect(ProDrawing drawing, ProSolid** solids);

// The state of a workspace object by file name ("bolt.prt", any case): `status` 1 when
// it is checked out, 0 when not; `modified` 1 when changed in the workspace.
// PRO_TK_E_NOT_FOUND when the server or workspace is unknown or holds no such object.
ProError ProServerObjectStatusGet(const ProCharW* alias, const ProCharW* workspace,
                                  const ProCharW* fileName, int* status, int* modified);
// The same over the active server: whether the object ("bolt.prt", any case) of the
// active server's workspace `workspace` is checked out, and whether it was changed in
// the workspace. PRO_TK_E_NOT_FOUND when no server is active, the workspace is not its
// active one or it holds no such object.
ProError ProServerObjectIsModified(const ProCharW* workspace, const ProCharW* objectName,
                                   ProBoolean* checkedOut, ProBoolean* modified);

// The model a window shows. PRO_TK_E_NOT_FOUND for a window that does not exist or shows
// no model.
ProError ProWindowMdlGet(int windowId, ProMdl* model);
// The models of that type in session: a toolkit array the caller frees (ProArrayFree).
// PRO_TK_E_NOT_FOUND when there are none.
ProError ProSessionMdlList(ProMdlType type, ProMdl** models, int* count);

}  // extern "C"
