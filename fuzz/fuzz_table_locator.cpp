// Table locators and cell positions on any text: the input is the locator, a line feed
// and the cell position (UTF-8). No crash, no part beyond the four, counts that say
// what the scan saw.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/tables/table_locator.h"
#include "foundation/text/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\n');
  const std::u16string locator = zam::fromUtf8(input.substr(0, split));
  const std::u16string cell =
      split == std::string_view::npos ? std::u16string() : zam::fromUtf8(input.substr(split + 1));

  const zam::TableLocator l = zam::splitTableLocator(locator);
  if (l.colonCount < 0 || l.colonCount > 4 || l.exclamationCount < 0 || l.exclamationCount > 4) __builtin_trap();
  size_t total = 0;
  for (const auto& part : l.parts) total += part.size();
  if (total > locator.size()) __builtin_trap();
  if (locator.empty() && l.form() != zam::LocatorForm::kNone) __builtin_trap();
  zam::readCellPosition(cell);
  zam::readDecimalNumber(locator);
  return 0;
}
