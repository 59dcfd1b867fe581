// The machinery through which parameter actions change existing parameters: writing a
// value given as text in the parameter's own type, changing a parameter's type or name
// (with its family-table values), and the visit that finds the parameters an action
// means. Handlers set the ParameterEditState right before they call in or start a visit.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/readers/xml_reader.h"
#include "toolkit/toolkit.h"

namespace zam {

// Parameter type codes: the values of `totype` and of the override type code.
constexpr int kTypeString = 0;
constexpr int kTypeInteger = 1;
constexpr int kTypeDouble = 2;
constexpr int kTypeBoolean = 3;
constexpr int kTypeRename = -1;   // changeParameterType: keep the type, take a new name
constexpr int kNoOverride = -2;

struct SavedFamilyValue {
  std::u16string name;   // the generic's or the instance's name
  std::u16string value;  // the value as text
};

struct ParameterEditState {
  XmlElement* action = nullptr;   // `totype`, `value`, `name`, `searchin` come from it
  ProMdl model = nullptr;         // values are substituted against it
  int pass = 1;                   // 1 type pass, 2 value pass
  int overrideType = kNoOverride; // replaces `totype` for the next setParameterValue
  std::u16string overrideValue;   // replaces `value` while an override type is set
  int recreationCount = 1;        // raised by every parameter re-created
  int nameMatchCount = 0;
  int valueWritten = 0;           // set by every setParameterValue
  std::u16string parameterName;   // the name a re-created parameter gets
  int lastStatus = 0;
  std::vector<SavedFamilyValue> savedValues;  // during one type change
  std::optional<ProParameter> columnParameter;  // whose column the column test looks for
};

ParameterEditState& parameterEditState();
// Back to the state a handler starts from.
void resetParameterEditState();

// "String", "Integer", "Double", "Boolean" for 0 to 3, "new Name" for -1, else "".
std::u16string_view parameterTypeText(int code);
// The type code of a value kind, -1 for kinds no routine changes (notes, void).
int typeCodeOfKind(ProParamvalueType kind);
// The type code a `totype` text names: exactly "0" to "3"; nullopt for anything else.
std::optional<int> typeCodeOfText(std::u16string_view text);

// A value as text: strings unchanged, "true"/"false", "%d", "%f"; "" for other kinds.
std::u16string parameterValueText(const ProParamvalue& value);

// The words each routine reads as true.
// setParameterValue: "true" or "yes" matched by the text used as a name pattern, or "1".
bool valueWriteMeansTrue(std::u16string_view text);
// changeParameterType and the restore of instance values: exactly "true", "1",
// "1.000000", "yes", "y" or "ja".
bool typeChangeMeansTrue(std::u16string_view text);
// The value searches: whether `search` finds a Boolean parameter of value `value`.
bool searchFindsBoolean(std::u16string_view search, bool value);

// setParameterValue's number readings: a decimal number as the C library reads it
// (leading blanks, sign, digits; what follows is ignored; no digits read as 0);
// nullopt when the number is out of range.
std::optional<int> readIntegerForWrite(std::u16string_view text);
std::optional<double> readDoubleForWrite(std::u16string_view text);
// The readings of a type change: the same, with an integer out of range held to the
// nearest integer that exists.
int readIntegerForTypeChange(std::u16string_view text);
double readDoubleForTypeChange(std::u16string_view text);
// The value record a type change writes: `text` converted to type `code` (0 to 3).
ProParamvalue typeChangeValue(std::u16string_view text, int code);

// Writes the value, or starts the type change, of one parameter (see the state's pass
// and override fields).
void setParameterValue(ProParameter* parameter);
// Deletes the parameter and creates it again with type `target` (0 to 3), or with the
// state's parameter name for kTypeRename, carrying description, designation and
// family-table values over. When the new parameter cannot be created the old one is
// created again with its former value.
void changeParameterType(ProParameter* parameter, int target);
// The visit action that finds the parameters the current action means and hands them
// to setParameterValue: 0 go on, -25 stop.
ProError editParameterVisitAction(ProParameter* parameter, ProError status, ProAppData data);

// Family-table helpers of the type change.
int getInstanceParameterText(ProModelitem* item, std::u16string_view name,
                             ProFaminstance* instance);
ProError saveInstanceValuesVisitAction(ProFaminstance* instance, ProError status, ProAppData flag);
ProError restoreInstanceValuesVisitAction(ProFaminstance* instance, ProError status,
                                          ProAppData target);
ProError isParameterColumnVisitAction(ProFamtableItem* item, ProError status, ProAppData data);

// The owner's model of a parameter, its name and whether a model owns it directly.
bool isOwnedByModel(const ProParameter& parameter);

}  // namespace zam
