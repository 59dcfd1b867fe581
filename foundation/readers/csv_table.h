// The CsvTable store: tables read from CSV files (or Excel files converted to CSV
// first) for the actions that take their data from tables. Tables live from their
// first read in a run until freeAllTables at the end of the run; within a run the
// same path always gives the same table number.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/types.h"

namespace zam {

constexpr int kMaxTables = 1000;
// A cell holds at most 259 characters.
constexpr size_t kCellChars = 259;

using CsvRow = std::vector<std::u16string>;

// 0 read (or reused), 2 the file could not be read (also when a table of this path
// failed earlier in the run). A table is reused for the same path, separator and
// suffix; another separator or encoding reads the file again into a table of its own.
// A file read with ",ccs=UTF-8" that is not valid UTF-8 fails (2). `suffix` is the open-mode suffix of the caller:
// ",ccs=UTF-8" (or UTF-16LE / UNICODE) names the encoding; without one the file is
// read in the system code page, UTF-8 here, with ISO 8859-1 for a file that is not
// valid UTF-8. A UTF-8 byte-order mark is dropped.
int readCSVtoTable(int& table, std::u16string_view path, char16_t separator,
                   std::u16string_view suffix);

// Accessors by table number; rows and columns count from 0 and callers stay below
// the counts. References stay valid until freeAllTables.
int getColumnCount(int table);
CsvRow& getHeaderRow(int table);
std::u16string& getHeaderCell(int table, int column);
int getRowCount(int table);
CsvRow& getRow(int table, int row);
std::u16string& getCell(int table, int row, int column);
// A data row whose cells start as copies of the column names.
void appendRow(int table);
// appendRow, once per table in a run: true when the row was added now. A table that a
// second action reuses must not get the header row twice.
bool appendHeaderRowOnce(int table);
// The number of cells the row held in its file (at most the column count); the missing
// cells of a short row read as empty.
int getRowFieldCount(int table, int row);
// Strips trailing blanks from that column's cell in every data row.
void trimColumn(int table, int column);
// Number of tables loaded in this run.
int getTableCount();

// Index of the first entry equal to `text` without case, -1 when absent; the search
// stops at the first empty entry.
int indexOfText(const std::vector<std::u16string>& list, int count, std::u16string_view text);
int indexOfName(const std::vector<std::string>& records, int count, std::string_view name);

// 0 the input can be read as it is (not ".xls") or was converted now (the output then
// names the CSV file), 1 it was converted earlier in this run (output as then),
// -1 failure (logged). For input other than ".xls" the output is not written.
int prepareTableFile(std::u16string& output, ProMdl model, std::u16string_view input);
// Deletes the CSV files converted in this run; answers the log type of the last
// file's line, 0 when there was none.
int deleteConvertedCsvFiles();
// Frees every table, then deletes the converted files; the store is empty after.
int freeAllTables();

// The tool folder's converter from Excel to CSV.
inline constexpr const char* kExcelConverterScript = "xls2csv.py";

}  // namespace zam
