/*
 * Writes the values of a CSV table, or of a workbook converted to one, into a model's parameters
 * and its family table. The heading function stores the substituted path, the handler takes it,
 * reads its switches from the action and passes both to applyParameterTable. There the key column
 * is found and the first row matching the model is written by a visit over the parameters. A
 * second visit matches instances against the same key column, descends into nested family tables
 * and writes table cells instead of parameters. The visits share context structs that borrow
 * header and rows from the table, so the table must stay loaded while they run.
 */
#include "actions/parameters/parameter_tables.h"

#include <optional>

#include "actions/parameters/parameter_values.h"
#include "engine/frame/applicability.h"
#include "engine/frame/attribute_text.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/text/name_pattern.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/paths.h"
#include "foundation/text/text.h"
#include "system/codepage.h"

namespace zam {

namespace {

constexpr int kInvalidTable = -1;
constexpr int kModelItemFailed = 98;
// The table path may be long: it is no toolkit path buffer.
constexpr size_t kTablePathCapacity = 520;
constexpr size_t kKeyCapacity = 260;
constexpr size_t kOldParamPrefix = 10;  // "old param "

// The model row's context: the row chosen for the processed model.
struct RowContext {
  int columnCount = 0;
  // Header and row are borrowed from the loaded table; the context owns neither.
  const CsvRow* header = nullptr;
  const CsvRow* row = nullptr;
  bool instances = true;
};

// The instance pass's context; a nested family table gets a copy naming its own table.
struct InstanceContext {
  std::u16string path;
  const CsvRow* header = nullptr;
  int columnCount = 0;
  ProFamtable table{};
  int keyColumn = 0;
  char16_t separator = u';';
  int tableNumber = 0;
  bool unlock = false;
  // This and the row are filled by instanceRowVisitAction right before the cell visit that reads
  // them, and are null until then.
  ProFaminstance* instance = nullptr;
  const CsvRow* row = nullptr;
};

// The file of the action being run: the heading substitutes it once, the handler
// takes it from here, so that a failing substitution is logged once.
struct ParameterTableAction {
  // Serves as an identity: takeTablePath compares this address with its own action and does not
  // read the element through it.
  const XmlElement* action = nullptr;
  std::u16string path;
};

ParameterTableAction& currentTableAction() {
  // A single static record carries the path from the heading call to the handler call;
  // takeTablePath empties it.
  static ParameterTableAction record;
  return record;
}

std::u16string substitutedTablePath(const ActionContext& c) {
  return substitutePathText(c.attribute(u"path"), c.model, kTablePathCapacity, u"reports");
}

bool startsWithIgnoreCase(std::u16string_view text, std::u16string_view prefix) {
  // The length test comes first, so that a text shorter than the prefix is refused instead of
  // being compared in part.
  return text.size() >= prefix.size() && sys::equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// A row with fewer cells than the table has columns is refused whole: its missing
// cells would otherwise be written as empty texts and zeros.
bool refusesShortRow(int table, int row, std::u16string_view path) {
  const int fields = getRowFieldCount(table, row);
  // A row with more cells than columns is accepted, and its surplus cells are not looked at.
  if (fields >= getColumnCount(table)) return false;
  writeLogLine(u"invalid csv-file", LOG_WARNING);
  writeLogIndented(format("Line %d of %s holds %d of %d cells and is not applied", row + 2, path,
                          fields, getColumnCount(table)),
                   LOG_WARNING, 1);
  return true;
}

void logSetFailure(std::u16string_view name) {
  writeLogLine(format("%s - %s", getMessageText(msg::kProParamvalueSetFailed), name), LOG_ERROR);
}

// The value a cell gives a record of `kind`; nullopt when the text is no value of that
// kind (a number out of the 32-bit range, a text longer than a value holds).
std::optional<ProParamvalue> valueFromCell(ProParamvalue value, std::u16string_view text,
                                           bool (*meansTrue)(std::u16string_view)) {
  // The record arrives as a copy of the present value, so its type selects the conversion and just
  // the value inside it is replaced.
  switch (value.type) {
    case PRO_PARAM_STRING: {
      if (text.size() > kLineChars) return std::nullopt;
      // ProParamvalueSet takes a terminated string, which a view does not guarantee.
      const std::u16string copy(text);
      if (ProParamvalueSet(&value, copy.c_str(), PRO_PARAM_STRING) != PRO_TK_NO_ERROR)
        return std::nullopt;
      return value;
    }
    case PRO_PARAM_INTEGER: {
      const std::optional<int> i = readIntegerForWrite(text);
      if (!i) return std::nullopt;
      value.value.i_val = *i;
      return value;
    }
    case PRO_PARAM_DOUBLE: {
      const std::optional<double> d = readDoubleForWrite(text);
      if (!d) return std::nullopt;
      value.value.d_val = *d;
      return value;
    }
    case PRO_PARAM_BOOLEAN:
      // A Boolean cell cannot fail: every text that is no word for true, an empty one included,
      // gives false.
      value.value.l_val = meansTrue(text) ? 1 : 0;
      return value;
    default:
      return value;
  }
}

// The parameters drive the search, not the columns. A parameter LENGTH looks for the header
// "LENGTH VALUE"; without that column it keeps its value, and a column that names no parameter is
// passed over without a message.
ProError rowParameterVisitAction(ProParameter* parameter, ProError, ProAppData data) {
  const RowContext& ctx = *static_cast<const RowContext*>(data);
  const std::u16string name = parameter->id;
  const int column = indexOfText(*ctx.header, ctx.columnCount, name + u" VALUE");
  if (column < 0) return PRO_TK_NO_ERROR;
  ProParamvalue value{};
  if (const ProError s = parameterValueInUnits(parameter, &value); s != PRO_TK_NO_ERROR) {
    writeLogMessage(msg::kProParamvalueGetFailed, LOG_ERROR);
    // A value that cannot be read ends the visit, while a value that cannot be written is logged
    // below and the visit goes on.
    return s;
  }
  ProParamvalueType kind{};
  if (const ProError s = ProParamvalueTypeGet(&value, &kind); s != PRO_TK_NO_ERROR) {
    writeLogMessage(msg::kProParamTypeGetFailed, LOG_ERROR);
    return s;
  }
  // valueFromCell chooses its conversion by this field.
  value.type = kind;
  // The index is within the row because applyParameterTable has already refused rows shorter than
  // the column count.
  const std::u16string& text = (*ctx.row)[static_cast<size_t>(column)];
  std::optional<ProParamvalue> next = valueFromCell(value, text, tableCellMeansTrue);
  // A text that gives no value is treated like a refused write, so both end in the same log line.
  ProError status = next ? PRO_TK_NO_ERROR : PRO_TK_BAD_INPUTS;
  if (next) status = ProParameterValueWithUnitsSet(parameter, &*next, nullptr);
  if (status != PRO_TK_NO_ERROR) logSetFailure(name);
  else writeLogIndented(formatMessage(msg::kSetParameterToValue, name, text), LOG_INFO, 1);
  return PRO_TK_NO_ERROR;
}

// Called for each column of the family table with the instance and row held in the context; it
// writes the matching CSV cells into that instance's table cells.
ProError instanceCellVisitAction(ProFamtableItem* item, ProError, ProAppData data) {
  const InstanceContext& ctx = *static_cast<const InstanceContext*>(data);
  const std::u16string itemName = item->string;
  // The loop does not stop at a hit: if two CSV columns name the same parameter, both are written
  // and the later one stays.
  for (int c = 0; c < ctx.columnCount; ++c) {
    const std::u16string& header = (*ctx.header)[static_cast<size_t>(c)];
    // The header is split at its first blank: "WIDTH VALUE" gives "WIDTH" and " VALUE". "MY WIDTH
    // VALUE" leaves " WIDTH VALUE", which is not the expected ending, so that column is skipped.
    const size_t blank = header.find(u' ');
    if (blank == std::u16string::npos ||
        !sys::equalsIgnoreCase(std::u16string_view(header).substr(blank), u" VALUE"))
      continue;
    if (!sys::equalsIgnoreCase(cutText(std::u16string_view(header).substr(0, blank), kLineChars),
                               itemName))
      continue;
    ProParamvalue value{};
    // The present cell value supplies the type for the conversion, so a cell that cannot be read
    // is skipped.
    if (ProFaminstanceValueGet(ctx.instance, item, &value) != PRO_TK_NO_ERROR) continue;
    const std::u16string& text = (*ctx.row)[static_cast<size_t>(c)];
    std::optional<ProParamvalue> next = valueFromCell(value, text, typeChangeMeansTrue);
    if (!next || ProFaminstanceValueSet(ctx.instance, item, &*next) != PRO_TK_NO_ERROR) {
      logSetFailure(itemName);
      continue;
    }
    writeLogIndented(formatMessage(msg::kSetParameterToValueInFamilyTable,
                                   std::u16string(ctx.instance->name), itemName, text),
                     LOG_INFO, 2);
  }
  return PRO_TK_NO_ERROR;
}

// The first row whose key cell names the instance: its name, or its name with the
// generic's type text, without case.
int instanceRow(const InstanceContext& ctx, const ProFaminstance& instance) {
  const std::u16string name = instance.name;
  const int rows = getRowCount(ctx.tableNumber);
  // The bare name is searched through the whole table before the name with its type: a row
  // "BOLT_1" wins even if "BOLT_1.PRT" stands above it.
  for (int r = 0; r < rows; ++r)
    if (sys::equalsIgnoreCase(getCell(ctx.tableNumber, r, ctx.keyColumn), name)) return r;
  ProMdlType type{};
  // The type is asked of the table's owner, so the instance need not be retrieved just to find its
  // row.
  if (ProMdlTypeGet(instance.owner, &type) != PRO_TK_NO_ERROR) return -1;
  const std::u16string withType = name + (type == PRO_MDL_ASSEMBLY ? u".ASM" : u".PRT");
  for (int r = 0; r < rows; ++r)
    if (sys::equalsIgnoreCase(getCell(ctx.tableNumber, r, ctx.keyColumn), withType)) return r;
  return -1;
}

// A locked instance is opened only when the action allows it and a row is about to
// change it; otherwise it stays locked and its row is not applied.
bool mayChange(const InstanceContext& ctx, ProFaminstance* instance) {
  int locked = 0;
  // An instance whose lock state cannot be checked is treated as not locked.
  if (ProFaminstanceCheck(instance, &locked) != PRO_TK_NO_ERROR || locked != 1) return true;
  const std::u16string name = instance->name;
  if (!ctx.unlock) {
    writeLogIndented(format("Instance '%s' is locked and is skipped (autoUnlock is not true)", name),
                     LOG_WARNING, 1);
    return false;
  }
  if (ProFaminstanceLock(instance, PRO_B_FALSE) != PRO_TK_NO_ERROR) {
    writeLogIndented(format("Instance '%s' could not be unlocked and is skipped", name), LOG_ERROR,
                     1);
    return false;
  }
  writeLogIndented(formatMessage(msg::kUnlockInstance, name), LOG_INFO, 1);
  // Removing the lock is a change of its own, so the model is marked even if no cell is written
  // afterwards.
  markChanged(1);
  return true;
}

// Applies one instance's row and then goes down into the instance's own table. An instance without
// a usable row, or one that stays locked, is left together with its nested table, and the visit
// continues with the next one.
ProError instanceRowVisitAction(ProFaminstance* instance, ProError, ProAppData data) {
  InstanceContext& ctx = *static_cast<InstanceContext*>(data);
  const int row = instanceRow(ctx, *instance);
  if (row < 0) return PRO_TK_NO_ERROR;
  if (refusesShortRow(ctx.tableNumber, row, ctx.path)) return PRO_TK_NO_ERROR;
  // Asked last, because mayChange may unlock: an instance with no row or a short one must not lose
  // its lock for nothing.
  if (!mayChange(ctx, instance)) return PRO_TK_NO_ERROR;
  ctx.instance = instance;
  ctx.row = &getRow(ctx.tableNumber, row);
  ProFamtableItemVisit(&ctx.table, instanceCellVisitAction, nullptr, &ctx);

  ProMdl model = nullptr;
  if (ProFaminstanceRetrieve(instance, &model) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  // The nested level works on a copy, since its table, instance and row would otherwise overwrite
  // what the siblings on this level still need.
  InstanceContext nested = ctx;
  if (ProFamtableInit(model, &nested.table) == PRO_TK_NO_ERROR)
    ProFamtableInstanceVisit(&nested.table, instanceRowVisitAction, nullptr, &nested);
  return PRO_TK_NO_ERROR;
}

}  // namespace

ProError parameterValueInUnits(ProParameter* parameter, ProParamvalue* value) {
  ProUnititem units{};
  // A parameter without a unit has its value as stored.
  if (ProParameterValueWithUnitsGet(parameter, value, &units) == PRO_TK_NO_ERROR)
    return PRO_TK_NO_ERROR;
  return ProParameterScaledvalueGet(parameter, value);
}

bool tableCellMeansTrue(std::u16string_view text) {
  // The whole cell has to equal one of the words, so " true" with a leading blank is false.
  for (std::u16string_view word : {u"1", u"true", u"yes", u"ja", u"wahr"})
    if (sys::equalsIgnoreCase(text, word)) return true;
  return false;
}

std::u16string parameterTableHeading(const ActionContext& context) {
  // The frame writes the heading right before it calls the handler.
  currentTableAction() = {context.action, substitutedTablePath(context)};
  return formatMessage(msg::kEditModelParameterFromFile, currentTableAction().path);
}

// Finds the key column, applies the model's row and then the instance rows. A table in which no
// row matches is no error: nothing is written to the parameters and the answer is still 0.
int applyParameterTable(std::u16string_view path, ProMdl model, std::u16string_view displayName,
                        ParameterTableSwitches switches, char16_t separator,
                        std::u16string_view suffix) {
  int table = -1;
  if (const int read = readCSVtoTable(table, path, separator, suffix); read != 0) return read;
  const int columns = getColumnCount(table);
  const CsvRow& header = getHeaderRow(table);

  int key = -1;
  std::u16string keyTemplate;
  // A file name column wins wherever it stands; the "old param" columns are tried only when there
  // is none, and the first of them counts.
  for (int c = 0; c < columns && key < 0; ++c) {
    const std::u16string& name = header[static_cast<size_t>(c)];
    if (sys::equalsIgnoreCase(name, u"filename") || sys::equalsIgnoreCase(name, u"file name"))
      key = c;
  }
  for (int c = 0; c < columns && key < 0; ++c) {
    const std::u16string& name = header[static_cast<size_t>(c)];
    if (startsWithIgnoreCase(name, u"old param ")) {
      key = c;
      // "old param PARTNO" becomes "%PARTNO%", so the column is compared with what that
      // placeholder gives for the processed model.
      keyTemplate = u"%" + name.substr(kOldParamPrefix) + u"%";
    }
  }
  if (key < 0) {
    writeLogLine(u"invalid csv-file", LOG_WARNING);
    return kInvalidTable;
  }

  // With a file name column the key is the display name; an "old param" column replaces it below.
  std::u16string keyValue(displayName);
  bool haveKey = true;
  if (!keyTemplate.empty()) {
    bool didNotFit = false;
    keyValue.clear();
    // A key that could not be formed, or was too long, selects no row at all instead of being
    // compared as a fragment.
    haveKey = substitutePlaceholders(keyValue, kKeyCapacity, keyTemplate, model, &didNotFit) == 0 &&
              !didNotFit;
  }
  int row = -1;
  // The cell is the pattern and the key is the text tested, so one row can serve several models.
  // The search stops at the first match, which makes the order of rows count.
  for (int r = 0; haveKey && r < getRowCount(table) && row < 0; ++r)
    if (matchName(getCell(table, r, key), keyValue) == 1) row = r;

  if (row >= 0 && !refusesShortRow(table, row, path)) {
    ProModelitem item{};
    if (ProMdlToModelitem(model, &item) != PRO_TK_NO_ERROR) return kModelItemFailed;
    RowContext ctx{columns, &header, &getRow(table, row), switches.instances};
    ProParameterVisit(&item, nullptr, rowParameterVisitAction, &ctx);
  }

  ProMdlType type{};
  ProFamtable familyTable{};
  // Instances are found by name, which needs a file name column; an "old param" column holds
  // parameter values instead, so the pass is left out there. Drawings are passed over too.
  if (ProMdlTypeGet(model, &type) == PRO_TK_NO_ERROR && type != PRO_MDL_DRAWING &&
      switches.instances && keyTemplate.empty() &&
      ProFamtableInit(model, &familyTable) == PRO_TK_NO_ERROR) {
    InstanceContext ctx;
    // Used to name the file when a short instance row is refused; the table itself is already
    // loaded.
    ctx.path = cutText(path, kTablePathCapacity - 1);
    ctx.header = &header;
    ctx.columnCount = columns;
    ctx.table = familyTable;
    ctx.keyColumn = key;
    ctx.separator = separator;
    ctx.tableNumber = table;
    ctx.unlock = switches.unlock;
    ProFamtableInstanceVisit(&familyTable, instanceRowVisitAction, nullptr, &ctx);
  }
  return 0;
}

int applyParameterTableFromXls(std::u16string_view path, ProMdl model,
                               std::u16string_view displayName, ParameterTableSwitches switches,
                               char16_t separator, std::u16string_view suffix) {
  std::u16string converted;
  // The conversion puts the path of the new CSV file into `converted`; from there on a workbook
  // follows the same key and row rules as a CSV file.
  if (prepareTableFile(converted, model, path) == -1) return kInvalidTable;
  // The converter writes UTF-8 with ";" whatever the action says of its own file; read
  // with the action's `sep` or code page, a workbook's cells would split or garble.
  (void)separator;
  (void)suffix;
  return applyParameterTable(cutText(converted, kPathChars), model, displayName, switches, u';',
                             u",ccs=UTF-8");
}

std::u16string takeTablePath(const ActionContext& c) {
  std::u16string path = currentTableAction().action == c.action ? std::move(currentTableAction().path)
                                                                : substitutedTablePath(c);
  // Cleared even when the record belonged to another action, so no later action can receive an
  // outdated path.
  currentTableAction() = {};
  return path;
}

int editModelParameterFromFile(ActionContext& c) {
  // Taken before any return, so that the stored path is used up even if the action is then
  // refused.
  const std::u16string path = takeTablePath(c);
  const bool forInstances = c.attribute(u"forInstances") != u"false";
  if (isInstance(c.model) == 1) {
    if (!forInstances) {
      writeLogMessage(msg::kModelIsInstanceActionCanceled, LOG_WARNING);
      return kActionDone;
    }
    writeLogIndentedMessage(msg::kModelIsInstance, LOG_INFO, 1);
  } else if ((sys::equalsIgnoreCase(c.modelType, u"PRT") ||
              sys::equalsIgnoreCase(c.modelType, u"ASM")) &&
             c.attribute(u"forInstances") == u"true" && isGeneric(c.model) == 1) {
    writeLogIndentedMessage(msg::kModelIsGeneric, LOG_INFO, 1);
  }
  // A path whose substitution failed has been logged there; there is no file to read.
  if (path.empty()) return kActionDone;

  // For example "BRACKET.PRT": this is what the cells of a file name column are matched against.
  const std::u16string displayName = c.modelName + u"." + c.modelType;
  ParameterTableSwitches switches;
  // The defaults differ: without the attributes, instance rows are applied but locked instances
  // stay locked.
  switches.instances = c.attribute(u"instances") != u"false";
  switches.unlock = sys::equalsIgnoreCase(c.attribute(u"autoUnlock"), u"true");
  const char16_t separator = sys::equalsIgnoreCase(c.attribute(u"sep"), u"com") ? u',' : u';';
  // The suffix selects how the file's text is decoded; without filetype "1" no encoding is named.
  const std::u16string suffix =
      sys::equalsIgnoreCase(c.attribute(u"filetype"), u"1") ? u",ccs=UTF-8" : u"";

  const std::u16string extension = extensionOf(path);
  if (extension == u".csv")
    applyParameterTable(path, c.model, displayName, switches, separator, suffix);
  else if (extension == u".xls")
    applyParameterTableFromXls(path, c.model, displayName, switches, separator, suffix);
  else
    writeLogLine(formatMessage(msg::kFileNeitherXlsNorCsv, path), LOG_ERROR);
  return kActionDone;
}

}  // namespace zam
