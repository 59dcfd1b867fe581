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

int evaluateFilterConditionWith(std::span<const ConditionTableRow> table, XmlElement* condition,
                                std::u16string_view type, ProMdl model) {
  for (const auto& row : table) {
    if (type != row.type) continue;
    if (row.onModel) return row.onModel(model);
    if (row.onElement) return row.onElement(condition, model);
    break;  // a row without a function names no condition
  }
  writeLogLine(cutText(format("Filter not found: %s", type), kPathChars), LOG_ERROR);
  // Whoever ran the action names the nearest known type once its lines are written.
  noteUnknownType(type, condition ? std::u16string_view(condition->name) : std::u16string_view());
  return -25;
}

int evaluateFilterCondition(XmlElement* condition, std::u16string_view type, ProMdl model) {
  return evaluateFilterConditionWith(engineTables().conditions, condition, type, model);
}

int evaluateExtendedFiltersWith(std::span<const ConditionTableRow> table, XmlElement* element,
                                ProMdl model) {
  int result = 0;
  for (int g = 0; g < getChildCount(element); ++g) {
    XmlElement* group = getChild(element, g);
    if (group->name != u"filter" && group->name != u"root") continue;
    const int count = getChildCount(group);
    for (int c = 0; c < count; ++c) {
      XmlElement* condition = getChild(group, c);
      const int answer = evaluateFilterConditionWith(
          table, condition, getAttributeValue(condition, u"type"), model);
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
