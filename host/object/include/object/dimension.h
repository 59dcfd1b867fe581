// The object toolkit's dimensions of a solid: value, tolerance, reference and driver
// flags and the lines they show. Thin views: every call looks the dimension up again
// and throws a new xthrowable* when it or its model is gone.
#pragma once

#include <memory>

#include "object/model.h"
#include "object/pfc.h"

typedef enum {
  pfcDIMTOL_LIMITS = 0,
  pfcDIMTOL_PLUS_MINUS = 1,
  pfcDIMTOL_SYMMETRIC = 2,
  pfcDIMTOL_SYMMETRIC_SUPERSCRIPT = 3,
  pfcDIMTOL_ISODIN = 4,
} pfcDimToleranceType;

class pfcDimTolerance {
 public:
  explicit pfcDimTolerance(pfcDimToleranceType type) : type_(type) {}
  pfcDimToleranceType GetType() const { return type_; }

 private:
  pfcDimToleranceType type_;
};
using pfcDimTolerance_ptr = std::shared_ptr<pfcDimTolerance>;

class pfcBaseDimension : public pfcModelItem {
 public:
  using pfcModelItem::pfcModelItem;
  // The value the model regenerates to ("value").
  double GetDimValue() const;
  // Whether a relation drives the value ("driver" "relation").
  bool GetIsRelationDriven() const;
  // The lines the dimension shows ("text": one text with line feeds, or a list);
  // empty when it gives none. Throws for a text the file gives malformed.
  xstringsequence GetTexts() const;
};

class pfcDimension : public pfcBaseDimension {
 public:
  using pfcBaseDimension::pfcBaseDimension;
  // Null for a dimension without tolerance. The "tolerance" object's "type" names the
  // kind ("limits", "plusminus", "symmetric", "superscript", "isodin"); without it two
  // equal numbers are symmetric, others plus-minus. Throws for an unknown kind.
  pfcDimTolerance_ptr GetTolerance() const;
  bool IsReference() const;
  // The item taken as a dimension. Throws xthrowable by value when it is none.
  static std::shared_ptr<pfcDimension> cast(const pfcModelItem_ptr& item);
};
using pfcDimension_ptr = std::shared_ptr<pfcDimension>;

class wfcWDimension : public pfcDimension {
 public:
  using pfcDimension::pfcDimension;
  // The value before any bound is applied: "nominal" when the file gives it, else
  // "value".
  double GetNominalValue() const;
  static std::shared_ptr<wfcWDimension> cast(const pfcModelItem_ptr& item);
};
using wfcWDimension_ptr = std::shared_ptr<wfcWDimension>;

// The solid's ordinary dimensions in file order, as pfcModel::ListItems lists them for
// pfcITEM_DIMENSION.
pfcModelItems_ptr listDimensionItems(ProMdl solid);
