// Object-toolkit listeners: the model action listener and its bases. The host calls a
// registered listener's operations from its pump, one per model event.
#pragma once

#include <memory>
#include <string>

#include "object/model.h"
#include "object/pfc.h"

// A model as a retrieval describes it: name and type, before it is in session.
class pfcModelDescriptor {
 public:
  pfcModelDescriptor(std::u16string name, int type, std::u16string generic = {})
      : name_(std::move(name)), type_(type), generic_(std::move(generic)) {}
  std::u16string GetFullName() const { return name_; }
  std::u16string GetInstanceName() const { return name_; }
  // The generic of an instance; empty for a model that is no instance.
  std::u16string GetGenericName() const { return generic_; }
  int GetType() const { return type_; }
  // Where the file is: a device ("" on this host), a folder, the type's extension.
  std::u16string GetDevice() const { return device_; }
  std::u16string GetPath() const { return path_; }
  std::u16string GetExtension() const { return extension_; }
  void SetDevice(std::u16string device) { device_ = std::move(device); }
  void SetPath(std::u16string path) { path_ = std::move(path); }
  void SetExtension(std::u16string extension) { extension_ = std::move(extension); }

 private:
  std::u16string name_;
  int type_;
  std::u16string generic_;
  std::u16string device_;
  std::u16string path_;
  std::u16string extension_;
};
using pfcModelDescriptor_ptr = std::shared_ptr<pfcModelDescriptor>;

class xobject {
 public:
  virtual ~xobject() = default;
};
class pfcApplicationCallback : public virtual xobject {};
class pfcActionListener : public virtual pfcApplicationCallback {};

// Every operation does nothing unless a listener overrides it.
class pfcModelActionListener : public virtual pfcActionListener {
 public:
  virtual void OnAfterModelSave(const pfcModelDescriptor_ptr&) {}
  virtual void OnAfterModelSaveAll(const pfcModelDescriptor_ptr&) {}
  virtual void OnAfterModelCopy(const pfcModelDescriptor_ptr&, const pfcModelDescriptor_ptr&) {}
  virtual void OnAfterModelCopyAll(const pfcModelDescriptor_ptr&, const pfcModelDescriptor_ptr&) {}
  virtual void OnAfterModelRename(const pfcModelDescriptor_ptr&, const pfcModelDescriptor_ptr&) {}
  virtual void OnAfterModelErase(const pfcModelDescriptor_ptr&) {}
  virtual void OnAfterModelEraseAll(const pfcModelDescriptor_ptr&) {}
  virtual void OnAfterModelDelete(const pfcModelDescriptor_ptr&) {}
  virtual void OnAfterModelDeleteAll(const pfcModelDescriptor_ptr&) {}
  // The host fires these three: a model was read into session (once as itself, once
  // as the end of the retrieval), and a model is about to be shown in a window.
  virtual void OnAfterModelRetrieve(const pfcModel_ptr&) {}
  virtual void OnAfterModelRetrieveAll(const pfcModelDescriptor_ptr&) {}
  virtual void OnBeforeModelDisplay(const pfcModel_ptr&) {}
  virtual void OnAfterModelCreate(const pfcModel_ptr&) {}
  virtual void OnBeforeModelDelete(const pfcModel_ptr&) {}
  virtual void OnBeforeModelErase(const pfcModel_ptr&) {}
  virtual void OnAfterModelDisplay(const pfcModel_ptr&) {}
};
using pfcModelActionListener_ptr = std::shared_ptr<pfcModelActionListener>;
