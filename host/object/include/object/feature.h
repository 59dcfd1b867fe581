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

// The host's feature type codes; only those the plug-in asks for are named.
typedef enum {
  pfcFEATTYPE_DATUM_PLANE = 923,
  pfcFEATTYPE_COMPONENT = 1000,
} pfcFeatureType;

// A feature's state, from the file's status (docs/model-files.md, "Feature details").
typedef enum {
  pfcFEAT_ACTIVE = 0,
  pfcFEAT_INACTIVE = 1,
  pfcFEAT_FAMTAB_SUPPRESSED = 2,
  pfcFEAT_PROGRAM_SUPPRESSED = 3,
  pfcFEAT_SUPPRESSED = 4,
  pfcFEAT_UNREGENERATED = 5,
} pfcFeatureStatus;

class pfcFeature : public pfcModelItem {
 public:
  using pfcModelItem::pfcModelItem;
  pfcFeatureType GetFeatType() const;
  // File status 0 active, 1 suppressed, 2 suppressed by a program, 3 by the family
  // table, 4 inactive, 5 not regenerated (any other number too).
  pfcFeatureStatus GetStatus() const;
  // The geometry the feature owns, of `type` or of every type (pfcITEM_ANY_SUB_ITEM):
  // a datum plane's plane, then the surfaces of its solid geometry, as
  // pfcTransformedSurface (object/geometry.h). A suppressed or inactive feature owns
  // none: the list is empty.
  pfcModelItems_ptr ListSubItems(int type) const;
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

// The toolkit handle of an item object: its type, id and model, as it was made.
inline ProModelitem wfcGetHandleFromObject(const pfcModelItem_ptr& item) {
  return item ? ProModelitem{item->itemType(), item->itemId(), item->owner()} : ProModelitem{0, -1, nullptr};
}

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

