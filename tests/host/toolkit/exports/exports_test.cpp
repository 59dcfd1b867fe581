/*
 * Exports a box-shaped part through the host's three file-writing calls and reads each result back
 * as a reader of its format would. The check functions work from the file's text alone: they
 * follow its counts, references and pointers, so no stored reference files are needed, and the
 * tables of cases carry them as callbacks. Each test starts from the same part and a fixed clock,
 * which makes coordinates and dates exact. The session's export log and loaded profile are
 * compared beside the files, because a refused call must leave no file and no log entry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "session/builder.h"
#include "session/model_files.h"
#include "support/test_support.h"
#include "system/clock.h"
#include "system/codepage.h"
#include "system/files.h"
#include "toolkit/toolkit.h"

namespace {

using zamtest::HostTest;

// A newline at the end of the text gives no empty last line, so back() is the last real line. A
// carriage return would stay in its line and fail the length and equality checks.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Counts plain substrings, wherever they stand. Callers therefore add a delimiter: "=EDGE_CURVE("
// counts definitions, and "\nFACE " counts records at the start of a line.
size_t occurrences(const std::string& text, const std::string& word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

class ExportTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The clock is fixed before any export because the STEP header carries the time, which
    // checkStep compares to the second.
    sys::setClock([] { return int64_t{1781654400}; });  // 2026-06-17 00:00:00 UTC
    // The box measures 50 x 20 x 20 and lies off the origin with one negative coordinate, so a
    // writer that lost the offset or the sign would be noticed.
    block_ = &host::ModelBuilder(u"block", host::kPart)
                  .content("outline", {{"min", {-10, 0, 5}}, {"max", {40, 20, 25}}})
                  .add();
  }
  ProMdl block() { return reinterpret_cast<ProMdl>(block_); }
  std::u16string wide(const std::string& path) { return sys::utf8ToUtf16(path); }

  host::Model* block_ = nullptr;
};

// Structural checks a reader of each format makes.
void checkStep(const std::string& text) {
  const auto lines = linesOf(text);
  // A failed ASSERT in a helper leaves that helper and not the test; here it protects the fixed
  // line indexes below.
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines.front(), "ISO-10303-21;");
  EXPECT_EQ(lines.back(), "END-ISO-10303-21;");
  EXPECT_EQ(lines[1], "HEADER;");
  // The header and the data section each close with one.
  EXPECT_EQ(occurrences(text, "ENDSEC;"), 2u);
  EXPECT_LT(text.find("FILE_SCHEMA"), text.find("DATA;"));
  EXPECT_NE(text.find("FILE_NAME('block.stp','2026-06-17T00:00:00'"), std::string::npos);
  // Every entity is defined once and every reference is to a defined entity.
  const std::regex entity(R"(^#(\d+)=([A-Z_0-9(]).*;$)");
  // All definitions are gathered before any reference is looked at, since an entity may refer to
  // one that is defined further down.
  std::set<std::string> defined;
  // The 6 skips "DATA;" and its newline. The last "ENDSEC;" closes the data section, so body holds
  // entity lines and nothing else.
  const size_t data = text.find("DATA;\n") + 6;
  const std::string body = text.substr(data, text.rfind("ENDSEC;") - data);
  for (const auto& l : linesOf(body)) {
    std::smatch m;
    // Each line has to be one whole entity, from its number to the closing semicolon. The bracket
    // in the pattern's character class admits entities that open with one instead of a name.
    ASSERT_TRUE(std::regex_match(l, m, entity)) << l;
    // insert reports false in second for a number already present, which is how a double
    // definition shows.
    EXPECT_TRUE(defined.insert(m[1]).second) << l;
  }
  // The pattern also matches the number at the start of each definition. That does no harm, as
  // those numbers are all in the set.
  const std::regex reference(R"(#(\d+))");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), reference);
       it != std::sregex_iterator(); ++it)
    EXPECT_TRUE(defined.count((*it)[1])) << (*it)[0];
  // A box has 8 corners, 12 edges and 6 faces. Each face is bounded by 4 edges, which gives 6 x 4
  // = 24 oriented edges, two for each edge.
  EXPECT_EQ(occurrences(body, "=VERTEX_POINT("), 8u);
  EXPECT_EQ(occurrences(body, "=EDGE_CURVE("), 12u);
  EXPECT_EQ(occurrences(body, "=ADVANCED_FACE("), 6u);
  EXPECT_EQ(occurrences(body, "=ORIENTED_EDGE("), 24u);
  // Each edge is used once forwards and once backwards by the faces of a closed box.
  const std::regex oriented(R"(ORIENTED_EDGE\('',\*,\*,#(\d+),\.([TF])\.\))");
  // For each edge the senses are strung together as they turn up. "TF" or "FT" is a proper pair;
  // "TT" would mean that two neighbouring faces run the edge the same way, so one of them is
  // turned inside out.
  std::map<std::string, std::string> uses;
  for (auto it = std::sregex_iterator(body.begin(), body.end(), oriented);
       it != std::sregex_iterator(); ++it)
    uses[(*it)[1]] += (*it)[2];
  EXPECT_EQ(uses.size(), 12u);
  for (const auto& [edge, senses] : uses)
    EXPECT_TRUE(senses == "TF" || senses == "FT") << edge << " " << senses;
  // The two opposite corners of the outline, with six decimals.
  EXPECT_NE(body.find("CARTESIAN_POINT('',(-10.000000,0.000000,5.000000))"), std::string::npos);
  EXPECT_NE(body.find("CARTESIAN_POINT('',(40.000000,20.000000,25.000000))"), std::string::npos);
  EXPECT_NE(body.find("MANIFOLD_SOLID_BREP('BLOCK'"), std::string::npos);
}

// Entity types of an IGES file by what it carries.
using IgesTypes = std::map<int, int>;
// The box's twelve edges as lines (type 110).
const IgesTypes kIgesWireframe = {{110, 12}};
// One B-spline surface (type 128) for each face, with nothing that joins them.
const IgesTypes kIgesSurfaces = {{128, 6}};
// A shell and what it is made of: vertex and edge lists, the edges' lines, the faces'
// patches, loops and faces.
const IgesTypes kIgesQuilt = {{502, 1}, {110, 12}, {504, 1}, {128, 6},
                              {508, 6}, {510, 6},  {514, 1}};
// The quilt's entities and one of type 186, which turns the shell into a solid. That entity is the
// whole difference between the two tables.
const IgesTypes kIgesSolid = {{502, 1}, {110, 12}, {504, 1}, {128, 6},
                              {508, 6}, {510, 6},  {514, 1}, {186, 1}};

// Adds the counts type by type, so a file that carries several representations is described as a
// sum. Wireframe, surfaces, solid and quilt together give 12 + 12 + 12 = 36 lines and 6 + 6 + 6 =
// 18 surfaces.
IgesTypes operator+(IgesTypes a, const IgesTypes& b) {
  for (const auto& [type, n] : b) a[type] += n;
  return a;
}

// Checks a fixed-format IGES file from its line layout up to the geometry of its shells. The
// entity counts must equal types exactly, so one entity too many fails just as a missing one does.
void checkIges(const std::string& text, const IgesTypes& types) {
  const auto lines = linesOf(text);
  std::map<char, int> counts;
  std::string order;
  for (const auto& l : lines) {
    // Lines are 80 columns wide: column 73 holds the section letter and columns 74 to 80 the
    // line's number within its section. The length is asserted before these columns are read.
    ASSERT_EQ(l.size(), 80u) << l;
    const char section = l[72];
    ASSERT_NE(std::string("SGDPT").find(section), std::string::npos) << l;
    // A letter is added when the section changes. A section that came back later would give
    // something like "SGDPDT" and fail the comparison below.
    if (order.empty() || order.back() != section) order += section;
    // The running count is also the expected number: the first line of a section must say 1, the
    // next 2, with no gap.
    EXPECT_EQ(std::stoi(l.substr(73)), ++counts[section]) << l;
  }
  EXPECT_EQ(order, "SGDPT");
  EXPECT_EQ(counts['T'], 1);
  // The last line repeats the number of lines in each section, as a letter and seven right-aligned
  // digits: 4 x 8 = 32 characters.
  char terminate[40];
  std::snprintf(terminate, sizeof terminate, "S%7dG%7dD%7dP%7d", counts['S'], counts['G'],
                counts['D'], counts['P']);
  EXPECT_EQ(lines.back().substr(0, 32), terminate);
  // Each directory entry names its type on both lines and points to where its
  // parameters start, which begin with that type; every parameter line points back
  // to its entity's first directory line.
  std::vector<std::string> directory, parameters;
  for (const auto& l : lines) {
    if (l[72] == 'D') directory.push_back(l);
    if (l[72] == 'P') parameters.push_back(l);
  }
  // Each entity takes two directory lines, so the loops below step by two and may read d + 1.
  ASSERT_EQ(directory.size() % 2, 0u);
  IgesTypes found;
  std::set<int> entities;
  for (size_t d = 0; d < directory.size(); d += 2) {
    // Directory fields are eight columns wide and the first holds the type. An entity is named by
    // the number of its first line, d + 1, so the numbers in use are 1, 3, 5 and so on.
    const int type = std::stoi(directory[d].substr(0, 8));
    EXPECT_EQ(std::stoi(directory[d + 1].substr(0, 8)), type);
    ++found[type];
    entities.insert(static_cast<int>(d + 1));
    const int start = std::stoi(directory[d].substr(8, 8));
    const int count = std::stoi(directory[d + 1].substr(24, 8));
    // Both bounds are asserted because start is used as an index right after, counted from 1.
    ASSERT_GE(start, 1);
    ASSERT_LE(start + count - 1, static_cast<int>(parameters.size()));
    // The comma belongs to the test: without it, type 110 would also match a longer number that
    // begins with 110.
    EXPECT_EQ(parameters[start - 1].rfind(std::to_string(type) + ",", 0), 0u)
        << parameters[start - 1];
    for (int p = start; p < start + count; ++p)
      EXPECT_EQ(std::stoi(parameters[p - 1].substr(65, 7)), static_cast<int>(d + 1));
  }
  EXPECT_EQ(found, types);
  // The parameters of every entity, by the number of its first directory line.
  std::string data;
  // Columns 1 to 64 hold data and the rest points back to the directory. With fixed 64-column
  // pieces joined, parameter line n starts at 64 x (n - 1), which is how the next loop finds an
  // entity.
  for (const auto& l : parameters) data += l.substr(0, 64);
  std::map<int, std::pair<int, std::vector<double>>> byNumber;
  for (size_t d = 0; d < directory.size(); d += 2) {
    std::string p = data.substr(64 * (std::stoi(directory[d].substr(8, 8)) - 1));
    p = p.substr(0, p.find(';'));
    std::vector<double> values;
    // The first number after the type becomes values[0]: "110,1.,2." gives 1 and 2. stod stops at
    // the next comma. When no comma is left, find returns npos, and npos + 1 wraps to 0, which
    // ends the loop.
    for (size_t at = p.find(',') + 1; at != 0; at = p.find(',', at) + 1)
      values.push_back(std::stod(p.substr(at)));
    byNumber[static_cast<int>(d + 1)] = {std::stoi(directory[d].substr(0, 8)), values};
  }
  // Pointers were read as doubles like the other parameters, and whole numbers of this size
  // convert back exactly. A number that names no entity gives false and no exception.
  const auto pointsTo = [&](double pointer, int type) {
    const auto it = byNumber.find(static_cast<int>(pointer));
    return it != byNumber.end() && it->second.first == type;
  };
  // Pointers of the B-rep entities name entities of the right type: the shell of a
  // solid, the faces of a shell, the patch and loops of a face. A face the shell takes
  // as it stands (flag 1) has its patch's normal pointing away from the middle of the
  // shell's corners, so the solid is not inside out.
  for (const auto& [number, entity] : byNumber) {
    const int type = entity.first;
    const std::vector<double>& v = entity.second;
    SCOPED_TRACE(number);
    if (type == 186) {
      EXPECT_TRUE(pointsTo(v.at(0), 514));
    }
    // A face lists its surface, the number of its loops, a flag and then the loops, so the loops
    // start at index 3. Here and below, at() throws if an entity has too few parameters, which
    // fails the test.
    if (type == 510) {
      EXPECT_TRUE(pointsTo(v.at(0), 128));
      for (int k = 0; k < v.at(1); ++k) EXPECT_TRUE(pointsTo(v.at(3 + k), 508));
    }
    // The rest of the loop is for shells: a count, then a face pointer and an orientation flag for
    // each face. Face f has its pointer at 1 + 2f and its flag at 2 + 2f.
    if (type != 514) continue;
    for (int f = 0; f < v.at(0); ++f) {
      ASSERT_TRUE(pointsTo(v.at(1 + 2 * f), 510));
      // operator[] would add an entry for an unknown number to the map being walked. The ASSERT
      // before each lookup rules that out.
      const auto& face = byNumber[static_cast<int>(v.at(1 + 2 * f))].second;
      ASSERT_TRUE(pointsTo(face.at(0), 128));
      // The corners of the shell: face, its first loop, the loop's edge list, the
      // edge list's vertex list.
      ASSERT_TRUE(pointsTo(face.at(3), 508));
      // A loop gives its count, then a type and an edge list pointer for its first edge, so the
      // list is at index 2.
      const auto& loop = byNumber[static_cast<int>(face.at(3))].second;
      ASSERT_TRUE(pointsTo(loop.at(2), 504));
      // An edge list gives its count, then the curve and the start vertex list of its first edge,
      // again at index 2.
      const auto& edgeList = byNumber[static_cast<int>(loop.at(2))].second;
      ASSERT_TRUE(pointsTo(edgeList.at(2), 502));
      const auto& corners = byNumber[static_cast<int>(edgeList.at(2))].second;
      // The mean of the corners, each divided by the count as it is added. For the block this is
      // (15, 10, 15), a point inside the box.
      std::array<double, 3> middle{};
      for (int c = 0; c < corners.at(0); ++c)
        for (int i = 0; i < 3; ++i) middle[i] += corners.at(1 + 3 * c + i) / corners.at(0);
      // A bilinear patch: nine integers, eight knots, four weights, then the corners.
      const auto& patch = byNumber[static_cast<int>(face.at(0))].second;
      // The corners begin after 9 + 8 + 4 = 21 numbers, so the three used here start at 21, 24 and
      // 27.
      std::array<std::array<double, 3>, 3> q;  // corners (0,0), (1,0), (0,1)
      for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 3; ++i) q[c][i] = patch.at(21 + 3 * c + i);
      // a runs along the patch's first parameter and b along its second, so a x b is the patch's
      // own normal.
      std::array<double, 3> a, b, normal;
      for (int i = 0; i < 3; ++i) {
        a[i] = q[1][i] - q[0][i];
        b[i] = q[2][i] - q[0][i];
      }
      normal = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
      double outward = 0;
      // The sum is the normal times the way from the middle to a corner of the face. On the
      // block's face at x = 40 that way is 25 in x, so a normal towards larger x gives a positive
      // result.
      for (int i = 0; i < 3; ++i) outward += normal[i] * (q[0][i] - middle[i]);
      // A face taken the other way round has to have its patch's normal pointing inwards, so the
      // sign is turned for it.
      EXPECT_GT(v.at(2 + 2 * f) == 1 ? outward : -outward, 0) << "face " << f;
    }
  }
  // The global section read as one text: delimiters, units in millimetres, closed by ';'.
  std::string global;
  for (const auto& l : lines)
    if (l[72] == 'G') global += l.substr(0, l.find_last_not_of(' ', 71) + 1);
  // Strings carry their length before an H: "1H," is a comma, "1H;" a semicolon and "2HMM" the
  // unit. The two delimiters open the section.
  EXPECT_EQ(global.rfind("1H,,1H;,", 0), 0u) << global;
  EXPECT_NE(global.find(",2HMM,"), std::string::npos) << global;
  EXPECT_EQ(global.back(), ';');
}

// `solids` and `sheets`: the bodies a SAT file holds, each the box's 85 records; the
// faces of a sheet are double-sided.
void checkSat(const std::string& text, int solids = 1, int sheets = 0) {
  // Bodies follow one another in the file, and the counts below grow with their number.
  const int bodies = solids + sheets;
  const auto lines = linesOf(text);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "400 0 " + std::to_string(bodies) + " 0");
  EXPECT_EQ(lines.back(), "End-of-ACIS-data");
  // Three header lines and the end mark are not records, hence the 4.
  const size_t records = lines.size() - 4;
  EXPECT_EQ(records, 85u * bodies);
  std::map<std::string, int> kinds;
  const std::regex reference(R"(\$(-?\d+))");
  for (size_t i = 3; i + 1 < lines.size(); ++i) {
    const auto& l = lines[i];
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l.substr(l.size() - 2), " #") << l;
    ++kinds[l.substr(0, l.find(' '))];
    // References stay within the record's own body.
    const int body = static_cast<int>(i - 3) / 85;
    for (auto it = std::sregex_iterator(l.begin(), l.end(), reference);
         it != std::sregex_iterator(); ++it) {
      // -1 stands for no reference. Records are numbered from 0 through the whole file, so in a
      // second body 85 to 169 are allowed.
      const int r = std::stoi((*it)[1]);
      EXPECT_TRUE(r == -1 || (r >= 85 * body && r < 85 * (body + 1))) << l;
    }
  }
  // Reading a kind that did not occur gives 0, so a missing one shows up as a wrong count.
  EXPECT_EQ(kinds["body"], bodies);
  EXPECT_EQ(kinds["face"], 6 * bodies);
  // Each of the 6 faces has 4 coedges, so each edge is used by two of them.
  EXPECT_EQ(kinds["coedge"], 24 * bodies);
  EXPECT_EQ(kinds["edge"], 12 * bodies);
  EXPECT_EQ(kinds["vertex"], 8 * bodies);
  EXPECT_EQ(kinds["plane-surface"], 6 * bodies);
  EXPECT_EQ(kinds["straight-curve"], 12 * bodies);
  // Solids have single-sided faces and sheets double-sided ones. Since both counts are checked, a
  // solid written as a sheet would fail.
  EXPECT_EQ(occurrences(text, " forward single #\n"), 6u * solids);
  EXPECT_EQ(occurrences(text, " forward double out #\n"), 6u * sheets);
}

void checkNeutral(const std::string& text) {
  const auto lines = linesOf(text);
  // The exact count also protects the fixed indexes below.
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[0], "# zam neutral file 1");
  EXPECT_EQ(lines[1], "model BLOCK part");
  EXPECT_EQ(lines[3], "outline -10.000000 0.000000 5.000000 40.000000 20.000000 25.000000");
  EXPECT_EQ(lines.back(), "end");
}

void checkParasolid(const std::string& text) {
  const auto lines = linesOf(text);
  ASSERT_GE(lines.size(), 10u);
  // The first 30 characters of the fixed opening are enough to recognise the header.
  EXPECT_EQ(lines[0].substr(0, 30), "**ABCDEFGHIJKLMNOPQRSTUVWXYZab");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(lines[i].size(), 80u);
  EXPECT_NE(text.find("\n**END_OF_HEADER"), std::string::npos);
  EXPECT_NE(text.find("KEY=BLOCK;"), std::string::npos);
  EXPECT_EQ(occurrences(text, "\nVERTEX "), 8u);
  EXPECT_EQ(occurrences(text, "\nFACE "), 6u);
}

TEST_F(ExportTest, DefaultProfileExportsAddTheirExtensionAndWriteReadableFiles) {
  // The profile goes into its own subfolder, so it adds one entry to the folder listing at the end
  // of the test.
  const std::string profile = temp_.write("profiles/step.dep", "<profile/>");
  // The profile is loaded once and must then appear in the log entry of each of the five exports.
  ASSERT_EQ(ProIntfExportProfileLoad(wide(profile).c_str()), PRO_TK_NO_ERROR);
  const struct {
    ProIntf3DExportType type;
    const char* extension;
    const char* format;
    // A std::function lets plain functions and lambdas share the table. checkSat needs a lambda,
    // because its default arguments do not carry over to a function object.
    std::function<void(const std::string&)> check;
  } cases[] = {
      {PRO_INTF_EXPORT_STEP, ".stp", "STEP", checkStep},
      {PRO_INTF_EXPORT_IGES, ".igs", "IGES",
       [](const std::string& text) {
         // Nothing asks for a representation here: the host's default is the solid.
         checkIges(text, kIgesSolid);
         // The part's name and the file's name without its folder, each with its length in front:
         // 5 for "BLOCK" and 9 for "block.igs".
         EXPECT_NE(text.find(",5HBLOCK,9Hblock.igs,"), std::string::npos) << text;
       }},
      {PRO_INTF_EXPORT_SAT, ".sat", "SAT", [](const std::string& text) { checkSat(text); }},
      {PRO_INTF_EXPORT_NEUTRAL, ".neu", "NEUTRAL", checkNeutral},
      {PRO_INTF_EXPORT_PARASOLID, ".x_t", "PARASOLID", checkParasolid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    // The base has no extension; the host adds the one for the type, so the five files do not
    // collide.
    const std::string base = temp_.file("block");
    ASSERT_EQ(ProIntf3DFileWriteWithDefaultProfile(block(), c.type, wide(base).c_str()),
              PRO_TK_NO_ERROR);
    const std::string file = base + c.extension;
    ASSERT_TRUE(sys::fileExists(file));
    c.check(zamtest::readFile(file));
    // back() on an empty log would be undefined, so this is asserted first.
    ASSERT_FALSE(host::session().exports.empty());
    const auto& record = host::session().exports.back();
    EXPECT_EQ(record.function, "ProIntf3DFileWriteWithDefaultProfile");
    EXPECT_EQ(record.model, u"BLOCK");
    EXPECT_EQ(record.file, file);
    EXPECT_EQ(record.options["format"], c.format);
    EXPECT_EQ(record.options["profile"], profile);
  }
  EXPECT_EQ(host::session().exports.size(), 5u);
  // Nothing but the five files and the profile folder: no temporary file stays behind.
  EXPECT_EQ(sys::listDirectory(temp_.path()).size(), 6u);
}

// The normal of each facet agrees with the turn of its corners (outward faces).
void checkFacet(const std::array<double, 3>& n, const std::array<std::array<double, 3>, 3>& v) {
  // The two edges follow each other around the facet, so their cross product gives the normal by
  // the right-hand rule. A positive product with the stored normal means both point to the same
  // side; a facet without area gives 0 and fails.
  std::array<double, 3> a, b;
  for (int i = 0; i < 3; ++i) {
    a[i] = v[1][i] - v[0][i];
    b[i] = v[2][i] - v[1][i];
  }
  const std::array<double, 3> cross = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                       a[0] * b[1] - a[1] * b[0]};
  EXPECT_GT(cross[0] * n[0] + cross[1] * n[1] + cross[2] * n[2], 0);
}

TEST_F(ExportTest, StlIsTwelveOutwardFacetsInAsciiOrBinary) {
  double* quality = nullptr;
  // The quality has to be a ProArray, whose length the host can ask for. It starts empty and gets
  // its three values one at a time.
  ASSERT_EQ(ProArrayAlloc(0, sizeof(double), 3, reinterpret_cast<void**>(&quality)),
            PRO_TK_NO_ERROR);
  for (double v : {0.05, 0.5, 0.5})
    ASSERT_EQ(ProArrayObjectAdd(reinterpret_cast<void**>(&quality), -1, 1, &v), PRO_TK_NO_ERROR);

  // The corners of the facets span the block's outline, (-10, 0, 5) to (40, 20, 25).
  struct Span {
    // The bounds start at opposite extremes, so the first corner sets both.
    std::array<double, 3> min{1e300, 1e300, 1e300}, max{-1e300, -1e300, -1e300};
    void add(const std::array<double, 3>& p) {
      for (int i = 0; i < 3; ++i) {
        min[i] = std::min(min[i], p[i]);
        max[i] = std::max(max[i], p[i]);
      }
    }
    // Exact comparison is possible because the block's coordinates are small whole numbers, which
    // the text and a float both hold without rounding.
    void expectOutline() const {
      EXPECT_EQ(min, (std::array<double, 3>{-10, 0, 5}));
      EXPECT_EQ(max, (std::array<double, 3>{40, 20, 25}));
    }
  } asciiSpan, binarySpan;

  const std::string text = temp_.file("block.stl");
  ASSERT_EQ(ProIntfSliceFileWithOptionsMdlnameExport(block(), wide(text).c_str(),
                                                     PRO_INTF_EXPORT_STL_ASCII, quality, 56,
                                                     nullptr, nullptr),
            PRO_TK_NO_ERROR);
  const std::string ascii = zamtest::readFile(text);
  EXPECT_EQ(ascii.rfind("solid BLOCK\n", 0), 0u);
  // Six faces with two triangles each give 12 facets, and three corners each give 36 vertices.
  EXPECT_EQ(occurrences(ascii, "facet normal"), 12u);
  EXPECT_EQ(occurrences(ascii, "endfacet"), 12u);
  EXPECT_EQ(occurrences(ascii, "vertex "), 36u);
  EXPECT_NE(ascii.find("endsolid BLOCK\n"), std::string::npos);
  std::istringstream in(ascii);
  // Reads the text word by word: three numbers after "normal", then three after each of the next
  // three "vertex" words. Line breaks and indentation play no part.
  for (std::string word; in >> word;) {
    if (word != "normal") continue;
    std::array<double, 3> n;
    std::array<std::array<double, 3>, 3> v;
    in >> n[0] >> n[1] >> n[2];
    for (auto& corner : v) {
      // The empty body is meant: the condition itself skips words until "vertex" or the end of the
      // text.
      while (in >> word && word != "vertex") {
      }
      in >> corner[0] >> corner[1] >> corner[2];
    }
    checkFacet(n, v);
    for (const auto& corner : v) asciiSpan.add(corner);
  }
  asciiSpan.expectOutline();
  const auto& record = host::session().exports.back();
  EXPECT_EQ(record.function, "ProIntfSliceFileWithOptionsMdlnameExport");
  EXPECT_EQ(record.options["flags"], 56);
  // The log holds the three numbers themselves, in the order they were added.
  EXPECT_EQ(record.options["quality"], nlohmann::json({0.05, 0.5, 0.5}));
  EXPECT_EQ(record.options["format"], "STL ASCII");

  // The path is used as given: no extension is added.
  const std::string binaryFile = temp_.file("block_bin");
  ASSERT_EQ(ProIntfSliceFileWithOptionsMdlnameExport(block(), wide(binaryFile).c_str(),
                                                     PRO_INTF_EXPORT_STL_BINARY, quality, 56,
                                                     nullptr, nullptr),
            PRO_TK_NO_ERROR);
  const std::string binary = zamtest::readFile(binaryFile);
  // Readers commonly take a file that begins with "solid" for ASCII, so the header of a binary
  // file must not begin with that word.
  EXPECT_NE(binary.rfind("solid", 0), 0u);
  // The size follows from the count: an 80-byte header, the count, 50 bytes a facet.
  ASSERT_GE(binary.size(), 84u);
  uint32_t count = 0;
  // The bytes are copied because nothing promises that this place in the string is aligned for an
  // integer. STL is little-endian, so the plain copy suits a little-endian machine.
  std::memcpy(&count, binary.data() + 80, 4);
  EXPECT_EQ(count, 12u);
  // 84 + 12 x 50 = 684 bytes. The size is asserted before the loop copies from fixed offsets.
  ASSERT_EQ(binary.size(), 84u + count * 50u);
  for (int f = 0; f < 12; ++f) {
    float values[12];
    // Twelve floats, the normal and three corners, fill 48 of a facet's 50 bytes. The last two are
    // the attribute count and are not read.
    std::memcpy(values, binary.data() + 84 + 50 * f, sizeof values);
    checkFacet({values[0], values[1], values[2]},
               {{{values[3], values[4], values[5]},
                 {values[6], values[7], values[8]},
                 {values[9], values[10], values[11]}}});
    // The normal takes the first three floats, so corners 1 to 3 start at 3, 6 and 9.
    for (int corner = 1; corner <= 3; ++corner)
      binarySpan.add({values[3 * corner], values[3 * corner + 1], values[3 * corner + 2]});
  }
  binarySpan.expectOutline();
  ProArrayFree(reinterpret_cast<void**>(&quality));
}

TEST_F(ExportTest, StlRefusesQualityThatIsNoArrayOfThreeAndOtherSliceTypes) {
  const std::string file = temp_.file("x.stl");
  // The values are good, but this is plain memory and not a ProArray, and the host has to notice
  // that.
  double notAnArray[3] = {0.05, 0.5, 0.5};
  EXPECT_EQ(ProIntfSliceFileWithOptionsMdlnameExport(block(), wide(file).c_str(),
                                                     PRO_INTF_EXPORT_STL_ASCII, notAnArray, 0,
                                                     nullptr, nullptr),
            PRO_TK_BAD_INPUTS);
  double* two = nullptr;
  // A real ProArray this time, one value short of three.
  ProArrayAlloc(2, sizeof(double), 1, reinterpret_cast<void**>(&two));
  two[0] = two[1] = 0.5;
  EXPECT_EQ(ProIntfSliceFileWithOptionsMdlnameExport(block(), wide(file).c_str(),
                                                     PRO_INTF_EXPORT_STL_ASCII, two, 0, nullptr,
                                                     nullptr),
            PRO_TK_BAD_INPUTS);
  ProArrayFree(reinterpret_cast<void**>(&two));
  // The quality may be left out, so here the slice type alone is at fault, and the status differs
  // from that of a bad array.
  EXPECT_EQ(ProIntfSliceFileWithOptionsMdlnameExport(block(), wide(file).c_str(),
                                                     static_cast<ProIntfSliceFileType>(13),
                                                     nullptr, 0, nullptr, nullptr),
            PRO_TK_UNSUPPORTED);
  EXPECT_FALSE(sys::fileExists(file));
  EXPECT_TRUE(host::session().exports.empty());
}

TEST_F(ExportTest, OutputWithRepresentationWritesThePathAsGivenWhenSupported) {
  // One representation serves all rows. Each pass sets all four flags, so nothing carries over
  // from the row before.
  ProOutputBrepRepresentation representation = nullptr;
  ASSERT_EQ(ProOutputBrepRepresentationAlloc(&representation), PRO_TK_NO_ERROR);
  ProOutputLayerOptions layers = nullptr;
  ASSERT_EQ(ProOutputLayerOptionsAlloc(&layers), PRO_TK_NO_ERROR);

  // The inner lambda captures types by value because it is called long after this function has
  // returned.
  const auto iges = [](IgesTypes types) {
    return [types](const std::string& text) { checkIges(text, types); };
  };
  const auto sat = [](int solids, int sheets) {
    return [=](const std::string& text) { checkSat(text, solids, sheets); };
  };
  const struct {
    ProIntf3DExportType type;
    ProOutputAssemblyConfiguration configuration;
    std::array<ProBoolean, 4> flags;  // wireframe, surfaces, solids, quilts
    // A row is written when both of these are true. Rows that are not written have no check, and
    // it is not called for them.
    bool configurationSupported;
    bool representationSupported;
    std::function<void(const std::string&)> check;
  } cases[] = {
      {PRO_INTF_EXPORT_IGES, PRO_OUTPUT_ASSEMBLY_FLAT_FILE, {1, 0, 0, 0}, true, true,
       iges(kIgesWireframe)},
      {PRO_INTF_EXPORT_IGES, PRO_OUTPUT_ASSEMBLY_SINGLE_FILE, {0, 1, 0, 0}, true, true,
       iges(kIgesSurfaces)},
      {PRO_INTF_EXPORT_IGES, PRO_OUTPUT_ASSEMBLY_SINGLE_FILE, {0, 0, 1, 0}, true, true,
       iges(kIgesSolid)},
      {PRO_INTF_EXPORT_IGES, PRO_OUTPUT_ASSEMBLY_SINGLE_FILE, {0, 0, 0, 1}, true, true,
       iges(kIgesQuilt)},
      {PRO_INTF_EXPORT_IGES, PRO_OUTPUT_ASSEMBLY_MULTI_FILES, {1, 1, 1, 1}, true, true,
       iges(kIgesWireframe + kIgesSurfaces + kIgesSolid + kIgesQuilt)},
      // Asked for nothing, the host writes its default, the solid.
      {PRO_INTF_EXPORT_IGES, PRO_OUTPUT_ASSEMBLY_PARTS, {0, 0, 0, 0}, true, true,
       iges(kIgesSolid)},
      {PRO_INTF_EXPORT_SAT, PRO_OUTPUT_ASSEMBLY_FLAT_FILE, {0, 0, 1, 0}, false, true, nullptr},
      {PRO_INTF_EXPORT_SAT, PRO_OUTPUT_ASSEMBLY_SINGLE_FILE, {0, 0, 0, 1}, true, true, sat(0, 1)},
      {PRO_INTF_EXPORT_SAT, PRO_OUTPUT_ASSEMBLY_SINGLE_FILE, {0, 0, 1, 1}, true, true, sat(1, 1)},
      {PRO_INTF_EXPORT_SAT, PRO_OUTPUT_ASSEMBLY_PARTS, {0, 0, 0, 0}, true, true, sat(1, 0)},
      // A kind the format cannot carry is refused, not dropped from the file.
      {PRO_INTF_EXPORT_SAT, PRO_OUTPUT_ASSEMBLY_MULTI_FILES, {1, 1, 0, 0}, true, false, nullptr},
      {PRO_INTF_EXPORT_SAT, PRO_OUTPUT_ASSEMBLY_PARTS, {0, 1, 1, 0}, true, false, nullptr},
      {PRO_INTF_EXPORT_STEP, PRO_OUTPUT_ASSEMBLY_PARTS, {0, 0, 1, 1}, true, false, nullptr},
      {PRO_INTF_EXPORT_STEP, PRO_OUTPUT_ASSEMBLY_PARTS, {0, 0, 1, 0}, true, true,
       [](const std::string& text) { EXPECT_EQ(occurrences(text, "=MANIFOLD_SOLID_BREP("), 1u); }},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    // -1 is neither of the two boolean values, so the comparison holds only if the call wrote an
    // answer.
    ProBoolean supported = -1;
    ASSERT_EQ(ProOutputAssemblyConfigurationIsSupported(c.type, c.configuration, &supported),
              PRO_TK_NO_ERROR);
    EXPECT_EQ(supported, c.configurationSupported ? PRO_B_TRUE : PRO_B_FALSE);
    ASSERT_EQ(ProOutputBrepRepresentationFlagsSet(representation, c.flags[0], c.flags[1],
                                                  c.flags[2], c.flags[3]),
              PRO_TK_NO_ERROR);
    ASSERT_EQ(ProOutputBrepRepresentationIsSupported(c.type, representation, &supported),
              PRO_TK_NO_ERROR);
    EXPECT_EQ(supported, c.representationSupported ? PRO_B_TRUE : PRO_B_FALSE);
    // An upper-case extension is no extension of the host's: the name stays as given.
    const std::string file = temp_.file("out" + std::to_string(n++) + ".IGS");
    // The write must agree with what the two queries announced: a combination they call
    // unsupported is refused as a bad input and leaves no file.
    const ProError status = ProIntf3DFileWrite(block(), c.type, wide(file).c_str(),
                                               c.configuration, nullptr, representation,
                                               nullptr, layers);
    const bool written = c.configurationSupported && c.representationSupported;
    EXPECT_EQ(status, written ? PRO_TK_NO_ERROR : PRO_TK_BAD_INPUTS);
    EXPECT_EQ(sys::fileExists(file), written);
    if (written) {
      c.check(zamtest::readFile(file));
      const auto& record = host::session().exports.back();
      EXPECT_EQ(record.function, "ProIntf3DFileWrite");
      EXPECT_EQ(record.options["assemblyConfiguration"], static_cast<int>(c.configuration));
      // The log keeps the flags as they were asked for. In the rows without any flag it says false
      // here, although the file holds the default solid.
      EXPECT_EQ(record.options["solids"], c.flags[2] != 0);
      EXPECT_EQ(record.options["layerOptions"], true);
    }
  }
  EXPECT_EQ(ProOutputLayerOptionsFree(layers), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProOutputBrepRepresentationFree(representation), PRO_TK_NO_ERROR);
  // A freed representation is refused, not read.
  EXPECT_EQ(ProOutputBrepRepresentationFree(representation), PRO_TK_BAD_INPUTS);
  ProBoolean supported;
  EXPECT_EQ(ProOutputBrepRepresentationIsSupported(PRO_INTF_EXPORT_IGES, representation,
                                                   &supported),
            PRO_TK_BAD_INPUTS);
}

// Every export call, as a test runs it against a folder.
struct ExportCall {
  // This is also the name under which a failure is injected, so it has to match the called
  // function exactly.
  const char* function;
  // base is a path without an extension; each call brings its own.
  std::function<ProError(ProMdl, const std::string& base)> call;
};

// One entry for each writing call. They write .stp, .igs and .stl, so a test can give all three
// the same base without one overwriting another.
std::vector<ExportCall> exportCalls() {
  return {
      {"ProIntf3DFileWriteWithDefaultProfile",
       [](ProMdl m, const std::string& base) {
         // The temporary wide string lives until the end of the full expression, so its pointer
         // stays valid during the call.
         return ProIntf3DFileWriteWithDefaultProfile(m, PRO_INTF_EXPORT_STEP,
                                                     sys::utf8ToUtf16(base).c_str());
       }},
      {"ProIntf3DFileWrite",
       [](ProMdl m, const std::string& base) {
         // The representation is made and freed within the call. The status is kept in a variable
         // so that the free also happens when the export fails.
         ProOutputBrepRepresentation r = nullptr;
         ProOutputBrepRepresentationAlloc(&r);
         ProOutputBrepRepresentationFlagsSet(r, 1, 1, 1, 1);
         const ProError status =
             ProIntf3DFileWrite(m, PRO_INTF_EXPORT_IGES, sys::utf8ToUtf16(base + ".igs").c_str(),
                                PRO_OUTPUT_ASSEMBLY_PARTS, nullptr, r, nullptr, nullptr);
         ProOutputBrepRepresentationFree(r);
         return status;
       }},
      {"ProIntfSliceFileWithOptionsMdlnameExport",
       [](ProMdl m, const std::string& base) {
         // A null quality is accepted, unlike an array of the wrong length.
         return ProIntfSliceFileWithOptionsMdlnameExport(
             m, sys::utf8ToUtf16(base + ".stl").c_str(), PRO_INTF_EXPORT_STL_BINARY, nullptr,
             56, nullptr, nullptr);
       }},
  };
}

TEST_F(ExportTest, RefusedMissingOrInjectedFailuresWriteNothingAndRecordNothing) {
  const std::string refused = temp_.file("refused");
  ASSERT_TRUE(sys::createDirectory(refused));
  // The folder exists but refuses writes, while "missing" below does not exist. Both must give the
  // same status.
  sys::denyWrites(refused);
  for (const auto& c : exportCalls()) {
    SCOPED_TRACE(c.function);
    EXPECT_EQ(c.call(block(), refused + "/block"), PRO_TK_CANT_WRITE);
    EXPECT_EQ(c.call(block(), temp_.file("missing/block")), PRO_TK_CANT_WRITE);
    // The path that follows is good, so the error can come only from the injection.
    host::injectFailure(c.function, PRO_TK_GENERAL_ERROR);
    EXPECT_EQ(c.call(block(), temp_.file("block")), PRO_TK_GENERAL_ERROR);
    // The injection was used up: the next call writes.
    EXPECT_EQ(c.call(block(), temp_.file("later")), PRO_TK_NO_ERROR);
  }
  EXPECT_TRUE(sys::listDirectory(refused).empty());
  EXPECT_FALSE(sys::fileExists(temp_.file("missing")));
  // A name beginning with "block" here would be a file left behind by a failed export.
  for (const auto& name : sys::listDirectory(temp_.path()))
    EXPECT_TRUE(name == "refused" || name.rfind("later.", 0) == 0) << name;
  // Each of the three calls succeeded once, with "later"; none of the failures was logged.
  EXPECT_EQ(host::session().exports.size(), 3u);
}

TEST_F(ExportTest, OnlyLivePartsAndAssembliesAreExported) {
  host::Model& drawing = host::ModelBuilder(u"sheet", host::kDrawing).add();
  host::Model& gone = host::ModelBuilder(u"gone", host::kPart).add();
  ProMdl goneHandle = reinterpret_cast<ProMdl>(&gone);
  // The handle outlives its model, so the host has to recognise it as dead.
  ASSERT_EQ(ProMdlErase(goneHandle), PRO_TK_NO_ERROR);
  // The outline has a min and no max. The model is added in memory and not read from a file, so
  // the flaw comes to light at the export, as a general error.
  host::Model& badOutline =
      host::ModelBuilder(u"bad", host::kPart).content("outline", {{"min", {0, 0, 0}}}).add();
  for (const auto& c : exportCalls()) {
    SCOPED_TRACE(c.function);
    EXPECT_EQ(c.call(reinterpret_cast<ProMdl>(&drawing), temp_.file("d")), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(c.call(goneHandle, temp_.file("g")), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(c.call(reinterpret_cast<ProMdl>(&badOutline), temp_.file("b")),
              PRO_TK_GENERAL_ERROR);
  }
  EXPECT_TRUE(sys::listDirectory(temp_.path()).empty());
}

TEST_F(ExportTest, ProfilesLoadOnlyFromReadableFilesAndStayOtherwise) {
  const std::string first = temp_.write("a.dep", "a");
  const std::string second = temp_.write("b.dep", "b");
  ASSERT_EQ(ProIntfExportProfileLoad(wide(first).c_str()), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProIntfExportProfileLoad(wide(temp_.file("none.dep")).c_str()), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProIntfExportProfileLoad(nullptr), PRO_TK_BAD_INPUTS);
  // The second profile exists but cannot be opened, which has a status of its own beside the
  // missing file and the null name.
  sys::denyReads(second);
  EXPECT_EQ(ProIntfExportProfileLoad(wide(second).c_str()), PRO_TK_CANT_OPEN);
  // After three failed loads the first profile is still in force, and the list of loaded profiles
  // has no trace of the others.
  EXPECT_EQ(host::session().exportProfile, wide(first));
  EXPECT_EQ(host::session().loadedExportProfiles, std::vector<std::u16string>{wide(first)});
  // An empty name is the way back to no profile file, as when no option names one.
  ASSERT_EQ(ProIntfExportProfileLoad(u""), PRO_TK_NO_ERROR);
  EXPECT_TRUE(host::session().exportProfile.empty());
  ASSERT_EQ(ProIntf3DFileWriteWithDefaultProfile(block(), PRO_INTF_EXPORT_STEP,
                                                 wide(temp_.file("b")).c_str()),
            PRO_TK_NO_ERROR);
  // The log names no profile once the empty name has been loaded.
  EXPECT_EQ(host::session().exports.back().options["profile"], "");
}

TEST_F(ExportTest, ModelsWithoutOutlineExportTheDefaultBoxAndBadOutlinesFailTheirRetrieve) {
  host::Model& plain = host::ModelBuilder(u"plain", host::kPart).add();
  // A part without an outline is no error: it is written as a box from 0 to 100 on each axis.
  ASSERT_EQ(ProIntf3DFileWriteWithDefaultProfile(reinterpret_cast<ProMdl>(&plain),
                                                 PRO_INTF_EXPORT_NEUTRAL,
                                                 wide(temp_.file("plain")).c_str()),
            PRO_TK_NO_ERROR);
  EXPECT_NE(zamtest::readFile(temp_.file("plain.neu"))
                .find("outline 0.000000 0.000000 0.000000 100.000000 100.000000 100.000000"),
            std::string::npos);

  // Each bad outline breaks one rule: no thickness in z, too few numbers, a text among the
  // numbers, a far too large coordinate, and an array in place of an object.
  const struct {
    const char* name;
    nlohmann::json outline;
    bool loads;
  } cases[] = {
      {"good", {{"min", {-1.5, 0, 0}}, {"max", {1, 2, 3}}}, true},
      {"flat", {{"min", {0, 0, 0}}, {"max", {1, 2, 0}}}, false},
      {"short", {{"min", {0, 0}}, {"max", {1, 2, 3}}}, false},
      {"text", {{"min", {0, "0", 0}}, {"max", {1, 2, 3}}}, false},
      {"huge", {{"min", {0, 0, 0}}, {"max", {1, 2, 1e12}}}, false},
      {"array", nlohmann::json::array({1, 2}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The models are written to files and not added to the session, because the check under test
    // belongs to the retrieve.
    host::ModelBuilder(sys::utf8ToUtf16(c.name), host::kPart)
        .content("outline", c.outline)
        .writeFile(temp_.path());
    ProMdl model = nullptr;
    EXPECT_EQ(ProMdlRetrieve(sys::utf8ToUtf16(c.name).c_str(), PRO_MDL_PART, &model),
              c.loads ? PRO_TK_NO_ERROR : PRO_TK_INVALID_FILE);
  }
}

TEST_F(ExportTest, NamesOutsideAsciiStayReadableInEveryFormat) {
  host::Model& m = host::ModelBuilder(u"gr\u00f6\u00dfe'1", host::kAssembly).add();
  const ProMdl handle = reinterpret_cast<ProMdl>(&m);
  for (auto type : {PRO_INTF_EXPORT_STEP, PRO_INTF_EXPORT_IGES})
    ASSERT_EQ(ProIntf3DFileWriteWithDefaultProfile(handle, type, wide(temp_.file("g")).c_str()),
              PRO_TK_NO_ERROR);
  // STEP carries the name exactly (quote doubled, the rest as UTF-16 code units); the host
  // keeps it in capitals by its case rule, ö as Ö, ß as it is...
  const std::string step = zamtest::readFile(temp_.file("g.stp"));
  EXPECT_NE(step.find("PRODUCT('GR\\X2\\00D600DF\\X0\\E''1'"), std::string::npos);
  // ...IGES, which is ASCII, with one '_' for each other character, counted right.
  const std::string iges = zamtest::readFile(temp_.file("g.igs"));
  checkIges(iges, kIgesSolid);
  // The count is 7 characters, although the name takes 9 bytes in UTF-8, where ö and ß have two
  // each.
  EXPECT_NE(iges.find(",7HGR__E'1,"), std::string::npos);
  EXPECT_EQ(ProIntf3DFileWriteWithDefaultProfile(handle, static_cast<ProIntf3DExportType>(2),
                                                 wide(temp_.file("g")).c_str()),
            PRO_TK_BAD_INPUTS);
}

TEST_F(ExportTest, ResetSessionForgetsExportsProfilesAndColours) {
  // Each part of the session is first moved away from its starting state; otherwise the checks
  // after the reset would prove nothing.
  ASSERT_EQ(ProIntf3DFileWriteWithDefaultProfile(block(), PRO_INTF_EXPORT_STEP,
                                                 wide(temp_.file("b")).c_str()),
            PRO_TK_NO_ERROR);
  ASSERT_EQ(ProIntfExportProfileLoad(wide(temp_.write("p.dep", "p")).c_str()), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProColormapAlternateschemeSet(PRO_B_TRUE), PRO_TK_NO_ERROR);
  const ProColormap white{1, 1, 1};
  // Entry 6 is made white, so the red of 0.8 read at the end must have come from the reset.
  ASSERT_EQ(ProColormapSet(6, &white), PRO_TK_NO_ERROR);
  host::resetSession();
  // The reference is taken after the reset, so it names the current session even if the reset
  // replaced the object.
  const host::Session& s = host::session();
  EXPECT_TRUE(s.exports.empty());
  EXPECT_TRUE(s.exportProfile.empty());
  EXPECT_TRUE(s.loadedExportProfiles.empty());
  EXPECT_FALSE(s.alternateColorScheme);
  EXPECT_EQ(s.colorMap.at(6).red, 0.8);
}

TEST_F(ExportTest, ConfigurationOptionsReadUnderEitherNameWithoutCase) {
  // The option is set in mixed case through one call and read in lower case through the other. The
  // value keeps its capitals.
  ASSERT_EQ(ProConfigoptSet(u"Skip_Small_Surfaces", u"YES"), PRO_TK_NO_ERROR);
  ProPath value;
  ASSERT_EQ(ProConfigoptionGet(u"skip_small_surfaces", value), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(value), u"YES");
  EXPECT_EQ(ProConfigoptionGet(u"export_profiles_step", value), PRO_TK_E_NOT_FOUND);
  // 400 characters do not fit: the value is cut to 259, which leaves room for the terminator in a
  // buffer of 260.
  const std::u16string longValue(400, u'x');
  ASSERT_EQ(ProConfigoptSet(u"long", longValue.c_str()), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProConfigoptionGet(u"long", value), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(value), longValue.substr(0, 259));
  // The option exists and was just read, so the error shows that reading an option can be made to
  // fail by name as well.
  host::injectFailure("ProConfigoptionGet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(ProConfigoptionGet(u"long", value), PRO_TK_GENERAL_ERROR);
}

}  // namespace
