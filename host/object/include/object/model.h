// The object toolkit's model: a thin view over a model of the session.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "object/param_value.h"
#include "object/pfc.h"
#include "toolkit/types.h"

// The host's model type codes, as ProMdlTypeGet answers them.
typedef enum {
  pfcMDL_ASSEMBLY = 1,
  pfcMDL_PART = 2,
  pfcMDL_DRAWING = 4,
  pfcMDL_DWG_FORMAT = 10,
} pfcModelType;

// The host's item type codes.
typedef enum {
  pfcITEM_FEATURE = 1,
  pfcITEM_COORD_SYS = 3,
  pfcITEM_SURFACE = 5,
  pfcITEM_DIMENSION = 10,
  pfcITEM_PARAMETER = 20,
  // Annotations (object/annotation.h): a note has the procedural toolkit's code of a
  // note, an instance that of a symbol instance.
  pfcITEM_NOTE = 30,
  pfcITEM_DTL_SYM_INSTANCE = 31,
  pfcITEM_DTL_SYM_DEFINITION = 32,
  pfcITEM_DTL_NOTE = 33,
  // Not an item's type: what pfcFeature::ListSubItems takes for sub-items of every type.
  pfcITEM_ANY_SUB_ITEM = 37,
} pfcModelItemType;

// An item of a model: a feature, a dimension, a parameter. Thin: a feature's and a
// dimension's name is looked up again on every call.
class pfcModelItem {
 public:
  // `name` is what an item answers that the session does not describe by name.
  pfcModelItem(ProMdl owner, int type, int id, std::u16string name = {})
      : owner_(owner), type_(type), id_(id), name_(std::move(name)) {}
  virtual ~pfcModelItem() = default;
  // Throw xthrowable by value when the model is gone.
  int GetId() const;
  pfcModelItemType GetType() const;
  // A feature's or dimension's own name; for other items the name they were listed
  // with. Its failure is thrown as a new xthrowable*, which the caller deletes.
  xstring GetName() const;
  // The handle, type and id the item was made with, without asking the session.
  ProMdl owner() const { return owner_; }
  int itemType() const { return type_; }
  int itemId() const { return id_; }

 private:
  ProMdl owner_;
  int type_;
  int id_;
  std::u16string name_;
};
using pfcModelItem_ptr = std::shared_ptr<pfcModelItem>;
using pfcModelItems_ptr = std::shared_ptr<std::vector<pfcModelItem_ptr>>;

// What one listing of an owner's parameters saw (model.cpp): its parameters change
// exactly the entries that were listed, also among entries of one name.
struct pfcParameterListing;
class pfcParamValue;  // object/param_value.h
class pfcModelDescriptor;  // object/listener.h

// A parameter of a model, of a feature of it or of a material, as the object toolkit
// lists it.
class pfcParameter : public pfcModelItem {
 public:
  pfcParameter(std::u16string name, std::shared_ptr<pfcParameterListing> listing,
               size_t position);
  // Deletes this entry of its owner's list; the others of its name stay. A model's own
  // parameter takes its family-table column along when no other entry keeps the name.
  // Throws a new xthrowable* for a driven parameter, one deleted already, an owner
  // that is gone or whose list changed since it was listed.
  void Delete();
  // Sets the "designated" flag of this entry. Throws xthrowable by value when the owner
  // is gone or its list changed since it was listed.
  void SetIsDesignated(bool designated);
  // The value as the owner stores it. Throws a new xthrowable* when the owner is gone,
  // its list changed since it was listed, or the file gives no value of the type.
  std::shared_ptr<pfcParamValue> GetScaledValue() const;
  // The value as the model file gives it (this host scales nothing, so it is the scaled
  // value), the description (empty when there is none), the "designated" flag, whether a
  // relation drives the value, and the restriction (null when the value is free). Each
  // throws a new xthrowable* when the owner is gone or its list changed since it was
  // listed.
  std::shared_ptr<pfcParamValue> GetValue() const;
  std::optional<xstring> GetDescription() const;
  bool GetIsDesignated() const;
  bool GetIsRelationDriven() const;
  std::shared_ptr<class pfcParameterRestriction> GetRestriction() const;

 private:
  std::shared_ptr<pfcParameterListing> listing_;
  size_t position_;
};

using pfcParameter_ptr = std::shared_ptr<pfcParameter>;

typedef enum {
  pfcPARAMSELECT_ENUMERATION = 0,
  pfcPARAMSELECT_RANGE = 1,
} pfcRestrictionType;

// What limits a parameter's values: a list of allowed values or a range.
class pfcParameterRestriction {
 public:
  explicit pfcParameterRestriction(pfcRestrictionType type) : type_(type) {}
  pfcRestrictionType GetType() const { return type_; }

 private:
  pfcRestrictionType type_;
};
using pfcParameterRestriction_ptr = std::shared_ptr<pfcParameterRestriction>;
using pfcParameters_ptr = std::shared_ptr<std::vector<pfcParameter_ptr>>;

// What owns parameters: a model, a feature, a material.
class pfcParameterOwner {
 public:
  virtual ~pfcParameterOwner() = default;
  // The owner's parameters in their order, every entry as it stands: a hand-written
  // file may give two of them one name. Throws a new xthrowable* when the owner is gone.
  pfcParameters_ptr ListParams() const;
  // The owner's first parameter of that name, compared without case; null when it has
  // none. Throws a new xthrowable* when the owner is gone.
  std::shared_ptr<pfcParameter> GetParam(const std::u16string& name) const;

 protected:
  // An item of type 0 stands for the model `owner` itself.
  explicit pfcParameterOwner(ProModelitem owner) : owner_(owner) {}
  ProModelitem owner_;
};

using pfcParameterOwner_ptr = std::shared_ptr<pfcParameterOwner>;

class pfcModel : public pfcParameterOwner {
 public:
  explicit pfcModel(ProMdl handle) : pfcParameterOwner(ProModelitem{0, -1, handle}), handle_(handle) {}
  // Renames the model; with `renameFilesToo` false its files keep their names.
  // Throws xthrowable when the name is taken or not accepted, or the model is gone.
  void Rename(const std::u16string& newName, bool renameFilesToo);
  ProMdl handle() const { return handle_; }
  // "BOLT" and "bolt.prt". Throw xthrowable when the model is gone.
  std::u16string GetFullName() const;
  std::u16string GetFileName() const;
  // The model's own parameters, as pfcParameterOwner::ListParams lists them, but its
  // failure is thrown by value (xthrowable), as the model's other operations throw.
  // A caller that holds the model as a pfcParameterOwner gets the owner's form.
  pfcParameters_ptr ListParams() const;
  // The model's items of `type` (pfcModelItemType, object/feature.h) in their order:
  // features, components as wfcWComponentFeat and others as wfcWFeature (cast with
  // std::dynamic_pointer_cast); coordinate systems as pfcCoordSystem (object/geometry.h); a solid's ordinary dimensions as wfcWDimension
  // (object/dimension.h); notes, detail notes and symbol instances
  // (object/annotation.h). Other types list nothing. Throws when the model is gone.
  pfcModelItems_ptr ListItems(int type) const;
  // Where the model's file is: its name and type, the device (always empty: this host
  // has no drive letters), the folder it came from or was saved to ending with "/"
  // (empty for a model never saved nor retrieved) and the lower-case extension of its
  // type ("prt"). Throws a new xthrowable* when the model is gone.
  std::shared_ptr<pfcModelDescriptor> GetDescr() const;
  // The model's type, with the host's codes (pfcModelType). Throws xthrowable when the
  // model is gone.
  int GetType() const;
  // The first item of `type` named `name` (compared exactly), as ListItems lists it;
  // null when there is none. Only coordinate systems (pfcCoordSystem, object/geometry.h)
  // and features are found by name. Throws xthrowable when the model is gone.
  pfcModelItem_ptr GetItemByName(int type, const xstring& name) const;
  // The models this one needs (object/dependency.h).
  std::shared_ptr<std::vector<std::shared_ptr<class pfcDependency>>> ListDependencies() const;

 private:
  ProMdl handle_;
};

using pfcModel_ptr = std::shared_ptr<pfcModel>;

// The toolkit handle of a model object.
inline ProMdl wfcGetHandleFromObject(const pfcModel_ptr& model) {
  return model ? model->handle() : nullptr;
}

// The object of a toolkit handle; null for a handle that names no model of the session.
// The model is a pfcParameterOwner as well.
pfcModel_ptr wfcGetObjectFromHandle(ProMdl handle);
