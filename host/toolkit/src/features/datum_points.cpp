// Datum points at a coordinate system and their table patterns (element_trees.h). The
// point keeps its tree as "elements" and its offsets as "datumPoint"; the pattern keeps
// its driving dimensions and rows as "pattern" (docs/model-files.md).
#include <algorithm>
#include <string>
#include <vector>

#include "internal/content.h"
#include "internal/created_features.h"
#include "internal/state_store.h"
#include "internal/toolkit.h"
#include "toolkit/features/dimensions.h"
#include "toolkit/features/element_trees.h"
#include "toolkit/features/solid_geometry.h"

using host::modelOf;

namespace {

// Turns caller-built element trees into stored features in two steps. When ProFeatureCreate makes
// a datum point, describeDatumPoint checks the tree, adds three model dimensions for each point
// and fills the feature's data. ProPatternCreate then takes such a feature as leader and accepts
// as driving dimensions those whose "feature" is the leader's id. Both functions finish their
// checks before they change the model, so a refused tree leaves no half-made dimensions or
// features behind.
constexpr int kPatternType = 1232;
// Names of up to 31 characters leave room for the closing zero in a 32-character ProName.
constexpr size_t kMostNameChars = 31;

// Elements of a datum point's tree.
constexpr int kPointCsys = 3114, kPointList = 3121, kPoint = 3120, kPointName = 3116, kPointX = 3117;

// Elements of a table pattern's tree.
constexpr int kPatternRoot = 604, kPatternKind = 3124, kPatternBody = 3126, kDriving = 3147,
              kDrivingEntry = 3148, kDrivingRef = 3149, kTableHolder = 3150, kTable = 3151,
              kRows = 4260, kRow = 4261, kRowIndex = 4262, kRowValues = 4263, kRowValue = 4264,
              kPatternEnd = 3156;

// Accepts a null element so that lookups can be nested: a missing level gives null all the way
// out, and one test at the end covers the whole chain. Of several children with the same id, the
// first is returned.
const HostElement* childOf(const HostElement* element, int id) {
  if (!element) return nullptr;
  for (const auto& child : element->children)
    if (child->id == id) return child.get();
  return nullptr;
}

bool featureNameTaken(const host::Model& m, std::u16string_view name) {
  return std::any_of(m.features.begin(), m.features.end(), [&](const host::Feature& f) { return f.name == name; });
}

// False for a null element too, so a caller for whom the name is optional must test for its
// presence first and call this just for a name that is there.
bool validName(const HostElement* named) {
  return named && named->valueType == PRO_VALUE_TYPE_WSTRING && !named->text.empty() &&
         named->text.size() <= kMostNameChars;
}

// The tree below `element` as the entries ProFeatureElemtreeExtract reads, in the order
// the elements were added; an element without a value gives its path alone.
void writeElements(const HostElement& element, nlohmann::json& path, nlohmann::json& out) {
  for (const auto& child : element.children) {
    // One path array serves the whole recursion: the id is pushed before the child is written and
    // erased after its subtree. For a point's first offset it grows to [3121, 3120, 3117] and then
    // shrinks back for the next sibling.
    path.push_back(child->id);
    nlohmann::json entry = {{"path", path}};
    switch (child->valueType) {
      case PRO_VALUE_TYPE_INT: entry["integer"] = child->integer; break;
      case PRO_VALUE_TYPE_DOUBLE: entry["double"] = child->number; break;
      case PRO_VALUE_TYPE_WSTRING: entry["text"] = sys::utf16ToUtf8(child->text); break;
      // The owner is not stored; collectParents in ProFeatureCreate has already refused a
      // reference into another model, so type and id are enough.
      case PRO_VALUE_TYPE_SELECTION:
        entry["reference"] = {{"type", child->reference.type}, {"id", child->reference.id}};
        break;
      default: break;
    }
    // The element goes out before its children, so a reader that rebuilds the tree from the list
    // meets each parent first.
    out.push_back(std::move(entry));
    writeElements(*child, path, out);
    path.erase(path.size() - 1);
  }
}

// One checked point, held here until the whole list has passed; an empty name means that the tree
// gave none.
struct PointRecord {
  std::u16string name;
  double offsets[3] = {};
};

}  // namespace

namespace host {

bool hasCoordinateSystem(const Model& model, int id) {
  return entryById(contentList(model, "coordinateSystems"), id) != nullptr;
}

// Works in two phases: it reads all points into records, where any fault returns an error, and
// then writes dimensions and data, where no error return is left. `made.id` must be set before the
// call, because the new dimensions store it.
ProError describeDatumPoint(const HostElement& tree, Model& m, ProMdl handle, Feature& made) {
  const HostElement* csys = childOf(&tree, kPointCsys);
  if (!csys || csys->valueType != PRO_VALUE_TYPE_SELECTION || csys->reference.type != PRO_CSYS ||
      csys->reference.owner != handle || !hasCoordinateSystem(m, csys->reference.id))
    return PRO_TK_BAD_INPUTS;
  const HostElement* list = childOf(&tree, kPointList);
  if (!list || list->children.empty()) return PRO_TK_BAD_INPUTS;
  std::vector<PointRecord> points;
  for (const auto& point : list->children) {
    if (point->id != kPoint) return PRO_TK_BAD_INPUTS;
    PointRecord record;
    if (const HostElement* named = childOf(point.get(), kPointName)) {
      if (!validName(named)) return PRO_TK_BAD_INPUTS;
      record.name = named->text;
      // A point's name must differ from the feature names and from the points read before it in
      // this tree, since those are not in the model yet.
      if (featureNameTaken(m, record.name) ||
          std::any_of(points.begin(), points.end(), [&](const PointRecord& p) { return p.name == record.name; }))
        return PRO_TK_E_FOUND;
    }
    for (int axis = 0; axis < 3; ++axis) {
      // The three offsets have consecutive ids, 3117, 3118 and 3119 for axis 0, 1 and 2. A missing
      // one is refused, not taken as zero.
      const HostElement* offset = childOf(point.get(), kPointX + axis);
      if (!offset || offset->valueType != PRO_VALUE_TYPE_DOUBLE) return PRO_TK_BAD_INPUTS;
      record.offsets[axis] = offset->number;
    }
    points.push_back(std::move(record));
  }
  // The list was checked as non-empty, so front() exists. If the first point has no name either,
  // the feature stays unnamed.
  if (made.name.empty()) made.name = points.front().name;
  nlohmann::json& dimensions = editableList(m, "dimensions");
  nlohmann::json kept = nlohmann::json::array();
  for (const PointRecord& p : points) {
    for (double offset : p.offsets) {
      // The id is asked for again for each offset, because the push below changes the list it is
      // derived from. Two points thus add six dimensions with six ids.
      const int id = nextEntryId(dimensions);
      // "feature" ties the dimension to its point; ProPatternCreate compares it with the leader's
      // id.
      dimensions.push_back({{"id", id}, {"name", "d" + std::to_string(id)}, {"value", offset}, {"feature", made.id}});
    }
    kept.push_back({{"name", sys::utf16ToUtf8(p.name)}, {"offsets", {p.offsets[0], p.offsets[1], p.offsets[2]}}});
  }
  made.data["datumPoint"] = {{"coordinateSystem", csys->reference.id}, {"points", std::move(kept)}};
  nlohmann::json path = nlohmann::json::array();
  nlohmann::json elements = nlohmann::json::array();
  writeElements(tree, path, elements);
  made.data["elements"] = std::move(elements);
  return PRO_TK_NO_ERROR;
}

}  // namespace host

extern "C" {

ProError ProPatternCreate(ProFeature* feature, ProPatternClass patternClass, ProElement tree) {
  HOST_CALL("ProPatternCreate");
  host::Feature* leader = host::featureOf(feature);
  // The live check comes before the first read through `tree`. An element that still hangs below a
  // parent is refused, as the pattern must be given a whole tree.
  if (!leader || !host::isLiveTreeObject(tree) || tree->parent || tree->id != kPatternRoot ||
      patternClass != PRO_FEAT_PATTERN)
    return PRO_TK_BAD_INPUTS;
  host::Model* m = modelOf(feature->owner);
  const HostElement* kind = childOf(tree, kPatternKind);
  const HostElement* body = childOf(tree, kPatternBody);
  // Missing levels need no tests of their own here: if the body is absent, this and the next two
  // lookups give null, which the condition below refuses.
  const HostElement* end = childOf(body, kPatternEnd);
  const HostElement* driving = childOf(body, kDriving);
  const HostElement* rows = childOf(childOf(childOf(body, kTableHolder), kTable), kRows);
  if (!kind || kind->valueType != PRO_VALUE_TYPE_INT || !end || end->valueType != PRO_VALUE_TYPE_INT || !driving ||
      !rows)
    return PRO_TK_BAD_INPUTS;
  std::u16string name;
  if (const HostElement* named = childOf(tree, PRO_E_STD_FEATURE_NAME)) {
    if (!validName(named)) return PRO_TK_BAD_INPUTS;
    name = named->text;
  }
  // Driving dimensions: each a dimension of the leader, none twice.
  std::vector<int> dimensions;
  for (const auto& entry : driving->children) {
    const HostElement* ref = childOf(entry.get(), kDrivingRef);
    if (entry->id != kDrivingEntry || !ref || ref->valueType != PRO_VALUE_TYPE_SELECTION ||
        ref->reference.type != PRO_DIMENSION || ref->reference.owner != feature->owner)
      return PRO_TK_BAD_INPUTS;
    // The entry is looked up in the model, so a reference to a dimension that does not exist is
    // refused as well as one of another feature.
    const nlohmann::json* d = host::dimensionOf(&ref->reference);
    if (!d || host::jsonInt(*d, "feature", 0) != leader->id ||
        std::find(dimensions.begin(), dimensions.end(), ref->reference.id) != dimensions.end())
      return PRO_TK_BAD_INPUTS;
    dimensions.push_back(ref->reference.id);
  }
  if (dimensions.empty()) return PRO_TK_BAD_INPUTS;
  // Rows: numbered from 1 in order, one value per driving dimension.
  nlohmann::json table = nlohmann::json::array();
  for (const auto& row : rows->children) {
    const HostElement* index = childOf(row.get(), kRowIndex);
    const HostElement* values = childOf(row.get(), kRowValues);
    // The table's size before the push gives the expected number: with two rows stored, the next
    // must carry index 3. A gap, a repeat or a wrong count of values refuses the whole pattern.
    if (row->id != kRow || !index || index->valueType != PRO_VALUE_TYPE_INT ||
        index->integer != static_cast<int>(table.size()) + 1 || !values ||
        values->children.size() != dimensions.size())
      return PRO_TK_BAD_INPUTS;
    // Values keep the order of the driving dimensions, so column i belongs to dimensions[i]. With
    // two dimensions, rows of 10, 20 and 30, 40 are stored as [[10, 20], [30, 40]].
    nlohmann::json numbers = nlohmann::json::array();
    for (const auto& value : values->children) {
      if (value->id != kRowValue || value->valueType != PRO_VALUE_TYPE_DOUBLE) return PRO_TK_BAD_INPUTS;
      numbers.push_back(value->number);
    }
    table.push_back(std::move(numbers));
  }
  if (table.empty()) return PRO_TK_BAD_INPUTS;
  // An unnamed pattern skips the test; otherwise it would clash with any other feature whose name
  // is empty.
  if (!name.empty() && featureNameTaken(*m, name)) return PRO_TK_E_FOUND;
  int id = 0;
  for (const auto& f : m->features) id = std::max(id, f.id);
  host::Feature made;
  made.id = id + 1;
  made.type = kPatternType;
  made.name = name;
  // Listing the leader as a parent makes ProFeatureWithoptionsSuppress take the pattern along when
  // the leader is suppressed.
  made.data["parents"] = {leader->id};
  made.data["pattern"] = {
      {"kind", "feature"}, {"leader", leader->id}, {"dimensions", dimensions}, {"rows", std::move(table)}};
  // Copied now because `leader` points into m->features, and the push_back below may move that
  // vector's storage and leave the pointer dangling.
  const int leaderType = leader->type;
  m->features.push_back(std::move(made));
  host::placeOnDefaultLayer(*m, id + 1, leaderType);
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
