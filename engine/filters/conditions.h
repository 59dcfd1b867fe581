// What the filter conditions share: the model's type with its failure line, attribute
// texts with placeholders, the parameter comparison and a guard that takes back the
// models a condition brought into session.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "foundation/readers/xml_reader.h"
#include "toolkit/parameters/parameter_edit.h"
#include "toolkit/parameters/parameters.h"
#include "toolkit/types.h"

namespace zam {

// The model's type; nullopt after message 7 at `logType` when it cannot be read (also
// for no model), which the conditions answer as "not applicable".
std::optional<ProMdlType> conditionModelType(ProMdl model, int logType);

// The attribute with its placeholders substituted for `model` into `capacity`
// characters (terminator included); nullopt when the substitution failed or did not fit.
std::optional<std::u16string> substitutedAttribute(XmlElement* condition, std::u16string_view name,
                                                   ProMdl model, size_t capacity);

// Whether `text` reads as a whole number ("-12") or as a decimal number ("1.5", "2e-3");
// a comma is no part of a number here.
bool isIntegerText(std::u16string_view text);
bool isDecimalText(std::u16string_view text);

// Compares one parameter with the condition of the filter visit context (its element's
// `epsilon` and `ncomp`, the name pattern and value text) and sets the context's match
// flag to 1 on a match. A visit action: answers 0 to go on. A parameter of a type that
// holds no comparable value (a note id) is passed over with a warning.
ProError compareParameterValue(ProParameter* parameter, ProError status, ProAppData data);

// Conditions look into models that were not in session (family-table instances,
// dependencies, files named by the condition) and must leave the session as they found
// it: the models in session at construction stay, every model that came in since is
// erased by the guard's end, however the condition ends.
class SessionModelsGuard {
 public:
  SessionModelsGuard();
  ~SessionModelsGuard();
  SessionModelsGuard(const SessionModelsGuard&) = delete;
  SessionModelsGuard& operator=(const SessionModelsGuard&) = delete;
  bool wasInSession(ProMdl model) const { return before_.count(model) != 0; }

 private:
  std::unordered_set<ProMdl> before_;
};

}  // namespace zam
