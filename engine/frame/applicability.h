// Whether an action applies to a model, and the single-model tests that the frame,
// the filters and the handlers share.
#pragma once

#include <string_view>

#include "foundation/readers/xml_reader.h"
#include "toolkit/types.h"

namespace zam {

// Condition answers.
constexpr int kConditionFalse = 0;
constexpr int kConditionTrue = 1;
constexpr int kConditionNotApplicable = 3;

// 0 the action applies to the model (or to no model), 2 it does not: the type
// switches forPRT/forASM/forDRW, then the extended filters when forEF is "true".
int checkActionFilter(XmlElement* action, ProMdl model);

int isInstance(ProMdl model);
int isGeneric(ProMdl model);
int isSkeleton(ProMdl model);
// The host gives the model's type as a drawing; false for no model, silently.
bool isDrawing(ProMdl model);

// The model named by a file name with a three-letter extension ("bracket.prt") and a
// type text ("PRT", "ASM", "DRW"; anything else means part), brought into session.
// nullptr on any failure; the callers log.
ProMdl retrieveModelByFileName(std::string_view fileName, std::string_view typeText);

}  // namespace zam
