// What every export action shares: the target path built from a folder and a file
// name, the test for a file that is already there, the export profile an export runs
// with, and the closing lines.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/messages/message_catalogue.h"
#include "foundation/readers/xml_reader.h"
#include "toolkit/types.h"

namespace zam {

// Characters of a path, terminator excluded; the substituted path has the same bound.
constexpr size_t kExportPathChars = 259;

// Whether `path` stays within kExportPathChars; when not, the log says so.
bool exportPathFits(std::u16string_view path);

// When an absent `overwriteExisting` lets an export replace an existing file: the
// neutral formats overwrite unless the attribute says otherwise, the pictures only
// when it says "true".
enum class OverwriteRule { kUnlessForbidden, kOnlyWhenTrue };

// A line of the log: a catalogue message when there is one, else `text`.
struct ExportMessage {
  std::u16string_view text;
  std::optional<msg::Id> message = std::nullopt;
};

// The folder text of the target: "@mdlpath@" (the model's own folder) when
// `folderFromModel` is "true" or the action has no `folder`, else the value of `folder`.
std::u16string exportFolderText(const XmlElement* action);

// folder + "/" (unless the folder ends with "/" or "\") + name.
std::u16string joinFolderAndName(std::u16string_view folder, std::u16string_view name);

// `text` with `extension` appended unless it already ends with one of `accepted`
// (compared exactly, case included).
std::u16string withExtension(std::u16string_view text, std::u16string_view extension,
                             std::initializer_list<std::u16string_view> accepted);

// `path` without the first of `extensions` it ends with. Only the end of the path is
// looked at: ".stp" inside a folder or a file name stays.
std::u16string withoutTrailingExtension(std::u16string_view path,
                                        std::initializer_list<std::u16string_view> extensions);

// Substitutes the placeholders of a joined path for `model` and turns every "\" into
// "/". A text longer than a path may be, a substitution that fails or a result that
// does not fit writes an error line and answers nullopt: no export writes to a
// half-built name.
std::optional<std::u16string> substituteExportPath(std::u16string_view joined, ProMdl model);

// The folder and the name of a target, each substituted on its own. A text that is
// empty, or empty once substituted, writes an error line and answers nullopt: joined,
// it would name a file in the file-system root, or one called by its extension alone.
std::optional<std::u16string> substituteExportFolder(std::u16string_view folderText, ProMdl model);
std::optional<std::u16string> substituteExportName(std::u16string_view nameText, ProMdl model);

// The frame's path: folder text, file name from `nameAttribute`, the extension rule
// (`extension` empty: none; decided on the name as the action writes it), each part
// substituted and refused when empty, joined within kExportPathChars.
std::optional<std::u16string> buildExportPath(const XmlElement* action, ProMdl model,
                                              std::u16string_view nameAttribute,
                                              std::u16string_view extension = {},
                                              std::initializer_list<std::u16string_view> accepted = {});

// True when `path` names an existing file that the action must keep: then message 230
// has been written as a warning and the export is skipped.
bool keepsExistingFile(const XmlElement* action, const std::u16string& path, OverwriteRule rule);

// Makes the action's `config` profile the current export profile for the duration of
// one export and answers the value of `option` (the configured profile) to restore.
// An empty `config` keeps the current profile.
struct ExportProfile {
  std::u16string saved;     // the configured profile file, empty: none
  bool changed = false;     // the action loaded a profile of its own
};
ExportProfile loadExportProfile(const XmlElement* action, ProMdl model, const char16_t* option);
// Loads the configured profile again, whether the export succeeded or not.
void restoreExportProfile(const ExportProfile& profile);

// The closing lines: message 228 at level 1 and the model marked after a success, the
// failure line as an error otherwise.
void finishExport(bool succeeded, ExportMessage failure);
// After a failed export: an error line naming the target's folder when it does not
// exist or cannot be written, the usual causes the failure line does not name.
void explainExportFailure(std::u16string_view path);

}  // namespace zam
