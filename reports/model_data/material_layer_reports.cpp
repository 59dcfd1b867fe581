// reportMaterials and reportLayer: a part's materials and a model's layers as list cells.
#include <optional>
#include <vector>

#include "engine/frame/action_frame.h"
#include "foundation/text/name_pattern.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "object/part.h"
#include "reports/csv/report_frame.h"
#include "toolkit/states/layers.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

using Cell = std::optional<std::u16string>;

// A failed query returns nullopt rather than an empty string, which keeps "could not be read"
// apart from a name that was read.
Cell currentMaterial(ProMdl model) {
  ProName name{};
  if (ProPartMaterialNameGet(model, name) != PRO_TK_NO_ERROR) return std::nullopt;
  return std::u16string(name);
}

// An assembly or a drawing is no part: the object toolkit refuses it, and the column
// stays without a cell.
std::u16string allMaterials(ProMdl model) {
  std::u16string names;
  // The object toolkit reports failure by throwing, where the C calls return a code. Catching here
  // keeps the exception out of the report action; names gathered before a throw are dropped with
  // it, so the list is complete or empty.
  try {
    const pfcPart_ptr part = pfcPart::cast(wfcGetObjectFromHandle(model));
    const pfcMaterials_ptr materials = part->ListMaterials();
    for (const pfcMaterial_ptr& material : *materials) {
      if (!names.empty()) names += u'\n';
      names += material->GetName().text();
    }
  } catch (const xthrowable&) {
    return {};
  }
  return names;
}

// A status outside the listed values falls through the switch and gives an empty string, never a
// null pointer, so the caller can append the result unchecked.
const char16_t* statusText(ProLayerDisplay status) {
  switch (status) {
    case PRO_LAYER_TYPE_BLANK: return u"blank";
    case PRO_LAYER_TYPE_DISPLAY: return u"display";
    case PRO_LAYER_TYPE_HIDDEN: return u"hidden";
    case PRO_LAYER_TYPE_NONE: return u"none";
    case PRO_LAYER_TYPE_NORMAL: return u"normal";
    case PRO_LAYER_TYPE_SKIP: return u"skip";
  }
  return u"";
}

// Stores a copy of the layer, not the pointer, so the vector stays usable after the visit has
// ended. Returning PRO_TK_NO_ERROR keeps the visit going.
ProError collectLayer(ProLayer* layer, ProError /*filterStatus*/, ProAppData data) {
  static_cast<std::vector<ProLayer>*>(data)->push_back(*layer);
  return PRO_TK_NO_ERROR;
}

struct LayerSwitches {
  bool name;
  bool status;
  bool count;
};

// Joins the wanted parts with " - ": with all three switches on, a blanked layer BOLTS holding 12
// items gives "BOLTS - blank - 12"; with the status alone it gives "blank".
std::u16string layerLine(ProLayer& layer, std::u16string_view name, const LayerSwitches& on) {
  std::u16string line;
  if (on.name) line += name;
  ProLayerDisplay status{};
  if (on.status && ProLayerDisplaystatusGet(&layer, &status) == PRO_TK_NO_ERROR) {
    if (on.name) line += u" - ";
    line += statusText(status);
  }
  ProLayerItem* items = nullptr;
  int count = 0;
  // The switch is tested first, so the items are fetched only when their number is wanted. The
  // toolkit allocates the array and it has to be released here; only the count is used.
  if (on.count && ProLayerItemsPopulate(&layer, &items, &count) == PRO_TK_NO_ERROR) {
    if (on.name || on.status) line += u" - ";
    line += format("%d", count);
    ProLayeritemarrayFree(items);
  }
  return line;
}

}  // namespace

int reportMaterials(ActionContext& c, CsvReport& report) {
  if (isSwitchOn(c.action, u"actual"))
    addReportColumn(report, u"actual", u"Current material", currentMaterial(c.model));
  if (isSwitchOn(c.action, u"allInModel"))
    addReportColumn(report, u"allInModel", u"All materials in model", nonEmptyCell(allMaterials(c.model)));
  return kActionDone;
}

int reportLayer(ActionContext& c, CsvReport& report) {
  const LayerSwitches on{isSwitchOn(c.action, u"name"), isSwitchOn(c.action, u"status"),
                         isSwitchOn(c.action, u"noOfElements")};
  const std::u16string filter = c.attribute(u"layerFilter");
  // An empty filter and "*" both mean no filter: the title gets no prefix and no name is matched.
  const bool filtered = !filter.empty() && filter != u"*";
  std::u16string title = filtered ? filter + u" - " : u"";
  title += u"Layer";
  if (on.status) title += u" - Status";
  if (on.count) title += u" - Number of Elements";
  const std::u16string key = columnKey(u"layer");
  // The column is added before any layer is looked at, so a model without a matching layer still
  // has the column, just no cell in it.
  report.addColumn(key, title);

  std::vector<ProLayer> layers;
  ProMdlLayerVisit(c.model, collectLayer, nullptr, &layers);
  const CompiledNamePattern pattern(filtered ? filter : u"*");
  bool invalidLogged = false;
  std::u16string text;
  for (ProLayer& layer : layers) {
    ProName buffer{};
    ProModelitemNameGet(&layer, buffer);
    const std::u16string name = buffer;
    if (filtered) {
      // 0 means the name does not match and the layer is dropped; a negative answer means the
      // expression is invalid.
      const int answer = pattern.match(name);
      if (answer == 0) continue;
      // An invalid expression keeps every layer; the user learns why once.
      if (answer < 0 && !invalidLogged) {
        writeLogLine(u"Invalid regular expression, every layer is reported: " + filter, LOG_ERROR);
        invalidLogged = true;
      }
    }
    if (!text.empty()) text += u'\n';
    text += layerLine(layer, name, on);
  }
  if (!text.empty()) report.setCell(key, text);
  return kActionDone;
}

}  // namespace zam
