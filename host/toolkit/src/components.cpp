// Assembly components over the model content "components".
#include "internal/toolkit.h"
#include "session/identity.h"
#include "toolkit/components.h"
#include "toolkit/core.h"

using host::modelOf;

extern "C" {

// Needs only the reference stored in the assembly; the model it names does not have to be loaded.
ProError ProAsmcompMdlMdlnameGet(ProAsmcomp* component, ProMdlType* type, ProName name) {
  HOST_CALL("ProAsmcompMdlMdlnameGet");
  if (!component || !type || !name) return PRO_TK_BAD_INPUTS;
  host::Model* assembly = modelOf(component->owner);
  if (!assembly) return PRO_TK_BAD_INPUTS;
  const auto ref = host::componentOf(*assembly, component->id);
  if (!ref) return PRO_TK_BAD_INPUTS;
  *type = static_cast<ProMdlType>(ref->type);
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
  // The component exists but its model is not in session. An unknown component has already left
  // with PRO_TK_BAD_INPUTS.
  if (!placed) return PRO_TK_E_NOT_FOUND;
  *model = host::handleOf(placed);
  return PRO_TK_NO_ERROR;
}

ProError ProAssemblyAutointerchange(ProAssembly assembly, int* memberIds, ProMdl newModel) {
  HOST_CALL("ProAssemblyAutointerchange");
  host::Model* owner = modelOf(assembly);
  host::Model* replacement = modelOf(newModel);
  int count = 0;
  // memberIds has to be a toolkit array, because its length is asked of the array. At least one id
  // is needed for the last step.
  if (!owner || !replacement || ProArraySizeGet(memberIds, &count) != PRO_TK_NO_ERROR || count < 1)
    return PRO_TK_BAD_INPUTS;
  // Walk the path down through sub-assemblies that are in session.
  host::Model* current = owner;
  // Every id but the last is a step down. With {4, 9}, component 4 of the top assembly is entered
  // and component 9 is looked up in the model it places.
  for (int i = 0; i + 1 < count; ++i) {
    const auto ref = host::componentOf(*current, memberIds[i]);
    if (!ref) return PRO_TK_E_NOT_FOUND;
    current = host::session().findModel(ref->model, ref->type);
    if (!current) return PRO_TK_E_NOT_FOUND;
  }
  const auto ref = host::componentOf(*current, memberIds[count - 1]);
  if (!ref) return PRO_TK_E_NOT_FOUND;
  // The replacement must be of the same model type as the model it displaces.
  if (ref->type != replacement->type) return PRO_TK_BAD_INPUTS;
  // The edit lands in the innermost assembly of the path; the assemblies above it are not changed.
  host::setComponentModel(*current, memberIds[count - 1], replacement->name, replacement->type);
  // Keeps the name of the component's feature equal to the name of the model it now places.
  for (auto& f : current->features)
    if (f.id == memberIds[count - 1]) f.name = replacement->name;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
