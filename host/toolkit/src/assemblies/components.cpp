// Assembly components over the model content "components".
#include <cmath>

#include "internal/toolkit.h"
#include "session/identity.h"
#include "session/solid_geometry.h"
#include "session/view_matrices.h"
#include "toolkit/assemblies/components.h"
#include "toolkit/session/core.h"

using host::modelOf;

namespace {

// The record of a component whose model is in session; the status otherwise.
ProError placedComponent(ProAsmcomppath* path, ProAsmcomp* component, host::Model** assembly,
                         nlohmann::json** record) {
  // Only a direct component of the owner can be addressed, so a path is refused. The outputs may
  // be partly set when an error is returned; callers use them only after PRO_TK_NO_ERROR.
  if (path || !component) return PRO_TK_BAD_INPUTS;
  *assembly = modelOf(component->owner);
  if (!*assembly) return PRO_TK_BAD_INPUTS;
  // The reference gives name and type of the placed model, the record is the editable JSON behind
  // it. Both must exist for the component to count as valid.
  const auto ref = host::componentOf(**assembly, component->id);
  *record = ref ? host::componentRecord(**assembly, component->id) : nullptr;
  if (!*record) return PRO_TK_BAD_INPUTS;
  // The component itself is fine here, but its model is not loaded, hence a status of its own.
  if (!host::session().findModel(ref->model, ref->type)) return PRO_TK_E_NOT_FOUND;
  return PRO_TK_NO_ERROR;
}

}  // namespace

extern "C" {

// Answers from the assembly's own reference, so it works even when the placed model is not in
// session, unlike ProAsmcompMdlGet.
ProError ProAsmcompMdlMdlnameGet(ProAsmcomp* component, ProMdlType* type, ProName name) {
  HOST_CALL("ProAsmcompMdlMdlnameGet");
  if (!component || !type || !name) return PRO_TK_BAD_INPUTS;
  host::Model* assembly = modelOf(component->owner);
  if (!assembly) return PRO_TK_BAD_INPUTS;
  const auto ref = host::componentOf(*assembly, component->id);
  if (!ref) return PRO_TK_BAD_INPUTS;
  *type = static_cast<ProMdlType>(ref->type);
  // 32 is the full size of ProName: 31 characters and the terminator.
  host::copyWide(name, ref->model, 32);
  return PRO_TK_NO_ERROR;
}

ProError ProAsmcompMdlGet(ProAsmcomp* component, ProMdl* model) {
  HOST_CALL("ProAsmcompMdlGet");
  if (!component || !model) return PRO_TK_BAD_INPUTS;
  host::Model* assembly = modelOf(component->owner);
  if (!assembly) return PRO_TK_BAD_INPUTS;
  const auto ref = host::componentOf(*assembly, component->id);
  if (!ref) return PRO_TK_BAD_INPUTS;
  host::Model* placed = host::session().findModel(ref->model, ref->type);
  // PRO_TK_E_NOT_FOUND tells a known component with an unloaded model from an unknown component,
  // which is bad input.
  if (!placed) return PRO_TK_E_NOT_FOUND;
  *model = host::handleOf(placed);
  return PRO_TK_NO_ERROR;
}

ProError ProAssemblyAutointerchange(ProAssembly assembly, int* memberIds, ProMdl newModel) {
  HOST_CALL("ProAssemblyAutointerchange");
  host::Model* owner = modelOf(assembly);
  host::Model* replacement = modelOf(newModel);
  int count = 0;
  // The ids must come in a toolkit array, since the length is read from the array itself. The
  // check for count < 1 keeps memberIds[count - 1] within it.
  if (!owner || !replacement || ProArraySizeGet(memberIds, &count) != PRO_TK_NO_ERROR || count < 1)
    return PRO_TK_BAD_INPUTS;
  // Walk the path down through sub-assemblies that are in session.
  host::Model* current = owner;
  // Stops one id short of the end: for {5, 8, 12} it enters the models placed by 5 and 8, and 12
  // is then replaced inside the latter.
  for (int i = 0; i + 1 < count; ++i) {
    const auto ref = host::componentOf(*current, memberIds[i]);
    if (!ref) return PRO_TK_E_NOT_FOUND;
    current = host::session().findModel(ref->model, ref->type);
    if (!current) return PRO_TK_E_NOT_FOUND;
  }
  const auto ref = host::componentOf(*current, memberIds[count - 1]);
  if (!ref) return PRO_TK_E_NOT_FOUND;
  // A part can only take the place of a part, an assembly that of an assembly.
  if (ref->type != replacement->type) return PRO_TK_BAD_INPUTS;
  // The change is made in the sub-assembly that holds the component, not in the top assembly, so
  // it shows wherever that sub-assembly is placed.
  host::setComponentModel(*current, memberIds[count - 1], replacement->name, replacement->type);
  // The component feature carries the name of the model it places, so it has to follow the
  // replacement.
  for (auto& f : current->features)
    if (f.id == memberIds[count - 1]) f.name = replacement->name;
  return PRO_TK_NO_ERROR;
}

ProError ProAsmcompPositionGet(ProAsmcomppath* path, ProAsmcomp* component, ProMatrix position) {
  HOST_CALL("ProAsmcompPositionGet");
  host::Model* assembly = nullptr;
  nlohmann::json* record = nullptr;
  if (!position) return PRO_TK_BAD_INPUTS;
  if (const ProError e = placedComponent(path, component, &assembly, &record)) return e;
  host::Matrix4 placement = host::identityMatrix();
  // A record without "placement" sits at the identity. One that cannot be read is an error, and
  // the caller's matrix stays untouched.
  if (record->contains("placement")) {
    const auto read = host::placementFromJson((*record)["placement"]);
    if (!read) return PRO_TK_GENERAL_ERROR;
    placement = *read;
  }
  for (size_t i = 0; i < 4; ++i)
    for (size_t j = 0; j < 4; ++j) position[i][j] = placement[i][j];
  return PRO_TK_NO_ERROR;
}

ProError ProAsmcompPositionSet(ProAsmcomppath* path, ProAsmcomp* component, ProMatrix position) {
  HOST_CALL("ProAsmcompPositionSet");
  host::Model* assembly = nullptr;
  nlohmann::json* record = nullptr;
  if (!position) return PRO_TK_BAD_INPUTS;
  if (const ProError e = placedComponent(path, component, &assembly, &record)) return e;
  host::Matrix4 placement = host::identityMatrix();
  // Only the first three columns are taken from the caller; the fourth keeps its identity values
  // whatever was passed in. A NaN or infinity in that fourth column is therefore not noticed.
  for (size_t i = 0; i < 4; ++i)
    for (size_t j = 0; j < 3; ++j) {
      if (!std::isfinite(position[i][j])) return PRO_TK_BAD_INPUTS;
      placement[i][j] = position[i][j];
    }
  // A placement the model file could not be read back with would make the saved
  // assembly one that no longer opens.
  nlohmann::json written = host::placementToJson(placement);
  if (!host::placementReadable(written)) return PRO_TK_BAD_INPUTS;
  // Tested after the matrix, so a bad matrix gives PRO_TK_BAD_INPUTS even on a locked assembly.
  // Nothing has been written to the record before this point.
  if (!assembly->modifiable || host::jsonBool(*record, "externalReferences", false)) return PRO_TK_CANT_MODIFY;
  (*record)["placement"] = std::move(written);
  assembly->modified = true;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
