// Element trees of new features, shared by the builders of reference features.
#include "actions/features/feature_trees.h"

#include <string>

#include "engine/frame/action_frame.h"
#include "foundation/messages/runlog.h"

namespace zam {

// Once added, the element belongs to the tree and is freed with it, so only a failed add frees it
// here. A null parent gives null back, which lets builders chain calls: when an upper element
// fails, everything below it is skipped without a check.
ProElement addElement(ProElement parent, int id) {
  if (!parent) return nullptr;
  ProElement element = nullptr;
  if (ProElementAlloc(id, &element) != PRO_TK_NO_ERROR) return nullptr;
  if (ProElemtreeElementAdd(parent, nullptr, element) != PRO_TK_NO_ERROR) {
    ProElementFree(&element);
    return nullptr;
  }
  return element;
}

void addInteger(ProElement parent, int id, int value) {
  if (ProElement element = addElement(parent, id)) ProElementIntegerSet(element, value);
}

void addDouble(ProElement parent, int id, double value) {
  if (ProElement element = addElement(parent, id)) ProElementDoubleSet(element, value);
}

void addWideText(ProElement parent, int id, std::u16string_view text) {
  // A view need not end in a terminator, which the toolkit call relies on, so the text is copied
  // first.
  const std::u16string value(text);
  if (ProElement element = addElement(parent, id)) ProElementWstringSet(element, value.c_str());
}

void addName(ProElement parent, std::u16string_view name) {
  if (!name.empty()) addWideText(parent, PRO_E_STD_FEATURE_NAME, name);
}

// Turns the item into a selection, the selection into a reference, and sets that on the element.
// Both helpers are freed here. The caller gets no status; the logged code tells which step failed.
void setReference(ProElement element, ProModelitem* item) {
  ProSelection selection = nullptr;
  if (ProSelectionAlloc(nullptr, item, &selection) != PRO_TK_NO_ERROR) {
    writeLogLine(u"m2", LOG_ERROR);
    return;
  }
  ProReference reference = nullptr;
  if (ProSelectionToReference(selection, &reference) != PRO_TK_NO_ERROR) {
    writeLogLine(u"m3", LOG_ERROR);
  } else {
    if (ProElementReferenceSet(element, reference) != PRO_TK_NO_ERROR) writeLogLine(u"m4", LOG_ERROR);
    ProReferenceFree(reference);
  }
  ProSelectionFree(&selection);
}

// The caller owns the root until it passes it to createFromTree.
ProElement newTree(int type) {
  ProElement root = nullptr;
  if (ProElementAlloc(PRO_E_FEATURE_TREE, &root) != PRO_TK_NO_ERROR) return nullptr;
  addInteger(root, PRO_E_FEATURE_TYPE, type);
  return root;
}

// Takes over the tree and frees it whether or not the feature is created, so the caller must not
// use it afterwards.
int createFromTree(ProMdl model, ProElement tree, ProFeature* feature) {
  ProModelitem item{};
  ProSelection selection = nullptr;
  ProError status = ProMdlToModelitem(model, &item);
  if (status == PRO_TK_NO_ERROR) status = ProSelectionAlloc(nullptr, &item, &selection);
  if (status == PRO_TK_NO_ERROR) {
    ProFeatureCreateOptions options[] = {1};
    ProErrorlist errors{};
    status = ProFeatureCreate(selection, tree, options, 1, feature, &errors);
  }
  if (status == PRO_TK_NO_ERROR) markChanged(1);
  if (selection) ProSelectionFree(&selection);
  ProElementFree(&tree);
  return status;
}

}  // namespace zam
