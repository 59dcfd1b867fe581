// A solid's geometry as the measuring actions read it: its surfaces and coordinate
// systems, the frame of a plane, the temporary suppression of the features that would
// widen an outline, and the smallest box around the solid among its plane frames.
#pragma once

#include "toolkit/features/solid_geometry.h"
#include "toolkit/toolkit.h"

namespace zam {

// The local frame of a plane surface: its two in-plane axes, its normal and its origin.
// Answers the status of the surface read.
int getPlaneTransform(ProSurface surface, ProMatrix out);

// Every surface of the solid in a toolkit array the caller frees with ProArrayFree.
// PRO_TK_BAD_INPUTS without an output; on failure the array is freed and set to null.
ProError collectSolidSurfaces(ProSolid solid, ProSurface** surfaces);

// The first coordinate system of a part or assembly whose name can be read.
// PRO_TK_INVALID_TYPE for other models, PRO_TK_E_NOT_FOUND when there is none.
ProError collectCoordinateSystems(ProSolid solid, ProCsys* csys);

// Remembers the features suppressed already, then suppresses those of the types that
// would widen a measurement (933, 1070).
int suppressFeaturesForOutline(ProSolid solid);
// Resumes what suppressFeaturesForOutline suppressed: every suppressed feature not
// remembered, group heads (1104) excepted. A feature that cannot be resumed is an error
// line naming it; the answer is then the first failing status.
int resumeFeaturesAfterOutline(ProSolid solid);

// The smallest box around the solid among the frames of its planes (for an assembly, or
// a part without planes, that of its first coordinate system), with the cylinder whose
// diameter matches two sides when `detectDiameter` is set. Every result is preset to -1
// by the caller; a model that gives no box (a drawing) leaves height, width and length
// at -1 and answers 0. Answers -1 when a needed coordinate system or surface list is
// missing, and the status of a failed mass-property read (nothing is measured then).
int computeOutlineBoxes(ProSolid solid, double* diameter, double* height, double* width, double* length,
                        bool sort, bool detectDiameter);

}  // namespace zam
