// A string parameter on every component of an assembly, made from the name of the
// assembly item that the component's first placement constraint references.
#include <algorithm>
#include <string>

#include "engine/frame/action_frame.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

constexpr size_t kValueCapacity = 81;  // a string parameter holds 80 characters

// What the component visit reads: the value template, the parameter's name and the
// assembly the placeholders are taken from.
struct ComponentParameterRun {
  std::u16string rule;
  std::u16string name;
  ProMdl assembly = nullptr;
};

ProError onlyComponents(ProFeature* feature, ProAppData) {
  int type = 0;
  if (ProFeatureTypeGet(feature, &type) != PRO_TK_NO_ERROR || type != PRO_FEAT_COMPONENT) return PRO_TK_CONTINUE;
  return PRO_TK_NO_ERROR;
}

// The name of the assembly item the component's first constraint references; empty
// when there is none to read (said as a warning when the item has no readable name).
std::u16string firstReferenceName(ProFeature* component) {
  ProAsmcompconstraint* constraints = nullptr;
  if (ProAsmcompConstraintsWithDtmOrientGet(component, &constraints) != PRO_TK_NO_ERROR) return {};
  std::u16string name;
  int count = 0;
  ProArraySizeGet(constraints, &count);
  ProSelection reference = nullptr;
  ProModelitem item{};
  if (count > 0 && ProAsmcompconstraintAsmreferenceGet(constraints[0], &reference, nullptr) == PRO_TK_NO_ERROR &&
      ProSelectionModelitemGet(reference, &item) == PRO_TK_NO_ERROR) {
    ProName buffer{};
    if (ProModelitemNameGet(&item, buffer) == PRO_TK_NO_ERROR)
      name = buffer;
    else
      writeLogLine(u"Can't get Reference name", LOG_WARNING);
  }
  ProAsmcompconstraintArrayFree(constraints);
  return name;
}

void setParameter(ProFeature* component, const ComponentParameterRun& run, const std::u16string& text) {
  ProParamvalue value{};
  value.type = PRO_PARAM_STRING;
  std::copy_n(text.data(), std::min(text.size(), kLineChars), value.value.s_val);
  ProModelitem owner = *component;
  ProParameter parameter{};
  if (ProParameterInit(&owner, run.name.c_str(), &parameter) == PRO_TK_NO_ERROR) {
    if (ProParameterValueWithUnitsSet(&parameter, &value, nullptr) != PRO_TK_NO_ERROR) {
      writeLogLine(u"Can't set or create parameter", LOG_ERROR);
      return;
    }
    writeLogIndented(u"Parameter updated", LOG_INFO, 2);
  } else if (ProParameterWithUnitsCreate(&owner, run.name.c_str(), &value, nullptr, &parameter) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't set or create parameter", LOG_ERROR);
    return;
  } else {
    writeLogIndented(u"Parameter created", LOG_INFO, 2);
  }
  markChanged(1);
}

ProError componentParameterVisit(ProFeature* component, ProError, ProAppData data) {
  const auto& run = *static_cast<const ComponentParameterRun*>(data);
  const std::u16string reference = firstReferenceName(component);
  if (reference.empty()) return PRO_TK_NO_ERROR;
  std::u16string text;
  bool didNotFit = false;
  if (substituteItem(text, kValueCapacity, run.rule, run.assembly, reference, &didNotFit) != 0 || didNotFit) {
    writeLogLine(format("feat id %d: the value can't be made from the rule", component->id), LOG_ERROR);
    return PRO_TK_NO_ERROR;
  }
  writeLogIndented(format("feat id %d set to parameter value: %s", component->id, text), LOG_INFO, 1);
  setParameter(component, run, text);
  return PRO_TK_NO_ERROR;
}

}  // namespace

int fillComponentParametersByReference(ActionContext& c) {
  ComponentParameterRun run{std::u16string(c.attribute(u"rule")), std::u16string(c.attribute(u"name")), c.model};
  if (run.rule.empty() || run.name.empty()) {
    writeLogLine(u"Both 'rule' and 'name' are needed", LOG_ERROR);
    return kActionDone;
  }
  // A longer text would be cut into another rule or another parameter's name.
  if (run.rule.size() > kPathChars || run.name.size() > kNameChars) {
    writeLogLine(format("The rule (up to %d characters) or the name (up to %d) is too long",
                        static_cast<int>(kPathChars), static_cast<int>(kNameChars)),
                 LOG_ERROR);
    return kActionDone;
  }
  ProSolidFeatVisit(c.model, componentParameterVisit, onlyComponents, &run);
  return kActionDone;
}

}  // namespace zam
