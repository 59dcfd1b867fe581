// The condition table. The rows are in conditions.def; this file turns them into the
// conditions' declarations and the table the engine is handed.
#include "registry/registry.h"

namespace zam {

#define ZAM_MODEL_CONDITION(name) int name(ProMdl model);
#define ZAM_CONDITION(name, function) int function(XmlElement* condition, ProMdl model);
#include "registry/conditions.def"
#undef ZAM_MODEL_CONDITION
#undef ZAM_CONDITION

namespace {

constexpr ConditionTableRow kConditions[] = {
#define ZAM_MODEL_CONDITION(name) {u## #name, name, nullptr},
#define ZAM_CONDITION(name, function) {u## #name, nullptr, function},
#include "registry/conditions.def"
#undef ZAM_MODEL_CONDITION
#undef ZAM_CONDITION
};

}  // namespace

std::span<const ConditionTableRow> conditionTable() { return kConditions; }

}  // namespace zam
