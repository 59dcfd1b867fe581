// Creating parameters from the numbered descriptions of an action (`name_0`, `type_0`,
// `value_0`, ...): on the model, on its current material and on the features a
// selection picks; a model's new parameters optionally become family-table columns.
#include "actions/parameters/add_parameters.h"

#include <optional>
#include <string>

#include "engine/frame/action_frame.h"
#include "engine/frame/applicability.h"
#include "foundation/settings/helpers.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/text/name_pattern.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "actions/parameters/parameter_values.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

constexpr size_t kTextCapacity = 260;
constexpr size_t kDescriptionLimit = 80;
constexpr int kDefaultCount = 100;
// Beyond this a count is a typing error; reading that many attribute names would hold
// the run for no parameter.
constexpr int kMaxCount = 10000;
// The routine's answer when a name is taken by a dimension; the remaining indexes of
// the action are not read.
constexpr ProError kNameIsDimension = PRO_TK_ABORT;

std::u16string slot(std::u16string_view stem, int index) {
  return std::u16string(stem) + u"_" + sys::utf8ToUtf16(std::to_string(index));
}

// A whole decimal number ("12", "-3"); nullopt for anything else or one beyond int.
std::optional<int> readWholeInteger(std::u16string_view text) {
  size_t at = !text.empty() && text[0] == u'-' ? 1 : 0;
  if (at == text.size() || text.size() - at > 9) return std::nullopt;
  long value = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < u'0' || text[at] > u'9') return std::nullopt;
    value = value * 10 + (text[at] - u'0');
  }
  return static_cast<int>(text[0] == u'-' ? -value : value);
}

// The number of indexes to read: 100 without `count`; nullopt (logged) for a count that
// is no whole number of 0 to 10 000.
std::optional<int> indexCount(const XmlElement* action) {
  const XmlAttribute* count = getAttribute(action, u"count");
  if (!count) return kDefaultCount;
  const std::u16string_view text = getAttributeValue(action, u"count");
  if (text.empty()) return kDefaultCount;
  int value = 0;
  bool number = text.size() <= 5;
  for (char16_t ch : text) {
    if (ch < u'0' || ch > u'9') number = false;
    else value = value * 10 + (ch - u'0');
  }
  if (!number || value > kMaxCount) {
    writeLogLine(format("The attribute count '%s' is no number of 0 to %d; no parameter is created",
                        text, kMaxCount),
                 LOG_ERROR);
    return std::nullopt;
  }
  return value;
}

// Substitutes an attribute for the owner's model, with the item label when one is given.
// False when the result did not fit: "FAILURE" is never a parameter's name or value.
bool substituteFor(std::u16string& out, std::u16string_view text, ProMdl model,
                   const std::u16string* label) {
  bool didNotFit = false;
  const int status = label ? substituteItem(out, kTextCapacity, text, model, *label, &didNotFit)
                           : substitutePlaceholders(out, kTextCapacity, text, model, &didNotFit);
  return status == 0 && !didNotFit;
}

// Fills the value record of `type_%d`: another type text is no type, and a value the
// record cannot hold (a text over 80 characters, a number out of range) fails.
enum class ValueRead { kFilled, kUnknownType, kFailed };
ValueRead readValue(std::u16string_view type, const std::u16string& text, ProParamvalue* value) {
  ProError status = PRO_TK_GENERAL_ERROR;
  if (type == u"String") {
    status = ProParamvalueSet(value, text.c_str(), PRO_PARAM_STRING);
  } else if (type == u"Integer") {
    if (const std::optional<int> number = readIntegerForWrite(text))
      status = ProParamvalueSet(value, &*number, PRO_PARAM_INTEGER);
  } else if (type == u"Double") {
    if (const std::optional<double> number = readDoubleForWrite(text))
      status = ProParamvalueSet(value, &*number, PRO_PARAM_DOUBLE);
  } else if (type == u"Boolean") {
    const short flag = text == u"true" ? 1 : 0;
    status = ProParamvalueSet(value, &flag, PRO_PARAM_BOOLEAN);
  } else {
    return ValueRead::kUnknownType;
  }
  return status == PRO_TK_NO_ERROR ? ValueRead::kFilled : ValueRead::kFailed;
}

ProError dimensionSymbolVisitAction(ProDimension* dimension, ProError, ProAppData data) {
  const std::u16string& name = *static_cast<const std::u16string*>(data);
  ProName symbol{};
  if (ProDimensionSymbolGet(dimension, symbol) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  return matchName(name, symbol) == 1 ? kNameIsDimension : PRO_TK_NO_ERROR;
}

// Whether `name` is taken by a dimension of a part or assembly (logged).
bool nameIsDimension(ProMdl model, std::u16string name) {
  ProMdlType type{};
  if (!model || ProMdlTypeGet(model, &type) != PRO_TK_NO_ERROR ||
      (type != PRO_MDL_PART && type != PRO_MDL_ASSEMBLY))
    return false;
  if (ProSolidDimensionVisit(model, PRO_B_FALSE, dimensionSymbolVisitAction, nullptr, &name) ==
      kNameIsDimension) {
    writeLogMessage(msg::kNameUsedAsDimension, LOG_ERROR);
    return true;
  }
  if (ProSolidDimensionVisit(model, PRO_B_TRUE, dimensionSymbolVisitAction, nullptr, &name) ==
      kNameIsDimension) {
    writeLogMessage(msg::kNameUsedAsReferenceDimension, LOG_ERROR);
    return true;
  }
  return false;
}

void setDesignation(ProParameter* parameter, bool designate) {
  if (designate) ProParameterDesignationAdd(parameter);
  else ProParameterDesignationRemove(parameter);
}

// A new parameter takes its description and, when `desig` is there, its designation.
void completeNewParameter(ProParameter* parameter, const XmlElement* action, int index, int level) {
  writeLogIndentedMessage(msg::kParameterCreated, LOG_INFO, level + 1);
  if (getAttribute(action, slot(u"description", index))) {
    const std::u16string description(getAttributeValue(action, slot(u"description", index)));
    if (description.size() > kDescriptionLimit) {
      writeLogLine(u"Can't set description with more than 80 characters", LOG_ERROR);
    } else {
      writeLogIndentedMessage(msg::kSetDescription, LOG_INFO, level + 1);
      ProParameterDescriptionSet(parameter, description.c_str());
    }
  }
  if (getAttribute(action, u"desig")) {
    writeLogIndentedMessage(msg::kSetDesignated, LOG_INFO, level + 1);
    setDesignation(parameter, getAttributeValue(action, slot(u"designated", index)) == u"true");
  }
  markChanged(1);
}

// An existing parameter keeps its value; `descr` and `desig` "true" update the rest.
void updateExistingParameter(ProModelitem* owner, const std::u16string& name,
                             const XmlElement* action, int index, int level) {
  writeLogIndentedMessage(msg::kParameterExistsAlready, LOG_INFO, level + 1);
  ProParameter parameter{};
  if (ProParameterInit(owner, name.c_str(), &parameter) != PRO_TK_NO_ERROR) return;
  if (getAttributeValue(action, u"descr") == u"true" &&
      getAttribute(action, slot(u"description", index))) {
    const std::u16string description =
        cutText(getAttributeValue(action, slot(u"description", index)), kDescriptionLimit);
    writeLogIndentedMessage(msg::kSetDescription, LOG_INFO, level + 1);
    ProParameterDescriptionSet(&parameter, description.c_str());
  }
  if (getAttributeValue(action, u"desig") == u"true") {
    writeLogIndentedMessage(msg::kSetDesignated, LOG_INFO, level + 1);
    const bool wanted = getAttributeValue(action, slot(u"designated", index)) == u"true";
    ProBoolean designated = PRO_B_FALSE;
    if (ProParameterDesignationVerify(&parameter, &designated) == PRO_TK_NO_ERROR &&
        (designated != PRO_B_FALSE) != wanted)
      setDesignation(&parameter, wanted);
  }
  markChanged(1);
}

void addAsFamilyTableColumn(ProMdl model, ProModelitem* owner, const std::u16string& name,
                            int level) {
  ProFamtable table{};
  ProParameter parameter{};
  ProFamtableItem column{};
  ProError status = ProFamtableInit(model, &table);
  // A model without a table is told apart only by the message's text.
  if (status == PRO_TK_E_NOT_FOUND) status = PRO_TK_NO_CHANGE;
  if (status == PRO_TK_NO_ERROR) status = ProParameterInit(owner, name.c_str(), &parameter);
  if (status == PRO_TK_NO_ERROR) status = ProParameterToFamtableItem(&parameter, &column);
  if (status == PRO_TK_NO_ERROR) status = ProFamtableItemAdd(&table, &column);
  if (status == PRO_TK_NO_ERROR)
    writeLogIndentedMessage(msg::kParameterAddedToFamilyTable, LOG_INFO, level + 1);
  else if (status == PRO_TK_NO_CHANGE || status == PRO_TK_E_FOUND)
    writeLogMessage(msg::kParameterInFamilyTableOrNoTable, LOG_WARNING);
  else
    writeLogMessage(msg::kAddToFamilyTableFailed, LOG_ERROR);
}

}  // namespace

int addParametersFromElement(ProMdl model, ProModelitem* owner, XmlElement* action,
                             int familyTable, int level, const std::u16string* label) {
  const std::optional<int> count = indexCount(action);
  if (!count) return PRO_TK_BAD_INPUTS;
  int last = PRO_TK_NO_ERROR;
  for (int i = 0; i < *count; ++i) {
    if (!getAttribute(action, slot(u"name", i))) continue;
    std::u16string name;
    if (!substituteFor(name, getAttributeValue(action, slot(u"name", i)), model, label)) {
      writeLogLine(format("The name of parameter %d could not be formed; it is not created", i),
                   LOG_ERROR);
      continue;
    }
    writeLogIndented(format("%s:%s", getMessageText(msg::kTryToCreateParameter), name), LOG_INFO,
                     level);
    std::u16string text;
    if (!substituteFor(text, getAttributeValue(action, slot(u"value", i)), model, label)) {
      writeLogLine(format("The value of parameter '%s' could not be formed; it is not created", name),
                   LOG_ERROR);
      continue;
    }
    ProParamvalue value{};
    const ValueRead read = readValue(getAttributeValue(action, slot(u"type", i)), text, &value);
    if (read == ValueRead::kUnknownType) {
      writeLogLine(format("Can't create parameter: %s", name), LOG_ERROR);
      continue;
    }
    if (read == ValueRead::kFailed) {
      // Nothing is created from a record that holds no value.
      writeLogMessage(msg::kProParamvalueSetFailed, LOG_ERROR);
      markChanged(1);
      continue;
    }
    if (nameIsDimension(model, name)) return kNameIsDimension;

    ProUnititem unit{};
    const bool withUnit = !getAttributeValue(action, slot(u"unit", i)).empty();
    if (withUnit) {
      const std::u16string unitName = cutText(getAttributeValue(action, slot(u"unit", i)), 31);
      if (ProUnitInit(model, unitName.c_str(), &unit) != PRO_TK_NO_ERROR) {
        writeLogLine(format("Unknown unit '%s'; parameter '%s' is not created", unitName, name),
                     LOG_ERROR);
        continue;
      }
    }
    ProParameter parameter{};
    last = ProParameterWithUnitsCreate(owner, name.c_str(), &value, withUnit ? &unit : nullptr,
                                       &parameter);
    if (last == PRO_TK_NO_ERROR) {
      completeNewParameter(&parameter, action, i, level);
    } else if (last == PRO_TK_E_FOUND) {
      updateExistingParameter(owner, name, action, i, level);
    } else {
      writeLogLine(format("Can't create parameter: %s", name), LOG_ERROR);
      continue;
    }
    if (familyTable == 1 && model) addAsFamilyTableColumn(model, owner, name, level);
  }
  return last;
}

namespace {

// The label a feature goes by: its name; for an unnamed component the name of its
// model with ".ASM" or ".PRT"; for another unnamed feature its default name.
std::u16string featureLabel(ProFeature* feature) {
  ProName name{};
  if (ProModelitemNameGet(feature, name) == PRO_TK_NO_ERROR && name[0]) return name;
  int type = 0;
  if (ProFeatureTypeGet(feature, &type) == PRO_TK_NO_ERROR && type == PRO_FEAT_COMPONENT) {
    ProMdlType modelType{};
    ProName model{};
    if (ProAsmcompMdlMdlnameGet(feature, &modelType, model) == PRO_TK_NO_ERROR)
      return std::u16string(model) + (modelType == PRO_MDL_ASSEMBLY ? u".ASM" : u".PRT");
    return {};
  }
  if (ProModelitemDefaultnameGet(feature, name) == PRO_TK_NO_ERROR) return name;
  return {};
}

}  // namespace

ProError featureParameterVisitAction(ProFeature* feature, ProError, ProAppData data) {
  XmlElement* action = static_cast<XmlElement*>(data);
  const std::u16string label = featureLabel(feature);
  const std::u16string_view feat = getAttributeValue(action, u"feat");
  bool picked = false;
  bool last = false;
  if (feat == u"1") {
    int type = 0;
    picked = ProFeatureTypeGet(feature, &type) == PRO_TK_NO_ERROR &&
             type == featureTypeFromIndex(getAttributeValue(action, u"feattype"));
  } else if (feat == u"2") {
    picked = last = readWholeInteger(getAttributeValue(action, u"featid")) == feature->id;
  } else if (feat == u"3") {
    picked = true;
  } else if (feat == u"4") {
    std::u16string pattern;
    substitutePlaceholders(pattern, kTextCapacity, getAttributeValue(action, u"featname"),
                           feature->owner);
    picked = last = matchName(pattern, label) == 1;
  }
  if (!picked) return PRO_TK_NO_ERROR;
  writeLogIndented(format("KE: %d %s", feature->id, label), LOG_INFO, 1);
  const int familyTable = getAttributeValue(action, u"famtab") == u"true" ? 1 : 0;
  addParametersFromElement(feature->owner, feature, action, familyTable, 2, &label);
  return last ? PRO_TK_CONTINUE : PRO_TK_NO_ERROR;
}

int addModelParameter(ActionContext& c) {
  int familyTable = 0;
  if (isInstance(c.model) == 1) {
    if (c.attribute(u"forInstances") == u"false") {
      writeLogMessage(msg::kModelIsInstanceActionCanceled, LOG_WARNING);
      return kActionDone;
    }
    writeLogIndentedMessage(msg::kModelIsInstance, LOG_INFO, 1);
  } else if ((c.modelType == u"PRT" || c.modelType == u"ASM" || c.modelType == u".PRT" ||
              c.modelType == u".ASM") &&
             c.attribute(u"forInstances") == u"true" && isGeneric(c.model) == 1) {
    writeLogIndentedMessage(msg::kModelIsGeneric, LOG_INFO, 1);
    familyTable = 1;
  }
  countExecutedAction();
  ProModelitem item{};
  if (ProMdlToModelitem(c.model, &item) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Failure while ProMdlToMdlitem", LOG_ERROR);
    return kActionDone;
  }
  addParametersFromElement(c.model, &item, c.action, familyTable, 1, nullptr);
  return kActionDone;
}

int addMaterialParameter(ActionContext& c) {
  if (isSkeleton(c.model) == 1) {
    writeLogMessage(msg::kModelIsSkeletonActionCanceled, LOG_WARNING);
    return kActionNotApplicable;
  }
  countExecutedAction();
  ProMaterial material{};
  if (ProMaterialCurrentGet(c.model, &material) != PRO_TK_NO_ERROR) {
    writeLogLine(u"No current material found", LOG_ERROR);
    return kActionDone;
  }
  ProModelitem item{};
  if (ProModelitemByNameInit(c.model, PRO_MATERIAL, material.matl_name, &item) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Failure while ProMdlToMdlitem", LOG_ERROR);
    return kActionDone;
  }
  addParametersFromElement(c.model, &item, c.action, 0, 1, nullptr);
  return kActionDone;
}

int addKEParameter(ActionContext& c) {
  // An id that is no number would pick no feature of any model: said once, not per model.
  if (c.attribute(u"feat") == u"2" && !readWholeInteger(c.attribute(u"featid"))) {
    writeLogLine(format("The attribute featid '%s' is no number; no feature is picked",
                        c.attribute(u"featid")),
                 LOG_ERROR);
    return kActionDone;
  }
  ProSolidFeatVisit(c.model, featureParameterVisitAction, nullptr, c.action);
  return kActionDone;
}

}  // namespace zam
