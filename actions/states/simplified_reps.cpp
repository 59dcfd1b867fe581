// Creating, renaming, deleting and activating simplified representations.
#include <optional>
#include <string>
#include <vector>

#include "actions/states/state_names.h"
#include "engine/frame/action_frame.h"
#include "engine/frame/attribute_text.h"
#include "foundation/messages/message_catalogue.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

constexpr size_t kNameCapacity = 32;

// The default rule of a new representation chosen by `type2`.
int ruleOfType2(std::u16string_view type2) {
  static constexpr struct {
    std::u16string_view text;
    int rule;
  } kRules[] = {{u"1", 2}, {u"2", 3}, {u"3", 4}, {u"4", 5}, {u"5", 6}, {u"6", 7}, {u"7", 0}, {u"8", 9}};
  for (const auto& r : kRules)
    if (r.text == type2) return r.rule;
  return 1;
}

std::u16string simprepName(ProSimprep* rep) {
  ProName name{};
  return ProModelitemNameGet(rep, name) == PRO_TK_NO_ERROR ? std::u16string(name) : std::u16string();
}

void repaintAndRefresh(ProMdl model) {
  int window = -1;
  if (ProWindowCurrentGet(&window) == PRO_TK_NO_ERROR) ProWindowRepaint(window);
  ProTreetoolRefresh(model);
}

// The name_%d patterns of an action that compile, in index order; with `newName` set,
// only indices that also have newname_%d.
struct NamePair {
  std::u16string pattern;
  std::u16string newName;
};

std::vector<NamePair> namePairs(const ActionContext& c, bool withNewName) {
  std::vector<NamePair> pairs;
  for (int i = 0; i < 100; ++i) {
    const std::u16string key = format("name_%d", i);
    const std::u16string newKey = format("newname_%d", i);
    if (!c.find(key) || (withNewName && !c.find(newKey))) continue;
    const std::u16string pattern(c.attribute(key));
    if (!usablePattern(pattern)) continue;
    pairs.push_back({pattern, withNewName ? cutText(c.attribute(newKey), 31) : std::u16string()});
  }
  return pairs;
}

// What the visits of renameSimpRep and deleteSimpRep work from.
struct SimprepNameVisit {
  std::vector<NamePair> pairs;
};

ProError renameSimprepVisit(ProSimprep* rep, ProError, ProAppData data) {
  const auto& visit = *static_cast<SimprepNameVisit*>(data);
  // Every index compares the name the representation had before this action renamed it,
  // so that pairs A to B and B to C do not carry A on to C.
  const std::u16string original = simprepName(rep);
  if (original.empty()) return PRO_TK_NO_ERROR;
  for (const NamePair& pair : visit.pairs) {
    if (matchName(pair.pattern, original) != 1) continue;
    writeLogIndented(formatMessage(msg::kRenameFromTo, original, pair.newName), LOG_INFO, 1);
    writeLogIndented(simprepName(rep), LOG_INFO, 1);
    NameBuffer name(pair.newName);
    if (ProModelitemNameSet(rep, name.value) != PRO_TK_NO_ERROR)
      writeLogLine(u"Can't rename the simp rep", LOG_ERROR);
  }
  return PRO_TK_NO_ERROR;
}

ProError deleteSimprepVisit(ProSimprep* rep, ProError, ProAppData data) {
  const auto& visit = *static_cast<SimprepNameVisit*>(data);
  const std::u16string name = simprepName(rep);
  if (name.empty()) return PRO_TK_NO_ERROR;
  for (const NamePair& pair : visit.pairs) {
    if (matchName(pair.pattern, name) != 1) continue;
    if (ProSimprepDelete(rep) == PRO_TK_NO_ERROR) {
      writeLogIndented(format("Delete simplified representation'%s'", name), LOG_INFO, 0);
      markChanged(1);
      // The list has changed under the visit: the next one starts on the new list.
      return PRO_TK_CONTINUE;
    }
    writeLogLine(format("Can't delete simplified representation'%s'", name), LOG_ERROR);
  }
  return PRO_TK_NO_ERROR;
}

// The pattern search of setSimpRep.
struct SimprepPatternVisit {
  std::u16string_view pattern;  // `simprep` as the list wrote it
  ProMdlType fileType;
  bool found = false;
};

ProError activateMatchingSimprepVisit(ProSimprep* rep, ProError, ProAppData data) {
  auto& visit = *static_cast<SimprepPatternVisit*>(data);
  const std::u16string name = simprepName(rep);
  const std::optional<std::u16string> pattern = substituteName(visit.pattern, rep->owner, kNameCapacity);
  if (name.empty() || !pattern || matchName(*pattern, name) != 1) return PRO_TK_NO_ERROR;
  visit.found = true;
  NameBuffer buffer(name);
  ProSimprep found{};
  if (ProSimprepInit(buffer.value, -1, rep->owner, &found) != PRO_TK_NO_ERROR) found = *rep;
  writeLogIndented(u"Simp rep found", LOG_INFO, 1);
  ProName model{};
  ProMdl loaded = nullptr;
  if (ProMdlNameGet(rep->owner, model) == PRO_TK_NO_ERROR)
    ProMdlRepresentationFiletypeLoad(model, visit.fileType, buffer.value, &loaded);
  if (ProSimprepActivate(rep->owner, &found) != PRO_TK_NO_ERROR)
    writeLogLine(u"Can't set simp rep", LOG_ERROR);
  int window = -1;
  if (ProWindowCurrentGet(&window) == PRO_TK_NO_ERROR) ProWindowRepaint(window);
  return PRO_TK_ABORT;
}

void setSimprepByName(ActionContext& c, ProMdlType fileType) {
  const std::optional<std::u16string> substituted = substituteName(c.attribute(u"simprep"), c.model, kNameCapacity);
  const std::u16string wanted = substituted.value_or(std::u16string());
  NameBuffer name(wanted);
  ProSimprep rep{};
  if (!wanted.empty() && ProSimprepInit(name.value, -1, c.model, &rep) == PRO_TK_NO_ERROR) {
    writeLogIndented(u"Simp rep found (by init)", LOG_INFO, 1);
    if (ProSimprepActivate(c.model, &rep) == PRO_TK_NO_ERROR)
      writeLogIndented(u"Simp rep set", LOG_INFO, 1);
    else
      writeLogLine(u"Can't set simp rep", LOG_ERROR);
    return;
  }
  // The pattern is substituted per representation, for its owner; one that cannot
  // compile for this model is said before the search.
  if (!substituted || !usablePattern(wanted)) {
    writeLogLine(u"Can't find the specified simp rep", LOG_ERROR);
    return;
  }
  SimprepPatternVisit visit{c.attribute(u"simprep"), fileType};
  ProSolidSimprepVisit(c.model, nullptr, activateMatchingSimprepVisit, &visit);
  // A model without representations is as much "not found" as one without a match.
  if (!visit.found) writeLogLine(u"Can't find the specified simp rep", LOG_ERROR);
}

int standardRepType(std::u16string_view simprepc) {
  if (simprepc == u"1") return PRO_SIMPREP_MASTER_REP;
  if (simprepc == u"2") return PRO_SIMPREP_GRAPH_REP;
  if (simprepc == u"3") return PRO_SIMPREP_GEOM_REP;
  return 0;
}

}  // namespace

int createSimpRep(ActionContext& c) {
  const std::optional<std::u16string> substituted = substituteName(c.attribute(u"view"), c.model, kNameCapacity);
  if (!substituted) return kActionDone;
  const std::u16string& name = *substituted;
  NameBuffer buffer(name);
  ProSimprepdata* data = nullptr;
  if (ProSimprepdataAlloc(buffer.value, PRO_B_FALSE, ruleOfType2(c.attribute(u"type2")), &data) !=
      PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't allocate simprepdata", LOG_ERROR);
    return kActionDone;
  }
  const ProError status = ProSimprepCreate(c.model, data, nullptr);
  if (status == PRO_TK_NO_ERROR) {
    writeLogIndented(formatMessage(msg::kSimplifiedRepresentationCreated, name), LOG_INFO, 1);
    markChanged(1);
  } else if (status == PRO_TK_E_FOUND) {
    writeLogLine(formatMessage(msg::kSimplifiedRepresentationExists, name), LOG_WARNING);
  } else {
    // Any other refusal is no taken name: saying so would send the user looking for one.
    writeLogLine(format("Can't create simplified representation '%s' (status %d)", name, static_cast<int>(status)),
                 LOG_ERROR);
  }
  ProSimprepdataFree(&data);
  return kActionDone;
}

int renameSimpRep(ActionContext& c) {
  SimprepNameVisit visit{namePairs(c, true)};
  if (ProSolidSimprepVisit(c.model, nullptr, renameSimprepVisit, &visit) == PRO_TK_E_NOT_FOUND)
    writeLogIndentedMessage(msg::kNoSimplifiedRepresentationsFound, LOG_INFO, 1);
  return kActionDone;
}

int deleteSimpRep(ActionContext& c) {
  SimprepNameVisit visit{namePairs(c, false)};
  if (visit.pairs.empty()) return kActionDone;
  // One deletion per visit; a visit that ends any other way leaves nothing to delete.
  for (int pass = 0; pass < 100; ++pass)
    if (ProSolidSimprepVisit(c.model, nullptr, deleteSimprepVisit, &visit) != PRO_TK_CONTINUE) break;
  return kActionDone;
}

int setSimpRep(ActionContext& c) {
  ProMdlType fileType = PRO_MDL_UNUSED;
  ProMdlFiletypeGet(c.model, &fileType);
  ProSimprep remembered{};
  const bool hasRemembered = ProSimprepActiveGet(c.model, &remembered) == PRO_TK_NO_ERROR;
  const XmlText kind = c.attribute(u"simprepc");
  if (kind == u"0") {
    setSimprepByName(c, fileType);
  } else {
    if (fileType == PRO_MDL_PART) {
      // Answered as done: a 1 would read as a version mismatch to the runner.
      writeLogLine(u"This action is not allowed for parts, you can only set usernamed simpreps", LOG_ERROR);
      return kActionDone;
    }
    if (const int repType = standardRepType(kind)) {
      ProMdlName name{};
      ProSolid retrieved = nullptr;
      if (ProMdlMdlnameGet(c.model, name) != PRO_TK_NO_ERROR ||
          ProSimprepMdlnameRetrieve(name, fileType, repType, nullptr, &retrieved) != PRO_TK_NO_ERROR)
        writeLogLine(u"Can't retrieve the model in the representation", LOG_ERROR);
    }
    repaintAndRefresh(c.model);
  }
  if (c.attribute(u"simprepr") == u"true") {
    writeLogIndented(u"reset simp rep", LOG_INFO, 1);
    if (!hasRemembered || ProSimprepActivate(c.model, &remembered) != PRO_TK_NO_ERROR)
      writeLogLine(u"can't reset simp rep", LOG_WARNING);
    repaintAndRefresh(c.model);
  }
  return kActionDone;
}

}  // namespace zam
