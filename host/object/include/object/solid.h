// The object toolkit's solids with their family tables, and its drawings with the models
// they show: thin views over models of the session. The operations throw their failures
// as a new xthrowable*, which the caller deletes; the casts throw xthrowable by value.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "object/model.h"
#include "object/param_value.h"
#include "object/pfc.h"

// A row of a family table as the table was listed: the instance's name.
class pfcFamilyTableRow {
 public:
  pfcFamilyTableRow(ProMdl generic, std::u16string instance)
      : generic_(generic), instance_(std::move(instance)) {}
  // The name the table gives the instance, as written there.
  xstring GetInstanceName() const;
  ProMdl generic() const { return generic_; }
  const std::u16string& instance() const { return instance_; }

 private:
  ProMdl generic_;
  std::u16string instance_;
};
using pfcFamilyTableRow_ptr = std::shared_ptr<pfcFamilyTableRow>;
using pfcFamilyTableRows_ptr = std::shared_ptr<std::vector<pfcFamilyTableRow_ptr>>;

// A column of a family table as the table was listed.
class pfcFamilyTableColumn {
 public:
  pfcFamilyTableColumn(std::u16string symbol, int kind) : symbol_(std::move(symbol)), kind_(kind) {}
  // The column's name as the table writes it: a parameter's name, a dimension symbol
  // ("d12"), a feature's or component's name.
  xstring GetSymbol() const;
  // 1 parameter, 2 dimension, 3 feature, 4 component, or the file's own item-type code.
  int kind() const { return kind_; }
  const std::u16string& symbol() const { return symbol_; }

 private:
  std::u16string symbol_;
  int kind_;
};
using pfcFamilyTableColumn_ptr = std::shared_ptr<pfcFamilyTableColumn>;
using pfcFamilyTableColumns_ptr = std::shared_ptr<std::vector<pfcFamilyTableColumn_ptr>>;

// What holds a family table: a part or an assembly.
class pfcFamilyMember {
 public:
  virtual ~pfcFamilyMember() = default;
  // The rows (columns) in table order; empty for a model without a table. Throw a new
  // xthrowable* when the model is gone.
  pfcFamilyTableRows_ptr ListRows() const;
  pfcFamilyTableColumns_ptr ListColumns() const;
  // The cell as the table holds it, not a value of the instance's model: a cell that is
  // absent or "*" (the table default) is the text "*"; a parameter column's cell has its
  // parameter's type, any other cell the kind of its value (a dimension's number is
  // real). Throws a new xthrowable* for a row or column the table does not have (any
  // more), a cell that does not fit its parameter's type, or a model that is gone.
  pfcParamValue_ptr GetCell(const pfcFamilyTableColumn_ptr& column,
                            const pfcFamilyTableRow_ptr& row) const;

 protected:
  explicit pfcFamilyMember(ProMdl handle) : member_(handle) {}
  ProMdl member_;
};

class pfcSolid : public pfcModel, public pfcFamilyMember {
 public:
  explicit pfcSolid(ProMdl handle) : pfcModel(handle), pfcFamilyMember(handle) {}
  // The model taken as a part or assembly. Throws xthrowable by value when it is null,
  // gone or of another type.
  static std::shared_ptr<pfcSolid> cast(const pfcModel_ptr& model);
  // The features of type `type` in their order, components as wfcWComponentFeat and
  // others as wfcWFeature (object/feature.h). This host has no hidden features, so
  // `visibleOnly` lists the same. Throws xthrowable by value when the model is gone.
  std::shared_ptr<std::vector<std::shared_ptr<class pfcFeature>>> ListFeaturesByType(bool visibleOnly,
                                                                                     int type) const;
};
using pfcSolid_ptr = std::shared_ptr<pfcSolid>;

using pfcModels_ptr = std::shared_ptr<std::vector<pfcModel_ptr>>;

class pfcModel2D : public pfcModel {
 public:
  explicit pfcModel2D(ProMdl handle) : pfcModel(handle) {}
  // The models the drawing shows that are in session, in the drawing's order (its
  // content "models"); empty when none is. Throws a new xthrowable* when the drawing
  // is gone.
  pfcModels_ptr ListModels() const;
  // The ordinary dimensions (reference ones) of `solid`, one of the drawing's models,
  // that the drawing shows: those of its "dimensions" not in the drawing's
  // "erasedDimensions", in file order, as wfcWDimension (object/dimension.h; a reference
  // dimension answers IsReference true). Throw a new xthrowable* when the drawing or
  // the solid is gone or the drawing does not show the solid.
  pfcModelItems_ptr CollectShownDimensions(const std::shared_ptr<pfcSolid>& solid) const;
  pfcModelItems_ptr CollectShownRefDimensions(const std::shared_ptr<pfcSolid>& solid) const;
};

class pfcDrawing : public pfcModel2D {
 public:
  explicit pfcDrawing(ProMdl handle) : pfcModel2D(handle) {}
  // The model taken as a drawing. Throws xthrowable by value when it is null, gone or
  // of another type.
  static std::shared_ptr<pfcDrawing> cast(const pfcModel_ptr& model);
};
using pfcDrawing_ptr = std::shared_ptr<pfcDrawing>;
