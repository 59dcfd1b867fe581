// Cross sections of a solid.
#pragma once

#include "toolkit/types.h"

extern "C" {

typedef struct ProXsecRecord {
  ProName xsec_name;
  int xsec_id;
  ProSolid solid_owner;
} ProXsec;

// Cut type 0 planar, 1 offset; cut objects 0 the model, 1 quilts, 2 both.
typedef struct ProXsecTypeRecord {
  int cut_type;
  int cut_object;
} ProXsecType;

typedef ProError (*ProSolidXsecVisitAction)(ProXsec* xsec, ProAppData data);
// Visits the cross sections in order; a non-zero answer ends the visit and is its
// result; PRO_TK_E_NOT_FOUND when the solid has none.
ProError ProSolidXsecVisit(ProSolid solid, ProSolidXsecVisitAction action, ProAppData data);
ProError ProXsecTypeGet(ProXsec* xsec, ProXsecType* type);

#define PRO_XSEC 60
// The cross section as a model item of type PRO_XSEC: its id is the entry's "id", or its
// position from 1 when the entry has none.
ProError ProXsecAsModelitemGet(ProXsec* xsec, ProModelitem* item);

// A planar cross section of the model through the surface `planeId` of a datum plane
// (its feature id plus 1); `cutObject` 0 cuts the model, and `quiltId` -1 names no quilt.
// PRO_TK_E_FOUND when a cross section of that name (ignoring case) exists,
// PRO_TK_BAD_INPUTS when the id is no datum plane's surface, the name is empty or longer
// than 31 characters, or the model is no part or assembly. Nothing is made then.
ProError ProXsecPlanarCreate(ProSolid solid, const ProCharW* name, int planeId, int cutObject,
                             int quiltId);
// The same, parallel to the plane at `distance` (a finite number).
ProError ProXsecParallelCreate(ProSolid solid, const ProCharW* name, int planeId, double distance);
// Deletes the cross section a visit handed out. PRO_TK_E_NOT_FOUND when the model no
// longer has it at that place.
ProError ProXsecDelete(ProXsec* xsec);
// Brings cross sections of the old form (docs/model-files.md) to the current one.
ProError ProXsecOldToNewConvert(ProSolid solid);

}  // extern "C"
