// The property list reports: the layers of a part or assembly with their display
// status, the parameters of any model, and the models a part or assembly depends on.
#include <string>

#include "foundation/text/text.h"
#include "object/dependency.h"
#include "object/feature.h"
#include "object/listener.h"
#include "object/solid.h"
#include "reports/lists/list_report.h"
#include "toolkit/states/layers.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

bool isSolidType(int type) { return type == kListPart || type == kListAssembly; }

// "NAME.prt": the model name and the descriptor's extension in lower case.
std::u16string modelFileNameText(std::u16string_view modelName, const pfcModelDescriptor& descriptor) {
  return std::u16string(modelName) + u"." + sys::asciiLower(descriptor.GetExtension());
}

// What the layer callback needs, handed over through the visit's data pointer. The texts are
// filled once before the visit, since they are the same for each layer, and the object must live
// until the visit returns.
struct LayerRows {
  CsvReport* report;
  std::u16string fileName;
  std::u16string path;
};

// Called by the toolkit once per layer. PRO_TK_NO_ERROR asks for the next layer; another value
// stops the visit.
ProError listLayerRow(ProLayer* layer, ProError /*status*/, ProAppData data) {
  LayerRows& rows = *static_cast<LayerRows*>(data);
  ProName name{};
  ProLayerDisplay status = PRO_LAYER_TYPE_NONE;
  // A layer whose name or status cannot be read ends the list, as a failed listing does.
  if (ProModelitemNameGet(layer, name) != PRO_TK_NO_ERROR ||
      ProLayerDisplaystatusGet(layer, &status) != PRO_TK_NO_ERROR)
    return PRO_TK_GENERAL_ERROR;
  // No cell is set until both reads have succeeded, so a layer that ends the list leaves no
  // half-filled row behind.
  rows.report->setCell(u"fname", rows.fileName);
  rows.report->setCell(u"fpath", rows.path);
  rows.report->setCell(u"layer", name);
  rows.report->setCell(u"status", layerStatusListText(status));
  rows.report->newRow();
  return PRO_TK_NO_ERROR;
}

// The extension of a descriptor, or of its type when it gives none (a component's).
std::u16string extensionText(const pfcModelDescriptor& descriptor) {
  std::u16string extension = sys::asciiLower(descriptor.GetExtension());
  if (!extension.empty()) return extension;
  // The type decides only when the descriptor has no extension: a part then gives "prt". Other
  // types give an empty text, and a file name built from it ends in its dot.
  switch (descriptor.GetType()) {
    case pfcMDL_ASSEMBLY: return u"asm";
    case pfcMDL_PART: return u"prt";
    case pfcMDL_DRAWING: return u"drw";
    default: return {};
  }
}

// How many of the assembly's components use the model named `fileName`.
int componentUses(const pfcModel& assembly, const std::u16string& fileName) {
  // The generic is cut from both sides of the comparison, so "M8<BOLT>.prt" and "M8.prt" count as
  // the same model.
  const std::u16string wanted = withoutGenericName(fileName);
  int uses = 0;
  // Only the assembly's own features are gone through. A component that sits inside a subassembly
  // is not counted.
  const pfcModelItems_ptr items = assembly.ListItems(pfcITEM_FEATURE);
  for (const pfcModelItem_ptr& item : *items) {
    // The feature list holds more than components; the cast gives null for the others, and they
    // are passed over.
    const auto component = std::dynamic_pointer_cast<pfcComponentFeat>(item);
    if (component && withoutGenericName(dependencyFileNameText(*component->GetModelDescr())) == wanted) ++uses;
  }
  return uses;
}

}  // namespace

// Adds the generic in angle brackets unless the full name already has one, so it is not written
// twice. "M8" with generic "BOLT" and extension "PRT" gives "M8<BOLT>.prt". Component counting
// relies on this same form for both names it compares.
std::u16string dependencyFileNameText(const pfcModelDescriptor& descriptor) {
  std::u16string name = descriptor.GetFullName();
  const std::u16string generic = descriptor.GetGenericName();
  if (!generic.empty() && name.find(u'<') == std::u16string::npos) name += u"<" + generic + u">";
  return name + u"." + extensionText(descriptor);
}

// Cuts from the first "<" to the last ">", so nested generics go in one piece: "A<B<C>>.prt"
// becomes "A.prt". A name lacking either bracket, or with them in the wrong order, comes back
// unchanged.
std::u16string withoutGenericName(std::u16string_view fileName) {
  const size_t open = fileName.find(u'<');
  const size_t close = fileName.rfind(u'>');
  if (open == std::u16string_view::npos || close == std::u16string_view::npos || close < open)
    return std::u16string(fileName);
  return std::u16string(fileName.substr(0, open)) + std::u16string(fileName.substr(close + 1));
}

void listReportDependencies(const ListReportCall& call) {
  if (!isSolidType(call.modelType)) return;
  CsvReport& report = call.report;
  report.addColumn(u"fname", u"File name");
  report.addColumn(u"fpath", u"File path");
  report.addColumn(u"name", u"Dependend file name");
  report.addColumn(u"path", u"Dependend file path");
  report.addColumn(u"quantity", u"Quantity in modeltree");

  toolkitScope([&] {
    const pfcSolid_ptr solid = pfcSolid::cast(wfcGetObjectFromHandle(call.model));
    const pfcDependencies_ptr dependencies = solid->ListDependencies();
    const pfcModelDescriptor_ptr descriptor = solid->GetDescr();
    const std::u16string fileName = modelFileNameText(call.modelName, *descriptor);
    const std::u16string path = modelPathText(*descriptor);
    for (const pfcDependency_ptr& dependency : *dependencies) {
      // A dependency that cannot be read keeps the cells set so far and its row.
      toolkitScope([&] {
        const pfcModelDescriptor_ptr model = dependency->GetDepModel();
        const std::u16string name = dependencyFileNameText(*model);
        report.setCell(u"fname", fileName);
        report.setCell(u"fpath", path);
        report.setCell(u"name", name);
        report.setCell(u"path", modelPathText(*model));
        // Only an assembly gets a quantity; for a part the cell stays unset. Each dependency goes
        // through all the features again, so the work grows with dependencies times features. A
        // dependency that is not placed as a component gives 0.
        if (solid->GetType() == pfcMDL_ASSEMBLY) report.setCell(u"quantity", format("%d", componentUses(*solid, name)));
      });
      report.newRow();
    }
  });
}

// Anything but the three named states reads "NORMAL", including the PRO_LAYER_TYPE_NONE that the
// layer callback starts from.
std::u16string_view layerStatusListText(int status) {
  switch (status) {
    case PRO_LAYER_TYPE_DISPLAY: return u"DISPLAY";
    case PRO_LAYER_TYPE_BLANK: return u"BLANK";
    case PRO_LAYER_TYPE_HIDDEN: return u"HIDDEN";
    default: return u"NORMAL";
  }
}

void listReportLayers(const ListReportCall& call) {
  if (!isSolidType(call.modelType)) return;
  CsvReport& report = call.report;
  report.addColumn(u"fname", u"File name");
  report.addColumn(u"fpath", u"File path");
  report.addColumn(u"layer", u"Layer");
  report.addColumn(u"status", u"Status");

  LayerRows rows{&report, {}, {}};
  // The result tells whether both texts were filled. Without them the visit is not started, so no
  // layer row appears without its file name and path.
  const bool described = toolkitScope([&] {
    const pfcSolid_ptr solid = pfcSolid::cast(wfcGetObjectFromHandle(call.model));
    const pfcModelDescriptor_ptr descriptor = solid->GetDescr();
    rows.fileName = modelFileNameText(call.modelName, *descriptor);
    rows.path = modelPathText(*descriptor);
  });
  // The rows written before a layer that cannot be read stay.
  if (described) ProMdlLayerVisit(call.model, listLayerRow, nullptr, &rows);
}

// Sets type and value together, so the two cells always agree. A note gives its id and not its
// text, and a kind not listed here puts "-" in both.
void setParameterTypeAndValue(CsvReport& report, const pfcParamValue& value) {
  switch (value.Getdiscr()) {
    case pfcPARAM_STRING:
      report.setCell(u"type", u"string");
      report.setCell(u"value", value.GetStringValue());
      return;
    case pfcPARAM_INTEGER:
      report.setCell(u"type", u"integer");
      report.setCell(u"value", format("%d", value.GetIntValue()));
      return;
    case pfcPARAM_BOOLEAN:
      report.setCell(u"type", u"boolean");
      report.setCell(u"value", value.GetBoolValue() ? u"true" : u"false");
      return;
    case pfcPARAM_DOUBLE:
      report.setCell(u"type", u"double");
      report.setCell(u"value", realText(value.GetDoubleValue()));
      return;
    case pfcPARAM_NOTE:
      report.setCell(u"type", u"note");
      report.setCell(u"value", format("%d", value.GetNoteId()));
      return;
    default:
      report.setCell(u"type", u"-");
      report.setCell(u"value", u"-");
  }
}

// Unlike the layer and dependency lists, this one does not check the model type, so drawings and
// other models are listed too.
void listReportParameters(const ListReportCall& call) {
  CsvReport& report = call.report;
  report.addColumn(u"fname", u"File name");
  report.addColumn(u"name", u"Parameter");
  report.addColumn(u"type", u"Type");
  report.addColumn(u"value", u"Value");
  report.addColumn(u"descr", u"Description");
  report.addColumn(u"isdesig", u"Is designated");
  report.addColumn(u"isreldrv", u"Is relation driven");
  report.addColumn(u"restriction", u"Restriction type");

  // One scope: any failure but the two cells below ends the list; the rows written
  // so far stay.
  toolkitScope([&] {
    const pfcModel_ptr model = wfcGetObjectFromHandle(call.model);
    if (!model) return;
    const std::u16string fileName = modelFileNameText(call.modelName, *model->GetDescr());
    const pfcParameters_ptr parameters = static_cast<const pfcParameterOwner&>(*model).ListParams();
    for (const pfcParameter_ptr& parameter : *parameters) {
      report.setCell(u"fname", fileName);
      report.setCell(u"name", parameter->GetName().text());
      setParameterTypeAndValue(report, *parameter->GetValue());
      // A parameter without a description leaves the cell unset and the list goes on.
      if (const auto description = parameter->GetDescription()) report.setCell(u"descr", description->text());
      report.setCell(u"isdesig", parameter->GetIsDesignated() ? u"true" : u"false");
      // This flag and the restriction are the two reads that may fail without ending the list; the
      // row is then written without that cell.
      toolkitScope([&] { report.setCell(u"isreldrv", parameter->GetIsRelationDriven() ? u"true" : u"false"); });
      toolkitScope([&] {
        // No restriction leaves the cell unset. Any type other than an enumeration is written as
        // "range".
        if (const pfcParameterRestriction_ptr restriction = parameter->GetRestriction())
          report.setCell(u"restriction",
                         restriction->GetType() == pfcPARAMSELECT_ENUMERATION ? u"enumeration" : u"range");
      });
      report.newRow();
    }
  });
}

}  // namespace zam
