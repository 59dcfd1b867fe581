// What a feature holds beyond its type and name: its subtype text, whether geometry
// checks are attached to it, and the sketch sections with their entities.
#pragma once

#include "toolkit/types.h"

extern "C" {

// The feature's subtype text ("Sheetmetal", "Cut"). PRO_TK_E_NOT_FOUND, with an empty
// text, for a feature without one.
ProError ProFeatureSubtypeGet(ProFeature* feature, ProName subtype);
// Whether geometry checks are attached to the feature.
ProError ProFeatureHasGeomchks(ProFeature* feature, ProBoolean* hasChecks);

// A copy of one sketch section of a feature, owned by whoever copied it and freed with
// ProSectionFree. The copy does not follow later changes of the feature.
typedef struct HostSection* ProSection;
// One entity of a section: its id and its entity type code.
typedef struct Pro2dEntdefRecord {
  int id;
  int type;
} Pro2dEntdef;

// The number of sketch sections the feature holds (0 for one without a sketch).
ProError ProFeatureNumSectionsGet(ProFeature* feature, int* count);
// Copies section `index` (from 0). PRO_TK_BAD_INPUTS for an index the feature lacks.
ProError ProFeatureSectionCopy(ProFeature* feature, int index, ProSection* section);
// The ids of the section's entities in order, as a toolkit array freed with
// ProArrayFree; an empty section gives an empty array and a count of 0.
ProError ProSectionEntityIdsGet(ProSection section, int** ids, int* count);
// The entity of `id`; the pointer lives as long as the section copy.
// PRO_TK_E_NOT_FOUND for an id the section lacks.
ProError ProSectionEntityGet(ProSection section, int id, Pro2dEntdef** entity);
ProError ProSectionFree(ProSection* section);
// The section's name (its entry's "name"; "S2D0001" and so on by position when it has none).
ProError ProSectionNameGet(ProSection section, ProName name);

}  // extern "C"
