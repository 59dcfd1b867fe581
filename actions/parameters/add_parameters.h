// Creating parameters from the numbered descriptions of an action.
#pragma once

#include <string>

#include "foundation/readers/xml_reader.h"
#include "toolkit/toolkit.h"

namespace zam {

// Creates (or updates) the parameters `name_0` ... of the action on `owner`: a model, a
// material or a feature of `model`; with `familyTable` 1 a model's parameters become
// columns of its family table. Log lines at `level`; `label` replaces the item
// placeholders of names and values. Answers the last creation's status, or
// PRO_TK_ABORT when a name is a dimension's symbol (the remaining indexes are not read).
int addParametersFromElement(ProMdl model, ProModelitem* owner, XmlElement* action,
                             int familyTable, int level, const std::u16string* label);

// Feature visit of addKEParameter: the action element is the visit's data.
ProError featureParameterVisitAction(ProFeature* feature, ProError status, ProAppData data);

}  // namespace zam
