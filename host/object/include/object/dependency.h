// The object toolkit's dependencies of a model: the models it needs, each once, whether
// in session or not.
#pragma once

#include <memory>
#include <vector>

#include "object/listener.h"
#include "object/model.h"

class pfcDependency {
 public:
  explicit pfcDependency(pfcModelDescriptor_ptr model) : model_(std::move(model)) {}
  // The needed model's descriptor: name, type, lower-case extension, the generic's name
  // for an instance, and the folder of the model in session ("" when it is not loaded).
  pfcModelDescriptor_ptr GetDepModel() const { return model_; }

 private:
  pfcModelDescriptor_ptr model_;
};
using pfcDependency_ptr = std::shared_ptr<pfcDependency>;
using pfcDependencies_ptr = std::shared_ptr<std::vector<pfcDependency_ptr>>;

// pfcModel::ListDependencies: an assembly's components in the order of their features,
// a drawing's models; a part needs none. Throws a new xthrowable* when the model is gone.
