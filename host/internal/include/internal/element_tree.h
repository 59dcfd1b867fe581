// The host's element trees, selections and references, shared by the calls that build
// trees, read them and create features from them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "session/session.h"
#include "toolkit/features/element_trees.h"
#include "toolkit/session/selection.h"

struct HostElement {
  int id = 0;
  ProValueDataType valueType = PRO_VALUE_TYPE_INT;
  int integer = 0;
  double number = 0.0;       // PRO_VALUE_TYPE_DOUBLE
  std::u16string text;       // PRO_VALUE_TYPE_WSTRING
  ProModelitem reference{};  // PRO_VALUE_TYPE_SELECTION: the item a reference names
  HostElement* parent = nullptr;
  std::vector<std::unique_ptr<HostElement>> children;
};

struct HostSelection {
  host::Selection entry;
  intptr_t view = 0;  // the drawing view it was made in (ProSelectionViewSet), 0 for none
};

struct HostReference {
  ProModelitem item{};
};

namespace host {

// Whether an element, path, selection or reference was handed out and not yet freed.
bool isLiveTreeObject(const void* object);
void addLiveTreeObject(const void* object);
void removeLiveTreeObject(const void* object);

}  // namespace host
