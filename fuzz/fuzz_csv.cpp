// The CSV reader on any file: the first byte chooses separator and encoding, the rest
// is the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/csv_table.h"
#include "foundation/settings.h"
#include "foundation/text.h"

namespace {

// A plain buffer: the clean-up at exit runs after the static strings are destroyed.
char scratchName[] = "/tmp/fuzz_csv_XXXXXX";

const char* scratchFile() {
  static const bool made = [] {
    const int fd = ::mkstemp(scratchName);
    if (fd < 0) std::abort();
    ::close(fd);
    std::atexit([] { std::remove(scratchName); });
    return true;
  }();
  (void)made;
  return scratchName;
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
  FILE* f = std::fopen(scratchFile(), "wb");
  if (!f) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);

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
