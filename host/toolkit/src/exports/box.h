// The outline box as the exchange formats describe it: eight corners, twelve edges
// and six faces whose corner loops run counter-clockwise seen from outside.
#pragma once

#include <cstdlib>

#include <array>
#include <cstdint>
#include <string>

#include "session/outline.h"

namespace host {

// Corner i has the maximum in x when bit 0 is set, in y for bit 1, in z for bit 2.
inline std::array<double, 3> boxCorner(const Outline& o, int i) {
  return {(i & 1) ? o.max[0] : o.min[0], (i & 2) ? o.max[1] : o.min[1],
          (i & 4) ? o.max[2] : o.min[2]};
}

// Edges from the lower corner to the higher one, along x, then y, then z.
constexpr int kBoxEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                  {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
constexpr int kBoxEdgeAxis[12] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2};

// Faces: -z, +z, -y, +y, -x, +x.
constexpr int kBoxFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
constexpr double kBoxNormals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0},
                                      {0, 1, 0},  {-1, 0, 0}, {1, 0, 0}};

// The edge joining two corners and whether it runs from `a` to `b`; -1 when none does.
inline int boxEdgeOf(int a, int b, bool* forward) {
  for (int e = 0; e < 12; ++e) {
    if (kBoxEdges[e][0] == a && kBoxEdges[e][1] == b) {
      *forward = true;
      return e;
    }
    if (kBoxEdges[e][0] == b && kBoxEdges[e][1] == a) {
      *forward = false;
      return e;
    }
  }
  // Every pair of neighbouring face corners is an edge of the box: the tables above
  // are constant, so this is never reached.
  std::abort();
}

// The kinds of geometry a file carries: edges, bounded faces, a closed solid, a quilt
// (the faces joined into one shell that bounds no solid). The toolkit turns a
// representation that asks for none into the solid before a writer sees it.
struct Representation {
  bool wireframe = false;
  bool surfaces = false;
  bool solids = true;
  bool quilts = false;
};

// What every exchange file says about where it came from, and what it carries.
struct ExportSubject {
  std::string modelName;   // UTF-8
  std::string modelType;   // "part", "assembly"
  Outline outline;
  std::string fileName;    // name of the file written, without its folder
  int64_t time = 0;        // seconds since 1970
  // Honoured by the IGES and SAT writers; the other formats always carry the solid.
  Representation representation;
};

std::string stepFile(const ExportSubject& subject);
std::string igesFile(const ExportSubject& subject);
std::string stlAsciiFile(const ExportSubject& subject);
std::string stlBinaryFile(const ExportSubject& subject);
std::string satFile(const ExportSubject& subject);
std::string parasolidFile(const ExportSubject& subject);
std::string neutralFile(const ExportSubject& subject);

// Shared by the writers: "%.6f" without a negative zero.
std::string fixedNumber(double value);
// UTC time as "YYYY-MM-DDTHH:MM:SS" (iso) or in the strftime form given.
std::string utcTime(int64_t seconds, const char* format);
// The text with every character outside printable ASCII replaced by '_', for the
// formats that carry ASCII only.
std::string asciiOnly(const std::string& utf8);

}  // namespace host
