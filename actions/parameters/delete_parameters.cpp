// Deleting the parameters of a model or of its features that the numbered search texts
// `name_0` ... `name_99` find by name or by value, or only their family-table columns.
#include <string>

#include "actions/parameters/parameter_values.h"
#include "engine/frame/action_frame.h"
#include "engine/frame/applicability.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/text/name_pattern.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

constexpr int kModelItemFailed = 98;
constexpr int kSearchSlots = 100;

// Either the column or the parameter goes, never both: with `oiFamtab` "true" the function returns
// after the family-table step and the parameter itself stays. Action and model come from the
// shared edit state, so startDeletion must have filled it before a visit gets here.
void deleteParameterWithFamtabColumn(ProParameter* parameter) {
  const ParameterEditState& s = parameterEditState();
  const std::u16string name(parameter->id);
  writeLogIndented(name, LOG_INFO, 2);
  if (getAttributeValue(s.action, u"oiFamtab") == u"true") {
    ProFamtableItem column{};
    ProFamtable table{};
    // Each step runs only when the one before succeeded, because the removal needs both the column
    // item and the table handle. `status` therefore keeps the first failure.
    ProError status = ProParameterToFamtableItem(parameter, &column);
    if (status == PRO_TK_NO_ERROR) status = ProFamtableInit(s.model, &table);
    if (status == PRO_TK_NO_ERROR) status = ProFamtableItemRemove(&table, &column);
    if (status == PRO_TK_NO_ERROR) {
      writeLogIndentedMessage(msg::kDeletedFromFamilyTable, LOG_INFO, 2);
      markChanged(1);
    } else if (status == PRO_TK_E_NOT_FOUND) {
      writeLogMessage(msg::kDeleteFromFamilyTableFailed, LOG_ERROR);
    } else {
      writeLogMessage(msg::kParameterNotInFamilyTable, LOG_WARNING);
    }
    return;
  }
  if (ProParameterDelete(parameter) == PRO_TK_NO_ERROR) {
    writeLogIndentedMessage(msg::kDeleted, LOG_INFO, 2);
    markChanged(1);
    return;
  }
  // The deletion was refused, so the parameter's driver is asked for the reason. When the driver
  // can't be read, or is none of the three kinds tested, the general message chosen here stands.
  ProParameterDriver driver{};
  msg::Id why = msg::kParameterCantBeDeleted;
  if (ProParameterDrivertypeGet(parameter, &driver) == PRO_TK_NO_ERROR) {
    if (driver == PRO_PARAMDRIVER_PARAM) why = msg::kParameterCantBeDeletedOtherParameter;
    else if (driver == PRO_PARAMDRIVER_FUNCTION) why = msg::kParameterCantBeDeletedFunction;
    else if (driver == PRO_PARAMDRIVER_RELATION) why = msg::kParameterCantBeDeletedRelation;
  }
  writeLogLine(formatMessage(why, name), LOG_ERROR);
}

// Whether the search text finds the parameter by its value (read failures logged).
bool valueIsFound(ProParameter* parameter, std::u16string_view search) {
  ProParamvalue value{};
  // The scaled value is the fallback when the read with units fails. An error is logged when both
  // reads fail, and the parameter then counts as not found, so it is kept.
  if (ProParameterValueWithUnitsGet(parameter, &value, nullptr) != PRO_TK_NO_ERROR &&
      ProParameterScaledvalueGet(parameter, &value) != PRO_TK_NO_ERROR) {
    writeLogMessage(msg::kProParamvalueGetFailed, LOG_ERROR);
    return false;
  }
  // The type decides which buffer the value is read into: a short for a boolean, a ProLine for a
  // string, an int or a double for numbers. A mismatch would make the toolkit write past the
  // variable or fill it wrongly.
  ProParamvalueType kind{};
  if (ProParamvalueTypeGet(&value, &kind) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Failure in ProParamvalueTypeGet()", LOG_ERROR);
    return false;
  }
  switch (kind) {
    case PRO_PARAM_BOOLEAN: {
      short flag = 0;
      if (ProParamvalueValueGet(&value, kind, &flag) != PRO_TK_NO_ERROR) {
        writeLogMessage(msg::kProParamvalueGetBooleanFailed, LOG_ERROR);
        return false;
      }
      return searchFindsBoolean(search, flag != 0);
    }
    case PRO_PARAM_STRING: {
      ProLine text{};
      if (ProParamvalueValueGet(&value, kind, text) != PRO_TK_NO_ERROR) {
        writeLogMessage(msg::kProParamvalueGetStringFailed, LOG_ERROR);
        return false;
      }
      return matchName(search, text) == 1;
    }
    case PRO_PARAM_INTEGER: {
      int number = 0;
      if (ProParamvalueValueGet(&value, kind, &number) != PRO_TK_NO_ERROR) {
        writeLogMessage(msg::kProParamvalueGetIntegerFailed, LOG_ERROR);
        return false;
      }
      // A whole number is compared as a number; anything else as a pattern on "%d".
      if (matchName(u"/^-{0,1}\\d+$/", search) == 1) return readIntegerForWrite(search) == number;
      // A regular expression such as /^1\d$/ is no whole number itself, so it is tried on the
      // digits: the value 12 is found, 120 is not.
      return matchName(search, format("%d", number)) == 1;
    }
    case PRO_PARAM_DOUBLE: {
      double number = 0;
      if (ProParamvalueValueGet(&value, kind, &number) != PRO_TK_NO_ERROR) {
        writeLogMessage(msg::kProParamvalueGetDoubleFailed, LOG_ERROR);
        return false;
      }
      // Any text that holds a digit is read as the number it starts with ("1*" is 1).
      if (matchName(u"/(?i)\\d+\\.{0,1}\\d*/", search) == 1)
        return readDoubleForWrite(search) == number;
      // Only a search text without any digit gets here. The value is spelled with six decimals, so
      // -2.5 is tested as "-2.500000" and the pattern /^-/ finds it.
      return matchName(search, format("%f", number)) == 1;
    }
    default:
      writeLogLine(u"Deletion test of NoteID is not supported", LOG_ERROR);
      return false;
  }
}

// Logs the instance and generic lines; true when the action ends here.
bool refusesInstance(ActionContext& c) {
  // An instance is refused only when `forInstances` is exactly "false"; a missing attribute lets
  // it through with an information line. The generic branch only logs and never stops the action.
  if (isInstance(c.model) == 1) {
    if (c.attribute(u"forInstances") == u"false") {
      writeLogMessage(msg::kModelIsInstanceActionCanceled, LOG_WARNING);
      return true;
    }
    writeLogIndentedMessage(msg::kModelIsInstance, LOG_INFO, 1);
  } else if ((c.modelType == u"PRT" || c.modelType == u"ASM") &&
             c.attribute(u"forInstances") == u"true" && isGeneric(c.model) == 1) {
    writeLogIndentedMessage(msg::kModelIsGeneric, LOG_INFO, 1);
  }
  return false;
}

// The visits below are started without data of their own, so action and model reach them through
// the shared edit state. The reset comes first, as it would otherwise wipe what is set here.
void startDeletion(ActionContext& c) {
  resetParameterEditState();
  ParameterEditState& s = parameterEditState();
  s.action = c.action;
  s.model = c.model;
  writeLogIndentedMessage(c.attribute(u"searchin") == u"1" ? msg::kSearchInName : msg::kSearchInValue,
                          LOG_INFO, 1);
}

// Tries the search texts in the order of their numbers and stops at the first hit. One parameter
// is thus handled once, even if several texts would find it.
ProError parameterDeletionVisitAction(ProParameter* parameter, ProError, ProAppData) {
  const ParameterEditState& s = parameterEditState();
  const std::u16string_view searchIn = getAttributeValue(s.action, u"searchin");
  for (int i = 0; i < kSearchSlots; ++i) {
    const std::u16string key = u"name_" + sys::utf8ToUtf16(std::to_string(i));
    // Gaps in the numbering are allowed: with `name_0` and `name_5` alone, the slots between are
    // passed over and both texts are still tried.
    if (!getAttribute(s.action, key)) continue;
    const std::u16string_view search = getAttributeValue(s.action, key);
    if (searchIn == u"1") {
      if (matchName(search, parameter->id) == 1) {
        deleteParameterWithFamtabColumn(parameter);
        // Leaving at once matters, since after a deletion the handle no longer stands for a
        // parameter the next text could be tested on. The visit itself goes on with the next
        // parameter.
        return PRO_TK_NO_ERROR;
      }
    } else if (searchIn == u"2") {
      if (valueIsFound(parameter, search)) {
        deleteParameterWithFamtabColumn(parameter);
        return PRO_TK_NO_ERROR;
      }
    } else {
      writeLogLine(u"Error in xml", LOG_ERROR);
      return PRO_TK_NO_ERROR;
    }
  }
  return PRO_TK_NO_ERROR;
}

ProError featureParameterDeletionVisitAction(ProFeature* feature, ProError, ProAppData) {
  // A feature without parameters answers "not found", which is no failure here.
  ProParameterVisit(feature, nullptr, parameterDeletionVisitAction, nullptr);
  // Success is answered whatever the inner visit said, so that one feature does not end the walk
  // over the remaining ones.
  return PRO_TK_NO_ERROR;
}

}  // namespace

// The instance check comes before startDeletion, so a refused model leaves the shared edit state
// untouched. No filter is passed to the visit, so every parameter visited is tested.
int deleteModelParameter(ActionContext& c) {
  if (refusesInstance(c)) return kActionDone;
  startDeletion(c);
  ProModelitem item{};
  if (ProMdlToModelitem(c.model, &item) != PRO_TK_NO_ERROR) return kModelItemFailed;
  const ProError status = ProParameterVisit(&item, nullptr, parameterDeletionVisitAction, nullptr);
  return status == PRO_TK_NO_ERROR ? kActionDone : kModelItemFailed;
}

// Goes through the features and tests the parameters of each; those owned by the model itself are
// left to deleteModelParameter.
int deleteKEParameter(ActionContext& c) {
  if (refusesInstance(c)) return kActionDone;
  startDeletion(c);
  const ProError status =
      ProSolidFeatVisit(c.model, featureParameterDeletionVisitAction, nullptr, nullptr);
  return status == PRO_TK_NO_ERROR ? kActionDone : kModelItemFailed;
}

}  // namespace zam
