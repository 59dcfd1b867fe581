// reportGeometryProperties and reportDependencies: a solid's mass properties and outline
// size, the models it needs and its suppressed, inactive and unregenerated features.
#include <cmath>
#include <optional>
#include <vector>

#include "engine/frame/action_frame.h"
#include "foundation/text/text.h"
#include "reports/csv/report_frame.h"
#include "system/codepage.h"
#include "toolkit/features/features.h"
#include "toolkit/models/model_info.h"
#include "toolkit/materials/solid_properties.h"
#include "toolkit/models/structure.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

using Cell = std::optional<std::u16string>;

void appendLine(std::u16string& text, std::u16string_view line) {
  if (!text.empty()) text += u'\n';
  text += line;
}

// The size of the box along each axis. Corners that come in either order give the same
// size, and a box away from the origin is as large as one around it.
Cell outlineSize(ProMdl model) {
  ProPoint3d corners[2] = {};
  if (ProSolidOutlineGet(model, corners) != PRO_TK_NO_ERROR) return std::nullopt;
  return format("%f:%f:%f", std::fabs(corners[1][0] - corners[0][0]),
                std::fabs(corners[1][1] - corners[0][1]), std::fabs(corners[1][2] - corners[0][2]));
}

struct Dependency {
  std::u16string name;
  std::u16string extension;
  ProMdlType fileType;

  std::u16string fileName() const { return name + u"." + extension; }
};

// The list as the host gives it now: a column that loads models may change what the
// next one sees, so every column asks again. nullopt when the host cannot give it.
std::optional<std::vector<Dependency>> dependencyList(ProMdl model) {
  ProMdlDependency* entries = nullptr;
  int count = 0;
  if (ProMdlDependenciesDataList(model, &entries, &count) != PRO_TK_NO_ERROR) return std::nullopt;
  std::vector<Dependency> out;
  for (int i = 0; i < count; ++i)
    out.push_back({entries[i].name, entries[i].type, static_cast<ProMdlType>(entries[i].fileType)});
  ProArrayFree(reinterpret_cast<void**>(&entries));
  return out;
}

// Loads the dependency into the session when it is not there; nullptr when it cannot be
// loaded.
ProMdl loadDependency(const Dependency& d) {
  ProMdl loaded = nullptr;
  if (ProMdlnameRetrieve(d.name.c_str(), d.fileType, &loaded) != PRO_TK_NO_ERROR) return nullptr;
  return loaded;
}

std::optional<std::u16string> originOf(ProMdl model) {
  ProPath origin{};
  if (ProMdlOriginGet(model, origin) != PRO_TK_NO_ERROR) return std::nullopt;
  return std::u16string(origin);
}

enum class DependencyColumn { kAll, kWithPath, kFolders, kLayouts, kMissing };

Cell dependencyCell(ProMdl model, DependencyColumn column) {
  const auto list = dependencyList(model);
  if (!list) return std::nullopt;
  std::u16string text;
  std::vector<std::u16string> folders;
  for (const Dependency& d : *list) {
    switch (column) {
      case DependencyColumn::kAll: appendLine(text, d.fileName()); break;
      case DependencyColumn::kLayouts:
        if (sys::equalsIgnoreCase(d.extension, u"lay")) appendLine(text, d.fileName());
        break;
      case DependencyColumn::kMissing:
        if (!loadDependency(d)) appendLine(text, d.fileName());
        break;
      case DependencyColumn::kWithPath: {
        // A loaded model that was never saved has no file to name: its name stands in.
        const ProMdl loaded = loadDependency(d);
        const auto origin = loaded ? originOf(loaded) : std::nullopt;
        appendLine(text, origin ? *origin : d.fileName());
        break;
      }
      case DependencyColumn::kFolders: {
        const ProMdl loaded = loadDependency(d);
        const auto origin = loaded ? originOf(loaded) : std::nullopt;
        ProPath folder{};
        if (!origin || ProFileMdlnameParse(origin->c_str(), folder, nullptr, nullptr, nullptr) != PRO_TK_NO_ERROR)
          break;
        const std::u16string text16(folder);
        bool seen = false;
        for (const auto& f : folders) seen = seen || f == text16;
        if (!seen) folders.push_back(text16);
        break;
      }
    }
  }
  for (const auto& f : folders) appendLine(text, f);
  return nonEmptyCell(std::move(text));
}

// What the feature visit of one status column reads and builds.
struct FeatureStatusCollection {
  int wantedState;  // 0 suppressed, 1 inactive, 2 unregenerated
  std::u16string text;
};

ProError collectFeaturesByStatus(ProFeature* feature, ProError /*filterStatus*/, ProAppData data) {
  auto* collection = static_cast<FeatureStatusCollection*>(data);
  static constexpr ProFeatStatus kStatusOfState[] = {PRO_FEAT_SUPPRESSED, PRO_FEAT_INACTIVE,
                                                     PRO_FEAT_UNREGENERATED};
  ProFeatStatus status{};
  if (ProFeatureStatusGet(feature, &status) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  if (status != kStatusOfState[collection->wantedState]) return PRO_TK_NO_ERROR;
  if (!collection->text.empty()) collection->text += u'\n';
  collection->text += format("%d - ", feature->id);
  ProName name{};
  if (ProModelitemNameGet(feature, name) == PRO_TK_NO_ERROR) collection->text += name;
  return PRO_TK_NO_ERROR;
}

Cell featuresWithState(ProMdl model, int state) {
  ProMdlType type{};
  if (ProMdlTypeGet(model, &type) != PRO_TK_NO_ERROR ||
      (type != PRO_MDL_PART && type != PRO_MDL_ASSEMBLY && type != PRO_MDL_MFG))
    return std::nullopt;
  FeatureStatusCollection collection{state, {}};
  ProSolidFeatVisit(model, collectFeaturesByStatus, nullptr, &collection);
  return nonEmptyCell(std::move(collection.text));
}

}  // namespace

int reportGeometryProperties(ActionContext& c, CsvReport& report) {
  // Without mass properties (a drawing) the action adds no column at all, not even the
  // bounding box, which would not need them.
  ProMassProperty mass{};
  if (ProSolidMassPropertyGet(c.model, nullptr, &mass) != PRO_TK_NO_ERROR) return kActionDone;
  if (isSwitchOn(c.action, u"mass")) addReportColumn(report, u"mass", u"Mass", format("%f", mass.mass));
  if (isSwitchOn(c.action, u"volume"))
    addReportColumn(report, u"volume", u"Volume", format("%f", mass.volume));
  if (isSwitchOn(c.action, u"gravity"))
    addReportColumn(report, u"gravity", u"Gravity center",
                    format("%f:%f:%f", mass.center_of_gravity[0], mass.center_of_gravity[1],
                           mass.center_of_gravity[2]));
  if (isSwitchOn(c.action, u"boundingbox"))
    addReportColumn(report, u"boundingbox", u"Bounding box", outlineSize(c.model));
  if (isSwitchOn(c.action, u"surfacearea"))
    addReportColumn(report, u"surfacearea", u"Surface area", format("%f", mass.surface_area));
  return kActionDone;
}

int reportDependencies(ActionContext& c, CsvReport& report) {
  struct ListColumn {
    const char16_t* key;
    const char16_t* title;
    DependencyColumn column;
  };
  static constexpr ListColumn kListColumns[] = {
      {u"all", u"All dependencies", DependencyColumn::kAll},
      {u"allwithpath", u"All dependencies with path", DependencyColumn::kWithPath},
      {u"allpath", u"All dependency paths", DependencyColumn::kFolders},
      {u"layouts", u"Dependent from layouts", DependencyColumn::kLayouts},
      {u"missing", u"Missing dependencies", DependencyColumn::kMissing},
  };
  for (const auto& column : kListColumns)
    if (isSwitchOn(c.action, column.key))
      addReportColumn(report, column.key, column.title, dependencyCell(c.model, column.column));

  struct FeatureColumn {
    const char16_t* key;
    const char16_t* title;
  };
  static constexpr FeatureColumn kFeatureColumns[] = {
      {u"supfeat", u"Suppressed features"},
      {u"inafeat", u"Inactive features"},
      {u"unrfeat", u"Unregenerated features"},
  };
  for (int state = 0; state < 3; ++state)
    if (isSwitchOn(c.action, kFeatureColumns[state].key))
      addReportColumn(report, kFeatureColumns[state].key, kFeatureColumns[state].title,
                      featuresWithState(c.model, state));
  return kActionDone;
}

}  // namespace zam
