// Element trees of features: the tree of a pattern and its integer elements, found by a
// path of element ids; trees the plug-in builds to create a feature.
#pragma once

#include "toolkit/session/arguments.h"
#include "toolkit/session/selection.h"
#include "toolkit/types.h"

extern "C" {

typedef struct HostElement* ProElement;
typedef struct HostElempath* ProElempath;

typedef struct ProElempathItemRecord {
  int type;  // PRO_ELEM_PATH_ITEM_TYPE_FEATURE
  int path_item;  // the element id
} ProElempathItem;
#define PRO_ELEM_PATH_ITEM_TYPE_FEATURE 1

// Value types of elements are those of toolkit/session/arguments.h (1 an integer).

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


// Building a tree. ProElementAlloc makes an element without a value; adding it to a tree
// (under the element at `path`, or under `tree` itself when `path` is null) hands it to
// that tree, and freeing the root frees every element in it. Setting a value changes the
// element's value type. PRO_TK_BAD_INPUTS for an element that was freed or already has
// a parent, and for an element added below itself; PRO_TK_E_NOT_FOUND for a path that
// names no element.
ProError ProElementAlloc(int id, ProElement* element);
ProError ProElemtreeElementAdd(ProElement tree, ProElempath path, ProElement element);
ProError ProElementIntegerSet(ProElement element, int value);
ProError ProElementWstringSet(ProElement element, const ProCharW* value);
// PRO_TK_BAD_INPUTS for a value that is no finite number.
ProError ProElementDoubleSet(ProElement element, double value);
// The element keeps the item the reference names; the reference stays the caller's.
ProError ProElementReferenceSet(ProElement element, ProReference reference);
// Frees an element and everything below it; a child is taken out of its parent first.
ProError ProElementFree(ProElement* element);

// Element ids of the trees that create features.
#define PRO_E_FEATURE_TREE 386
#define PRO_E_FEATURE_TYPE 387
#define PRO_E_STD_FEATURE_NAME 1964

typedef int ProFeatureCreateOptions;
// What a creation reports: the number of problems it found (0 after a success).
typedef struct ProErrorlistRecord {
  int error_number;
} ProErrorlist;

// Creates a feature in the model that `model` selects from a tree: the type from element
// 387 (required), the name from element 1964 (optional: 1 to 31 characters, and no other
// feature may have exactly that name), and every reference in the tree makes the feature
// that the referenced item belongs to a parent (a surface of a datum plane belongs to the
// plane). The feature gets the next free id and goes behind the last feature, or behind
// the insert position while insert mode is on, which then moves to the new feature.
// PRO_TK_BAD_INPUTS without a type, for a bad name or a reference to an item the model
// does not have; PRO_TK_E_FOUND for a name that is taken.
ProError ProFeatureCreate(ProSelection model, ProElement tree, ProFeatureCreateOptions* options,
                          int optionCount, ProFeature* feature, ProErrorlist* errors);

// A datum point feature (type 931, datum_points.cpp) needs element 3114 referring to a
// coordinate system of the model (PRO_CSYS) and below 3121 at least one point (3120),
// each with its three offsets as doubles (3117, 3118, 3119) and an optional name (3116,
// 1 to 31 characters, taken by no feature). Each point gives the model three dimensions
// of the feature (x, y, z offset); a feature without a name of its own takes the name of
// its first point. The tree is kept with the feature as its "elements". The coordinate
// system is no feature, so it makes no parent.
//
// A table pattern of `feature` (class PRO_FEAT_PATTERN only) from a tree of root 604:
// 3124 integer, 1964 its name (1 to 31 characters, taken by no feature), 3126 holding
// 3147 with one 3148 per driving dimension (3149 referring to a dimension of `feature`),
// 3150 / 3151 / 4260 with the rows 4261 (4262 the row number, counted from 1 in order;
// 4263 holding one double 4264 per driving dimension), and 3156 integer. The pattern is a
// feature of type 1232 behind the last feature, its parent is `feature`.
// PRO_TK_BAD_INPUTS for any other tree or class, PRO_TK_E_FOUND for a name that is taken.
ProError ProPatternCreate(ProFeature* feature, ProPatternClass patternClass, ProElement tree);

}  // extern "C"
