// Detail symbols of a drawing. A symbol definition (name, stored path, groups, line
// entities, variable texts) is read from a symbol file (docs/model-files.md, "Symbol
// files") into the drawing; instances of it are placed by an attachment on a sheet with
// the groups they show. Records handed out are copies that the caller frees.
#pragma once

#include "toolkit/drawings/detail_notes.h"
#include "toolkit/types.h"

extern "C" {

#define PRO_SYMBOL_INSTANCE 31

// An instance is a model item (PRO_SYMBOL_INSTANCE, id, drawing).
typedef ProModelitem ProDtlsyminst;
typedef struct HostSymdefData* ProDtlsymdefdata;
typedef struct HostSyminstData* ProDtlsyminstdata;
typedef struct HostSymgroupData* ProDtlsymgroupdata;
// A group of a definition: `symdef` is the definition's id in `owner`, `id` the group's
// number in the definition (from 1).
typedef struct {
  int symdef;
  int id;
  ProMdl owner;
} ProDtlsymgroup;

// Group options of an instance: every group shown, or only those of a list.
#define PRO_DTLSYMINST_GROUPS_ALL 1
#define PRO_DTLSYMINST_GROUPS_CUSTOM 3
#define PRO_DTLSYMINST_ATTACH_FREE 0

// Reads the definition `name` from `path` (a folder; null or empty: the folder of the
// option pro_symbol_dir, then the working directory) into the drawing. `version` -1 takes
// the file of the highest version ("name.sym.N", else "name.sym"). With `update` a
// definition of that name (without case) already in the drawing is replaced in place.
// PRO_TK_BAD_INPUTS for a name over 31 characters or one holding a path;
// PRO_TK_E_NOT_FOUND when there is no file; PRO_TK_INVALID_FILE for a file that is no
// symbol file of that name; PRO_TK_E_FOUND for a definition present without `update`.
ProError ProDrawingDtlsymdefRetrieve(ProDrawing drawing, const ProCharW* path, const ProCharW* name,
                                     int version, ProBoolean update, ProDtlsymdef* symdef);
// The drawing's definitions in a toolkit array; PRO_TK_E_NOT_FOUND when it has none.
ProError ProDrawingDtlsymdefsCollect(ProDrawing drawing, ProDtlsymdef** symdefs);
ProError ProDtlsymdefDataGet(ProDtlsymdef* symdef, ProDtlsymdefdata* data);
ProError ProDtlsymdefdataFree(ProDtlsymdefdata data);
ProError ProDtlsymdefdataNameGet(ProDtlsymdefdata data, ProName name);
ProError ProDtlsymdefdataPathGet(ProDtlsymdefdata data, ProPath path);
ProError ProDtlsymdefdataPathSet(ProDtlsymdefdata data, const ProCharW* path);
// Writes the record's stored path back into the definition.
ProError ProDtlsymdefModify(ProDtlsymdef* symdef, ProDtlsymdefdata data);

// An empty record for a new definition of `owner` (a drawing): no name, no path.
ProError ProDtlsymdefdataAlloc(ProMdl owner, ProDtlsymdefdata* data);
// Creates an empty definition (no groups, entities or texts) from the record of this
// drawing; its name is the last part of the record's path (after "/" or "\\").
// PRO_TK_BAD_INPUTS for a record of another drawing or without a path, a name empty or
// over 31 characters; PRO_TK_E_FOUND when the drawing has a definition of that name
// (without case): one name names one definition.
ProError ProDtlsymdefCreate(ProDrawing drawing, ProDtlsymdefdata data, ProDtlsymdef* symdef);
// Deletes the definition and every instance of it, which would name nothing afterwards.
// PRO_TK_BAD_INPUTS for a handle of a definition that is gone.
ProError ProDtlsymdefDelete(ProDtlsymdef* symdef);

ProError ProDtlsyminstdataAlloc(ProMdl owner, ProDtlsyminstdata* data);
ProError ProDtlsyminstdataFree(ProDtlsyminstdata data);
ProError ProDtlsyminstdataDefSet(ProDtlsyminstdata data, ProDtlsymdef* symdef);
ProError ProDtlsyminstdataDefGet(ProDtlsyminstdata data, ProDtlsymdef* symdef);
// `groups` (a toolkit array, or null) are the groups shown for PRO_DTLSYMINST_GROUPS_CUSTOM.
ProError ProDtlsyminstdataGroupoptionsSet(ProDtlsyminstdata data, int option, ProDtlsymgroup* groups);
ProError ProDtlsyminstdataAttachtypeSet(ProDtlsyminstdata data, int type);
ProError ProDtlsyminstdataAttachmentSet(ProDtlsyminstdata data, ProDtlattach attach);
// A copy freed with ProDtlattachFree; PRO_TK_E_NOT_FOUND for a record without one.
ProError ProDtlsyminstdataAttachmentGet(ProDtlsyminstdata data, ProDtlattach* attach);

// Creates an instance on the sheet of the attachment's view, not shown until
// ProDtlsyminstShow. PRO_TK_BAD_INPUTS for a record without a definition of this drawing
// or without an attachment in a view the drawing has.
ProError ProDtlsyminstCreate(ProDrawing drawing, ProDtlsyminstdata data, ProDtlsyminst* instance);
ProError ProDtlsyminstShow(ProDtlsyminst* instance);
ProError ProDtlsyminstDataGet(ProDtlsyminst* instance, int mode, ProDtlsyminstdata* data);
// Replaces the instance's definition, groups and attachment by the record's.
ProError ProDtlsyminstModify(ProDtlsyminst* instance, ProDtlsyminstdata data);
ProError ProDtlsyminstDelete(ProDtlsyminst* instance);
// The groups of the instance's definition in the definition's order (`filter` 0: all).
ProError ProDtlsyminstSymgroupsCollect(ProDtlsyminst* instance, int filter, ProDtlsymgroup** groups);
ProError ProDtlsymgroupDataGet(ProDtlsymgroup* group, ProDtlsymgroupdata* data);
ProError ProDtlsymgroupdataFree(ProDtlsymgroupdata data);
ProError ProDtlsymgroupdataNameGet(ProDtlsymgroupdata data, ProName name);
// PRO_TK_E_NOT_FOUND for a top-level group.
ProError ProDtlsymgroupParentGet(ProDtlsymgroup* group, ProDtlsymgroup* parent);

typedef ProError (*ProDtlsyminstVisitAction)(ProDtlsyminst* instance, ProError filterStatus, ProAppData data);
typedef ProError (*ProDtlsyminstFilterAction)(ProDtlsyminst* instance, ProAppData data);
// Visits the instances on sheet `sheet` (from 1) as they were when the visit began: an
// action may delete the instance it is handed. PRO_TK_E_NOT_FOUND for a sheet without one.
ProError ProDrawingDtlsyminstVisit(ProDrawing drawing, int sheet, ProDtlsyminstVisitAction action,
                                   ProDtlsyminstFilterAction filter, ProAppData data);

}  // extern "C"
