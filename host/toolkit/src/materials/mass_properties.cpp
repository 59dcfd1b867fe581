// Mass properties of the outline box (or as the model file gives them), in the model's
// own coordinate system or in one of its content "coordinateSystems" ([{"name": "CS0",
// "origin": [x, y, z]}], origin 0 when absent; axes parallel to the model's), and the
// corners of the box itself.
#include <array>
#include <optional>

#include "internal/toolkit.h"
#include "session/outline.h"
#include "session/solid_geometry.h"
#include "toolkit/materials/solid_properties.h"

using host::modelOf;

namespace {

// The origin of the named coordinate system; nullopt when the model has none of that
// name (names compared without case, as the host's item names are).
std::optional<std::array<double, 3>> originOf(const host::Model& m, std::u16string_view name) {
  const auto list = m.content.find("coordinateSystems");
  if (list == m.content.end() || !list->is_array()) return std::nullopt;
  for (const auto& cs : *list) {
    if (!cs.is_object() || sys::caseUpper(sys::utf8ToUtf16(host::jsonString(cs, "name"))) !=
                               sys::caseUpper(name))
      continue;
    std::array<double, 3> origin{0, 0, 0};
    const auto at = cs.find("origin");
    if (at != cs.end() && at->is_array() && at->size() == 3)
      for (size_t i = 0; i < 3; ++i)
        if ((*at)[i].is_number()) origin[i] = (*at)[i].get<double>();
    return origin;
  }
  return std::nullopt;
}

// Values that content "massProperties" gives take the place of those of the box; false
// answers that the properties cannot be computed, and so does a key of another kind.
bool givenProperties(const host::Model& m, const std::array<double, 3>& origin,
                     ProMassProperty* properties) {
  const auto given = m.content.find("massProperties");
  if (given == m.content.end()) return true;
  if (!given->is_object()) return false;
  const auto number = [&](const char* key, double* out) {
    const auto at = given->find(key);
    if (at != given->end() && at->is_number()) *out = at->get<double>();
  };
  number("mass", &properties->mass);
  number("volume", &properties->volume);
  number("surfaceArea", &properties->surface_area);
  const auto cog = given->find("gravityCenter");
  if (cog != given->end() && cog->is_array() && cog->size() == 3)
    for (size_t i = 0; i < 3; ++i)
      if ((*cog)[i].is_number()) properties->center_of_gravity[i] = (*cog)[i].get<double>() - origin[i];
  return true;
}

}  // namespace

extern "C" {

ProError ProSolidMassPropertyGet(ProSolid solid, const ProCharW* csName, ProMassProperty* properties) {
  HOST_CALL("ProSolidMassPropertyGet");
  host::Model* m = modelOf(solid);
  if (!m || (m->type != host::kPart && m->type != host::kAssembly) || !properties)
    return PRO_TK_BAD_INPUTS;
  const std::u16string name(host::wideView(csName));
  std::array<double, 3> origin{0, 0, 0};
  if (!name.empty()) {
    const auto found = originOf(*m, name);
    if (!found) return PRO_TK_E_NOT_FOUND;
    origin = *found;
  }
  const auto box = host::outlineOf(*m);
  if (!box) return PRO_TK_GENERAL_ERROR;
  double density = 1.0;
  if (const auto d = m->content.find("density"); m->type == host::kPart && d != m->content.end() &&
                                                 d->is_number())
    density = d->get<double>();
  const double size[3] = {box->max[0] - box->min[0], box->max[1] - box->min[1],
                          box->max[2] - box->min[2]};
  properties->volume = size[0] * size[1] * size[2];
  properties->surface_area = 2 * (size[0] * size[1] + size[1] * size[2] + size[0] * size[2]);
  properties->density = density;
  properties->mass = properties->volume * density;
  for (int i = 0; i < 3; ++i)
    properties->center_of_gravity[i] = (box->min[i] + box->max[i]) / 2 - origin[i];
  // Solids measure themselves: a cylinder is not its box.
  if (const auto solids = host::solidMeasures(*m)) {
    properties->volume = solids->volume;
    properties->surface_area = solids->area;
    properties->mass = solids->volume * density;
    for (int i = 0; i < 3; ++i) properties->center_of_gravity[i] = solids->centre[i] - origin[i];
  }
  if (!givenProperties(*m, origin, properties)) return PRO_TK_GENERAL_ERROR;
  host::session().massComputations.push_back({m->name, name});
  return PRO_TK_NO_ERROR;
}

ProError ProSolidOutlineGet(ProSolid solid, ProPoint3d outline[2]) {
  HOST_CALL("ProSolidOutlineGet");
  host::Model* m = modelOf(solid);
  if (!m || (m->type != host::kPart && m->type != host::kAssembly) || !outline)
    return PRO_TK_BAD_INPUTS;
  const auto box = host::outlineOf(*m);
  if (!box) return PRO_TK_GENERAL_ERROR;
  for (int i = 0; i < 3; ++i) {
    outline[0][i] = box->min[i];
    outline[1][i] = box->max[i];
  }
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
