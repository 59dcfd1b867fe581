// End to end: zamhost runs a packaged list that reports the coordinate systems and datum
// planes of the example assembly through every placement of its components. Each matrix
// of the written CSV file is checked against the item's frame in its model file carried
// up through the placements of the assembly files, composed here by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"
#include "system/files.h"

namespace {

using nlohmann::json;
using Matrix = std::array<std::array<double, 4>, 4>;

// The fields of the CSV file's records: quoted fields may hold separators and line ends.
std::vector<std::vector<std::string>> csvRecords(const std::string& text) {
  std::vector<std::vector<std::string>> records(1);
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') field += text[++i];
      else if (c == '"') quoted = false;
      else if (c != '\r') field += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',' || c == '\n') {
      records.back().push_back(field);
      field.clear();
      if (c == '\n') records.emplace_back();
    } else if (c != '\r') {
      field += c;
    }
  }
  if (!field.empty() || !records.back().empty()) records.back().push_back(field);
  if (records.back().empty()) records.pop_back();
  return records;
}

std::vector<std::string> split(const std::string& text, char at) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, at);) parts.push_back(part);
  return parts;
}

Matrix identity() { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }

Matrix times(const Matrix& a, const Matrix& b) {
  Matrix r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r[i][j] += a[i][k] * b[k][j];
  return r;
}

// A frame of "origin", "x" and "y" as the model files give it (unit axes, z = x cross y).
Matrix frameOf(const json& entry) {
  auto triple = [&](const char* key, std::array<double, 3> fallback) {
    return entry.contains(key) ? entry[key].get<std::array<double, 3>>() : fallback;
  };
  auto unit = [](std::array<double, 3> v) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return std::array<double, 3>{v[0] / l, v[1] / l, v[2] / l};
  };
  const auto x = unit(triple("x", {1, 0, 0})), y = unit(triple("y", {0, 1, 0})), o = triple("origin", {0, 0, 0});
  const std::array<double, 3> z{x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
  return {{{x[0], x[1], x[2], 0}, {y[0], y[1], y[2], 0}, {z[0], z[1], z[2], 0}, {o[0], o[1], o[2], 1}}};
}

class ExampleFiles {
 public:
  explicit ExampleFiles(const std::string& folder) {
    for (const auto& name : sys::listDirectory(folder)) {
      const json model = json::parse(zamtest::readFile(folder + "/" + name));
      files_[name.substr(0, name.rfind('.'))] = model;  // "bolt.prt"
    }
  }
  // The frame of the coordinate system or datum plane `item` of the model file.
  Matrix item(const std::string& file, const std::string& item) const {
    const json& model = files_.at(file);
    for (const auto& cs : model["content"].value("coordinateSystems", json::array()))
      if (cs["name"] == item) return frameOf(cs);
    for (const auto& f : model["features"])
      if (f["name"] == item && f["type"] == 923) return frameOf(f.contains("data") ? f["data"]["plane"] : json::object());
    ADD_FAILURE() << "no item " << item << " in " << file;
    return identity();
  }
  // The placements along the ids from `top` down, composed bottom up.
  Matrix placements(std::string assembly, const std::vector<int>& ids) const {
    Matrix down = identity();  // the placements of the levels above, top first
    std::vector<Matrix> levels;
    for (int id : ids) {
      const json& model = files_.at(assembly);
      const json* entry = nullptr;
      for (const auto& c : model["content"]["components"])
        if (c["feature"] == id) entry = &c;
      if (!entry) {
        ADD_FAILURE() << "no component " << id << " in " << assembly;
        return identity();
      }
      const auto p = (*entry)["placement"].get<std::vector<double>>();
      levels.push_back({{{p[0], p[1], p[2], 0}, {p[3], p[4], p[5], 0}, {p[6], p[7], p[8], 0}, {p[9], p[10], p[11], 1}}});
      std::string name = (*entry)["model"].get<std::string>();
      for (char& c : name) c = static_cast<char>(std::tolower(c));
      assembly = name + ((*entry)["type"] == "assembly" ? ".asm" : ".prt");
    }
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) down = times(down, *level);
    return down;
  }

 private:
  std::map<std::string, json> files_;
};

TEST(ZamhostFeaturePositions, TheExampleAssemblyInTopCoordinates) {
  const zamtest::ZamhostSession session;
  const std::string source = zamtest::sourceDir() + "/examples/models";
  for (const auto& name : sys::listDirectory(source))
    session.dir.write("work/" + name, zamtest::readFile(source + "/" + name));
  const std::string list =
      "<?xml version=\"1.0\"?>\n<list>\n <head>\n"
      "  <a type=\"openCSVReport\" version=\"3\" file=\"" + session.root + "positions.csv\" name=\"R\" "
      "overwrite=\"true\" fnfirst=\"true\"/>\n"
      " </head>\n <body>\n"
      "  <a type=\"reportFeaturePositions\" version=\"3\" reporter=\"R\" forASM=\"true\" fname=\"*\" tcs=\"true\" "
      "tdp=\"true\" recursive=\"true\"/>\n"
      " </body>\n <filter/>\n <foot/>\n</list>\n";
  session.writePackage({{"positions.xml", list}});

  const zamtest::HostRun run = session.run("--run std.zpk positions.xml --tick stand.asm");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto records = csvRecords(zamtest::readFile(session.root + "positions.csv"));
  ASSERT_EQ(records.size(), 2u) << zamtest::readFile(session.root + "positions.csv");
  const auto& titles = records[0];
  const auto& cells = records[1];
  ASSERT_EQ(titles.size(), cells.size());
  // Depth first through both fasteners, the second turned half a turn: each fastener's
  // own system, then the bolt's two systems and plane and the other parts' planes.
  const std::vector<std::string> expected = {
      "File name",           "bracket.prt|DTM1|21",   "fastener.asm|ASM_DEF_CSYS|22", "bolt.prt|CS0|22|11",
      "bolt.prt|TIP|22|11",  "bolt.prt|DTM1|22|11",   "nut.prt|DTM1|22|12",           "washer.prt|DTM1|22|13",
      "fastener.asm|ASM_DEF_CSYS|23", "bolt.prt|CS0|23|11", "bolt.prt|TIP|23|11",     "bolt.prt|DTM1|23|11",
      "nut.prt|DTM1|23|12",  "washer.prt|DTM1|23|13"};
  EXPECT_EQ(titles, expected) << run.output;

  const ExampleFiles files(session.work);
  for (size_t column = 1; column < titles.size(); ++column) {
    SCOPED_TRACE(titles[column]);
    const auto parts = split(titles[column], '|');
    ASSERT_GE(parts.size(), 3u);
    std::vector<int> ids;
    for (size_t i = 2; i < parts.size(); ++i) ids.push_back(std::stoi(parts[i]));
    const Matrix want = times(files.item(parts[0], parts[1]), files.placements("stand.asm", ids));
    const auto rows = split(cells[column], '\n');
    ASSERT_EQ(rows.size(), 4u) << cells[column];
    for (int i = 0; i < 4; ++i) {
      const auto values = split(rows[i], ',');
      ASSERT_EQ(values.size(), 4u) << rows[i];
      for (int j = 0; j < 4; ++j) EXPECT_NEAR(std::stod(values[j]), want[i][j], 1e-6) << "row " << i << " column " << j;
    }
  }
}

}  // namespace
