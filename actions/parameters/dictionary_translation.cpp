/*
 * Fills a target string parameter with the dictionary's translation of a source parameter, on the
 * model and in the instances of its family table. The action picks a text file, loaded as a table
 * and searched row by row, or hands over to the database lookup, which uses the same find, read
 * and write helpers. A TranslationContext carries the names, the handles found for them and the
 * function to run per instance. The names must be set before parameters or columns are searched,
 * and the `haveSource` and `haveTarget` flags must be checked before the handles are used.
 */
#include "actions/parameters/dictionary_translation.h"

#include "actions/parameters/parameter_tables.h"
#include "engine/frame/action_frame.h"
#include "engine/frame/applicability.h"
#include "engine/frame/attribute_text.h"
#include "foundation/readers/csv_table.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "system/codepage.h"

namespace zam {

namespace {

constexpr int kSelRefused = 6;
constexpr int kSelDatabase = 7;
constexpr char kLengthError[] =
    "The length of the tranlated parameter value is to large for a parameter valuer";
constexpr char kNoTranslation[] = "No translation for parameter value found";

// Keeps `found` as the source, the target or both, by its name without case.
template <typename Item>
void keepByName(TranslationContext& ctx, std::u16string_view name, const Item& found, Item& source, Item& target) {
  // The two tests are independent, with no else between them, so one item can serve as source and
  // target when both names are equal. It is then translated in place.
  if (sys::equalsIgnoreCase(name, ctx.sourceName)) {
    source = found;
    ctx.haveSource = true;
    ++ctx.namesFound;
  }
  if (sys::equalsIgnoreCase(name, ctx.targetName)) {
    target = found;
    ctx.haveTarget = true;
    ++ctx.namesFound;
  }
}

// Answers success even after a hit, because the visit has to go on until both names have had their
// chance.
ProError findParameterVisit(ProParameter* parameter, ProError, ProAppData data) {
  TranslationContext& ctx = *static_cast<TranslationContext*>(data);
  keepByName(ctx, parameter->id, *parameter, ctx.source, ctx.target);
  return PRO_TK_NO_ERROR;
}

ProError findColumnVisit(ProFamtableItem* item, ProError, ProAppData data) {
  TranslationContext& ctx = *static_cast<TranslationContext*>(data);
  keepByName(ctx, item->string, *item, ctx.sourceItem, ctx.targetItem);
  return PRO_TK_NO_ERROR;
}

// Declared ahead because translateTable and nestedTranslationAction call each other to walk down
// nested family tables.
void translateTable(ProFamtable* table, TranslationContext ctx);

ProError nestedTranslationAction(ProFaminstance* instance, ProError, ProAppData data) {
  const TranslationContext& outer = *static_cast<const TranslationContext*>(data);
  ProMdl model = nullptr;
  // An instance that can't be retrieved, or whose table can't be opened, is passed over and its
  // siblings are still visited.
  if (ProFaminstanceRetrieve(instance, &model) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  ProFamtable table{};
  if (ProFamtableInit(model, &table) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  // The context is handed over by value, so the columns found in the inner table don't overwrite
  // those of the outer one while its visit is still running.
  translateTable(&table, outer);
  return PRO_TK_NO_ERROR;
}

// The instance action over the table when it has both columns (found afresh), a warning
// when it has one, and the instances' own tables when it has none.
void translateTable(ProFamtable* table, TranslationContext ctx) {
  // Column handles belong to one table, so those copied from the caller's context can't be reused
  // here. The search resets both flags before it looks.
  findTranslationColumns(table, ctx);
  if (ctx.haveSource && ctx.haveTarget)
    ProFamtableInstanceVisit(table, ctx.instanceAction, nullptr, &ctx);
  else if (ctx.haveSource || ctx.haveTarget)
    writeLogMessage(msg::kOnlyOneParameterInFamilyTable, LOG_WARNING);
  else
    ProFamtableInstanceVisit(table, nestedTranslationAction, nullptr, &ctx);
}

// The dictionary's entry for a whole text, without case. A row the file held with one
// cell only has no translation: its empty second cell is no entry.
bool lookupFile(std::u16string_view text, std::u16string& translation, void* data) {
  // `data` is the address of the table number. The untyped pointer lets this function serve as the
  // lookup of translateWordGroups as well. The first matching row wins, so of two entries for the
  // same text the later one has no effect, and on a miss `translation` is left as it was.
  const int table = *static_cast<const int*>(data);
  for (int r = 0; r < getRowCount(table); ++r) {
    if (getRowFieldCount(table, r) < 2) continue;
    if (sys::equalsIgnoreCase(getCell(table, r, 0), text)) {
      translation = getCell(table, r, 1);
      return true;
    }
  }
  return false;
}

// Looks up the whole source cell only: neither `translate_parts` nor the `no_translation` rules
// apply to instances. A text without an entry leaves the target cell as it is, without a log line.
ProError fileInstanceAction(ProFaminstance* instance, ProError, ProAppData data) {
  TranslationContext& ctx = *static_cast<TranslationContext*>(data);
  std::u16string source, target;
  if (!readTranslationCell(instance, &ctx.sourceItem, source) ||
      !readTranslationCell(instance, &ctx.targetItem, target))
    return PRO_TK_NO_ERROR;
  if (bothCellsDefault(instance, ctx)) return PRO_TK_NO_ERROR;
  std::u16string translation;
  if (!lookupFile(source, translation, &ctx.table)) return PRO_TK_NO_ERROR;
  writeLogIndented(formatMessage(msg::kSetParameterInInstanceFromTo, ctx.targetName,
                                 std::u16string(instance->name), target, translation),
                   LOG_INFO, 2);
  writeTranslationCell(instance, &ctx.targetItem, translation);
  return PRO_TK_NO_ERROR;
}

// 0 to 5 choose a layout; anything that is no decimal number is refused.
bool readSelector(std::u16string_view text, int& sel) {
  // The loop below would accept an empty text, so it is refused here. A sign is no digit either:
  // "-1" is refused, and `sel` keeps its old value.
  if (text.empty()) return false;
  for (char16_t c : text)
    if (c < u'0' || c > u'9') return false;
  sel = attributeNumber(text);
  return true;
}

// The model's target from its source value; nothing when source or target is missing.
void translateModel(ActionContext& c, TranslationContext& ctx) {
  std::u16string source, target;
  if (!readTranslationValue(&ctx.source, source) || !readTranslationValue(&ctx.target, target))
    return;
  std::u16string candidate;
  const bool found = lookupFile(source, candidate, &ctx.table);
  // Only a miss for the whole text leads to the word groups, so an entry for the full phrase takes
  // precedence over entries for its words. Without `translate_parts` the candidate becomes the
  // source text, which the next test takes as untranslated.
  if (!found)
    candidate = c.attribute(u"translate_parts") == u"true"
                    ? translateWordGroups(source, lookupFile, &ctx.table)
                    : source;
  // A found entry whose translation is the source text itself is a translation, not
  // the lack of one.
  if (!found && candidate == source) {
    // Without `no_translation` the target is left as it is: writing an absent
    // `no_translation_key` would empty it.
    const std::u16string rule = c.attribute(u"no_translation");
    writeLogLine(fromUtf8(kNoTranslation), LOG_WARNING);
    // For a source "Bolt" without an entry, rule "0" or no rule leaves the target alone and rule
    // "2" copies "Bolt" into it. Any other rule writes the text of `no_translation_key`.
    if (rule == u"0" || c.find(u"no_translation") == nullptr) return;
    if (rule != u"2") candidate = c.attribute(u"no_translation_key");
  }
  // An equal text is not written again, so a model that is already translated is not marked as
  // changed.
  if (candidate == target) {
    if (found) writeLogLine(u"The parameter is already translated", LOG_WARNING);
    return;
  }
  writeLogIndented(formatMessage(msg::kSetParameterFromTo, ctx.targetName, target, candidate),
                   LOG_INFO, 1);
  writeTranslation(&ctx.target, candidate);
}

}  // namespace

// The flags are cleared before anything can fail, so a model that gives no model item leaves both
// false and callers skip the translation instead of using stale handles.
void findTranslationParameters(ProMdl model, TranslationContext& ctx) {
  ctx.haveSource = ctx.haveTarget = false;
  ctx.namesFound = 0;
  ProModelitem item{};
  if (ProMdlToModelitem(model, &item) != PRO_TK_NO_ERROR) return;
  ProParameterVisit(&item, nullptr, findParameterVisit, &ctx);
}

void findTranslationColumns(ProFamtable* table, TranslationContext& ctx) {
  ctx.haveSource = ctx.haveTarget = false;
  ctx.namesFound = 0;
  ProFamtableItemVisit(table, findColumnVisit, nullptr, &ctx);
}

// Works independently of the model's own parameters: the columns are searched by name again, and
// the caller's context is copied, so its flags and handles stay as they were. Without a family
// table nothing is done or logged.
void translateFamilyTable(ProMdl model, TranslationContext& ctx) {
  ProFamtable table{};
  if (ProFamtableInit(model, &table) != PRO_TK_NO_ERROR) return;
  writeLogIndentedMessage(msg::kFillTheInstances, LOG_INFO, 1);
  translateTable(&table, ctx);
}

bool readTranslationValue(ProParameter* parameter, std::u16string& value) {
  ProParamvalue v{};
  if (parameterValueInUnits(parameter, &v) != PRO_TK_NO_ERROR) {
    writeLogMessage(msg::kProParamvalueGetFailed, LOG_ERROR);
    return false;
  }
  // `s_val` may be read only when the value is a string; for another type the same storage holds
  // something else.
  if (v.type != PRO_PARAM_STRING) {
    writeLogLine(format("Parameter '%s' is no string parameter and is not translated",
                        std::u16string(parameter->id)),
                 LOG_ERROR);
    return false;
  }
  value = v.value.s_val;
  return true;
}

// Unlike readTranslationValue this fails without a log line, which leaves it to the instance
// action whether to report it. A cell of another type than string counts as unreadable.
bool readTranslationCell(ProFaminstance* instance, ProFamtableItem* item, std::u16string& value) {
  ProParamvalue v{};
  if (ProFaminstanceValueGet(instance, item, &v) != PRO_TK_NO_ERROR) return false;
  if (v.type != PRO_PARAM_STRING) return false;
  value = v.value.s_val;
  return true;
}

bool writeTranslation(ProParameter* target, std::u16string_view text) {
  // Too long a text is refused as a whole rather than cut, so the target keeps its old value. The
  // limit itself still fits.
  if (text.size() > kTranslationChars) {
    writeLogLine(fromUtf8(kLengthError), LOG_ERROR);
    return false;
  }
  ProParamvalue value{};
  // A string_view need not end in a null character, but the toolkit call reads up to one, hence
  // the copy.
  const std::u16string copy(text);
  if (ProParamvalueSet(&value, copy.c_str(), PRO_PARAM_STRING) != PRO_TK_NO_ERROR ||
      ProParameterValueWithUnitsSet(target, &value, nullptr) != PRO_TK_NO_ERROR) {
    writeLogMessage(msg::kProParamvalueSetStringFailed, LOG_ERROR);
    return false;
  }
  markChanged(1);
  return true;
}

bool writeTranslationCell(ProFaminstance* instance, ProFamtableItem* item, std::u16string_view text) {
  if (text.size() > kTranslationChars) {
    writeLogLine(fromUtf8(kLengthError), LOG_ERROR);
    return false;
  }
  ProParamvalue value{};
  const std::u16string copy(text);
  if (ProParamvalueSet(&value, copy.c_str(), PRO_PARAM_STRING) != PRO_TK_NO_ERROR ||
      ProFaminstanceValueSet(instance, item, &value) != PRO_TK_NO_ERROR) {
    writeLogMessage(msg::kProParamvalueSetStringFailed, LOG_ERROR);
    return false;
  }
  // Reached only after the cell was really set; a refused or failed write does not count as a
  // change.
  markChanged(1);
  return true;
}

// A default cell takes its value from the generic, so when both are default the instance follows
// the generic's source and target and needs no value of its own. With only one default cell the
// instance is still translated. A failed query answers false, which also lets the translation go
// ahead.
bool bothCellsDefault(ProFaminstance* instance, TranslationContext& ctx) {
  ProBoolean sourceDefault = PRO_B_FALSE, targetDefault = PRO_B_FALSE;
  return ProFaminstanceFamtableItemIsDefault(instance, &ctx.sourceItem, &sourceDefault) ==
             PRO_TK_NO_ERROR &&
         ProFaminstanceFamtableItemIsDefault(instance, &ctx.targetItem, &targetDefault) ==
             PRO_TK_NO_ERROR &&
         sourceDefault && targetDefault;
}

// Replaces the longest run of words the dictionary knows, then goes on behind it. With one entry
// "steel plate" = "Blech", the text "steel plate thick" has run ends 5, 11 and 17: the run to 17
// misses, the run to 11 hits and gives "Blech". From position 12 "thick" misses and is kept, so
// the result is "Blech thick".
std::u16string translateWordGroups(std::u16string_view text,
                                   bool (*lookup)(std::u16string_view, std::u16string&, void*),
                                   void* data) {
  std::u16string candidate;
  size_t position = 0;
  while (true) {
    // The places where a run from here may end: before each blank, and the end.
    std::vector<size_t> ends;
    for (size_t e = position; e < text.size(); ++e)
      if (text[e] == u' ') ends.push_back(e);
    ends.push_back(text.size());
    // The default is the shortest run, a single word taken over unchanged when no lookup succeeds.
    size_t end = ends.front();
    std::u16string part(text.substr(position, end - position));
    for (auto e = ends.rbegin(); e != ends.rend(); ++e) {
      // A blank right at the start gives an empty run, which is not looked up. Its blank is still
      // added below, so double blanks survive.
      if (*e == position) continue;
      std::u16string translation;
      if (lookup(text.substr(position, *e - position), translation, data)) {
        end = *e;
        part = translation;
        break;
      }
    }
    candidate += part;
    if (end == text.size()) break;
    candidate += u' ';
    position = end + 1;
  }
  return candidate;
}

int editParameterFromDictionary(ActionContext& c) {
  // Both switches are on unless they say "false". `forInstances` decides whether an instance may
  // be edited at all, `instances` whether the family table is filled as well.
  const bool forInstances = c.attribute(u"forInstances") != u"false";
  const bool instances = c.attribute(u"instances") != u"false";
  if (isInstance(c.model) == 1) {
    if (!forInstances) {
      writeLogMessage(msg::kModelIsInstanceActionCanceled, LOG_WARNING);
      return kActionDone;
    }
    writeLogIndentedMessage(msg::kModelIsInstance, LOG_INFO, 1);
  } else if (!forInstances && isGeneric(c.model) != 0) {
    for (std::u16string_view type : {u"PRT", u"ASM", u".PRT", u".ASM"})
      if (sys::equalsIgnoreCase(c.modelType, type)) {
        writeLogIndentedMessage(msg::kModelIsGeneric, LOG_INFO, 1);
        break;
      }
  }

  int sel = 0;
  if (!readSelector(c.attribute(u"sel"), sel) || sel == kSelRefused) {
    writeLogLine(format("sel '%s' %s", c.attribute(u"sel"),
                        getMessageText(msg::kNotSupportedForDataSource)),
                 LOG_ERROR);
    return kActionDone;
  }
  // The database needs no file table, so it branches off before the reading below.
  if (sel == kSelDatabase) return lookupDictionaryDatabase(c.action, c.model, instances);

  const std::u16string file =
      substitutePathText(c.attribute(u"file"), c.model, kPathChars + 1, u"reports");
  // The remainder picks the separator and the half picks the encoding: `sel` 1 is a semicolon file
  // read as UTF-8, while 4 also gives remainder 1 but is above 2 and gets no encoding suffix.
  const char16_t separator = sel % 3 == 0 ? u'\t' : sel % 3 == 1 ? u';' : u',';
  const std::u16string suffix = sel <= 2 ? u",ccs=UTF-8" : u"";
  int table = -1;
  // A read failure ends the action with the reader's own status, before the table number is used.
  if (const int read = readCSVtoTable(table, file, separator, suffix); read != 0) return read;
  writeLogIndented(format("Test %d col:%d row:%d", table, getColumnCount(table), getRowCount(table)),
                   LOG_INFO, 1);
  // lookupFile skips rows with fewer than two fields, so such a table could never give a
  // translation; the error says so up front.
  if (getColumnCount(table) < 2) {
    writeLogLine(format("The dictionary %s has no second column: nothing is translated", file),
                 LOG_ERROR);
    return kActionDone;
  }
  appendHeaderRowOnce(table);
  // Blanks at the end of an entry are no part of it; those of the value looked up are.
  trimColumn(table, 0);

  TranslationContext ctx;
  ctx.sourceName = c.attribute(u"sourceparameter");
  ctx.targetName = c.attribute(u"targetparameter");
  ctx.table = table;
  ctx.instanceAction = fileInstanceAction;
  // The model comes before its family table, so cells that inherit from the generic already see
  // the translated target. The table is filled even when the model lacks one of the parameters.
  findTranslationParameters(c.model, ctx);
  if (ctx.haveSource && ctx.haveTarget) translateModel(c, ctx);
  if (instances) translateFamilyTable(c.model, ctx);
  return kActionDone;
}

}  // namespace zam
