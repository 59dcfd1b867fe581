// Conditions on relation lines and on parameters defined twice.
#include "engine/frame/applicability.h"
#include "engine/filters/conditions.h"
#include "engine/frame/toolkit_failure.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/text/name_pattern.h"
#include "foundation/messages/runlog.h"
#include "object/model.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// Whether a line of the item's relation set matches `search`. An item without a set
// has no lines: the condition only reads, it never gives the model a set.
bool relationLineMatches(ProModelitem& item, std::u16string_view search) {
  // Starts with an allocated empty array, so the release at the end has a valid one even if the
  // relation set cannot be reached.
  void* array = nullptr;
  if (ProArrayAlloc(0, sizeof(ProCharW*), 1, &array) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Failure in ProArrayAlloc()", LOG_ERROR);
    return false;
  }
  auto** lines = static_cast<ProCharW**>(array);
  ProRelset relset{};
  bool found = false;
  if (ProModelitemToRelset(&item, &relset) == PRO_TK_NO_ERROR &&
      ProRelsetRelationsGet(&relset, &lines) == PRO_TK_NO_ERROR) {
    // Stays 0 if the size cannot be read, and the loop then looks at no line.
    int count = 0;
    ProArraySizeGet(lines, &count);
    for (int i = 0; i < count && !found; ++i) found = matchName(search, lines[i]) == 1;
  }
  // Releases the strings together with the array, so no entry of lines may be used after this;
  // found already holds the answer.
  if (ProWstringproarrayFree(lines) != PRO_TK_NO_ERROR) writeLogLine(u"Failure in ProArrayFree()", LOG_ERROR);
  return found;
}

}  // namespace

// Looks through the ordinary relations if `rel` is "true" and the post-regeneration ones if
// `posrel` is; a match in either is enough. An empty search, or neither attribute set, answers
// false.
int conditionRelation(XmlElement* condition, ProMdl model) {
  const auto search = getAttributeValue(condition, u"search");
  if (search.empty()) return kConditionFalse;
  const struct {
    const char16_t* attribute;
    msg::Id heading;
    int id;  // -2 addresses the post-regeneration relations
  } kSets[] = {{u"rel", msg::kExtendedFilterRelations, -1}, {u"posrel", msg::kExtendedFilterPostRelations, -2}};
  for (const auto& set : kSets) {
    if (getAttributeValue(condition, set.attribute) != u"true") continue;
    ProModelitem item{};
    if (!model || ProMdlToModelitem(model, &item) != PRO_TK_NO_ERROR) {
      writeLogLine(u"Failure in ProMdlToModelitem()", LOG_ERROR);
      // A failure skips this set only; the other one may still match.
      continue;
    }
    writeLogMessage(set.heading, LOG_DEBUG);
    // The id picks the relation set: the item of the model is the same for both, so it must be
    // changed before the lines are read.
    item.id = set.id;
    if (relationLineMatches(item, search)) return kConditionTrue;
  }
  return kConditionFalse;
}

// Collects the names in a set until one occurs twice: for A, B, A the third insertion fails and
// sets the flag. Names are compared exactly, so "Mass" and "MASS" are different.
int conditionDoubleDefinedParameters(XmlElement*, ProMdl model) {
  const pfcModel_ptr object = wfcGetObjectFromHandle(model);
  if (!object) return kConditionFalse;
  bool repeated = false;
  const bool read = toolkitScope([&] {
    const pfcParameters_ptr parameters = object->ListParams();
    std::unordered_set<std::u16string> seen;
    for (const auto& parameter : *parameters)
      if (!seen.insert(parameter->GetName()).second) {
        repeated = true;
        // Leaves only the lambda, which is enough: one repeated name settles the answer.
        return;
      }
  });
  // A list that could not be read to the end of the scope answers false.
  return read && repeated ? kConditionTrue : kConditionFalse;
}

}  // namespace zam
