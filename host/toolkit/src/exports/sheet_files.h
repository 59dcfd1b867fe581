// Drawings and models as flat pictures of lines, for the DXF, DWG and PDF exports: each
// sheet has its frame and the outline box of the model, seen from the front.
#pragma once

#include <string>
#include <vector>

#include "session/outline.h"

namespace host {

struct SheetLine {
  double x1, y1, x2, y2;  // millimetres, origin at the sheet's lower left corner
};

struct SheetPicture {
  double width = 0, height = 0;  // millimetres
  std::vector<SheetLine> lines;
};

// A sheet of the size given: its frame (four lines) and the front of `outline` fitted
// into the middle half of it (four lines).
SheetPicture sheetPicture(double width, double height, const Outline& outline);

// ASCII DXF: a header, then every line of every sheet as a LINE entity on layer 0; the
// sheets lie side by side from left to right, 10 mm apart.
std::string dxfFile(const std::vector<SheetPicture>& sheets);
// The host's DWG form: the text "ZAMDWG 1", then one "LINE x1 y1 x2 y2" record a line,
// laid out as the DXF file, then "END".
std::string dwgFile(const std::vector<SheetPicture>& sheets);
// A PDF of one page per sheet, the lines drawn in black; `title` goes into the document
// information (UTF-8; characters outside printable ASCII are written as '_').
std::string pdfFile(const std::vector<SheetPicture>& sheets, const std::string& title);
// The host's U3D form: the text "ZAMU3D 1", the model name, the eight corners of the box.
std::string u3dFile(const std::string& modelName, const Outline& outline);

}  // namespace host
