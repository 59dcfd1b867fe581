// Conditions on the named states and items of a model: simplified representations,
// combined, layer, style and explode states, cross sections, saved views and layers with
// their item counts. The name visits write the found item id or the match flag of the
// filter visit context; the pattern they compare with is handed to them as visit data.
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/frame/applicability.h"
#include "engine/filters/conditions.h"
#include "engine/filters/extended_filters.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/text/name_pattern.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/session/core.h"
#include "toolkit/states/cross_sections.h"
#include "toolkit/states/layers.h"
#include "toolkit/states/model_states.h"
#include "toolkit/parameters/parameters.h"
#include "toolkit/states/saved_views.h"
#include "toolkit/session/session.h"

namespace zam {

namespace {

int answer(bool value) { return value ? kConditionTrue : kConditionFalse; }

// False (answer 3) after a type failure or for a drawing.
bool appliesToModel(ProMdl model) {
  const auto type = conditionModelType(model, LOG_ERROR);
  return type && *type != PRO_MDL_DRAWING;
}

// The visit data must point to a std::u16string that outlives the visit. The conditions below
// therefore copy the attribute into a local string instead of passing the view they get.
const std::u16string& patternOf(ProAppData data) { return *static_cast<const std::u16string*>(data); }

// Signals a match through its return value alone: PRO_TK_ABORT ends the visit, and
// conditionSimpRepExists reads that status. The context is not touched.
ProError matchSimprepNameVisit(ProSimprep* simprep, ProError, ProAppData data) {
  ProName name{};
  if (ProModelitemNameGet(simprep, name) == PRO_TK_NO_ERROR && matchName(patternOf(data), name) == 1)
    return PRO_TK_ABORT;
  return PRO_TK_NO_ERROR;
}

// Serves the style and explode state visits. An item whose name cannot be read is passed over, the
// first match stores its id for foundByName, and the abort ends the visit there.
ProError matchItemNameVisit(ProModelitem* item, ProError, ProAppData data) {
  ProName name{};
  if (ProModelitemNameGet(item, name) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  writeLogIndented(name, LOG_INFO, 1);
  if (matchName(patternOf(data), name) != 1) return PRO_TK_NO_ERROR;
  filterVisitContext().foundItemId = item->id;
  return PRO_TK_ABORT;
}

ProError matchXsecNameVisit(ProXsec* xsec, ProAppData data) {
  writeLogIndented(xsec->xsec_name, LOG_INFO, 1);
  if (matchName(patternOf(data), xsec->xsec_name) != 1) return PRO_TK_NO_ERROR;
  // The cross section is converted to a model item to get an id that foundByName can test. If that
  // fails, the visit goes on and a later section may still match.
  ProModelitem item{};
  if (ProXsecAsModelitemGet(xsec, &item) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't get the feature id from the cross section", LOG_ERROR);
    return PRO_TK_NO_ERROR;
  }
  filterVisitContext().foundItemId = item.id;
  return PRO_TK_ABORT;
}

// Takes its pattern and settings from the condition element in the context, not from the visit
// data. It never aborts: all layers are visited, and one that fits by name and item count raises
// matchFlag.
ProError matchLayerVisit(ProLayer* layer, ProError, ProAppData) {
  FilterVisitContext& context = filterVisitContext();
  XmlElement* condition = context.conditionElement;
  ProName name{};
  if (ProModelitemNameGet(layer, name) != PRO_TK_NO_ERROR ||
      matchName(getAttributeValue(condition, u"currmat"), name) != 1)
    return PRO_TK_NO_ERROR;
  // With `aomi` set to "false" the name alone decides; any other text brings in the item count.
  if (getAttributeValue(condition, u"aomi") == u"false") {
    context.matchFlag = 1;
    return PRO_TK_NO_ERROR;
  }
  ProLayerItem* items = nullptr;
  int count = 0;
  if (ProLayerItemsGet(layer, &items, &count) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Layer items could not be read", LOG_ERROR);
    return PRO_TK_NO_ERROR;
  }
  // Only the count is needed, so the items are released at once, before any further return.
  ProArrayFree(reinterpret_cast<void**>(&items));
  std::string ascii;
  for (char16_t c : getAttributeValue(condition, u"aomitf")) ascii += c < 0x80 ? static_cast<char>(c) : '?';
  // Reads the leading number only: "5 items" gives 5, and text without a number gives 0.
  const long wanted = std::strtol(ascii.c_str(), nullptr, 10);
  const auto sign = getAttributeValue(condition, u"aomisign");
  // With aomisign ">" and aomitf "5", a layer of 6 items matches and one of 5 does not. Any sign
  // other than these three matches no layer.
  if ((sign == u"=" && count == wanted) || (sign == u">" && count > wanted) || (sign == u"<" && count < wanted))
    context.matchFlag = 1;
  return PRO_TK_NO_ERROR;
}

// Whether one of the model's combined states has a name `pattern` matches.
int combinedStateNamed(ProMdl model, std::u16string_view pattern) {
  ProCombstate* states = nullptr;
  if (ProMdlCombstatesGet(model, &states) != PRO_TK_NO_ERROR) return kConditionFalse;
  int count = 0;
  ProArraySizeGet(states, &count);
  bool found = false;
  // Stops at the first match. If the size read fails, count is still 0 and the answer is false.
  for (int i = 0; i < count && !found; ++i) {
    ProName name{};
    ProBoolean published = PRO_B_FALSE;
    // A state without a name is not what a name pattern asks for, not even "*".
    found = ProCombstateDataGet(&states[i], name, &published) == PRO_TK_NO_ERROR && name[0] != 0 &&
            matchName(pattern, name) == 1;
  }
  ProArrayFree(reinterpret_cast<void**>(&states));
  return answer(found);
}

// Resets the found item id, runs the visit, answers whether it found an item.
template <typename Visit>
int foundByName(Visit visit) {
  FilterVisitContext& context = filterVisitContext();
  // The context outlives a single condition, so an id left by an earlier visit would otherwise be
  // taken as found.
  context.foundItemId = 0;
  visit();
  // An item of id 0 cannot be told from "nothing found".
  return answer(context.foundItemId != 0);
}

}  // namespace

int conditionSimpRepExists(XmlElement* condition, ProMdl model) {
  if (!appliesToModel(model)) return kConditionNotApplicable;
  std::u16string pattern(getAttributeValue(condition, u"simpRepName"));
  // The visit hands back the callback's abort, so PRO_TK_ABORT means a name matched; any other
  // status, including a failed visit, answers false.
  return answer(ProSolidSimprepVisit(model, nullptr, matchSimprepNameVisit, &pattern) == PRO_TK_ABORT);
}

// Accepts parts and assemblies only, and reads its pattern from `csname`. conditionCombStateExists
// does the same search with `statename` and turns away only drawings.
int conditionCombinedState(XmlElement* condition, ProMdl model) {
  writeLogLine(u"Extended Filter Combined State", LOG_DEBUG);
  const auto type = conditionModelType(model, LOG_ERROR);
  if (!type || (*type != PRO_MDL_PART && *type != PRO_MDL_ASSEMBLY)) return kConditionNotApplicable;
  return combinedStateNamed(model, getAttributeValue(condition, u"csname"));
}

int conditionCombStateExists(XmlElement* condition, ProMdl model) {
  writeLogLine(u"Filter Combined state exists", LOG_DEBUG);
  if (!appliesToModel(model)) return kConditionNotApplicable;
  return combinedStateNamed(model, getAttributeValue(condition, u"statename"));
}

// Layer states come as an array rather than through a visit, so neither the context nor a callback
// is involved.
int conditionLayerStateExists(XmlElement* condition, ProMdl model) {
  writeLogLine(u"Filter Layer state exists", LOG_DEBUG);
  if (!appliesToModel(model)) return kConditionNotApplicable;
  ProLayerstate* states = nullptr;
  if (ProLayerstatesGet(model, &states) != PRO_TK_NO_ERROR) return kConditionFalse;
  int count = 0;
  ProArraySizeGet(states, &count);
  const auto pattern = getAttributeValue(condition, u"statename");
  bool found = false;
  for (int i = 0; i < count && !found; ++i) {
    ProName name{};
    found = ProLayerstateNameGet(&states[i], name) == PRO_TK_NO_ERROR && matchName(pattern, name) == 1;
  }
  ProArrayFree(reinterpret_cast<void**>(&states));
  return answer(found);
}

int conditionStyleStateExists(XmlElement* condition, ProMdl model) {
  writeLogLine(u"Filter Style state exists", LOG_DEBUG);
  if (!appliesToModel(model)) return kConditionNotApplicable;
  std::u16string pattern(getAttributeValue(condition, u"stylename"));
  // The callback comes before the filter here, the reverse of ProSolidSimprepVisit above; keep the
  // order when copying one of these calls.
  return foundByName([&] { ProSolidCompdisplayVisit(model, matchItemNameVisit, nullptr, &pattern); });
}

int conditionXsecExists(XmlElement* condition, ProMdl model) {
  writeLogLine(u"Filter Cross section exists", LOG_DEBUG);
  if (!appliesToModel(model)) return kConditionNotApplicable;
  std::u16string pattern(getAttributeValue(condition, u"xsecname"));
  // This visit takes no filter, and its callback has no status argument, which is why cross
  // sections have their own matching function.
  return foundByName([&] { ProSolidXsecVisit(model, matchXsecNameVisit, &pattern); });
}

int conditionExplodeStateExists(XmlElement* condition, ProMdl model) {
  writeLogLine(u"Filter Exploded state exists", LOG_DEBUG);
  if (!appliesToModel(model)) return kConditionNotApplicable;
  std::u16string pattern(getAttributeValue(condition, u"expldname"));
  return foundByName([&] { ProSolidExpldstateVisit(model, matchItemNameVisit, nullptr, &pattern); });
}

// Has no type check, so drawings are searched as well; a missing model or unreadable view names
// answer false, not "not applicable".
int conditionViewExists(XmlElement* condition, ProMdl model) {
  writeLogLine(u"EXTENDED FILTER VIEW EXISTS", LOG_DEBUG);
  ProLine* names = nullptr;
  ProLine* altNames = nullptr;
  int count = 0;
  if (!model || ProViewNamesGet(model, &names, &altNames, &count) != PRO_TK_NO_ERROR)
    return kConditionFalse;
  const auto pattern = getAttributeValue(condition, u"viewname");
  bool found = false;
  // Both arrays are read with the same index, and a match on either the name or the alternative
  // name of a view is enough.
  for (int i = 0; i < count && !found; ++i)
    found = matchName(pattern, names[i]) == 1 || matchName(pattern, altNames[i]) == 1;
  ProArrayFree(reinterpret_cast<void**>(&names));
  ProArrayFree(reinterpret_cast<void**>(&altNames));
  return answer(found);
}

int conditionLayer(XmlElement* condition, ProMdl model) {
  writeLogMessage(msg::kExtendedFilterLayer, LOG_DEBUG);
  if (!appliesToModel(model)) return kConditionNotApplicable;
  FilterVisitContext& context = filterVisitContext();
  // Element and flag must be set before the visit, as matchLayerVisit gets no visit data and reads
  // both from the context. The flag starts at 0, since no fallback here needs the -1 that
  // conditionParameter uses.
  context.conditionElement = condition;
  context.matchFlag = 0;
  ProMdlLayerVisit(model, matchLayerVisit, nullptr, nullptr);
  return answer(context.matchFlag == 1);
}

}  // namespace zam
