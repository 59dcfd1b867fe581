// reportFeaturePositions: coordinate systems and datum planes of the model and of every
// placement of its components, as 4 x 4 matrices in top-assembly coordinates.
#include "reports/model_data/feature_positions.h"

#include <algorithm>
#include <set>

#include "engine/frame/action_frame.h"
#include "engine/frame/toolkit_failure.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "reports/csv/report_frame.h"
#include "toolkit/assemblies/components.h"

namespace zam {

namespace {

// A component that contains itself through hand-written files would be walked for ever;
// no real assembly nests this deep.
constexpr size_t kMaxComponentDepth = 64;

// patternInvalid must be tested first: an invalid expression makes match return a negative number,
// which "!= 0" would take for a hit. Options without a compiled pattern fall back to matching the
// pattern text on each call.
bool nameMatches(const PositionReportOptions& options, std::u16string_view name) {
  if (options.patternInvalid) return false;
  if (options.compiled) return options.compiled->match(name) != 0;
  return matchName(options.namePattern, name) != 0;
}

// "|40|12": the component feature ids from the current model down.
std::u16string pathSuffix(const pfcComponentPath_ptr& path) {
  std::u16string suffix;
  // The current model's own items come with a null path, so their titles carry no ids.
  if (!path) return suffix;
  // Held while the loop reads it: a range over the temporary would outlive it.
  const intseq_ptr ids = path->GetComponentIds();
  for (int id : *ids) suffix += u"|" + decimalText(id);
  return suffix;
}

// Moves every axis and the origin of `item` by `by`.
void place(pfcTransform3D& item, const pfcTransform3D& by) {
  // Axes are directions and must only be turned, while the origin must be shifted as well. With a
  // pure shift of (10,0,0) the X axis stays (1,0,0), and an origin at (1,2,3) moves to (11,2,3).
  item.SetXAxis(by.TransformVector(item.GetXAxis()));
  item.SetYAxis(by.TransformVector(item.GetYAxis()));
  item.SetZAxis(by.TransformVector(item.GetZAxis()));
  item.SetOrigin(by.TransformPoint(item.GetOrigin()));
}

void writePosition(const pfcComponentPath_ptr& path, const pfcModel_ptr& owner, const std::u16string& name,
                   std::u16string_view marker, pfcTransform3D item, const pfcTransform3D_ptr& componentTransform,
                   const PositionReportOptions& options, CsvReport& report) {
  // The order matters: the component transform brings the item into top-assembly coordinates, and
  // only from there does the root inverse lead into the root system. `item` is a copy, so the
  // caller's transform is left alone.
  if (componentTransform) place(item, *componentTransform);
  if (options.rootInverse) place(item, *options.rootInverse);
  // Item CS0 of a component reached through the features 40 and 12 gets its file name followed by
  // "|CS0|40|12". The ids keep two placements of the same model in separate columns.
  const std::u16string title = owner->GetFileName() + u"|" + name + pathSuffix(path) + std::u16string(marker);
  addReportColumn(report, u"reportFeaturePositions-" + title, title, positionMatrixText(*item.GetMatrix()));
}

// The names of the owner's coordinate systems; empty when they cannot be listed.
std::set<std::u16string> csysNames(const pfcSolid& solid) {
  std::set<std::u16string> names;
  toolkitFailure([&] {
    const pfcModelItems_ptr items = solid.ListItems(pfcITEM_COORD_SYS);
    for (const auto& item : *items) names.insert(item->GetName().text());
  });
  return names;
}

// Decides for components at the top level and for nested ones alike. A component in any other
// state is left out together with everything below it.
bool isWalked(const pfcFeature& feature) {
  const pfcFeatureStatus status = feature.GetStatus();
  return status == pfcFEAT_ACTIVE || status == pfcFEAT_UNREGENERATED;
}

// Reports one component and then calls itself for the components below it. `ids` arrives as the
// path to the parent, and `above` holds the models open on the way down. Both are copies, so what
// one branch adds is not seen by its siblings, and a model used in two branches is not taken for a
// loop. A failure is caught in the call where it arises, so the parent goes on with its next
// component.
void walkComponent(const pfcModel_ptr& top, std::vector<int> ids, const std::shared_ptr<pfcFeature>& feature,
                   const PositionReportOptions& options, CsvReport& report, std::vector<ProMdl> above) {
  const auto failure = toolkitFailure([&] {
    // The path must include this component's own id before it is built, because both the transform
    // and the column titles come from it.
    ids.push_back(feature->GetId());
    const pfcComponentPath_ptr path = pfcCreateComponentPath(top, ids);
    // The model placed by the component is asked for through the C handle. When it cannot be had,
    // the component is passed over with everything below it.
    ProAsmcomp handle = wfcGetHandleFromObject(feature);
    ProMdl placed = nullptr;
    if (ProAsmcompMdlGet(&handle, &placed) != PRO_TK_NO_ERROR || !placed) {
      writeLogLine(u"Can't get component model", LOG_WARNING);
      // Leaves only the lambda; no failure is recorded, so nothing more is logged after it.
      return;
    }
    // With true the transform leads from the component's coordinates up to the top assembly, the
    // direction writePosition needs.
    const pfcTransform3D_ptr transform = path->GetTransform(true);
    const pfcModel_ptr model = wfcGetObjectFromHandle(placed);
    // Comes before the checks below, so parts get their positions too, and so does a component
    // whose own components are then refused.
    if (options.withCsys) reportCsysPositions(path, model, transform, options, report);
    if (options.withPlanes) reportPlanePositions(path, model, transform, options, report);
    const auto component = std::dynamic_pointer_cast<pfcComponentFeat>(feature);
    if (!component || component->GetModelDescr()->GetType() != pfcMDL_ASSEMBLY) return;
    // If top A places B and B places A again, `above` is {A, B} when the inner A is reached: its
    // own items are reported, but the walk goes no deeper. The depth limit works the same way: a
    // component with 64 ids is still reported, its components are not.
    if (std::find(above.begin(), above.end(), placed) != above.end() || ids.size() >= kMaxComponentDepth) {
      writeLogLine(u"Component " + model->GetFileName() + pathSuffix(path) +
                       u" contains itself or lies too deep: its components are not reported",
                   LOG_ERROR);
      return;
    }
    // Added only after the search above, which would otherwise find the component's own model and
    // refuse every assembly.
    above.push_back(placed);
    const auto subs = pfcSolid::cast(model)->ListFeaturesByType(true, pfcFEATTYPE_COMPONENT);
    for (const auto& sub : *subs)
      if (isWalked(*sub)) walkComponent(top, ids, sub, options, report, above);
  });
  if (failure) writeLogLine(*failure, LOG_ERROR);
}

}  // namespace

std::u16string positionMatrixText(const pfcMatrix3D& m) {
  // "%f" writes six decimals, so the first row of an identity matrix reads
  // "1.000000,0.000000,0.000000,0.000000".
  return format("%f,%f,%f,%f\n%f,%f,%f,%f\n%f,%f,%f,%f\n%f,%f,%f,%f", m.Get(0, 0), m.Get(0, 1), m.Get(0, 2),
                m.Get(0, 3), m.Get(1, 0), m.Get(1, 1), m.Get(1, 2), m.Get(1, 3), m.Get(2, 0), m.Get(2, 1),
                m.Get(2, 2), m.Get(2, 3), m.Get(3, 0), m.Get(3, 1), m.Get(3, 2), m.Get(3, 3));
}

void reportCsysPositions(const pfcComponentPath_ptr& path, const pfcModel_ptr& owner,
                         const pfcTransform3D_ptr& componentTransform, const PositionReportOptions& options,
                         CsvReport& report) {
  pfcModelItems_ptr items;
  // When the coordinate systems cannot be listed at all, the model is left out without a message;
  // a failure at a single item is logged below and the next item follows.
  if (toolkitFailure([&] { items = pfcSolid::cast(owner)->ListItems(pfcITEM_COORD_SYS); })) return;
  for (const auto& item : *items) {
    const auto failure = toolkitFailure([&] {
      const auto csys = std::dynamic_pointer_cast<pfcCoordSystem>(item);
      const std::u16string name = item->GetName().text();
      // Runs before any geometry is read, so an item whose name does not match costs no transform
      // and adds no column.
      if (!csys || !nameMatches(options, name)) return;
      writePosition(path, owner, name, u"", *csys->GetCoordSys(), componentTransform, options, report);
    });
    if (failure) writeLogLine(*failure, LOG_WARNING);
  }
}

void reportPlanePositions(const pfcComponentPath_ptr& path, const pfcModel_ptr& owner,
                          const pfcTransform3D_ptr& componentTransform, const PositionReportOptions& options,
                          CsvReport& report) {
  // Declared outside the lambda because the lookup of coordinate system names still needs the
  // solid after the planes have been listed.
  pfcSolid_ptr solid;
  std::shared_ptr<std::vector<std::shared_ptr<pfcFeature>>> planes;
  if (toolkitFailure([&] {
        solid = pfcSolid::cast(owner);
        planes = solid->ListFeaturesByType(true, pfcFEATTYPE_DATUM_PLANE);
      }))
    return;
  // A plane named like a coordinate system of its model gets a column of its own;
  // sharing one would let the plane's matrix stand in the coordinate system's cell.
  const std::set<std::u16string> taken = planes->empty() ? std::set<std::u16string>{} : csysNames(*solid);
  // The set of taken names covers all coordinate systems listed for the model, whether or not they
  // are reported themselves. A plane's title therefore does not change with the tcs switch.
  for (const auto& plane : *planes) {
    const auto failure = toolkitFailure([&] {
      const std::u16string name = plane->GetName().text();
      if (!nameMatches(options, name)) return;
      // The position is read from the plane's geometry, its first sub-item. A plane without
      // sub-items, or whose first one is not a transformed surface, gets no column.
      const pfcModelItems_ptr subItems = plane->ListSubItems(pfcITEM_ANY_SUB_ITEM);
      if (subItems->empty()) return;
      const auto surface = std::dynamic_pointer_cast<pfcTransformedSurface>(subItems->front());
      if (!surface) return;
      // The marker ends the title, after the path: a plane DTM1 under feature 40 that shares its
      // name with a coordinate system ends in "|DTM1|40 (plane)".
      writePosition(path, owner, name, taken.count(name) ? u" (plane)" : u"", *surface->GetCoordSys(),
                    componentTransform, options, report);
    });
    if (failure) writeLogLine(*failure, LOG_ERROR);
  }
}

void reportComponentPositions(const pfcModel_ptr& top, std::vector<int> ids, const std::shared_ptr<pfcFeature>& feature,
                              const PositionReportOptions& options, CsvReport& report) {
  // The list of open models starts with the top assembly, so a component that places it again is
  // recognised. Assemblies along a non-empty `ids` are not in the list.
  walkComponent(top, std::move(ids), feature, options, report, {wfcGetHandleFromObject(top)});
}

int reportFeaturePositions(ActionContext& c, CsvReport& report) {
  // Filled completely before the first report call, since the steps of the walk only receive it as
  // const.
  PositionReportOptions options;
  options.namePattern = c.attribute(u"fname");
  options.withPlanes = isSwitchOn(c.action, u"tdp");
  options.withCsys = isSwitchOn(c.action, u"tcs");
  options.withComponents = isSwitchOn(c.action, u"recursive");
  options.compiled = std::make_shared<CompiledNamePattern>(options.namePattern);
  // An invalid expression would otherwise answer "not 0" for every name and report all.
  if (options.compiled->match(u"") < 0) {
    // The action carries on after this, but nameMatches now refuses each name, so no position
    // column is added.
    options.patternInvalid = true;
    writeLogLine(u"Invalid regular expression in fname, no item is reported: " + options.namePattern, LOG_ERROR);
  }
  const pfcModel_ptr model = wfcGetObjectFromHandle(c.model);
  int type = 0;
  // The tests depend on their order: the model is checked before it is used, and `type` is set
  // inside the lambda before it is compared. A type that cannot be read is treated like an
  // unsupported one.
  if (!model || toolkitFailure([&] { type = model->GetType(); }) || (type != pfcMDL_PART && type != pfcMDL_ASSEMBLY)) {
    writeLogLine(u"Feature positions are reported for parts and assemblies only: nothing is reported", LOG_INFO);
    return kActionDone;
  }
  const std::u16string rootName = c.attribute(u"rootcs");
  if (!rootName.empty()) {
    const auto failure = toolkitFailure([&] {
      const auto root = std::dynamic_pointer_cast<pfcCoordSystem>(model->GetItemByName(pfcITEM_COORD_SYS, rootName));
      // Sends a missing root system down the same path as a failing lookup, so both end in the one
      // message below.
      if (!root) throw xthrowable("no root");
      // Inverts a copy, which then leads from top-assembly coordinates into the root system. With
      // an unturned root at (100,0,0), an item at (130,0,0) is reported at (30,0,0).
      pfcTransform3D inverse = *root->GetCoordSys();
      inverse.Invert();
      // Set as the last step, so a failure before it leaves no root inverse and the positions stay
      // in top-assembly coordinates.
      options.rootInverse = inverse;
    });
    if (failure) writeLogLine(u"Can't find defined root csys", LOG_ERROR);
  }
  // The model's own items need neither a path nor a component transform; the root inverse is still
  // applied to them.
  if (options.withCsys) reportCsysPositions(nullptr, model, nullptr, options, report);
  if (options.withPlanes) reportPlanePositions(nullptr, model, nullptr, options, report);
  if (!options.withComponents || type != pfcMDL_ASSEMBLY) return kActionDone;
  std::shared_ptr<std::vector<std::shared_ptr<pfcFeature>>> components;
  if (toolkitFailure([&] { components = pfcSolid::cast(model)->ListFeaturesByType(true, pfcFEATTYPE_COMPONENT); }))
    return kActionDone;
  for (const auto& component : *components) {
    // Stays false when the status cannot be read, so such a component is not walked.
    bool walked = false;
    // A failure here skips the component without a message; inside its walk it is logged.
    toolkitFailure([&] { walked = isWalked(*component); });
    // The ids start empty because the walk adds the component's own id itself.
    if (walked) reportComponentPositions(model, {}, component, options, report);
  }
  return kActionDone;
}

}  // namespace zam
