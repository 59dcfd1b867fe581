// Checks of the state lists a model file brings (simplified representations, explode
// states, cross sections), so that the toolkit never meets an entry it cannot name.
#pragma once

#include <string>

#include "session/model.h"

namespace host {

// false with `why` set when an entry of one of the lists is no object, has no name, has
// an id that another entry of the list has (an entry without one counts its position
// from 1), or, for a representation, an item whose feature or first path step the model
// does not have.
bool stateListsFit(const Model& model, std::string* why);

}  // namespace host
