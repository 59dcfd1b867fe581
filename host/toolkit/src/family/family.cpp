// Family tables and model kinds over the model's content:
// "familyTable" (an object) on a generic, "genericName" on an instance,
// "skeleton" (true) on a skeleton model.
#include "internal/toolkit.h"
#include "toolkit/family/family.h"

extern "C" {

// Reads the generic's name from the instance's content. The type reported is that of the instance
// itself, and genericType may be null when the caller does not want it.
ProError ProFaminstanceImmediategenericinfoGet(ProMdl instance, ProName genericName,
                                               ProMdlType* genericType) {
  HOST_CALL("ProFaminstanceImmediategenericinfoGet");
  host::Model* m = host::modelOf(instance);
  if (!m || !genericName) return PRO_TK_BAD_INPUTS;
  if (m->type != host::kPart && m->type != host::kAssembly) return PRO_TK_BAD_INPUTS;
  const auto it = m->content.find("genericName");
  // An entry that is not a string is treated like a missing one, which also keeps get<std::string>
  // from throwing.
  if (it == m->content.end() || !it->is_string()) return PRO_TK_E_NOT_FOUND;
  host::copyWide(genericName, sys::utf8ToUtf16(it->get<std::string>()), 32);
  if (genericType) *genericType = static_cast<ProMdlType>(m->type);
  return PRO_TK_NO_ERROR;
}

ProError ProSolidFamtableCheck(ProSolid solid) {
  HOST_CALL("ProSolidFamtableCheck");
  host::Model* m = host::modelOf(solid);
  if (!m) return PRO_TK_BAD_INPUTS;
  if (m->type != host::kPart && m->type != host::kAssembly) return PRO_TK_BAD_INPUTS;
  const auto it = m->content.find("familyTable");
  // The answer is the status itself. Only an object counts as a table, so a null or an array under
  // this key is reported as not found.
  return it != m->content.end() && it->is_object() ? PRO_TK_NO_ERROR : PRO_TK_E_NOT_FOUND;
}

// Unlike the two functions above it accepts any model type; a model without the entry is reported
// as no skeleton.
ProError ProMdlIsSkeleton(ProMdl model, ProBoolean* isSkeleton) {
  HOST_CALL("ProMdlIsSkeleton");
  host::Model* m = host::modelOf(model);
  if (!m || !isSkeleton) return PRO_TK_BAD_INPUTS;
  *isSkeleton = m->content.value("skeleton", false) ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
