// Deleting the parameters of a model whose name an earlier parameter of its list has
// already: a model file may hold two of one name, which the parameter calls that go by
// name cannot tell apart.
#include <string>
#include <unordered_set>

#include "engine/frame/action_frame.h"
#include "engine/frame/toolkit_failure.h"
#include "foundation/messages/runlog.h"
#include "object/model.h"
#include "object/xthrowable.h"

namespace zam {

namespace {

void deleteRepeatedNames(ProMdl model) {
  const pfcParameterOwner_ptr owner = wfcGetObjectFromHandle(model);
  if (!owner) throw xthrowable("the model is no object of the toolkit");
  const pfcParameters_ptr parameters = owner->ListParams();
  // Names are compared exactly: "A" and "a" are two parameters here.
  std::unordered_set<std::u16string> seen;
  for (const pfcParameter_ptr& parameter : *parameters) {
    const std::u16string name = parameter->GetName();
    if (seen.insert(name).second) continue;
    parameter->Delete();
    writeLogIndented(u"delete " + name, LOG_INFO, 1);
  }
}

}  // namespace

int deleteDoubleDefinedParameters(ActionContext& c) {
  // The first failure ends the work; what was deleted before it stays deleted.
  if (const auto failure = toolkitFailure([&] { deleteRepeatedNames(c.model); }))
    writeLogLine(*failure, LOG_ERROR);
  return kActionDone;
}

}  // namespace zam
