/*
 * Turns a detail note into lines of segments that can be edited, and writes them back.
 * NoteTexts::read pairs each host text with a copy of its string; edits change the copies, and
 * hostLine puts them into the host texts when lines are compared or stored. read must succeed
 * before writeBack, which needs the note data it fetched. A text that could not be made sets
 * `broken`, and writeBack then refuses the note. The segments' host texts belong to the object, so
 * a line taken out of `lines` has to be released or its segments moved on.
 */
#include "actions/drawings/note_texts.h"

#include "actions/drawings/drawing_notes.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/session/core.h"
#include "toolkit/drawings/note_texts.h"

namespace zam {

namespace {

// A host line of the segments' strings; null when the host refused a step.
ProDtlnoteline hostLine(const NoteTextLine& line) {
  ProDtlnoteline out = nullptr;
  if (ProDtlnotelineAlloc(&out) != PRO_TK_NO_ERROR) return nullptr;
  for (const NoteSegment& s : line.segments) {
    // A segment whose host text could not be allocated has a null handle; it fails the whole line,
    // so no text is dropped silently.
    if (!s.text || ProDtlnotetextStringSet(s.text, s.string.c_str()) != PRO_TK_NO_ERROR ||
        ProDtlnotelineTextAdd(out, s.text) != PRO_TK_NO_ERROR) {
      ProDtlnotelineFree(out);
      return nullptr;
    }
  }
  return out;
}

// Compares through temporary host lines, so more than the strings can count. Lines that cannot be
// built are taken as different, which makes splitAtMarkers keep its last part.
bool sameTexts(const NoteTextLine& a, const NoteTextLine& b) {
  ProDtlnoteline first = hostLine(a);
  ProDtlnoteline second = first ? hostLine(b) : nullptr;
  const bool equal = first && second && noteLinesEqual(first, second);
  if (first) ProDtlnotelineFree(first);
  if (second) ProDtlnotelineFree(second);
  return equal;
}

}  // namespace

NoteTexts::~NoteTexts() {
  for (NoteTextLine& line : lines) release(line);
  if (data_) ProDtlnotedataFree(data_);
}

void NoteTexts::release(NoteTextLine& line) {
  for (NoteSegment& s : line.segments)
    if (s.text) ProDtlnotetextFree(s.text);
  // Clearing the segments makes a second release harmless, as no freed handle is left behind.
  line.segments.clear();
}

// Meant for one call per object, as it appends to `lines` and sets data_ anew. After a failure the
// object may hold part of the note; the destructor frees that part.
bool NoteTexts::read(ProDtlnote* note) {
  if (ProDtlnoteDataGet(note, nullptr, 1, &data_) != PRO_TK_NO_ERROR) {
    data_ = nullptr;
    return false;
  }
  ProDtlnoteline* hostLines = nullptr;
  if (ProDtlnotedataLinesCollect(data_, &hostLines) != PRO_TK_NO_ERROR) return false;
  int lineCount = 0;
  ProArraySizeGet(hostLines, &lineCount);
  bool ok = true;
  for (int l = 0; l < lineCount; ++l) {
    NoteTextLine line;
    ProDtlnotetext* texts = nullptr;
    if (ok && ProDtlnotelineTextsCollect(hostLines[l], &texts) == PRO_TK_NO_ERROR) {
      int textCount = 0;
      ProArraySizeGet(texts, &textCount);
      for (int t = 0; t < textCount; ++t) {
        ProCharW* string = nullptr;
        if (ProDtlnotetextStringGet(texts[t], &string) != PRO_TK_NO_ERROR) {
          ok = false;
          // No segment will own this text, so it is freed here. The loop goes on after the failure
          // so that the remaining texts get an owner.
          ProDtlnotetextFree(texts[t]);
          continue;
        }
        line.segments.push_back({texts[t], string});
        ProWstringFree(string);
      }
      // Only the array is freed; its texts now belong to the segments.
      ProArrayFree(reinterpret_cast<void**>(&texts));
    } else {
      ok = false;
    }
    lines.push_back(std::move(line));
    ProDtlnotelineFree(hostLines[l]);
  }
  ProArrayFree(reinterpret_cast<void**>(&hostLines));
  return ok;
}

NoteSegment NoteTexts::newSegment(ProDtlnotetext styleOf, std::u16string string) {
  NoteSegment s{nullptr, std::move(string)};
  if (ProDtlnotetextAlloc(&s.text) != PRO_TK_NO_ERROR) {
    // The caller still gets a segment and can go on editing; the failure takes effect in
    // writeBack.
    broken = true;
    s.text = nullptr;
    return s;
  }
  if (!styleOf) return s;
  ProTextStyle style = nullptr;
  if (ProDtlnotetextStyleGet(styleOf, &style) != PRO_TK_NO_ERROR) {
    broken = true;
    return s;
  }
  if (ProDtlnotetextStyleSet(s.text, style) != PRO_TK_NO_ERROR) broken = true;
  ProTextStyleFree(&style);
  return s;
}

void NoteTexts::splitLongSegments(bool logParts) {
  for (NoteTextLine& line : lines) {
    for (size_t i = 0; i < line.segments.size(); ++i) {
      if (line.segments[i].string.size() <= kLineChars) continue;
      const std::u16string whole = line.segments[i].string;
      line.segments[i].string = whole.substr(0, kLineChars);
      size_t at = i;
      // Assuming a kLineChars of 80, a string of 200 becomes 80, 80 and 40. The parts stay in the
      // same line and take the style of the first, so `joined` still gives the whole text.
      for (size_t start = kLineChars; start < whole.size(); start += kLineChars) {
        const std::u16string part = whole.substr(start, kLineChars);
        if (logParts) writeLogIndented(part, LOG_INFO, 1);
        line.segments.insert(line.segments.begin() + static_cast<std::ptrdiff_t>(++at),
                             newSegment(line.segments[i].text, part));
      }
      // Continues behind the parts just inserted.
      i = at;
    }
  }
}

size_t NoteTexts::splitAtMarkers(size_t index) {
  NoteTextLine old = std::move(lines[index]);
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
  // The parts cut off before a marker take the style of the line's first text.
  const ProDtlnotetext style = old.segments.empty() ? nullptr : old.segments.front().text;
  std::vector<NoteTextLine> parts;
  NoteTextLine current;
  for (NoteSegment& s : old.segments) {
    for (size_t at; (at = s.string.find(kNoteLineMarker)) != std::u16string::npos;) {
      // The text before a marker gets a new host text, while the rest of the segment keeps the old
      // one. "A", marker, "B" thus gives a new "A" line and leaves "B" on the original handle.
      current.segments.push_back(newSegment(style, s.string.substr(0, at)));
      parts.push_back(std::move(current));
      current = {};
      s.string.erase(0, at + kNoteLineMarker.size());
    }
    current.segments.push_back(s);
  }
  // After the erase, lines[index] is the line that followed the split one. If the last part
  // repeats it, the part is dropped: splitting into "A" and "B" before an existing "B" adds only
  // "A" and answers 1.
  const bool repeatsNext = index < lines.size() && sameTexts(current, lines[index]);
  if (repeatsNext) release(current);
  else parts.push_back(std::move(current));
  const size_t count = parts.size();
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index),
               std::make_move_iterator(parts.begin()), std::make_move_iterator(parts.end()));
  return count;
}

bool NoteTexts::storeLines() {
  ProDtlnoteline* array = nullptr;
  if (ProArrayAlloc(0, sizeof(ProDtlnoteline), 1, reinterpret_cast<void**>(&array)) != PRO_TK_NO_ERROR)
    return false;
  bool ok = true;
  for (const NoteTextLine& line : lines) {
    ProDtlnoteline made = hostLine(line);
    if (!made || ProArrayObjectAdd(reinterpret_cast<void**>(&array), -1, 1, &made) != PRO_TK_NO_ERROR) {
      if (made) ProDtlnotelineFree(made);
      ok = false;
      break;
    }
  }
  // The note data is touched only when all lines could be built. The temporary lines and their
  // array are freed on both outcomes.
  if (ok) ok = ProDtlnotedataLinesSet(data_, array) == PRO_TK_NO_ERROR;
  int count = 0;
  ProArraySizeGet(array, &count);
  for (int i = 0; i < count; ++i) ProDtlnotelineFree(array[i]);
  ProArrayFree(reinterpret_cast<void**>(&array));
  return ok;
}

bool NoteTexts::writeBack(ProDtlnote* note) {
  // The lines are stored before the note is erased, so a failure up to here leaves the drawing
  // untouched.
  if (broken || !data_ || !storeLines()) {
    writeLogLine(format("The new texts of note %d could not be made; the note is left as it was",
                        note->id),
                 LOG_ERROR);
    return false;
  }
  if (const ProError e = ProDtlnoteErase(note); e != PRO_TK_NO_ERROR) {
    writeLogLine(format("Note %d could not be erased (%d); it is left as it was", note->id, int(e)),
                 LOG_ERROR);
    return false;
  }
  bool ok = true;
  if (const ProError e = ProDtlnoteModify(note, nullptr, data_); e != PRO_TK_NO_ERROR) {
    const std::u16string why = e == PRO_TK_GENERAL_ERROR ? std::u16string(getMessageText(msg::kCantSetNewValueGe))
                               : e == PRO_TK_BAD_INPUTS  ? std::u16string(u"Can't set this stuff - BI")
                                                         : format("status %d", int(e));
    writeLogLine(format("Note %d: %s", note->id, why), LOG_ERROR);
    ok = false;
  } else {
    markChanged(1);
  }
  // An erased note stays hidden unless it is shown again, changed or not.
  if (const ProError e = ProDtlnoteShow(note); e != PRO_TK_NO_ERROR) {
    writeLogLine(format("Note %d could not be shown again (%d)", note->id, int(e)), LOG_ERROR);
    ok = false;
  }
  return ok;
}

}  // namespace zam
