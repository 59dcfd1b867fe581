// Measuring a part or assembly and storing its width, length, height and diameter as user
// variables.
#include <cstdio>
#include <string>
#include <vector>

#include "actions/model/measure_format.h"
#include "actions/model/outline_geometry.h"
#include "actions/drawings/transforms.h"
#include "engine/frame/action_frame.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "foundation/settings/user_variables.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// Wider or more precise than a stored value can hold is a typing error, and would have
// the C library build a text of any length.
constexpr unsigned kMostDigits = 259;

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Digits at `i` as a number; false when there are more than kMostDigits allows.
bool readNumber(std::u16string_view text, size_t& i, unsigned* value) {
  *value = 0;
  while (i < text.size() && isDigit(text[i])) {
    *value = *value * 10 + (text[i++] - u'0');
    if (*value > kMostDigits) return false;
  }
  return true;
}

}  // namespace

std::optional<std::u16string> formatMeasure(std::u16string_view format, double value) {
  std::u16string out;
  bool converted = false;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%') {
      out += format[i];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    if (converted) return std::nullopt;
    std::string conversion = "%";
    ++i;
    while (i < format.size() && std::u16string_view(u"-+ #0").find(format[i]) != std::u16string_view::npos)
      conversion += static_cast<char>(format[i++]);
    unsigned width = 0, precision = 0;
    const size_t widthAt = i;
    if (!readNumber(format, i, &width)) return std::nullopt;
    if (i > widthAt) conversion += std::to_string(width);
    if (i < format.size() && format[i] == u'.') {
      ++i;
      if (!readNumber(format, i, &precision)) return std::nullopt;
      conversion += "." + std::to_string(precision);
    }
    if (i < format.size() && format[i] == u'l') ++i;  // "%lf" is a double as well
    if (i >= format.size() || std::u16string_view(u"fFeEgGaA").find(format[i]) == std::u16string_view::npos)
      return std::nullopt;
    conversion += static_cast<char>(format[i]);
    const int size = std::snprintf(nullptr, 0, conversion.c_str(), value);
    if (size < 0) return std::nullopt;
    std::vector<char> text(static_cast<size_t>(size) + 1);
    std::snprintf(text.data(), text.size(), conversion.c_str(), value);
    for (int k = 0; k < size; ++k) out += static_cast<char16_t>(static_cast<unsigned char>(text[k]));
    converted = true;
  }
  if (!converted) return std::nullopt;
  return cutText(out, kPathChars);
}

int setUserVariableFromBoundingBox(ActionContext& c) {
  const std::u16string format(c.attribute(u"format"));
  struct Target {
    const char16_t* attribute;
    const char16_t* line;
  };
  // Stored in this order; the lines are as users' logs have always shown them.
  static constexpr Target kTargets[] = {{u"w", u"Set width"}, {u"l", u"Set legth"}, {u"h", u"Set height"},
                                        {u"d", u"Set diameter"}};
  bool anyTarget = false;
  for (const auto& t : kTargets) anyTarget = anyTarget || !c.attribute(t.attribute).empty();
  // Checked before anything is measured or stored, so that a bad format leaves no half
  // of the variables set.
  if (anyTarget && !formatMeasure(format, 0.0)) {
    writeLogIndented(zam::format("Format \"%s\" is not one floating-point conversion: nothing stored", format),
                     LOG_ERROR, 1);
    return kActionDone;
  }

  double height = -1, width = -1, length = -1, diameter = -1;
  bool measured = false;
  if (c.attribute(u"rotate") != u"true") {
    ProSolidOutlExclType kinds[7];
    for (int k = 0; k < 7; ++k) kinds[k] = static_cast<ProSolidOutlExclType>(k + 1);
    ProMatrix identity;
    copyTransform(nullptr, identity);
    ProPoint3d outline[2];
    if (ProSolidOutlineCompute(c.model, identity, kinds, 7, outline) == PRO_TK_NO_ERROR) {
      getOutlineExtents(outline, &width, &height, &length, nullptr);
      measured = true;
    }
  } else {
    measured = computeOutlineBoxes(c.model, &diameter, &height, &width, &length,
                                   c.attribute(u"sort") == u"true", true) == 0;
  }
  if (!measured) {
    writeLogLine(u"Error while calculating the bounding box", LOG_ERROR);
    return kActionDone;
  }
  if (height == -1 && width == -1 && length == -1)
    // A drawing or another model without a solid: the -1 values are stored, but no one
    // should read them as sizes.
    writeLogIndented(u"No solid to measure: the bounding box values are -1", LOG_WARNING, 1);
  else
    writeLogIndented(u"Bounding Box calculated", LOG_INFO, 1);

  const double values[] = {width, length, height, diameter};
  for (size_t i = 0; i < 4; ++i) {
    const std::u16string name(c.attribute(kTargets[i].attribute));
    if (name.empty()) continue;
    storeUserVariable(name, *formatMeasure(format, values[i]));
    writeLogIndented(kTargets[i].line, LOG_INFO, 1);
  }
  return kActionDone;
}

}  // namespace zam
