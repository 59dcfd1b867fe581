/*
 * Decides from the raw bytes whether a font file is sound enough to load. The checks build on each
 * other: header, directory size, bounds of each table, presence and least length of the needed
 * tables, and last the counts inside them. Reordering them could let bigEndian read past the end,
 * as it does no bounds check itself.
 */
#include "reports/info_pdf/font_file.h"

#include <cstdint>
#include <iterator>
#include <optional>

namespace zam {

namespace {

uint32_t bigEndian(std::string_view bytes, size_t at, size_t size) {
  uint32_t value = 0;
  // The cast keeps bytes from 0x80 up from being sign-extended. 00 01 00 00 gives 65536. `size`
  // may be at most 4.
  for (size_t i = 0; i < size; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

struct Table {
  uint64_t offset = 0, length = 0;
};

// The table of that tag in the directory; nullopt when the font has none.
std::optional<Table> findTable(std::string_view bytes, uint32_t tables, std::string_view tag) {
  for (uint32_t i = 0; i < tables; ++i) {
    // The directory starts after the 12-byte header with 16 bytes per entry: tag, checksum,
    // offset, length. Entry 2 starts at byte 44.
    const size_t entry = 12 + 16 * static_cast<size_t>(i);
    if (bytes.substr(entry, 4) == tag)
      return Table{bigEndian(bytes, entry + 8, 4), bigEndian(bytes, entry + 12, 4)};
  }
  return std::nullopt;
}

}  // namespace

std::string trueTypeFontProblem(std::string_view bytes) {
  if (bytes.size() < 12) return "it is shorter than a font's header";
  const uint32_t version = bigEndian(bytes, 0, 4);
  if (version != 0x00010000 && version != 0x74727565 /* "true" */) return "it is no TrueType font";
  const uint32_t tables = bigEndian(bytes, 4, 2);
  // Has to come before any entry is read. With 10 tables the file needs at least 172 bytes.
  if (tables == 0 || 12 + 16 * static_cast<uint64_t>(tables) > bytes.size())
    return "its table directory does not fit into the file";
  for (uint32_t i = 0; i < tables; ++i) {
    const size_t entry = 12 + 16 * static_cast<size_t>(i);
    // Added in 64 bits, because two 32-bit values could wrap to a small sum and pass.
    if (static_cast<uint64_t>(bigEndian(bytes, entry + 8, 4)) + bigEndian(bytes, entry + 12, 4) > bytes.size())
      return "the table '" + std::string(bytes.substr(entry, 4)) + "' lies beyond the end of the file";
  }
  // The tables the library reads, each at least as long as the fields it takes from it.
  const struct {
    const char* tag;
    uint64_t least;
  } needed[] = {{"head", 54}, {"hhea", 36}, {"maxp", 6}, {"cmap", 4},
                {"hmtx", 4},  {"loca", 2},  {"name", 6}, {"glyf", 0}};
  // Filled in the order of `needed`; the fixed indices below depend on that order.
  Table found[std::size(needed)];
  for (size_t i = 0; i < std::size(needed); ++i) {
    const auto table = findTable(bytes, tables, needed[i].tag);
    if (!table) return std::string("it has no '") + needed[i].tag + "' table";
    if (table->length < needed[i].least) return std::string("its '") + needed[i].tag + "' table is too short";
    found[i] = *table;
  }
  const Table& head = found[0];
  const Table& hhea = found[1];
  const Table& maxp = found[2];
  const Table& hmtx = found[4];
  const Table& loca = found[5];
  // The library divides by the units per em and indexes its metrics and glyph offsets by
  // these counts.
  if (bigEndian(bytes, head.offset + 18, 2) == 0) return "its units per em are 0";
  const uint32_t locaFormat = bigEndian(bytes, head.offset + 50, 2);
  if (locaFormat > 1) return "its glyph locations have an unknown format";
  const uint64_t glyphs = bigEndian(bytes, maxp.offset + 4, 2);
  const uint64_t metrics = bigEndian(bytes, hhea.offset + 34, 2);
  if (glyphs == 0) return "it has no glyphs";
  // Also keeps the unsigned subtraction in the next check from wrapping.
  if (metrics == 0 || metrics > glyphs) return "its horizontal metrics do not match its glyphs";
  // Full entries take 4 bytes, the remaining glyphs 2 each: 100 glyphs with 40 metrics need 160 +
  // 120 = 280.
  if (hmtx.length < 4 * metrics + 2 * (glyphs - metrics)) return "its 'hmtx' table is too short";
  // One offset more than there are glyphs marks the end of the last one: 100 glyphs need 202 bytes
  // in format 0 and 404 in format 1.
  if (loca.length < (glyphs + 1) * (locaFormat == 0 ? 2 : 4)) return "its 'loca' table is too short";
  return {};
}

}  // namespace zam
