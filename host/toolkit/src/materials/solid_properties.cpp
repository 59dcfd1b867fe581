// Accuracy, tolerance standard and density over the model content "accuracy"
// ({"type": "relative"|"absolute", "value": number, "typeFixed": bool}, relative 0.0012
// when absent),
// "tolerance" ({"standard": "ISO"|"ANSI", "class": "fine"|"medium"|"coarse"|"very
// coarse"}, ANSI when absent) and "density" (a number).
#include "internal/toolkit.h"
#include "toolkit/materials/solid_properties.h"

#include <string_view>

using host::modelOf;

namespace {

// A null model counts as not solid, so callers can pass the result of `modelOf` straight in and
// let this one test cover both a bad handle and a wrong model type.
bool isSolid(const host::Model* m) {
  return m && (m->type == host::kPart || m->type == host::kAssembly ||
               m->type == host::kManufacturing);
}

// Gives the word stored under "type". `ProSolidAccuracyGet` compares with "absolute" alone and
// takes other text as relative, so the two must keep the same spelling.
const char* typeWord(ProAccuracyType type) {
  return type == PRO_ACCURACY_ABSOLUTE ? "absolute" : "relative";
}

}  // namespace

namespace host {

// The model-properties dialog's accuracy page, as a macro drives it: choosing the type
// and confirming switches the current model's accuracy type and keeps its value. The
// type is taken from the chosen item; a macro that does not confirm changes nothing.
void runAccuracyMacro(std::u16string_view macro) {
  // The pattern ends with the backtick that opens the item's name, so the text right after a match
  // starts with the chosen item.
  constexpr std::u16string_view kChoose = u"`setup_accuracy_dlg` `cmb_Type_Choose` 1 `";
  constexpr std::u16string_view kConfirm = u"`setup_accuracy_dlg` `pushbt_OK`";
  const size_t at = macro.find(kChoose);
  // The confirmation is searched from the choice onward: an OK that stands earlier in the macro
  // does not count.
  if (at == std::u16string_view::npos || macro.find(kConfirm, at) == std::u16string_view::npos)
    return;
  const std::u16string_view item = macro.substr(at + kChoose.size());
  ProAccuracyType type;
  // The closing backtick is part of the comparison, so a longer item name that merely begins the
  // same way is not accepted.
  if (item.starts_with(u"item_absol`")) type = PRO_ACCURACY_ABSOLUTE;
  else if (item.starts_with(u"item_regen`")) type = PRO_ACCURACY_RELATIVE;
  else return;
  Model* m = session().currentModel;
  // Narrower than `isSolid`: a manufacturing model is left alone here. The liveness test comes
  // before the type is read through the pointer.
  if (!m || !session().isLive(m) || (m->type != kPart && m->type != kAssembly)) return;
  ProAccuracyType oldType;
  double value = 0;
  // Read before the entry is touched, because the value has to survive the switch. With no entry
  // yet, the default 0.0012 comes back and is then stored with the new type.
  ProSolidAccuracyGet(handleOf(m), &oldType, &value);
  nlohmann::json& accuracy = m->content["accuracy"];
  // `operator[]` makes a null entry when the key is absent, and this turns it into an object. An
  // existing object keeps its other keys, such as "typeFixed", which is not consulted on this
  // path.
  if (!accuracy.is_object()) accuracy = nlohmann::json::object();
  accuracy["type"] = typeWord(type);
  accuracy["value"] = value;
  m->modified = true;
}

}  // namespace host

extern "C" {

// Writes the defaults first and lets the content override each one separately: {"type":
// "absolute"} without a value gives absolute with 0.0012.
ProError ProSolidAccuracyGet(ProSolid solid, ProAccuracyType* type, double* value) {
  HOST_CALL("ProSolidAccuracyGet");
  host::Model* m = modelOf(solid);
  if (!isSolid(m) || !type || !value) return PRO_TK_BAD_INPUTS;
  *type = PRO_ACCURACY_RELATIVE;
  *value = 0.0012;
  const auto it = m->content.find("accuracy");
  if (it != m->content.end() && it->is_object()) {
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
  // Only the exact text "ISO" leaves the ANSI defaults; another standard, or an entry that is no
  // object, reads as ANSI with no class.
  if (it == m->content.end() || !it->is_object() || it->value("standard", std::string()) != "ISO")
    return PRO_TK_NO_ERROR;
  *modelClass = PRO_MODELCLASS_ISO;
  // A missing class reads as medium, and so does a word the chain below does not know.
  const std::string cls = it->value("class", std::string("medium"));
  *tolClass = cls == "fine"          ? PRO_TOLCLASS_FINE
              : cls == "coarse"      ? PRO_TOLCLASS_COARSE
              : cls == "very coarse" ? PRO_TOLCLASS_VERY_COARSE
                                     : PRO_TOLCLASS_MEDIUM;
  return PRO_TK_NO_ERROR;
}

// Unlike accuracy and tolerance, density has no default: an absent or non-numeric entry gives
// `PRO_TK_E_NOT_FOUND` and leaves the output untouched.
ProError ProPartDensityGet(ProPart part, double* density) {
  HOST_CALL("ProPartDensityGet");
  host::Model* m = modelOf(part);
  if (!m || m->type != host::kPart || !density) return PRO_TK_BAD_INPUTS;
  const auto it = m->content.find("density");
  if (it == m->content.end() || !it->is_number()) return PRO_TK_E_NOT_FOUND;
  *density = it->get<double>();
  return PRO_TK_NO_ERROR;
}

ProError ProSolidAccuracySet(ProSolid solid, ProAccuracyType type, double value) {
  HOST_CALL("ProSolidAccuracySet");
  host::Model* m = modelOf(solid);
  // Written as !(value > 0) so that NaN is refused along with zero and negative values.
  if (!isSolid(m) || (type != PRO_ACCURACY_RELATIVE && type != PRO_ACCURACY_ABSOLUTE) ||
      !(value > 0))
    return PRO_TK_BAD_INPUTS;
  ProAccuracyType oldType;
  double oldValue = 0;
  if (const ProError e = ProSolidAccuracyGet(solid, &oldType, &oldValue)) return e;
  const auto it = m->content.find("accuracy");
  // "typeFixed" locks only the type. A call that repeats the current type may still change the
  // value, which is why the old type is read first.
  const bool typeFixed = it != m->content.end() && it->is_object() && host::jsonBool(*it, "typeFixed", false);
  if (type != oldType && typeFixed) return PRO_TK_GENERAL_ERROR;
  nlohmann::json& accuracy = m->content["accuracy"];
  if (!accuracy.is_object()) accuracy = nlohmann::json::object();
  accuracy["type"] = typeWord(type);
  accuracy["value"] = value;
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProSolidToleranceStandardSet(ProSolid solid, ProToleranceStandard standard) {
  HOST_CALL("ProSolidToleranceStandardSet");
  host::Model* m = modelOf(solid);
  if (!isSolid(m) ||
      (standard != PRO_TOLERANCE_STANDARD_ANSI && standard != PRO_TOLERANCE_STANDARD_ISO))
    return PRO_TK_BAD_INPUTS;
  ProModelClass current;
  ProTolClass tolClass;
  ProSolidModelclassGet(solid, &current, &tolClass);
  // ANSI replaces the whole entry and so drops the class. ISO writes only when the model is not
  // ISO yet: a coarse ISO model set to ISO stays coarse, but one set to ANSI and back comes out
  // medium.
  if (standard == PRO_TOLERANCE_STANDARD_ANSI) {
    m->content["tolerance"] = {{"standard", "ANSI"}};
  } else if (current != PRO_MODELCLASS_ISO) {
    m->content["tolerance"] = {{"standard", "ISO"}, {"class", "medium"}};
  }
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProSolidModelclassSet(ProSolid solid, ProTolClass tolClass) {
  HOST_CALL("ProSolidModelclassSet");
  host::Model* m = modelOf(solid);
  if (!isSolid(m) || tolClass < PRO_TOLCLASS_FINE || tolClass > PRO_TOLCLASS_VERY_COARSE)
    return PRO_TK_BAD_INPUTS;
  ProModelClass current;
  ProTolClass oldClass;
  ProSolidModelclassGet(solid, &current, &oldClass);
  // A class has meaning only under ISO, so the standard must be set with
  // `ProSolidToleranceStandardSet` first.
  if (current != PRO_MODELCLASS_ISO) return PRO_TK_BAD_CONTEXT;
  // Indexed by `tolClass`, so the words must stay in the order of the enum from fine to very
  // coarse; the range check above keeps the index inside the array. `ProSolidModelclassGet`
  // compares with the same words.
  static const char* const kWords[] = {"fine", "medium", "coarse", "very coarse"};
  m->content["tolerance"] = {{"standard", "ISO"}, {"class", kWords[tolClass]}};
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProPartDensitySet(ProPart part, double density) {
  HOST_CALL("ProPartDensitySet");
  host::Model* m = modelOf(part);
  // The comparison also refuses NaN, so a density stored here is a positive number.
  if (!m || m->type != host::kPart || !(density > 0)) return PRO_TK_BAD_INPUTS;
  m->content["density"] = density;
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
