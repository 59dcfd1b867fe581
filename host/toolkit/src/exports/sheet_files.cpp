/*
 * Builds flat line pictures of an outline box and turns them into the text of DXF, DWG and PDF
 * files, plus a corner list for U3D. A sheet is first made as plain line segments in millimetres,
 * and the writers then format those segments without knowing what they show. The DXF and DWG
 * writers share one layout that puts the sheets side by side, while the PDF writer gives each
 * sheet its own page and so uses the unshifted lines. The functions keep no state between calls
 * and return the finished bytes as a string.
 */
#include "sheet_files.h"

#include <algorithm>
#include <cstdio>

#include "box.h"

namespace host {

namespace {

constexpr double kSheetGap = 10.0;
constexpr double kPointsPerMillimetre = 72.0 / 25.4;

std::string number(double value) { return fixedNumber(value); }

// Every line of every sheet, moved to where the sheet lies in a file of several.
std::vector<SheetLine> laidOut(const std::vector<SheetPicture>& sheets) {
  std::vector<SheetLine> all;
  double x = 0;
  for (const auto& s : sheets) {
    // Only x is shifted, so the lower edges stay level. With two sheets 297 mm wide, the second
    // starts at x = 307.
    for (const auto& l : s.lines) all.push_back({l.x1 + x, l.y1, l.x2 + x, l.y2});
    x += s.width + kSheetGap;
  }
  return all;
}

void addRectangle(std::vector<SheetLine>& lines, double x0, double y0, double x1, double y1) {
  lines.push_back({x0, y0, x1, y0});
  lines.push_back({x1, y0, x1, y1});
  lines.push_back({x1, y1, x0, y1});
  lines.push_back({x0, y1, x0, y0});
}

}  // namespace

SheetPicture sheetPicture(double width, double height, const Outline& outline) {
  SheetPicture sheet;
  sheet.width = width;
  sheet.height = height;
  addRectangle(sheet.lines, 0, 0, width, height);
  // Only x and y are used, so the view is along the z axis and the depth of the box does not
  // matter.
  const double boxWidth = outline.max[0] - outline.min[0];
  const double boxHeight = outline.max[1] - outline.min[1];
  // Outlines are boxes of positive size (outline.h), so the scale is finite.
  const double scale = std::min(width / 2 / boxWidth, height / 2 / boxHeight);
  // One scale for both directions keeps the proportions. A 100 x 50 box on a 420 x 297 sheet gets
  // min(2.1, 2.97) = 2.1, so it is drawn 210 x 105, centred from (105, 96) to (315, 201).
  const double w = boxWidth * scale, h = boxHeight * scale;
  addRectangle(sheet.lines, (width - w) / 2, (height - h) / 2, (width + w) / 2, (height + h) / 2);
  return sheet;
}

std::string dxfFile(const std::vector<SheetPicture>& sheets) {
  std::string out = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n";
  out += "0\nSECTION\n2\nENTITIES\n";
  for (const auto& l : laidOut(sheets)) {
    // DXF is made of pairs of lines, a group code and its value: 8 is the layer, 10/20/30 the
    // start point and 11/21/31 the end point.
    out += "0\nLINE\n8\n0\n10\n" + number(l.x1) + "\n20\n" + number(l.y1) + "\n30\n0.0\n";
    out += "11\n" + number(l.x2) + "\n21\n" + number(l.y2) + "\n31\n0.0\n";
  }
  out += "0\nENDSEC\n0\nEOF\n";
  return out;
}

std::string dwgFile(const std::vector<SheetPicture>& sheets) {
  std::string out = "ZAMDWG 1\n";
  for (const auto& l : laidOut(sheets))
    out += "LINE " + number(l.x1) + " " + number(l.y1) + " " + number(l.x2) + " " + number(l.y2) + "\n";
  out += "END\n";
  return out;
}

std::string pdfFile(const std::vector<SheetPicture>& sheets, const std::string& title) {
  std::vector<std::string> objects;  // object n is objects[n - 1]
  const size_t pages = sheets.size();
  // 1 catalogue, 2 page tree, 3 information, then a page and its content per sheet.
  std::string kids;
  // Sheet i has its page in object 4 + 2i and its content in 5 + 2i, so two sheets give "4 0 R 6 0
  // R". The numbers are fixed here, before the objects exist, so the pushes below must keep this
  // order.
  for (size_t i = 0; i < pages; ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  std::string safeTitle;
  // Parentheses and backslashes have a meaning inside a PDF string and need a backslash before
  // them.
  for (char c : asciiOnly(title)) {
    if (c == '(' || c == ')' || c == '\\') safeTitle += '\\';
    safeTitle += c;
  }
  objects.push_back("<< /Title (" + safeTitle + ") /Producer (zamhost) >>");
  for (size_t i = 0; i < pages; ++i) {
    const SheetPicture& s = sheets[i];
    std::string stream = "0 0 0 RG 0.5 w\n";
    for (const auto& l : s.lines)
      stream += number(l.x1 * kPointsPerMillimetre) + " " + number(l.y1 * kPointsPerMillimetre) +
                " m " + number(l.x2 * kPointsPerMillimetre) + " " +
                number(l.y2 * kPointsPerMillimetre) + " l S\n";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
                      number(s.width * kPointsPerMillimetre) + " " +
                      number(s.height * kPointsPerMillimetre) + "] /Contents " +
                      std::to_string(5 + 2 * i) + " 0 R /Resources << >> >>");
    objects.push_back("<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream +
                      "endstream");
  }
  std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
  for (size_t n = 0; n < objects.size(); ++n) {
    // The offset is taken before the object is appended, since the cross-reference table needs the
    // byte where it begins.
    offsets.push_back(out.size());
    out += std::to_string(n + 1) + " 0 obj\n" + objects[n] + "\nendobj\n";
  }
  const size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char entry[24];
    // A cross-reference entry must be exactly 20 bytes, so the space before the newline counts.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    out += entry;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

std::string u3dFile(const std::string& modelName, const Outline& outline) {
  std::string out = "ZAMU3D 1\nmodel " + asciiOnly(modelName) + "\n";
  for (int i = 0; i < 8; ++i) {
    const auto c = boxCorner(outline, i);
    out += "vertex " + number(c[0]) + " " + number(c[1]) + " " + number(c[2]) + "\n";
  }
  out += "end\n";
  return out;
}

}  // namespace host
