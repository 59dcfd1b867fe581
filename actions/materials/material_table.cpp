// Materials of parts assigned from a table: per file name (and folder), per old material
// or per value of a string parameter; the instances' material column follows the table.
#include <algorithm>
#include <optional>

#include "actions/materials/materials.h"
#include "engine/frame/action_frame.h"
#include "engine/frame/applicability.h"
#include "engine/frame/attribute_text.h"
#include "foundation/readers/csv_table.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/text/name_pattern.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "system/codepage.h"

namespace zam {

namespace {

// The columns the header row names; -1 where it names none.
struct MaterialTableColumns {
  // The number readCSVtoTable gave the table; the cell and header calls need it.
  int table = -1;
  // The file name column. When present it alone picks the rows, together with `path`, and `match`
  // is not consulted.
  int key = -1;
  // The column holding the material to assign, although its header reads current or actual
  // material. Without it no row is ever found.
  int material = -1;
  int path = -1;
  // The column compared with the old material or with the parameter's value, used only when there
  // is no key column.
  int match = -1;
  // Tells what `match` is compared with: true for the value of the parameter named below, false
  // for the part's current material.
  bool parameterMode = false;
  std::u16string parameterName;
};

// Reads the header from left to right and ignores case. When a header occurs twice the later
// column wins, and the order matters for the match columns, which count only before the key
// column.
MaterialTableColumns scanHeader(int table) {
  MaterialTableColumns c;
  c.table = table;
  for (int i = 0; i < getColumnCount(table); ++i) {
    const std::u16string header = sys::asciiLower(getHeaderCell(table, i));
    if (header == u"file name" || header == u"filename") {
      writeLogIndented(u"file name", LOG_INFO, 1);
      c.key = i;
    } else if (header == u"current material" || header == u"actual material") {
      writeLogIndented(u"current material", LOG_INFO, 1);
      c.material = i;
    } else if (header == u"path" || header == u"file path" || header == u"filepath") {
      writeLogIndented(u"file path", LOG_INFO, 1);
      c.path = i;
    } else if (c.key < 0 && header.size() >= 6 && header.compare(header.size() - 6, 6, u" value") == 0) {
      // Only columns before the key column choose how a part is matched.
      writeLogIndented(u"paramerter value", LOG_INFO, 1);
      c.match = i;
      c.parameterMode = true;
      const std::u16string& original = getHeaderCell(table, i);
      // Cut from the original header, not the lower-case copy, so the parameter name keeps its
      // case: Finish Value with 12 characters gives Finish.
      c.parameterName = original.substr(0, original.size() - 6);
    } else if (c.key < 0 && header == u"old material") {
      writeLogIndented(u"old material", LOG_INFO, 1);
      c.match = i;
      c.parameterMode = false;
    }
  }
  return c;
}

bool folderMatches(const std::u16string& cell, const std::u16string& folder) {
  std::u16string back = cell, forward = cell;
  std::replace(back.begin(), back.end(), u'/', u'\\');
  std::replace(forward.begin(), forward.end(), u'\\', u'/');
  for (const std::u16string& form : {back, forward, back + u"\\", forward + u"/"}) {
    writeLogIndented(form, LOG_INFO, 1);
    if (matchName(form, folder) == 1) return true;
  }
  return false;
}

// The row for a model; 0 with `material` set, -5 when none.
int findMaterialTableRow(const std::u16string& modelName, const std::u16string& modelFolder,
                         const std::optional<std::u16string>& matchValue, std::u16string& material,
                         const MaterialTableColumns& c, int matchColumn) {
  // This is the -5 that callers treat as no row.
  if (c.material < 0) return PRO_TK_E_FOUND;
  const int t = c.table;
  // The first matching row wins, so special rows must stand above general patterns in the table.
  for (int row = 0; row < getRowCount(t); ++row) {
    bool found = false;
    if (c.key >= 0) {
      const std::u16string& key = getCell(t, row, c.key);
      // The cell may be written with or without the extension: both bracket and bracket.prt find
      // the part bracket.
      found = matchName(key, modelName + u".prt") == 1 || matchName(key, modelName) == 1;
      // The folder can only narrow a match by name; it never finds a row by itself.
      if (found && c.path >= 0) found = folderMatches(getCell(t, row, c.path), modelFolder);
    } else if (matchColumn >= 0 && matchValue) {
      // Reached only without a key column, and only when there is a value to compare.
      found = matchName(getCell(t, row, matchColumn), *matchValue) == 1;
    }
    if (!found) continue;
    material = getCell(t, row, c.material);
    material.resize(std::min<size_t>(material.size(), kPathCapacity - 1));
    return PRO_TK_NO_ERROR;
  }
  return PRO_TK_E_FOUND;
}

// The folder the model was read from, with its trailing separator; empty when unknown.
std::u16string modelFolderOf(ProMdl model) {
  ProPath origin{};
  // A model without a known origin gives an empty folder instead of an error, so rows can still be
  // found by name when the table has no path column.
  if (ProMdlOriginGet(model, origin) != PRO_TK_NO_ERROR || !origin[0]) return {};
  ProPath folder{};
  if (ProFileMdlnameParse(origin, folder, nullptr, nullptr, nullptr) != PRO_TK_NO_ERROR) return {};
  return folder;
}

std::optional<std::u16string> currentMaterialOf(ProMdl part) {
  ProMaterial current{};
  if (ProMaterialCurrentGet(part, &current) != PRO_TK_NO_ERROR) return std::nullopt;
  return std::u16string(current.matl_name);
}

// The part's material from the table: 0 done or nothing to do, else the failing status.
int assignPartMaterial(ActionContext& c, const MaterialTableColumns& columns, const std::u16string& folder) {
  std::u16string material;
  if (!columns.parameterMode) {
    const std::optional<std::u16string> current = currentMaterialOf(c.model);
    // The current material serves twice: as the value to look up and as the material to be
    // replaced. Without one the match column is switched off with -1, but a row can still be found
    // by file name.
    if (findMaterialTableRow(c.modelName, folder, current, material, columns,
                             current ? columns.match : -1) != PRO_TK_NO_ERROR)
      return PRO_TK_NO_ERROR;
    return replaceMaterialInPart(c.model, current, material, false);
  }
  ProModelitem owner{};
  ProParameter parameter{};
  if (ProMdlToModelitem(c.model, &owner) != PRO_TK_NO_ERROR ||
      ProParameterInit(&owner, columns.parameterName.c_str(), &parameter) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't find Parameter", LOG_WARNING);
    // Being nonzero, this status also keeps the caller from updating the instances.
    return PRO_TK_E_NOT_FOUND;
  }
  ProParamvalue value{};
  // A text parameter has no unit, so its value is read as stored.
  if (ProParameterValueGet(&parameter, &value) != PRO_TK_NO_ERROR || value.type != PRO_PARAM_STRING) {
    writeLogLine(u"Parameter is no String parameter", LOG_WARNING);
    return PRO_TK_BAD_INPUTS;
  }
  if (findMaterialTableRow(c.modelName, folder, std::u16string(value.value.s_val), material, columns,
                           columns.match) != PRO_TK_NO_ERROR)
    return PRO_TK_NO_ERROR;
  // No old material is named here, since the row was chosen without looking at the current one.
  return replaceMaterialInPart(c.model, std::nullopt, material, false);
}

}  // namespace

// Reads the table, works out its columns from the header, assigns the part's material and then the
// instances' materials from the same table. The option set from `matpath` has to stay in force
// until both are done.
int editMaterialFromFile(ActionContext& c) {
  if (const int refused = partOnly(c.model)) return refused;
  if (isSkeleton(c.model) == 1) {
    writeLogMessage(msg::kModelIsSkeletonActionCanceled, LOG_WARNING);
    return kActionNotApplicable;
  }
  countExecutedAction();
  const XmlText pathAttribute = c.attribute(u"path");
  if (pathAttribute.empty()) return kActionDone;
  std::u16string path = substitutePathText(pathAttribute, c.model, kPathCapacity, u"reports/");
  std::u16string prepared = path;
  if (prepareTableFile(prepared, c.model, path) == -1) return kActionDone;
  // Only the value com selects the comma; anything else, including a missing attribute, gives the
  // semicolon.
  const char16_t separator = c.attribute(u"sep") == u"com" ? u',' : u';';
  // The text is a C runtime file mode suffix that makes the file be read as UTF-8.
  const std::u16string suffix = sys::asciiLower(c.attribute(u"filetype")) == u"1" ? u",ccs=UTF-8" : u"";
  int table = -1;
  if (readCSVtoTable(table, prepared, separator, suffix) != 0) return kActionDone;
  if (getColumnCount(table) == 0) {
    writeLogLine(format("The table '%s' has no header row", prepared), LOG_ERROR);
    return kActionDone;
  }
  const MaterialTableColumns columns = scanHeader(table);
  writeLogIndented(formatMessage(msg::kReadValues, getRowCount(table)), LOG_INFO, 1);

  const XmlText matpath = c.attribute(u"matpath");
  // The placeholder @pro_material_dir@ stands for the folder already configured, so the option is
  // then neither changed nor restored.
  const bool setsOption = !matpath.empty() && matpath != u"@pro_material_dir@";
  std::u16string remembered;
  if (setsOption) {
    // Must be read before the option is set below, or the restore at the end would put back the
    // action's own folder.
    remembered = materialDirOption();
    std::u16string folder = substitutePathText(matpath, c.model, kPathCapacity, u"materials/");
    std::replace(folder.begin(), folder.end(), u'/', u'\\');
    ProConfigoptSet(kMaterialDirOption, folder.c_str());
  }
  const std::u16string folder = modelFolderOf(c.model);
  const int status = assignPartMaterial(c, columns, folder);
  if (status == PRO_TK_NO_ERROR && (!c.find(u"instances") || c.attribute(u"instances") == u"true")) {
    // Instances share the folder of the model they belong to; without a path column no folder is
    // compared.
    const std::u16string instanceFolder = columns.path >= 0 ? folder : u"";
    updateInstanceMaterials(c.model, [&columns, &instanceFolder](ProFaminstance& instance, const std::u16string& value,
                                                                 std::u16string& newName) {
      // The instance name takes the place of the model name and its present value that of the old
      // material or parameter value. An instance without a matching row answers false.
      return findMaterialTableRow(std::u16string(instance.name), instanceFolder, value, newName, columns,
                                  columns.match) == PRO_TK_NO_ERROR;
    });
  }
  if (setsOption) restoreMaterialDirOption(remembered);
  return kActionDone;
}

}  // namespace zam
