// Trees: nodes with a name, a label, a parent and a node type; the node types a
// tree knows come from the resource file.
#pragma once

#include "ui/types.h"

extern "C" {

// Adds a node under `parent` (null or empty: at the top). PRO_TK_BAD_INPUTS when
// the name is taken, PRO_TK_E_NOT_FOUND for an unknown parent or node type.
ProError ProUITreeNodeAdd(const char* dialog, const char* tree, const char* node,
                          const ProCharW* label, const char* parent, const char* type);
// Deletes the node with everything below it.
ProError ProUITreeNodeDelete(const char* dialog, const char* tree, const char* node);
// Freed with ProStringFree / ProWstringFree.
ProError ProUITreeNodeTypeGet(const char* dialog, const char* tree, const char* node, char** type);
ProError ProUITreeNodeTypeSet(const char* dialog, const char* tree, const char* node,
                              const char* type);
ProError ProUITreeNodeLabelGet(const char* dialog, const char* tree, const char* node,
                               ProCharW** label);
ProError ProUITreeNodeLabelSet(const char* dialog, const char* tree, const char* node,
                               const ProCharW* label);
// PRO_TK_E_NOT_FOUND for a top node, which has no parent.
ProError ProUITreeNodeParentGet(const char* dialog, const char* tree, const char* node,
                                char** parent);
// `descendants` also expands or collapses everything below.
ProError ProUITreeNodeExpand(const char* dialog, const char* tree, const char* node,
                             ProBoolean descendants);
ProError ProUITreeNodeCollapse(const char* dialog, const char* tree, const char* node,
                               ProBoolean descendants);
ProError ProUITreeNodeIsExpanded(const char* dialog, const char* tree, const char* node,
                                 ProBoolean* expanded);
ProError ProUITreeSelectednamesGet(const char* dialog, const char* tree, int* count,
                                   char*** names);
ProError ProUITreeAllnodesDeselect(const char* dialog, const char* tree);
ProError ProUITreeTreeredraw(const char* dialog, const char* tree, ProBoolean full);
ProError ProUITreeExpandActionSet(const char* dialog, const char* tree, ProUIAction action,
                                  ProAppData data);
ProError ProUITreeCollapseActionSet(const char* dialog, const char* tree, ProUIAction action,
                                    ProAppData data);
ProError ProUITreeSelectActionSet(const char* dialog, const char* tree, ProUIAction action,
                                  ProAppData data);
ProError ProUITreeActivateActionSet(const char* dialog, const char* tree, ProUIAction action,
                                    ProAppData data);
ProError ProUITreeShow(const char* dialog, const char* tree);
ProError ProUITreeHide(const char* dialog, const char* tree);

}  // extern "C"
