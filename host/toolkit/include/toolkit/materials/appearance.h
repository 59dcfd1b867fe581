// Surfaces of a solid, its bodies, and the appearances kept on surface sides and on the
// visible sides of a model or a body.
#pragma once

#include "toolkit/session/selection.h"
#include "toolkit/types.h"

extern "C" {

#ifndef PRO_SURFACE
#define PRO_SURFACE 5
#endif
// Item type of a solid's body.
#define PRO_BODY 196

// Surface type codes of ProSurfaceTypeGet.
typedef enum ProSrftypes {
  PRO_SRF_NONE = -3,
  PRO_SRF_PLANE = 34,
  PRO_SRF_CYL = 36,
  PRO_SRF_CONE = 37,
  PRO_SRF_TORUS = 38,
} ProSrftype;

// A surface of a solid. The handle of one (model, id) is the same on every call and stays
// valid for the whole session; a surface of a model erased since reads as missing.
typedef struct HostSurface* ProSurface;
typedef ProModelitem ProSolidBody;

// An appearance record: ambient, diffuse, highlight, shininess, transparency, colour,
// highlight colour and reflection, all from 0 to 1, then its texts.
typedef struct ProSurfaceAppearancepropsRecord {
  double ambient;
  double diffuse;
  double highlite;
  double shininess;
  double transparency;
  double color_rgb[3];
  double highlight_color[3];
  double reflection;
  ProPath name;
  ProLine label;
  ProLine description;
  ProLine keywords;
} ProSurfaceAppearanceProps;

typedef ProError (*ProSurfaceVisitAction)(ProSurface surface, ProError filterStatus,
                                          ProAppData data);
typedef ProError (*ProSurfaceFilterAction)(ProSurface surface, ProAppData data);
typedef ProError (*ProGeomitemAction)(ProGeomitem* item, ProError filterStatus, ProAppData data);
typedef ProError (*ProGeomitemFilter)(ProGeomitem* item, ProAppData data);

// Visits the solid's surfaces in the order of its content, as ProSolidFeatVisit visits
// features.
ProError ProSolidSurfaceVisit(ProSolid solid, ProSurfaceVisitAction action,
                              ProSurfaceFilterAction filter, ProAppData data);
// The surface of `id`; PRO_TK_E_NOT_FOUND when the solid has none.
ProError ProSurfaceInit(ProSolid solid, int id, ProSurface* surface);
ProError ProSurfaceIdGet(ProSurface surface, int* id);
// The surface as a model item of type PRO_SURFACE owned by `solid`.
ProError ProSurfaceToGeomitem(ProSolid solid, ProSurface surface, ProGeomitem* item);
ProError ProSurfaceTypeGet(ProSurface surface, ProSrftype* type);
// The feature that owns a geometry item; PRO_TK_E_NOT_FOUND for one no feature owns.
ProError ProGeomitemFeatureGet(ProGeomitem* item, ProFeature* feature);
// Visits the feature's geometry items of `type` (PRO_SURFACE); PRO_TK_E_NOT_FOUND when
// the feature owns none.
ProError ProFeatureGeomitemVisit(ProFeature* feature, int type, ProGeomitemAction action,
                                 ProGeomitemFilter filter, ProAppData data);

// The solid's bodies as a toolkit array freed with ProArrayFree; PRO_TK_E_NOT_FOUND
// for a solid without bodies.
ProError ProSolidBodiesCollect(ProSolid solid, ProSolidBody** bodies);
// Visits the surfaces that belong to the body.
ProError ProSolidBodySurfaceVisit(ProSolidBody* body, ProSurfaceVisitAction action,
                                  ProAppData data);

// The appearance of side 0 or 1 of a surface item. PRO_TK_NOT_EXIST when the side has no
// appearance of its own, PRO_TK_BAD_INPUTS for another side or an unknown surface.
ProError ProSurfaceSideAppearancepropsGet(ProModelitem* surface, int side,
                                          ProSurfaceAppearanceProps* props);
// Sets the side's appearance, or removes it when `props` is null; marks the model
// changed. PRO_TK_BAD_INPUTS for a number outside 0 to 1 (nothing changes),
// PRO_TK_CANT_MODIFY for a model the host does not let change.
ProError ProSurfaceSideAppearancepropsSet(ProModelitem* surface, int side,
                                          ProSurfaceAppearanceProps* props);
// The same for the visible side of a model (the item of ProMdlToModelitem) or of a body,
// reached with an empty component path (table_num 0) or none.
ProError ProMdlVisibleSideAppearancepropsGet(ProModelitem* item, ProAsmcomppath* path, int side,
                                             ProSurfaceAppearanceProps* props);
ProError ProMdlVisibleSideAppearancepropsSet(ProModelitem* item, ProAsmcomppath* path, int side,
                                             ProSurfaceAppearanceProps* props);

}  // extern "C"
