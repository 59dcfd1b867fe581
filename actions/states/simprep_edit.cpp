// Rebuilding the item rules of simplified representations from the rules of an action.
#include <optional>
#include <string>

#include "actions/states/state_names.h"
#include "engine/frame/action_frame.h"
#include "engine/frame/applicability.h"
#include "engine/frame/attribute_text.h"
#include "foundation/settings/helpers.h"
#include "foundation/messages/message_catalogue.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// Rebuilds each simplified representation whose name matches nameOne. rebuildSimprepVisit reads
// the default rule, name and temporary flag of the old data, allocates new data from them, lets
// buildSimprepItemVisit add an item for each feature that passes the filters, and then sets the
// result on the representation. SimprepEdit is shared by both visits and carries the data under
// construction, so the feature visit has to run between the allocation and the set.
constexpr int kComponentFeature = 1000;
constexpr size_t kNameCapacity = 32;

// The item rule chosen by `jc`; nullopt gives no item. "7" (a substitution) is the
// caller's.
std::optional<int> ruleOfJc(std::u16string_view jc, int defaultRule) {
  // Pairs of attribute text and rule number: "2" gives 5 and "5" gives 0. A rule of 0 is a valid
  // result, which is why "no item" is nullopt and not a number.
  static constexpr struct {
    std::u16string_view text;
    int rule;
  } kRules[] = {{u"1", 3}, {u"2", 5}, {u"3", 6}, {u"4", 2}, {u"5", 0}, {u"6", 7}, {u"8", 9}};
  // Not in the table because the answer depends on the representation being rebuilt.
  if (jc == u"0") return defaultRule;
  for (const auto& r : kRules)
    if (r.text == jc) return r.rule;
  return std::nullopt;
}

// What the item builder reads while one representation is rebuilt.
struct SimprepEdit {
  ActionContext* context;
  ProMdl model;              // the processed model
  int defaultRule = 1;
  // Allocated and freed by rebuildSimprepVisit, once for each representation; the item visit just
  // adds to it.
  ProSimprepdata* data = nullptr;  // the new data being built
};

std::u16string componentModelName(ProFeature* feature) {
  ProMdl component = nullptr;
  ProName name{};
  // An empty result means that the model or its name could not be read; the name filter passes
  // over such a component.
  if (ProAsmcompMdlGet(feature, &component) != PRO_TK_NO_ERROR ||
      ProMdlNameGet(component, name) != PRO_TK_NO_ERROR)
    return {};
  return name;
}

// The part or assembly a component places, when it is one the rules may touch.
ProMdl editableComponent(ProFeature* feature, const ActionContext& c) {
  ProMdl component = nullptr;
  ProMdlType type = PRO_MDL_UNUSED;
  ProBoolean skeleton = PRO_B_FALSE;
  if (ProAsmcompMdlGet(feature, &component) != PRO_TK_NO_ERROR ||
      ProMdlTypeGet(component, &type) != PRO_TK_NO_ERROR ||
      (type != PRO_MDL_PART && type != PRO_MDL_ASSEMBLY))
    return nullptr;
  // A component is left out only when the query succeeds and says it is a skeleton; if the query
  // fails, the component stays in.
  if (ProMdlIsSkeleton(component, &skeleton) == PRO_TK_NO_ERROR && skeleton == PRO_B_TRUE) return nullptr;
  // The insideFilter children count only with filter_type on. All of them must answer 0 for the
  // component; the first other answer excludes it.
  if (c.attribute(u"filter_type") == u"true")
    for (int i = 0; i < getChildCount(c.action); ++i)
      if (XmlElement* child = getChild(c.action, i);
          child->name == u"insideFilter" && checkActionFilter(child, component) != 0)
        return nullptr;
  return component;
}

// A substitution of the component by the representation `nameTwo` of its own model.
std::optional<ProSubstitution> substitutionFor(ProMdl component, const SimprepEdit& edit) {
  // Substituted for the processed model, not for the component that gets the substitution.
  const std::optional<std::u16string> repName =
      substituteName(edit.context->attribute(u"nameTwo"), edit.model, kNameCapacity);
  NameBuffer rep(repName.value_or(std::u16string()));
  ProMdlType type = PRO_MDL_UNUSED;
  ProMdlTypeGet(component, &type);
  ProSimprep found{};
  ProSubstitution substitution{};
  // For a part, each step feeds the next: its model name retrieves the part in the wanted
  // representation, the retrieved solid gives the handle, and the handle gives the substitution.
  // The chain stops at the first failure.
  if (type == PRO_MDL_PART) {
    ProName name{};
    ProSolid retrieved = nullptr;
    if (!repName || ProMdlNameGet(component, name) != PRO_TK_NO_ERROR ||
        ProSimprepMdlnameRetrieve(name, PRO_MDL_PART, PRO_SIMPREP_USER_DEFINED, rep.value, &retrieved) != PRO_TK_NO_ERROR ||
        ProSimprepInit(rep.value, -1, retrieved, &found) != PRO_TK_NO_ERROR ||
        ProSubstitutionInit(PRO_SUBST_PRT_REP, &found, &substitution) != PRO_TK_NO_ERROR) {
      writeLogLine(u"Failure while set SimpRep for prt", LOG_WARNING);
      return std::nullopt;
    }
    return substitution;
  }
  // An assembly is used as it is, without a retrieval, but the representation is activated in it
  // before the substitution is made.
  if (!repName || ProSimprepInit(rep.value, -1, component, &found) != PRO_TK_NO_ERROR ||
      ProSimprepActivate(component, &found) != PRO_TK_NO_ERROR ||
      ProSubstitutionInit(PRO_SUBST_ASM_REP, &found, &substitution) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Failure while set SimpRep for asm", LOG_WARNING);
    return std::nullopt;
  }
  return substitution;
}

ProError buildSimprepItemVisit(ProFeature* feature, ProError, ProAppData data) {
  auto& edit = *static_cast<SimprepEdit*>(data);
  const ActionContext& c = *edit.context;
  int type = 0;
  if (ProFeatureTypeGet(feature, &type) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  if (c.attribute(u"filter_type") == u"true" && type != featureTypeFromIndex(c.attribute(u"filter_type_sel")))
    return PRO_TK_NO_ERROR;
  if (c.attribute(u"filter_name") == u"true") {
    std::u16string name;
    if (type == kComponentFeature) {
      // A component is compared by the name of the model it places, other features by their own
      // name.
      name = componentModelName(feature);
    } else if (ProName own{}; ProModelitemNameGet(feature, own) == PRO_TK_NO_ERROR) {
      name = own;
    }
    // A feature without a readable name is left out while this filter is on, whatever the pattern.
    if (name.empty() || matchName(c.attribute(u"filter_name_text"), name) != 1) return PRO_TK_NO_ERROR;
  }
  // Stays null for a feature that is not a component, which the substitution branch relies on.
  ProMdl component = nullptr;
  if (type == kComponentFeature && !(component = editableComponent(feature, c))) return PRO_TK_NO_ERROR;

  const XmlText jc = c.attribute(u"jc");
  ProSimprepAction action{};
  bool built = false;
  if (jc == u"7") {
    // A substitution needs a component; other features take no item from it.
    if (!component) return PRO_TK_NO_ERROR;
    // If no substitution can be made, built stays false and the general warning below follows the
    // specific one.
    if (std::optional<ProSubstitution> substitution = substitutionFor(component, edit))
      built = ProSimprepActionInit(PRO_SIMPREP_SUBSTITUTE, &*substitution, &action) == PRO_TK_NO_ERROR;
  } else if (const std::optional<int> rule = ruleOfJc(jc, edit.defaultRule)) {
    built = ProSimprepActionInit(*rule, nullptr, &action) == PRO_TK_NO_ERROR;
  } else {
    return PRO_TK_NO_ERROR;
  }
  if (!built) {
    writeLogLine(u"Failure occured while create Simprep action", LOG_WARNING);
    return PRO_TK_NO_ERROR;
  }
  ProAsmcomppath path{};
  // A path of one level, since the visit walks the features of edit.model itself: feature 42 gives
  // a table holding 42 with length 1.
  int id = feature->id;
  ProAsmcomppathInit(edit.model, &id, 1, &path);
  ProSimprepitem item{};
  if (ProSimprepdataitemInit(path.comp_id_table, path.table_num, feature->id, &action, &item) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Failure occured while ProSimprepdataitemInit", LOG_ERROR);
    return PRO_TK_NO_ERROR;
  }
  if (ProSimprepdataitemAdd(edit.data, &item) != PRO_TK_NO_ERROR)
    writeLogLine(u"Failure occured while ProSimprepdataitemAdd", LOG_ERROR);
  else
    markChanged(1);
  return PRO_TK_NO_ERROR;
}

ProError rebuildSimprepVisit(ProSimprep* rep, ProError, ProAppData data) {
  auto& edit = *static_cast<SimprepEdit*>(data);
  ProName name{};
  if (ProModelitemNameGet(rep, name) != PRO_TK_NO_ERROR ||
      matchName(edit.context->attribute(u"nameOne"), name) != 1)
    return PRO_TK_NO_ERROR;
  ProSimprepdata* old = nullptr;
  if (ProSimprepdataGet(rep, &old) != PRO_TK_NO_ERROR) {
    writeLogLine(format("Can't read the simplified representation '%s'", std::u16string(name)), LOG_ERROR);
    return PRO_TK_NO_ERROR;
  }
  // Read before the features are visited, because a `jc` of "0" gives its items this rule.
  ProSimprepdataDefltGet(old, &edit.defaultRule);
  ProSimprepdataNameGet(old, name);
  // The rebuilt data keeps the representation's own temporary flag: a representation
  // made temporary by a rule edit would not be saved with the model any more.
  ProBoolean temporary = PRO_B_FALSE;
  ProSimprepdataTmpvalGet(old, &temporary);
  // The old items are not copied. A feature that the filters leave out therefore has no item in
  // the rebuilt data, even if it had one before.
  ProSimprepdataFree(&old);
  if (ProSimprepdataAlloc(name, temporary, edit.defaultRule, &edit.data) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't allocate simprepdata", LOG_ERROR);
    return PRO_TK_NO_ERROR;
  }
  ProSolidFeatVisit(edit.model, buildSimprepItemVisit, nullptr, &edit);
  writeLogIndented(name, LOG_INFO, 1);
  if (ProSimprepdataSet(rep, edit.data) != PRO_TK_NO_ERROR)
    writeLogMessage(msg::kRecreateSimplifiedRepresentationFailed, LOG_ERROR);
  else
    writeLogIndentedMessage(msg::kSimplifiedRepresentationRedefined, LOG_INFO, 1);
  // Freed whether or not the set succeeded; the next matching representation allocates its own.
  ProSimprepdataFree(&edit.data);
  return PRO_TK_NO_ERROR;
}

}  // namespace

int editSimpRep(ActionContext& c) {
  // Both patterns are checked before the visit starts, so an unusable one ends the action with
  // each representation untouched. The text of the name filter matters only while that filter is
  // on.
  if (!usablePattern(c.attribute(u"nameOne"))) return kActionDone;
  if (c.attribute(u"filter_name") == u"true" && !usablePattern(c.attribute(u"filter_name_text")))
    return kActionDone;
  SimprepEdit edit{&c, c.model};
  if (ProSolidSimprepVisit(c.model, nullptr, rebuildSimprepVisit, &edit) == PRO_TK_E_NOT_FOUND)
    writeLogIndentedMessage(msg::kNoSimplifiedRepresentationsFound, LOG_INFO, 1);
  return kActionDone;
}

}  // namespace zam
