// The text of a code symbol and where its dark modules lie on the sheet.
#include <string>
#include <vector>

#include "actions/codes/drawing_codes.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "system/codepage.h"

namespace zam {

namespace {

// A substituted part holds at most 259 characters and its terminator.
constexpr size_t kPartCapacity = 260;
// Beyond this many parts the line feeds between them alone are longer than any of the
// three codes can hold, so a larger count can never give a symbol.
constexpr long kMostParts = 3000;
constexpr int kModulePixels = 5;

// A whole number without sign, spaces around it allowed; -1 for anything else.
long readCount(std::u16string_view text) {
  size_t from = text.find_first_not_of(u" \t");
  size_t to = text.find_last_not_of(u" \t");
  if (from == std::u16string_view::npos) return -1;
  long value = 0;
  for (size_t i = from; i <= to; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return -1;
    value = value * 10 + (text[i] - u'0');
    if (value > kMostParts) return kMostParts + 1;
  }
  return value;
}

}  // namespace

CodeTextStatus buildCodeText(const XmlElement* action, ProMdl model, std::string& text) {
  const XmlText given = getAttributeValue(action, u"valuec");
  const long count = readCount(given);
  if (count < 1 || count > kMostParts) {
    writeLogLine(format("The number of text parts valuec \"%s\" is no number from 1 to %d", std::u16string(given),
                        static_cast<int>(kMostParts)),
                 LOG_ERROR);
    return CodeTextStatus::kRefused;
  }
  std::string joined;
  for (long i = 0; i < count; ++i) {
    const std::u16string name = u"value" + fromUtf8(std::to_string(i));
    std::u16string part;
    bool didNotFit = false;
    // A part too long for its 259 characters would be drawn as "FAILURE": that is no
    // code of the text asked for, so it counts as a failed substitution.
    if (substitutePlaceholders(part, kPartCapacity, getAttributeValue(action, name), model, &didNotFit) != 0 ||
        didNotFit) {
      writeLogLine(u"There happened a failure inside the variable replacement. Please check your used variables",
                   LOG_ERROR);
      return CodeTextStatus::kSubstitutionFailed;
    }
    if (i > 0) joined.push_back('\n');
    joined += sys::utf16ToUtf8(part);
  }
  text = std::move(joined);
  return CodeTextStatus::kBuilt;
}

std::vector<CodeModule> qrCodeModules(int width, const unsigned char* data, double p) {
  std::vector<CodeModule> modules;
  if (!data || width <= 0) return modules;
  for (int r = 0; r < width; ++r)
    for (int c = 0; c < width; ++c)
      // The last term is the module count, not the module count times the module size:
      // for sizes other than 1 the code sits higher by width * (p - 1).
      if (data[static_cast<size_t>(r) * width + c] & 1)
        modules.push_back({c * p, p * (width - r) - width});
  return modules;
}

std::vector<CodeModule> dataMatrixModules(const unsigned char* pixels, int width, int height, int bytesPerPixel,
                                          double p) {
  std::vector<CodeModule> modules;
  // With sides that are no multiples of the module the row jump is never met and the
  // samples would wander diagonally through the image.
  if (!pixels || width < kModulePixels || height < kModulePixels || width % kModulePixels != 0 ||
      height % kModulePixels != 0 || bytesPerPixel < 1)
    return modules;
  const long total = static_cast<long>(width) * height;
  for (long i = 0; i < total;) {
    const long s = i / (static_cast<long>(kModulePixels) * width);
    const long k = (i % width) / kModulePixels;
    if (pixels[static_cast<size_t>(i) * bytesPerPixel] == 0)
      modules.push_back({static_cast<double>(k + 1) * p, static_cast<double>(s) * p});
    if (i % width == width - kModulePixels) i += static_cast<long>(kModulePixels - 1) * width;
    i += kModulePixels;
  }
  return modules;
}

std::vector<CodeModule> pdf417Modules(const unsigned char* bitmap, int length, int bitColumns, double p) {
  std::vector<CodeModule> modules;
  if (!bitmap || length <= 0 || bitColumns <= 0) return modules;
  const int bytesPerRow = (bitColumns + 7) / 8;
  int row = 0;
  int column = 0;
  for (int b = 0; b < length; ++b) {
    if (b % bytesPerRow == 0) {
      ++row;
      column = 0;
    }
    for (int bit = 7; bit >= 0; --bit, ++column)
      if (((bitmap[b] >> bit) & 1) == 0) modules.push_back({(column + 1) * p, row * p});
  }
  return modules;
}

}  // namespace zam
