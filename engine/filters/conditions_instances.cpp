// Conditions that look beyond the model into other models: family-table instances,
// model files and the models an assembly depends on. Whatever they bring into session
// for a look leaves again (SessionModelsGuard); models that were there stay untouched.
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/frame/applicability.h"
#include "engine/filters/conditions.h"
#include "engine/filters/extended_filters.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/text/name_pattern.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

int answer(bool value) { return value ? kConditionTrue : kConditionFalse; }

ProError collectInstanceNameVisit(ProFaminstance* instance, ProError, ProAppData data) {
  static_cast<std::vector<ProFaminstance>*>(data)->push_back(*instance);
  return PRO_TK_NO_ERROR;
}

// The rows of the generic's family table, in table order; empty for a model that is
// no generic.
std::vector<ProFaminstance> instancesOf(ProMdl generic) {
  std::vector<ProFaminstance> rows;
  if (isGeneric(generic) != kConditionTrue) return rows;
  ProFamtable table{};
  if (ProSolidFamtableCheck(generic) != PRO_TK_NO_ERROR || ProFamtableInit(generic, &table) != PRO_TK_NO_ERROR)
    return rows;
  ProFamtableInstanceVisit(&table, collectInstanceNameVisit, nullptr, &rows);
  return rows;
}

// -25 when an instance of the generic, or of its instances, has a name that the
// context's instance-name pattern matches; 0 otherwise. Instances are retrieved to be
// looked into; the caller's guard takes them out of session again.
int findInstanceByName(ProMdl generic) {
  for (ProFaminstance& row : instancesOf(generic)) {
    ProMdl instance = nullptr;
    if (ProFaminstanceRetrieve(&row, &instance) != PRO_TK_NO_ERROR) continue;
    if (findInstanceByName(instance) == PRO_TK_ABORT) return PRO_TK_ABORT;
    ProName name{};
    if (ProMdlNameGet(instance, name) == PRO_TK_NO_ERROR &&
        matchName(filterVisitContext().instanceNamePattern, name) == 1)
      return PRO_TK_ABORT;
  }
  return 0;
}

struct InstanceCheck {
  const SessionModelsGuard* guard;
};

int findUnregeneratedInstance(ProMdl generic, InstanceCheck& check);

// Found (-25) for a row that is not verified; at level 2 the instance's own instances
// are looked into as well.
ProError checkInstanceVisit(ProFaminstance* row, ProError, ProAppData data) {
  auto& check = *static_cast<InstanceCheck*>(data);
  ProFaminstanceVerifyStatus status = PRO_INST_VERIFIED;
  if (ProFaminstanceIsVerified(row, &status) == PRO_TK_NO_ERROR && status != PRO_INST_VERIFIED)
    return PRO_TK_ABORT;
  if (filterVisitContext().instanceCheckLevel != 2) return PRO_TK_NO_ERROR;
  ProMdl instance = nullptr;
  if (const ProError failed = ProFaminstanceRetrieve(row, &instance); failed != PRO_TK_NO_ERROR) {
    writeLogLine(std::u16string(row->name) + std::u16string(getMessageText(msg::kInstanceCreationFailed)),
                 LOG_ERROR);
    return failed;
  }
  const int found = findUnregeneratedInstance(instance, check);
  // Only an instance this check brought into session leaves it; one the user had open
  // stays with whatever it holds.
  if (!check.guard->wasInSession(instance)) ProMdlErase(instance);
  writeLogIndented(row->name, LOG_INFO, 1);
  return static_cast<ProError>(found);
}

int findUnregeneratedInstance(ProMdl generic, InstanceCheck& check) {
  if (isGeneric(generic) != kConditionTrue) return 0;
  ProFamtable table{};
  if (ProSolidFamtableCheck(generic) != PRO_TK_NO_ERROR || ProFamtableInit(generic, &table) != PRO_TK_NO_ERROR)
    return 0;
  return ProFamtableInstanceVisit(&table, checkInstanceVisit, nullptr, &check);
}

struct CircularWalk {
  // The models from the top down to the one being walked: a dependency found here closes a
  // cycle. A set, because deep structures make the path long.
  std::unordered_set<std::u16string> path;
  // Models whose dependencies were walked to the end without a cycle: a model shared
  // by many assemblies (a diamond) is walked once, so the walk grows with the models,
  // not with the ways to reach them.
  std::unordered_set<std::u16string> cleared;
};

bool findCircularReferences(ProMdl model, CircularWalk& walk) {
  ProMdlDependency* dependencies = nullptr;
  int count = 0;
  if (ProMdlDependenciesDataList(model, &dependencies, &count) != PRO_TK_NO_ERROR) return false;
  std::vector<ProMdlDependency> list(dependencies, dependencies + count);
  ProArrayFree(reinterpret_cast<void**>(&dependencies));
  for (const ProMdlDependency& dependency : list) {
    const std::u16string key = std::u16string(dependency.name) + u"." + dependency.type;
    if (walk.path.count(key)) {
      writeLogLine(u"Circular: '" + key, LOG_WARNING);
      return true;
    }
    if (dependency.fileType == PRO_MDL_LAYOUT || walk.cleared.count(key)) continue;
    walk.path.insert(key);
    ProMdl child = nullptr;
    if (ProMdlnameRetrieve(dependency.name, static_cast<ProMdlType>(dependency.fileType), &child) !=
        PRO_TK_NO_ERROR) {
      writeLogLine(u"Dependency: '" + key + u"' could not be retrieved", LOG_WARNING);
    } else if (findCircularReferences(child, walk)) {
      writeLogLine(u"Circular: '" + key, LOG_WARNING);
      return true;
    } else {
      walk.cleared.insert(key);
    }
    walk.path.erase(key);
  }
  return false;
}

}  // namespace

int conditionHasInstanceWithName(XmlElement* condition, ProMdl model) {
  writeLogLine(u"EXTENDED_FILTER_INSTANCE_WITH_NAME", LOG_DEBUG);
  const auto type = conditionModelType(model, LOG_ERROR);
  if (!type || *type == PRO_MDL_DRAWING) return kConditionNotApplicable;
  const auto pattern = substitutedAttribute(condition, u"filename", model, 260);
  if (!pattern) return kConditionFalse;
  FilterVisitContext& context = filterVisitContext();
  context.conditionElement = condition;
  context.instanceNamePattern = *pattern;
  SessionModelsGuard guard;
  return answer(findInstanceByName(model) == PRO_TK_ABORT);
}

int conditionHasUnregeneratedInstance(XmlElement* condition, ProMdl model) {
  writeLogLine(u"EXTENDED_FILTER_UNREGENERATED_INSTANCE", LOG_DEBUG);
  const auto type = conditionModelType(model, LOG_ERROR);
  if (!type || *type == PRO_MDL_DRAWING) return kConditionNotApplicable;
  filterVisitContext().instanceCheckLevel = getAttributeValue(condition, u"level") == u"all" ? 2 : 1;
  SessionModelsGuard guard;
  InstanceCheck check{&guard};
  return answer(findUnregeneratedInstance(model, check) == PRO_TK_ABORT);
}

int conditionModelExists(XmlElement* condition, ProMdl model) {
  writeLogLine(u"Filter Model exists", LOG_DEBUG);
  const auto fileName = substitutedAttribute(condition, u"filename", model, 260);
  if (!fileName) return kConditionFalse;
  const struct {
    const char16_t* upper;
    const char16_t* lower;
    ProMdlType type;
  } kExtensions[] = {{u".PRT", u".prt", PRO_MDL_PART},
                     {u".ASM", u".asm", PRO_MDL_ASSEMBLY},
                     {u".DRW", u".drw", PRO_MDL_DRAWING}};
  ProMdlType type = PRO_MDL_UNUSED;
  std::u16string name = *fileName;
  for (const auto& e : kExtensions) {
    size_t at = fileName->find(e.upper);
    if (at == std::u16string::npos) at = fileName->find(e.lower);
    if (at == std::u16string::npos) continue;
    type = e.type;
    // The host retrieves by name and type; the extension is no part of the name.
    name = fileName->substr(0, at);
    break;
  }
  if (type == PRO_MDL_UNUSED || name.empty()) return kConditionFalse;
  SessionModelsGuard guard;
  ProMdl found = nullptr;
  if (ProMdlnameRetrieve(name.c_str(), type, &found) != PRO_TK_NO_ERROR) return kConditionFalse;
  if (getAttributeValue(condition, u"vcheck") != u"1") return kConditionTrue;
  const auto expected = substitutedAttribute(condition, u"vcheckvalue", model, 260);
  const auto content = substitutedAttribute(condition, u"vcheckcontent", found, 260);
  return answer(expected && content && *expected == *content);
}

int conditionContainsCircularReferences(XmlElement*, ProMdl model) {
  const auto type = conditionModelType(model, LOG_ERROR);
  if (!type || *type == PRO_MDL_DRAWING) return kConditionNotApplicable;
  SessionModelsGuard guard;
  CircularWalk walk;
  return answer(findCircularReferences(model, walk));
}

}  // namespace zam
