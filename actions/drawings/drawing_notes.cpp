/*
 * Adds, moves and deletes detail notes on the sheets of a drawing, steered by numbered action
 * attributes. Adding reads a note file into lines once, then walks slots and sheets, maps the
 * slot's sheet position to drawing coordinates and builds a note record there. Moving and deleting
 * share one search that starts a toolkit visit per worked sheet and slot. The visit callback gets
 * the action through its data pointer and the rest from the shared search state, which must
 * therefore be set before the visit starts. The three handlers return kActionDone whether or not a
 * note was changed.
 */
#include "actions/drawings/drawing_notes.h"

#include <algorithm>

#include "actions/drawings/transforms.h"
#include "actions/drawings/drawing_placement.h"
#include "engine/frame/action_frame.h"
#include "foundation/text/name_pattern.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "system/files.h"
#include "toolkit/session/core.h"
#include "toolkit/drawings/drawing.h"
#include "toolkit/session/session.h"
#include "toolkit/drawings/sheets.h"

namespace zam {

namespace {

// A note line is written into a buffer of this many characters, end included: a longer
// line would be cut, so the note file is refused instead.
constexpr size_t kNoteLineCapacity = 260;
constexpr std::u16string_view kNoteDirOption = u"@pro_note_dir@";

// The strings of a line's texts; nullopt when they cannot be collected.
std::optional<std::vector<std::u16string>> lineTexts(ProDtlnoteline line) {
  // The toolkit hands over an array of text handles; the handles are freed one by one in the loop
  // and the array itself after it.
  ProDtlnotetext* texts = nullptr;
  if (ProDtlnotelineTextsCollect(line, &texts) != PRO_TK_NO_ERROR) return std::nullopt;
  int count = 0;
  ProArraySizeGet(texts, &count);
  std::vector<std::u16string> out;
  for (int i = 0; i < count; ++i) {
    ProCharW* string = nullptr;
    // A string that cannot be read is kept as an empty one, so the result has one entry per text
    // and noteLinesEqual still compares the right pairs. The copy into the vector must come before
    // ProWstringFree releases the buffer.
    out.push_back(ProDtlnotetextStringGet(texts[i], &string) == PRO_TK_NO_ERROR && string ? string : u"");
    if (string) ProWstringFree(string);
    ProDtlnotetextFree(texts[i]);
  }
  freeArray(texts);
  return out;
}

// The path of the note file. "@pro_note_dir@" at the start stands for the folder of the
// option pro_note_dir; what follows it names the file in that folder.
std::u16string noteFilePath(const XmlAttribute* attribute, ProMdl model) {
  // An empty path is the failure answer throughout this function; readNoteFile turns it into an
  // error in the log.
  if (!attribute || attribute->value.empty()) return std::u16string();
  const std::u16string_view value = attribute->value;
  // The size test keeps a value shorter than the marker from being compared; the comparison itself
  // ignores case.
  if (value.size() >= kNoteDirOption.size() &&
      sys::equalsIgnoreCase(value.substr(0, kNoteDirOption.size()), kNoteDirOption)) {
    ProPath option{};
    if (ProConfigoptionGet(u"PRO_NOTE_DIR", option) != PRO_TK_NO_ERROR || option[0] == 0) {
      writeLogLine(u"The option pro_note_dir names no folder", LOG_ERROR);
      return std::u16string();
    }
    // Separators after the marker are dropped because one is added below when the folder lacks it.
    // With the option set to C:\notes, "@pro_note_dir@/std/a.txt" leaves "std/a.txt" and gives
    // "C:\notes/std/a.txt".
    std::u16string rest(value.substr(kNoteDirOption.size()));
    while (!rest.empty() && (rest.front() == u'/' || rest.front() == u'\\')) rest.erase(0, 1);
    std::u16string folder(option);
    // The marker alone yields the bare folder, which readUtf8TextFile then refuses because it is a
    // directory.
    if (rest.empty()) return folder;
    std::u16string file;
    // Placeholders are worked out in the part after the marker; the folder from the option is used
    // exactly as configured.
    if (substitutePath(file, 260, rest, model, u"models") != 0) return std::u16string();
    // back() has a character to look at here, since an empty option already returned above.
    if (folder.back() != u'/' && folder.back() != u'\\') folder += u'/';
    return folder + file;
  }
  std::u16string path;
  if (substitutePath(path, 260, value, model, u"models") != 0) return std::u16string();
  return path;
}

// The note lines of the file, or nullopt (logged) when no note can be made of it.
std::optional<std::vector<std::u16string>> readNoteFile(const std::u16string& path) {
  bool invalid = false;
  // An empty path skips the read and takes the same error branch as a file that cannot be read.
  const std::optional<std::u16string> text = path.empty() ? std::nullopt : readUtf8TextFile(toUtf8(path), &invalid);
  if (!text) {
    writeLogLine(format("Can't read the note file %s", path), LOG_ERROR);
    return std::nullopt;
  }
  if (invalid)
    writeLogLine(format("The note file %s is no UTF-8 text: its invalid bytes are replaced by U+FFFD", path),
                 LOG_WARNING);
  std::vector<std::u16string> lines = splitNoteLines(*text);
  // Zero lines means the text was empty. A file holding a single line feed gives one empty line
  // and passes this test.
  if (lines.empty()) {
    writeLogLine(format("The note file %s is empty", path), LOG_WARNING);
    return std::nullopt;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    // The capacity counts the terminating zero, so a line of 259 characters passes and one of 260
    // refuses the whole file. This measures the raw text; fillNoteData checks again after the
    // placeholders are replaced, as that can lengthen a line.
    if (lines[i].size() < kNoteLineCapacity) continue;
    writeLogLine(format("Line %d of the note file %s has %d characters, more than %d: no note is made",
                        static_cast<int>(i + 1), path, static_cast<int>(lines[i].size()),
                        static_cast<int>(kNoteLineCapacity - 1)),
                 LOG_ERROR);
    return std::nullopt;
  }
  return lines;
}

// The text height `noteheight` asks for, in sheet units; 0 for the drawing's default.
double readNoteHeight(const XmlAttribute* attribute) {
  if (!attribute || attribute->value.empty()) return 0;
  const double height = readLeadingNumber(attribute->value);
  // Text without a leading number reads as 0, so "abc", "0" and "-2" all fall through to the
  // warning, while "3.5mm" gives 3.5.
  if (height > 0) return height;
  writeLogLine(format("The note height %s is no number above 0: the default height is used", attribute->value),
               LOG_WARNING);
  return 0;
}

// Builds the note's record: the attachment in the sheet's overlay view at `at`, then one
// line per note line with one text each. False (logged) when a line cannot be made.
bool fillNoteData(ProDtlnotedata data, ProDrawing drawing, int sheet, const ProPoint3d at,
                  const std::vector<std::u16string>& lines, double height) {
  ProView overlay = nullptr;
  ProDtlattach attach = nullptr;
  if (ProDrawingOverlayviewGet(drawing, sheet, &overlay) != PRO_TK_NO_ERROR ||
      ProDtlattachAlloc(PRO_DTLATTACHTYPE_FREE, overlay, at, nullptr, &attach) != PRO_TK_NO_ERROR) {
    writeLogLine(format("Can't place a note on sheet %d", sheet), LOG_ERROR);
    return false;
  }
  ProDtlnotedataAttachmentSet(data, attach);
  ProDtlattachFree(attach);
  // Returning false from inside this loop can leave earlier lines in the record. That makes no
  // partial note, because placeNote then skips the creation and frees the record.
  for (const std::u16string& text : lines) {
    std::u16string substituted;
    bool didNotFit = false;
    substitutePlaceholders(substituted, kNoteLineCapacity, text, drawing, &didNotFit);
    // Logged ahead of the length check, so the log also shows what the substitution produced for a
    // line that is refused.
    writeLogIndented(substituted, LOG_INFO, 1);
    // "FAILURE" in place of a line that grew too long is no text for a drawing.
    if (didNotFit) {
      writeLogLine(u"A note line is too long after its placeholders: no note is made", LOG_ERROR);
      return false;
    }
    ProDtlnoteline line = nullptr;
    ProDtlnotetext noteText = nullptr;
    if (ProDtlnotelineAlloc(&line) != PRO_TK_NO_ERROR) return false;
    if (ProDtlnotetextAlloc(&noteText) != PRO_TK_NO_ERROR) {
      // The line handle already exists at this point and has to be released before leaving.
      ProDtlnotelineFree(line);
      return false;
    }
    ProDtlnotetextStringSet(noteText, substituted.c_str());
    // A height that cannot be set is logged but does not stop the note; a height of 0 leaves the
    // text height untouched.
    if (height > 0 && ProDtlnotetextHeightSet(noteText, height) != PRO_TK_NO_ERROR)
      writeLogLine(format("Can't set the text height %f", height), LOG_ERROR);
    // The handles are joined from the inside out, text into line and line into record, and
    // released only after both steps.
    ProDtlnotelineTextAdd(line, noteText);
    ProDtlnotedataLineAdd(data, line);
    ProDtlnotetextFree(noteText);
    ProDtlnotelineFree(line);
  }
  return true;
}

// Creates one note on one sheet from lines that addNote has already read and checked. The position
// goes from the slot's text through the edge rule to drawing coordinates; the height is scaled by
// the same inverse transform, so 3 sheet units become 6 drawing units at an inverse y scale of 2.
// An attribute that is absent reads as 0.
void placeNote(const XmlElement* action, int slot, ProDrawing drawing, int sheet,
               const std::vector<std::u16string>& lines, double noteHeight) {
  writeLogIndented(format("Sheet %d is worked", sheet), LOG_INFO, 1);
  double x = readLeadingNumber(slotAttributeValue(action, u"posx", slot));
  double y = readLeadingNumber(slotAttributeValue(action, u"posy", slot));
  // Must run before the mapping below, because negative values are measured in sheet coordinates.
  resolveSheetPosition(drawing, sheet, x, y);
  writeLogIndented(format("Input position x: %f, y:%f", x, y), LOG_INFO, 1);
  ProMatrix transform{}, inverse{};
  if (!getSheetTransform(drawing, sheet, transform) || !invertTransform(transform, inverse)) {
    writeLogIndented(format("Can't get the transform of sheet %d", sheet), LOG_ERROR, 1);
    return;
  }
  // Only the scale and the shift of the inverse are used, with the shift in row 3. With an inverse
  // scale of 2 and a shift of 10, x = 30 becomes 70.
  const ProPoint3d at = {inverse[0][0] * x + inverse[3][0], inverse[1][1] * y + inverse[3][1], 0.0};
  writeLogIndented(format("Recalc input position x: %f, y:%f", at[0], at[1]), LOG_INFO, 1);

  ProDtlnotedata data = nullptr;
  if (ProDtlnotedataAlloc(drawing, &data) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't create the note", LOG_ERROR);
    return;
  }
  // Text heights are given in sheet units; the note keeps drawing units.
  const double height = noteHeight > 0 ? noteHeight * inverse[1][1] : 0;
  // False means the record is incomplete, so no note is created from it; the record is still freed
  // below.
  if (fillNoteData(data, drawing, sheet, at, lines, height)) {
    ProDtlnote note{};
    if (ProDtlnoteCreate(drawing, nullptr, data, &note) != PRO_TK_NO_ERROR) {
      writeLogLine(u"Can't create the note", LOG_ERROR);
    } else {
      ProDtlnoteShow(&note);
      // Reached only after the note was created, so a failed attempt does not count as a change.
      markChanged(1);
    }
  }
  ProDtlnotedataFree(data);
  ProWindowRepaint(-1);
}

// Answers whether one of the texts in the note's lines matches the slot's pattern. Texts are
// compared one at a time, so a pattern cannot match across two texts or two lines.
bool noteTextMatches(const XmlElement* action, int slot, ProDtlnotedata data) {
  // An absent or empty pattern matches nothing, which keeps a slot that gives just a position from
  // finding notes by text.
  if (!slotAttributeGiven(action, u"notetext", slot)) return false;
  const std::u16string pattern = slotAttributeValue(action, u"notetext", slot);
  ProDtlnoteline* lines = nullptr;
  if (ProDtlnotedataLinesCollect(data, &lines) != PRO_TK_NO_ERROR) return false;
  int count = 0;
  ProArraySizeGet(lines, &count);
  bool matched = false;
  for (int i = 0; i < count; ++i) {
    // The loop keeps running after a match because the remaining line handles still have to be
    // freed; only the comparison is skipped.
    if (!matched)
      if (const auto texts = lineTexts(lines[i]))
        for (const std::u16string& text : *texts) {
          writeLogIndented(format("check %s => %s", pattern, text), LOG_INFO, 1);
          if (matchName(pattern, text) == 1) {
            matched = true;
            break;
          }
        }
    ProDtlnotelineFree(lines[i]);
  }
  freeArray(lines);
  return matched;
}

// Gives a found note a new position by changing the attachment in the record it was read into and
// writing that record back. The caller keeps ownership of `data` and frees it afterwards.
void moveFoundNote(const XmlElement* action, const DrawingSearchState& state, ProDtlnote* note,
                   ProDtlnotedata data) {
  double x = readLeadingNumber(slotAttributeValue(action, u"nposx", state.slot));
  double y = readLeadingNumber(slotAttributeValue(action, u"nposy", state.slot));
  writeLogIndented(format("values x: %f, y: %f", x, y), LOG_INFO, 1);
  // Negative target values count back from the edges of the sheet now being searched.
  resolveSheetPosition(state.drawing, state.sheet, x, y);
  ProMatrix transform{};
  // Receives the old location first, so the z value survives; x and y are overwritten by the
  // conversion below.
  ProPoint3d target = {0.0, 0.0, 0.0};
  ProDtlattach old = nullptr;
  ProDtlattachType type = PRO_DTLATTACHTYPE_FREE;
  ProView view = nullptr;
  ProSelection selection = nullptr;
  // Type, view and selection of the present attachment are carried over to the new one, so that
  // the note changes its place and not what it is attached to.
  if (ProDtlnotedataAttachmentGet(data, &old) == PRO_TK_NO_ERROR) {
    ProDtlattachGet(old, &type, &view, target, &selection);
    ProDtlattachFree(old);
  }
  // The record is still unchanged here, so leaving now keeps the note where it is.
  if (!getSheetTransform(state.drawing, state.sheet, transform) ||
      !sheetToDrawing(transform, x, y, target[0], target[1])) {
    writeLogLine(u"Can't move the note", LOG_ERROR);
    return;
  }
  writeLogIndented(format("set to recalc x: %f, y: %f", target[0], target[1]), LOG_INFO, 1);
  ProDtlattach moved = nullptr;
  if (ProDtlattachAlloc(type, view, target, selection, &moved) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't move the note", LOG_ERROR);
    return;
  }
  ProDtlnotedataAttachmentSet(data, moved);
  // Changing the record alone does not move the note; this call applies it to the drawing.
  if (ProDtlnoteModify(note, nullptr, data) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't move the note", LOG_ERROR);
  } else {
    writeLogIndented(u"Note is moved", LOG_INFO, 1);
    markChanged(1);
  }
  // Released whether or not the change was accepted.
  ProDtlattachFree(moved);
}

// The visit action over the notes of one sheet; the handler fills DrawingSearchState
// right before the visit. Answers 0 so that every note of the sheet is looked at.
ProError noteVisitAction(ProDtlnote* note, ProError /*status*/, ProAppData data) {
  const auto* action = static_cast<const XmlElement*>(data);
  // Filled by searchNotes for this very sheet and slot; the data pointer carries just the action.
  const DrawingSearchState& state = drawingSearchState();
  ProDtlnotedata noteData = nullptr;
  // A note whose data cannot be read is passed over, and the visit goes on with the next one.
  if (ProDtlnoteDataGet(note, nullptr, 0, &noteData) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  ProPoint3d location = {0.0, 0.0, 0.0};
  ProDtlattach attach = nullptr;
  if (ProDtlnotedataAttachmentGet(noteData, &attach) == PRO_TK_NO_ERROR) {
    ProDtlattachGet(attach, nullptr, nullptr, location, nullptr);
    ProDtlattachFree(attach);
  }
  // Position or text is enough. The text is looked at only when the position does not match, so
  // its "check" log lines are missing for notes found by position.
  const bool found =
      itemMatchesPosition(action, state.slot, state.drawing, state.sheet, location, LocationLog::kAnnotation) ||
      noteTextMatches(action, state.slot, noteData);
  if (found) {
    writeLogIndented(u"found a note", LOG_INFO, 1);
    // Every mode other than kSearchDelete leads to a move.
    if (state.mode == kSearchDelete) {
      if (ProDtlnoteDelete(note, nullptr) != PRO_TK_NO_ERROR) {
        writeLogLine(u"Can't delete the note", LOG_ERROR);
      } else {
        writeLogIndented(u"Note is deleted", LOG_INFO, 1);
        markChanged(1);
      }
    } else {
      moveFoundNote(action, state, note, noteData);
    }
  }
  ProDtlnotedataFree(noteData);
  return PRO_TK_NO_ERROR;
}

// Sheets outside, slots inside: each worked (sheet, slot) visits the notes of the sheet.
void searchNotes(ActionContext& c, std::u16string_view openingStem, int mode) {
  const ProMdl drawing = c.model;
  const int sheets = sheetCountOf(drawing);
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    for (int slot = 0; slot < kDrawingSlotCount; ++slot) {
      // The opening attribute decides whether a slot is worked at all, and being present is
      // enough, even when empty. Deleting also accepts a slot with just notetext; moving needs
      // nposx, since without it there is no target.
      if (!findSlotAttribute(c.action, openingStem, slot) &&
          !(mode == kSearchDelete && findSlotAttribute(c.action, u"notetext", slot)))
        continue;
      if (!sheetFormatPasses(c.action, slot, drawing, sheet, DrawingActionKind::kSearching)) continue;
      // An absent sheet attribute gives 0, which means every sheet. Placeholders in it are
      // replaced for deleting but not for moving.
      const std::optional<int> choice = readSlotSheet(c.action, slot, drawing, 0, mode == kSearchDelete);
      if (!choice || !sheetIsChosen(*choice, sheet, false)) continue;
      // Replaces the whole state so nothing of the previous slot remains. Slots run one after
      // another on a sheet, so a later slot meets the notes as earlier ones left them: a note
      // moved by slot 0 is tested at its new place by slot 1.
      drawingSearchState() = DrawingSearchState{drawing, sheet, slot, mode};
      ProDrawingDtlnoteVisit(drawing, sheet, nullptr, noteVisitAction, nullptr, c.action);
    }
  }
}

}  // namespace

std::optional<std::u16string> readUtf8TextFile(const std::string& path, bool* invalidBytes) {
  // Reset first, so the early returns below report false and not a value left by the caller.
  if (invalidBytes) *invalidBytes = false;
  if (path.empty() || sys::isDirectory(path)) return std::nullopt;
  std::optional<std::string> bytes = sys::readWholeFile(path);
  if (!bytes) return std::nullopt;
  // A view into `bytes`, which has to stay alive and unchanged until the text has been compared
  // with it.
  const std::string_view view = withoutByteOrderMark(*bytes);
  std::u16string text = fromUtf8(view);
  // A replacement character that the bytes did not spell out themselves came from bytes
  // that are no UTF-8.
  if (invalidBytes) *invalidBytes = text.find(u'\uFFFD') != std::u16string::npos && toUtf8(text) != view;
  // Drops a carriage return only when a line feed follows: "a\r\nb\rc" becomes "a\nb\rc", with the
  // lone one kept.
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')) out += text[i];
  return out;
}

// Cuts at line feeds by moving `start` just past the one found. For "a\n\nb\n" it takes "a", ""
// and "b"; `start` is then 5, the size of the text, and the loop ends without a further empty
// line.
std::vector<std::u16string> splitNoteLines(const std::u16string& text) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The second line is not read when the first fails. Two unreadable lines count as different, so a
// failure cannot pass for equality.
bool noteLinesEqual(ProDtlnoteline a, ProDtlnoteline b) {
  const auto first = lineTexts(a);
  const auto second = first ? lineTexts(b) : std::nullopt;
  return first && second && *first == *second;
}

// Places the note on the chosen sheets for each slot that has a sheet attribute. The file and the
// height are read once beforehand, so a bad file ends the action before the current sheet is
// switched.
int addNote(ActionContext& c) {
  const ProMdl drawing = c.model;
  const std::u16string path = noteFilePath(c.find(u"notepath"), drawing);
  if (!path.empty()) writeLogIndented(path, LOG_INFO, 1);
  const std::optional<std::vector<std::u16string>> lines = readNoteFile(path);
  if (!lines) return kActionDone;
  const double noteHeight = readNoteHeight(c.find(u"noteheight"));

  const int sheets = sheetCountOf(drawing);
  int currentSheet = 0;
  // Sheet numbers start at 1, so 0 marks "not known" and suppresses the restore at the end.
  if (ProDrawingCurrentSheetGet(drawing, &currentSheet) != PRO_TK_NO_ERROR) currentSheet = 0;
  for (int slot = 0; slot < kDrawingSlotCount; ++slot) {
    if (!findSlotAttribute(c.action, u"sheet", slot)) continue;
    // An empty sheet attribute gives 0 and so chooses every sheet.
    const std::optional<int> choice = readSlotSheet(c.action, slot, drawing, 0, true);
    if (!choice) continue;
    // Just a warning: with 3 sheets a choice of 7 equals none of the numbers in the loop below, so
    // nothing is placed.
    if (*choice > sheets || *choice < -1)
      writeLogLine(format("The drawing has no sheet %d", *choice), LOG_WARNING);
    for (int sheet = 1; sheet <= sheets; ++sheet) {
      // Each sheet is made current before its checks, including those then skipped, which is why
      // the sheet shown at the start is restored after the loops.
      ProDrawingCurrentSheetSet(drawing, sheet);
      // The format filter counts only for slots with a posx attribute, and such a slot also needs
      // fn, as placing rejects an absent filter. A slot without posx skips the filter and has x
      // read as 0.
      if (findSlotAttribute(c.action, u"posx", slot) &&
          !sheetFormatPasses(c.action, slot, drawing, sheet, DrawingActionKind::kPlacing))
        continue;
      writeLogIndented(format("Check Sheet %d = %d", sheet, *choice), LOG_INFO, 1);
      if (!sheetIsChosen(*choice, sheet, false)) continue;
      placeNote(c.action, slot, drawing, sheet, *lines, noteHeight);
    }
  }
  if (currentSheet > 0) ProDrawingCurrentSheetSet(drawing, currentSheet);
  return kActionDone;
}

// A slot takes part when it has nposx. Its posx and posy or its notetext name the notes to find;
// nposx and nposy say where they go.
int moveNote(ActionContext& c) {
  searchNotes(c, u"nposx", kSearchMove);
  return kActionDone;
}

// Here posx and posy say where the note lies now, and notetext can name it instead.
int deleteNote(ActionContext& c) {
  searchNotes(c, u"posx", kSearchDelete);
  return kActionDone;
}

}  // namespace zam
