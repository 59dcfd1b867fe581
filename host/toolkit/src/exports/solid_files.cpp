// STL, ACIS text, Parasolid text and the host's neutral files of the outline box,
// and the helpers every exchange file shares.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "box.h"

namespace host {

// The one number format shared by the text exports that need fixed decimals: 12.5 becomes
// "12.500000".
std::string fixedNumber(double value) {
  char buffer[64];
  // Adding zero turns a negative zero into a positive one.
  std::snprintf(buffer, sizeof buffer, "%.6f", value + 0.0);
  return buffer;
}

// Works in UTC, so the result does not depend on the machine's time zone. strftime returns 0 when
// the text does not fit the buffer, whose contents are then unspecified, hence the empty string.
std::string utcTime(int64_t seconds, const char* format) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm parts {};
  gmtime_r(&t, &parts);
  char buffer[64];
  if (std::strftime(buffer, sizeof buffer, format, &parts) == 0) return {};
  return buffer;
}

// Makes a name fit for line-based formats: control characters, line breaks among them, become '_',
// so a name cannot start a new record. Spaces stay. The two bytes C3 BC of "ü" give a single '_'.
std::string asciiOnly(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x80) {
      // One '_' for the whole multi-byte character.
      while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) ++i;
      out += '_';
    } else {
      out += (c < 0x20 || c == 0x7F) ? '_' : static_cast<char>(c);
    }
  }
  return out;
}

namespace {

std::string scientific(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%e", value + 0.0);
  return buffer;
}

// Two triangles per face, corners in the face's counter-clockwise order.
template <typename Facet>
void forEachFacet(const Outline& o, Facet facet) {
  for (int f = 0; f < 6; ++f) {
    const int* c = kBoxFaces[f];
    // The corners 0-1-2 and 0-2-3 split the face along its diagonal and keep its turning
    // direction, so both triangles face the same way as the normal. Six faces give 12 calls.
    facet(kBoxNormals[f], boxCorner(o, c[0]), boxCorner(o, c[1]), boxCorner(o, c[2]));
    facet(kBoxNormals[f], boxCorner(o, c[0]), boxCorner(o, c[2]), boxCorner(o, c[3]));
  }
}

// Shifts the value instead of copying its memory, so the byte order is the same on any machine: 12
// in 4 bytes becomes 0C 00 00 00.
void appendLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void appendFloat(std::string& out, double value) {
  const float f = static_cast<float>(value);
  uint32_t bits;
  // memcpy reads the bits of the float without breaking the aliasing rules; it needs float to be
  // as wide as uint32_t.
  std::memcpy(&bits, &f, sizeof bits);
  appendLittleEndian(out, bits, 4);
}

// Puts the length in bytes before the text, as in "@5 zamtk", so a reader can take strings with
// spaces in them.
std::string counted(const std::string& text) {
  return "@" + std::to_string(text.size()) + " " + text;
}

}  // namespace

// Writes the facets as text. The name is cleaned once and used in both the first and the last
// line, so the two match.
std::string stlAsciiFile(const ExportSubject& s) {
  const std::string name = asciiOnly(s.modelName);
  std::string out = "solid " + name + "\n";
  forEachFacet(s.outline, [&](const double* n, auto a, auto b, auto c) {
    out += "  facet normal " + scientific(n[0]) + " " + scientific(n[1]) + " " +
           scientific(n[2]) + "\n    outer loop\n";
    for (const auto& p : {a, b, c})
      out += "      vertex " + scientific(p[0]) + " " + scientific(p[1]) + " " +
             scientific(p[2]) + "\n";
    out += "    endloop\n  endfacet\n";
  });
  return out + "endsolid " + name + "\n";
}

std::string stlBinaryFile(const ExportSubject& s) {
  // The 80-byte header must not start with "solid", or readers take the file for text.
  std::string out = "zamtk binary STL of " + asciiOnly(s.modelName);
  // Pads a short header with spaces and cuts a long model name, so that the triangle count begins
  // at byte 80.
  out.resize(80, ' ');
  // The count is written before the facets and must agree with the number of calls forEachFacet
  // makes.
  appendLittleEndian(out, 12, 4);
  forEachFacet(s.outline, [&](const double* n, auto a, auto b, auto c) {
    // A facet takes 50 bytes: the normal and three corners as 12 floats, then a two-byte attribute
    // count of zero. The file is thus 80 + 4 + 12 * 50 = 684 bytes long.
    for (int i = 0; i < 3; ++i) appendFloat(out, n[i]);
    for (const auto& p : {a, b, c})
      for (int i = 0; i < 3; ++i) appendFloat(out, p[i]);
    appendLittleEndian(out, 0, 2);
  });
  return out;
}

namespace {

// Records of one body: body, lump, shell, and the faces, loops, coedges, edges,
// vertices, points, curves and planes of the box.
constexpr int kSatBodyRecords = 85;

// One body of the box, its records numbered from `first`: a solid, whose faces have
// material on one side, or a sheet (the quilt), whose faces are double-sided and
// bound no material.
void appendSatBody(std::string& out, const Outline& o, int first, bool sheet) {
  // Record numbers counted from `first`: body 0, lump 1, shell 2, faces 3-8, loops 9-14,
  // coedges 15-38, edges 39-50, vertices 51-58, points 59-66, straight curves 67-78,
  // planes 79-84.
  const auto face = [first](int f) { return first + 3 + f; };
  const auto loop = [first](int f) { return first + 9 + f; };
  // Adding 4 before the remainder lets callers step off either end of a loop: k = -1 gives coedge
  // 3 and k = 4 gives coedge 0.
  const auto coedge = [first](int f, int k) { return first + 15 + 4 * f + ((k + 4) % 4); };
  const auto edge = [first](int e) { return first + 39 + e; };
  const auto vertex = [first](int v) { return first + 51 + v; };
  const auto point = [first](int v) { return first + 59 + v; };
  const auto curve = [first](int e) { return first + 67 + e; };
  const auto plane = [first](int f) { return first + 79 + f; };
  // A record is referred to by "$" and its number; "$-1" in the records below stands for no
  // reference.
  const auto ref = [](int record) { return "$" + std::to_string(record); };
  const std::string lump = ref(first + 1), shell = ref(first + 2);

  // Which coedges use each edge: the first in the loops is the edge's own coedge,
  // the other its partner.
  int users[12][2] = {};
  // There is room for two users per edge, as two faces of a box meet in each edge. Face tables
  // that used an edge a third time would write past the row.
  int userCount[12] = {};
  bool sense[6][4];
  for (int f = 0; f < 6; ++f)
    for (int k = 0; k < 4; ++k) {
      bool forward = true;
      // Finds the edge between this corner and the next one, with the last corner leading back to
      // the first. The flag tells whether the face runs along the edge in the edge's own
      // direction.
      const int e = boxEdgeOf(kBoxFaces[f][k], kBoxFaces[f][(k + 1) % 4], &forward);
      sense[f][k] = forward;
      users[e][userCount[e]++] = coedge(f, k);
    }

  // Records carry no number of their own and are found by their position, so they must be written
  // in exactly the order that the lambdas above count: 3 + 6 + 6 + 24 + 12 + 8 + 8 + 12 + 6 = 85.
  out += "body $-1 " + lump + " $-1 $-1 #\n";
  out += "lump $-1 $-1 " + shell + " " + ref(first) + " #\n";
  out += "shell $-1 $-1 $-1 " + ref(face(0)) + " $-1 " + lump + " #\n";
  // The faces form a chain in which each names the next, and the last one ends it with "$-1". The
  // shell refers to the first face only.
  for (int f = 0; f < 6; ++f)
    out += "face $-1 " + (f < 5 ? ref(face(f + 1)) : std::string("$-1")) + " " + ref(loop(f)) +
           " " + shell + " $-1 " + ref(plane(f)) +
           (sheet ? " forward double out #\n" : " forward single #\n");
  for (int f = 0; f < 6; ++f)
    out += "loop $-1 $-1 " + ref(coedge(f, 0)) + " " + ref(face(f)) + " #\n";
  for (int f = 0; f < 6; ++f)
    for (int k = 0; k < 4; ++k) {
      bool forward = true;
      const int e = boxEdgeOf(kBoxFaces[f][k], kBoxFaces[f][(k + 1) % 4], &forward);
      const int self = coedge(f, k);
      // The partner is whichever user of the edge is not this coedge, which ties the two
      // neighbouring faces together. It needs the finished users table, so that table is filled in
      // a pass of its own.
      const int partner = users[e][0] == self ? users[e][1] : users[e][0];
      out += "coedge $-1 " + ref(coedge(f, k + 1)) + " " + ref(coedge(f, k - 1)) + " " +
             ref(partner) + " " + ref(edge(e)) + (sense[f][k] ? " forward " : " reversed ") +
             ref(loop(f)) + " $-1 #\n";
    }
  for (int e = 0; e < 12; ++e)
    out += "edge $-1 " + ref(vertex(kBoxEdges[e][0])) + " " + ref(vertex(kBoxEdges[e][1])) + " " +
           ref(users[e][0]) + " " + ref(curve(e)) + " forward #\n";
  for (int v = 0; v < 8; ++v) {
    // A vertex names one edge that ends in it; which one does not matter, so the search stops at
    // the first.
    int anyEdge = 0;
    for (int e = 0; e < 12; ++e)
      if (kBoxEdges[e][0] == v || kBoxEdges[e][1] == v) {
        anyEdge = e;
        break;
      }
    out += "vertex $-1 " + ref(edge(anyEdge)) + " " + ref(point(v)) + " #\n";
  }
  for (int v = 0; v < 8; ++v) {
    const auto p = boxCorner(o, v);
    out += "point $-1 " + fixedNumber(p[0]) + " " + fixedNumber(p[1]) + " " + fixedNumber(p[2]) +
           " #\n";
  }
  for (int e = 0; e < 12; ++e) {
    const auto p = boxCorner(o, kBoxEdges[e][0]);
    const int a = kBoxEdgeAxis[e];
    // The line is given by the edge's first corner and a unit vector along its axis; the
    // comparisons print as 1 or 0, so an edge along y gets "0 1 0".
    out += "straight-curve $-1 " + fixedNumber(p[0]) + " " + fixedNumber(p[1]) + " " +
           fixedNumber(p[2]) + " " + std::to_string(a == 0) + " " + std::to_string(a == 1) + " " +
           std::to_string(a == 2) + " I I #\n";
  }
  for (int f = 0; f < 6; ++f) {
    const auto p = boxCorner(o, kBoxFaces[f][0]);
    bool forward = true;
    const int e = boxEdgeOf(kBoxFaces[f][0], kBoxFaces[f][1], &forward);
    double u[3] = {0, 0, 0};
    // The plane's u direction runs along the face's first edge, negated when the face passes that
    // edge backwards. It therefore lies in the plane, at right angles to the normal.
    u[kBoxEdgeAxis[e]] = forward ? 1 : -1;
    const double* n = kBoxNormals[f];
    out += "plane-surface $-1 " + fixedNumber(p[0]) + " " + fixedNumber(p[1]) + " " +
           fixedNumber(p[2]) + " " + fixedNumber(n[0]) + " " + fixedNumber(n[1]) + " " +
           fixedNumber(n[2]) + " " + fixedNumber(u[0]) + " " + fixedNumber(u[1]) + " " +
           fixedNumber(u[2]) + " forward_v I I I I #\n";
  }
}

}  // namespace

std::string satFile(const ExportSubject& s) {
  const bool solid = s.representation.solids, sheet = s.representation.quilts;
  // The third number is the count of bodies that follow: 0, 1 or 2, depending on which
  // representations were asked for.
  std::string out = "400 0 " + std::to_string(int{solid} + int{sheet}) + " 0\n";
  out += counted("zamtk") + " " + counted("ACIS 4.0 NT") + " " +
         counted(utcTime(s.time, "%a %b %d %H:%M:%S %Y")) + "\n";
  out += "1 9.9999999999999995e-07 1e-10\n";
  if (solid) appendSatBody(out, s.outline, 0, false);
  // References count from the start of the file, so after a solid the sheet body begins at record
  // 85, and at 0 when it stands alone.
  if (sheet) appendSatBody(out, s.outline, solid ? kSatBodyRecords : 0, true);
  return out + "End-of-ACIS-data\n";
}

std::string parasolidFile(const ExportSubject& s) {
  std::string out;
  out += "**ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz**************************\n";
  out += "**PARASOLID !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~0123456789**************************\n";
  out += "**PART1;\n";
  out += "MC=unknown;MC_MODEL=unknown;MC_ID=unknown;OS=Linux;OS_RELEASE=unknown;\n";
  out += "FRU=zamtk;APPL=zamtk;SITE=unknown;USER=unknown;FORMAT=text;GUISE=transmit;\n";
  // The name and file are reduced to ASCII before they go between the semicolons of this header
  // line, and the date is the UTC day.
  out += "KEY=" + asciiOnly(s.modelName) + ";FILE=" + asciiOnly(s.fileName) + ";DATE=" +
         utcTime(s.time, "%d-%b-%y") + ";\n";
  out += "**PART2;\nSCH=SCH_1200000_12006;USFLD_SIZE=0;\n**PART3;\n";
  out += "**END_OF_HEADER*****************************************************************\n";
  out += "T51 : TRANSMIT FILE (outline) created by zamtk\n";
  out += "BODY " + asciiOnly(s.modelName) + " " + s.modelType + "\n";
  // Corners are numbered from 1 in the file but from 0 in the tables, so the vertex lines and the
  // face lines below both add 1 and have to change together.
  for (int v = 0; v < 8; ++v) {
    const auto p = boxCorner(s.outline, v);
    out += "VERTEX " + std::to_string(v + 1) + " " + fixedNumber(p[0]) + " " + fixedNumber(p[1]) +
           " " + fixedNumber(p[2]) + "\n";
  }
  for (int f = 0; f < 6; ++f) {
    out += "FACE " + std::to_string(f + 1);
    for (int k = 0; k < 4; ++k) out += " " + std::to_string(kBoxFaces[f][k] + 1);
    out += "\n";
  }
  return out + "END_OF_BODY\n";
}

std::string neutralFile(const ExportSubject& s) {
  std::string out = "# zam neutral file 1\n";
  out += "model " + asciiOnly(s.modelName) + " " + s.modelType + "\n";
  out += "units mm\n";
  out += "outline";
  // The minimum corner comes first, x y z, then the maximum corner, so the line holds six numbers.
  for (double v : s.outline.min) out += " " + fixedNumber(v);
  for (double v : s.outline.max) out += " " + fixedNumber(v);
  out += "\n";
  for (int v = 0; v < 8; ++v) {
    const auto p = boxCorner(s.outline, v);
    out += "vertex " + std::to_string(v + 1) + " " + fixedNumber(p[0]) + " " + fixedNumber(p[1]) +
           " " + fixedNumber(p[2]) + "\n";
  }
  for (int f = 0; f < 6; ++f) {
    out += "face " + std::to_string(f + 1);
    for (int k = 0; k < 4; ++k) out += " " + std::to_string(kBoxFaces[f][k] + 1);
    // The normal follows the four corner numbers on the same line.
    for (int i = 0; i < 3; ++i) out += " " + fixedNumber(kBoxNormals[f][i]);
    out += "\n";
  }
  return out + "end\n";
}

}  // namespace host
