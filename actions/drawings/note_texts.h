// A detail note's texts held as plain strings while a table rewrites them: read once
// from the note, changed line by line and segment by segment, written back whole only
// when something changed, so that a failure on the way leaves the note as it was.
#pragma once

#include <string>
#include <vector>

#include "toolkit/drawings/detail_notes.h"

namespace zam {

// One text of a note line: the host's text (it carries the style) and its string.
struct NoteSegment {
  ProDtlnotetext text = nullptr;
  std::u16string string;
};

struct NoteTextLine {
  std::vector<NoteSegment> segments;
};

// The lines of one note and the note's record; owns every text handle it holds.
class NoteTexts {
 public:
  NoteTexts() = default;
  NoteTexts(const NoteTexts&) = delete;
  NoteTexts& operator=(const NoteTexts&) = delete;
  ~NoteTexts();

  // Reads the note's texts as shown (parameter references as written). False when the
  // note or its texts cannot be had; the object is then empty.
  bool read(ProDtlnote* note);

  // A new segment holding `string` in the style of `styleOf` (the drawing's default
  // style when null). A segment with a null text means the host refused one: the note
  // must then not be written.
  NoteSegment newSegment(ProDtlnotetext styleOf, std::u16string string);
  void release(NoteTextLine& line);

  // Every segment longer than a note text holds (80 characters) becomes segments of 80
  // in its style, right after it; `logParts` writes each further part.
  void splitLongSegments(bool logParts);

  // Splits line `index` at the line marker; answers the number of lines it became. The
  // last part is dropped when the line after it holds the same texts already.
  size_t splitAtMarkers(size_t index);

  // Erase, modify with the new lines, show. False (with an error naming the note) when
  // a step failed; a note erased but not modified is shown again.
  bool writeBack(ProDtlnote* note);

  std::vector<NoteTextLine> lines;
  // Set when a text could not be made: the note is not written back.
  bool broken = false;

 private:
  bool storeLines();
  ProDtlnotedata data_ = nullptr;
};

// The line marker of the replacement table: backslash, backslash, "n".
inline constexpr std::u16string_view kNoteLineMarker = u"\\\\n";

}  // namespace zam
