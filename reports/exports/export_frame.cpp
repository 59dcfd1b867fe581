/*
 * Supplies the steps around an export: building a target path, deciding about a file already
 * there, switching the export profile and logging the outcome. Path building passes the action's
 * texts through placeholder substitution and answers nullopt, with the reason logged, as soon as a
 * part is empty or too long. The profile functions form a pair: the result of loadExportProfile
 * has to be handed to restoreExportProfile after the export. No state is kept here between calls.
 */
#include "reports/exports/export_frame.h"

#include <algorithm>
#include <cstdio>

#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "system/files.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

constexpr size_t kPathBuffer = kExportPathChars + 1;

bool endsWith(std::u16string_view text, std::u16string_view end) {
  // The size test comes first because the subtraction would wrap for a text shorter than the
  // ending.
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

bool exportPathFits(std::u16string_view path) {
  if (path.size() <= kExportPathChars) return true;
  writeLogLine(format("The export path is longer than %d characters: %s",
                      static_cast<int>(kExportPathChars), path),
               LOG_ERROR);
  return false;
}

// `folderFromModel` wins over a `folder` that is also given. A `folder` that is present but empty
// is returned as empty, and substituteExportFolder then refuses it.
std::u16string exportFolderText(const XmlElement* action) {
  // Without a folder the target stays where the frame starts: the model's folder.
  if (getAttributeValue(action, u"folderFromModel") == u"true" || !getAttribute(action, u"folder"))
    return u"@mdlpath@";
  return getAttributeValue(action, u"folder");
}

std::u16string joinFolderAndName(std::u16string_view folder, std::u16string_view name) {
  std::u16string joined(folder);
  // An empty folder would give "/name", a path in the root, so callers have to refuse an empty
  // folder before they use the result as a target.
  if (!endsWith(joined, u"/") && !endsWith(joined, u"\\")) joined += u'/';
  joined += name;
  return joined;
}

std::u16string withExtension(std::u16string_view text, std::u16string_view extension,
                             std::initializer_list<std::u16string_view> accepted) {
  // With an empty `accepted` list none_of is true, so the extension is then appended in any case.
  std::u16string result(text);
  if (std::none_of(accepted.begin(), accepted.end(),
                   [&](std::u16string_view end) { return endsWith(text, end); }))
    result += extension;
  return result;
}

std::u16string withoutTrailingExtension(std::u16string_view path,
                                        std::initializer_list<std::u16string_view> extensions) {
  // The first match ends the search and one extension at most is removed: "a.stp.stp" becomes
  // "a.stp". The order of the list matters when one ending is contained in another.
  for (std::u16string_view extension : extensions)
    if (endsWith(path, extension)) return std::u16string(path.substr(0, path.size() - extension.size()));
  return std::u16string(path);
}

std::optional<std::u16string> substituteExportPath(std::u16string_view joined, ProMdl model) {
  if (!exportPathFits(joined)) return std::nullopt;
  std::u16string path;
  // A failed substitution (also a value that leads the path out of its folder) has
  // logged why; a result that did not fit reads "FAILURE",
  // which must never become the name of a file.
  if (substituteFileName(path, kPathBuffer, joined, model) != 0 || path.empty() ||
      path == kSubstitutionFailure) {
    writeLogLine(format("The export path %s could not be built", joined), LOG_ERROR);
    return std::nullopt;
  }
  // Done after the substitution so that backslashes brought in by placeholder values are turned as
  // well.
  std::replace(path.begin(), path.end(), u'\\', u'/');
  return path;
}

std::optional<std::u16string> substituteExportFolder(std::u16string_view folderText, ProMdl model) {
  if (folderText.empty()) {
    writeLogLine(u"The export has no folder", LOG_ERROR);
    return std::nullopt;
  }
  // An empty result is refused there as a path that could not be built.
  return substituteExportPath(folderText, model);
}

std::optional<std::u16string> substituteExportName(std::u16string_view nameText, ProMdl model) {
  if (nameText.empty()) {
    writeLogLine(u"The export has no file name", LOG_ERROR);
    return std::nullopt;
  }
  return substituteExportPath(nameText, model);
}

std::optional<std::u16string> buildExportPath(const XmlElement* action, ProMdl model,
                                              std::u16string_view nameAttribute,
                                              std::u16string_view extension,
                                              std::initializer_list<std::u16string_view> accepted) {
  const std::u16string folderText = exportFolderText(action);
  const std::u16string nameText = getAttributeValue(action, nameAttribute);
  // This join of unsubstituted texts serves only the length test; the returned path is joined
  // again below from the substituted parts.
  std::u16string joined = joinFolderAndName(folderText, nameText);
  if (!extension.empty()) joined = withExtension(joined, extension, accepted);
  if (!exportPathFits(joined)) return std::nullopt;
  auto name = substituteExportName(nameText, model);
  if (!name) return std::nullopt;
  const auto folder = substituteExportFolder(folderText, model);
  if (!folder) return std::nullopt;
  // The written name decides, not the substituted one: with ".stp" as extension and accepted
  // ending, "part" gains it and "part.stp" does not.
  if (!extension.empty() && withExtension(nameText, extension, accepted) != nameText) *name += extension;
  std::u16string path = joinFolderAndName(*folder, *name);
  // Two parts that each fit within 259 characters can exceed it together, so the joined result is
  // measured again.
  if (!exportPathFits(path)) return std::nullopt;
  return path;
}

bool keepsExistingFile(const XmlElement* action, const std::u16string& path, OverwriteRule rule) {
  FILE* file = sys::openFile(toUtf8(path), "rb");
  if (!file) return false;
  std::fclose(file);
  const XmlAttribute* overwrite = getAttribute(action, u"overwriteExisting");
  // An attribute that is present decides alone, and any value but "true" keeps the file; the rule
  // counts only when the attribute is absent.
  const bool allowed = overwrite ? overwrite->value == u"true"
                                 : rule == OverwriteRule::kUnlessForbidden;
  if (allowed) return false;
  writeLogMessage(msg::kFileExistsNoNewImage, LOG_WARNING);
  return true;
}

ExportProfile loadExportProfile(const XmlElement* action, ProMdl model, const char16_t* option) {
  ExportProfile profile;
  ProPath configured{};
  // Read before a profile is loaded, so that the caller can go back to it; if the option cannot be
  // read, `saved` stays empty.
  if (ProConfigoptionGet(option, configured) == PRO_TK_NO_ERROR) profile.saved = configured;
  const std::u16string& config = getAttributeValue(action, u"config");
  if (config.empty()) return profile;
  std::u16string file;
  // substitutePath logs its own failure and leaves the output empty; an empty name
  // would switch the profile off, so nothing is loaded then.
  if (substitutePath(file, kPathBuffer, config, model, u"models") != 0 || file.empty()) return profile;
  if (ProIntfExportProfileLoad(file.c_str()) != PRO_TK_NO_ERROR) {
    writeLogLine(format("The export profile %s could not be loaded", file), LOG_ERROR);
    return profile;
  }
  // Reached only after a successful load; the earlier returns leave it false, which keeps
  // restoreExportProfile quiet if its reload fails.
  profile.changed = true;
  return profile;
}

void restoreExportProfile(const ExportProfile& profile) {
  // The reload is tried even when the action loaded nothing, but its failure is logged only when a
  // profile of the action's own would stay active.
  if (ProIntfExportProfileLoad(profile.saved.c_str()) != PRO_TK_NO_ERROR && profile.changed)
    writeLogLine(format("The export profile %s could not be loaded again", profile.saved),
                 LOG_ERROR);
}

void finishExport(bool succeeded, ExportMessage failure) {
  if (succeeded) {
    writeLogIndentedMessage(msg::kExportCompleted, LOG_INFO, 1);
    markChanged(1);
    return;
  }
  // A catalogue message takes precedence, so `text` may be left empty when one is given.
  if (failure.message) writeLogMessage(*failure.message, LOG_ERROR);
  else writeLogLine(failure.text, LOG_ERROR);
}

void explainExportFailure(std::u16string_view path) {
  const size_t slash = path.find_last_of(u"/\\");
  // The separator stays with the folder, so "/a.stp" gives "/" and not an empty text. A bare name
  // has no folder to examine and ends without a line.
  const std::u16string folder(path.substr(0, slash == std::u16string_view::npos ? 0 : slash + 1));
  if (folder.empty()) return;
  const std::string narrow = toUtf8(folder);
  // Writability is asked only of a folder that exists, so at most one cause is logged.
  if (!sys::isDirectory(narrow))
    writeLogLine(formatMessage(msg::kFolderDoesNotExist, folder), LOG_ERROR);
  else if (!sys::isWritableFolder(narrow))
    writeLogLine(formatMessage(msg::kFolderNotWritable, folder), LOG_ERROR);
}

}  // namespace zam
