// The object toolkit's part and its materials: views over a part of the session.
#pragma once

#include <memory>
#include <vector>

#include "object/model.h"

// A material of a part, as the part listed it.
class pfcMaterial {
 public:
  explicit pfcMaterial(std::u16string name) : name_(std::move(name)) {}
  xstring GetName() const { return name_; }

 private:
  std::u16string name_;
};

using pfcMaterial_ptr = std::shared_ptr<pfcMaterial>;
using pfcMaterials_ptr = std::shared_ptr<std::vector<pfcMaterial_ptr>>;

class pfcPart : public pfcModel {
 public:
  explicit pfcPart(ProMdl handle) : pfcModel(handle) {}
  // The model taken as a part. Throws xthrowable by value when it is null, gone or not
  // a part.
  static std::shared_ptr<pfcPart> cast(const pfcModel_ptr& model);
  // The part's materials in their order. Throws xthrowable when the part is gone.
  pfcMaterials_ptr ListMaterials() const;
};

using pfcPart_ptr = std::shared_ptr<pfcPart>;
