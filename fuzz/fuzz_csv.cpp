// The CSV reader on any file: the first byte chooses separator and encoding, the rest
// is the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/readers/csv_table.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "fuzz/scratch_folder.h"

namespace {

// Where the input is written for the reader under test.
const std::string& scratchFile() {
  static const std::string path = zamfuzz::scratchFolder("/tmp/fuzz_csv_XXXXXX") + "/input.csv";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zam::Settings& s = zam::getSettings();
  s.newLogFileForEveryRun = 0;
  s.logFileName = u"/dev/null";
  if (size == 0) return 0;
  static const char16_t kSeparators[] = {u';', u',', u'\t', u'"'};
  static const char16_t* kSuffixes[] = {u"", u",ccs=UTF-8", u",ccs=UTF-16LE", u",ccs=UNICODE"};
  const char16_t separator = kSeparators[data[0] & 3];
  const char16_t* suffix = kSuffixes[(data[0] >> 2) & 3];
  zamfuzz::writeScratchFile(scratchFile(), data + 1, size - 1);

  int table = -1;
  if (zam::readCSVtoTable(table, zam::fromUtf8(scratchFile()), separator, suffix) == 0) {
    size_t cells = 0;
    for (int r = 0; r < zam::getRowCount(table); ++r)
      for (int c = 0; c < zam::getColumnCount(table); ++c) cells += zam::getCell(table, r, c).size();
    zam::appendRow(table);
    if (zam::getColumnCount(table) > 0) zam::trimColumn(table, 0);
    (void)cells;
  }
  zam::freeAllTables();
  return 0;
}
