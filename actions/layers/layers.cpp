// Deleting, renaming, grouping layers and changing their display status, the layers
// chosen by name patterns. Every visit here answers PRO_TK_NO_ERROR to go on; a visit
// that has done its one change for the pass answers PRO_TK_ABORT.
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "actions/layers/layer_names.h"
#include "actions/states/state_names.h"
#include "engine/frame/action_frame.h"
#include "engine/frame/attribute_text.h"
#include "foundation/messages/message_catalogue.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// Runs four layer actions on one model, each reading numbered attributes such as name_0 to
// name_99, gaps allowed, and handing usable patterns to a visit over the model's layers. A struct
// passed as the visit's data pointer carries the pattern in and the results out, and nested visits
// share it. Deleting and renaming change the very list being visited, so their pattern visits stop
// after one change and the entry function starts again while passes still change something. A
// layer whose name cannot be read yields an empty string, which the visits that match names skip.
std::u16string layerName(ProLayer* layer) {
  ProName name{};
  if (ProModelitemNameGet(layer, name) != PRO_TK_NO_ERROR) return {};
  return name;
}

std::u16string labelled(msg::Id id, std::u16string_view name) {
  return std::u16string(getMessageText(id)) + u": " + std::u16string(name);
}

// ---- deleteLayer ----

struct LayerDeletion {
  ProMdl model = nullptr;
  std::u16string pattern;
  std::u16string copyTo;
  // Layers the host refused to delete: said once, never tried again, so that a pass that
  // deletes nothing else ends the action.
  std::set<int> refused;
  // Points at the layer of the outer visit that is running, so it is set just before the nested
  // copy visit and means nothing after it.
  ProLayer* source = nullptr;
  // Counts over the whole action. A pass compares it before and after its visit to learn whether
  // it deleted anything.
  int deleted = 0;
};

// Runs nested inside deleteLayerVisit, once for each layer of the model. Every layer that copyTo
// matches receives the members, so a pattern matching two layers fills both.
ProError copyLayerItemsVisit(ProLayer* target, ProError, ProAppData data) {
  auto& d = *static_cast<LayerDeletion*>(data);
  if (target->id == d.source->id) return PRO_TK_NO_ERROR;
  const std::u16string name = layerName(target);
  if (name.empty() || matchName(d.copyTo, name) != 1) return PRO_TK_NO_ERROR;
  writeLogIndented(std::u16string(getMessageText(msg::kCopyItemsTo)) + u" " + name, LOG_INFO, 1);
  ProLayerItem* items = nullptr;
  int count = 0;
  if (ProLayerItemsGet(d.source, &items, &count) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  for (int i = 0; i < count; ++i) ProLayerItemAdd(target, &items[i]);
  // ProArrayFree takes the address of an untyped pointer, hence the detour through void*.
  void* array = items;
  ProArrayFree(&array);
  return PRO_TK_NO_ERROR;
}

// True only when the layer is gone. The name is passed in because it has to be read while the
// layer still exists.
bool deleteOne(ProLayer* layer, const std::u16string& name, LayerDeletion& d) {
  writeLogIndented(labelled(msg::kDeleteLabel, name), LOG_INFO, 1);
  if (ProLayerDelete(layer) != PRO_TK_NO_ERROR) {
    writeLogLine(u"There occured an Error while delete a layer", LOG_ERROR);
    d.refused.insert(layer->id);
    return false;
  }
  markChanged(1);
  ++d.deleted;
  return true;
}

// With matching layers A and B, where the host refuses B: the first pass deletes A and aborts, the
// second skips nothing, tries B, notes it as refused and runs to the end. The count stays at 1, so
// the caller stops.
ProError deleteLayerVisit(ProLayer* layer, ProError, ProAppData data) {
  auto& d = *static_cast<LayerDeletion*>(data);
  if (d.refused.count(layer->id)) return PRO_TK_NO_ERROR;
  const std::u16string name = layerName(layer);
  if (name.empty() || matchName(d.pattern, name) != 1) return PRO_TK_NO_ERROR;
  if (!d.copyTo.empty()) {
    // A layer that receives the members stays: deleting it would lose what it received.
    if (matchName(d.copyTo, name) == 1) return PRO_TK_NO_ERROR;
    // The members must be copied before deleteOne runs, because afterwards the source has no
    // members left to read.
    d.source = layer;
    ProMdlLayerVisit(d.model, copyLayerItemsVisit, nullptr, &d);
  }
  return deleteOne(layer, name, d) ? PRO_TK_ABORT : PRO_TK_NO_ERROR;
}

// Looks at the members alone, not at pattern or copyTo, but honours the refusals noted by the
// pattern passes before it.
ProError deleteEmptyLayerVisit(ProLayer* layer, ProError, ProAppData data) {
  auto& d = *static_cast<LayerDeletion*>(data);
  if (d.refused.count(layer->id)) return PRO_TK_NO_ERROR;
  ProLayerItem* items = nullptr;
  int count = 0;
  if (ProLayerItemsGet(layer, &items, &count) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  void* array = items;
  ProArrayFree(&array);
  // The count is a separate number and stays valid after the array has been freed.
  if (count == 0) deleteOne(layer, layerName(layer), d);
  return PRO_TK_NO_ERROR;
}

void prepareLayerTree() {
  ProPath value{};
  // An option that is unset or cannot be read counts as not floating, and so does any value other
  // than exactly YES.
  const bool floating = ProConfigoptionGet(u"floating_layer_tree", value) == PRO_TK_NO_ERROR &&
                        std::u16string_view(value) == u"YES";
  ProMacroLoad(floating ? u"~ Close `layer_dlg_cur` `layer_dlg_cur`;"
                        : u"~ Select `main_dlg_cur` `PHTLeft.PHLayerUI.AssyTree` 1 `node0`;");
  ProMacroExecute();
}

// ---- renameLayer ----

struct LayerRename {
  ProMdl model = nullptr;
  std::u16string pattern;
  std::u16string newName;
  bool merge = false;
  // Kept for the whole action, so a layer that failed under one pair is also passed over under the
  // later pairs and passes.
  std::set<int> failed;
  // A copy of the handle, because the pointer given to the search visit is not relied on once that
  // visit has ended.
  std::optional<ProLayer> existing;
  int self = 0;
  // Reset before each pair's visit and set by a rename or a merge. It both stops the visit and
  // tells renameLayer that another pass is needed.
  bool treated = false;
};

// Whether a layer of this name counts as having the new name: the layer's name is the
// pattern and the new name the text, so a plain name compares without case.
bool hasNewName(const std::u16string& name, const LayerRename& r) {
  return !name.empty() && matchName(name, r.newName) == 1;
}

ProError findLayerByNameVisit(ProLayer* layer, ProError, ProAppData data) {
  auto& r = *static_cast<LayerRename*>(data);
  if (layer->id == r.self || !hasNewName(layerName(layer), r)) return PRO_TK_NO_ERROR;
  r.existing = *layer;
  // Any answer other than PRO_TK_NO_ERROR ends the visit. This one comes back as the result of
  // ProMdlLayerVisit and tells the caller that a layer was found.
  return PRO_TK_E_NOT_FOUND;
}

// Needs r.existing to be filled. Members are added to the receiving layer first and the old layer
// is deleted last, so a failure on the way leaves the old layer with its members.
void mergeInto(ProLayer* layer, const std::u16string& name, LayerRename& r) {
  ProLayerItem* items = nullptr;
  int count = 0;
  if (ProLayerItemsGet(layer, &items, &count) != PRO_TK_NO_ERROR) {
    writeLogLine(format("Can't read the items of the layer %s", name), LOG_ERROR);
    r.failed.insert(layer->id);
    return;
  }
  bool lost = false;
  for (int i = 0; i < count; ++i) {
    const ProError status = ProLayerItemAdd(&*r.existing, &items[i]);
    // The receiving layer as a member of the old one cannot go onto itself.
    const bool self = items[i].type == PRO_LAYER && items[i].id == r.existing->id;
    // PRO_TK_E_FOUND means the receiving layer has the member already, which is as good as having
    // added it.
    if (status != PRO_TK_NO_ERROR && status != PRO_TK_E_FOUND && !self) lost = true;
  }
  void* array = items;
  ProArrayFree(&array);
  // A layer whose members did not all arrive keeps them: deleting it would lose them.
  if (lost || ProLayerDelete(layer) != PRO_TK_NO_ERROR) {
    writeLogLine(format("Can't merge the layer %s into %s", name, r.newName), LOG_ERROR);
    r.failed.insert(layer->id);
    return;
  }
  writeLogIndented(std::u16string(getMessageText(msg::kLayerElementsCopiedFrom)) + u" " + name + u" " +
                       std::u16string(getMessageText(msg::kToLabel)) + u" " + r.newName,
                   LOG_INFO, 1);
  markChanged(1);
  r.treated = true;
}

ProError renameLayerVisit(ProLayer* layer, ProError, ProAppData data) {
  auto& r = *static_cast<LayerRename*>(data);
  if (r.failed.count(layer->id)) return PRO_TK_NO_ERROR;
  const std::u16string name = layerName(layer);
  // A layer that has the new name already is done; renaming it again would start a pass
  // after every pass.
  if (name.empty() || hasNewName(name, r) || matchName(r.pattern, name) != 1) return PRO_TK_NO_ERROR;
  r.existing.reset();
  r.self = layer->id;
  // The search leaves out the layer itself through r.self and covers the whole model before
  // anything is renamed.
  const ProError search = ProMdlLayerVisit(r.model, findLayerByNameVisit, nullptr, &r);
  writeLogIndented(name, LOG_INFO, 1);
  // PRO_TK_NO_ERROR means that the search reached the end without a match, so the name is free.
  if (search == PRO_TK_NO_ERROR) {
    // The setter wants a writable name buffer. The length was checked with fitsName when
    // renameLayer collected the pairs.
    NameBuffer wanted(r.newName);
    if (ProModelitemNameSet(layer, wanted.value) != PRO_TK_NO_ERROR) {
      writeLogLine(format("Can't rename the layer %s to %s", name, r.newName), LOG_ERROR);
      r.failed.insert(layer->id);
      return PRO_TK_NO_ERROR;
    }
    writeLogIndented(std::u16string(getMessageText(msg::kLayerRenamedFrom)) + u" " + name + u" " +
                         std::u16string(getMessageText(msg::kToLabel)) + u" " + r.newName,
                     LOG_INFO, 1);
    markChanged(1);
    r.treated = true;
  } else if (search == PRO_TK_E_NOT_FOUND && r.existing) {
    if (!r.merge) {
      writeLogLine(name + u" - " + std::u16string(getMessageText(msg::kCantRenameLayerNameExists)), LOG_ERROR);
      r.failed.insert(layer->id);
      return PRO_TK_NO_ERROR;
    }
    mergeInto(layer, name, r);
  }
  return r.treated ? PRO_TK_ABORT : PRO_TK_NO_ERROR;
}

// ---- changeLayerStatus ----

struct LayerStatusChange {
  std::u16string pattern;
  ProLayerDisplay status = PRO_LAYER_TYPE_NORMAL;
};

// Setting a status leaves the list of layers as it is, so one visit can treat all matches and
// never needs to abort.
ProError setLayerStatusVisit(ProLayer* layer, ProError, ProAppData data) {
  auto& s = *static_cast<LayerStatusChange*>(data);
  const std::u16string name = layerName(layer);
  if (name.empty() || matchName(s.pattern, name) != 1) return PRO_TK_NO_ERROR;
  if (ProLayerDisplaystatusSet(layer, s.status) == PRO_TK_NO_ERROR) {
    writeLogIndented(name + u" - " + std::u16string(getMessageText(msg::kChangedToNewStatus)), LOG_INFO, 1);
    markChanged(1);
  } else {
    writeLogLine(name + u" - " + std::u16string(getMessageText(msg::kChangeStatusFailed)), LOG_ERROR);
  }
  return PRO_TK_NO_ERROR;
}

// ---- groupLayer ----

struct LayerGrouping {
  ProMdl model = nullptr;
  std::u16string pattern;
  std::u16string copyTo;
  // The layer being put into groups, copied here by groupLayerVisit for the nested visit to read.
  ProLayer member{};
  std::u16string memberName;
};

ProError addLayerToGroupVisit(ProLayer* group, ProError, ProAppData data) {
  auto& g = *static_cast<LayerGrouping*>(data);
  const std::u16string name = layerName(group);
  // A layer is kept out of itself by id, and out of any layer of the same name, even when copyTo
  // matches.
  if (name.empty() || group->id == g.member.id || name == g.memberName || matchName(g.copyTo, name) != 1)
    return PRO_TK_NO_ERROR;
  ProLayerItem item{};
  if (ProLayerItemInit(PRO_LAYER, g.member.id, g.model, &item) == PRO_TK_NO_ERROR &&
      ProLayerItemAdd(group, &item) == PRO_TK_NO_ERROR) {
    writeLogIndented(formatMessage(msg::kLayerAddedOn, g.memberName, name), LOG_INFO, 1);
    markChanged(1);
  } else {
    writeLogLine(formatMessage(msg::kAddLayerOnFailed, g.memberName, name), LOG_ERROR);
  }
  return PRO_TK_NO_ERROR;
}

// For each layer that the pattern matches, a nested visit offers it to all layers of the model, so
// it can end up in several groups.
ProError groupLayerVisit(ProLayer* layer, ProError, ProAppData data) {
  auto& g = *static_cast<LayerGrouping*>(data);
  const std::u16string name = layerName(layer);
  if (name.empty() || matchName(g.pattern, name) != 1) return PRO_TK_NO_ERROR;
  g.member = *layer;
  g.memberName = name;
  ProMdlLayerVisit(g.model, addLayerToGroupVisit, nullptr, &g);
  return PRO_TK_NO_ERROR;
}

}  // namespace

int deleteLayer(ActionContext& c) {
  prepareLayerTree();
  LayerDeletion d;
  d.model = c.model;
  d.copyTo = std::u16string(c.attribute(u"copyTo"));
  // An empty copyTo means deleting without copying. A copyTo that is given but unusable ends the
  // action before any layer is touched, since the members would have nowhere to go.
  if (!d.copyTo.empty() && !usablePattern(d.copyTo)) return kActionDone;
  for (int i = 0; i < 100; ++i) {
    const std::u16string key = format("name_%d", i);
    if (!c.find(key)) continue;
    d.pattern = std::u16string(c.attribute(key));
    if (!usablePattern(d.pattern)) continue;
    // One deletion a pass: a pass that deletes nothing ends the pattern.
    for (;;) {
      const int before = d.deleted;
      ProMdlLayerVisit(c.model, deleteLayerVisit, nullptr, &d);
      if (d.deleted == before) break;
    }
  }
  if (c.attribute(u"delallempty") == u"true") {
    for (;;) {
      writeLogIndentedMessage(msg::kDeleteAllEmpty, LOG_INFO, 1);
      const int before = d.deleted;
      // The refusals noted earlier matter here too: an empty layer that cannot be deleted does not
      // keep this loop running.
      ProMdlLayerVisit(c.model, deleteEmptyLayerVisit, nullptr, &d);
      if (d.deleted == before) break;
    }
  }
  return kActionDone;
}

int renameLayer(ActionContext& c) {
  LayerRename r;
  r.model = c.model;
  r.merge = c.attribute(u"ifLayExists") == u"true";
  // Checked once, so that a bad pair is said once and not in every pass.
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
  for (int i = 0; i < 100; ++i) {
    const std::u16string from = format("namef_%d", i), to = format("namet_%d", i);
    // A pair counts only when both halves are present: namef_3 without namet_3 is passed over
    // silently.
    if (!c.find(from) || !c.find(to)) continue;
    std::u16string pattern(c.attribute(from)), name(c.attribute(to));
    if (name.empty()) {
      writeLogLine(format("No new name for the layers '%s'", pattern), LOG_ERROR);
      continue;
    }
    if (usablePattern(pattern) && fitsName(name)) pairs.emplace_back(std::move(pattern), std::move(name));
  }
  // The limit is needed for pairs that undo each other. With a to b and b to a, every pass renames
  // the layer twice and reports a change, so without the limit the loop would not end.
  for (int pass = 0; pass < 100; ++pass) {
    bool changed = false;
    for (const auto& [pattern, name] : pairs) {
      r.pattern = pattern;
      r.newName = name;
      r.treated = false;
      // Treats at most one layer per pair and pass. If a pattern matches L1, L2 and L3, the new
      // name is X and merging is on, L1 is renamed, the next two passes merge L2 and L3 into X,
      // and the fourth changes nothing.
      ProMdlLayerVisit(c.model, renameLayerVisit, nullptr, &r);
      changed = changed || r.treated;
    }
    if (!changed) break;
  }
  return kActionDone;
}

int changeLayerStatus(ActionContext& c) {
  for (int i = 0; i < 100; ++i) {
    const std::u16string nameKey = format("name_%d", i), valueKey = format("value_%d", i);
    if (!c.find(nameKey) || !c.find(valueKey)) continue;
    const std::optional<std::u16string> pattern = substituteName(c.attribute(nameKey), c.model, kPathCapacity - 1);
    const std::optional<ProLayerDisplay> status = layerStatusOf(c.attribute(valueKey));
    // The missing pattern must be tested first, because usablePattern is given the dereferenced
    // value. An unknown status value skips the pair as well.
    if (!pattern || !usablePattern(*pattern) || !status) continue;
    LayerStatusChange s{*pattern, *status};
    ProMdlLayerVisit(c.model, setLayerStatusVisit, nullptr, &s);
  }
  if (c.attribute(u"saveLS") == u"true") {
    writeLogIndentedMessage(msg::kSaveLayerStatus, LOG_INFO, 1);
    // Saving is a step of its own, done once after all pairs and also when no pair was usable.
    // PRO_TK_NO_CHANGE is only a warning, as there was nothing to save.
    const ProError status = ProLayerDisplaystatusSave(c.model);
    if (status == PRO_TK_NO_CHANGE)
      writeLogMessage(msg::kNoLayerStatusChanged, LOG_WARNING);
    else if (status != PRO_TK_NO_ERROR)
      writeLogMessage(msg::kSaveLayerStatusFailed, LOG_ERROR);
  }
  return kActionDone;
}

int groupLayer(ActionContext& c) {
  LayerGrouping g;
  g.model = c.model;
  g.copyTo = std::u16string(c.attribute(u"copyTo"));
  // Unlike in deleteLayer, an empty copyTo gets no exemption from this check, because grouping has
  // no meaning without a target.
  if (!usablePattern(g.copyTo)) return kActionDone;
  for (int i = 0; i < 100; ++i) {
    const std::u16string key = format("name_%d", i);
    if (!c.find(key)) continue;
    g.pattern = std::u16string(c.attribute(key));
    if (usablePattern(g.pattern)) ProMdlLayerVisit(c.model, groupLayerVisit, nullptr, &g);
  }
  return kActionDone;
}

}  // namespace zam
