// Tables of a drawing over its content "tables"; table files are the host's own JSON
// form (docs/model-files.md, "Table files").
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <optional>

#include "internal/arrays.h"
#include "internal/content.h"
#include "internal/drawings.h"
#include "internal/toolkit.h"
#include "session/model.h"
#include "system/codepage.h"
#include "system/files.h"
#include "toolkit/session/core.h"
#include "toolkit/drawings/drawing_tables.h"

using host::drawingOf;
using host::modelOf;
using host::session;
using host::sheetCountOf;
using nlohmann::json;

namespace {

// An empty list fails, so a table that passes has at least one column and one row. Zero, negative
// and non-finite sizes fail too.
bool isPositiveList(const json& list) {
  if (!list.is_array() || list.empty()) return false;
  for (const auto& v : list)
    if (!v.is_number() || !std::isfinite(v.get<double>()) || !(v.get<double>() > 0)) return false;
  return true;
}

// A cell may be null for empty, one string, or an array with a string per line.
// ProDwgtableCelltextGet relies on this and converts the lines without checking them again.
bool isCell(const json& cell) {
  if (cell.is_null() || cell.is_string()) return true;
  if (!cell.is_array()) return false;
  for (const auto& line : cell)
    if (!line.is_string()) return false;
  return true;
}

// The body shared by table files and the tables of a drawing: column widths, row
// heights and the cells row by row.
bool isTableBody(const json& t) {
  // The object test must come first, since value throws on other JSON types. A missing list
  // becomes null, which isPositiveList refuses.
  if (!t.is_object() || !isPositiveList(t.value("columns", json())) ||
      !isPositiveList(t.value("rows", json())))
    return false;
  const auto it = t.find("cells");
  if (it == t.end()) return true;
  // Cells may cover less than the grid but never more: with 3 columns a row may hold 0 to 3 cells.
  // Readers must therefore check the length of a row before indexing it.
  if (!it->is_array() || it->size() > t["rows"].size()) return false;
  for (const auto& row : *it) {
    if (!row.is_array() || row.size() > t["columns"].size()) return false;
    for (const auto& cell : row)
      if (!isCell(cell)) return false;
  }
  return true;
}

bool isPoint(const json& p) {
  if (!p.is_array() || p.size() != 3) return false;
  for (const auto& v : p)
    if (!v.is_number() || !std::isfinite(v.get<double>())) return false;
  return true;
}

// Adds to the body check what a table in a drawing needs: at least one segment, each with an
// origin and an existing sheet. The getters index these values directly because findTable has run
// this check.
bool isPlacedTable(const json& t, int sheetCount) {
  if (!isTableBody(t)) return false;
  const json& segments = t.value("segments", json());
  if (!segments.is_array() || segments.empty()) return false;
  for (const auto& s : segments) {
    if (!s.is_object() || !isPoint(s.value("origin", json()))) return false;
    const json& sheet = s.value("sheet", json());
    // Compared as long long, so a number such as 4294967297 is refused instead of being narrowed
    // to 1.
    if (!sheet.is_number_integer() || sheet.get<long long>() < 1 || sheet.get<long long>() > sheetCount)
      return false;
  }
  return true;
}

json* tableList(host::Model& m) {
  auto it = m.content.find("tables");
  return it != m.content.end() && it->is_array() ? &*it : nullptr;
}

// Where a new table of a drawing goes: the drawing's table list (made when it has none),
// the current sheet and the next free table id.
struct NewTable {
  // Points into the drawing's content, so it is good only until "tables" is replaced or removed.
  json* list;
  int sheet;
  int id;
};

// The caller must have made sure there is at least one sheet, because an unusable current sheet
// falls back to 1. This may add an empty "tables" list, so it is called after the other checks
// have passed.
NewTable newTableSlot(host::Model& m, int sheets) {
  int current = m.content.value("currentSheet", 1);
  if (current < 1 || current > sheets) current = 1;
  json* list = tableList(m);
  if (!list) {
    m.content["tables"] = json::array();
    list = tableList(m);
  }
  // Takes one more than the highest id: 2 and 5 give 6, and an empty list gives 1. Gaps are not
  // refilled, but the id of a deleted last table can come up again.
  int id = 0;
  for (const auto& t : *list)
    if (t.is_object() && t.value("id", json()).is_number_integer()) id = std::max(id, t["id"].get<int>());
  return NewTable{list, current, id + 1};
}

// The drawing's entry of a table; the status says why there is none: an item that is
// no table of a drawing in session, a table deleted since, or content the model file
// gives malformed.
struct Found {
  host::Model* drawing = nullptr;
  // Leads into the drawing's table list and goes stale when that list grows or shrinks. It is also
  // set for a malformed table, together with an error status.
  json* entry = nullptr;
  // Position of the entry in the list, needed by ProDwgtableDelete; it means something only when
  // entry is set.
  size_t index = 0;
  ProError status = PRO_TK_NO_ERROR;
};

// The common first step of the calls that take a table handle. The handle carries just an id, so
// the entry is searched for anew each time, and an id that is gone ends as bad input.
Found findTable(const ProDwgtable* table) {
  Found f;
  f.status = PRO_TK_BAD_INPUTS;
  if (!table || table->type != PRO_DRAW_TABLE) return f;
  f.drawing = drawingOf(table->owner);
  if (!f.drawing) return f;
  json* list = tableList(*f.drawing);
  if (!list) return f;
  for (size_t i = 0; i < list->size(); ++i) {
    json& t = (*list)[i];
    if (t.is_object() && t.value("id", json()).is_number_integer() && t["id"].get<int>() == table->id) {
      f.entry = &t;
      f.index = i;
      // Checked on each lookup, not just on creation, because content can also come from a model
      // file. A segment on a sheet beyond the current count makes the table malformed.
      f.status = isPlacedTable(t, sheetCountOf(*f.drawing)) ? PRO_TK_NO_ERROR : PRO_TK_GENERAL_ERROR;
      return f;
    }
  }
  return f;
}

// An empty folder leaves the name as it is, and a trailing slash is not doubled: "/a" and "/a/"
// with "b" both give "/a/b".
std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The session's own directory takes precedence over that of the process. If getcwd fails the
// result is empty, and joined paths stay relative.
std::string workingDirectory() {
  std::string folder = session().workingDirectory;
  if (folder.empty()) {
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer)) folder = buffer;
  }
  return folder;
}

// Backslashes are turned first so that the test for a leading slash sees them. With /work as
// working directory, tables\std becomes /work/tables/std, while an absolute folder is kept.
std::string fromWorkingDirectory(std::string folder) {
  for (char& c : folder)
    if (c == '\\') c = '/';
  if (!folder.empty() && folder.front() == '/') return folder;
  return joinPath(workingDirectory(), folder);
}

// "name.tbl.N" with the highest N in the folder, else "name.tbl"; or exactly version N.
std::optional<std::string> tableFileIn(const std::string& folder, const std::string& file,
                                       int version) {
  // An explicit version must exist as asked; there is no fallback to another version or to the
  // plain name. Version 0 goes on to the search for the latest.
  if (version > 0) {
    const std::string wanted = file + "." + std::to_string(version);
    for (const auto& entry : sys::listDirectory(folder))
      if (sys::equalsCaseless(entry, wanted)) return joinPath(folder, entry);
    return std::nullopt;
  }
  long best = 0;
  for (const auto& entry : sys::listDirectory(folder)) {
    // The length test guarantees a character after the dot and also keeps the index at file.size()
    // within the entry.
    if (entry.size() <= file.size() + 1 || !sys::equalsCaseless(entry.substr(0, file.size()), file) ||
        entry[file.size()] != '.')
      continue;
    const std::string digits = entry.substr(file.size() + 1);
    // Nine digits at most keep the value within a long on every platform. A name like
    // title.tbl.bak is skipped here.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
      continue;
    // Versions are compared as numbers, so 10 beats 9 although it sorts before it as text.
    best = std::max(best, std::strtol(digits.c_str(), nullptr, 10));
  }
  if (best > 0) return joinPath(folder, file + "." + std::to_string(best));
  // Names are compared without case, as the host compares model names.
  for (const auto& entry : sys::listDirectory(folder))
    if (sys::equalsCaseless(entry, file)) return joinPath(folder, entry);
  return std::nullopt;
}

// Index -1 appends. The array is passed by address because growing it may move it.
ProError addToArray(void** array, const void* object) {
  return ProArrayObjectAdd(array, -1, 1, object);
}

// The type text a shown cell gives for a drawing model.
std::u16string typeTextOf(int type) {
  if (type == host::kPart) return u"PART";
  if (type == host::kAssembly) return u"ASSEM";
  return sys::caseUpper(sys::utf8ToUtf16(host::extensionOfType(type)));
}

// A cell line as shown: "&model_name:N" and "&type:N" name the drawing's model N (from
// 1), the forms without ":N" its current model. What names no model stays as written.
std::u16string shownLine(const host::Model& drawing, const std::u16string& line) {
  // Example with models BOLT (a part) and FRAME (an assembly) and no current name: "&model_name:2
  // of &type" gives "FRAME of PART". The 2 picks the second model, and the bare form uses the
  // first.
  const auto models = host::modelDependencies(drawing);
  std::optional<std::pair<std::u16string, int>> current;
  const std::u16string currentName = host::contentText(drawing.content, "currentModel");
  // Takes the first model when no current name is set, otherwise the first whose name matches. It
  // stays unset if none does, and the forms without a number are then left as written.
  for (const auto& m : models)
    if (!current && (currentName.empty() || sys::equalsCaseless(m.first, currentName))) current = m;
  std::u16string out;
  size_t at = 0;
  while (at < line.size()) {
    const size_t amp = line.find(u'&', at);
    if (amp == std::u16string::npos) break;
    out.append(line, at, amp - at);
    at = amp;
    bool isName = false;
    size_t end = amp + 1;
    // A line may end in an ampersand; end then equals the line length, which compare accepts, and
    // the ampersand is copied as plain text.
    if (line.compare(end, 10, u"model_name") == 0) {
      isName = true;
      end += 10;
    } else if (line.compare(end, 4, u"type") == 0) {
      end += 4;
    } else {
      out += u'&';
      at = amp + 1;
      continue;
    }
    std::optional<std::pair<std::u16string, int>> model = current;
    if (end < line.size() && line[end] == u':') {
      size_t digits = end + 1;
      while (digits < line.size() && digits - end <= 9 && line[digits] >= u'0' && line[digits] <= u'9') ++digits;
      // A colon without digits is not part of the reference: "&type:" gives the current type
      // followed by the colon. The scan takes up to nine digits, so the number fits a long.
      if (digits > end + 1) {
        const long n = std::strtol(sys::utf16ToUtf8(line.substr(end + 1, digits - end - 1)).c_str(), nullptr, 10);
        // Number 0 and numbers past the last model clear the choice, also where a current model
        // exists, so the text stays as written.
        model = n >= 1 && static_cast<size_t>(n) <= models.size()
                    ? std::optional(models[static_cast<size_t>(n - 1)])
                    : std::nullopt;
        end = digits;
      }
    }
    if (model) out += isName ? model->first : typeTextOf(model->second);
    else out.append(line, amp, end - amp);
    // Continues after the reference in the source line. Inserted names go only to out and are not
    // scanned again, so an ampersand in a model name is not expanded.
    at = end;
  }
  if (at < line.size()) out.append(line, at, std::u16string::npos);
  return out;
}

}  // namespace

// Collects the layout of a new table across several Set calls until ProDrawingTableCreate reads
// it. Columns and rows start empty, and creation is refused until both have been set.
struct HostDwgtabledata {
  int sizeType = 0;
  std::vector<double> columns;
  // One value from 0 to 2 per column, set together with the widths so that the two lists have the
  // same length.
  std::vector<int> justifications;
  std::vector<double> rows;
  // Stays at the zero point unless ProDwgtabledataOriginSet is called, so that call is optional.
  double origin[3] = {0, 0, 0};
};

extern "C" {

// Finds the table file, checks its content in full and only then adds an entry to the drawing, so
// a failure on the way leaves the drawing as it was.
ProError ProDwgtableRetrieve(ProDrawing drawing, const ProCharW* name, const ProCharW* path,
                             int version, const ProPoint3d origin, ProSolid solid,
                             const void* /*simprep*/, ProDwgtable* table) {
  HOST_CALL("ProDwgtableRetrieve");
  host::Model* m = drawingOf(drawing);
  if (!m || !name || !*name || !origin || !table || version < 0) return PRO_TK_BAD_INPUTS;
  if (solid && !modelOf(solid)) return PRO_TK_BAD_INPUTS;
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(origin[i])) return PRO_TK_BAD_INPUTS;
  const int sheets = sheetCountOf(*m);
  // Must come before newTableSlot, which would otherwise place the table on a sheet 1 that does
  // not exist.
  if (sheets == 0) return PRO_TK_BAD_CONTEXT;
  std::string file = host::narrow(name);
  // A table name is a file name, never a path into another folder.
  if (file.find('/') != std::string::npos || file.find('\\') != std::string::npos)
    return PRO_TK_BAD_INPUTS;
  // The extension is added only to a name without a dot: "title" becomes "title.tbl", while
  // "title.tab" is searched for as given.
  if (file.find('.') == std::string::npos) file += ".tbl";

  std::vector<std::string> folders;
  // A given path is the one folder searched. Without it, the folder of the pro_table_dir option
  // comes first, if set, and then the working directory.
  if (path && *path) {
    folders.push_back(fromWorkingDirectory(host::narrow(path)));
  } else {
    const auto option = session().configOptions.find(u"pro_table_dir");
    if (option != session().configOptions.end() && !option->second.value.empty())
      folders.push_back(fromWorkingDirectory(sys::utf16ToUtf8(option->second.value)));
    folders.push_back(workingDirectory());
  }
  std::optional<std::string> found;
  // The first folder with a match wins, even if a later folder holds a higher version.
  for (const auto& folder : folders)
    if ((found = tableFileIn(folder, file, version))) break;
  if (!found) return PRO_TK_E_NOT_FOUND;
  const std::optional<std::string> text = sys::readWholeFile(*found);
  if (!text) return PRO_TK_CANT_OPEN;
  // With exceptions turned off, broken JSON comes back as a discarded value, which the next test
  // turns into an invalid file status.
  json body = json::parse(*text, nullptr, false);
  if (body.is_discarded() || !body.is_object() || body.value("format", std::string()) != "zam-table" ||
      !isTableBody(body))
    return PRO_TK_INVALID_FILE;

  const NewTable slot = newTableSlot(*m, sheets);
  json* list = slot.list;
  const int current = slot.sheet;
  const int id = slot.id;
  json entry = json::object();
  entry["id"] = id;
  const size_t slash = found->find_last_of('/');
  // Only the file name is kept, without the folder it was found in.
  entry["file"] = slash == std::string::npos ? *found : found->substr(slash + 1);
  // A retrieved table starts out hidden; ProDwgtableDisplay turns it on.
  entry["displayed"] = false;
  entry["segments"] = json::array({json{{"sheet", current}, {"origin", {origin[0], origin[1], origin[2]}}}});
  entry["columns"] = body["columns"];
  entry["rows"] = body["rows"];
  if (body.contains("cells")) entry["cells"] = body["cells"];
  list->push_back(std::move(entry));
  m->modified = true;
  *table = ProDwgtable{PRO_DRAW_TABLE, id, drawing};
  return PRO_TK_NO_ERROR;
}

ProError ProDrawingTablesCollect(ProDrawing drawing, ProDwgtable** tables) {
  HOST_CALL("ProDrawingTablesCollect");
  host::Model* m = drawingOf(drawing);
  if (!m || !tables) return PRO_TK_BAD_INPUTS;
  const json* list = tableList(*m);
  std::vector<ProDwgtable> items;
  // Lists tables by their integer id without checking the rest, so a malformed table is collected
  // too. It can then be passed to ProDwgtableDelete, while other calls report its error.
  if (list)
    for (const auto& t : *list)
      if (t.is_object() && t.value("id", json()).is_number_integer())
        items.push_back(ProDwgtable{PRO_DRAW_TABLE, t["id"].get<int>(), drawing});
  if (items.empty()) return PRO_TK_E_NOT_FOUND;
  return host::toolkitArray(items, tables);
}

ProError ProDwgtableSegSheetGet(const ProDwgtable* table, int segment, int* sheet) {
  HOST_CALL("ProDwgtableSegSheetGet");
  Found f = findTable(table);
  if (f.status) return f.status;
  if (!sheet) return PRO_TK_BAD_INPUTS;
  const json& segments = (*f.entry)["segments"];
  // Segments count from 0, and -1 stands for the first one here. With two segments, -1, 0 and 1
  // are accepted.
  if (segment < -1 || segment >= static_cast<int>(segments.size())) return PRO_TK_BAD_INPUTS;
  *sheet = segments[static_cast<size_t>(segment < 0 ? 0 : segment)]["sheet"].get<int>();
  return PRO_TK_NO_ERROR;
}

ProError ProDwgtableInfoGet(const ProDwgtable* table, int segment, ProDwgtableInfo* info) {
  HOST_CALL("ProDwgtableInfoGet");
  Found f = findTable(table);
  if (f.status) return f.status;
  if (!info) return PRO_TK_BAD_INPUTS;
  const json& t = *f.entry;
  const json& segments = t["segments"];
  if (segment < -1 || segment >= static_cast<int>(segments.size())) return PRO_TK_BAD_INPUTS;
  const json& s = segments[static_cast<size_t>(segment < 0 ? 0 : segment)];
  // These reads need no checks of their own: findTable has already confirmed three finite numbers
  // and a valid sheet for each segment.
  for (int i = 0; i < 3; ++i) info->origin[i] = s["origin"][static_cast<size_t>(i)].get<double>();
  info->rows = static_cast<int>(t["rows"].size());
  info->columns = static_cast<int>(t["columns"].size());
  info->segments = static_cast<int>(segments.size());
  info->sheet = s["sheet"].get<int>();
  return PRO_TK_NO_ERROR;
}

// A segment from 0 up is moved alone to the point. With -1 the first segment goes to the point and
// the others shift by the same amount, which keeps their spacing.
ProError ProDwgtableSegMove(const ProDwgtable* table, int segment, const ProPoint3d point,
                            int /*repaint*/) {
  HOST_CALL("ProDwgtableSegMove");
  Found f = findTable(table);
  if (f.status) return f.status;
  if (!point) return PRO_TK_BAD_INPUTS;
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(point[i])) return PRO_TK_BAD_INPUTS;
  json& segments = (*f.entry)["segments"];
  if (segment < -1 || segment >= static_cast<int>(segments.size())) return PRO_TK_BAD_INPUTS;
  if (segment >= 0) {
    segments[static_cast<size_t>(segment)]["origin"] = {point[0], point[1], point[2]};
  } else {
    // The offset is taken before the loop, which overwrites the first origin. With segments at
    // (10, 20, 0) and (10, 120, 0) and the point (15, 20, 0), it is (5, 0, 0) and the second ends
    // at (15, 120, 0).
    double offset[3];
    for (int i = 0; i < 3; ++i) offset[i] = point[i] - segments[0]["origin"][static_cast<size_t>(i)].get<double>();
    for (auto& s : segments)
      for (size_t i = 0; i < 3; ++i) s["origin"][i] = s["origin"][i].get<double>() + offset[i];
  }
  f.drawing->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProDwgtableDisplay(const ProDwgtable* table) {
  HOST_CALL("ProDwgtableDisplay");
  Found f = findTable(table);
  if (f.status) return f.status;
  (*f.entry)["displayed"] = true;
  return PRO_TK_NO_ERROR;
}

// Hides the table but keeps its entry and id, so ProDwgtableDisplay can bring it back;
// ProDwgtableDelete removes it for good.
ProError ProDwgtableErase(const ProDwgtable* table) {
  HOST_CALL("ProDwgtableErase");
  Found f = findTable(table);
  if (f.status) return f.status;
  (*f.entry)["displayed"] = false;
  return PRO_TK_NO_ERROR;
}

ProError ProDwgtableDelete(const ProDwgtable* table, int /*repaint*/) {
  HOST_CALL("ProDwgtableDelete");
  Found f = findTable(table);
  // A malformed table can still be deleted: that is how a user gets rid of it.
  if (!f.entry) return f.status;
  json* list = tableList(*f.drawing);
  // The erase shifts later entries and makes f.entry stale, so nothing after it may use the entry.
  // Handles of other tables stay good because they go by id.
  list->erase(list->begin() + static_cast<std::ptrdiff_t>(f.index));
  f.drawing->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProDwgtableColumnsCount(const ProDwgtable* table, int* count) {
  HOST_CALL("ProDwgtableColumnsCount");
  Found f = findTable(table);
  if (f.status) return f.status;
  if (!count) return PRO_TK_BAD_INPUTS;
  *count = static_cast<int>((*f.entry)["columns"].size());
  return PRO_TK_NO_ERROR;
}

ProError ProDwgtableRowsCount(const ProDwgtable* table, int* count) {
  HOST_CALL("ProDwgtableRowsCount");
  Found f = findTable(table);
  if (f.status) return f.status;
  if (!count) return PRO_TK_BAD_INPUTS;
  *count = static_cast<int>((*f.entry)["rows"].size());
  return PRO_TK_NO_ERROR;
}

// Column comes before row in the arguments, and both count from 1. Lines are gathered as text
// first and copied to the toolkit array at the end, so lines is set only on full success.
ProError ProDwgtableCelltextGet(const ProDwgtable* table, int column, int row, int mode,
                                ProCharW*** lines) {
  HOST_CALL("ProDwgtableCelltextGet");
  Found f = findTable(table);
  if (f.status) return f.status;
  const json& t = *f.entry;
  if (!lines || mode < 0 || mode > 2 || column < 1 || row < 1 ||
      column > static_cast<int>(t["columns"].size()) || row > static_cast<int>(t["rows"].size()))
    return PRO_TK_BAD_INPUTS;
  std::vector<std::u16string> texts;
  const json& cells = t.value("cells", json::array());
  // Cells outside the stored rows, or past the end of a short row, lie within the grid but are
  // empty. They end as not found, not as bad input.
  if (static_cast<size_t>(row) <= cells.size()) {
    const json& r = cells[static_cast<size_t>(row - 1)];
    if (static_cast<size_t>(column) <= r.size()) {
      const json& cell = r[static_cast<size_t>(column - 1)];
      if (cell.is_string()) {
        // A text cell holds its lines separated by line feeds.
        const std::u16string text = sys::utf8ToUtf16(cell.get<std::string>());
        size_t start = 0;
        while (true) {
          // Empty lines in the middle are kept: a text of A, two line feeds and B gives three
          // lines, the second empty.
          const size_t end = text.find(u'\n', start);
          texts.push_back(text.substr(start, end == std::u16string::npos ? end : end - start));
          if (end == std::u16string::npos) break;
          start = end + 1;
        }
        // Splitting an empty string yields one empty line; clearing it makes the cell count as
        // empty.
        if (text.empty()) texts.clear();
      } else if (cell.is_array()) {
        for (const auto& line : cell) texts.push_back(sys::utf8ToUtf16(line.get<std::string>()));
      }
    }
  }
  if (texts.empty()) return PRO_TK_E_NOT_FOUND;
  // Mode 1 replaces model references by what the drawing shows; modes 0 and 2 return the stored
  // text.
  if (mode == 1)
    for (auto& text : texts) text = shownLine(*f.drawing, text);
  void* array = nullptr;
  if (const ProError e = ProArrayAlloc(0, sizeof(ProCharW*), 4, &array)) return e;
  for (const auto& text : texts) {
    auto* copy = static_cast<ProCharW*>(std::calloc(text.size() + 1, sizeof(ProCharW)));
    if (!copy) {
      // The array already owns the lines added so far, so they are released with it.
      ProWstringproarrayFree(static_cast<ProCharW**>(array));
      return PRO_TK_OUT_OF_MEMORY;
    }
    std::copy(text.begin(), text.end(), copy);
    if (const ProError e = addToArray(&array, &copy)) {
      // This copy has not been taken into the array, so it needs a free of its own before the
      // array is released.
      std::free(copy);
      ProWstringproarrayFree(static_cast<ProCharW**>(array));
      return e;
    }
  }
  *lines = static_cast<ProCharW**>(array);
  return PRO_TK_NO_ERROR;
}

// Frees the lines before the array that holds their pointers. The lines must come from the C
// allocator, as those of ProDwgtableCelltextGet do.
ProError ProWstringproarrayFree(ProCharW** texts) {
  HOST_CALL("ProWstringproarrayFree");
  if (!texts) return PRO_TK_BAD_INPUTS;
  const int count = host::toolkitArrayCount(texts);
  // A negative count marks a pointer that is no toolkit array, and nothing is freed then.
  if (count < 0) return PRO_TK_BAD_INPUTS;
  for (int i = 0; i < count; ++i) std::free(texts[i]);
  // ProArrayFree takes the address of the pointer. It gets that of a local, so the caller's
  // variable still holds the old address and must not be used again.
  void* array = texts;
  return ProArrayFree(&array);
}

ProError ProDrawingTablesUpdate(ProDrawing drawing) {
  HOST_CALL("ProDrawingTablesUpdate");
  // The host's tables hold no values taken from models, so there is nothing to bring
  // up to date; the call still checks its drawing.
  return drawingOf(drawing) ? PRO_TK_NO_ERROR : PRO_TK_BAD_INPUTS;
}

}  // extern "C"

extern "C" {

ProError ProDwgtableIsFromFormat(const ProDwgtable* table, ProBoolean* fromFormat) {
  HOST_CALL("ProDwgtableIsFromFormat");
  Found f = findTable(table);
  if (f.status) return f.status;
  if (!fromFormat) return PRO_TK_BAD_INPUTS;
  // A missing flag, or one that is no boolean, counts as false.
  const json& flag = f.entry->value("fromFormat", json(false));
  *fromFormat = flag.is_boolean() && flag.get<bool>() ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

ProError ProDrawingTableVisit(ProDrawing drawing, ProDwgtableVisitAction action,
                              ProDwgtableFilterAction filter, ProAppData data) {
  HOST_CALL("ProDrawingTableVisit");
  host::Model* m = drawingOf(drawing);
  if (!m || !action) return PRO_TK_BAD_INPUTS;
  // Handles are copied before the callbacks, so an action may delete tables during the visit. A
  // table deleted that way is still passed on, and lookups by its id then fail.
  std::vector<ProDwgtable> items;
  if (const json* list = tableList(*m))
    for (const auto& t : *list)
      if (t.is_object() && t.value("id", json()).is_number_integer())
        items.push_back(ProDwgtable{PRO_DRAW_TABLE, t["id"].get<int>(), drawing});
  if (items.empty()) return PRO_TK_E_NOT_FOUND;
  for (ProDwgtable& item : items) {
    ProError filterStatus = PRO_TK_NO_ERROR;
    if (filter && (filterStatus = filter(&item, data)) == PRO_TK_CONTINUE) continue;
    if (const ProError answer = action(&item, filterStatus, data); answer != PRO_TK_NO_ERROR) return answer;
  }
  return PRO_TK_NO_ERROR;
}

// The object belongs to the caller, who releases it with ProDwgtabledataFree;
// ProDrawingTableCreate does not take it over.
ProError ProDwgtabledataAlloc(ProDwgtabledata* data) {
  HOST_CALL("ProDwgtabledataAlloc");
  if (!data) return PRO_TK_BAD_INPUTS;
  *data = new HostDwgtabledata();
  return PRO_TK_NO_ERROR;
}

ProError ProDwgtabledataFree(ProDwgtabledata data) {
  HOST_CALL("ProDwgtabledataFree");
  if (!data) return PRO_TK_BAD_INPUTS;
  delete data;
  return PRO_TK_NO_ERROR;
}

ProError ProDwgtabledataSizetypeSet(ProDwgtabledata data, int sizeType) {
  HOST_CALL("ProDwgtabledataSizetypeSet");
  if (!data || sizeType < 0 || sizeType > 1) return PRO_TK_BAD_INPUTS;
  data->sizeType = sizeType;
  return PRO_TK_NO_ERROR;
}

ProError ProDwgtabledataColumnsSet(ProDwgtabledata data, int count, const double* widths,
                                  const int* justifications) {
  HOST_CALL("ProDwgtabledataColumnsSet");
  if (!data || count < 1 || !widths || !justifications) return PRO_TK_BAD_INPUTS;
  // The whole input is checked before anything is stored, so a refused call leaves earlier columns
  // in place. A later good call replaces them.
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(widths[i]) || !(widths[i] > 0) || justifications[i] < 0 || justifications[i] > 2)
      return PRO_TK_BAD_INPUTS;
  data->columns.assign(widths, widths + count);
  data->justifications.assign(justifications, justifications + count);
  return PRO_TK_NO_ERROR;
}

ProError ProDwgtabledataRowsSet(ProDwgtabledata data, int count, const double* heights) {
  HOST_CALL("ProDwgtabledataRowsSet");
  if (!data || count < 1 || !heights) return PRO_TK_BAD_INPUTS;
  // Written as a negated comparison, like the width check, and tested in full before the old
  // heights are replaced.
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(heights[i]) || !(heights[i] > 0)) return PRO_TK_BAD_INPUTS;
  data->rows.assign(heights, heights + count);
  return PRO_TK_NO_ERROR;
}

ProError ProDwgtabledataOriginSet(ProDwgtabledata data, const ProPoint3d origin) {
  HOST_CALL("ProDwgtabledataOriginSet");
  if (!data || !origin) return PRO_TK_BAD_INPUTS;
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(origin[i])) return PRO_TK_BAD_INPUTS;
  for (int i = 0; i < 3; ++i) data->origin[i] = origin[i];
  return PRO_TK_NO_ERROR;
}

// Copies the layout into a new entry on the current sheet, so the same data can be used for
// several tables. The entry has no "cells" until ProDwgtableTextEnter adds them.
ProError ProDrawingTableCreate(ProDrawing drawing, ProDwgtabledata data, int display,
                               ProDwgtable* table) {
  HOST_CALL("ProDrawingTableCreate");
  host::Model* m = drawingOf(drawing);
  if (!m || !data || !table || data->columns.empty() || data->rows.empty()) return PRO_TK_BAD_INPUTS;
  const int sheets = sheetCountOf(*m);
  if (sheets == 0) return PRO_TK_BAD_CONTEXT;
  const NewTable slot = newTableSlot(*m, sheets);
  json* list = slot.list;
  const int current = slot.sheet;
  const int id = slot.id;
  json entry = json::object();
  entry["id"] = id;
  // Only the value 1 shows the table; other values leave it hidden.
  entry["displayed"] = display == 1;
  entry["segments"] = json::array(
      {json{{"sheet", current}, {"origin", {data->origin[0], data->origin[1], data->origin[2]}}}});
  entry["columns"] = data->columns;
  entry["rows"] = data->rows;
  list->push_back(std::move(entry));
  m->modified = true;
  *table = ProDwgtable{PRO_DRAW_TABLE, id, drawing};
  return PRO_TK_NO_ERROR;
}

// Replaces the whole cell with the given lines. The new cell is built first, so a null line in the
// array fails the call before the table is changed.
ProError ProDwgtableTextEnter(const ProDwgtable* table, int column, int row, ProCharW** lines) {
  HOST_CALL("ProDwgtableTextEnter");
  Found f = findTable(table);
  if (f.status) return f.status;
  json& t = *f.entry;
  int count = 0;
  // The number of lines comes from the toolkit array itself. Keeping column and row within the
  // grid is also what keeps the table valid for later lookups.
  if (!lines || ProArraySizeGet(lines, &count) != PRO_TK_NO_ERROR || column < 1 || row < 1 ||
      column > static_cast<int>(t["columns"].size()) || row > static_cast<int>(t["rows"].size()))
    return PRO_TK_BAD_INPUTS;
  // An empty array of lines is stored as an empty cell, which ProDwgtableCelltextGet reports as
  // not found.
  json cell = json::array();
  for (int i = 0; i < count; ++i) {
    if (!lines[i]) return PRO_TK_BAD_INPUTS;
    cell.push_back(sys::utf16ToUtf8(host::wideView(lines[i])));
  }
  if (!t.contains("cells") || !t["cells"].is_array()) t["cells"] = json::array();
  json& cells = t["cells"];
  while (cells.size() < static_cast<size_t>(row)) cells.push_back(json::array());
  // Taken only after the rows have been padded, since adding rows could move them and leave the
  // reference stale. Entering column 3, row 2 in a table without cells gives an empty first row
  // and a second row of null, null and the text.
  json& r = cells[static_cast<size_t>(row - 1)];
  while (r.size() < static_cast<size_t>(column)) r.push_back(nullptr);
  r[static_cast<size_t>(column - 1)] = std::move(cell);
  f.drawing->modified = true;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
