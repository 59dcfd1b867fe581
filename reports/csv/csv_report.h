// CsvReport: the values that report actions collect during a run, written as one CSV
// file. Columns (key and title) appear in the order actions first ask for them; rows
// hold one value per key. The report file goes with a header side file (the report
// path followed by "header") that keeps the columns from one appending run to the next.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zam {

// The key of the column that `fileNameColumn` puts first in every line.
inline constexpr std::u16string_view kFileNameKey = u"File name";

// How one field is encoded into the bytes of the file.
struct CsvFieldOptions {
  bool utf8Charset = false;
  bool semicolonSeparator = false;
  bool decimalComma = false;
};

// Appends one field (separator first unless `firstInLine`) as the report file holds
// it: decimal comma, the ISO 8859-1 checks, quotes doubled, the whole value between
// double quotes, every line feed as CR LF, UTF-8 or one byte per character. With
// `logProblems` the charset checks write their lines to the run log.
void appendCsvField(std::string& out, std::u16string_view value, const CsvFieldOptions& options,
                    bool firstInLine, bool logProblems);
// Whether the decimal comma applies to a value (shorter than 100 characters).
bool looksLikeNumber(std::u16string_view value);
// "Header" side file of a report file.
std::u16string headerSideFilePath(std::u16string_view reportPath);

class CsvReport {
 public:
  // A report without a name is called "FAILURE".
  explicit CsvReport(std::u16string name = u"FAILURE");
  ~CsvReport();
  // A report owns its open stream.
  CsvReport(const CsvReport&) = delete;
  CsvReport& operator=(const CsvReport&) = delete;

  void setReportFile(std::u16string_view path);
  // Opens the file for appending (creating it); logs "Failure while open report."
  bool openReportStream();
  // The line after "Failure while open report.": the report's name and the path it
  // could not open, or that its action named no file.
  void writeOpenFailureCause() const;
  // Closes the file; false (logged) when a write did not reach it.
  bool closeReportStream();
  void writeField(std::u16string_view value);
  // A new key is appended with its title and the side file rewritten; a known key
  // changes nothing.
  void addColumn(std::u16string_view key, std::u16string_view title);
  void setCell(std::u16string_view key, std::u16string_view value);
  void newRow();
  void newRowOnModelChange(std::u16string_view name, std::u16string_view extension);
  // Writes the header line when due and every collected row, closes the file; in
  // append mode brings the file's first line into line with the columns; opens the
  // file with its program when asked. The rows stay.
  bool writeReport();
  // The streaming form: writes and forgets the collected rows.
  bool flushRows();
  void replaceHeaderLine();

  // Reading the report (tests, the list, the handlers).
  const std::u16string& reportName() const { return reportName_; }
  const std::u16string& filePath() const { return filePath_; }
  const std::vector<std::u16string>& columnKeys() const { return columnKeys_; }
  const std::vector<std::u16string>& columnTitles() const { return columnTitles_; }
  int rowCount() const { return static_cast<int>(rows_.size()); }
  int currentRow() const { return currentRow_; }
  // The cell of `key` in row `row`; nullopt when the row has none.
  std::optional<std::u16string> cell(int row, std::u16string_view key) const;

  // Switches, set by the action that opens the report.
  bool utf8Charset = false;
  bool semicolonSeparator = false;
  bool fileNameColumn = false;
  bool decimalComma = false;
  bool rowPerModel = false;
  bool headerPending = true;
  bool overwriteFile = false;
  bool openWhenWritten = false;
  // Read from the action and kept; lines end with CR LF either way.
  bool winUnix = false;

 private:
  // The values of a row lie one after the other in one text, each cell a span of it:
  // writing a report reads millions of short values, and one allocation each scattered
  // them over the heap.
  struct Row {
    struct Span {
      size_t offset = kAbsent;
      size_t size = 0;
    };
    static constexpr size_t kAbsent = static_cast<size_t>(-1);
    std::u16string text;
    // Indexed by the slot of a key; a slot without value holds an absent span.
    std::vector<Span> cells;
    int cellCount = 0;
    // Units of `text` that no span covers any more (values set over).
    size_t unused = 0;

    std::u16string_view valueAt(int slot) const;
    void set(size_t slot, std::u16string_view value);
  };

  CsvFieldOptions fieldOptions() const;
  int slotOf(std::u16string_view key);
  int findSlot(std::u16string_view key) const;
  bool fileNameFirst() const;
  void writeSideFile();
  // Steps shared by writeReport and flushRows: open, header line when due, rows.
  bool writeCollected(bool clearHeaderPending);
  // Marks a line without the file name put first; -1 is a key without a slot.
  static constexpr int kNoFileNameField = -2;
  void writeRow(const Row& row, const CsvFieldOptions& options, int fileNameSlot);
  void putPendingField(std::u16string_view value, const CsvFieldOptions& options);
  // Room for `bytes` more after the pending bytes.
  char* pendingRoom(size_t bytes);
  void growPending(size_t bytes);
  void handLineToFile();
  std::string expectedHeaderLine() const;

  FILE* stream_ = nullptr;
  bool lineStart_ = true;
  // Bytes not yet handed to the stream: the first pendingSize_ of pending_, which is
  // kept larger so that a field is encoded straight into it.
  std::string pending_;
  size_t pendingSize_ = 0;
  std::u16string lastModelName_;
  std::u16string lastModelExtension_;
  std::u16string reportName_;
  std::u16string filePath_;
  std::vector<std::u16string> columnKeys_;
  std::vector<std::u16string> columnTitles_;
  std::vector<int> columnSlots_;
  std::unordered_map<std::u16string, int> slots_;
  std::vector<Row> rows_;
  int currentRow_ = 0;
};

// The columns of a report's header side file, in order: key before the first "|||||",
// title after it. `opened` tells whether the side file could be read at all. A line
// without the marker is a key whose title is the key itself; `unmarked`, when given,
// receives those lines.
std::vector<std::pair<std::u16string, std::u16string>> readHeaderSideFile(
    std::u16string_view reportPath, bool utf8, bool* opened,
    std::vector<std::u16string>* unmarked = nullptr);

// The file-system form of a report path: UTF-8, "\" read as a folder separator, a
// relative path taken from the host's working directory.
std::string reportFileSystemPath(std::u16string_view path);

}  // namespace zam
