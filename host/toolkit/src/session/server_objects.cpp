// Check-in, check-out and removal of the active server's workspace objects, and files
// copied into a workspace (workspace_records.h keeps what the objects map cannot).
#include <cstdlib>
#include <memory>

#include "internal/content.h"
#include "internal/family_store.h"
#include "internal/toolkit.h"
#include "session/workspace_records.h"
#include "system/files.h"
#include "toolkit/session/core.h"
#include "toolkit/session/server_objects.h"

using host::session;

// An absent description differs from an empty one: ProServerconflictsDescriptionGet answers a
// general error for the first and returns a text for the second.
struct ProServerConflictsRecord {
  std::optional<std::u16string> description;
};
// An empty location means none was set, since the setter refuses empty text.
struct ProServerCheckinOptsRecord {
  std::u16string location;
};
struct ProServerCheckoutOptsRecord {
  int includeInstances = 0;
};

namespace {

// Copies the text with its terminator into malloc memory that passes to the caller; nullptr means
// the allocation failed.
ProCharW* newWideText(std::u16string_view text) {
  auto* copy = static_cast<ProCharW*>(std::malloc((text.size() + 1) * sizeof(ProCharW)));
  if (copy) host::copyWide(copy, text, text.size() + 1);
  return copy;
}

// The active server when it has an active workspace.
host::Server* activeWorkspaceServer() {
  host::Server* s = session().activeServer.empty() ? nullptr : session().findServer(session().activeServer);
  return s && !s->activeWorkspace.empty() ? s : nullptr;
}

// Returns the status it was given, so a caller can fill the conflicts and leave in one statement.
// The record passes to the caller, who releases it with ProServerconflictsFree; without a place to
// put it, the description is dropped.
ProError answerConflict(ProServerconflicts* conflicts, ProError status,
                        std::optional<std::u16string> description) {
  if (conflicts) *conflicts = new ProServerConflictsRecord{std::move(description)};
  return status;
}

// A scripted answer takes the place of the call's effect.
std::optional<ProError> scripted(ProServerconflicts* conflicts) {
  // Answers are used up in order, one for each call that gets this far. An empty queue gives
  // nullopt, and the call then does its real work.
  auto& queue = host::workspaceRecords().scriptedConflicts;
  if (queue.empty()) return std::nullopt;
  host::ScriptedConflict next = std::move(queue.front());
  queue.pop_front();
  return answerConflict(conflicts, static_cast<ProError>(next.status), std::move(next.description));
}

// Builds the lower-case key under which the objects map is searched: a model named Bracket with
// extension prt becomes bracket.prt.
std::u16string fileNameOf(const host::Model& m) {
  return sys::caseLower(m.name + u"." + sys::utf8ToUtf16(host::extensionOfType(m.type)));
}

void addObject(host::Server& server, const std::u16string& file) {
  // A file already present keeps its object id, and the counter moves on only for a new one. With
  // nextObjectId at 7 a new file gets OR:wt.epm.EPMDocument:7 and the next new file gets 8.
  if (server.objects.count(file)) return;
  server.objects[file] =
      "OR:wt.epm.EPMDocument:" + std::to_string(host::workspaceRecords().nextObjectId++);
}

bool hasSeparator(std::u16string_view name) {
  return name.find_first_of(u"/\\") != std::u16string_view::npos;
}

}  // namespace

extern "C" {

ProError ProServercheckinoptsAlloc(ProServercheckinOptions* options) {
  HOST_CALL("ProServercheckinoptsAlloc");
  if (!options) return PRO_TK_BAD_INPUTS;
  *options = new ProServerCheckinOptsRecord{};
  return PRO_TK_NO_ERROR;
}

ProError ProServercheckinoptsDeflocationSet(ProServercheckinOptions options,
                                            const ProCharW* location) {
  HOST_CALL("ProServercheckinoptsDeflocationSet");
  if (!options || !location || !*location) return PRO_TK_BAD_INPUTS;
  options->location = location;
  return PRO_TK_NO_ERROR;
}

ProError ProServercheckinoptsFree(ProServercheckinOptions options) {
  HOST_CALL("ProServercheckinoptsFree");
  if (!options) return PRO_TK_BAD_INPUTS;
  delete options;
  return PRO_TK_NO_ERROR;
}

ProError ProServerObjectsCheckin(ProMdl model, ProServercheckinOptions options,
                                 ProServerconflicts* conflicts) {
  HOST_CALL("ProServerObjectsCheckin");
  // Cleared before any check, so the caller finds null rather than an old pointer on every return
  // that reports no conflict.
  if (conflicts) *conflicts = nullptr;
  host::Model* m = host::modelOf(model);
  if (!m || !options) return PRO_TK_BAD_INPUTS;
  host::Server* server = activeWorkspaceServer();
  if (!server) return PRO_TK_BAD_CONTEXT;
  // Asked after the input and context checks, so a call they refuse uses up no scripted answer,
  // and before the first change, so a scripted call leaves the workspace as it was.
  if (const auto answer = scripted(conflicts)) return *answer;
  const std::u16string file = fileNameOf(*m);
  addObject(*server, file);
  // The alias is part of the key, so files of the same name on two servers are tracked apart.
  // Checking in ends both the checked-out and the modified state.
  const auto key = std::make_pair(server->alias, file);
  session().checkedOutObjects.erase(key);
  session().modifiedObjects.erase(key);
  // Without a location in the options, one recorded by an earlier check-in stays.
  if (!options->location.empty()) host::workspaceRecords().checkinLocations[key] = options->location;
  return PRO_TK_NO_ERROR;
}

ProError ProServercheckoutoptsAlloc(ProServercheckoutOptions* options) {
  HOST_CALL("ProServercheckoutoptsAlloc");
  if (!options) return PRO_TK_BAD_INPUTS;
  *options = new ProServerCheckoutOptsRecord{};
  return PRO_TK_NO_ERROR;
}

ProError ProServercheckoutoptsIncludeinstancesSet(ProServercheckoutOptions options, int include,
                                                  const ProCharW* /*filter*/) {
  HOST_CALL("ProServercheckoutoptsIncludeinstancesSet");
  // Negative values are refused; check-out treats all others alike except 0, which leaves the
  // instances out. The filter has no effect.
  if (!options || include < 0) return PRO_TK_BAD_INPUTS;
  options->includeInstances = include;
  return PRO_TK_NO_ERROR;
}

ProError ProServercheckoutoptsFree(ProServercheckoutOptions options) {
  HOST_CALL("ProServercheckoutoptsFree");
  if (!options) return PRO_TK_BAD_INPUTS;
  delete options;
  return PRO_TK_NO_ERROR;
}

ProError ProServerObjectsCheckout(ProMdl model, const ProCharW* objectName, ProBoolean checkout,
                                  ProServercheckoutOptions options, ProCharW** versionedFile,
                                  ProServerconflicts* conflicts) {
  HOST_CALL("ProServerObjectsCheckout");
  if (conflicts) *conflicts = nullptr;
  host::Model* m = host::modelOf(model);
  // Either a model or an object name is enough. When both are given the model decides the file,
  // and the name is not looked at.
  if ((!m && (!objectName || !*objectName)) || !options || !versionedFile) return PRO_TK_BAD_INPUTS;
  host::Server* server = activeWorkspaceServer();
  if (!server) return PRO_TK_BAD_CONTEXT;
  if (const auto answer = scripted(conflicts)) return *answer;
  const std::u16string file = m ? fileNameOf(*m) : sys::caseLower(host::wideView(objectName));
  // Unlike check-in, check-out does not add a missing file to the workspace.
  if (!server->objects.count(file)) return PRO_TK_E_NOT_FOUND;
  *versionedFile = newWideText(file);
  // The name is allocated before anything is marked, so running out of memory leaves no file
  // checked out.
  if (!*versionedFile) return PRO_TK_OUT_OF_MEMORY;
  // With checkout false the caller gets the file name and the checked-out objects stay unchanged.
  if (!checkout) return PRO_TK_NO_ERROR;
  session().checkedOutObjects.insert({server->alias, file});
  // The instances live in the generic's file: they come along as objects of their own.
  if (options->includeInstances != 0 && m)
    if (nlohmann::json* table = host::familyTableOf(*m))
      if (nlohmann::json* rows = host::tableArray(*table, "instances", false))
        for (const auto& row : *rows) {
          // A row without a name cannot form a file name and is passed over. The others take the
          // generic's extension, so instance M8 of a prt model becomes m8.prt.
          const std::u16string name = host::entryName(row);
          if (name.empty()) continue;
          const std::u16string instanceFile =
              sys::caseLower(name + u"." + sys::utf8ToUtf16(host::extensionOfType(m->type)));
          // The instance may not be in the workspace yet, so it is given an object id before it is
          // marked as checked out.
          addObject(*server, instanceFile);
          session().checkedOutObjects.insert({server->alias, instanceFile});
        }
  return PRO_TK_NO_ERROR;
}

// Removes the listed files, or all objects of the active server when the list is null. Names are
// checked in a first pass and erased in a second, so one bad name anywhere in the list means that
// nothing is removed.
ProError ProServerObjectsRemove(ProCharW** objects, ProServerconflicts* conflicts) {
  HOST_CALL("ProServerObjectsRemove");
  if (conflicts) *conflicts = nullptr;
  host::Server* server = activeWorkspaceServer();
  if (!server)
    return answerConflict(conflicts, PRO_TK_BAD_CONTEXT, u"No primary server is active");
  if (const auto answer = scripted(conflicts)) return *answer;
  std::vector<std::u16string> files;
  if (objects) {
    int count = 0;
    if (ProArraySizeGet(objects, &count) != PRO_TK_NO_ERROR) return PRO_TK_BAD_INPUTS;
    for (int i = 0; i < count; ++i) {
      const std::u16string_view name = host::wideView(objects[i]);
      // Objects are named by bare file name, so a path is refused here instead of being reported
      // as missing.
      if (name.empty() || hasSeparator(name))
        return answerConflict(conflicts, PRO_TK_BAD_INPUTS,
                              u"'" + std::u16string(name) + u"' names no workspace object");
      const std::u16string file = sys::caseLower(name);
      if (!server->objects.count(file))
        return answerConflict(conflicts, PRO_TK_E_NOT_FOUND,
                              file + u" is not in workspace " + server->activeWorkspace);
      files.push_back(file);
    }
  } else {
    // The names are copied first because erasing from the map while walking it would invalidate
    // the iterator.
    for (const auto& [file, id] : server->objects) files.push_back(file);
  }
  // All records kept under the file's key go with it, so a file added later under the same name
  // does not inherit an old state, location or primary. A name listed twice does no harm, as the
  // second erase finds nothing.
  for (const auto& file : files) {
    server->objects.erase(file);
    const auto key = std::make_pair(server->alias, file);
    session().checkedOutObjects.erase(key);
    session().modifiedObjects.erase(key);
    host::workspaceRecords().checkinLocations.erase(key);
    host::workspaceRecords().primaries.erase(key);
  }
  return PRO_TK_NO_ERROR;
}

ProError ProServerconflictsDescriptionGet(ProServerconflicts conflicts, ProCharW** description) {
  HOST_CALL("ProServerconflictsDescriptionGet");
  if (!conflicts || !description) return PRO_TK_BAD_INPUTS;
  // Tested before the output is written, so the caller's pointer stays as it was when there is no
  // description.
  if (!conflicts->description) return PRO_TK_GENERAL_ERROR;
  *description = newWideText(*conflicts->description);
  return *description ? PRO_TK_NO_ERROR : PRO_TK_OUT_OF_MEMORY;
}

ProError ProServerconflictsFree(ProServerconflicts conflicts) {
  HOST_CALL("ProServerconflictsFree");
  if (!conflicts) return PRO_TK_BAD_INPUTS;
  delete conflicts;
  return PRO_TK_NO_ERROR;
}

ProError ProFileCopyToWS(const ProCharW* source, const ProCharW* workspace,
                         const ProCharW* primary) {
  HOST_CALL("ProFileCopyToWS");
  if (!source || !*source || !workspace) return PRO_TK_BAD_INPUTS;
  constexpr std::u16string_view kScheme = u"wtws://";
  std::u16string_view address(workspace);
  if (address.substr(0, kScheme.size()) != kScheme) return PRO_TK_BAD_INPUTS;
  address.remove_prefix(kScheme.size());
  const size_t slash = address.find(u'/');
  if (slash == address.npos) return PRO_TK_BAD_INPUTS;
  std::u16string_view name = address.substr(slash + 1);
  if (!name.empty() && name.back() == u'/') name.remove_suffix(1);
  host::Server* server = session().findServer(address.substr(0, slash));
  if (!server || name.empty()) return PRO_TK_BAD_INPUTS;
  // The active workspace counts as known even when the server's list does not hold it. Letter case
  // is ignored in both comparisons.
  bool known = sys::equalsCaseless(server->activeWorkspace, name);
  for (const auto& w : server->workspaces) known = known || sys::equalsCaseless(w, name);
  if (!known) return PRO_TK_BAD_INPUTS;
  const std::string path = host::narrow(source);
  // The file is read just to prove that it can be; its content is not kept.
  if (sys::isDirectory(path) || !sys::readWholeFile(path)) return PRO_TK_E_NOT_FOUND;
  const std::u16string primaryFile = sys::caseLower(host::wideView(primary));
  // A primary must already be an object of this server. An empty name means the copied file is
  // recorded without one.
  if (!primaryFile.empty() && !server->objects.count(primaryFile)) return PRO_TK_E_NOT_FOUND;
  // The folder is cut off for the object name, so /tmp/Notes.TXT is stored as notes.txt, and a
  // path without a slash is used whole.
  const size_t cut = path.find_last_of('/');
  const std::u16string file =
      sys::caseLower(sys::utf8ToUtf16(cut == std::string::npos ? path : path.substr(cut + 1)));
  // Copying a file that is already there keeps its object id. The object goes to the server's one
  // objects map, whichever of its workspaces was named.
  addObject(*server, file);
  if (!primaryFile.empty()) host::workspaceRecords().primaries[{server->alias, file}] = primaryFile;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
