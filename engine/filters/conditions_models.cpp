// Conditions on the model as a whole: drawings of several models, file name and folder,
// unit system, subtype, PDM state, modification, tolerance class, accuracy, insert mode
// and regeneration.
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/frame/applicability.h"
#include "engine/filters/conditions.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/text/name_pattern.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// Covers the two plain answers; the third, kConditionNotApplicable, is returned directly where a
// condition does not fit the model's type.
int answer(bool value) { return value ? kConditionTrue : kConditionFalse; }

// A number written in full ("0.0012", "-3", "1.5e-3"); nullopt for anything the C
// library would read only in part, or reads as something else ("0x1p3", "inf").
std::optional<double> fullNumber(std::u16string_view text) {
  // Without this test an empty text would pass: strtod reads nothing, leaves end on the terminator
  // and gives 0.
  if (text.empty()) return std::nullopt;
  std::string ascii;
  for (char16_t c : text) {
    // Only the characters of a decimal number get through, which keeps out the blanks, hex digits
    // and words strtod would also take. The narrowing cast below relies on it, as every character
    // that passes is ASCII.
    if (!((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E'))
      return std::nullopt;
    ascii += static_cast<char>(c);
  }
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so a value left by an
  // earlier call would reject a good number.
  errno = 0;
  const double value = std::strtod(ascii.c_str(), &end);
  // end must have reached the terminator: "1.5e" stops at the 'e' and "-" at its first character,
  // so both are refused. "1e999" is read to its end but overflows, which ERANGE reports.
  if (*end != '\0' || errno == ERANGE) return std::nullopt;
  return value;
}

}  // namespace

// A model that is not a drawing answers false here, not "not applicable"; only a type that cannot
// be read gives the latter.
int isMultiModelDrawing(ProMdl model) {
  const auto type = conditionModelType(model, LOG_ERROR);
  if (!type) return kConditionNotApplicable;
  if (*type != PRO_MDL_DRAWING) return kConditionFalse;
  ProSolid* solids = nullptr;
  const ProError status = ProDrawingSolidsCollect(model, &solids);
  // A drawing that shows no model is a drawing of fewer than two, not a failure.
  if (status == PRO_TK_E_NOT_FOUND) return kConditionFalse;
  if (status != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't collect solids", LOG_ERROR);
    return kConditionFalse;
  }
  int count = 0;
  const ProError sizeStatus = ProArraySizeGet(solids, &count);
  // Freed before the size status is looked at, so the array is released on the failure path too.
  // Only count is used from here on.
  ProArrayFree(reinterpret_cast<void**>(&solids));
  if (sizeStatus != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't get Size", LOG_ERROR);
    return kConditionFalse;
  }
  return answer(count > 1);
}

int conditionPdmObject(XmlElement*, ProMdl) {
  writeLogLine(u" The function extFilterPdmObject (deprecated since ZQ 7.0) is removed, please update "
               u"to the new Filterversion ",
               LOG_ERROR);
  return kConditionFalse;
}

// Compares the folder part of the model's origin with the pattern in `path`. The attribute is
// taken as written, without the substitution conditionFilename does. Without a model or a readable
// origin the pattern meets an empty folder, and a pattern that cannot be read counts as no match.
int conditionPath(XmlElement* condition, ProMdl model) {
  writeLogMessage(msg::kExtendedFilterPath, LOG_DEBUG);
  ProPath origin{};
  ProPath folder{};
  if (!model || ProMdlOriginGet(model, origin) != PRO_TK_NO_ERROR ||
      ProFileMdlnameParse(origin, folder, nullptr, nullptr, nullptr) != PRO_TK_NO_ERROR)
    folder[0] = 0;
  return answer(matchName(getAttributeValue(condition, u"path"), folder) == 1);
}

// Matches name and extension together, so a part named bracket is compared as "bracket.prt". If
// the extension cannot be read, the bare name is compared; without a model or a name, the text
// starts empty.
int conditionFilename(XmlElement* condition, ProMdl model) {
  writeLogMessage(msg::kExtendedFilterFilename, LOG_DEBUG);
  const auto pattern = substitutedAttribute(condition, u"filename", model, 180);
  if (!pattern) return kConditionFalse;
  ProMdlName name{};
  if (!model || ProMdlMdlnameGet(model, name) != PRO_TK_NO_ERROR) name[0] = 0;
  std::u16string fileName = name;
  ProMdlExtension extension{};
  if (model && ProMdlExtensionGet(model, extension) == PRO_TK_NO_ERROR)
    fileName += u"." + std::u16string(extension);
  // matchName has three outcomes here: 1 for a match, a negative number for a pattern it cannot
  // read, and anything else for no match.
  const int matched = matchName(*pattern, fileName);
  if (matched < 0) {
    // A pattern that cannot be read selects nothing, rather than every model.
    writeLogLine(cutText(format("Filename: the regular expression '%s' is invalid", *pattern), 519),
                 LOG_ERROR);
    return kConditionFalse;
  }
  return answer(matched == 1);
}

// Drawings are not applicable. A failed read is logged but does not end the condition: the name is
// emptied and still compared, so the pattern decides the answer.
int conditionUnitSystem(XmlElement* condition, ProMdl model) {
  writeLogMessage(msg::kExtendedFilterUnitSystem, LOG_DEBUG);
  const auto type = conditionModelType(model, LOG_ERROR);
  if (!type || *type == PRO_MDL_DRAWING) return kConditionNotApplicable;
  ProUnitsystem system{};
  if (ProMdlPrincipalunitsystemGet(model, &system) != PRO_TK_NO_ERROR) {
    writeLogMessage(msg::kProMdlPrincipalunitsystemGetFailed, LOG_ERROR);
    system.name[0] = 0;
  }
  return answer(matchName(getAttributeValue(condition, u"us"), system.name) == 1);
}

// A missing model or a failed query counts as not modified; this condition never answers "not
// applicable".
int conditionIsModified(XmlElement*, ProMdl model) {
  writeLogLine(u"Filter Is modified", LOG_DEBUG);
  ProBoolean modified = PRO_B_FALSE;
  return answer(model && ProMdlModificationVerify(model, &modified) == PRO_TK_NO_ERROR && modified);
}

// `tol` holds one digit: "0" selects models whose class cannot be read, "1" and up the classes
// from PRO_TOLCLASS_FINE on.
int conditionTolerance(XmlElement* condition, ProMdl model) {
  writeLogLine(u"EXTENDED FILTER TOLERANCE", LOG_DEBUG);
  ProMdlType type{};
  if (!model || ProMdlTypeGet(model, &type) != PRO_TK_NO_ERROR || type == PRO_MDL_DRAWING)
    return kConditionNotApplicable;
  const std::u16string tol(getAttributeValue(condition, u"tol"));
  ProModelClass modelClass{};
  ProTolClass tolClass{};
  if (ProSolidModelclassGet(model, &modelClass, &tolClass) != PRO_TK_NO_ERROR) return answer(tol == u"0");
  // The digit below is computed from the class value, so a value outside the known classes must be
  // turned away first, or it would yield some unrelated character.
  if (tolClass < PRO_TOLCLASS_FINE || tolClass > PRO_TOLCLASS_VERY_COARSE) return kConditionFalse;
  // The class value is added to the character '1': a class of value 2 becomes "3" and matches only
  // tol="3".
  return answer(tol == std::u16string(1, static_cast<char16_t>(u'1' + tolClass)));
}

// Compares the model's accuracy with `value` in three steps: the kind of accuracy must fit
// `valtype`, the value must be a full number, and `eq` then chooses the comparison.
int conditionAccuracy(XmlElement* condition, ProMdl model) {
  writeLogLine(u"Extended filter accuracy", LOG_DEBUG);
  const auto type = conditionModelType(model, LOG_ERROR);
  if (!type || *type == PRO_MDL_DRAWING) return kConditionNotApplicable;
  ProAccuracyType accuracyType{};
  double accuracy = 0;
  if (ProSolidAccuracyGet(model, &accuracyType, &accuracy) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Failure while ProSolidAccuracyGet", LOG_ERROR);
    return kConditionFalse;
  }
  const auto valtype = getAttributeValue(condition, u"valtype");
  // Only a contradiction ends the condition; a `valtype` other than "rel" or "abs" accepts both
  // kinds. This comes before the value is parsed, so a model of the wrong kind logs no complaint
  // about a mistyped value.
  if ((valtype == u"rel" && accuracyType == PRO_ACCURACY_ABSOLUTE) ||
      (valtype == u"abs" && accuracyType == PRO_ACCURACY_RELATIVE))
    return kConditionFalse;
  const auto text = substitutedAttribute(condition, u"value", model, 260);
  const auto value = text ? fullNumber(*text) : std::nullopt;
  if (!value) {
    // Read as 0, a missing or mistyped value would select every model finer than nothing.
    writeLogLine(cutText(format("Extended filter accuracy: '%s' is no number",
                                text ? *text : std::u16string(getAttributeValue(condition, u"value"))),
                         519),
                 LOG_ERROR);
    return kConditionFalse;
  }
  // Keeps rounding noise from deciding: against 0.0012, an accuracy of 0.0012 is neither less nor
  // greater, while 0.0011 is less.
  constexpr double kEpsilon = 1e-9;
  const auto eq = getAttributeValue(condition, u"eq");
  if (eq == u"0") return answer(accuracy < *value - kEpsilon);
  // The exact comparison matters for large values: at 1e8 neighbouring doubles lie further apart
  // than the epsilon, so value - kEpsilon rounds back to value and the strict window is empty.
  if (eq == u"1")
    return answer(accuracy == *value || (*value - kEpsilon < accuracy && accuracy < *value + kEpsilon));
  if (eq == u"2") return answer(accuracy > *value + kEpsilon);
  return kConditionFalse;
}

// A failed query counts as not active; drawings and models of unreadable type are not applicable.
int conditionInsertModeIsActive(XmlElement*, ProMdl model) {
  writeLogLine(u"Filter Insert mode is active", LOG_DEBUG);
  const auto type = conditionModelType(model, LOG_ERROR);
  if (!type || *type == PRO_MDL_DRAWING) return kConditionNotApplicable;
  ProBoolean active = PRO_B_FALSE;
  return answer(ProInsertModeIsActive(model, &active) == PRO_TK_NO_ERROR && active);
}

}  // namespace zam

namespace zam {

int conditionModelSubtype(XmlElement* condition, ProMdl model) {
  writeLogMessage(msg::kExtendedFilterModelSubType, LOG_DEBUG);
  ProMdlsubtype subtype = 0;
  if (!model || ProMdlSubtypeGet(model, &subtype) != PRO_TK_NO_ERROR) {
    writeLogMessage(msg::kProMdlTypeGetFailed, LOG_WARNING);
    return kConditionNotApplicable;
  }
  // The first code whose number the pattern matches: "1*" means 1, never 10 to 19.
  const auto pattern = getAttributeValue(condition, u"subtype");
  int wanted = 0;
  // Tries the codes as text in rising order and stops at the first match, so "12" passes over 1 to
  // 11 and sets 12. Codes above 30 are not tried.
  for (int code = 1; code <= 30 && !wanted; ++code)
    if (matchName(pattern, fromUtf8(std::to_string(code))) == 1) wanted = code;
  return answer(subtype == wanted);
}

// Works out one state for the model and answers whether the attribute of that name is "true". The
// server is asked first; if any link of that chain fails, the model's origin decides instead.
int conditionPdmObject2(XmlElement* condition, ProMdl model) {
  writeLogMessage(msg::kExtendedFilterPdmObject, LOG_DEBUG);
  // Every state goes through here, and only the exact text "true" accepts it; any other text
  // refuses the state.
  auto accepts = [condition](const char16_t* state) { return answer(getAttributeValue(condition, state) == u"true"); };
  ProMdlName name{};
  ProMdlExtension extension{};
  if (!model || ProMdlMdlnameGet(model, name) != PRO_TK_NO_ERROR ||
      ProMdlExtensionGet(model, extension) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't read Mdl data", LOG_ERROR);
    return kConditionFalse;
  }
  ProName alias{};
  ProName workspace{};
  ProBoolean checkedOut = PRO_B_FALSE;
  ProBoolean modified = PRO_B_FALSE;
  const std::u16string object = std::u16string(name) + u"." + extension;
  // The calls build on each other: the alias leads to the workspace, and the workspace with
  // "name.extension" to the two flags. The && chain stops at the first failure, before a later
  // call would use a result that was not filled.
  if (ProServerActiveGet(alias) == PRO_TK_NO_ERROR && ProServerWorkspaceGet(alias, workspace) == PRO_TK_NO_ERROR &&
      ProServerObjectIsModified(workspace, object.c_str(), &checkedOut, &modified) == PRO_TK_NO_ERROR) {
    ProModelitem item{};
    ProParameter location{};
    ProParamvalue value{};
    ProParamvalueType type{};
    // The flags count only if the model also carries a non-empty string parameter PTC_WM_LOCATION.
    // The type is checked before s_val is read, because the value is a union.
    if (ProMdlToModelitem(model, &item) == PRO_TK_NO_ERROR &&
        ProParameterInit(&item, u"PTC_WM_LOCATION", &location) == PRO_TK_NO_ERROR &&
        ProParameterValueGet(&location, &value) == PRO_TK_NO_ERROR &&
        ProParamvalueTypeGet(&value, &type) == PRO_TK_NO_ERROR && type == PRO_PARAM_STRING &&
        value.value.s_val[0] != 0) {
      // Checked out is tested before modified, so an object that is both answers for
      // cs_checked_out and not for ws.
      if (checkedOut) return accepts(u"cs_checked_out");
      if (modified) return accepts(u"ws");
      return accepts(u"cs_not_checked_out");
    }
  }
  ProPath origin{};
  const ProError originStatus = ProMdlOriginGet(model, origin);
  const bool originRead = originStatus == PRO_TK_NO_ERROR;
  // A model never saved has no origin: the host answers an empty one or none at all.
  if ((originRead && origin[0] == 0) || originStatus == PRO_TK_E_NOT_FOUND) return accepts(u"never_saved");
  if (originRead) {
    const std::u16string_view text(origin);
    // Letter case is ignored, so an origin starting with "WTWS" counts as ws like one starting
    // with "wtws".
    for (std::u16string_view prefix : {u"wtws", u"wtpub", u"ilws", u"ilcs"})
      if (text.size() >= prefix.size() && sys::equalsIgnoreCase(text.substr(0, prefix.size()), prefix))
        return accepts(u"ws");
  }
  // Reached by an origin with none of the prefixes, and also when reading it failed for a reason
  // other than "not found".
  return accepts(u"hdd");
}

// Tests by doing: the model or drawing is really regenerated, so evaluating this condition can
// change it.
int conditionIsRegenerateable(XmlElement* condition, ProMdl model) {
  writeLogLine(u"Filter Is regenerateable", LOG_DEBUG);
  const auto type = conditionModelType(model, LOG_ERROR);
  if (!type) return kConditionNotApplicable;
  if (*type == PRO_MDL_DRAWING) {
    if (ProDwgDraftRegenerate(model) == PRO_TK_NO_ERROR) return kConditionTrue;
    writeLogMessage(msg::kRegenerateDrawingFailed, LOG_DEBUG);
    return kConditionFalse;
  }
  // Forcing is the default; only the exact text "false" turns it off.
  const bool force = getAttributeValue(condition, u"force") != u"false";
  const int flags = force ? PRO_REGEN_FORCE_REGEN | PRO_REGEN_NO_RESOLVE_MODE : PRO_REGEN_NO_FLAGS;
  ProError status = ProSolidRegenerate(model, flags);
  // Repeats while the host asks for another pass, with three calls at most: the first above and
  // two here. If it still asks after the third, a forced run answers false.
  for (int calls = 1; status == PRO_TK_REGEN_AGAIN && calls < 3; ++calls) status = ProSolidRegenerate(model, flags);
  // Without force the answer comes from the solid's own regeneration state, not from the status of
  // the calls. A state that cannot be read answers true.
  if (!force) {
    ProSolidRegenerationStatus state{};
    return answer(ProSolidRegenerationstatusGet(model, &state) != PRO_TK_NO_ERROR || state == PRO_SOLID_REGENERATED);
  }
  return answer(status == PRO_TK_NO_ERROR);
}

}  // namespace zam
