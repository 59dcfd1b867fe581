// A solid's accuracy, tolerance standard and class, a part's density and a solid's mass
// properties.
#pragma once

#include "toolkit/features/geometry.h"
#include "toolkit/types.h"

extern "C" {

typedef enum ProAccuracyTypes {
  PRO_ACCURACY_RELATIVE = 1,
  PRO_ACCURACY_ABSOLUTE = 2,
} ProAccuracyType;

// Tolerance standard of a solid.
typedef enum ProModelClasses {
  PRO_MODELCLASS_ANSI = 0,
  PRO_MODELCLASS_ISO = 1,
} ProModelClass;

// Tolerance class of an ISO/DIN solid; an ANSI solid has none.
typedef enum ProTolClasses {
  PRO_TOLCLASS_NONE = -1,
  PRO_TOLCLASS_FINE = 0,
  PRO_TOLCLASS_MEDIUM = 1,
  PRO_TOLCLASS_COARSE = 2,
  PRO_TOLCLASS_VERY_COARSE = 3,
} ProTolClass;

// PRO_TK_BAD_INPUTS for a model that is no part, assembly or manufacturing model.
ProError ProSolidAccuracyGet(ProSolid solid, ProAccuracyType* type, double* value);
ProError ProSolidModelclassGet(ProSolid solid, ProModelClass* modelClass, ProTolClass* tolClass);
// PRO_TK_BAD_INPUTS for a model that is no part; PRO_TK_E_NOT_FOUND when the part has
// no density.
ProError ProPartDensityGet(ProPart part, double* density);

// Sets the accuracy and marks the model modified. PRO_TK_BAD_INPUTS for a model that is
// no solid, an unknown type or a value that is not above 0; PRO_TK_GENERAL_ERROR for a
// change of the type when the model's accuracy is "typeFixed" (its type is then changed
// only in the model-properties dialog, which the accuracy-type macros below drive).
// Nothing changes on a refusal.
ProError ProSolidAccuracySet(ProSolid solid, ProAccuracyType type, double value);

// Tolerance standards as ProSolidToleranceStandardSet takes them.
typedef enum ProToleranceStandards {
  PRO_TOLERANCE_STANDARD_ANSI = 1,
  PRO_TOLERANCE_STANDARD_ISO = 2,
} ProToleranceStandard;
// Switches the tolerance standard; a solid that becomes ISO gets the class "medium", one
// that becomes ANSI loses its class. PRO_TK_BAD_INPUTS for another standard.
ProError ProSolidToleranceStandardSet(ProSolid solid, ProToleranceStandard standard);
// Sets the tolerance class of an ISO solid (PRO_TOLCLASS_FINE ... VERY_COARSE).
// PRO_TK_BAD_CONTEXT for an ANSI solid, PRO_TK_BAD_INPUTS for another class.
ProError ProSolidModelclassSet(ProSolid solid, ProTolClass tolClass);
// Gives a part its density (above 0) and marks it modified. PRO_TK_BAD_INPUTS for a model
// that is no part or a density that is not above 0.
ProError ProPartDensitySet(ProPart part, double density);

// Mass properties, computed from the model's outline box and density (1.0 when the part
// has none; an assembly as one body of density 1.0). The centre of gravity is given in
// the coordinate system asked for.
typedef struct ProMassPropertyRecord {
  double volume;
  double surface_area;
  double density;
  double mass;
  double center_of_gravity[3];
} ProMassProperty;
// `csName` names a coordinate system of the model (content "coordinateSystems"); nullptr
// or an empty name computes in the model's own system. PRO_TK_E_NOT_FOUND for a name the
// model has no coordinate system of, PRO_TK_BAD_INPUTS for a model that is no part or
// assembly. Every computation is recorded in the session.
// Content "massProperties" gives the values instead of the box (each one it names:
// "mass", "volume", "surfaceArea", "gravityCenter" [x, y, z] in the model's own system);
// "massProperties": false makes the computation fail (PRO_TK_GENERAL_ERROR), as for a
// body the host cannot close.
ProError ProSolidMassPropertyGet(ProSolid solid, const ProCharW* csName, ProMassProperty* properties);

// The corners of the model's outline box (content "outline", the default box when it
// has none): outline[0] the smallest, outline[1] the largest coordinates. PRO_TK_BAD_INPUTS
// for a model that is no part or assembly, PRO_TK_GENERAL_ERROR for a malformed outline.
ProError ProSolidOutlineGet(ProSolid solid, ProPoint3d outline[2]);

}  // extern "C"
