/*
 * Applies the text of a user interface macro to the model content: it extracts a component id, a
 * dimension id and a parameter name, ties the component's varied dimension to that parameter and
 * adds the parameter to the component's feature if it is not there. The current model is searched
 * first, then the session's models in order. All lookups are done before the first write, so a
 * macro that does not fit leaves the models as they were, without any report to the caller.
 */
#include "internal/varied_items_macro.h"

#include <optional>

#include "internal/toolkit.h"
#include "session/identity.h"

namespace host {

namespace {

// The text between `before` and the next `until`; nullopt when either is missing.
std::optional<std::u16string> between(const std::u16string& text, std::u16string_view before, char16_t until) {
  // Only the first occurrence of the prefix counts. With the prefix "*ID*" and the end mark '*',
  // the text "*ID*42*" gives "42".
  const size_t at = text.find(before);
  if (at == std::u16string::npos) return std::nullopt;
  const size_t start = at + before.size();
  const size_t end = text.find(until, start);
  if (end == std::u16string::npos) return std::nullopt;
  return text.substr(start, end - start);
}

std::optional<int> number(const std::optional<std::u16string>& text) {
  // Nine digits at most, since 999999999 fits an int and ten digits may not. Signs and blanks are
  // refused too; "42" is built as 4, then 4 * 10 + 2.
  if (!text || text->empty() || text->size() > 9) return std::nullopt;
  int value = 0;
  for (char16_t c : *text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
  }
  return value;
}

// Finds the component entry only if it is marked flexible. The pointer leads into the assembly's
// content, so edits through it change the model.
nlohmann::json* flexibleEntry(Model& assembly, int featureId) {
  if (assembly.type != kAssembly) return nullptr;
  auto list = assembly.content.find("components");
  if (list == assembly.content.end() || !list->is_array()) return nullptr;
  for (auto& entry : *list)
    if (entry.is_object() && entry.value("feature", -1) == featureId && entry.value("flexible", false))
      return &entry;
  return nullptr;
}

}  // namespace

void applyVariedItemsMacro(const std::u16string& macro) {
  const auto component = number(between(macro, u"`ExtRulesLayout.ExtBasicIDLayout.InputIDPanel` `", u'`'));
  const auto dimension = number(between(macro, u"`DimTable` 2 `*ID*", u'*'));
  const auto parameter = between(macro, u"`DimTable_INPUT` `", u'`');
  if (!component || !dimension || !parameter || parameter->empty()) return;
  Model* assembly = session().currentModel;
  // The current model is looked into only after the session confirms that it is still live.
  nlohmann::json* entry = assembly && session().isLive(assembly) ? flexibleEntry(*assembly, *component) : nullptr;
  if (!entry)
    for (const auto& m : session().models)
      if ((entry = flexibleEntry(*m, *component))) {
        assembly = m.get();
        break;
      }
  if (!entry || !entry->contains("variedItems") || !(*entry)["variedItems"].is_array()) return;
  nlohmann::json* varied = nullptr;
  // There is no break, so among several items with the same id the last one is linked.
  for (auto& v : (*entry)["variedItems"])
    if (v.is_object() && v.value("type", 0) == 10 && v.value("id", -1) == *dimension) varied = &v;
  Feature* feature = findFeature(*assembly, *component);
  if (!varied || !feature) return;
  const std::string name = sys::utf16ToUtf8(*parameter);
  (*varied)["assocParam"] = name;
  if (!feature->data.is_object()) feature->data = nlohmann::json::object();
  if (!feature->data.contains("parameters") || !feature->data["parameters"].is_array())
    feature->data["parameters"] = nlohmann::json::array();
  // Parameter names compare without case. An existing parameter keeps its value and only the link
  // is new.
  for (const auto& p : feature->data["parameters"])
    if (p.is_object() && sys::caseUpper(jsonString(p, "name")) == sys::caseUpper(name)) {
      assembly->modified = true;
      return;
    }
  nlohmann::json p = {{"name", name}, {"type", "real"}, {"value", 0.0}};
  const auto ref = componentOf(*assembly, *component);
  // The dimension belongs to the placed part, not to the assembly. The new parameter starts at its
  // present value, or stays 0.0 when the part is not in session or the dimension has no number.
  if (Model* part = ref ? session().findModel(ref->model, ref->type) : nullptr) {
    const ProModelitem item{10, *dimension, handleOf(part)};
    if (const nlohmann::json* d = dimensionOf(&item); d && d->contains("value") && (*d)["value"].is_number())
      p["value"] = (*d)["value"];
  }
  feature->data["parameters"].push_back(std::move(p));
  assembly->modified = true;
}

}  // namespace host
