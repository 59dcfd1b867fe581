// add3dannotation: a named 3D note of a part or assembly made with the action's lines, or
// the text of the note of that name rewritten; a new note can be moved to the model's
// first coordinate system by the placement macro.
#include <optional>
#include <string>
#include <vector>

#include "engine/frame/action_frame.h"
#include "engine/frame/attribute_text.h"
#include "engine/frame/toolkit_failure.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "object/model.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// The limit passed to substituteText for one line. The buffer of a line is sized by the resulting
// text, not by this value.
constexpr size_t kLineCapacity = 260;
// More lines than any note shows; a count beyond it is a mistake in the list, and
// allocating for it would only cost memory.
constexpr int kMaxNoteLines = 1000;

// Both %d take the same number: the dialog field first receives it as input and is then updated
// with it.
constexpr std::string_view kPlacementMacro =
    "~ Command `ProCmdUniEditProp@PopupMenuTree` ;~ Activate `note_3d` `psh_place`;#ON ITEM;#STANDARD;#DONE;"
    "~ Select `main_dlg_cur` `MenuBar1`1  `Edit`;~ Close `main_dlg_cur` `MenuBar1`;~ Activate `main_dlg_cur` "
    "`Edit.Find`;~ Open `selspecdlg0` `SelOptionRadio`;~ Close `selspecdlg0` `SelOptionRadio`;~ Select "
    "`selspecdlg0` `SelOptionRadio`1  `Coord Sys`;~ Select `selspecdlg0` `LookByOptionMenu` 1 `Feature`;~ "
    "Select `selspecdlg0` `RuleTab`1  `Misc`;~ Input `selspecdlg0` "
    "`ExtRulesLayout.ExtBasicIDLayout.InputIDPanel` `%d`;~ Update `selspecdlg0` "
    "`ExtRulesLayout.ExtBasicIDLayout.InputIDPanel` `%d`;~ Activate `selspecdlg0` `EvaluateBtn`;~ Activate "
    "`selspecdlg0` `ApplyBtn`;~ Activate `selspecdlg0` `CancelButton`;~ Activate `note_3d` `psh_ok`;";

// The number of lines `viewc` asks for: 1 when it is absent, nullopt (logged) for a text
// that is no count or a count beyond kMaxNoteLines.
std::optional<int> lineCount(const ActionContext& c) {
  if (!c.find(u"viewc")) return 1;
  const std::u16string text(c.attribute(u"viewc"));
  // Only leading spaces are dropped: " 3" gives 3, while "3 ", "-1" and a text of spaces alone are
  // refused by the digit check below.
  const size_t first = text.find_first_not_of(u' ');
  const std::u16string digits = first == std::u16string::npos ? std::u16string() : text.substr(first);
  if (digits.empty() || digits.find_first_not_of(u"0123456789") != std::u16string::npos) {
    writeLogLine(format("viewc '%s' is no count of lines: no note is made", text), LOG_ERROR);
    return std::nullopt;
  }
  // The length is tested first, so attributeNumber never sees a number too large for an int.
  // "1000" passes and "1001" is refused, and so is "00012", because leading zeros count towards
  // the four characters.
  if (digits.size() > 4 || attributeNumber(digits) > kMaxNoteLines) {
    writeLogLine(format("viewc '%s' asks for more than %d lines: no note is made", text, kMaxNoteLines), LOG_ERROR);
    return std::nullopt;
  }
  return attributeNumber(digits);
}

// The note's lines as the toolkit takes them: an array of wide texts, freed on every road.
class NoteLines {
 public:
  // The array holds only pointers, so freeing it would not free the texts; those are deleted
  // first, through lines_. A null array_ means that fill got no array and so made no lines either.
  // ProArrayFree wants the address of a void pointer, hence the local copy.
  ~NoteLines() {
    if (!array_) return;
    for (ProCharW* line : lines_) delete[] line;
    void* a = array_;
    ProArrayFree(&a);
  }
  // Builds the array line by line, and may be called once per object, since a second call would
  // drop the first array without freeing it. On an error the lines made so far stay owned by the
  // object and go with it.
  ProError fill(const ActionContext& c, int count) {
    void* array = nullptr;
    if (const ProError e = ProArrayAlloc(0, sizeof(ProCharW*), 1, &array); e != PRO_TK_NO_ERROR) return e;
    array_ = static_cast<ProCharW**>(array);
    const std::u16string shared(c.attribute(u"view"));
    for (int i = 0; i < count; ++i) {
      const std::u16string name = format("view_%d", i);
      // A line without its own attribute takes the shared text. With a count of 3 and only view_1
      // present, the first and third lines show `view` and the second shows view_1.
      const std::u16string source = c.find(name) ? std::u16string(c.attribute(name)) : shared;
      const std::u16string text = substituteText(source, c.model, kLineCapacity);
      // The extra character is zeroed by the empty parentheses and terminates the text, as the
      // copy brings no terminator along.
      auto* line = new ProCharW[text.size() + 1]();
      std::copy(text.begin(), text.end(), line);
      // Recorded before it is added to the array, so that the destructor frees it even when the
      // add fails.
      lines_.push_back(line);
      // Adding can move the array to a new address. array_ is therefore refreshed after each call,
      // on the failing road too, or the destructor would free a stale pointer. The index -1
      // appends, which keeps the lines in order.
      if (const ProError e = ProArrayObjectAdd(&array, -1, 1, &line); e != PRO_TK_NO_ERROR) {
        array_ = static_cast<ProCharW**>(array);
        return e;
      }
      array_ = static_cast<ProCharW**>(array);
    }
    return PRO_TK_NO_ERROR;
  }
  // The array stays owned by this object, so the pointer is good only as long as the object lives.
  ProCharW** get() const { return array_; }

 private:
  ProCharW** array_ = nullptr;
  std::vector<ProCharW*> lines_;
};

// Carries the wanted name into the visit and the result out of it. createNote takes the name for a
// new note from here as well.
struct NoteLookup {
  std::u16string name;
  bool found = false;
  ProModelitem note{};
};

// Compares without regard to case and passes over notes whose name cannot be read. The first match
// wins, and its handle is copied out of the visit.
ProError findNoteByName(ProModelitem* note, ProError, ProAppData data) {
  auto& lookup = *static_cast<NoteLookup*>(data);
  ProName name{};
  if (ProModelitemNameGet(note, name) != PRO_TK_NO_ERROR || !sys::equalsIgnoreCase(name, lookup.name))
    return PRO_TK_NO_ERROR;
  lookup.found = true;
  lookup.note = *note;
  return PRO_TK_E_FOUND;  // ends the visit
}

void place3dNoteByMacro(ProModelitem& note, int number) {
  writeLogIndentedMessage(msg::kPlaceNoteOnFirstCoordinateSystem, LOG_INFO, 2);
  ProSelection selection = nullptr;
  if (ProSelectionAlloc(nullptr, &note, &selection) == PRO_TK_NO_ERROR) {
    // The macro acts on the current selection, so whatever the user had selected is cleared first
    // and the note becomes the only entry.
    ProSelbufferClear();
    ProSelbufferSelectionAdd(selection);
    ProSelectionFree(&selection);
  }
  const std::u16string macro = format(kPlacementMacro, number, number);
  ProMacroLoad(macro.c_str());
  ProMacroExecute();
  markChanged(1);
}

// A model without a coordinate system is reported inside the scope and left with a plain return.
// The throw for a missing object is what makes the scope answer false and logs the general
// failure.
void placeAtFirstCoordinateSystem(ProMdl model, ProModelitem& note) {
  const bool placed = toolkitScope([&] {
    const pfcModel_ptr object = wfcGetObjectFromHandle(model);
    if (!object) throw xthrowable("the model is not in session");
    const pfcModelItems_ptr systems = object->ListItems(pfcITEM_COORD_SYS);
    if (!systems || systems->empty()) {
      writeLogLine(getMessageText(msg::kNoCoordinateSystem), LOG_ERROR);
      return;
    }
    place3dNoteByMacro(note, (*systems)[0]->GetId() - 1);
  });
  if (!placed) writeLogLine(u"Failure", LOG_ERROR);
}

void createNote(ActionContext& c, const NoteLookup& lookup, ProCharW** lines) {
  ProModelitem note{};
  if (ProSolidNoteCreate(c.model, nullptr, lines, &note) != PRO_TK_NO_ERROR) {
    writeLogLine(getMessageText(msg::kCreate3dNoteFailed), LOG_ERROR);
    return;
  }
  // The note is in the model from here on, so the change is marked before naming it. If the name
  // is refused, the note stays without the wanted name.
  markChanged(1);
  ProName name{};
  // A ProName holds 31 characters and a terminator. Cutting the text to 31 leaves the last zero of
  // the cleared buffer in place.
  const std::u16string wanted = cutText(lookup.name, 31);
  std::copy(wanted.begin(), wanted.end(), name);
  if (ProModelitemNameSet(&note, name) == PRO_TK_NO_ERROR)
    writeLogIndented(formatMessage(msg::k3dNoteCreated, lookup.name), LOG_INFO, 1);
  else
    writeLogLine(format("The 3D note could not be named '%s'", lookup.name), LOG_ERROR);
  // Reached only for a new note: a rewritten one keeps the position it has.
  if (c.attribute(u"stdkoord") == u"true") placeAtFirstCoordinateSystem(c.model, note);
}

void rewriteNote(NoteLookup& lookup, ProCharW** lines) {
  // The note is taken off display before its text changes and displayed again afterwards, so that
  // the view shows the new text.
  ProAnnotationUndisplay(&lookup.note, nullptr, nullptr, nullptr);
  const bool written = ProNoteTextSet(&lookup.note, lines) == PRO_TK_NO_ERROR;
  if (written)
    writeLogIndented(formatMessage(msg::kNoteTextSet, lookup.name), LOG_DEBUG, 2);
  else
    writeLogLine(getMessageText(msg::kWriteNoteTextFailed), LOG_ERROR);
  // A failed write leaves the old text, which is shown again rather than lost from view.
  ProAnnotationDisplay(&lookup.note, nullptr, nullptr, nullptr);
  if (written) markChanged(1);
}

}  // namespace

int add3dannotation(ActionContext& c) {
  const std::optional<int> count = lineCount(c);
  if (!count) return kActionDone;
  NoteLines lines;
  // Unlike the other early exits, a toolkit error is returned as the result of the action. The
  // lines live until the function ends and so outlast both uses of lines.get() below.
  if (const ProError e = lines.fill(c, *count); e != PRO_TK_NO_ERROR) {
    writeLogLine(u"Failure in ProArrayAlloc()", LOG_ERROR);
    return e;
  }
  NoteLookup lookup;
  lookup.name = std::u16string(c.attribute(u"featName"));
  if (lookup.name.empty()) return kActionDone;
  // The result of the visit is not needed: a model without notes leaves `found` false and leads to
  // a new note.
  ProMdlNoteVisit(c.model, findNoteByName, nullptr, &lookup);
  if (lookup.found)
    rewriteNote(lookup, lines.get());
  else
    createNote(c, lookup, lines.get());
  return kActionDone;
}

}  // namespace zam
