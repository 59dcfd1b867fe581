// A solid's geometry as the host derives it from the simple solids its features carry
// (data.geometry, docs/model-files.md): its outline seen through any transform, the
// diameter of a cylindrical surface, its coordinate systems; resuming suppressed
// features.
#pragma once

#include "toolkit/materials/appearance.h"
#include "toolkit/features/geometry.h"
#include "toolkit/types.h"

extern "C" {

// Item type of a coordinate system.
#ifndef PRO_CSYS
#define PRO_CSYS 25
#endif

typedef struct HostCsys* ProCsys;
typedef double ProUvParam[2];

// Kinds of items an outline computation leaves out; the host keeps only solids, so every
// kind is accepted and none changes the answer.
typedef enum ProSolidOutlExclTypes {
  PRO_OUTL_EXC_DATUM_PLANE = 1,
  PRO_OUTL_EXC_DATUM_POINT = 2,
  PRO_OUTL_EXC_DATUM_CSYS = 3,
  PRO_OUTL_EXC_DATUM_AXES = 4,
  PRO_OUTL_EXC_FACETS = 5,
  PRO_OUTL_EXC_ALL_CRVS = 6,
  PRO_OUTL_EXC_NOT_DISPLAYED = 7,
} ProSolidOutlExclType;

// The box of the solid seen through `transform` (a point p counts as (p, 1) * transform):
// outline[0] the smallest, outline[1] the largest coordinates. The solids of the active
// features make the box (suppressed ones drop out); a model without them has its
// content.outline box, transformed corner by corner. PRO_TK_BAD_INPUTS for a model that
// is no part or assembly, a missing transform or outline, or an exclusion kind outside 1
// to 7; PRO_TK_GENERAL_ERROR for a malformed outline.
ProError ProSolidOutlineCompute(ProSolid solid, ProMatrix transform, ProSolidOutlExclType* excludes,
                                int count, ProPoint3d outline[2]);

// Writes the three axes into rows 0 to 2 and the origin into row 3, column 3 as
// (0, 0, 0, 1). PRO_TK_BAD_INPUTS for a missing argument.
ProError ProMatrixInit(ProVector x, ProVector y, ProVector z, ProPoint3d origin, ProMatrix matrix);

// The diameter of a cylindrical surface (twice its radius), the same at every (u, v).
// PRO_TK_BAD_CONTEXT for a surface of another type, PRO_TK_BAD_INPUTS for an unknown
// surface or a missing output.
ProError ProSurfaceDiameterEval(ProSurface surface, ProUvParam uv, double* diameter);

typedef ProError (*ProCsysVisitAction)(ProCsys csys, ProError filterStatus, ProAppData data);
typedef ProError (*ProCsysFilterAction)(ProCsys csys, ProAppData data);
// Visits the coordinate systems of content "coordinateSystems" in their order.
// PRO_TK_BAD_INPUTS for a model that is no part or assembly or a missing action.
ProError ProSolidCsysVisit(ProSolid solid, ProCsysVisitAction action, ProCsysFilterAction filter,
                           ProAppData data);
// The id: as the entry gives it, else its place in the list from 1.
ProError ProCsysIdGet(ProCsys csys, int* id);
// Unit axes (z = x cross y) and origin.
typedef struct ProCsysdataRecord {
  ProVector x_vector;
  ProVector y_vector;
  ProVector z_vector;
  ProPoint3d origin;
} ProCsysdata;
ProError ProCsysDataGet(ProCsys csys, ProCsysdata* data);

// Resumes the `count` features of `ids` that are suppressed (status 1); others stay as
// they are. `options` may be null. PRO_TK_BAD_INPUTS for a model that is no part or
// assembly or no ids; PRO_TK_E_NOT_FOUND for an id that names no feature (nothing
// changes then). Marks the model modified when a feature was resumed.
ProError ProFeatureResume(ProSolid solid, int* ids, int count, int* options, int optionCount);

}  // extern "C"
