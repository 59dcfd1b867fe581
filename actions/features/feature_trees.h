// Element trees of new features: elements with their values, references to model items,
// and the creation of a feature from its tree.
#pragma once

#include <string_view>

#include "toolkit/toolkit.h"

namespace zam {

// A new element added below `parent`; nullptr when it cannot be made or added (then
// nothing is below `parent` for it). A null parent gives nullptr.
ProElement addElement(ProElement parent, int id);
void addInteger(ProElement parent, int id, int value);
void addDouble(ProElement parent, int id, double value);
void addWideText(ProElement parent, int id, std::u16string_view text);
// The feature name element, left out for an empty name.
void addName(ProElement parent, std::u16string_view name);

// Makes `item` the reference of `element`; failures write "m2", "m3" or "m4".
void setReference(ProElement element, ProModelitem* item);

// A feature tree's root with the feature type element.
ProElement newTree(int type);
// Creates the feature of `tree` in `model` and frees the tree; marks the model changed
// after a success.
int createFromTree(ProMdl model, ProElement tree, ProFeature* feature);

}  // namespace zam
