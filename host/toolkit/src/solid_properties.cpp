// Accuracy, tolerance standard and density over the model content "accuracy"
// ({"type": "relative"|"absolute", "value": number}, relative 0.0012 when absent),
// "tolerance" ({"standard": "ISO"|"ANSI", "class": "fine"|"medium"|"coarse"|"very
// coarse"}, ANSI when absent) and "density" (a number).
#include "internal/toolkit.h"
#include "toolkit/solid_properties.h"

using host::modelOf;

namespace {

// Reads accuracy, tolerance class and density from a model's JSON content and changes nothing
// there. The accuracy and tolerance calls accept the three model types tested here, and a null
// model fails the same test; density is for parts alone. The first two calls write defaults and
// then replace them with what the content holds, so absent data still succeeds, while a missing
// density is reported as not found.
bool isSolid(const host::Model* m) {
  return m && (m->type == host::kPart || m->type == host::kAssembly ||
               m->type == host::kManufacturing);
}

}  // namespace

extern "C" {

ProError ProSolidAccuracyGet(ProSolid solid, ProAccuracyType* type, double* value) {
  HOST_CALL("ProSolidAccuracyGet");
  host::Model* m = modelOf(solid);
  if (!isSolid(m) || !type || !value) return PRO_TK_BAD_INPUTS;
  *type = PRO_ACCURACY_RELATIVE;
  *value = 0.0012;
  const auto it = m->content.find("accuracy");
  if (it != m->content.end() && it->is_object()) {
    // Any type other than "absolute" leaves relative in place, and an object without a value keeps
    // the default: {"type": "absolute"} alone gives absolute with 0.0012.
    if (it->value("type", std::string()) == "absolute") *type = PRO_ACCURACY_ABSOLUTE;
    *value = it->value("value", *value);
  }
  return PRO_TK_NO_ERROR;
}

ProError ProSolidModelclassGet(ProSolid solid, ProModelClass* modelClass, ProTolClass* tolClass) {
  HOST_CALL("ProSolidModelclassGet");
  host::Model* m = modelOf(solid);
  if (!isSolid(m) || !modelClass || !tolClass) return PRO_TK_BAD_INPUTS;
  *modelClass = PRO_MODELCLASS_ANSI;
  *tolClass = PRO_TOLCLASS_NONE;
  const auto it = m->content.find("tolerance");
  // Only the exact text "ISO" goes on; a class stored beside another standard is ignored.
  if (it == m->content.end() || !it->is_object() || it->value("standard", std::string()) != "ISO")
    return PRO_TK_NO_ERROR;
  *modelClass = PRO_MODELCLASS_ISO;
  // An ISO entry with no class, or with a word not listed below, comes out as medium.
  const std::string cls = it->value("class", std::string("medium"));
  *tolClass = cls == "fine"          ? PRO_TOLCLASS_FINE
              : cls == "coarse"      ? PRO_TOLCLASS_COARSE
              : cls == "very coarse" ? PRO_TOLCLASS_VERY_COARSE
                                     : PRO_TOLCLASS_MEDIUM;
  return PRO_TK_NO_ERROR;
}

ProError ProPartDensityGet(ProPart part, double* density) {
  HOST_CALL("ProPartDensityGet");
  host::Model* m = modelOf(part);
  if (!m || m->type != host::kPart || !density) return PRO_TK_BAD_INPUTS;
  const auto it = m->content.find("density");
  if (it == m->content.end() || !it->is_number()) return PRO_TK_E_NOT_FOUND;
  *density = it->get<double>();
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
