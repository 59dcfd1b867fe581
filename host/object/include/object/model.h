// The object toolkit's model: a thin view over a model of the session.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "object/pfc.h"
#include "toolkit/types.h"

// A parameter of a model, or of a feature of it, as the object toolkit lists it.
class pfcParameter {
 public:
  explicit pfcParameter(std::u16string name, ProMdl owner = nullptr, int featureId = -1, size_t index = 0)
      : name_(std::move(name)), owner_(owner), featureId_(featureId), index_(index) {}
  std::u16string GetName() const { return name_; }
  // Sets the "designated" flag of the parameter's entry (its position in the owner's
  // list as listed). Throws when the owner or the entry is gone.
  void SetIsDesignated(bool designated);

 private:
  std::u16string name_;
  ProMdl owner_;
  int featureId_;
  size_t index_;
};

using pfcParameter_ptr = std::shared_ptr<pfcParameter>;
using pfcParameters_ptr = std::shared_ptr<std::vector<pfcParameter_ptr>>;

class pfcModelItem;
using pfcModelItems_ptr = std::shared_ptr<std::vector<std::shared_ptr<pfcModelItem>>>;

class pfcModel {
 public:
  explicit pfcModel(ProMdl handle) : handle_(handle) {}
  // Renames the model; with `renameFilesToo` false its files keep their names.
  // Throws xthrowable when the name is taken or not accepted, or the model is gone.
  void Rename(const std::u16string& newName, bool renameFilesToo);
  ProMdl handle() const { return handle_; }
  // "BOLT" and "bolt.prt". Throw xthrowable when the model is gone.
  std::u16string GetFullName() const;
  std::u16string GetFileName() const;
  // The model's own parameters in their order, every entry of its content "parameters"
  // as it stands: a hand-written file may give two of them the same name. Throws
  // xthrowable when the model is gone.
  pfcParameters_ptr ListParams() const;
  // The model's items of `type` (pfcModelItemType, object/feature.h) in their order:
  // features, components as wfcWComponentFeat and others as wfcWFeature (cast with
  // std::dynamic_pointer_cast). Other types list nothing. Throws when the model is gone.
  pfcModelItems_ptr ListItems(int type) const;

 private:
  ProMdl handle_;
};

using pfcModel_ptr = std::shared_ptr<pfcModel>;

// The toolkit handle of a model object.
inline ProMdl wfcGetHandleFromObject(const pfcModel_ptr& model) {
  return model ? model->handle() : nullptr;
}

// The object of a toolkit handle; null for a handle that names no model of the session.
pfcModel_ptr wfcGetObjectFromHandle(ProMdl handle);
