// Trees: nodes with names, labels, parents and node types.
#include <algorithm>
#include <set>

#include "internal/toolkit.h"
#include "state.h"
#include "ui/tree.h"

using host::Component;
using host::ComponentKind;
using host::TreeNode;

namespace {

constexpr ComponentKind kTree = ComponentKind::Tree;

// Searches in storage order and returns a pointer into the tree's own nodes, so adding or erasing
// nodes can leave it dangling. A null name gives nullptr just like an unknown one, and lookUpNode
// turns both into PRO_TK_E_NOT_FOUND.
TreeNode* nodeOf(Component& tree, const char* node) {
  if (!node) return nullptr;
  for (auto& n : tree.treePart().nodes)
    if (n.name == node) return &n;
  return nullptr;
}

// Callers test their own label, type or output arguments after this, so an unknown node is
// reported before a null argument. `tree` is already set when only the node is missing.
ProError lookUpNode(const char* d, const char* t, const char* node, Component*& tree,
                    TreeNode*& n) {
  if (ProError s = host::lookUp(d, t, kTree, tree)) return s;
  n = nodeOf(*tree, node);
  return n ? PRO_TK_NO_ERROR : PRO_TK_E_NOT_FOUND;
}

// The node and every node below it.
std::set<std::string> subtree(const Component& tree, const std::string& root) {
  std::set<std::string> names{root};
  bool grew = true;
  // Passes repeat until one adds no name, so the result does not depend on the order of the nodes.
  // With c (under b), b (under a), a stored in that order and root a, the first pass adds b, the
  // second c, and the third ends the loop.
  while (grew) {
    grew = false;
    // Only a name inserted for the first time counts as growth, so the loop ends even if parents
    // form a ring.
    for (const auto& n : tree.treePart().nodes)
      if (!n.parent.empty() && names.count(n.parent) && names.insert(n.name).second) grew = true;
  }
  return names;
}

// Sets the flag to `open` whatever it was before, on leaves too, and does not run the tree's
// expand or collapse action.
ProError expand(const char* d, const char* t, const char* node, ProBoolean descendants, bool open) {
  Component* tree = nullptr;
  TreeNode* n = nullptr;
  if (ProError s = lookUpNode(d, t, node, tree, n)) return s;
  const std::set<std::string> names =
      descendants ? subtree(*tree, n->name) : std::set<std::string>{n->name};
  for (auto& each : tree->treePart().nodes)
    if (names.count(each.name)) each.expanded = open;
  return PRO_TK_NO_ERROR;
}

// `which` is the key the action is stored under; the four setters below differ only in it.
ProError setTreeAction(const char* d, const char* t, const char* which, ProUIAction a, ProAppData x) {
  Component* tree = nullptr;
  if (ProError s = host::lookUp(d, t, kTree, tree)) return s;
  tree->setAction(which, host::UiAction{a, x});
  return PRO_TK_NO_ERROR;
}

}  // namespace

extern "C" {

ProError ProUITreeNodeAdd(const char* d, const char* t, const char* node, const ProCharW* label,
                          const char* parent, const char* type) {
  HOST_CALL("ProUITreeNodeAdd");
  Component* tree = nullptr;
  if (ProError s = host::lookUp(d, t, kTree, tree)) return s;
  if (!node || !*node || !label || !type) return PRO_TK_BAD_INPUTS;
  // Nodes refer to their parents by name, so a second node of the same name would make those
  // references ambiguous.
  if (nodeOf(*tree, node)) return PRO_TK_BAD_INPUTS;
  // A parent must exist before its children, so callers fill a tree from the top down. A null or
  // empty parent makes a top-level node.
  if (parent && *parent && !nodeOf(*tree, parent)) return PRO_TK_E_NOT_FOUND;
  if (!tree->treePart().nodeTypes.count(type)) return PRO_TK_E_NOT_FOUND;
  TreeNode n;
  n.name = node;
  n.label = label;
  n.parent = parent ? parent : "";
  n.type = type;
  // Nothing in the tree changes until every check has passed. Appending also fixes the node's
  // place in the order ProUITreeSelectednamesGet reports.
  tree->treePart().nodes.push_back(std::move(n));
  return PRO_TK_NO_ERROR;
}

ProError ProUITreeNodeDelete(const char* d, const char* t, const char* node) {
  HOST_CALL("ProUITreeNodeDelete");
  Component* tree = nullptr;
  TreeNode* n = nullptr;
  if (ProError s = lookUpNode(d, t, node, tree, n)) return s;
  // The names are copied out before the erase, because `n` points into the nodes being moved.
  // Deleting a in the chain a, b, c removes all three, so no node below it keeps a parent that is
  // gone. Selection is a flag on the node and goes with it, unlike a table's separate list of
  // selected rows.
  const std::set<std::string> gone = subtree(*tree, n->name);
  auto& nodes = tree->treePart().nodes;
  nodes.erase(std::remove_if(nodes.begin(), nodes.end(),
                             [&](const TreeNode& each) { return gone.count(each.name) > 0; }),
              nodes.end());
  return PRO_TK_NO_ERROR;
}

ProError ProUITreeNodeTypeGet(const char* d, const char* t, const char* node, char** type) {
  HOST_CALL("ProUITreeNodeTypeGet");
  Component* tree = nullptr;
  TreeNode* n = nullptr;
  if (ProError s = lookUpNode(d, t, node, tree, n)) return s;
  if (!type) return PRO_TK_BAD_INPUTS;
  *type = host::newString(n->type);
  return PRO_TK_NO_ERROR;
}

ProError ProUITreeNodeTypeSet(const char* d, const char* t, const char* node, const char* type) {
  HOST_CALL("ProUITreeNodeTypeSet");
  Component* tree = nullptr;
  TreeNode* n = nullptr;
  if (ProError s = lookUpNode(d, t, node, tree, n)) return s;
  if (!type) return PRO_TK_BAD_INPUTS;
  // The type must be one the tree knows, as when a node is added; a refused call keeps the old
  // type.
  if (!tree->treePart().nodeTypes.count(type)) return PRO_TK_E_NOT_FOUND;
  n->type = type;
  return PRO_TK_NO_ERROR;
}

ProError ProUITreeNodeLabelGet(const char* d, const char* t, const char* node, ProCharW** label) {
  HOST_CALL("ProUITreeNodeLabelGet");
  Component* tree = nullptr;
  TreeNode* n = nullptr;
  if (ProError s = lookUpNode(d, t, node, tree, n)) return s;
  if (!label) return PRO_TK_BAD_INPUTS;
  *label = host::newWideString(n->label);
  return PRO_TK_NO_ERROR;
}

ProError ProUITreeNodeLabelSet(const char* d, const char* t, const char* node, const ProCharW* label) {
  HOST_CALL("ProUITreeNodeLabelSet");
  Component* tree = nullptr;
  TreeNode* n = nullptr;
  if (ProError s = lookUpNode(d, t, node, tree, n)) return s;
  if (!label) return PRO_TK_BAD_INPUTS;
  n->label = label;
  return PRO_TK_NO_ERROR;
}

ProError ProUITreeNodeParentGet(const char* d, const char* t, const char* node, char** parent) {
  HOST_CALL("ProUITreeNodeParentGet");
  Component* tree = nullptr;
  TreeNode* n = nullptr;
  if (ProError s = lookUpNode(d, t, node, tree, n)) return s;
  if (!parent) return PRO_TK_BAD_INPUTS;
  // A top-level node answers with the same status as an unknown node, and `*parent` is left
  // untouched.
  if (n->parent.empty()) return PRO_TK_E_NOT_FOUND;
  *parent = host::newString(n->parent);
  return PRO_TK_NO_ERROR;
}

ProError ProUITreeNodeExpand(const char* d, const char* t, const char* node, ProBoolean all) {
  HOST_CALL("ProUITreeNodeExpand");
  return expand(d, t, node, all, true);
}

ProError ProUITreeNodeCollapse(const char* d, const char* t, const char* node, ProBoolean all) {
  HOST_CALL("ProUITreeNodeCollapse");
  return expand(d, t, node, all, false);
}

// Reports the node's own flag, not whether it can be seen: collapsing a parent without `all`
// leaves an expanded child expanded.
ProError ProUITreeNodeIsExpanded(const char* d, const char* t, const char* node, ProBoolean* expanded) {
  HOST_CALL("ProUITreeNodeIsExpanded");
  Component* tree = nullptr;
  TreeNode* n = nullptr;
  if (ProError s = lookUpNode(d, t, node, tree, n)) return s;
  if (!expanded) return PRO_TK_BAD_INPUTS;
  *expanded = n->expanded ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

ProError ProUITreeSelectednamesGet(const char* d, const char* t, int* count, char*** names) {
  HOST_CALL("ProUITreeSelectednamesGet");
  Component* tree = nullptr;
  if (ProError s = host::lookUp(d, t, kTree, tree)) return s;
  if (!count || !names) return PRO_TK_BAD_INPUTS;
  // Names come in storage order, not in the order of selection. With nothing selected the count is
  // 0 and the call still succeeds.
  std::vector<std::string> selected;
  for (const auto& n : tree->treePart().nodes)
    if (n.selected) selected.push_back(n.name);
  *count = static_cast<int>(selected.size());
  *names = host::newStringArray(selected);
  return PRO_TK_NO_ERROR;
}

ProError ProUITreeAllnodesDeselect(const char* d, const char* t) {
  HOST_CALL("ProUITreeAllnodesDeselect");
  Component* tree = nullptr;
  if (ProError s = host::lookUp(d, t, kTree, tree)) return s;
  // Clears the flags directly; the select action is not run.
  for (auto& n : tree->treePart().nodes) n.selected = false;
  return PRO_TK_NO_ERROR;
}

ProError ProUITreeTreeredraw(const char* d, const char* t, ProBoolean /*full*/) {
  HOST_CALL("ProUITreeTreeredraw");
  Component* tree = nullptr;
  if (ProError s = host::lookUp(d, t, kTree, tree)) return s;
  // Nothing is drawn here: the call is only counted, and the flag for a full redraw has no effect.
  ++tree->treePart().redraws;
  return PRO_TK_NO_ERROR;
}

ProError ProUITreeExpandActionSet(const char* d, const char* t, ProUIAction a, ProAppData x) {
  HOST_CALL("ProUITreeExpandActionSet");
  return setTreeAction(d, t, "expand", a, x);
}
ProError ProUITreeCollapseActionSet(const char* d, const char* t, ProUIAction a, ProAppData x) {
  HOST_CALL("ProUITreeCollapseActionSet");
  return setTreeAction(d, t, "collapse", a, x);
}
ProError ProUITreeSelectActionSet(const char* d, const char* t, ProUIAction a, ProAppData x) {
  HOST_CALL("ProUITreeSelectActionSet");
  return setTreeAction(d, t, "select", a, x);
}
ProError ProUITreeActivateActionSet(const char* d, const char* t, ProUIAction a, ProAppData x) {
  HOST_CALL("ProUITreeActivateActionSet");
  return setTreeAction(d, t, "activate", a, x);
}

ProError ProUITreeShow(const char* d, const char* t) {
  HOST_CALL("ProUITreeShow");
  Component* tree = nullptr;
  if (ProError s = host::lookUp(d, t, kTree, tree)) return s;
  // Only the tree's own flag changes; nodes keep their expansion and selection while it is hidden.
  tree->visible = true;
  return PRO_TK_NO_ERROR;
}

ProError ProUITreeHide(const char* d, const char* t) {
  HOST_CALL("ProUITreeHide");
  Component* tree = nullptr;
  if (ProError s = host::lookUp(d, t, kTree, tree)) return s;
  tree->visible = false;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
