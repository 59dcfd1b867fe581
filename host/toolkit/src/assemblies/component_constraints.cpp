// The placement constraints of assembly components over the component feature's data
// "constraints": each {"type": "mate", "asmReference": REF, "side": 1}, REF the name of
// a feature of the assembly ("ASM_FRONT") or {"type": 1, "id": 3}.
#include <memory>
#include <vector>

#include "internal/element_tree.h"
#include "internal/toolkit.h"
#include "session/identity.h"
#include "toolkit/assemblies/components.h"
#include "toolkit/session/core.h"

using host::modelOf;

// One constraint as the caller sees it: a copy of what the JSON said when the array was made, so
// later edits of the feature's data do not reach it. Its address is the handle, registered as a
// live tree object until ProAsmcompconstraintArrayFree deletes it.
struct HostAsmcompConstraint {
  ProModelitem reference{};  // type 0: no assembly reference
  int side = 0;
  std::unique_ptr<HostSelection> selection;  // made on first request, freed with the array
};

namespace {

// The assembly item a constraint's "asmReference" names; type 0 when none is named or
// the assembly has no such item.
ProModelitem referenceOf(const nlohmann::json& constraint, host::Model& assembly) {
  // Type 0 marks "no reference"; ProAsmcompconstraintAsmreferenceGet answers it with
  // PRO_TK_E_NOT_FOUND.
  ProModelitem none{0, -1, nullptr};
  const auto it = constraint.find("asmReference");
  if (it == constraint.end()) return none;
  if (it->is_string()) {
    const std::u16string name = sys::utf8ToUtf16(it->get<std::string>());
    // Names compare without regard to case and the first feature in list order wins. A second
    // feature of the same name can only be named by its id.
    for (const auto& f : assembly.features)
      if (sys::equalsCaseless(f.name, name)) return ProModelitem{PRO_FEATURE, f.id, host::handleOf(&assembly)};
    return none;
  }
  if (!it->is_object()) return none;
  // {"id": 3} without a type means feature 3, because the type defaults to PRO_FEATURE.
  const int type = host::jsonInt(*it, "type", PRO_FEATURE);
  const int id = host::jsonInt(*it, "id", -1);
  // Only features are looked up in the assembly. An item of another type keeps the id it was
  // given.
  if (type == PRO_FEATURE && !host::findFeature(assembly, id)) return none;
  return ProModelitem{type, id, host::handleOf(&assembly)};
}

}  // namespace

extern "C" {

ProError ProAsmcompConstraintsWithDtmOrientGet(ProAsmcomp* component, ProAsmcompconstraint** constraints) {
  HOST_CALL("ProAsmcompConstraintsWithDtmOrientGet");
  if (!component || !constraints) return PRO_TK_BAD_INPUTS;
  host::Model* assembly = modelOf(component->owner);
  host::Feature* f = assembly ? host::findFeature(*assembly, component->id) : nullptr;
  if (!f || f->type != host::kComponentFeatureType) return PRO_TK_BAD_INPUTS;
  const auto list = f->data.find("constraints");
  // A missing, malformed or empty list all count as "no constraints", so the array allocated below
  // has at least one element.
  if (list == f->data.end() || !list->is_array() || list->empty()) return PRO_TK_E_NOT_FOUND;
  std::vector<ProAsmcompconstraint> made;
  for (const auto& c : *list) {
    // An entry that is not an object still gets a constraint, with no reference and side 0, so
    // that index i of the array stays index i of the data.
    auto* constraint = new HostAsmcompConstraint;
    if (c.is_object()) {
      constraint->reference = referenceOf(c, *assembly);
      constraint->side = host::jsonInt(c, "side", 0);
    }
    made.push_back(constraint);
  }
  void* array = nullptr;
  // Nothing is registered yet at this point, so a failed allocation only has to delete the
  // constraints.
  if (ProArrayAlloc(static_cast<int>(made.size()), sizeof(ProAsmcompconstraint), 1, &array) != PRO_TK_NO_ERROR) {
    for (auto* c : made) delete c;
    return PRO_TK_OUT_OF_MEMORY;
  }
  auto* out = static_cast<ProAsmcompconstraint*>(array);
  for (size_t i = 0; i < made.size(); ++i) {
    out[i] = made[i];
    host::addLiveTreeObject(made[i]);
  }
  *constraints = out;
  return PRO_TK_NO_ERROR;
}

ProError ProAsmcompconstraintAsmreferenceGet(ProAsmcompconstraint constraint, ProSelection* reference,
                                             ProDatumside* side) {
  HOST_CALL("ProAsmcompconstraintAsmreferenceGet");
  // The live check comes before any field is read: a handle kept after its array was freed ends
  // here as bad input.
  if (!constraint || !reference || !host::isLiveTreeObject(constraint)) return PRO_TK_BAD_INPUTS;
  host::Model* owner = modelOf(constraint->reference.owner);
  if (constraint->reference.type == 0 || !owner) return PRO_TK_E_NOT_FOUND;
  // The selection is built once and belongs to the constraint. Repeated calls return the same
  // pointer, and it dies with the array.
  if (!constraint->selection) {
    constraint->selection = std::make_unique<HostSelection>();
    host::Selection& e = constraint->selection->entry;
    e.top = owner;
    e.itemType = constraint->reference.type;
    e.itemId = constraint->reference.id;
    e.itemOwner = owner;
    host::addLiveTreeObject(constraint->selection.get());
  }
  *reference = constraint->selection.get();
  if (side) *side = static_cast<ProDatumside>(constraint->side);
  return PRO_TK_NO_ERROR;
}

ProError ProAsmcompconstraintArrayFree(ProAsmcompconstraint* constraints) {
  HOST_CALL("ProAsmcompconstraintArrayFree");
  int count = 0;
  if (!constraints || ProArraySizeGet(constraints, &count) != PRO_TK_NO_ERROR) return PRO_TK_BAD_INPUTS;
  for (int i = 0; i < count; ++i) {
    HostAsmcompConstraint* c = constraints[i];
    // Null and already freed entries are skipped. If a handle stands in the array twice, the first
    // pass unregisters it and the second finds it no longer live, so it is deleted once.
    if (!c || !host::isLiveTreeObject(c)) continue;
    // Both addresses leave the live list before the memory goes; otherwise a stale handle would
    // still pass the live check.
    host::removeLiveTreeObject(c);
    if (c->selection) host::removeLiveTreeObject(c->selection.get());
    delete c;
  }
  // ProArrayFree takes the address of a pointer, so it gets a local copy and the caller's own
  // pointer keeps its old value.
  void* array = constraints;
  return ProArrayFree(&array);
}

}  // extern "C"
