// Element trees of features, as far as the plug-in reads them: the tree of a pattern
// and its integer elements, found by a path of element ids.
#pragma once

#include "toolkit/arguments.h"
#include "toolkit/types.h"

extern "C" {

typedef struct HostElement* ProElement;
typedef struct HostElempath* ProElempath;

typedef struct ProElempathItemRecord {
  int type;  // PRO_ELEM_PATH_ITEM_TYPE_FEATURE
  int path_item;  // the element id
} ProElempathItem;
#define PRO_ELEM_PATH_ITEM_TYPE_FEATURE 1

// Value types of elements are those of toolkit/arguments.h (1 an integer).

// Pattern classes of ProPatternElemtreeCreate.
typedef enum ProPatternClasses {
  PRO_FEAT_PATTERN = 0,
  PRO_GROUP_PATTERN = 1,
} ProPatternClass;

// Element id of a pattern's regeneration option (4 general, 8 varying, 32 identical).
#define PRO_E_PAT_REGEN_METHOD 3131

// The element tree of a pattern feature, freed with ProFeatureElemtreeFree.
// PRO_TK_BAD_INPUTS when the feature is no pattern of that class, PRO_TK_NOT_IMPLEMENTED
// for a pattern whose kind the host cannot describe.
ProError ProPatternElemtreeCreate(ProMdl model, ProFeature* feature, ProPatternClass patternClass,
                                  ProElement* tree);
ProError ProFeatureElemtreeFree(ProFeature* feature, ProElement tree);
ProError ProElempathAlloc(ProElempath* path);
ProError ProElempathDataSet(ProElempath path, ProElempathItem* items, int count);
ProError ProElempathFree(ProElempath* path);
// PRO_TK_E_NOT_FOUND when the tree has no element at the path.
ProError ProElemtreeElementGet(ProElement tree, ProElempath path, ProElement* element);
ProError ProElementValuetypeGet(ProElement element, ProValueDataType* type);
// PRO_TK_INVALID_TYPE for an element that holds no integer.
ProError ProElementIntegerGet(ProElement element, void* options, int* value);

}  // extern "C"
