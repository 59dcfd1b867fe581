// editModelNotesFromFile: the texts of a drawing's detail notes from a table file. A
// note table (ID, file name, Item value) gives whole texts by note id; a replacement
// table (Item value old, Item value) replaces parts of every note's texts.
#include <memory>
#include <optional>

#include "actions/drawings/note_texts.h"
#include "engine/frame/action_frame.h"
#include "engine/frame/attribute_text.h"
#include "foundation/readers/csv_table.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/text/name_pattern.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/paths.h"
#include "foundation/text/text.h"
#include "foundation/text/text_replace.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

constexpr size_t kTablePathCapacity = 520;
// The limit for a replacement value after its placeholders are substituted. valueOf refuses a
// longer value whole instead of writing a cut one into notes.
constexpr size_t kValueCapacity = 260;

// A row of the note table that names this drawing.
struct IdRow {
  int line = 0;  // in the file, for the messages
  int id = 0;
  std::u16string value;
  bool found = false;
};

// A row of the replacement table, prepared once for all notes.
struct ReplacementRow {
  int line = 0;
  std::u16string oldValue;
  // Whether the old value starts with "&". The row is tried only on segments that agree with it in
  // this, so a plain old value leaves texts starting with "&" alone.
  bool ampersand = false;
  // "*old*", the test a segment passes before anything is replaced; none for a regular
  // expression, which is tried by replacing.
  std::unique_ptr<CompiledNamePattern> around;
  std::u16string valueCell;
  // The value cell with its placeholders substituted, made when a row first applies;
  // nullopt before that, an empty optional text after a failed substitution.
  std::optional<std::optional<std::u16string>> value;
};

// The state one run of the action shares between its notes: the prepared rows, the `found` marks
// of the id rows and the substituted values. The rows are complete before the first note is worked
// on, and none is added later.
struct NoteTableRun {
  ProMdl drawing = nullptr;
  std::vector<IdRow> idRows;
  std::vector<ReplacementRow> replacements;
};

bool isColumn(std::u16string_view title, std::initializer_list<std::u16string_view> names) {
  for (std::u16string_view n : names)
    if (sys::equalsIgnoreCase(title, n)) return true;
  return false;
}

// The model name a file cell gives: its file name without folder and extension.
std::u16string_view modelNameOfCell(std::u16string_view cell) {
  const size_t slash = cell.find_last_of(u"/\\");
  // The folder goes first, so that a dot in a folder name is not taken for the start of the
  // extension. "plans.old/frame.drw" becomes "frame.drw" and then "frame"; a name with several
  // dots loses only what follows the last.
  if (slash != std::u16string_view::npos) cell.remove_prefix(slash + 1);
  const size_t dot = cell.find_last_of(u'.');
  return dot == std::u16string_view::npos ? cell : cell.substr(0, dot);
}

std::optional<int> noteIdOf(std::u16string_view cell) {
  while (!cell.empty() && cell.front() == u' ') cell.remove_prefix(1);
  while (!cell.empty() && cell.back() == u' ') cell.remove_suffix(1);
  // Nine digits at most keep the sum below inside an int: 999999999 fits, while ten digits could
  // overflow. An empty cell is no id either.
  if (cell.empty() || cell.size() > 9) return std::nullopt;
  int id = 0;
  for (char16_t c : cell) {
    // A sign, a decimal point or an inner space makes the whole cell invalid. "42" is built as 4,
    // then 4 * 10 + 2.
    if (c < u'0' || c > u'9') return std::nullopt;
    id = id * 10 + (c - u'0');
  }
  return id;
}

// A row with fewer cells than the header would read its missing cells as empty texts
// and blank the notes it names.
bool isShortRow(int table, int row, std::u16string_view path) {
  const int fields = getRowFieldCount(table, row);
  // Only missing cells matter here; a row with more cells than the header passes.
  if (fields >= getColumnCount(table)) return false;
  writeLogIndented(format("Line %d of %s holds %d of %d cells and is not applied", row + 2, path,
                          fields, getColumnCount(table)),
                   LOG_WARNING, 1);
  return true;
}

void prepareIdRows(NoteTableRun& run, int table, int idColumn, int fileColumn, int valueColumn,
                   std::u16string_view path, std::u16string_view modelName) {
  for (int r = 0; r < getRowCount(table); ++r) {
    // Rows of other drawings are dropped before the checks that log, so one table can serve many
    // drawings without messages about lines that do not concern this one.
    if (!sys::equalsIgnoreCase(modelNameOfCell(getCell(table, r, fileColumn)), modelName)) continue;
    if (isShortRow(table, r, path)) continue;
    const std::optional<int> id = noteIdOf(getCell(table, r, idColumn));
    if (!id) {
      writeLogLine(format("Line %d of %s: the note id '%s' is no number; the line is not applied",
                          r + 2, path, getCell(table, r, idColumn)),
                   LOG_ERROR);
      continue;
    }
    // Rows that repeat an id are all kept. applyIdRows goes through them in table order, so the
    // last one decides the note's text.
    run.idRows.push_back({r + 2, *id, getCell(table, r, valueColumn), false});
  }
}

void prepareReplacements(NoteTableRun& run, int table, int oldColumn, int valueColumn,
                         std::u16string_view path) {
  for (int r = 0; r < getRowCount(table); ++r) {
    const std::u16string& old = getCell(table, r, oldColumn);
    // An empty old value would give the pattern "**", which fits any text, so the row is left out
    // without a message.
    if (old.empty() || isShortRow(table, r, path)) continue;
    ReplacementRow row;
    row.line = r + 2;
    row.oldValue = old;
    row.ampersand = old.front() == u'&';
    row.valueCell = getCell(table, r, valueColumn);
    if (getPatternKind(old) == kPatternRegex) {
      // The empty text serves only to try the expression: -1 reports one that cannot be used, and
      // any other answer lets the row through.
      if (matchName(old, u"") == -1) {
        writeLogLine(format("Line %d of %s: '%s' is no valid regular expression; the line is not applied",
                            r + 2, path, old),
                     LOG_ERROR);
        continue;
      }
    } else {
      // The stars turn the old value into a test for "contains": "M8" becomes "*M8*" and lets "4x
      // M8 bolt" pass. A row left without this pattern is treated as a regular expression from
      // here on.
      row.around = std::make_unique<CompiledNamePattern>(u"*" + old + u"*");
    }
    run.replacements.push_back(std::move(row));
  }
}

// Substitutes a row's value on first use and hands out the stored result afterwards, so
// placeholders are resolved once per row, not once per note. The answer is empty when the
// substitution failed, and the caller then skips the row.
const std::optional<std::u16string>& valueOf(ReplacementRow& row, ProMdl drawing) {
  if (!row.value) {
    std::u16string out;
    bool didNotFit = false;
    if (substitutePlaceholders(out, kValueCapacity, row.valueCell, drawing, &didNotFit) != 0 || didNotFit) {
      writeLogLine(format("Line %d: the value '%s' cannot be substituted; the line is not applied",
                          row.line, row.valueCell),
                   LOG_ERROR);
      // This fills the outer optional with an empty inner one, which means "tried and failed".
      // Assigning nullopt to row.value would mean "not tried yet" and repeat the substitution and
      // its error for later segments.
      row.value.emplace(std::nullopt);
    } else {
      row.value.emplace(std::move(out));
    }
  }
  return *row.value;
}

// Lines of a value: one per line feed, a final line feed giving an empty last one.
std::vector<std::u16string> valueLines(const std::u16string& value) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (size_t end; (end = value.find(u'\n', start)) != std::u16string::npos; start = end + 1)
    lines.push_back(value.substr(start, end - start));
  // This also runs for an empty value, so the result has at least one line. "A\nB\n" gives "A",
  // "B" and "", and "" gives a single empty line.
  lines.push_back(value.substr(start));
  return lines;
}

std::u16string joined(const NoteTextLine& line) {
  std::u16string all;
  for (const NoteSegment& s : line.segments) all += s.string;
  return all;
}

// Makes the note's lines equal to the lines of each row with its id: existing lines are
// overwritten, missing ones appended and surplus ones removed. For a note of three lines and the
// value "A\nB", lines one and two are set and the third goes. Answers false when the note already
// held the texts, which spares it the write.
bool applyIdRows(NoteTableRun& run, NoteTexts& note, int noteId) {
  bool modified = false;
  for (IdRow& row : run.idRows) {
    if (row.id != noteId) continue;
    writeLogLine(getMessageText(msg::kFoundForId), LOG_DEBUG);
    // The mark says that the note was met on a sheet, whether or not its text had to change; it
    // keeps the closing warning away.
    row.found = true;
    const std::vector<std::u16string> texts = valueLines(row.value);
    for (const auto& t : texts) writeLogLine(t, LOG_DEBUG);
    for (size_t k = 0; k < texts.size(); ++k) {
      if (k < note.lines.size()) {
        NoteTextLine& line = note.lines[k];
        // A line already holding the text, spread over texts of 80, stays as it is.
        if (joined(line) == texts[k]) continue;
        if (line.segments.empty()) line.segments.push_back(note.newSegment(nullptr, u""));
        writeLogIndented(formatMessage(msg::kReplaceFromTo, line.segments[0].string, texts[k]), LOG_INFO, 1);
        line.segments[0].string = texts[k];
        // The whole text now sits in the first segment. The others are emptied but stay in the
        // line with their handles, so the line takes the look of its first text.
        for (size_t s = 1; s < line.segments.size(); ++s) line.segments[s].string.clear();
      } else {
        writeLogIndented(formatMessage(msg::kAddNewLine, texts[k]), LOG_INFO, 1);
        // A new line looks like the line before it.
        const NoteTextLine* before = note.lines.empty() ? nullptr : &note.lines.back();
        const ProDtlnotetext style =
            before && !before->segments.empty() ? before->segments.front().text : nullptr;
        NoteTextLine line;
        line.segments.push_back(note.newSegment(style, texts[k]));
        note.lines.push_back(std::move(line));
      }
      modified = true;
    }
    writeLogLine(format("psize: %d n: %d", static_cast<int>(note.lines.size()), static_cast<int>(texts.size())),
                 LOG_DEBUG);
    while (note.lines.size() > texts.size()) {
      writeLogIndentedMessage(msg::kRemoveLine, LOG_INFO, 1);
      // Dropping the line from the list does not free its host texts, and the destructor reaches
      // only lines still listed; hence the release before the pop.
      note.release(note.lines.back());
      note.lines.pop_back();
      modified = true;
    }
  }
  return modified;
}

// Tries the rows on each segment, then breaks lines at the markers the new texts may have brought.
// Text that runs across two segments is not found, as each segment is tested alone.
bool applyReplacements(NoteTableRun& run, NoteTexts& note) {
  std::optional<size_t> firstChanged;
  for (size_t l = 0; l < note.lines.size(); ++l) {
    for (NoteSegment& segment : note.lines[l].segments) {
      bool replaced = false;
      // The rows work one after another on the same string, so a later row sees what an earlier
      // one wrote: with A to B followed by B to C, "A" ends as "C". The "&" test also looks at the
      // current string.
      for (ReplacementRow& row : run.replacements) {
        std::u16string& s = segment.string;
        if ((!s.empty() && s.front() == u'&') != row.ampersand) continue;
        if (row.around && row.around->match(s) != 1) continue;
        const std::optional<std::u16string>& value = valueOf(row, run.drawing);
        if (!value) continue;
        std::u16string next = replaceMatches(s, row.oldValue, *value);
        // A regular expression has had no test before, so an unchanged string is the sign that it
        // did not match. Other rows have passed their pattern and count as applied even if the
        // text comes out the same.
        if (!row.around && next == s) continue;
        s = std::move(next);
        replaced = true;
        writeLogIndented(formatMessage(msg::kReplaceFromTo, row.oldValue, *value), LOG_INFO, 1);
      }
      if (!replaced) continue;
      writeLogIndented(formatMessage(msg::kSetTo, segment.string), LOG_INFO, 1);
      if (!firstChanged) firstChanged = l;
    }
  }
  if (!firstChanged) return false;
  // Splitting waits until the replacing is done, because it erases and inserts lines, which would
  // invalidate the segment references used above. Lines before the first changed one are left
  // alone; later ones are split even if no row touched them.
  for (size_t l = *firstChanged; l < note.lines.size();) {
    bool marked = false;
    for (const NoteSegment& s : note.lines[l].segments)
      marked = marked || s.string.find(kNoteLineMarker) != std::u16string::npos;
    // The step skips the lines just made: a line split into three moves on by three. The minimum
    // of 1 keeps the loop advancing.
    l += marked ? std::max<size_t>(note.splitAtMarkers(l), 1) : 1;
  }
  return true;
}

struct NoteIds {
  std::vector<int> ids;
};

ProError collectNoteId(ProDtlnote* note, ProError, ProAppData data) {
  static_cast<NoteIds*>(data)->ids.push_back(note->id);
  return PRO_TK_NO_ERROR;
}

void applyToSheet(NoteTableRun& run, int sheet) {
  // The ids are collected first and the notes edited afterwards, so no note is erased or modified
  // while the visit is still walking through them.
  NoteIds notes;
  ProDrawingDtlnoteVisit(run.drawing, sheet, nullptr, collectNoteId, nullptr, &notes);
  for (int id : notes.ids) {
    writeLogLine(format("%d: ", id), LOG_DEBUG);
    ProDtlnote note{PRO_NOTE, id, run.drawing};
    NoteTexts texts;
    if (!texts.read(&note)) {
      writeLogLine(format("The texts of note %d cannot be read; the note is passed over", id), LOG_ERROR);
      continue;
    }
    bool modified = applyIdRows(run, texts, id);
    // Replacements run after the id rows and therefore also work on texts those rows have just
    // set. The call stands left of || so that it runs even when `modified` is already true.
    if (!run.replacements.empty()) modified = applyReplacements(run, texts) || modified;
    if (!modified) continue;
    // Splitting comes last, since both kinds of edit can make a segment too long. A failed write
    // is logged in writeBack, and the loop goes on with the next note.
    texts.splitLongSegments(true);
    texts.writeBack(&note);
  }
}

}  // namespace

// Runs in three stages: find and read the table, turn its rows into prepared ones, then apply
// those sheet by sheet. Failures are not passed on to the caller; each exit answers kActionDone.
int editModelNotesFromFile(ActionContext& c) {
  if (c.attribute(u"path").empty()) return kActionDone;
  // A path whose substitution failed has been logged there.
  const std::u16string path = substitutePathText(c.attribute(u"path"), c.model, kTablePathCapacity, u"reports");
  if (path.empty()) return kActionDone;
  char16_t separator = sys::equalsIgnoreCase(c.attribute(u"sep"), u"com") ? u',' : u';';
  std::u16string suffix = sys::equalsIgnoreCase(c.attribute(u"filetype"), u"1") ? u",ccs=UTF-8" : u"";
  std::u16string file = path;
  std::u16string converted;
  if (prepareTableFile(converted, c.model, path) == -1) return kActionDone;
  if (extensionOf(path) == u".xls") {
    // The converter writes UTF-8 with ";" whatever the action says of its own file.
    file = cutText(converted, kPathChars);
    separator = u';';
    suffix = u",ccs=UTF-8";
  }
  int table = -1;
  if (readCSVtoTable(table, file, separator, suffix) != 0) return kActionDone;

  // A column stays at -1 when the header lacks it, and that decides below which kinds of rows are
  // prepared.
  int idColumn = -1, fileColumn = -1, valueColumn = -1, oldColumn = -1;
  const CsvRow& header = getHeaderRow(table);
  for (int col = 0; col < getColumnCount(table); ++col) {
    const std::u16string& title = header[static_cast<size_t>(col)];
    int* known = isColumn(title, {u"ID"})                       ? &idColumn
                 : isColumn(title, {u"file name", u"filename"}) ? &fileColumn
                 : isColumn(title, {u"Item value"})             ? &valueColumn
                 : isColumn(title, {u"Item value old"})         ? &oldColumn
                                                                : nullptr;
    // If a title occurs twice, the first column with it is used.
    if (known && *known < 0) *known = col;
    writeLogIndented(format(known ? "head: %d: %s *" : "head: %d: %s", col, title), LOG_INFO, 1);
  }
  for (int r = 0; r < getRowCount(table); ++r)
    for (int col = 0; col < getColumnCount(table); ++col)
      writeLogLine(format("values: %d: %d: %s", r, col, getCell(table, r, col)), LOG_DEBUG);
  writeLogIndented(formatMessage(msg::kReadValues, getRowCount(table)), LOG_INFO, 1);
  // Both kinds of table take their new text from this column, so without it there is nothing to
  // apply.
  if (valueColumn < 0) {
    writeLogLine(format("The table %s has no column \"Item value\"; no note is changed", file), LOG_WARNING);
    return kActionDone;
  }

  NoteTableRun run;
  run.drawing = c.model;
  // The two kinds do not exclude each other: a table with all four columns feeds both lists.
  if (idColumn >= 0 && fileColumn >= 0)
    prepareIdRows(run, table, idColumn, fileColumn, valueColumn, file, c.modelName);
  if (oldColumn >= 0) prepareReplacements(run, table, oldColumn, valueColumn, file);

  int sheets = 0;
  if (ProDrawingSheetsCount(c.model, &sheets) != PRO_TK_NO_ERROR) return kActionDone;
  if (c.attribute(u"curpage") == u"true") {
    int current = 0;
    // If the current sheet cannot be told, no sheet is worked on, and the id rows are then
    // reported as not found.
    if (ProDrawingCurrentSheetGet(c.model, &current) == PRO_TK_NO_ERROR) applyToSheet(run, current);
  } else {
    for (int sheet = 1; sheet <= sheets; ++sheet) applyToSheet(run, sheet);
  }
  for (const IdRow& row : run.idRows)
    if (!row.found)
      writeLogLine(format("Line %d of %s: %s has no note %d on the sheets worked on", row.line, file,
                          c.modelName, row.id),
                   LOG_WARNING);
  return kActionDone;
}

}  // namespace zam
