/*
 * Turns text into typed toolkit values and writes them into existing parameters. A visit calls
 * editParameterVisitAction for one parameter at a time; it compares the name or the value with the
 * action's search text and passes a hit to setParameterValue. That function refuses driven and
 * unsupported parameters, then starts a type change in pass 1 or writes the converted text in pass
 * 2. The steps share one ParameterEditState for the whole process, so a caller fills in action,
 * model and pass first. The reading rules differ between a value write, a type change and a
 * search.
 */
#include "actions/parameters/parameter_values.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "foundation/messages/message_catalogue.h"
#include "foundation/text/name_pattern.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"

namespace zam {

namespace {

// Capacity of a value text: 80 characters and the terminator.
constexpr size_t kValueCapacity = 81;
// Capacity of a search text: a path-sized buffer.
constexpr size_t kSearchCapacity = 260;

// The override is consumed by every call of setParameterValue, however it ends.
struct OverrideConsumer {
  // Runs on each early return too. An override left standing would be applied to the next
  // parameter of a visit in place of the action's own attributes.
  ~OverrideConsumer() {
    ParameterEditState& s = parameterEditState();
    s.overrideType = kNoOverride;
    s.overrideValue.clear();
  }
};

// Reads the value with its units, else as stored; false after logging the failure.
bool readParameterValue(ProParameter* parameter, ProParamvalue* value) {
  // The callers here ignore the result and carry on, which is why a failed read leaves an emptied
  // value rather than a half-filled one.
  if (ProParameterValueWithUnitsGet(parameter, value, nullptr) == PRO_TK_NO_ERROR) return true;
  if (ProParameterScaledvalueGet(parameter, value) == PRO_TK_NO_ERROR) return true;
  *value = ProParamvalue{};
  writeLogMessage(msg::kProParamvalueGetFailed, LOG_ERROR);
  return false;
}

// Without an action the answer is an empty text, which typeCodeOfText and the `searchin` test both
// refuse, so nothing is changed by accident.
std::u16string attribute(std::u16string_view name) {
  const XmlElement* action = parameterEditState().action;
  return action ? getAttributeValue(action, name) : std::u16string();
}

// The parameter's model, through its owner.
ProMdl ownerModel(const ProParameter& parameter) { return parameter.owner.owner; }

}  // namespace

ParameterEditState& parameterEditState() {
  static ParameterEditState state;
  return state;
}

// Clears the action and model pointers as well, so a handler must reset first and fill in its
// fields afterwards.
void resetParameterEditState() { parameterEditState() = ParameterEditState{}; }

std::u16string_view parameterTypeText(int code) {
  switch (code) {
    case kTypeString: return u"String";
    case kTypeInteger: return u"Integer";
    case kTypeDouble: return u"Double";
    case kTypeBoolean: return u"Boolean";
    case kTypeRename: return u"new Name";
    default: return u"";
  }
}

// The -1 has the same value as kTypeRename. Test for a negative result before passing it on as a
// type code, or an unsupported kind would read as a rename.
int typeCodeOfKind(ProParamvalueType kind) {
  switch (kind) {
    case PRO_PARAM_STRING: return kTypeString;
    case PRO_PARAM_INTEGER: return kTypeInteger;
    case PRO_PARAM_DOUBLE: return kTypeDouble;
    case PRO_PARAM_BOOLEAN: return kTypeBoolean;
    default: return -1;
  }
}

// Codes without a case become String, matching the default branch of typeChangeValue, so the type
// tag and the filled union member agree.
static ProParamvalueType kindOfTypeCode(int code) {
  switch (code) {
    case kTypeInteger: return PRO_PARAM_INTEGER;
    case kTypeDouble: return PRO_PARAM_DOUBLE;
    case kTypeBoolean: return PRO_PARAM_BOOLEAN;
    default: return PRO_PARAM_STRING;
  }
}

std::optional<int> typeCodeOfText(std::u16string_view text) {
  if (text == u"0") return kTypeString;
  if (text == u"1") return kTypeInteger;
  if (text == u"2") return kTypeDouble;
  if (text == u"3") return kTypeBoolean;
  return std::nullopt;
}

std::u16string parameterValueText(const ProParamvalue& value) {
  switch (value.type) {
    case PRO_PARAM_STRING: {
      // The bound comes before the read, so a text that fills all 81 places without a terminator
      // is not read past its end.
      size_t n = 0;
      while (n < 81 && value.value.s_val[n]) ++n;
      return std::u16string(value.value.s_val, n);
    }
    case PRO_PARAM_BOOLEAN: return value.value.l_val ? u"true" : u"false";
    case PRO_PARAM_INTEGER: return format("%d", value.value.i_val);
    // Six decimals are kept: 0.1234567 becomes "0.123457" and 1 becomes "1.000000".
    case PRO_PARAM_DOUBLE: return format("%f", value.value.d_val);
    default: return u"";
  }
}

bool valueWriteMeansTrue(std::u16string_view text) {
  // The comparison is with 1, not with truth, because matchName gives a negative number for a
  // pattern it cannot use.
  return matchName(text, u"true") == 1 || matchName(text, u"yes") == 1 || text == u"1";
}

bool typeChangeMeansTrue(std::u16string_view text) {
  // These are exact, case-sensitive comparisons, not patterns. "1.000000" is how
  // parameterValueText writes the Double 1, so that text reads as true, while an Integer 2 gives
  // "2" and reads as false.
  for (std::u16string_view word : {u"true", u"1", u"1.000000", u"yes", u"y", u"ja"})
    if (text == word) return true;
  return false;
}

// Here the search text is the pattern. One wide enough to match a word of each group finds true
// and false parameters alike, and one that matches neither finds no Boolean at all.
bool searchFindsBoolean(std::u16string_view search, bool value) {
  if (value) return matchName(search, u"true") == 1 || matchName(search, u"yes") == 1 ||
                    search == u"1";
  return matchName(search, u"false") == 1 || matchName(search, u"no") == 1 || search == u"0";
}

std::optional<int> readIntegerForWrite(std::u16string_view text) {
  const std::string narrow = toUtf8(text);
  // strtoll sets errno on a range error but does not clear it on success, so an old ERANGE would
  // make a good number look out of range.
  errno = 0;
  const long long v = std::strtoll(narrow.c_str(), nullptr, 10);
  // Two limits apply: "3000000000" fits a long long and is stopped by INT_MAX, while a number of
  // thirty digits is stopped by ERANGE. "12.7" passes as 12.
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<double> readDoubleForWrite(std::u16string_view text) {
  const std::string narrow = toUtf8(text);
  errno = 0;
  const double v = std::strtod(narrow.c_str(), nullptr);
  // "1e400" is caught by ERANGE. "inf" and "nan" are valid input for strtod and raise no error, so
  // isfinite has to refuse them.
  if (errno == ERANGE || !std::isfinite(v)) return std::nullopt;
  return v;
}

int readIntegerForTypeChange(std::u16string_view text) {
  const std::string narrow = toUtf8(text);
  const long long v = std::strtoll(narrow.c_str(), nullptr, 10);
  // errno is not needed here: strtoll itself stops at the ends of long long, and the clamp then
  // brings that to int. "99999999999999999999" ends as 2147483647.
  return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

double readDoubleForTypeChange(std::u16string_view text) {
  const double v = std::strtod(toUtf8(text).c_str(), nullptr);
  // A double out of range is not held to the nearest one as integers are: "1e400" becomes 0.0.
  return std::isfinite(v) ? v : 0.0;
}

ProParamvalue typeChangeValue(std::u16string_view text, int code) {
  ProParamvalue value{};
  value.type = kindOfTypeCode(code);
  switch (code) {
    case kTypeInteger: value.value.i_val = readIntegerForTypeChange(text); break;
    case kTypeDouble: value.value.d_val = readDoubleForTypeChange(text); break;
    case kTypeBoolean: value.value.l_val = typeChangeMeansTrue(text) ? 1 : 0; break;
    default: {
      // Cutting to 80 characters leaves the last of the 81 places for the terminator.
      const std::u16string cut = cutText(text, 80);
      std::copy(cut.begin(), cut.end(), value.value.s_val);
      value.value.s_val[cut.size()] = 0;
    }
  }
  return value;
}

// Both tests must hold: the owner carries no item id of its own and its type is the model's type.
// A parameter of an item inside the model fails them, and so does one whose model type cannot be
// read.
bool isOwnedByModel(const ProParameter& parameter) {
  ProMdlType type{};
  if (ProMdlTypeGet(parameter.owner.owner, &type) != PRO_TK_NO_ERROR) return false;
  return parameter.owner.id == -1 && parameter.owner.type == static_cast<int>(type);
}

// Pass 2, type unchanged: the new text in the parameter's own type.
static void writeValue(ProParameter* parameter, const ProParamvalue& current,
                       ProParamvalueType kind, std::u16string_view valueTemplate) {
  ParameterEditState& s = parameterEditState();
  const std::u16string name(parameter->id);
  std::u16string text;
  bool didNotFit = false;
  // "@para@" in the value stands for the present value.
  if (substituteItem(text, kValueCapacity, valueTemplate, s.model, parameterValueText(current),
                     &didNotFit) != 0 ||
      didNotFit) {
    // What did not fit came back as "FAILURE": that is no value for a parameter.
    writeLogLine(formatMessage(msg::kParameterNotSetReplacementErrors, name), LOG_ERROR);
    return;
  }

  // Each case fills `next` and prepares its success line, and each failure returns before the
  // write below, so the parameter keeps its former value. For example, "@para@0" on an Integer 5
  // gives the text "50", which is read and written as 50.
  ProParamvalue next{};
  std::u16string success;
  switch (kind) {
    case PRO_PARAM_STRING:
      if (ProParamvalueSet(&next, text.c_str(), PRO_PARAM_STRING) != PRO_TK_NO_ERROR) {
        writeLogLine(u"Parameter - Failure in ProParamvalueSet - String", LOG_ERROR);
        return;
      }
      success = formatMessage(msg::kSetValueToText, name, text);
      break;
    case PRO_PARAM_DOUBLE: {
      const std::optional<double> d = readDoubleForWrite(text);
      if (!d) {
        writeLogLine(formatMessage(msg::kCastToDoubleFailed, name, text), LOG_ERROR);
        return;
      }
      if (ProParamvalueSet(&next, &*d, PRO_PARAM_DOUBLE) != PRO_TK_NO_ERROR) {
        writeLogMessage(msg::kProParamvalueSetDoubleFailed, LOG_ERROR);
        return;
      }
      success = formatMessage(msg::kSetValueToDouble, name, *d);
      break;
    }
    case PRO_PARAM_INTEGER: {
      // A text without digits is not a failure, as it reads as 0; only a number outside the int
      // range is refused here.
      const std::optional<int> i = readIntegerForWrite(text);
      if (!i) {
        writeLogLine(formatMessage(msg::kCastToIntegerFailed, name, text), LOG_ERROR);
        return;
      }
      if (ProParamvalueSet(&next, &*i, PRO_PARAM_INTEGER) != PRO_TK_NO_ERROR) {
        writeLogMessage(msg::kProParamvalueSetIntegerFailed, LOG_ERROR);
        return;
      }
      success = formatMessage(msg::kSetValueToInteger, name, *i);
      break;
    }
    case PRO_PARAM_BOOLEAN: {
      // There is no failure for an unknown word: whatever is not recognised as true is written as
      // false. The log line shows the resulting value, not the text that was given.
      const bool on = valueWriteMeansTrue(text);
      // ProParamvalueSet takes an untyped pointer, so the variable must have the width of the
      // boolean member, a short; passing the bool itself would make it read beyond one byte.
      const short flag = on ? 1 : 0;
      if (ProParamvalueSet(&next, &flag, PRO_PARAM_BOOLEAN) != PRO_TK_NO_ERROR) {
        writeLogMessage(msg::kProParamvalueSetBooleanFailed, LOG_ERROR);
        return;
      }
      success = formatMessage(msg::kSetValueToText, name, on ? u"true" : u"false");
      break;
    }
    default: return;
  }

  // The success line follows the write, so the log never claims a value the model
  // does not hold.
  const ProError written = ProParameterValueWithUnitsSet(parameter, &next, nullptr);
  if (written != PRO_TK_NO_ERROR) {
    writeLogLine(format("Failure while ProParameterValueWithUnitsSet: parameter '%s' keeps its "
                        "value (status %d)",
                        name, static_cast<int>(written)),
                 LOG_ERROR);
    return;
  }
  writeLogIndented(success, LOG_INFO, 4);
  // Reached only after a successful write, so refused or failed values do not mark anything as
  // changed.
  markChanged(1);
}

// The type pass must run before the value pass. With `totype` "2" on an Integer parameter, pass 1
// changes the type to Double, and pass 2 then finds equal types and writes the value. If the type
// still differs in pass 2, nothing is written.
void setParameterValue(ProParameter* parameter) {
  ParameterEditState& s = parameterEditState();
  OverrideConsumer consume;
  // Set before any check, so it tells that a parameter was handed in, not that its value was
  // stored.
  s.valueWritten = 1;
  const bool overridden = s.overrideType != kNoOverride;
  // The override code goes through the same text test as the attribute, so an override of -1
  // becomes "-1" and is refused below like any other unknown type.
  const std::u16string typeText = overridden ? format("%d", s.overrideType) : attribute(u"totype");
  const std::u16string valueTemplate = overridden ? s.overrideValue : attribute(u"value");
  const std::u16string name(parameter->id);

  ProParamvalue current{};
  readParameterValue(parameter, &current);
  ProParamvalueType kind{};
  if (ProParamvalueTypeGet(&current, &kind) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Failure in ProParamvalueTypeGet()", LOG_ERROR);
    // Void has no type code, so this ends in the "not editable" refusal below instead of a write
    // with an unknown kind.
    kind = PRO_PARAM_VOID;
  }

  ProParameterDriver driver = PRO_PARAMDRIVER_NONE;
  // A driven parameter gets its value from its relation, function or other parameter, so it is
  // refused before either pass. If the driver cannot be read, the parameter is treated as free.
  if (ProParameterDrivertypeGet(parameter, &driver) == PRO_TK_NO_ERROR) {
    const std::optional<msg::Id> message =
        driver == PRO_PARAMDRIVER_RELATION   ? msg::kParameterRelationDriven
        : driver == PRO_PARAMDRIVER_FUNCTION ? msg::kParameterFunctionDriven
        : driver == PRO_PARAMDRIVER_PARAM    ? std::optional(msg::kParameterParameterDriven)
                                             : std::nullopt;
    if (message) {
      writeLogLine(formatMessage(*message, name), LOG_ERROR);
      return;
    }
  }

  if (kind == PRO_PARAM_NOTE_ID) {
    writeLogLine(u"The Id Note Parameter is not supported by this action", LOG_ERROR);
    return;
  }
  const int own = typeCodeOfKind(kind);
  if (own < 0) {
    writeLogLine(u"This parameter is not editable (not completely created)", LOG_ERROR);
    return;
  }
  // Only "0" to "3" name a type: any other text would re-create the parameter on every
  // type pass, and the handlers repeat their pass while parameters are re-created.
  const std::optional<int> target = typeCodeOfText(typeText);
  if (!target) {
    writeLogLine(format("The type '%s' is not 0 (String), 1 (Integer), 2 (Double) or 3 "
                        "(Boolean); parameter '%s' is not changed",
                        typeText, name),
                 LOG_ERROR);
    return;
  }
  if (*target != own) {
    // The parameter is deleted and created again in this call, so nothing after it uses
    // `parameter`, and the return follows at once.
    if (s.pass == 1) changeParameterType(parameter, *target);
    return;
  }
  if (s.pass == 2) writeValue(parameter, current, kind, valueTemplate);
}

ProError editParameterVisitAction(ProParameter* parameter, ProError, ProAppData) {
  ParameterEditState& s = parameterEditState();
  const std::u16string written = attribute(u"name");
  std::u16string search = written;
  // Placeholders are resolved against the parameter's own model, and only for parameters the model
  // owns directly; for others the search text stays as written.
  if (isOwnedByModel(*parameter))
    substitutePlaceholders(search, kSearchCapacity, written, ownerModel(*parameter));
  const std::u16string searchIn = attribute(u"searchin");
  const std::u16string name(parameter->id);

  if (searchIn == u"1") {
    if (matchName(search, name) == 1) {
      writeLogIndented(name, LOG_INFO, 3);
      setParameterValue(parameter);
      // Counts hits by name, including those setParameterValue then refuses. Hits by value are not
      // counted.
      ++s.nameMatchCount;
    }
    return PRO_TK_NO_ERROR;
  }
  if (searchIn != u"2") {
    writeLogLine(u"Error in xml", LOG_ERROR);
    // The attribute is the same for each parameter of the visit, so going on would only repeat the
    // message.
    return PRO_TK_ABORT;
  }

  ProParamvalue value{};
  readParameterValue(parameter, &value);
  ProParamvalueType kind{};
  if (ProParamvalueTypeGet(&value, &kind) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Failure in ProParamvalueTypeGet()", LOG_ERROR);
    kind = PRO_PARAM_VOID;
  }
  switch (kind) {
    case PRO_PARAM_BOOLEAN: {
      short flag = 0;
      if (ProParamvalueValueGet(&value, kind, &flag) != PRO_TK_NO_ERROR) {
        writeLogMessage(msg::kProParamvalueGetBooleanFailed, LOG_ERROR);
        break;
      }
      if (searchFindsBoolean(search, flag != 0)) setParameterValue(parameter);
      break;
    }
    case PRO_PARAM_STRING: {
      ProLine text{};
      if (ProParamvalueValueGet(&value, kind, text) != PRO_TK_NO_ERROR) {
        writeLogMessage(msg::kProParamvalueGetStringFailed, LOG_ERROR);
        break;
      }
      if (matchName(search, text) == 1) setParameterValue(parameter);
      break;
    }
    case PRO_PARAM_INTEGER: {
      // This check is needed because readIntegerForWrite is lenient: it would read "abc" as 0 and
      // so find the parameters holding 0, and "12abc" as 12.
      if (matchName(u"/^-{0,1}\\d+$/", search) != 1) {
        // Only a warning, and the visit goes on: the same search text may still match a String or
        // Boolean parameter later.
        writeLogLine(format("%s - Integer can't compared with not a number", name), LOG_WARNING);
        break;
      }
      int number = 0;
      if (ProParamvalueValueGet(&value, kind, &number) != PRO_TK_NO_ERROR) {
        writeLogMessage(msg::kProParamvalueGetIntegerFailed, LOG_ERROR);
        break;
      }
      const std::optional<int> wanted = readIntegerForWrite(search);
      // "99999999999" passes the digit pattern but has no int value, so `wanted` is empty and
      // nothing is found.
      if (wanted && *wanted == number) setParameterValue(parameter);
      break;
    }
    case PRO_PARAM_DOUBLE: {
      // A digit must come first, after an optional minus: "1.5e-3" passes, while ".5" and "+5" do
      // not.
      if (matchName(u"/^-{0,1}\\d+[\\d,e,-]*\\.{0,1}[\\d,e,-]*$/", search) != 1) {
        writeLogLine(format("%s - Double can't compared with not a number", name), LOG_WARNING);
        break;
      }
      double number = 0;
      if (ProParamvalueValueGet(&value, kind, &number) != PRO_TK_NO_ERROR) {
        writeLogMessage(msg::kProParamvalueGetDoubleFailed, LOG_ERROR);
        break;
      }
      const std::optional<double> wanted = readDoubleForWrite(search);
      // Exact comparison without a tolerance: a stored 0.3333333333 is not found by "0.3333".
      if (wanted && *wanted == number) setParameterValue(parameter);
      break;
    }
    case PRO_PARAM_NOTE_ID:
      writeLogLine(u"NoteID is not supported", LOG_ERROR);
      return PRO_TK_ABORT;
    default:
      writeLogLine(u"This parameter is not editable (not completely created)", LOG_ERROR);
      return PRO_TK_ABORT;
  }
  return PRO_TK_NO_ERROR;
}

}  // namespace zam
