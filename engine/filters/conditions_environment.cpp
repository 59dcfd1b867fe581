// Conditions on what surrounds the model: files, the running host release, the user
// variables and the process environment. They need no model.
#include "engine/frame/applicability.h"
#include "engine/filters/conditions.h"
#include "foundation/settings/helpers.h"
#include "foundation/text/name_pattern.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "foundation/settings/user_variables.h"
#include "system/codepage.h"
#include "system/environment.h"
#include "system/files.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

int answer(bool value) { return value ? kConditionTrue : kConditionFalse; }

}  // namespace

int conditionFileExists(XmlElement* condition, ProMdl model) {
  writeLogLine(u"Filter File exists", LOG_DEBUG);
  const auto path = substitutedAttribute(condition, u"filename", model, 260);
  if (!path || path->empty()) return kConditionFalse;
  std::string file = toUtf8(*path);
  for (char& c : file)
    if (c == '\\') c = '/';
  // The host keeps its working directory in the session, not as the process's folder;
  // a relative name means a file there, as it does on the home platform.
  if (file[0] != '/') {
    ProPath folder{};
    if (ProDirectoryCurrentGet(folder) == PRO_TK_NO_ERROR) {
      std::string base = toUtf8(folder);
      if (!base.empty() && base.back() != '/') base += '/';
      file = base + file;
    }
  }
  return answer(sys::fileExists(file));
}

int conditionUserVariable(XmlElement* condition, ProMdl model) {
  writeLogLine(u"EXTENDED_FILTER_USER_VARIABLE", LOG_DEBUG);
  const auto name = substitutedAttribute(condition, u"param", model, 260);
  const auto pattern = substitutedAttribute(condition, u"value", model, 260);
  if (!name || !pattern) return kConditionFalse;
  std::u16string value;
  if (!lookUpUserVariable(*name, value)) return kConditionFalse;
  return answer(matchName(*pattern, value) == 1);
}

int conditionEnvironmentVariable(XmlElement* condition, ProMdl model) {
  const auto name = substitutedAttribute(condition, u"param", model, 260);
  const auto pattern = substitutedAttribute(condition, u"value", model, 260);
  std::u16string value;
  if (name && !name->empty()) {
    if (const auto found = sys::getEnvironment(toUtf8(*name))) value = cutText(fromUtf8(*found), kPathChars);
  }
  writeLogLine(u"EXTENDED_FILTER_ENVIRONMENT_VARIABLE", LOG_DEBUG);
  if (!name || !pattern) return kConditionFalse;
  // An unset variable is the empty text, which a pattern such as "" or "*" accepts.
  return answer(matchName(*pattern, value) == 1);
}

int conditionCreoVersion(XmlElement* condition, ProMdl) {
  const std::u16string version = fromUtf8(getCreoVersion());
  for (int release = 2; release <= 11; ++release) {
    const std::u16string attribute = u"creo" + fromUtf8(std::to_string(release));
    const XmlAttribute* accepted = getAttribute(condition, attribute);
    if (!accepted) continue;
    const std::u16string releaseText = u"Creo " + fromUtf8(std::to_string(release)) + u".0";
    if (sys::equalsIgnoreCase(std::u16string_view(version), std::u16string_view(releaseText)))
      return answer(accepted->value == u"true");
  }
  writeLogLine(cutText(format("CreoVersion: Don't know version %s", version), kPathChars), LOG_ERROR);
  return kConditionFalse;
}

}  // namespace zam
