#include "foundation/readers/csv_table.h"

#include <algorithm>
#include <cstdio>
#include <deque>

#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "foundation/text/text_replace.h"
#include "system/codepage.h"
#include "system/files.h"

namespace zam {

namespace {

struct CsvTable {
  std::u16string sourcePath;
  // A file read with another separator or encoding is another table: its cells differ.
  char16_t separator = u';';
  std::u16string suffix;
  int columnCount = 0;
  CsvRow header;
  // A deque keeps the rows where they are when a row is appended, so that cells
  // handed out earlier stay valid.
  std::deque<CsvRow> rows;
  // How many cells each data row held in the file, so that a short row can be told
  // from one whose last cells are empty.
  std::deque<int> fieldCounts;
  bool headerAppended = false;
  // A failed read keeps its number for the run, and is reported as failed again.
  bool readFailed = false;
};

std::deque<CsvTable>& tables() {
  static std::deque<CsvTable> t;
  return t;
}

CsvTable& tableAt(int table) { return tables()[static_cast<size_t>(table)]; }

bool containsIgnoreCase(std::u16string_view text, std::u16string_view part) {
  return sys::asciiUpper(text).find(sys::asciiUpper(part)) != std::u16string::npos;
}

// A file that decodes without replacement characters (other than ones written in it)
// is UTF-8.
bool validUtf8(std::string_view bytes) {
  return sys::utf8ToUtf16(bytes).find(u'\uFFFD') == std::u16string::npos ||
         bytes.find("\xEF\xBF\xBD") != std::string_view::npos;
}

std::u16string decode(const std::string& bytes, std::u16string_view suffix) {
  if (containsIgnoreCase(suffix, u"UTF-16LE") || containsIgnoreCase(suffix, u"UNICODE")) {
    std::u16string out;
    size_t i = 0;
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') i = 2;
    for (; i + 1 < bytes.size(); i += 2)
      out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return out;
  }
  const std::string_view body = withoutByteOrderMark(bytes);
  if (containsIgnoreCase(suffix, u"UTF-8") || validUtf8(body)) return sys::utf8ToUtf16(body);
  return sys::latin1ToUtf16(body);
}

// Empty, or only ";" and white space: a line that holds no data.
bool isBlankRecord(std::u16string_view record) {
  for (char16_t c : record)
    if (c != u';' && c != u' ' && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\v' &&
        c != u'\f')
      return false;
  return true;
}

std::vector<std::u16string> splitRecord(std::u16string_view record, char16_t separator) {
  std::vector<std::u16string> fields;
  std::u16string field;
  size_t quotes = 0;
  for (char16_t c : record) {
    if (c == separator && quotes % 2 == 0) {
      fields.push_back(std::move(field));
      field.clear();
      continue;
    }
    if (c == u'"') ++quotes;
    if (field.size() < kCellChars) field.push_back(c);
  }
  fields.push_back(std::move(field));
  for (auto& f : fields)
    if (f.size() >= 2 && f.front() == u'"' && f.back() == u'"') f = f.substr(1, f.size() - 2);
  return fields;
}

int failRead() {
  writeLogLine(u"Failure while read file", LOG_ERROR);
  return 2;
}

}  // namespace

int readCSVtoTable(int& table, std::u16string_view path, char16_t separator,
                   std::u16string_view suffix) {
  auto& all = tables();
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].sourcePath == path && all[i].separator == separator &&
        sys::equalsIgnoreCase(all[i].suffix, suffix)) {
      table = static_cast<int>(i);
      return all[i].readFailed ? failRead() : 0;
    }
  }
  writeLogIndentedMessage(msg::kCreateMemoryTables, LOG_INFO, 1);
  if (all.size() >= static_cast<size_t>(kMaxTables)) return failRead();
  table = static_cast<int>(all.size());
  all.emplace_back();
  CsvTable& t = all.back();
  t.sourcePath = cutText(path, kPathChars);
  t.separator = separator;
  t.suffix = suffix;
  writeLogLine(format("readCSVtoTable: %d, %s with %c and %s", table, path, separator, suffix),
               LOG_DEBUG);

  FILE* file = sys::openFile(toUtf8(path), "rb");
  if (!file) {
    t.readFailed = true;
    return failRead();
  }
  std::string bytes;
  char buffer[65536];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    t.readFailed = true;
    return failRead();
  }
  // A file opened as UTF-8 that is none fails to read on the home platform as well,
  // rather than handing on cells with replacement characters.
  if (containsIgnoreCase(suffix, u"UTF-8") && !validUtf8(bytes)) {
    t.readFailed = true;
    writeLogLine(format("%s is not a UTF-8 text file", path), LOG_ERROR);
    return failRead();
  }
  const std::u16string text = decode(bytes, suffix);

  // Whole lines, however long: a record is never cut inside. CR LF counts as a line
  // feed, as a text-mode read gives it on the home platform.
  std::u16string record;
  size_t recordQuotes = 0;
  bool haveHeader = false;
  const std::vector<std::u16string_view> lines = splitLines(text);
  for (size_t l = 0; l < lines.size(); ++l) {
    record += lines[l];
    for (char16_t c : lines[l]) recordQuotes += c == u'"';
    // A quoted field may span lines; the line break stays in the field.
    if (recordQuotes % 2 == 1 && l + 1 < lines.size()) {
      record += u'\n';
      continue;
    }
    recordQuotes = 0;

    if (isBlankRecord(record)) {
      record.clear();
      continue;
    }
    std::vector<std::u16string> fields = splitRecord(record, separator);
    record.clear();
    if (!haveHeader) {
      haveHeader = true;
      t.header = std::move(fields);
      t.columnCount = static_cast<int>(t.header.size());
      continue;
    }
    CsvRow row(static_cast<size_t>(t.columnCount));
    for (size_t i = 0; i < fields.size() && i < row.size(); ++i)
      row[i] = replaceAllBounded(kCellChars + 1, fields[i], u"\"\"", u"\"");
    t.rows.push_back(std::move(row));
    t.fieldCounts.push_back(std::min(static_cast<int>(fields.size()), t.columnCount));
  }
  return 0;
}

int getColumnCount(int table) { return tableAt(table).columnCount; }
CsvRow& getHeaderRow(int table) { return tableAt(table).header; }
std::u16string& getHeaderCell(int table, int column) {
  return tableAt(table).header[static_cast<size_t>(column)];
}
int getRowCount(int table) { return static_cast<int>(tableAt(table).rows.size()); }
CsvRow& getRow(int table, int row) { return tableAt(table).rows[static_cast<size_t>(row)]; }
std::u16string& getCell(int table, int row, int column) {
  return getRow(table, row)[static_cast<size_t>(column)];
}
int getTableCount() { return static_cast<int>(tables().size()); }

void appendRow(int table) {
  CsvTable& t = tableAt(table);
  CsvRow row(static_cast<size_t>(t.columnCount));
  for (size_t i = 0; i < row.size() && i < t.header.size(); ++i) row[i] = t.header[i];
  t.rows.push_back(std::move(row));
  t.fieldCounts.push_back(t.columnCount);
}

bool appendHeaderRowOnce(int table) {
  CsvTable& t = tableAt(table);
  if (t.headerAppended) return false;
  t.headerAppended = true;
  appendRow(table);
  return true;
}

int getRowFieldCount(int table, int row) {
  return tableAt(table).fieldCounts[static_cast<size_t>(row)];
}

void trimColumn(int table, int column) {
  writeLogIndented(u"Trim function", LOG_INFO, 1);
  for (CsvRow& row : tableAt(table).rows) {
    if (column < 0 || static_cast<size_t>(column) >= row.size()) continue;
    std::u16string& cell = row[static_cast<size_t>(column)];
    while (!cell.empty() && cell.back() == u' ') cell.pop_back();
  }
}

int indexOfText(const std::vector<std::u16string>& list, int count, std::u16string_view text) {
  for (int i = 0; i < count && static_cast<size_t>(i) < list.size(); ++i) {
    if (list[static_cast<size_t>(i)].empty()) return -1;
    if (sys::equalsIgnoreCase(list[static_cast<size_t>(i)], text)) return i;
  }
  return -1;
}

int indexOfName(const std::vector<std::string>& records, int count, std::string_view name) {
  for (int i = 0; i < count && static_cast<size_t>(i) < records.size(); ++i)
    if (sys::equalsIgnoreCase(records[static_cast<size_t>(i)], name)) return i;
  return -1;
}

int freeAllTables() {
  tables().clear();
  return deleteConvertedCsvFiles();
}

}  // namespace zam
