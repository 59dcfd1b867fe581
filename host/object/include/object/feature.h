// The object toolkit's model items: features, component features with their varied
// items, feature parameters, and the selections the selection buffer takes. Thin views
// over the session: every operation looks its item up again and throws xthrowable when
// the item or its model is gone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "object/listener.h"
#include "object/model.h"
#include "object/pfc.h"
#include "toolkit/types.h"

// The host's feature type codes; only the component is named.
typedef enum {
  pfcFEATTYPE_COMPONENT = 1000,
} pfcFeatureType;

class pfcFeature : public pfcModelItem {
 public:
  using pfcModelItem::pfcModelItem;
  pfcFeatureType GetFeatType() const;
  // The feature's own parameters (its data "parameters"), in order.
  pfcParameters_ptr ListParams() const;
};

class wfcWFeature : public pfcFeature {
 public:
  using pfcFeature::pfcFeature;
  // Items of the component's model that a flexible component varies, in the order of
  // its "variedItems"; empty for a component that is not flexible. Throws for a
  // feature that is no component or whose model is not in session.
  pfcModelItems_ptr ListVariedItems() const;
};

class pfcComponentFeat : public wfcWFeature {
 public:
  using wfcWFeature::wfcWFeature;
  // The model the component places; its generic when the component entry names one.
  pfcModelDescriptor_ptr GetModelDescr() const;
};

class wfcWComponentFeat : public pfcComponentFeat {
 public:
  using pfcComponentFeat::pfcComponentFeat;
  bool IsFlexible() const;
};

class pfcComponentPath;
using pfcComponentPath_ptr = std::shared_ptr<pfcComponentPath>;

class pfcSelection {
 public:
  explicit pfcSelection(pfcModelItem_ptr item) : item_(std::move(item)) {}
  const pfcModelItem_ptr& item() const { return item_; }

 private:
  pfcModelItem_ptr item_;
};
using pfcSelection_ptr = std::shared_ptr<pfcSelection>;

class pfcSelect {
 public:
  // A selection of the item in its own model; a component path is not supported and
  // throws, as does a null item.
  static pfcSelection_ptr CreateModelItemSelection(const pfcModelItem_ptr& item,
                                                   const pfcComponentPath_ptr& path = nullptr);
};

// The session's selection buffer (the one ProSelbufferClear works on).
class pfcSelectionBuffer {
 public:
  void Clear();
  // Throws for a null selection or an item that is gone; a selection already in the
  // buffer is not added twice.
  void AddSelection(const pfcSelection_ptr& selection);
};
using pfcSelectionBuffer_ptr = std::shared_ptr<pfcSelectionBuffer>;

