// Element trees of pattern features over the feature's "data": "pattern": {"kind":
// "feature"|"group", "regeneration": "general"|"varying"|"identical"}. A pattern without
// "kind" cannot be described (PRO_TK_NOT_IMPLEMENTED); one without "regeneration"
// gives a tree whose regeneration element holds a text, not a number.
#include <cmath>
#include <memory>
#include <set>

#include "internal/element_tree.h"
#include "internal/toolkit.h"
#include "toolkit/features/element_trees.h"

using host::modelOf;

// Builds, edits, reads and frees the element trees that callers hold as raw handles. A shared set
// records the addresses of live elements and paths, and most calls look a handle up there before
// they read through it. A new element stands alone until ProElemtreeElementAdd hangs it below a
// parent, which then owns it, so freeing an element frees its whole subtree. A path is a list of
// ids walked down from a given element; it owns no elements and is freed separately.
struct HostElempath {
  std::vector<ProElempathItem> items;
};

namespace {

constexpr int kPatternFeatureType = 1232;
constexpr int kPatternRoot = 1;  // element id of a tree's root

// Holds addresses and owns nothing. An address has to leave the set before its object is deleted,
// because a later allocation may get the same address.
std::set<const void*>& liveObjects() {
  static std::set<const void*> live;
  return live;
}

// Removes a whole subtree from the set. It walks the children, so it must run while they still
// exist, before the delete.
void forgetTree(const HostElement* element) {
  liveObjects().erase(element);
  for (const auto& child : element->children) forgetTree(child.get());
}

// The walk starts at `element` itself, so an element counts as its own ancestor and cannot be
// added to itself.
bool isAncestor(const HostElement* candidate, const HostElement* element) {
  for (; element; element = element->parent)
    if (element == candidate) return true;
  return false;
}

}  // namespace

namespace host {

// These three open the set to other files, so that handles made elsewhere can pass the same check;
// ProElementReferenceSet uses it for references and ProFeatureCreate for the selection.
bool isLiveTreeObject(const void* object) { return object && liveObjects().count(object) > 0; }
void addLiveTreeObject(const void* object) { liveObjects().insert(object); }
void removeLiveTreeObject(const void* object) { liveObjects().erase(object); }

}  // namespace host

extern "C" {

ProError ProPatternElemtreeCreate(ProMdl model, ProFeature* feature, ProPatternClass patternClass,
                                  ProElement* tree) {
  HOST_CALL("ProPatternElemtreeCreate");
  host::Model* m = modelOf(model);
  if (!m || !feature || !tree || feature->owner != model) return PRO_TK_BAD_INPUTS;
  const host::Feature* f = nullptr;
  for (const auto& candidate : m->features)
    if (candidate.id == feature->id) f = &candidate;
  if (!f || f->type != kPatternFeatureType) return PRO_TK_BAD_INPUTS;
  // Three cases end in the same answer below: data that is no object, no "pattern", and a pattern
  // that lacks "kind". The condition tests them in this order so that the iterator is not followed
  // when there is nothing behind it.
  const auto pattern = f->data.is_object() ? f->data.find("pattern") : f->data.end();
  if (!f->data.is_object() || pattern == f->data.end() || !pattern->is_object() ||
      !pattern->contains("kind"))
    return PRO_TK_NOT_IMPLEMENTED;
  const bool group = pattern->value("kind", std::string()) == "group";
  // The class asked for must agree with the stored kind: "group" needs PRO_GROUP_PATTERN, and any
  // other kind refuses it.
  if (group != (patternClass == PRO_GROUP_PATTERN)) return PRO_TK_BAD_INPUTS;
  auto root = std::make_unique<HostElement>();
  root->id = kPatternRoot;
  auto regen = std::make_unique<HostElement>();
  regen->id = PRO_E_PAT_REGEN_METHOD;
  regen->parent = root.get();
  // An absent or unknown option falls to the last branch, after which ProElementIntegerGet answers
  // PRO_TK_INVALID_TYPE and gives no number.
  const std::string option = pattern->value("regeneration", std::string());
  if (option == "general") regen->integer = 4;
  else if (option == "varying") regen->integer = 8;
  else if (option == "identical") regen->integer = 32;
  else regen->valueType = PRO_VALUE_TYPE_WSTRING;
  root->children.push_back(std::move(regen));
  *tree = root.release();
  liveObjects().insert(*tree);
  return PRO_TK_NO_ERROR;
}

ProError ProFeatureElemtreeFree(ProFeature* /*feature*/, ProElement tree) {
  HOST_CALL("ProFeatureElemtreeFree");
  // Takes a root alone: an element with a parent is still owned by it, and deleting it here would
  // leave the parent with a dangling child. ProElementFree handles that case.
  if (!tree || !liveObjects().count(tree) || tree->parent) return PRO_TK_BAD_INPUTS;
  forgetTree(tree);
  delete tree;
  return PRO_TK_NO_ERROR;
}

ProError ProElementAlloc(int id, ProElement* element) {
  HOST_CALL("ProElementAlloc");
  if (!element) return PRO_TK_BAD_INPUTS;
  auto made = std::make_unique<HostElement>();
  made->id = id;
  made->valueType = PRO_VALUE_TYPE_POINTER;  // no value until one is set
  *element = made.release();
  liveObjects().insert(*element);
  return PRO_TK_NO_ERROR;
}

ProError ProElemtreeElementAdd(ProElement tree, ProElempath path, ProElement element) {
  HOST_CALL("ProElemtreeElementAdd");
  if (!tree || !element || !liveObjects().count(tree) || !liveObjects().count(element) ||
      element->parent || (path && !liveObjects().count(path)))
    return PRO_TK_BAD_INPUTS;
  // With a null path the element goes directly below `tree`.
  HostElement* parent = tree;
  if (path) {
    for (const auto& item : path->items) {
      HostElement* next = nullptr;
      // The loop has no break, so among children with equal ids the last one added wins. After a
      // second 3120 is added to a list, the path 3121, 3120 leads to that new entry, which can
      // then be filled.
      for (auto& child : parent->children)
        if (child->id == item.path_item) next = child.get();
      if (!next) return PRO_TK_E_NOT_FOUND;
      parent = next;
    }
  }
  // A tree that holds itself would be freed twice.
  if (isAncestor(element, parent)) return PRO_TK_BAD_INPUTS;
  // From here the parent's list owns the element. The test for an existing parent above keeps it
  // from getting two owners.
  element->parent = parent;
  parent->children.emplace_back(element);
  return PRO_TK_NO_ERROR;
}

ProError ProElementIntegerSet(ProElement element, int value) {
  HOST_CALL("ProElementIntegerSet");
  if (!element || !liveObjects().count(element)) return PRO_TK_BAD_INPUTS;
  // A setter may be called again with another type: `valueType` decides which field the readers
  // use, and a value left in another field is ignored.
  element->valueType = PRO_VALUE_TYPE_INT;
  element->integer = value;
  return PRO_TK_NO_ERROR;
}

ProError ProElementWstringSet(ProElement element, const ProCharW* value) {
  HOST_CALL("ProElementWstringSet");
  if (!element || !value || !liveObjects().count(element)) return PRO_TK_BAD_INPUTS;
  element->valueType = PRO_VALUE_TYPE_WSTRING;
  element->text = host::wideView(value);
  return PRO_TK_NO_ERROR;
}

ProError ProElementDoubleSet(ProElement element, double value) {
  HOST_CALL("ProElementDoubleSet");
  // NaN and infinity are refused; the numbers end up in JSON, which has no form for them.
  if (!element || !liveObjects().count(element) || !std::isfinite(value)) return PRO_TK_BAD_INPUTS;
  element->valueType = PRO_VALUE_TYPE_DOUBLE;
  element->number = value;
  return PRO_TK_NO_ERROR;
}

ProError ProElementReferenceSet(ProElement element, ProReference reference) {
  HOST_CALL("ProElementReferenceSet");
  if (!element || !liveObjects().count(element) || !host::isLiveTreeObject(reference))
    return PRO_TK_BAD_INPUTS;
  element->valueType = PRO_VALUE_TYPE_SELECTION;
  // The element takes over the item and not the handle, so it does not depend on the reference
  // object afterwards.
  element->reference = reference->item;
  return PRO_TK_NO_ERROR;
}

ProError ProElementFree(ProElement* element) {
  HOST_CALL("ProElementFree");
  if (!element || !*element || !liveObjects().count(*element)) return PRO_TK_BAD_INPUTS;
  HostElement* doomed = *element;
  // Must come first, as both branches below delete the element and its children.
  forgetTree(doomed);
  if (HostElement* parent = doomed->parent) {
    // A child freed on its own leaves its parent's list.
    auto& siblings = parent->children;
    for (auto it = siblings.begin(); it != siblings.end(); ++it)
      if (it->get() == doomed) {
        // Erasing the list entry deletes the element, because the list owns it; a further delete
        // would free it twice.
        siblings.erase(it);
        break;
      }
  } else {
    delete doomed;
  }
  *element = nullptr;
  return PRO_TK_NO_ERROR;
}

ProError ProElempathAlloc(ProElempath* path) {
  HOST_CALL("ProElempathAlloc");
  if (!path) return PRO_TK_BAD_INPUTS;
  *path = new HostElempath();
  liveObjects().insert(*path);
  return PRO_TK_NO_ERROR;
}

ProError ProElempathDataSet(ProElempath path, ProElempathItem* items, int count) {
  HOST_CALL("ProElempathDataSet");
  if (!path || !liveObjects().count(path) || count < 0 || (count > 0 && !items))
    return PRO_TK_BAD_INPUTS;
  // Replaces the earlier items. A count of 0 empties the path, which then names the element the
  // walk starts from.
  path->items.assign(items, items + count);
  return PRO_TK_NO_ERROR;
}

ProError ProElempathFree(ProElempath* path) {
  HOST_CALL("ProElempathFree");
  // The erase is both check and removal: it returns 0 for an unknown or already freed path, which
  // is then not deleted again.
  if (!path || !*path || liveObjects().erase(*path) == 0) return PRO_TK_BAD_INPUTS;
  delete *path;
  *path = nullptr;
  return PRO_TK_NO_ERROR;
}

// Walks as ProElemtreeElementAdd does, with the last of equal ids winning, but a path is required.
// The element returned still belongs to the tree.
ProError ProElemtreeElementGet(ProElement tree, ProElempath path, ProElement* element) {
  HOST_CALL("ProElemtreeElementGet");
  if (!tree || !path || !element || !liveObjects().count(tree) || !liveObjects().count(path))
    return PRO_TK_BAD_INPUTS;
  HostElement* current = tree;
  for (const auto& item : path->items) {
    HostElement* next = nullptr;
    for (auto& child : current->children)
      if (child->id == item.path_item) next = child.get();
    if (!next) return PRO_TK_E_NOT_FOUND;
    current = next;
  }
  *element = current;
  return PRO_TK_NO_ERROR;
}

ProError ProElementValuetypeGet(ProElement element, ProValueDataType* type) {
  HOST_CALL("ProElementValuetypeGet");
  if (!element || !type) return PRO_TK_BAD_INPUTS;
  *type = element->valueType;
  return PRO_TK_NO_ERROR;
}

ProError ProElementIntegerGet(ProElement element, void* /*options*/, int* value) {
  HOST_CALL("ProElementIntegerGet");
  if (!element || !value) return PRO_TK_BAD_INPUTS;
  // The type must match exactly; numbers held as double or text are not converted.
  if (element->valueType != PRO_VALUE_TYPE_INT) return PRO_TK_INVALID_TYPE;
  *value = element->integer;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
