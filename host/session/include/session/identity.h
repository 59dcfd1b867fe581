// A model's identity in the session: its name, the assembly components that refer to
// it by (name, type), and the checks a new name passes before the host accepts it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "session/model.h"

namespace host {

// Feature type of an assembly component.
constexpr int kComponentFeatureType = 1000;

// One entry of an assembly's content "components": the component feature's id, the
// model it refers to by name and type, and its placement (a JSON array of 12 numbers,
// rotation rows then the origin).
struct ComponentRef {
  int featureId = 0;
  std::u16string model;
  int type = 0;
};

std::optional<ComponentRef> componentOf(const Model& assembly, int featureId);
// Points the component at another model; false when the assembly has no such component.
bool setComponentModel(Model& assembly, int featureId, std::u16string_view model, int type);
// The record that describes the component: its entry in "components", else the data of
// a component feature of the feature's own form. It holds the "placement" (absent: an
// unrotated placement at the origin) and may mark it "externalReferences": true, a
// placement other models' references hold in place. nullptr for no component.
nlohmann::json* componentRecord(Model& assembly, int featureId);
// Removes the entry of a deleted component feature.
void removeComponent(Model& assembly, int featureId);

// Why a name is refused.
enum class NameCheck { kAccepted, kInvalid, kTaken };

// A model name the host accepts: 1 to 31 characters, none of them a blank, a dot or a
// character that a file name cannot hold.
bool isValidModelName(std::u16string_view name);
// Whether `name` of `type` is free for `self` (nullptr for a new model): no other model
// of the session has it and no file of it lies in `folder`.
NameCheck checkNewName(const Model* self, std::u16string_view name, int type,
                       const std::string& folder);

// Renames a model of the session. The components of every assembly in session that
// refer to the old name follow. With `renameFiles` the model's files in its origin
// folder take the new name at its next save (files of the new name already there
// refuse the rename either way); without, the files keep the old name.
NameCheck renameModel(Model& model, std::u16string_view newName, bool renameFiles);

}  // namespace host
