/*
 * Two entry points answer other applications: one unpacks labelled arguments, finds the model,
 * parses the XML and hands an action to the dispatcher; the other builds an output array holding
 * the version text. Both report through a host status.
 */
#include "shell/entry_points/exported_functions.h"

#include "engine/frame/dispatcher.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "foundation/readers/xml_reader.h"
#include "toolkit/toolkit.h"

namespace zam {

ProMdlType modelTypeFromText(std::u16string_view text) {
  // The size is unsigned: for "AS", 2 - 3 would wrap round and substr would throw.
  if (text.size() < 3) return PRO_MDL_PART;
  const std::u16string_view last = text.substr(text.size() - 3);
  if (sys::equalsIgnoreCase(last, u"ASM")) return PRO_MDL_ASSEMBLY;
  if (sys::equalsIgnoreCase(last, u"DRW")) return PRO_MDL_DRAWING;
  return PRO_MDL_PART;
}

namespace {

// Looks an argument up; its wide text is taken only when it is one.
ProError wideArgument(ProArgument* inputs, const char16_t* label, const char16_t** text) {
  // A value of another type leaves *text untouched while the status still reports success, so
  // callers start from null and test the pointer.
  ProValueData value{};
  const ProError status = ProArgumentByLabelGet(inputs, label, &value);
  if (status == PRO_TK_NO_ERROR && value.type == PRO_VALUE_TYPE_WSTRING && value.v.w)
    *text = value.v.w;
  return status;
}

}  // namespace

}  // namespace zam

using namespace zam;

ProError runFunction(ProArgument* inputs, ProArgument** /*outputs*/) {
  const char16_t* nameArg = nullptr;
  const char16_t* typeArg = nullptr;
  const char16_t* xml = nullptr;
  int status = wideArgument(inputs, u"MDL_NAME", &nameArg);
  status = wideArgument(inputs, u"MDL_TYPE", &typeArg);
  status = wideArgument(inputs, u"XML", &xml);

  std::u16string name = nameArg ? cutText(std::u16string_view(nameArg), kNameChars) : u"";
  std::u16string typeText = typeArg ? cutText(std::u16string_view(typeArg), kNameChars) : u"";
  // One leading dot goes, so ".ASM" reaches the dispatcher as "ASM".
  if (!typeText.empty() && typeText.front() == u'.') typeText.erase(0, 1);
  ProMdl model = nullptr;
  // Without a name the model stays null, and the action can still be dispatched.
  if (!name.empty()) {
    status = ProMdlInit(name.c_str(), modelTypeFromText(typeText), &model);
    if (!model) writeLogIndented(u"MDL == NULL", LOG_INFO, 1);
  }
  if (status != PRO_TK_NO_ERROR) return static_cast<ProError>(status);

  const XmlTree root = parseXml(xml ? xml : u"");
  // Only the first child of the document element is run; later siblings are ignored.
  XmlElement* document = getChild(root.get(), 0);
  XmlElement* action = document ? getChild(document, 0) : nullptr;
  // A text without a document element or without an action names nothing to run.
  if (!action) return PRO_TK_E_NOT_FOUND;
  return static_cast<ProError>(dispatchAction(action, &model, name, typeText));
}

ProError getVersion(ProArgument* /*inputs*/, ProArgument** outputs) {
  if (!outputs) return PRO_TK_BAD_INPUTS;
  ProError status = ProArrayAlloc(0, sizeof(ProArgument), 1, reinterpret_cast<void**>(outputs));
  if (status != PRO_TK_NO_ERROR) return status;
  // Zeroed first, since the copy below brings no terminator for the label.
  ProArgument argument{};
  const std::u16string label = u"VERSION";
  std::copy(label.begin(), label.end(), argument.label);
  status = ProValuedataWstringSet(&argument.value, getSettings().versionText.c_str());
  if (status != PRO_TK_NO_ERROR) return status;
  status = ProArrayObjectAdd(reinterpret_cast<void**>(outputs), -1, 1, &argument);
  // Once added, the string belongs to the array's element; only a failed add leaves it to be freed
  // here.
  if (status != PRO_TK_NO_ERROR) ProWstringFree(argument.value.v.w);
  return status;
}
