// Writing a report of 100 000 rows and 20 columns, against a plain write of the
// finished bytes and against a plain loop that encodes and writes the same bytes
// through one buffered stream. Run by hand: build/bench/bench/bench_csv_report.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/text/text.h"
#include "reports/csv/csv_report.h"
#include "system/files.h"

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 20;

const std::string& reportPath() {
  static const std::string path = "/tmp/bench_csv_report.csv";
  return path;
}
const std::string& plainPath() {
  static const std::string path = "/tmp/bench_csv_plain.csv";
  return path;
}

// Names, numbers and now and then a quote: what model reports hold.
std::u16string valueAt(int row, int column) {
  switch (column % 4) {
    case 0: return zam::fromUtf8("PART_" + std::to_string(row) + "_" + std::to_string(column));
    case 1: return zam::fromUtf8(std::to_string(row * 0.25 + column) + "");
    case 2: return row % 50 == 0 ? u"the \"best\" one" : u"DIN/ISO - MEDIUM";
    default: return zam::fromUtf8("Gr\xC3\xB6\xC3\x9F" "e " + std::to_string(row % 97));
  }
}

std::vector<std::vector<std::u16string>>& table() {
  static std::vector<std::vector<std::u16string>> t = [] {
    std::vector<std::vector<std::u16string>> rows(kRows);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) rows[r].push_back(valueAt(r, c));
    return rows;
  }();
  return t;
}

std::u16string key(int column) { return zam::fromUtf8("c" + std::to_string(column)); }

// The report with every row collected; built once, outside the timing.
zam::CsvReport& report(bool utf8, bool decimalComma) {
  static zam::CsvReport* reports[2][2] = {};
  zam::CsvReport*& r = reports[utf8][decimalComma];
  if (r) return *r;
  r = new zam::CsvReport(u"bench");
  r->setReportFile(zam::fromUtf8(reportPath()));
  r->utf8Charset = utf8;
  r->decimalComma = decimalComma;
  r->semicolonSeparator = true;
  r->overwriteFile = true;
  for (int c = 0; c < kColumns; ++c) r->addColumn(key(c), u"Column " + key(c));
  for (int row = 0; row < kRows; ++row) {
    if (row) r->newRow();
    for (int c = 0; c < kColumns; ++c) r->setCell(key(c), table()[row][c]);
  }
  return *r;
}

// The generated numbers are digits with one point.
bool isNumber(const std::u16string& value) {
  return !value.empty() && value.find_first_not_of(u"0123456789.") == std::u16string::npos;
}

void appendField(std::string& line, const std::u16string& value, bool first, bool utf8,
                 bool decimalComma) {
  if (!first) line += ';';
  line += '"';
  std::u16string text = value;
  if (decimalComma && isNumber(text)) std::replace(text.begin(), text.end(), u'.', u',');
  // The generated values hold nothing the 8-bit charset lacks.
  for (char ch : utf8 ? zam::toUtf8(text) : zam::toLatin1(text)) {
    if (ch == '"') line += '"';
    if (ch == '\n') line += '\r';
    line += ch;
  }
  line += '"';
}

// The same bytes as the report: header, then every row, each line built in a string
// and handed to one buffered stream.
void plainLoop(bool utf8 = true, bool decimalComma = false) {
  sys::removeFile(plainPath());
  FILE* f = std::fopen(plainPath().c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + plainPath());
  std::string line;
  for (int c = 0; c < kColumns; ++c)
    appendField(line, u"Column " + key(c), c == 0, utf8, decimalComma);
  line += "\r\n";
  std::fwrite(line.data(), 1, line.size(), f);
  for (const auto& row : table()) {
    line.clear();
    for (int c = 0; c < kColumns; ++c) appendField(line, row[c], c == 0, utf8, decimalComma);
    line += "\r\n";
    std::fwrite(line.data(), 1, line.size(), f);
  }
  std::fclose(f);
}

void writeWholeReport(bool utf8, bool decimalComma) {
  zam::CsvReport& r = report(utf8, decimalComma);
  sys::removeFile(reportPath());
  r.headerPending = true;
  if (!r.writeReport()) throw std::runtime_error("cannot write " + reportPath());
}

void BM_PlainLoop(benchmark::State& state) {
  table();
  for (auto _ : state) plainLoop();
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The floor: the finished bytes of the UTF-8 report written through one buffered
// stream, nothing encoded.
void BM_PlainWrite(benchmark::State& state) {
  report(true, false);
  writeWholeReport(true, false);
  const std::string bytes = sys::readWholeFile(reportPath()).value_or(std::string());
  for (auto _ : state) {
    sys::removeFile(plainPath());
    FILE* f = std::fopen(plainPath().c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + plainPath());
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The comparison only holds when the report holds the bytes the plain loop writes.
bool sameBytesAsPlainLoop(bool utf8, bool decimalComma) {
  writeWholeReport(utf8, decimalComma);
  plainLoop(utf8, decimalComma);
  return sys::readWholeFile(reportPath()) == sys::readWholeFile(plainPath());
}

void BM_WriteReportUtf8(benchmark::State& state) {
  report(true, false);
  if (!sameBytesAsPlainLoop(true, false))
    state.SkipWithError("the report and the plain loop wrote different bytes");
  for (auto _ : state) writeWholeReport(true, false);
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The 8-bit charset, the report's default.
void BM_WriteReportLatin1(benchmark::State& state) {
  report(false, false);
  if (!sameBytesAsPlainLoop(false, false))
    state.SkipWithError("the report and the plain loop wrote different bytes");
  for (auto _ : state) writeWholeReport(false, false);
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The 8-bit charset with its checks and the decimal comma: the slowest road.
void BM_WriteReportLatin1DecimalComma(benchmark::State& state) {
  report(false, true);
  if (!sameBytesAsPlainLoop(false, true))
    state.SkipWithError("the report and the plain loop wrote different bytes");
  for (auto _ : state) writeWholeReport(false, true);
  state.SetItemsProcessed(state.iterations() * kRows);
}

// Collecting the rows as report actions do, one setCell per value: what a run pays
// before the report is written, so that a faster write is not bought with slower
// collecting.
void BM_CollectRows(benchmark::State& state) {
  table();
  std::vector<std::u16string> keys;
  for (int c = 0; c < kColumns; ++c) keys.push_back(key(c));
  size_t cells = 0;
  for (auto _ : state) {
    zam::CsvReport r(u"bench");
    r.setReportFile(zam::fromUtf8(reportPath()));
    for (int c = 0; c < kColumns; ++c) r.addColumn(keys[c], u"Column " + keys[c]);
    for (int row = 0; row < kRows; ++row) {
      if (row) r.newRow();
      for (int c = 0; c < kColumns; ++c) r.setCell(keys[c], table()[row][c]);
    }
    cells = static_cast<size_t>(r.rowCount()) * kColumns;
  }
  if (cells != static_cast<size_t>(kRows) * kColumns) state.SkipWithError("rows went missing");
  state.SetItemsProcessed(state.iterations() * kRows);
}

// An appending report of one row written to a file that already holds the 100 000
// rows, as a list report in append mode writes each model's rows: the header line is
// checked and stays. Compare two builds of this bench.
const std::string& appendPath() {
  static const std::string path = "/tmp/bench_csv_append.csv";
  return path;
}

void BM_AppendOneRow(benchmark::State& state) {
  report(true, false);
  writeWholeReport(true, false);
  const std::string full = sys::readWholeFile(reportPath()).value_or(std::string());
  zam::CsvReport r(u"bench");
  r.setReportFile(zam::fromUtf8(appendPath()));
  r.utf8Charset = true;
  r.semicolonSeparator = true;
  for (int c = 0; c < kColumns; ++c) r.addColumn(key(c), u"Column " + key(c));
  for (int c = 0; c < kColumns; ++c) r.setCell(key(c), table()[7][c]);
  sys::writeWholeFileAtomically(appendPath(), full);
  for (auto _ : state) {
    // Back to the 100 000 rows, so that every pass appends to the same file.
    state.PauseTiming();
    if (truncate(appendPath().c_str(), static_cast<off_t>(full.size())) != 0) {
      state.SkipWithError("cannot cut the appended report back");
      break;
    }
    state.ResumeTiming();
    if (!r.writeReport()) {
      state.SkipWithError("cannot write the appended report");
      break;
    }
  }
  // The file grew by the one row and kept its first line.
  const std::string after = sys::readWholeFile(appendPath()).value_or(std::string());
  if (after.size() <= full.size() || after.compare(0, full.size(), full) != 0)
    state.SkipWithError("the appended file lost what it held");
}

BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendOneRow)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_CollectRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteReportUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteReportLatin1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteReportLatin1DecimalComma)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
