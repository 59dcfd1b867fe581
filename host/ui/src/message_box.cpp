// Message boxes and file and folder choosers, answered from queued interaction.
#include <algorithm>
#include <optional>

#include "internal/toolkit.h"
#include "state.h"
#include "toolkit/session/core.h"
#include "ui/message_box.h"

namespace {

// Takes the first queued step of one of `kinds`.
std::optional<host::Interaction> takeStep(std::initializer_list<host::Interaction::Kind> kinds) {
  // Steps meant for a dialog are skipped and keep their place, so the step taken need not be at
  // the front of the queue. Among the matching ones the oldest wins.
  auto& queue = host::uiState().queue;
  auto it = std::find_if(queue.begin(), queue.end(), [&](const host::Interaction& step) {
    return step.dialog.empty() && std::find(kinds.begin(), kinds.end(), step.kind) != kinds.end();
  });
  if (it == queue.end()) return std::nullopt;
  // The step is copied out before the erase, which destroys the element the iterator points to.
  host::Interaction step = *it;
  queue.erase(it);
  return step;
}

// All three choosers end here. Bad input or a missing graphics session returns early, with no
// record made and no step taken; every other call leaves one ChooserRecord, whether a path was
// chosen or not.
ProError choose(const char* kind, const ProCharW* title, const ProCharW* filter,
                const ProCharW* folder, const ProCharW* defaultName, ProPath selected) {
  if (!selected) return PRO_TK_BAD_INPUTS;
  if (!host::session().graphics) return PRO_TK_BAD_CONTEXT;
  host::ChooserRecord record;
  record.kind = kind;
  record.title = host::wide(title);
  record.filter = host::wide(filter);
  record.folder = host::wide(folder);
  record.defaultName = host::wide(defaultName);
  const bool wantsFolder = record.kind == "folder";
  // All chooser steps are accepted, even of the wrong sort, so that an unfitting answer is used up
  // here and does not wait for a later chooser.
  auto step = takeStep({host::Interaction::FileChoice, host::Interaction::FolderChoice,
                        host::Interaction::ChooserCancel});
  if (step && step->kind != host::Interaction::ChooserCancel &&
      (step->kind == host::Interaction::FolderChoice) != wantsFolder) {
    // An "open" chooser that meets a FolderChoice gets here, since true differs from wantsFolder =
    // false. The error is recorded and the step dropped, which leads to the same ending as a
    // cancel.
    host::uiState().errors.push_back(std::string("a ") + kind + " chooser was answered with a " +
                                     (wantsFolder ? "file" : "folder") + "; it was closed");
    step.reset();
  }
  // A chosen path longer than the buffer would be a different path once cut.
  if (step && step->text.size() >= 260) {
    // The buffer takes 260 characters including the closing zero, so 259 is the longest path that
    // fits whole.
    host::uiState().errors.push_back("a chosen path longer than 259 characters; the chooser was closed");
    step.reset();
  }
  // No queued step counts as a cancel, so a chooser without a prepared answer returns at once and
  // does not wait.
  if (!step || step->kind == host::Interaction::ChooserCancel) {
    record.closed = true;
    host::uiState().choosers.push_back(record);
    // The caller's buffer is set to an empty text, so an aborted call does not leave an old path
    // in it.
    selected[0] = 0;
    return PRO_TK_USER_ABORT;
  }
  record.answer = step->text;
  host::uiState().choosers.push_back(record);
  host::copyWide(selected, step->text, 260);
  return PRO_TK_NO_ERROR;
}

}  // namespace

extern "C" {

ProError ProUIMessageDialogDisplay(ProUIMessageType type, const ProCharW* title,
                                   const ProCharW* message, ProUIMessageButton* buttons,
                                   ProUIMessageButton defaultButton, ProUIMessageButton* result) {
  HOST_CALL("ProUIMessageDialogDisplay");
  int count = 0;
  // The result of ProArraySizeGet is tested before count, so count is used only after it has been
  // filled in. These checks come before takeStep, so a rejected call does not use up a queued
  // answer.
  if (!title || !message || !result || ProArraySizeGet(buttons, &count) != PRO_TK_NO_ERROR ||
      count < 1)
    return PRO_TK_BAD_INPUTS;
  if (!host::session().graphics) return PRO_TK_BAD_CONTEXT;
  host::MessageBoxRecord record;
  record.type = type;
  record.title = title;
  record.text = message;
  record.buttons.assign(buttons, buttons + count);
  record.defaultButton = defaultButton;
  auto step = takeStep({host::Interaction::MessageAnswer});
  // An answer is valid only if the box offers that button. An unfitting one has already left the
  // queue, so it cannot reach the next box.
  if (step && std::find(record.buttons.begin(), record.buttons.end(), step->button) ==
                  record.buttons.end()) {
    host::uiState().errors.push_back("message box \"" + host::narrow(message) +
                                     "\" has no button " + std::to_string(step->button) +
                                     "; it was closed");
    step.reset();
  }
  if (step) {
    record.answer = step->button;
  } else {
    record.closed = true;
    // A closed box gives the default button, and record.closed is what tells this from a user
    // pressing that same button.
    record.answer = defaultButton;
  }
  host::uiState().messageBoxes.push_back(record);
  *result = record.answer;
  // A closed box still reports success, unlike a closed chooser, which returns PRO_TK_USER_ABORT.
  return PRO_TK_NO_ERROR;
}

ProError ProFileMdlnameOpen(const ProCharW* title, const ProCharW* filter, ProPath*, ProName*,
                            const ProCharW* folder, const ProCharW* defaultName, ProPath selected) {
  HOST_CALL("ProFileMdlnameOpen");
  // "open" and "save" behave alike in choose(): both want a file. The word ends up in the record,
  // where it tells the two apart.
  return choose("open", title, filter, folder, defaultName, selected);
}

ProError ProFileMdlnameSave(const ProCharW* title, const ProCharW* filter, ProPath*, ProName*,
                            const ProCharW* folder, const ProCharW* defaultName, ProPath selected) {
  HOST_CALL("ProFileMdlnameSave");
  return choose("save", title, filter, folder, defaultName, selected);
}

ProError ProDirectoryChoose(const ProCharW* title, ProPath*, ProName*, const ProCharW* folder,
                            ProPath selected) {
  HOST_CALL("ProDirectoryChoose");
  // Only the word "folder" makes choose() expect a FolderChoice, so it must match the comparison
  // there exactly. A folder has no filter or default name, hence the two nulls.
  return choose("folder", title, nullptr, folder, nullptr, selected);
}

}  // extern "C"
