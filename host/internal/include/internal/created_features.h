// What the host does beyond the common part when it creates a feature from a tree: the
// kinds it describes from their trees, and the default layers new features land on.
#pragma once

#include "internal/element_tree.h"
#include "session/model.h"

namespace host {

// Checks the tree of a datum point (type 931) and writes what the model keeps of it into
// `made` (its name when it has none, "datumPoint", "elements") and the model's
// dimensions. Nothing changes unless the answer is PRO_TK_NO_ERROR.
ProError describeDatumPoint(const HostElement& tree, Model& model, ProMdl handle, Feature& made);

// Whether the model has the coordinate system of `id` (content "coordinateSystems").
bool hasCoordinateSystem(const Model& model, int id);

// Puts the new feature of `type` on the model's layer that the session's default layers
// name for that type (making the layer when the model has none).
void placeOnDefaultLayer(Model& model, int featureId, int featureType);

}  // namespace host
