/*
 * Narrows a model to a part and lists the materials named in its content. Both operations look the
 * model up by its handle when called, so a wrapper that outlives its model throws instead of
 * reading old data.
 */
#include "object/part.h"

#include "internal/content.h"
#include "internal/toolkit.h"

pfcPart_ptr pfcPart::cast(const pfcModel_ptr& model) {
  HOST_OBJECT_CALL("pfcPart::cast");
  const host::Model* m = model ? host::modelOf(model->handle()) : nullptr;
  if (!m) throw xthrowable("pfcPart::cast: the model is no longer in session");
  if (m->type != host::kPart) throw xthrowable("pfcPart::cast: the model is not a part");
  return std::make_shared<pfcPart>(model->handle());
}

pfcMaterials_ptr pfcPart::ListMaterials() const {
  HOST_OBJECT_CALL("pfcPart::ListMaterials");
  host::Model* m = host::modelOf(handle());
  if (!m) throw xthrowable("pfcPart::ListMaterials: the part is no longer in session");
  // A part without a materials list gives an empty sequence, never null.
  auto materials = std::make_shared<std::vector<pfcMaterial_ptr>>();
  if (const nlohmann::json* list = host::contentList(*m, "materials"))
    for (const auto& entry : *list) materials->push_back(std::make_shared<pfcMaterial>(host::entryName(entry)));
  return materials;
}
