#include "engine/filters/extended_filters.h"

#include "engine/frame/engine_tables.h"
#include "engine/frame/type_hints.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"

namespace zam {

FilterVisitContext& filterVisitContext() {
  static FilterVisitContext context;
  return context;
}

void setFilterConditionElement(XmlElement* element) {
  filterVisitContext().conditionElement = element;
}

int takeFilterMatchFlag() {
  const int flag = filterVisitContext().matchFlag;
  filterVisitContext().matchFlag = 0;
  return flag;
}

namespace {

// The row of the condition named `type`; nullptr when no built condition has that name.
const ConditionTableRow* findCondition(std::span<const ConditionTableRow> table,
                                       std::u16string_view type) {
  for (const auto& row : table) {
    if (type != row.type) continue;
    if (row.onModel || row.onElement) return &row;
    break;  // a row without a function names no condition: as unknown
  }
  return nullptr;
}

int runCondition(const ConditionTableRow& row, XmlElement* condition, ProMdl model) {
  return row.onModel ? row.onModel(model) : row.onElement(condition, model);
}

void logUnknownCondition(std::u16string_view type, const XmlElement* condition) {
  writeLogLine(cutText(format("Filter not found: %s", type), kPathChars), LOG_ERROR);
  // Whoever ran the action names the nearest known type once its lines are written.
  noteUnknownType(type, condition ? std::u16string_view(condition->name) : std::u16string_view());
}

}  // namespace

int evaluateFilterConditionWith(std::span<const ConditionTableRow> table, XmlElement* condition,
                                std::u16string_view type, ProMdl model) {
  if (const ConditionTableRow* row = findCondition(table, type))
    return runCondition(*row, condition, model);
  logUnknownCondition(type, condition);
  return -25;
}

int evaluateFilterCondition(XmlElement* condition, std::u16string_view type, ProMdl model) {
  return evaluateFilterConditionWith(engineTables().conditions, condition, type, model);
}

int evaluateExtendedFiltersWith(std::span<const ConditionTableRow> table, XmlElement* element,
                                ProMdl model) {
  auto isGroup = [](const XmlElement* child) { return child->name == u"filter" || child->name == u"root"; };
  // A condition nobody can evaluate (a typing error in its type) tells nothing about the
  // model: wherever it stands and whatever `filtertype` asks for, it must not let an action
  // run or a model into the table. The filter is checked whole before any condition runs,
  // so that no run ended early by an OR, and no later group, can pass over it.
  bool unknown = false;
  for (int g = 0; g < getChildCount(element); ++g) {
    XmlElement* group = getChild(element, g);
    if (!isGroup(group)) continue;
    for (int c = 0; c < getChildCount(group); ++c) {
      XmlElement* condition = getChild(group, c);
      const XmlText type = getAttributeValue(condition, u"type");
      if (findCondition(table, type)) continue;
      logUnknownCondition(type, condition);
      unknown = true;
    }
  }
  if (unknown) return 2;

  int result = 0;
  for (int g = 0; g < getChildCount(element); ++g) {
    XmlElement* group = getChild(element, g);
    if (!isGroup(group)) continue;
    const int count = getChildCount(group);
    for (int c = 0; c < count; ++c) {
      XmlElement* condition = getChild(group, c);
      const ConditionTableRow* row = findCondition(table, getAttributeValue(condition, u"type"));
      const int answer = runCondition(*row, condition, model);
      const bool wanted = getAttributeValue(condition, u"filtertype") == u"true";
      const bool fails = answer == 3 || (answer == 0 && wanted) || (answer != 0 && !wanted);
      if (fails) result = 2;
      if (c == count - 1) break;
      if (getAttributeValue(condition, u"opand") == u"true") continue;
      // OR: a passing run ends the group; a failing one gives the next run its chance.
      if (result == 0) break;
      result = 0;
    }
  }
  return result;
}

int evaluateExtendedFilters(XmlElement* element, ProMdl model) {
  return evaluateExtendedFiltersWith(engineTables().conditions, element, model);
}

}  // namespace zam
