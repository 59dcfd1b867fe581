// The first features of a part or assembly: a coordinate system, three datum planes and
// three datum axes through pairs of them, moved to the front behind the skeletons.
#include "actions/features/first_features.h"

#include <string>
#include <vector>

#include "actions/features/feature_trees.h"
#include "engine/frame/action_frame.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// The visits compare these numbers with what ProFeatureTypeGet reports, and the builders pass the
// plane, axis and coordinate system ones to newTree.
constexpr int kDatumPlane = 923;
constexpr int kDatumAxis = 926;
constexpr int kCoordinateSystem = 979;
constexpr int kComponent = 1000;
constexpr int kGroupHead = 1104;
constexpr int kPatternHead = 1232;
// A ProName has room for 31 characters and the closing null.
constexpr size_t kMaxFeatureName = 31;

// Element ids of the trees.
constexpr int kCsysOrientation = 789;
// The elements nest: the constraints element holds a constraint, and the constraint holds its type
// and its reference.
constexpr int kPlaneConstraints = 410, kPlaneConstraint = 411, kPlaneConstraintType = 412,
              kPlaneConstraintRef = 413;
// The same nesting as for the plane, but kAxisDimConstraints sits beside the constraints element,
// directly below the root.
constexpr int kAxisConstraints = 2015, kAxisConstraint = 2016, kAxisConstraintType = 2017,
              kAxisConstraintRef = 2018, kAxisDimConstraints = 2019;

// What the visits and builders of one action share.
struct FirstFeatureState {
  XmlElement* action = nullptr;
  ProMdl model = nullptr;
  std::u16string name;  // the feature name being checked or created
  // Skeletons at the head of the model; every target position is counted from here.
  int skeletonCount = 0;
  // Kept in step with the size of `collected`, but it outlives it: the final "mvcs" move still
  // needs the number after the list is emptied.
  int featureCount = 0;
  // 0 while collectVisit waits for the first feature behind the skeletons, 1 while it gathers what
  // follows a group or pattern head.
  int collectMode = 0;
  // Grows with the model: a model of any size is collected whole.
  std::vector<int> collected;
  // Turns false when the first creation of the coordinate system fails, which is what makes
  // addFirstKEs try again after the datums.
  bool firstTry = true;
  int createdCsys = -1;
  int newId = -1;
};
// One static object serves the visits and the builders, so addFirstKEs has to reset it at the
// start of each run.
FirstFeatureState& firstFeatureState() {
  static FirstFeatureState state;
  return state;
}

int featureType(ProFeature* feature) {
  // Starting from 0 means that a type left unset matches none of the constants above.
  int type = 0;
  ProFeatureTypeGet(feature, &type);
  return type;
}

// Counts leading skeleton components and ends the visit at the first feature that is anything
// else, so a skeleton further back is not counted. A part, whose first feature is no component,
// gives 0.
ProError skeletonVisit(ProFeature* feature, ProError, ProAppData) {
  ProMdl placed = nullptr;
  ProBoolean skeleton = PRO_B_FALSE;
  if (featureType(feature) != kComponent || ProAsmcompMdlGet(feature, &placed) != PRO_TK_NO_ERROR ||
      ProMdlIsSkeleton(placed, &skeleton) != PRO_TK_NO_ERROR || skeleton != PRO_B_TRUE)
    return PRO_TK_E_FOUND;  // the head of skeletons ends here
  ++firstFeatureState().skeletonCount;
  writeLogIndented(u"found a skeletton", LOG_INFO, 1);
  return PRO_TK_NO_ERROR;
}

// Answers through `data` whether the first feature that is no group or pattern head is
// a coordinate system.
ProError firstFeatureVisit(ProFeature* feature, ProError, ProAppData data) {
  const int type = featureType(feature);
  if (type == kGroupHead) {
    writeLogIndented(u"found group head", LOG_INFO, 1);
    return PRO_TK_NO_ERROR;
  }
  if (type == kPatternHead) {
    writeLogIndented(u"found pattern head", LOG_INFO, 1);
    return PRO_TK_NO_ERROR;
  }
  *static_cast<bool*>(data) = type == kCoordinateSystem;
  // Ending the visit here keeps later features from overwriting the answer.
  return PRO_TK_E_FOUND;
}

ProError nameCheckVisit(ProFeature* feature, ProError, ProAppData data) {
  ProName name{};
  // A feature whose name cannot be read counts as no clash, and the search goes on.
  if (ProModelitemNameGet(feature, name) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  if (std::u16string_view(name) != firstFeatureState().name) return PRO_TK_NO_ERROR;
  *static_cast<bool*>(data) = true;
  return PRO_TK_E_FOUND;
}

// Whether a feature has exactly the name in the state's name buffer.
bool nameExists(const std::u16string& name) {
  // The visit reads the wanted name from the shared state, because its data pointer already
  // carries the answer.
  firstFeatureState().name = name;
  bool exists = false;
  ProSolidFeatVisit(firstFeatureState().model, nameCheckVisit, nullptr, &exists);
  return exists;
}

// Gathers the features that have to move behind the new coordinate system. A plain first feature
// is gathered alone; a group or pattern head brings along what follows it, up to the new system.
ProError collectVisit(ProFeature* feature, ProError, ProAppData) {
  FirstFeatureState& state = firstFeatureState();
  int number = 0;
  // With two skeletons, numbers 1 and 2 are passed over and 3 is the first candidate. A feature
  // whose number cannot be read is treated as standing behind the skeletons.
  if (ProFeatureNumberGet(feature, &number) == PRO_TK_NO_ERROR && number <= state.skeletonCount)
    return PRO_TK_NO_ERROR;
  if (state.collectMode == 0) {
    state.collected.push_back(feature->id);
    ++state.featureCount;
    const int type = featureType(feature);
    if (type != kGroupHead && type != kPatternHead) return PRO_TK_E_FOUND;
    state.collectMode = 1;
    return PRO_TK_NO_ERROR;
  }
  // The new coordinate system marks the end of the run and must not be in the list that is moved
  // behind it.
  if (feature->id == state.newId) return PRO_TK_E_FOUND;
  state.collected.push_back(feature->id);
  ++state.featureCount;
  return PRO_TK_NO_ERROR;
}

// The names that do not fit a feature's name element are refused whole: a cut name
// could clash with a feature that exists or that a later step creates.
bool nameFits(std::u16string_view name) {
  if (name.size() <= kMaxFeatureName) return true;
  writeLogLine(format("The name %s is longer than 31 characters, the feature is not created", name),
               LOG_WARNING);
  return false;
}

int createFirstCoordinateSystem(ProFeature* feature) {
  const FirstFeatureState& state = firstFeatureState();
  const XmlText name = getAttributeValue(state.action, u"coordname");
  // Checked before the tree exists, so this early return has nothing to free.
  if (!nameFits(name)) return PRO_TK_BAD_INPUTS;
  ProElement tree = newTree(kCoordinateSystem);
  if (!tree) return PRO_TK_OUT_OF_MEMORY;
  addName(tree, name);
  addInteger(tree, kCsysOrientation, 6);
  return createFromTree(state.model, tree, feature);
}

// The surface of the datum plane named `name`; false, with the name as an error line,
// when there is none.
bool planeSurface(ProMdl model, std::u16string_view name, ProModelitem* surface) {
  // A view need not end in a null, which the lookup by name requires, hence the copy.
  const std::u16string text(name);
  ProModelitem plane{};
  // The surface is looked up under the feature's id plus one: a plane with id 5 is expected to
  // have surface 6.
  if (ProModelitemByNameInit(model, PRO_FEATURE, text.c_str(), &plane) != PRO_TK_NO_ERROR ||
      ProModelitemInit(model, plane.id + 1, PRO_SURFACE, surface) != PRO_TK_NO_ERROR) {
    writeLogLine(text, LOG_ERROR);
    return false;
  }
  return true;
}

int createDatumAxis(ProMdl model, std::u16string_view name, std::u16string_view firstPlane,
                    std::u16string_view secondPlane, ProFeature* feature) {
  // Builds two constraints of the same type, one for each plane, and leaves it to createFromTree
  // to accept or refuse the result.
  if (!nameFits(name)) return PRO_TK_BAD_INPUTS;
  ProElement tree = newTree(kDatumAxis);
  if (!tree) return PRO_TK_OUT_OF_MEMORY;
  addName(tree, name);
  ProElement constraints = addElement(tree, kAxisConstraints);
  for (std::u16string_view plane : {firstPlane, secondPlane}) {
    ProElement constraint = constraints ? addElement(constraints, kAxisConstraint) : nullptr;
    // A constraint that could not be added is passed over and the creation is still tried; its
    // status decides. The same holds below for a plane that is not found, whose constraint stays
    // without a reference.
    if (!constraint) continue;
    addInteger(constraint, kAxisConstraintType, 1);
    ProModelitem surface{};
    if (!plane.empty() && planeSurface(model, plane, &surface))
      if (ProElement ref = addElement(constraint, kAxisConstraintRef)) setReference(ref, &surface);
  }
  addElement(tree, kAxisDimConstraints);
  const int status = createFromTree(model, tree, feature);
  if (status != PRO_TK_NO_ERROR) writeLogLine(u"Can't create the datum axis.", LOG_ERROR);
  return status;
}

void reorderTo(ProMdl model, int id, int position) {
  // The result is not passed on, so callers continue whether or not the feature moved.
  ProFeatureReorder(model, &id, 1, position);
}

// The coordinate-system step; the second attempt names its clash differently.
void coordinateSystemStep(bool secondAttempt) {
  // Both attempts run the same checks against the model as it is now, so the second one also sees
  // the planes and axes made in between.
  FirstFeatureState& state = firstFeatureState();
  bool first = false;
  ProSolidFeatVisit(state.model, firstFeatureVisit, nullptr, &first);
  if (first) {
    writeLogLine(u"A first coordinate system already exists", LOG_WARNING);
    return;
  }
  if (nameExists(std::u16string(getAttributeValue(state.action, u"coordname")))) {
    writeLogLine(secondAttempt ? u"A feature with the same name already exists"
                               : u"A coordinate system with the same name already exists",
                 LOG_WARNING);
    return;
  }
  ProFeature created{};
  if (createFirstCoordinateSystem(&created) != PRO_TK_NO_ERROR) {
    // The first failure is only a warning, since another attempt follows once the datums are
    // there; the second is final and becomes an error.
    if (state.firstTry) {
      writeLogLine(u"Can't create the coordinate system as first.", LOG_WARNING);
      state.firstTry = false;
    } else {
      writeLogLine(u"Can't create the coordinate system.", LOG_ERROR);
    }
    return;
  }
  state.createdCsys = created.id;
  if (!state.firstTry && !secondAttempt) return;
  // The system goes to second place behind the skeletons, and the features still ahead of it are
  // then moved past it.
  reorderTo(state.model, created.id, state.skeletonCount + 2);
  // collectVisit relies on all of these: mode 0 to recognise the first feature, an empty list and
  // count to add to, and the new id to stop at.
  state.featureCount = 0;
  state.collectMode = 0;
  state.collected.clear();
  state.newId = created.id;
  ProSolidFeatVisit(state.model, collectVisit, nullptr, nullptr);
  for (size_t i = 0; i < state.collected.size(); ++i)
    writeLogIndented(format("%d - id : %d", static_cast<int>(i), state.collected[i]), LOG_INFO, 1);
  // With two skeletons and one collected feature at 3, the system stands at 4 and the position
  // passed is 1 + 2 + 1 = 4, which leaves 3 to the system. An empty list is never handed to the
  // toolkit; the substitute status only shows up in the log line.
  const int status =
      state.collected.empty()
          ? PRO_TK_BAD_INPUTS
          : ProFeatureReorder(state.model, state.collected.data(), state.featureCount,
                              state.featureCount + state.skeletonCount + 1);
  writeLogIndented(
      format("Created a coordinate system with the id:%d, reorder err = %d", created.id, status),
      LOG_INFO, 1);
  // Releases the list's memory but leaves featureCount, which addFirstKEs still reads.
  state.collected = {};
}

bool isTrue(const ActionContext& c, std::u16string_view name) { return c.attribute(name) == u"true"; }

// A switch or name the action needs: missing ones are error lines.
bool present(const ActionContext& c, std::u16string_view name) {
  if (c.find(name)) return true;
  writeLogLine(format("The attribute %s is missing", name), LOG_ERROR);
  return false;
}

}  // namespace

int createDatumPlane(ProMdl model, ProModelitem* reference, int constraintType,
                     std::u16string_view name, ProFeature* feature) {
  if (!nameFits(name)) return PRO_TK_BAD_INPUTS;
  ProElement tree = newTree(kDatumPlane);
  if (!tree) return PRO_TK_OUT_OF_MEMORY;
  addName(tree, name);
  ProElement constraints = addElement(tree, kPlaneConstraints);
  // Without a reference the constraint holds its type alone, which is how addFirstKEs asks for its
  // three planes.
  if (ProElement constraint = constraints ? addElement(constraints, kPlaneConstraint) : nullptr) {
    addInteger(constraint, kPlaneConstraintType, constraintType);
    if (reference)
      if (ProElement ref = addElement(constraint, kPlaneConstraintRef)) setReference(ref, reference);
  }
  const int status = createFromTree(model, tree, feature);
  if (status != PRO_TK_NO_ERROR) writeLogLine(u"Can't create the datum pane.", LOG_ERROR);
  return status;
}

int addFirstKEs(ActionContext& c) {
  FirstFeatureState& state = firstFeatureState();
  // Values of an earlier run, such as createdCsys or a false firstTry, would otherwise steer this
  // one.
  state = FirstFeatureState{};
  state.action = c.action;
  state.model = c.model;
  const bool switchesPresent = present(c, u"coord") && present(c, u"datum");
  const bool coord = isTrue(c, u"coord") && present(c, u"coordname");
  const bool datum = isTrue(c, u"datum");
  // Axes need the datum switch too, because they run through the planes that the datum names give.
  const bool axis = datum && present(c, u"axis") && isTrue(c, u"axis");
  // Leaving only after the checks above lets their error lines for other missing attributes be
  // written as well.
  if (!switchesPresent) return kActionDone;
  ProSolidFeatVisit(c.model, skeletonVisit, nullptr, nullptr);
  const int skeletons = state.skeletonCount;

  // A name that is too long skips the step and leaves firstTry true, so no second attempt follows
  // either.
  if (coord && nameFits(c.attribute(u"coordname"))) coordinateSystemStep(false);

  if (datum) {
    const struct { const char16_t* attribute; int type; } planes[] = {
        {u"datum1name", 8}, {u"datum2name", 9}, {u"datum3name", 7}};
    // The target depends on k and not on how many planes were made: without skeletons they go to
    // 2, 3 and 4, with one skeleton to 3, 4 and 5. A skipped plane does not shift the targets of
    // the others.
    for (int k = 0; k < 3; ++k) {
      if (!present(c, planes[k].attribute)) continue;
      const std::u16string name(c.attribute(planes[k].attribute));
      if (!nameFits(name)) continue;
      // The model is searched anew for each plane, so a name used twice within the action is
      // caught as well.
      if (nameExists(name)) {
        writeLogLine(u"A datum plane with the same name already exists", LOG_WARNING);
        continue;
      }
      ProFeature plane{};
      if (createDatumPlane(c.model, nullptr, planes[k].type, name, &plane) == PRO_TK_NO_ERROR)
        reorderTo(c.model, plane.id, skeletons + 2 + k);
    }
  }

  if (axis) {
    // The pairs are 1 and 2, 2 and 3, 1 and 3. Planes are found by name, so one that existed
    // before the action serves as well as one just created.
    const struct { const char16_t* attribute; const char16_t* first; const char16_t* second; } axes[] = {
        {u"axis1name", u"datum1name", u"datum2name"},
        {u"axis2name", u"datum2name", u"datum3name"},
        {u"axis3name", u"datum1name", u"datum3name"}};
    // Axes follow the three plane positions: without skeletons they go to 5, 6 and 7.
    for (int k = 0; k < 3; ++k) {
      if (!present(c, axes[k].attribute)) continue;
      const std::u16string name(c.attribute(axes[k].attribute));
      if (!nameFits(name)) continue;
      if (nameExists(name)) {
        writeLogLine(u"A axis with the same name already exists", LOG_WARNING);
        continue;
      }
      ProFeature created{};
      if (createDatumAxis(c.model, name, c.attribute(axes[k].first), c.attribute(axes[k].second),
                          &created) == PRO_TK_NO_ERROR)
        reorderTo(c.model, created.id, skeletons + 5 + k);
    }
  }

  // Reached only after a failed creation; an existing first system or a name clash leaves firstTry
  // true and is not tried again.
  if (!state.firstTry && coord) coordinateSystemStep(true);

  // With one collected feature and no skeletons the system goes to 1 + 0 + 3 = 4. This comes last
  // because the moves of planes and axes count on the system standing ahead of them.
  if (isTrue(c, u"mvcs") && state.createdCsys != -1)
    reorderTo(c.model, state.createdCsys, state.featureCount + skeletons + 3);
  return kActionDone;
}

}  // namespace zam
