// IGES files of the outline box in the fixed 80-column form: 72 columns of data, the
// section letter in column 73 and the line's number in the section in columns 74 to 80.
// What the file carries follows the representation asked for: the twelve edges as
// line entities (type 110), the six faces as bounded bilinear patches (128), a closed
// solid as a manifold solid B-rep object (186) over its shell, faces, loops, edge and
// vertex lists (514, 510, 508, 504, 502), and a quilt as such a shell on its own.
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
    char number[16];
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

// The entities of the file in order. An entity is known to the others by the number
// of its first directory line (2n + 1 for the n-th entity from 0), which is what every
// pointer parameter holds.
class IgesEntities {
 public:
  // `dependent`: the entity is part of another one (a face of a shell, the curve of an
  // edge). Readers take only independent entities as shapes of their own, so a
  // dependent entity left independent would show up twice.
  int add(int type, int form, bool dependent, const std::vector<std::string>& parameters,
          const std::string& label, int subscript) {
    std::vector<std::string> delimited;
    delimited.push_back(std::to_string(type) + (parameters.empty() ? ";" : ","));
    for (size_t i = 0; i < parameters.size(); ++i)
      delimited.push_back(parameters[i] + (i + 1 < parameters.size() ? "," : ";"));
    entities_.push_back({type, form, dependent, wrapParameters(delimited, 64), label, subscript});
    return 2 * static_cast<int>(entities_.size()) - 1;
  }

  void write(IgesSections& out) const {
    int parameterStart = 1;
    for (const auto& e : entities_) {
      const int lines = static_cast<int>(e.lines.size());
      out.line('D', field(e.type) + field(parameterStart) + field(0) + field(1) + field(0) +
                        field(0) + field(0) + field(0) +
                        field(e.dependent ? "00010000" : "00000000"));
      out.line('D', field(e.type) + field(0) + field(0) + field(lines) + field(e.form) +
                        field("") + field("") + field(e.label) + field(e.subscript));
      parameterStart += lines;
    }
    for (size_t n = 0; n < entities_.size(); ++n) {
      char pointer[8];
      std::snprintf(pointer, sizeof pointer, "%7d", static_cast<int>(2 * n + 1));
      for (const auto& l : entities_[n].lines) {
        std::string data = l;
        data.resize(64, ' ');
        out.line('P', data + " " + pointer);
      }
    }
  }

 private:
  struct Entity {
    int type;
    int form;
    bool dependent;
    std::vector<std::string> lines;
    std::string label;
    int subscript;
  };
  std::vector<Entity> entities_;
};

std::string number(double value) { return fixedNumber(value); }

int addLine(IgesEntities& w, const Outline& o, int edge, bool dependent) {
  const auto a = boxCorner(o, kBoxEdges[edge][0]);
  const auto b = boxCorner(o, kBoxEdges[edge][1]);
  return w.add(110, 0, dependent,
               {number(a[0]), number(a[1]), number(a[2]), number(b[0]), number(b[1]),
                number(b[2])},
               "EDGE", edge + 1);
}

// A face of the box as a bilinear B-spline patch: its corners are the control points,
// placed so that the patch's normal (the u direction crossed with the v direction)
// points out of the box, the way the shell's orientation flags say it does.
int addPatch(IgesEntities& w, const Outline& o, int face, bool dependent) {
  const int* c = kBoxFaces[face];
  std::vector<std::string> p = {"1", "1", "1", "1", "0", "0", "1", "0", "0"};
  for (int direction = 0; direction < 2; ++direction)
    for (double knot : {0.0, 0.0, 1.0, 1.0}) p.push_back(number(knot));
  for (int i = 0; i < 4; ++i) p.push_back(number(1.0));
  // Control points with u running fastest: (0,0), (1,0), (0,1), (1,1).
  for (int corner : {c[0], c[1], c[3], c[2]}) {
    const auto q = boxCorner(o, corner);
    for (double v : q) p.push_back(number(v));
  }
  for (double bound : {0.0, 1.0, 0.0, 1.0}) p.push_back(number(bound));
  return w.add(128, 0, dependent, p, "FACE", face + 1);
}

// The six faces joined along their edges into one closed shell: every edge is one
// entry of the edge list, used forwards by one face's loop and backwards by the other.
int addShell(IgesEntities& w, const Outline& o, bool dependent) {
  std::vector<std::string> corners = {"8"};
  for (int v = 0; v < 8; ++v)
    for (double x : boxCorner(o, v)) corners.push_back(number(x));
  const int vertices = w.add(502, 1, true, corners, "VERTICES", 1);
  std::vector<std::string> edgeList = {"12"};
  for (int e = 0; e < 12; ++e) {
    const int curve = addLine(w, o, e, true);
    for (int x : {curve, vertices, kBoxEdges[e][0] + 1, vertices, kBoxEdges[e][1] + 1})
      edgeList.push_back(std::to_string(x));
  }
  const int edges = w.add(504, 1, true, edgeList, "EDGES", 1);
  std::vector<std::string> shell = {"6"};
  for (int f = 0; f < 6; ++f) {
    const int surface = addPatch(w, o, f, true);
    std::vector<std::string> loop = {"4"};
    for (int k = 0; k < 4; ++k) {
      bool forward = true;
      const int e = boxEdgeOf(kBoxFaces[f][k], kBoxFaces[f][(k + 1) % 4], &forward);
      // Edge, its list and place in it, its sense in the loop, no curves on the patch.
      for (int x : {0, edges, e + 1, forward ? 1 : 0, 0}) loop.push_back(std::to_string(x));
    }
    const int loopEntity = w.add(508, 1, true, loop, "LOOP", f + 1);
    const int face = w.add(510, 1, true,
                           {std::to_string(surface), "1", "1", std::to_string(loopEntity)},
                           "FACE", f + 1);
    shell.push_back(std::to_string(face));
    shell.push_back("1");
  }
  return w.add(514, 1, dependent, shell, "SHELL", 1);
}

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

  const Representation& r = s.representation;
  IgesEntities entities;
  if (r.solids) {
    const int shell = addShell(entities, s.outline, true);
    entities.add(186, 0, false, {std::to_string(shell), "1", "0"}, "SOLID", 1);
  }
  if (r.quilts) addShell(entities, s.outline, false);
  if (r.surfaces)
    for (int f = 0; f < 6; ++f) addPatch(entities, s.outline, f, false);
  if (r.wireframe)
    for (int e = 0; e < 12; ++e) addLine(entities, s.outline, e, false);
  entities.write(out);

  char terminate[40];
  std::snprintf(terminate, sizeof terminate, "S%7dG%7dD%7dP%7d", out.count('S'), out.count('G'),
                out.count('D'), out.count('P'));
  out.line('T', terminate);
  return out.text();
}

}  // namespace host
