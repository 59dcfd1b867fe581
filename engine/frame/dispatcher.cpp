#include "engine/frame/dispatcher.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/frame/engine_tables.h"
#include "engine/filters/extended_filters.h"
#include "foundation/messages/creo_message.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

constexpr size_t kTypeTextChars = 80;

// Fills the model, its name and type text from the host's current model; each step
// only when the one before succeeded, and nothing is reported.
void takeCurrentModel(ProMdl* model, std::u16string& name, std::u16string& typeText) {
  ProMdl current = nullptr;
  if (ProMdlCurrentGet(&current) != PRO_TK_NO_ERROR) return;
  *model = current;
  ProName buffer{};
  if (ProMdlNameGet(current, buffer) != PRO_TK_NO_ERROR) return;
  name = buffer;
  ProMdlType type{};
  if (ProMdlTypeGet(current, &type) != PRO_TK_NO_ERROR) return;
  if (type == PRO_MDL_PART) typeText = u"PRT";
  else if (type == PRO_MDL_DRAWING) typeText = u"DRW";
  else if (type == PRO_MDL_ASSEMBLY) typeText = u"ASM";
}

// Below this many rows a scan is as quick as a lookup, and a table built for one test
// may sit where another test's table sat before; the index is for the installed table.
constexpr size_t kIndexedRows = 32;

const ActionRow* scanRow(std::span<const ActionRow> table, Chain chain, std::u16string_view type) {
  for (const auto& row : table)
    if (row.chain == chain && type == row.type) return &row;
  return nullptr;
}

// The first row of each type and chain, as the scan finds it, built once per table.
class RowIndex {
 public:
  const ActionRow* find(std::span<const ActionRow> table, Chain chain, std::u16string_view type) {
    if (table.data() != data_ || table.size() != size_) build(table);
    const auto it = rows_.find(type);
    if (it == rows_.end()) return nullptr;
    for (const ActionRow* row : it->second)
      if (row->chain == chain) return row;
    return nullptr;
  }

 private:
  void build(std::span<const ActionRow> table) {
    rows_.clear();
    for (const auto& row : table) {
      auto& rows = rows_[row.type];
      if (std::none_of(rows.begin(), rows.end(),
                       [&](const ActionRow* r) { return r->chain == row.chain; }))
        rows.push_back(&row);
    }
    data_ = table.data();
    size_ = table.size();
  }

  const ActionRow* data_ = nullptr;
  size_t size_ = 0;
  std::unordered_map<std::u16string_view, std::vector<const ActionRow*>> rows_;
};

const ActionRow* findRow(std::span<const ActionRow> table, Chain chain, std::u16string_view type) {
  if (table.size() < kIndexedRows) return scanRow(table, chain, type);
  static RowIndex index;
  return index.find(table, chain, type);
}

// A row without a handler is treated as an unknown type, never called.
bool runsHandler(const ActionRow& row) { return row.kind == ActionRowKind::kHandler && row.handler; }

// Runs a row; -25 when it has no handler.
int runRow(const ActionRow& row, XmlElement* action, ProMdl* model, const std::u16string& name,
           const std::u16string& typeText) {
  if (row.kind == ActionRowKind::kNotImplemented) {
    showCreoMessage(std::string_view(row.message), 2);
    return kActionSwitchedOff;
  }
  if (row.kind == ActionRowKind::kRetired) {
    writeLogLine(fromUtf8(row.message), LOG_ERROR);
    return kActionSwitchedOff;
  }
  if (!runsHandler(row)) return kActionSwitchedOff;
  ActionContext context{action, *model, name, typeText};
  return runActionRow(row, context);
}

}  // namespace

int dispatchActionWith(std::span<const ActionRow> table, XmlElement* action, ProMdl* model,
                       std::u16string& modelName, std::u16string& modelType,
                       StatusSource* source) {
  if (source) *source = StatusSource::kNone;
  int result = kActionSwitchedOff;
  // An over-long type names no action type: it is kept whole so that it can't be
  // cut into the name of one.
  const std::u16string type = getAttributeValue(action, u"type");
  if (getSettings().breakpoint == kStopEveryAction) return kActionSwitchedOff;
  if (const XmlAttribute* deak = getAttribute(action, u"deak"); deak && deak->value != u"false")
    return kActionSwitchedOff;
  if (!*model) takeCurrentModel(model, modelName, modelType);

  const bool typeFits = type.size() <= kTypeTextChars;
  if (const ActionRow* row = typeFits ? findRow(table, Chain::kNoModel, type) : nullptr) {
    result = runRow(*row, action, model, modelName, modelType);
    if (source && runsHandler(*row)) *source = StatusSource::kHandler;
  } else if (!*model) {
    writeLogLine(u"This function need a model to get worked on it", LOG_ERROR);
  } else if (const ActionRow* row2 = typeFits ? findRow(table, Chain::kModel, type) : nullptr) {
    result = runRow(*row2, action, model, modelName, modelType);
    if (source && runsHandler(*row2)) *source = StatusSource::kHandler;
  }

  // A chain-3 row answers at once when it runs a handler or is retired; a type only
  // accepted there goes on to the conditions, as on the other chains.
  if (const ActionRow* row3 = typeFits ? findRow(table, Chain::kModelItems, type) : nullptr) {
    if (row3->kind == ActionRowKind::kRetired || runsHandler(*row3)) {
      if (source && runsHandler(*row3)) *source = StatusSource::kHandler;
      return runRow(*row3, action, model, modelName, modelType);
    }
  }

  if (result != kActionSwitchedOff) return result;
  if (source) *source = StatusSource::kNone;
  result = evaluateFilterCondition(action, type, *model);
  if (result == kActionSwitchedOff) {
    writeLogLine(u"CAN'T FIND THIS FUNCTION, FAILURE IN DLL", LOG_ERROR);
    return kActionSwitchedOff;
  }
  if (source) *source = StatusSource::kCondition;
  return result;
}

int dispatchAction(XmlElement* action, ProMdl* model, std::u16string& modelName,
                   std::u16string& modelType, StatusSource* source) {
  return dispatchActionWith(engineTables().actions, action, model, modelName, modelType, source);
}

}  // namespace zam
