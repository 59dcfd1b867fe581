// Drawings made from a template drawing, and parts and assemblies read from exchange
// files as their outline box.
#include <algorithm>
#include <array>
#include <map>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

#include "internal/content.h"
#include "internal/toolkit.h"
#include "session/identity.h"
#include "session/model_files.h"
#include "session/outline.h"
#include "system/files.h"
#include "toolkit/models/model_creation.h"

using host::modelOf;
using host::session;
using host::workingFolder;

namespace {

// Builds new session models out of existing data: a drawing takes its sheets from a template, and
// a part or assembly takes its box from a STEP, IGES or neutral file. Both entry points check
// their arguments, test the upper-cased name against the working folder, read the source, and only
// then fill a model and hand it to the session, so a failed call adds no model. The import picks a
// reader by file type; the readers collect coordinates in a BoxOfPoints, and a reader that yields
// no box makes the import fail.
ProError nameStatus(std::u16string_view name, int type) {
  switch (host::checkNewName(nullptr, name, type, workingFolder())) {
    case host::NameCheck::kAccepted: return PRO_TK_NO_ERROR;
    case host::NameCheck::kInvalid: return PRO_TK_BAD_INPUTS;
    case host::NameCheck::kTaken: return PRO_TK_E_FOUND;
  }
  return PRO_TK_GENERAL_ERROR;
}

// The template drawing: in session, else read from its file (not added to the session).
ProError findTemplate(std::u16string_view name, host::Model* found, host::Model** inSession) {
  // The ending is dropped in any letter case, so "frame", "frame.drw" and "FRAME.DRW" mean the
  // same template. A name that is just ".drw" is too short for the test and stays whole.
  std::u16string stem(name);
  if (stem.size() > 4 && sys::caseLower(stem.substr(stem.size() - 4)) == u".drw")
    stem.resize(stem.size() - 4);
  if (stem.empty()) return PRO_TK_BAD_INPUTS;
  // A template in session wins over its file, so edits not yet saved count. On success one of the
  // two results is filled: *inSession here, or *found from the file below.
  if (host::Model* m = session().findModel(sys::caseUpper(stem), host::kDrawing)) {
    *inSession = m;
    return PRO_TK_NO_ERROR;
  }
  // The session is searched in upper case and the folder in lower case: "Frame" is FRAME above and
  // frame.drw here.
  const std::string file = sys::caseLower(sys::utf16ToUtf8(stem)) + ".drw";
  if (host::newestVersion(workingFolder(), file) == 0) return PRO_TK_E_NOT_FOUND;
  host::ModelFileError error;
  auto loaded = host::loadModelFile(workingFolder(), file, &error);
  if (!loaded) {
    session().messageArea.push_back(sys::utf8ToUtf16("Cannot retrieve " + error.message));
    return PRO_TK_INVALID_FILE;
  }
  *found = std::move(*loaded);
  return PRO_TK_NO_ERROR;
}

// The box around points given one coordinate at a time.
class BoxOfPoints {
 public:
  // Each axis widens on its own: (0,5,0) and (3,1,0) give the box (0,1,0) to (3,5,0).
  void add(const double p[3]) {
    for (int i = 0; i < 3; ++i) {
      min_[i] = std::min(min_[i], p[i]);
      max_[i] = std::max(max_[i], p[i]);
    }
    any_ = true;
  }
  std::optional<host::Outline> outline() const {
    // With no point added the limits still hold their start values, which would make a box turned
    // inside out.
    if (!any_) return std::nullopt;
    nlohmann::json j = {{"min", {min_[0], min_[1], min_[2]}}, {"max", {max_[0], max_[1], max_[2]}}};
    return host::outlineFromJson(j, nullptr);
  }

 private:
  double min_[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                    std::numeric_limits<double>::max()};
  // lowest() and not min(): min() is the smallest positive double, so points with negative
  // coordinates alone would get a wrong upper limit.
  double max_[3] = {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest(),
                    std::numeric_limits<double>::lowest()};
  bool any_ = false;
};

// Reads `count` numbers separated by commas (blanks allowed) from `text` at `pos`;
// false when one is missing. The text ends at its terminating zero.
bool readNumbers(const std::string& text, size_t pos, int count, double* out) {
  const char* p = text.c_str() + pos;
  for (int i = 0; i < count; ++i) {
    while (*p == ' ') ++p;
    // Commas stand between numbers, so none is expected before the first. What follows the last
    // number is not looked at.
    if (i > 0) {
      if (*p != ',') return false;
      ++p;
    }
    char* end = nullptr;
    out[i] = std::strtod(p, &end);
    // strtod leaves `end` at its start when it finds no number, so "1,,2" fails at the second one.
    if (end == p) return false;
    p = end;
  }
  return true;
}

// The number after '#' at `at`; -1 when there is none.
long entityNumber(const std::string& text, size_t at) {
  if (at >= text.size() || text[at] != '#') return -1;
  char* end = nullptr;
  const long n = std::strtol(text.c_str() + at + 1, &end, 10);
  // The end pointer tells a missing number from a real 0. "#12=" gives 12, since strtol stops at
  // the '='.
  return end == text.c_str() + at + 1 ? -1 : n;
}

std::optional<host::Outline> stepBox(const std::string& text) {
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos || text.compare(start, 13, "ISO-10303-21;") != 0)
    return std::nullopt;
  // The solid's corners are its vertices; placements have points of their own (an
  // axis at the origin), which lie anywhere. A file without vertices is read as points.
  std::map<long, std::array<double, 3>> points;
  for (size_t at = text.find("CARTESIAN_POINT("); at != std::string::npos;
       at = text.find("CARTESIAN_POINT(", at + 1)) {
    // #n=CARTESIAN_POINT('name',(x,y,z)): the coordinates follow the name's closing quote.
    const size_t hash = text.rfind('#', at);
    // The nearest '#' before the keyword starts the point's own number:
    // #7=CARTESIAN_POINT('',(1.,2.,3.)) is stored as point 7 at (1,2,3). A point with two
    // coordinates fails in readNumbers and is left out.
    const size_t list = text.find(",(", at);
    std::array<double, 3> p{};
    if (hash != std::string::npos && list != std::string::npos &&
        readNumbers(text, list + 2, 3, p.data()))
      points[entityNumber(text, hash)] = p;
  }
  BoxOfPoints vertices, all;
  for (const auto& [id, p] : points) all.add(p.data());
  bool anyVertex = false;
  for (size_t at = text.find("VERTEX_POINT("); at != std::string::npos;
       at = text.find("VERTEX_POINT(", at + 1)) {
    // In VERTEX_POINT('',#7) the reference follows the name. All points were gathered beforehand
    // because a STEP entity may refer to one that comes later in the file.
    const size_t ref = text.find(",#", at);
    if (ref == std::string::npos) continue;
    if (auto it = points.find(entityNumber(text, ref + 1)); it != points.end()) {
      vertices.add(it->second.data());
      anyVertex = true;
    }
  }
  // With vertices (0,0,0) and (10,20,30) and an axis point at (-5,0,0), the box starts at x = 0;
  // the box of all points would start at -5.
  return anyVertex ? vertices.outline() : all.outline();
}

std::optional<host::Outline> igesBox(const std::string& text) {
  // Parameter data: columns 1 to 64 of the lines marked 'P' in column 73.
  std::string data;
  bool started = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    // The carriage return goes first, so that it is not counted as a column in the length test
    // below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pos = end + 1;
    if (line.size() < 73) return std::nullopt;
    // The first line has to be marked 'S'; this is how a file of another kind is turned away.
    if (!started && line[72] != 'S') return std::nullopt;
    started = true;
    // The pieces are joined without a break, so a record that runs over several lines reads as
    // one.
    if (line[72] == 'P') data += line.substr(0, 64);
  }
  BoxOfPoints box;
  for (size_t record = 0; record < data.size();) {
    size_t end = data.find(';', record);
    if (end == std::string::npos) end = data.size();
    const size_t first = data.find_first_not_of(' ', record);
    double p[6];
    // IGES entity 110 is a line, given by its start and end points: "110,0,0,0,5,0,0;" adds
    // (0,0,0) and (5,0,0). Records of other entities are passed over, so a file without lines has
    // no box.
    if (first < end && data.compare(first, 4, "110,") == 0 &&
        readNumbers(data.substr(0, end), first + 4, 6, p)) {
      box.add(p);
      box.add(p + 3);
    }
    record = end + 1;
  }
  return box.outline();
}

std::optional<host::Outline> neutralBox(const std::string& text) {
  if (text.rfind("# zam neutral file", 0) != 0) return std::nullopt;
  // The leading newline ties the word to the start of a line; the header tested above already
  // takes the first one.
  const size_t at = text.find("\noutline ");
  double values[6];
  const std::string line = at == std::string::npos ? std::string()
                                                    : text.substr(at + 9, text.find('\n', at + 1) - at - 9);
  // readNumbers wants commas, so "0 0 0 10 20 30" becomes "0,0,0,10,20,30". Two blanks in a row
  // leave an empty number and the file is refused.
  std::string commas = line;
  std::replace(commas.begin(), commas.end(), ' ', ',');
  if (line.empty() || !readNumbers(commas, 0, 6, values)) return std::nullopt;
  BoxOfPoints box;
  box.add(values);
  box.add(values + 3);
  return box.outline();
}

}  // namespace

extern "C" {

ProError ProDrawingFromTmpltCreate(const ProCharW* newName, const ProCharW* templateName,
                                   ProMdl solid, int /*options*/, ProDrawing* drawing) {
  HOST_CALL("ProDrawingFromTmpltCreate");
  host::Model* s = host::solidOf(solid);
  if (!newName || !templateName || !s || !drawing) return PRO_TK_BAD_INPUTS;
  const std::u16string name = sys::caseUpper(host::wideView(newName));
  if (const ProError e = nameStatus(name, host::kDrawing)) return e;
  // Must live as long as `tmpl`, which refers to it when the template came from a file.
  host::Model fromFile;
  host::Model* inSession = nullptr;
  if (const ProError e = findTemplate(host::wideView(templateName), &fromFile, &inSession))
    return e;
  const host::Model& tmpl = inSession ? *inSession : fromFile;

  auto made = std::make_unique<host::Model>();
  made->name = name;
  made->type = host::kDrawing;
  made->modified = true;
  // The sheets are copied, so later changes to the new drawing do not reach the template. Nothing
  // else is taken over: the models and the current model are set from `solid`.
  if (const nlohmann::json* sheets = host::contentList(tmpl, "sheets"))
    made->content["sheets"] = *sheets;
  const std::string solidName = sys::utf16ToUtf8(s->name);
  made->content["models"] = nlohmann::json::array(
      {{{"name", solidName}, {"type", s->type == host::kAssembly ? "assembly" : "part"}}});
  made->content["currentModel"] = solidName;
  *drawing = host::handleOf(&session().addModel(std::move(made)));
  return PRO_TK_NO_ERROR;
}

ProError ProIntfimportModelWithOptionsMdlnameCreate(const ProCharW* path,
                                                    ProIntfImportType type,
                                                    ProMdlType modelType,
                                                    const ProCharW* newName, ProMdl* model) {
  HOST_CALL("ProIntfimportModelWithOptionsMdlnameCreate");
  // An empty path is refused here because the first character is read further down.
  if (!path || !*path || !newName || !model) return PRO_TK_BAD_INPUTS;
  if (type != PRO_INTF_IMPORT_IGES && type != PRO_INTF_IMPORT_NEUTRAL &&
      type != PRO_INTF_IMPORT_STEP)
    return PRO_TK_BAD_INPUTS;
  if (modelType != PRO_MDL_PART && modelType != PRO_MDL_ASSEMBLY) return PRO_TK_BAD_INPUTS;
  const std::u16string name = sys::caseUpper(host::wideView(newName));
  if (const ProError e = nameStatus(name, modelType)) return e;
  std::string file = host::narrow(path);
  std::replace(file.begin(), file.end(), '\\', '/');
  // A relative path starts at the working folder: "in\box.stp" with the folder /work is read from
  // /work/in/box.stp.
  if (file[0] != '/') file = workingFolder() + "/" + file;
  const std::optional<std::string> text = sys::readWholeFile(file);
  if (!text) return PRO_TK_CANT_OPEN;
  const std::optional<host::Outline> box = type == PRO_INTF_IMPORT_STEP ? stepBox(*text)
                                           : type == PRO_INTF_IMPORT_IGES ? igesBox(*text)
                                                                          : neutralBox(*text);
  if (!box) return PRO_TK_INVALID_FILE;

  auto made = std::make_unique<host::Model>();
  made->name = name;
  made->type = modelType;
  made->modified = true;
  // The box is all that is kept of the file; it is stored in the same min/max form that
  // BoxOfPoints builds.
  made->content["outline"] = {{"min", {box->min[0], box->min[1], box->min[2]}},
                              {"max", {box->max[0], box->max[1], box->max[2]}}};
  *model = host::handleOf(&session().addModel(std::move(made)));
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
