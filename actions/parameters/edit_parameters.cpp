/*
 * Runs the edit actions on existing parameters of the current model or its current material. Each
 * handler resets the shared ParameterEditState, stores the action and the model in it, and starts
 * toolkit visits whose callbacks take their settings from that state, so the state must be filled
 * before a visit begins. Value and type edits use a type pass, repeated while parameters are
 * re-created, and then a value pass; a rename repeats one pass in the same way, and designations
 * need a single visit. A refused action is logged and still returns kActionDone, while a model
 * item that cannot be formed returns 98.
 */
#include "actions/parameters/edit_parameters.h"

#include "actions/parameters/parameter_values.h"
#include "engine/frame/action_frame.h"
#include "engine/frame/applicability.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/text/name_pattern.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"

namespace zam {

namespace {

// Also the answer when a parameter visit ends with an error, not just when the model item cannot
// be formed.
constexpr int kModelItemFailed = 98;
constexpr size_t kSearchCapacity = 260;
// A parameter name: 31 characters and the terminator.
constexpr size_t kNameCapacity = 32;

// The comparison is exact, so "True" and "1" count as false.
bool isTrue(const XmlElement* action, std::u16string_view name) {
  return getAttributeValue(action, name) == u"true";
}

// The action's search text for the model's own parameters.
std::u16string searchText(const XmlElement* action, ProMdl model) {
  std::u16string search;
  substitutePlaceholders(search, kSearchCapacity, getAttributeValue(action, u"name"), model);
  return search;
}

void logSearchKind(const XmlElement* action) {
  // "1" alone is reported as a name search; any other text is reported as a value search.
  writeLogIndentedMessage(getAttributeValue(action, u"searchin") == u"1" ? msg::kSearchInName : msg::kSearchInValue, LOG_INFO, 1);
}

// Only "0" to "3" name a type; any other `totype` ends the action before any pass.
bool refusesType(const XmlElement* action) {
  const std::u16string& totype = getAttributeValue(action, u"totype");
  if (typeCodeOfText(totype)) return false;
  writeLogLine(format("The attribute totype '%s' is not 0 (String), 1 (Integer), 2 (Double) or "
                      "3 (Boolean); no parameter is changed",
                      totype),
               LOG_ERROR);
  return true;
}

// Visits the owner's parameters with editParameterVisitAction; with `exactName`, a
// parameter named exactly by the search text is handed on when the visit reached none.
ProError visitForValues(ProModelitem* owner, const std::u16string* exactName) {
  ParameterEditState& s = parameterEditState();
  // Cleared for each visit, so that the fallback below judges this visit alone and not an earlier
  // pass.
  s.valueWritten = 0;
  const ProError status = ProParameterVisit(owner, nullptr, editParameterVisitAction, nullptr);
  if (exactName && s.valueWritten == 0 && !exactName->empty()) {
    // The direct lookup also runs after a visit that ended with an error. A name the owner does
    // not have is passed over without a message.
    ProParameter parameter{};
    if (ProParameterInit(owner, exactName->c_str(), &parameter) == PRO_TK_NO_ERROR)
      setParameterValue(&parameter);
  }
  // The visit's own status is kept and returned; whether the fallback found a parameter does not
  // change it.
  s.lastStatus = status;
  return status;
}

// The type pass, repeated while parameters are re-created, then the value pass.
bool runPasses(ProModelitem* owner, const std::u16string* exactName) {
  ParameterEditState& s = parameterEditState();
  s.pass = 1;
  // This is the loop bound and it grows inside the loop, because changeParameterType adds 1 for
  // each parameter it re-creates. If the first visit re-creates two, the bound becomes 3 and two
  // more visits follow; if it re-creates none, the loop ends after one.
  s.recreationCount = 1;
  // Cleared once for both passes: editModelParameter reads the total after runPasses to learn
  // whether any name was matched at all.
  s.nameMatchCount = 0;
  for (int k = 0; k < s.recreationCount; ++k)
    if (visitForValues(owner, exactName) != PRO_TK_NO_ERROR) return false;
  s.recreationCount = 1;
  // The visit action is the same in both passes; this number in the shared state is what tells
  // them apart.
  s.pass = 2;
  return visitForValues(owner, exactName) == PRO_TK_NO_ERROR;
}

// The instance test of editModelParameter and changeAllDesignationFlags; true when the
// action ends here.
bool refusesInstance(const XmlElement* action, ProMdl model, const std::u16string& modelType) {
  if (isInstance(model) == 1) {
    // An instance is refused only for an explicit "false"; with the attribute missing or different
    // the action goes on.
    if (getAttributeValue(action, u"forInstances") == u"false") {
      writeLogMessage(msg::kModelIsInstanceActionCanceled, LOG_WARNING);
      return true;
    }
    writeLogIndentedMessage(msg::kModelIsInstance, LOG_INFO, 1);
  } else if ((modelType == u"PRT" || modelType == u"ASM") &&
             isTrue(action, u"forInstances") && isGeneric(model) == 1) {
    // For a generic this is information only, and the action goes on with or without it.
    writeLogIndentedMessage(msg::kModelIsGeneric, LOG_INFO, 1);
  }
  return false;
}

}  // namespace

// Gives one instance its values, then descends into the instance's own family table. It answers
// PRO_TK_NO_ERROR even when the instance cannot be retrieved, because any other answer would end
// the visit and leave the remaining instances undone.
ProError editInstanceParametersVisitAction(ProFaminstance* instance, ProError, ProAppData) {
  ParameterEditState& s = parameterEditState();
  // Placeholders are filled from the model that owns the family table, since the instance is not
  // retrieved yet.
  const std::u16string search = searchText(s.action, instance->owner);
  writeLogIndented(formatMessage(msg::kReworkInstance, instance->name), LOG_INFO, 2);
  ProMdl model = nullptr;
  if (ProFaminstanceRetrieve(instance, &model) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  ProModelitem item{};
  if (ProMdlToModelitem(model, &item) == PRO_TK_NO_ERROR) {
    // The shared state names the instance while its parameters are visited. The former model is
    // put back afterwards, because the nested visit and the sibling instances work with the same
    // state.
    const ProMdl before = s.model;
    s.model = model;
    // The pass is the handler's value pass: instances get values, never types.
    visitForValues(&item, &search);
    s.model = before;
  }
  ProFamtable nested{};
  if (ProFamtableInit(model, &nested) == PRO_TK_NO_ERROR)
    ProFamtableInstanceVisit(&nested, editInstanceParametersVisitAction, nullptr, nullptr);
  // The instance is erased from the session only after the nested visit, whose table belongs to
  // this model.
  ProMdlErase(model);
  return PRO_TK_NO_ERROR;
}

// Works in a fixed order: the refusals, both passes over the model, a last lookup by exact name,
// and then the instances. The refusals come before the reset, so a refused action leaves the
// shared state untouched.
int editModelParameter(ActionContext& c) {
  ProMdl m = c.model;
  if (refusesInstance(c.action, m, c.modelType)) return kActionDone;
  if (refusesType(c.action)) return kActionDone;
  resetParameterEditState();
  ParameterEditState& s = parameterEditState();
  s.action = c.action;
  s.model = m;
  const std::u16string search = searchText(c.action, m);
  logSearchKind(c.action);
  ProModelitem item{};
  if (ProMdlToModelitem(m, &item) != PRO_TK_NO_ERROR) return kModelItemFailed;
  if (!runPasses(&item, &search)) return kModelItemFailed;

  // No parameter name matched in either pass, so the search text is tried once as a literal name.
  // The state is still in pass 2 here, the value pass.
  if (c.attribute(u"searchin") == u"1" && s.nameMatchCount == 0) {
    writeLogIndented(u"Could be alternative one, check that", LOG_INFO, 2);
    ProParameter parameter{};
    if (!search.empty() && ProParameterInit(&item, search.c_str(), &parameter) == PRO_TK_NO_ERROR &&
        editParameterVisitAction(&parameter, PRO_TK_NO_ERROR, nullptr) != PRO_TK_NO_ERROR)
      return kModelItemFailed;
  }

  ProFamtable table{};
  // Instances follow after the model itself is done. A model without a family table just skips
  // this step, and the visit's answer does not alter the result.
  if (isTrue(c.action, u"genAllInst") && ProFamtableInit(m, &table) == PRO_TK_NO_ERROR)
    ProFamtableInstanceVisit(&table, editInstanceParametersVisitAction, nullptr, nullptr);
  return kActionDone;
}

int editMaterialParameter(ActionContext& c) {
  XmlElement* const action = c.action;
  const ProMdl m = c.model;
  if (refusesType(action)) return kActionDone;

  resetParameterEditState();
  ParameterEditState& s = parameterEditState();
  s.action = action;
  s.model = m;
  logSearchKind(action);
  ProMaterial material{};
  // A model without a current material is no failure: the action ends with a warning and counts as
  // done.
  if (ProMaterialCurrentGet(m, &material) != PRO_TK_NO_ERROR) {
    writeLogLine(u"No current material found", LOG_WARNING);
    return kActionDone;
  }
  ProModelitem item{};
  // The material's name leads to the model item that owns its parameters, and the passes then
  // visit that item instead of the model.
  if (ProModelitemByNameInit(m, PRO_MATERIAL, material.matl_name, &item) != PRO_TK_NO_ERROR)
    return kModelItemFailed;
  // Without an exact name, visitForValues skips its direct lookup, so parameters are reached
  // through the visit alone.
  return runPasses(&item, nullptr) ? kActionDone : kModelItemFailed;
}

// Tests one parameter by name (searchin "1") or by value ("2") and renames it on a hit. An unknown
// searchin or an unsupported kind of value answers PRO_TK_ABORT, which ends the visit and makes
// editModelParameterName return 98.
ProError renameParameterVisitAction(ProParameter* parameter, ProError, ProAppData) {
  ParameterEditState& s = parameterEditState();
  const std::u16string written = getAttributeValue(s.action, u"name");
  std::u16string search = written;
  // For a parameter of the model, placeholders are filled from that model; for any other owner the
  // search text is used as written.
  if (isOwnedByModel(*parameter))
    substitutePlaceholders(search, kSearchCapacity, written, parameter->owner.owner);
  const std::u16string searchIn = getAttributeValue(s.action, u"searchin");
  const std::u16string name(parameter->id);

  // The new name; a name that did not fit came back as "FAILURE", which is nobody's name.
  auto takeNewName = [&]() {
    std::u16string newName;
    bool didNotFit = false;
    if (substitutePlaceholders(newName, kNameCapacity, getAttributeValue(s.action, u"value"),
                               s.model, &didNotFit) != 0 ||
        didNotFit || newName.empty()) {
      writeLogLine(format("Parameter '%s' is not renamed: the new name could not be formed", name),
                   LOG_ERROR);
      return false;
    }
    // changeParameterType reads the new name from this field when its target is kTypeRename, so
    // this has to happen before that call.
    s.parameterName = newName;
    return true;
  };

  if (searchIn == u"1") {
    if (matchName(search, name) == 1) {
      writeLogIndented(name, LOG_INFO, 2);
      if (takeNewName()) changeParameterType(parameter, kTypeRename);
    }
    return PRO_TK_NO_ERROR;
  }
  if (searchIn != u"2") {
    writeLogLine(u"Error in xml", LOG_ERROR);
    return PRO_TK_ABORT;
  }

  ProParamvalue value{};
  if (ProParameterValueWithUnitsGet(parameter, &value, nullptr) != PRO_TK_NO_ERROR &&
      ProParameterScaledvalueGet(parameter, &value) != PRO_TK_NO_ERROR)
    writeLogLine(u"Failure in ProParameterValueGet()", LOG_ERROR);
  ProParamvalueType kind{};
  if (ProParamvalueTypeGet(&value, &kind) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Failure in ProParamvalueTypeGet()", LOG_ERROR);
    // PRO_PARAM_VOID leads into the default branch below, which ends the visit.
    kind = PRO_PARAM_VOID;
  }
  bool found = false;
  switch (kind) {
    case PRO_PARAM_BOOLEAN: {
      short flag = 0;
      if (ProParamvalueValueGet(&value, kind, &flag) != PRO_TK_NO_ERROR)
        writeLogLine(u"Failure in ProParamvalueValueGet() - Boolean", LOG_ERROR);
      else found = searchFindsBoolean(search, flag != 0);
      break;
    }
    case PRO_PARAM_STRING: {
      ProLine text{};
      if (ProParamvalueValueGet(&value, kind, text) != PRO_TK_NO_ERROR)
        writeLogLine(u"Failure in ProParamvalueValueGet() - String", LOG_ERROR);
      else found = matchName(search, text) == 1;
      break;
    }
    case PRO_PARAM_INTEGER: {
      int number = 0;
      if (ProParamvalueValueGet(&value, kind, &number) != PRO_TK_NO_ERROR) {
        writeLogLine(u"Failure in ProParamvalueValueGet() - Integer", LOG_ERROR);
        break;
      }
      // A text without a number, or one out of range, cannot be compared.
      const std::optional<int> wanted =
          matchName(u"/^\\s*[-+]?\\d/", search) == 1 ? readIntegerForWrite(search) : std::nullopt;
      // A search text such as "abc" does not begin with an optional sign and a digit, so there is
      // nothing to compare: the message is logged and the parameter counts as not found.
      if (!wanted) writeLogMessage(msg::kCantCastIntegerValue, LOG_ERROR);
      else found = *wanted == number;
      break;
    }
    case PRO_PARAM_DOUBLE: {
      double number = 0;
      if (ProParamvalueValueGet(&value, kind, &number) != PRO_TK_NO_ERROR) {
        writeLogLine(u"Failure in ProParamvalueValueGet() - Double", LOG_ERROR);
        break;
      }
      // The pattern accepts a leading point, so ".5" and "-.5" are read as numbers just like
      // "0.5".
      const std::optional<double> wanted =
          matchName(u"/^\\s*[-+]?\\.?\\d/", search) == 1 ? readDoubleForWrite(search) : std::nullopt;
      // Equality is exact, without a tolerance: the stored double has to be the very number the
      // text is read as.
      if (!wanted) writeLogMessage(msg::kCantCastDoubleValue, LOG_ERROR);
      else found = *wanted == number;
      break;
    }
    default:
      writeLogLine(u"NoteID is not supported", LOG_ERROR);
      return PRO_TK_ABORT;
  }
  // The new name is formed only after a hit, so a name that cannot be formed is logged just for
  // parameters that would have been renamed.
  if (found && takeNewName()) changeParameterType(parameter, kTypeRename);
  return PRO_TK_NO_ERROR;
}

int editModelParameterName(ActionContext& c) {
  ProMdl m = c.model;
  // Instances are refused here whatever forInstances says, unlike in the value and designation
  // actions.
  if (isInstance(m) == 1) {
    writeLogMessage(msg::kModelIsInstanceActionCanceled, LOG_WARNING);
    return kActionDone;
  }
  resetParameterEditState();
  ParameterEditState& s = parameterEditState();
  s.action = c.action;
  s.model = m;
  logSearchKind(c.action);
  ProModelitem item{};
  if (ProMdlToModelitem(m, &item) != PRO_TK_NO_ERROR) return kModelItemFailed;
  s.pass = 1;
  // One rename in the first visit raises this to 2, so a second visit looks for further hits; the
  // loop ends once the visits have caught up with the count.
  s.recreationCount = 1;
  // A new name that the search still finds would rename for ever: 12 passes at most.
  for (int k = 0; k < s.recreationCount && k < 12; ++k) {
    const ProError status = ProParameterVisit(&item, nullptr, renameParameterVisitAction, nullptr);
    // Parameters renamed before the failing visit keep their new names; nothing is rolled back.
    if (status != PRO_TK_NO_ERROR) {
      s.lastStatus = status;
      return kModelItemFailed;
    }
  }
  s.recreationCount = 1;
  return kActionDone;
}

ProError designationVisitAction(ProParameter* parameter, ProError, ProAppData target) {
  ParameterEditState& s = parameterEditState();
  const bool designate = *static_cast<int*>(target) == 1;
  const std::u16string name(parameter->id);
  ProBoolean designated = PRO_B_FALSE;
  if (ProParameterDesignationVerify(parameter, &designated) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  // A parameter that already has the wanted state is left alone, so that it neither logs a line
  // nor marks the model as changed.
  if (designate == (designated != PRO_B_FALSE)) return PRO_TK_NO_ERROR;
  const ProError status = designate ? ProParameterDesignationAdd(parameter)
                                    : ProParameterDesignationRemove(parameter);
  if (status != PRO_TK_NO_ERROR) {
    // The failure is remembered for the handler's closing message, and the visit goes on with the
    // next parameter.
    s.lastStatus = status;
    writeLogLine(formatMessage(msg::kSetParameterDesignationFailed, name), LOG_ERROR);
    return PRO_TK_NO_ERROR;
  }
  writeLogIndented(formatMessage(designate ? msg::kSetDesignatedValueTrue : msg::kSetDesignatedValueFalse, name), LOG_INFO, 2);
  markChanged(1);
  return PRO_TK_NO_ERROR;
}

int changeAllDesignationFlags(ActionContext& c) {
  ProMdl m = c.model;
  if (refusesInstance(c.action, m, c.modelType)) return kActionDone;
  // Any text but "true" removes the designations. The visit receives the address of this local,
  // which lives until the visit has returned.
  int target = isTrue(c.action, u"to") ? 1 : 0;
  resetParameterEditState();
  ParameterEditState& s = parameterEditState();
  s.action = c.action;
  s.model = m;
  ProModelitem item{};
  if (ProMdlToModelitem(m, &item) != PRO_TK_NO_ERROR) return kModelItemFailed;
  writeLogIndentedMessage(msg::kChangeAllDesignations, LOG_INFO, 1);
  // designationVisitAction writes this field only on a failure, so a 0 after the visit means that
  // no change was refused.
  s.lastStatus = 0;
  ProParameterVisit(&item, nullptr, designationVisitAction, &target);
  if (s.lastStatus == 0) writeLogIndentedMessage(target == 1 ? msg::kAllDesignationsSetTrue : msg::kAllDesignationsSetFalse,
                                                   LOG_INFO, 1);
  return kActionDone;
}

}  // namespace zam
