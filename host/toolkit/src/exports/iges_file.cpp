// IGES files of the outline box: its twelve edges as line entities (type 110), in
// the fixed 80-column form: 72 columns of data, the section letter in column 73 and
// the line's number in the section in columns 74 to 80.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "box.h"

namespace host {

namespace {

class IgesSections {
 public:
  // A line of 72 columns or fewer, padded and numbered within its section.
  void line(char section, const std::string& data) {
    char number[8];
    const int n = ++counts_[index(section)];
    std::snprintf(number, sizeof number, "%7d", n);
    std::string padded = data;
    padded.resize(72, ' ');
    text_ += padded + section + number + "\n";
  }
  int count(char section) const { return counts_[index(section)]; }
  const std::string& text() const { return text_; }

 private:
  static int index(char section) {
    const std::string letters = "SGDPT";
    return static_cast<int>(letters.find(section));
  }
  std::string text_;
  int counts_[5] = {0, 0, 0, 0, 0};
};

std::string hollerith(const std::string& text) {
  return std::to_string(text.size()) + "H" + text;
}

// Splits parameters into lines of at most `width` columns, breaking after a
// delimiter; a single parameter longer than a line (a long Hollerith text) goes on
// across lines, which the format allows.
std::vector<std::string> wrapParameters(const std::vector<std::string>& parameters,
                                        size_t width) {
  std::vector<std::string> lines(1);
  for (const auto& p : parameters) {
    if (!lines.back().empty() && lines.back().size() + p.size() > width) lines.emplace_back();
    std::string rest = p;
    while (lines.back().size() + rest.size() > width) {
      const size_t room = width - lines.back().size();
      lines.back() += rest.substr(0, room);
      rest.erase(0, room);
      lines.emplace_back();
    }
    lines.back() += rest;
  }
  if (lines.back().empty() && lines.size() > 1) lines.pop_back();
  return lines;
}

std::string field(const std::string& value) {
  std::string out = value;
  if (out.size() < 8) out.insert(0, 8 - out.size(), ' ');
  return out.substr(0, 8);
}

std::string field(int value) { return field(std::to_string(value)); }

}  // namespace

std::string igesFile(const ExportSubject& s) {
  IgesSections out;
  out.line('S', "Outline of " + asciiOnly(s.modelName) + " written by zamtk");

  const std::string date = hollerith(utcTime(s.time, "%Y%m%d.%H%M%S"));
  double largest = 0;
  for (int i = 0; i < 3; ++i)
    largest = std::max({largest, std::fabs(s.outline.min[i]), std::fabs(s.outline.max[i])});
  const std::string product = hollerith(asciiOnly(s.modelName));
  const std::vector<std::string> global = {
      "1H,,",  "1H;,",  product + ",", hollerith(asciiOnly(s.fileName)) + ",",
      hollerith("zamtk") + ",", hollerith("1.0") + ",", "32,", "38,", "6,", "308,", "15,",
      product + ",", "1.0,", "2,", hollerith("MM") + ",", "1,", "1.0,", date + ",", "0.001,",
      fixedNumber(largest) + ",", ",", ",", "11,", "0,", date + ";"};
  for (const auto& l : wrapParameters(global, 72)) out.line('G', l);

  // Each line entity: two directory lines, then its parameter lines, which point back
  // to the first directory line.
  std::vector<std::vector<std::string>> parameterLines;
  for (int e = 0; e < 12; ++e) {
    const auto a = boxCorner(s.outline, kBoxEdges[e][0]);
    const auto b = boxCorner(s.outline, kBoxEdges[e][1]);
    std::vector<std::string> p = {"110,"};
    for (double v : {a[0], a[1], a[2], b[0], b[1]}) p.push_back(fixedNumber(v) + ",");
    p.push_back(fixedNumber(b[2]) + ";");
    parameterLines.push_back(wrapParameters(p, 64));
  }
  int parameterStart = 1;
  for (int e = 0; e < 12; ++e) {
    const int lines = static_cast<int>(parameterLines[e].size());
    out.line('D', field(110) + field(parameterStart) + field(0) + field(1) + field(0) + field(0) +
                      field(0) + field(0) + field("00000000"));
    out.line('D', field(110) + field(0) + field(0) + field(lines) + field(0) + field("") +
                      field("") + field("EDGE") + field(e + 1));
    parameterStart += lines;
  }
  for (int e = 0; e < 12; ++e) {
    char pointer[8];
    std::snprintf(pointer, sizeof pointer, "%7d", 2 * e + 1);
    for (const auto& l : parameterLines[e]) {
      std::string data = l;
      data.resize(64, ' ');
      out.line('P', data + " " + pointer);
    }
  }
  char terminate[40];
  std::snprintf(terminate, sizeof terminate, "S%7dG%7dD%7dP%7d", out.count('S'), out.count('G'),
                out.count('D'), out.count('P'));
  out.line('T', terminate);
  return out.text();
}

}  // namespace host
