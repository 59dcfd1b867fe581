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

}  // extern "C"
