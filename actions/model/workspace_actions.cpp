// Workspace actions of the active PDM server: check the model in or out, clear the
// workspace, remove one object from it, copy a file into it.
#include <algorithm>
#include <optional>

#include "engine/frame/action_frame.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// The active server's alias and its workspace; nullopt when either is missing, which
// ends the action without a word.
struct ActiveWorkspace {
  // Both texts are needed only to build the address in addFileToWorkspace; the other actions just
  // test that an active workspace exists.
  std::u16string alias;
  std::u16string workspace;
};
std::optional<ActiveWorkspace> activeWorkspace() {
  ProName alias{};
  ProName workspace{};
  // The alias read here is the input of the workspace query below, so the order is fixed.
  if (ProServerActiveGet(alias) != PRO_TK_NO_ERROR) return std::nullopt;
  if (ProServerWorkspaceGet(alias, workspace) != PRO_TK_NO_ERROR) return std::nullopt;
  return ActiveWorkspace{alias, workspace};
}

// The description of the conflicts the server answered; nullopt when there were none or
// the description cannot be read. The conflicts object is freed either way.
std::optional<std::u16string> takeConflicts(ProServerconflicts conflicts) {
  if (!conflicts) return std::nullopt;
  std::optional<std::u16string> text;
  ProCharW* description = nullptr;
  if (ProServerconflictsDescriptionGet(conflicts, &description) == PRO_TK_NO_ERROR && description) {
    // Copied before the host's string is released on the next line.
    text = std::u16string(description);
    ProWstringFree(description);
  }
  ProServerconflictsFree(conflicts);
  return text;
}

// A failure of a server call: the conflicts' description when there is one, else what
// failed and the status, so that no failing status goes unsaid.
void reportFailure(ProError status, ProServerconflicts conflicts, std::u16string_view what) {
  // takeConflicts frees the object, so the caller must not touch `conflicts` after this call. For
  // a checkout conflict the description stands alone; with other statuses it follows `what` and
  // the number.
  if (const auto description = takeConflicts(conflicts); description && status == PRO_TK_CHECKOUT_CONFLICT)
    writeLogLine(*description, LOG_ERROR);
  else if (description)
    writeLogLine(format("%s (%d): %s", what, static_cast<int>(status), *description), LOG_ERROR);
  else
    writeLogLine(format("%s (%d)", what, static_cast<int>(status)), LOG_ERROR);
}

}  // namespace

// Checks the model in with options that may carry a default location. Each outcome passes
// `conflicts` on exactly once, to takeConflicts or to reportFailure, and that call frees it.
int checkinModel(ActionContext& c) {
  if (!activeWorkspace()) return kActionDone;
  ProServercheckinOptions options = nullptr;
  if (ProServercheckinoptsAlloc(&options) != PRO_TK_NO_ERROR) return kActionDone;
  // With an empty or missing `path` the options keep the location they were allocated with.
  if (!c.attribute(u"path").empty()) {
    std::u16string location;
    substitutePlaceholders(location, 260, c.attribute(u"path"), c.model);
    // PRO_TK_NO_ERROR is zero, so the condition holds only for a failure. It is logged and the
    // check-in still goes ahead.
    if (const ProError status = ProServercheckinoptsDeflocationSet(options, location.c_str()))
      writeLogLine(format("Can't set the default location %s (%d)", location, static_cast<int>(status)),
                   LOG_ERROR);
  }
  ProServerconflicts conflicts = nullptr;
  const ProError status = ProServerObjectsCheckin(c.model, options, &conflicts);
  if (status == PRO_TK_NO_ERROR) {
    // Called only to free the object; a description that comes with a success is dropped.
    takeConflicts(conflicts);
    writeLogIndented(u"Model checked in", LOG_INFO, 1);
  } else if (status == PRO_TK_CHECKOUT_CONFLICT) {
    reportFailure(status, conflicts, u"Failure happend while checkin");
  } else {
    takeConflicts(conflicts);
    writeLogLine(format("Failure happend while checkin (%d)", static_cast<int>(status)), LOG_ERROR);
  }
  // The options must live until the server call has returned, and they are freed after success and
  // failure alike.
  ProServercheckinoptsFree(options);
  return kActionDone;
}

int checkoutModel(ActionContext& c) {
  if (!activeWorkspace()) return kActionDone;
  ProServercheckoutOptions options = nullptr;
  if (ProServercheckoutoptsAlloc(&options) != PRO_TK_NO_ERROR) return kActionDone;
  // Sets the level used when `instance_level` is missing or is not "1"; the call below replaces it
  // for "1".
  ProServercheckoutoptsIncludeinstancesSet(options, 0, nullptr);
  if (c.find(u"instance_level") && c.attribute(u"instance_level") == u"1")
    ProServercheckoutoptsIncludeinstancesSet(options, 2, nullptr);
  ProCharW* file = nullptr;
  ProServerconflicts conflicts = nullptr;
  const ProError status = ProServerObjectsCheckout(c.model, nullptr, PRO_B_TRUE, options, &file, &conflicts);
  if (status == PRO_TK_NO_ERROR) {
    takeConflicts(conflicts);
    // The returned string is not used, only released.
    if (file) ProWstringFree(file);
    writeLogIndented(u"Model checked out", LOG_INFO, 1);
  } else {
    reportFailure(status, conflicts, u"Failure happend while checkout");
  }
  ProServercheckoutoptsFree(options);
  return kActionDone;
}

// Clears the workspace as a whole: the null in place of a name array picks out no single object,
// and the model of the context plays no part.
int removeModelFromWorkspace(ActionContext&) {
  if (!activeWorkspace()) return kActionDone;
  ProServerconflicts conflicts = nullptr;
  if (const ProError status = ProServerObjectsRemove(nullptr, &conflicts)) {
    if (const auto description = takeConflicts(conflicts))
      writeLogLine(*description, LOG_ERROR);
    else
      writeLogLine(format("Failure while clearing the workspace (%d)", static_cast<int>(status)), LOG_ERROR);
  } else {
    // A successful call may hand back a conflicts object too, so it is freed here as well.
    takeConflicts(conflicts);
  }
  return kActionDone;
}

// Removes the one object that `file` names, after placeholder substitution. The server call takes
// an array of names, so a one-element array is built around a heap copy of the text and taken down
// again at the end.
int removeFromWorkspace(ActionContext& c) {
  if (!activeWorkspace()) return kActionDone;
  std::u16string file;
  substitutePlaceholders(file, 362, c.attribute(u"file"), c.model);
  ProCharW** names = nullptr;
  // The elements are pointers to text. The array starts empty and grows by the add below.
  if (ProArrayAlloc(0, sizeof(ProCharW*), 1, reinterpret_cast<void**>(&names)) != PRO_TK_NO_ERROR)
    return kActionDone;
  // The array owns a copy of the text, freed below with the array.
  auto* copy = new ProCharW[file.size() + 1];
  std::copy(file.begin(), file.end(), copy);
  // The buffer has one place more than the text for this terminator: "a.prt" has 5 characters and
  // takes 6.
  copy[file.size()] = 0;
  // The index -1 appends. The array stores the pointer itself, so after a successful add the loop
  // at the end owns the freeing; after a failed one the text is in no array and must be deleted
  // here. The address of `names` is passed because growing may move the array.
  if (ProArrayObjectAdd(reinterpret_cast<void**>(&names), -1, 1, &copy) != PRO_TK_NO_ERROR) delete[] copy;
  ProServerconflicts conflicts = nullptr;
  const ProError status = ProServerObjectsRemove(names, &conflicts);
  if (status != PRO_TK_NO_ERROR) {
    // Taken once, before the cases are told apart, because taking it also frees the conflicts
    // object.
    const auto description = takeConflicts(conflicts);
    if (!description)
      writeLogLine(format("Failure while removing %s from the workspace (%d)", file, static_cast<int>(status)),
                   LOG_ERROR);
    else if (status == PRO_TK_E_NOT_FOUND)
      writeLogLine(format("Model not found : %s", *description), LOG_WARNING);
    else if (status == PRO_TK_BAD_CONTEXT)
      writeLogLine(format("The primary server is not set : %s", *description), LOG_ERROR);
    else if (status == PRO_TK_CHECKOUT_CONFLICT)
      writeLogLine(format("Conflicts occurred. Check the details in the conflicts output : %s", *description),
                   LOG_ERROR);
    else
      writeLogLine(format("Failure while removing %s from the workspace (%d): %s", file,
                          static_cast<int>(status), *description),
                   LOG_ERROR);
  } else {
    takeConflicts(conflicts);
  }
  // Stays 0 if the size cannot be read, so the loop then touches no element.
  int count = 0;
  ProArraySizeGet(names, &count);
  // The texts came from new[] and go back through delete[]; ProArrayFree releases only the array
  // of pointers and so has to come after them.
  for (int i = 0; i < count; ++i) delete[] names[i];
  ProArrayFree(reinterpret_cast<void**>(&names));
  return kActionDone;
}

// Copies the file `source` into the active workspace and, when `primary` is given, attaches it to
// that object as well.
int addFileToWorkspace(ActionContext& c) {
  const auto active = activeWorkspace();
  if (!active) return kActionDone;
  std::u16string source;
  std::u16string primary;
  substitutePlaceholders(source, 260, c.attribute(u"source"), c.model);
  substitutePlaceholders(primary, 260, c.attribute(u"primary"), c.model);
  const std::u16string address = format("wtws://%s/%s/", active->alias, active->workspace);
  // The raw attribute decides, not the substituted text: without a `primary` the host gets null
  // rather than an empty name.
  const ProError status =
      ProFileCopyToWS(source.c_str(), address.c_str(), c.attribute(u"primary").empty() ? nullptr : primary.c_str());
  if (status != PRO_TK_NO_ERROR)
    writeLogLine(format("failure while add to workspace / add to primary - %d", static_cast<int>(status)), LOG_ERROR);
  else
    writeLogIndented(u"ok", LOG_INFO, 1);
  return kActionDone;
}

}  // namespace zam
