/*
 * Answers whether an action applies to a model and runs the single-model tests behind such
 * answers. checkActionFilter looks at the switch for the model's type first and asks the extended
 * filters only when that switch lets the model through. The instance, generic and skeleton tests
 * read the type through typeOrLog, so a model whose type can't be read logs an error and answers
 * 3. checkActionFilter and isDrawing query the type themselves and log no failure.
 */
#include "engine/frame/applicability.h"

#include <optional>

#include "engine/filters/extended_filters.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// Manufacturing models share the assembly switch. nullptr means the type has no switch, and the
// caller then skips the switch test.
const char16_t* switchOfType(ProMdlType type) {
  switch (type) {
    case PRO_MDL_PART: return u"forPRT";
    case PRO_MDL_ASSEMBLY:
    case PRO_MDL_MFG: return u"forASM";
    case PRO_MDL_DRAWING: return u"forDRW";
    default: return nullptr;
  }
}

// The model's type, or nullopt after logging the failure as the tests do.
std::optional<ProMdlType> typeOrLog(ProMdl model) {
  ProMdlType type{};
  if (ProMdlTypeGet(model, &type) != PRO_TK_NO_ERROR) {
    writeLogMessage(msg::kProMdlTypeGetFailed, LOG_ERROR);
    return std::nullopt;
  }
  return type;
}

}  // namespace

int checkActionFilter(XmlElement* action, ProMdl model) {
  writeLogIndented(u"Filter", LOG_INFO, 1);
  ProMdlType type{};
  if (model && ProMdlTypeGet(model, &type) == PRO_TK_NO_ERROR) {
    if (const char16_t* name = switchOfType(type)) {
      const XmlAttribute* attribute = getAttribute(action, name);
      // A missing switch refuses the model just as "false" does; other values, even an empty one,
      // let it through.
      if (!attribute || attribute->value == u"false") return 2;
    }
  }
  if (getAttributeValue(action, u"forEF") == u"true") return evaluateExtendedFilters(action, model);
  return 0;
}

int isInstance(ProMdl model) {
  writeLogMessage(msg::kExtendedFilterIsInstance, LOG_DEBUG);
  const auto type = typeOrLog(model);
  // The extended filters count 3 as a failure whatever `filtertype` asks for, so a drawing fails
  // both this test and its negation.
  if (!type || *type == PRO_MDL_DRAWING) return kConditionNotApplicable;
  ProName generic{};
  // Stays -1 unless the host fills in a type, so a success that names no generic type doesn't
  // count as an instance.
  int genericType = -1;
  const ProError status =
      ProFaminstanceImmediategenericinfoGet(model, generic, reinterpret_cast<ProMdlType*>(&genericType));
  ProName own{};
  ProMdlNameGet(model, own);
  return status == PRO_TK_NO_ERROR && genericType != -1 &&
                 std::u16string_view(generic) != std::u16string_view(own)
             ? kConditionTrue
             : kConditionFalse;
}

int isGeneric(ProMdl model) {
  writeLogMessage(msg::kExtendedFilterIsGeneric, LOG_DEBUG);
  const auto type = typeOrLog(model);
  if (!type || *type == PRO_MDL_DRAWING) return kConditionNotApplicable;
  return ProSolidFamtableCheck(model) == PRO_TK_NO_ERROR ? kConditionTrue : kConditionFalse;
}

int isSkeleton(ProMdl model) {
  if (!typeOrLog(model)) return kConditionNotApplicable;
  ProBoolean skeleton = PRO_B_FALSE;
  return ProMdlIsSkeleton(model, &skeleton) == PRO_TK_NO_ERROR && skeleton ? kConditionTrue
                                                                          : kConditionFalse;
}

bool isDrawing(ProMdl model) {
  ProMdlType type = PRO_MDL_UNUSED;
  return model && ProMdlTypeGet(model, &type) == PRO_TK_NO_ERROR && type == PRO_MDL_DRAWING;
}

ProMdl retrieveModelByFileName(std::string_view fileName, std::string_view typeText) {
  std::u16string name = cutText(fromUtf8(fileName), kPathChars);
  if (name.size() < 4) return nullptr;
  // Drops the last four characters, whatever they are: "bracket.prt" has 11 and leaves "bracket".
  name.resize(name.size() - 4);
  ProMdlType type = PRO_MDL_PART;
  if (typeText == "ASM") type = PRO_MDL_ASSEMBLY;
  else if (typeText == "DRW") type = PRO_MDL_DRAWING;
  ProMdl model = nullptr;
  if (ProMdlnameRetrieve(name.c_str(), type, &model) != PRO_TK_NO_ERROR) return nullptr;
  return model;
}

}  // namespace zam
