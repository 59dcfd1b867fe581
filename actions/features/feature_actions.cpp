// Renaming features by numbered name pairs and suppressing features by a name pattern.
#include <memory>
#include <string>
#include <vector>

#include "engine/frame/action_frame.h"
#include "foundation/text/name_pattern.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

constexpr int kLastPairIndex = 99;
constexpr size_t kNameCapacity = 32;  // a feature name and its terminator

// The feature's own name, or the host's default name for a feature that has none.
std::u16string featureName(ProFeature* feature) {
  ProName name{};
  if (ProModelitemNameGet(feature, name) == PRO_TK_NO_ERROR && name[0]) return name;
  ProName fallback{};
  if (ProModelitemDefaultnameGet(feature, fallback) == PRO_TK_NO_ERROR) return fallback;
  return {};
}

struct NamePair {
  std::u16string_view oldName;   // a name pattern
  std::u16string_view newName;   // with placeholders
};

// What the rename visit reads: the model and the pairs present in the action, in index
// order, so that the later of two matching pairs wins.
struct RenameFeatureState {
  ProMdl model = nullptr;
  std::vector<NamePair> pairs;
};
RenameFeatureState& renameFeatureState() {
  static RenameFeatureState state;
  return state;
}

bool queryHolds(ProError (*query)(ProFeature*, ProBoolean*), ProFeature* feature, bool fallback) {
  ProBoolean value = fallback ? PRO_B_TRUE : PRO_B_FALSE;
  query(feature, &value);  // a failing query leaves the value as it was
  return value == PRO_B_TRUE;
}

void renameOnce(ProFeature* feature, const std::u16string& oldName, const NamePair& pair) {
  std::u16string newName;
  bool didNotFit = false;
  substituteItem(newName, kNameCapacity, pair.newName, renameFeatureState().model, oldName,
                 &didNotFit);
  if (didNotFit) {
    // "FAILURE" in place of the name would rename the feature to a word nobody asked for.
    writeLogLine(format("new name of %s is longer than 31 characters, not renamed", oldName),
                 LOG_ERROR);
    return;
  }
  writeLogIndented(format("try to rename %s to %s", oldName, newName), LOG_INFO, 1);
  const bool readOnly = queryHolds(ProFeatureIsReadonly, feature, false);
  const bool incomplete = queryHolds(ProFeatureIsIncomplete, feature, false);
  const bool embedded = queryHolds(ProFeatureIsEmbedded, feature, false);
  const bool canChange = queryHolds(ProModelitemNameCanChange, feature, true);
  int status = 0;
  if (canChange) {
    writeLogIndented(u"change feature name", LOG_INFO, 2);
    ProName name{};
    newName.copy(name, newName.size());
    status = ProModelitemNameSet(feature, name);
  }
  if (readOnly) writeLogIndented(u"!read only", LOG_INFO, 2);
  if (incomplete) writeLogIndented(u"!is incomplete", LOG_INFO, 2);
  if (embedded) writeLogIndented(u"!is embedded", LOG_INFO, 2);
  if (!canChange) {
    writeLogIndented(u"!cant change the feature name", LOG_INFO, 2);
    status = PRO_TK_CANT_WRITE;
  }
  if (status != 0) {
    writeLogLine(format("failure occured while rename %s to %s", oldName, newName), LOG_ERROR);
    return;
  }
  writeLogIndented(format("renamed %s to %s", oldName, newName), LOG_INFO, 2);
  markChanged(1);
}

ProError renameVisit(ProFeature* feature, ProError, ProAppData) {
  const std::u16string oldName = featureName(feature);
  for (const NamePair& pair : renameFeatureState().pairs)
    if (matchName(pair.oldName, oldName) == 1) renameOnce(feature, oldName, pair);
  return PRO_TK_NO_ERROR;
}

ProError suppressVisit(ProFeature* feature, ProError, ProAppData data) {
  const auto* pattern = static_cast<const CompiledNamePattern*>(data);
  const std::u16string name = featureName(feature);
  if (name.empty() || pattern->match(name) != 1) return PRO_TK_NO_ERROR;
  writeLogIndented(name, LOG_INFO, 2);
  void* ids = nullptr;
  void* options = nullptr;
  const int id = feature->id;
  const int option = 1;
  ProError status = ProArrayAlloc(0, sizeof(int), 1, &ids);
  if (status == PRO_TK_NO_ERROR) status = ProArrayAlloc(0, sizeof(int), 1, &options);
  if (status == PRO_TK_NO_ERROR) status = ProArrayObjectAdd(&ids, -1, 1, &id);
  if (status == PRO_TK_NO_ERROR) status = ProArrayObjectAdd(&options, -1, 1, &option);
  if (status == PRO_TK_NO_ERROR)
    status = ProFeatureWithoptionsSuppress(feature->owner, static_cast<int*>(ids),
                                           static_cast<int*>(options), 0);
  if (ids) ProArrayFree(&ids);
  if (options) ProArrayFree(&options);
  if (status != PRO_TK_NO_ERROR) {
    writeLogLine(format("Failure while suppress: %s", name), LOG_ERROR);
    return PRO_TK_NO_ERROR;
  }
  ProWindowRepaint(-1);
  return PRO_TK_NO_ERROR;
}

}  // namespace

int renameFeature(ActionContext& c) {
  RenameFeatureState& state = renameFeatureState();
  state.model = c.model;
  state.pairs.clear();
  // Gaps in the numbering do not end the scan: every index is looked at.
  for (int i = 0; i <= kLastPairIndex; ++i) {
    const XmlAttribute* oldName = c.find(format("name_%d", i));
    const XmlAttribute* newName = c.find(format("newname_%d", i));
    if (oldName && newName) state.pairs.push_back({oldName->value, newName->value});
  }
  ProSolidFeatVisit(c.model, renameVisit, nullptr, nullptr);
  state.pairs.clear();
  return kActionDone;
}

int suppressFeature(ActionContext& c) {
  writeLogIndented(u"Suppress:", LOG_INFO, 1);
  std::u16string text;
  substitutePlaceholders(text, kNameCapacity, c.attribute(u"featname"), c.model);
  const CompiledNamePattern pattern(text);
  // An expression that does not compile matches nothing; saying so once beats a silent
  // action that suppressed nothing.
  if (pattern.match(u"") == -1) {
    writeLogLine(format("invalid feature name pattern %s", text), LOG_ERROR);
    return kActionDone;
  }
  ProSolidFeatVisit(c.model, suppressVisit, nullptr, const_cast<CompiledNamePattern*>(&pattern));
  return kActionDone;
}

}  // namespace zam
