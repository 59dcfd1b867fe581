// Extended filters: lists of conditions on a model, joined by AND and OR, that decide
// whether an action applies and which models the model table offers.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "foundation/readers/xml_reader.h"
#include "toolkit/types.h"

namespace zam {

// A condition on the model alone, or on the model with the condition's own settings.
using ModelCondition = int (*)(ProMdl model);
using ElementCondition = int (*)(XmlElement* condition, ProMdl model);

struct ConditionTableRow {
  const char16_t* type;
  ModelCondition onModel;        // set for the model tests
  ElementCondition onElement;    // set for every other condition
};

// The installed conditions (engine_tables.h) are compared in table order; a row with
// neither function has no condition built yet and counts as unknown.

// State that a condition shares with the callbacks of its host visits. Each condition
// sets the fields it uses right before its visit; the values stay until overwritten.
struct FilterVisitContext {
  XmlElement* conditionElement = nullptr;
  int matchFlag = 0;  // -1 no matching name seen, 0 not matched, 1 matched
  ProMdl conditionModel = nullptr;
  std::u16string parameterNamePattern;  // at most 259 characters
  std::u16string parameterValue;        // at most 259 characters
  std::u16string dimensionTextPattern;
  ProMdl dimensionDrawing = nullptr;
  int foundItemId = 0;
  std::u16string instanceNamePattern;  // at most 259 characters
  int instanceCheckLevel = 1;
};

FilterVisitContext& filterVisitContext();
void setFilterConditionElement(XmlElement* element);
// Returns the match flag and resets it to 0.
int takeFilterMatchFlag();

// 0 when the filter groups ("filter" or "root" children of `element`) pass, 2 when
// they fail. A condition of unknown type anywhere in them fails the filter whatever its
// `filtertype`: each writes the line "Filter not found: %s", and no condition is evaluated.
// Writes no other lines of its own.
int evaluateExtendedFilters(XmlElement* element, ProMdl model);
int evaluateExtendedFiltersWith(std::span<const ConditionTableRow> table, XmlElement* element,
                                ProMdl model);

// The condition answer (1, 0, 3) of the condition named `type`, or -25 after the line
// "Filter not found: %s" when no condition has that name.
int evaluateFilterCondition(XmlElement* condition, std::u16string_view type, ProMdl model);
int evaluateFilterConditionWith(std::span<const ConditionTableRow> table, XmlElement* condition,
                                std::u16string_view type, ProMdl model);

}  // namespace zam
