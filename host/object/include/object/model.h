// The object toolkit's model: a thin view over a model of the session.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "object/pfc.h"
#include "toolkit/types.h"

// A parameter of a model as the object toolkit lists it.
class pfcParameter {
 public:
  explicit pfcParameter(std::u16string name) : name_(std::move(name)) {}
  std::u16string GetName() const { return name_; }

 private:
  std::u16string name_;
};

using pfcParameter_ptr = std::shared_ptr<pfcParameter>;
using pfcParameters_ptr = std::shared_ptr<std::vector<pfcParameter_ptr>>;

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
