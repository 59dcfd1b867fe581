// Writing a report of 100 000 rows and 20 columns, against a plain write of the
// finished bytes and against a plain loop that encodes and writes the same bytes
// through one buffered stream. Run by hand: build/bench/bench/bench_csv_report.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/text.h"
#include "reports/csv_report.h"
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

void appendField(std::string& line, const std::u16string& value, bool first) {
  if (!first) line += ';';
  line += '"';
  for (char ch : zam::toUtf8(value)) {
    if (ch == '"') line += '"';
    if (ch == '\n') line += '\r';
    line += ch;
  }
  line += '"';
}

// The same bytes as the UTF-8 report: header, then every row, each line built in a
// string and handed to one buffered stream.
void plainLoop() {
  sys::removeFile(plainPath());
  FILE* f = std::fopen(plainPath().c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + plainPath());
  std::string line;
  for (int c = 0; c < kColumns; ++c) appendField(line, u"Column " + key(c), c == 0);
  line += "\r\n";
  std::fwrite(line.data(), 1, line.size(), f);
  for (const auto& row : table()) {
    line.clear();
    for (int c = 0; c < kColumns; ++c) appendField(line, row[c], c == 0);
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

void BM_WriteReportUtf8(benchmark::State& state) {
  report(true, false);
  writeWholeReport(true, false);
  // The comparison only holds when both write the same file.
  plainLoop();
  if (sys::readWholeFile(reportPath()) != sys::readWholeFile(plainPath()))
    state.SkipWithError("the report and the plain loop wrote different bytes");
  for (auto _ : state) writeWholeReport(true, false);
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The 8-bit charset, the report's default.
void BM_WriteReportLatin1(benchmark::State& state) {
  report(false, false);
  for (auto _ : state) writeWholeReport(false, false);
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The 8-bit charset with its checks and the decimal comma: the slowest road.
void BM_WriteReportLatin1DecimalComma(benchmark::State& state) {
  report(false, true);
  for (auto _ : state) writeWholeReport(false, true);
  state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteReportUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteReportLatin1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteReportLatin1DecimalComma)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
