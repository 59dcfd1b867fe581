/*
 * Finds the box around a solid by computing its outline in the frame of each plane surface, or of
 * a coordinate system when no plane gives one, and keeping the box of least volume.
 * computeOutlineBoxes drives this: it suppresses certain features, collects the candidate boxes,
 * resumes the features and only then assigns the sides, matching a cylinder diameter on request.
 * Remembering, suppressing and resuming are three modes of one feature visit over a shared static
 * state, so they must run in that order, and one measurement must end before the next begins.
 */
#include "actions/model/outline_geometry.h"

#include <algorithm>
#include <string>
#include <vector>

#include "actions/drawings/transforms.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"

namespace zam {

namespace {

constexpr int kSuppressedForOutline[] = {933, 1070};
constexpr int kGroupHeadType = 1104;

// What the suppression visit reads: its mode (-1 remember, 1 suppress, 0 resume), the
// solid, the features found suppressed before the measurement and the first failure.
struct OutlineSuppression {
  int mode = 0;
  ProSolid solid = nullptr;
  std::vector<int> remembered;
  int failure = PRO_TK_NO_ERROR;
};
// The state outlives a single visit, so the ids remembered before the suppression are still there
// when the features are resumed.
OutlineSuppression& outlineSuppression() {
  static OutlineSuppression state;
  return state;
}

// Falls back to the id when the name can't be read or is empty, so a log line still identifies the
// feature.
std::u16string featureLabel(ProFeature* feature) {
  ProName name{};
  if (ProModelitemNameGet(feature, name) == PRO_TK_NO_ERROR && name[0]) return name;
  return format("%d", feature->id);
}

// Answers PRO_TK_NO_ERROR even when one feature fails, so that the visit goes on to the remaining
// ones.
ProError suppressionVisit(ProFeature* feature, ProError, ProAppData) {
  OutlineSuppression& s = outlineSuppression();
  ProFeatStatus status = PRO_FEAT_ACTIVE;
  int type = 0;
  const bool statusRead = ProFeatureStatusGet(feature, &status) == PRO_TK_NO_ERROR;
  const bool typeRead = ProFeatureTypeGet(feature, &type) == PRO_TK_NO_ERROR;
  if (s.mode == -1) {
    if (statusRead && status == PRO_FEAT_SUPPRESSED) s.remembered.push_back(feature->id);
  } else if (s.mode == 1) {
    if (typeRead && statusRead && status != PRO_FEAT_SUPPRESSED &&
        std::find(std::begin(kSuppressedForOutline), std::end(kSuppressedForOutline), type) !=
            std::end(kSuppressedForOutline)) {
      int* ids = nullptr;
      int* options = nullptr;
      // The suppression call is given no count, so both lists must be toolkit arrays, which carry
      // their own length. Each grows from zero to one element and is freed right after the call.
      ProArrayAlloc(0, sizeof(int), 1, reinterpret_cast<void**>(&ids));
      ProArrayAlloc(0, sizeof(int), 1, reinterpret_cast<void**>(&options));
      const int option = 0;
      ProArrayObjectAdd(reinterpret_cast<void**>(&ids), -1, 1, &feature->id);
      ProArrayObjectAdd(reinterpret_cast<void**>(&options), -1, 1, &option);
      ProFeatureWithoptionsSuppress(s.solid, ids, options, 0);
      ProArrayFree(reinterpret_cast<void**>(&ids));
      ProArrayFree(reinterpret_cast<void**>(&options));
    }
  } else if (statusRead && status == PRO_FEAT_SUPPRESSED && typeRead && type != kGroupHeadType &&
             std::find(s.remembered.begin(), s.remembered.end(), feature->id) == s.remembered.end()) {
    // Plain arrays are enough here, because the resume call takes both counts.
    int ids[1] = {feature->id};
    int options[1] = {1};
    if (const ProError answer = ProFeatureResume(s.solid, ids, 1, options, 1); answer != PRO_TK_NO_ERROR) {
      // Left suppressed, the feature would be saved so: the user must hear of it.
      writeLogIndented(format("Feature %s could not be resumed after the measurement (%d)",
                              featureLabel(feature), static_cast<int>(answer)),
                       LOG_ERROR, 1);
      if (s.failure == PRO_TK_NO_ERROR) s.failure = answer;
    }
  }
  return PRO_TK_NO_ERROR;
}

int runSuppressionVisit(ProSolid solid, int mode) {
  OutlineSuppression& s = outlineSuppression();
  s.mode = mode;
  s.solid = solid;
  const ProError answer = ProSolidFeatVisit(solid, suppressionVisit, nullptr, nullptr);
  // A solid without features makes the visit answer PRO_TK_E_NOT_FOUND; with nothing to handle,
  // that counts as success.
  return answer == PRO_TK_E_NOT_FOUND ? PRO_TK_NO_ERROR : answer;
}

ProError addSurface(ProSurface surface, ProError, ProAppData data) {
  // `data` is the address of the caller's array pointer, because adding an element may move the
  // array and must then update that pointer. The index -1 appends.
  return ProArrayObjectAdd(static_cast<void**>(data), -1, 1, &surface);
}

ProError firstNamedCsys(ProCsys csys, ProError, ProAppData data) {
  int id = 0;
  if (ProCsysIdGet(csys, &id) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  auto* found = static_cast<std::pair<ProSolid, ProCsys>*>(data);
  ProModelitem item{};
  ProName name{};
  // The name itself is not used; that it can be read is the test a coordinate system has to pass.
  if (ProModelitemInit(found->first, id, PRO_CSYS, &item) != PRO_TK_NO_ERROR ||
      ProModelitemNameGet(&item, name) != PRO_TK_NO_ERROR)
    return PRO_TK_NO_ERROR;
  found->second = csys;
  return PRO_TK_E_FOUND;  // stops the visit at the first one
}

struct Candidate {
  double x, y, z, volume;
};

// An open range around b whose width grows with b: for b = 100 and a fraction of 0.01, a must lie
// above 99 and below 101. For b = 0 the range is empty, so even a = 0 fails.
bool within(double a, double b, double fraction) { return a > b - b * fraction && a < b + b * fraction; }

// The 1 % test of a cylinder of diameter d over two sides.
bool cylinderFits(double a, double b, double d) {
  return within(a, b, 0.01) && within(a, d, 0.01);
}

// The outline through the inverse of `frame`: the solid's extents in that frame.
bool candidateIn(ProSolid solid, const ProMatrix frame, int firstKind, Candidate* out) {
  ProMatrix inverse;
  if (invertTransform(frame, inverse) != 1) return false;
  ProSolidOutlExclType kinds[7];
  int count = 0;
  // With firstKind 2 the loop fills six of the seven entries, with kinds 2 to 7. A firstKind below
  // 1 would write past the array.
  for (int kind = firstKind; kind <= 7; ++kind) kinds[count++] = static_cast<ProSolidOutlExclType>(kind);
  ProPoint3d outline[2];
  if (ProSolidOutlineCompute(solid, inverse, kinds, count, outline) != PRO_TK_NO_ERROR) return false;
  getOutlineExtents(outline, &out->x, &out->y, &out->z, nullptr);
  out->volume = out->x * out->y * out->z;
  return true;
}

}  // namespace

// The surface type is not checked here, so the caller has to pick out the planes first. When the
// read succeeds, the answer is the status of building the matrix.
int getPlaneTransform(ProSurface surface, ProMatrix out) {
  ProSurfacedata data{};
  if (const ProError answer = ProSurfaceDataGet(surface, &data); answer != PRO_TK_NO_ERROR) return answer;
  return ProMatrixInit(data.e1, data.e2, data.e3, data.origin, out);
}

ProError collectSolidSurfaces(ProSolid solid, ProSurface** surfaces) {
  if (!surfaces) return PRO_TK_BAD_INPUTS;
  *surfaces = nullptr;
  // The pointer was set to null beforehand, so the failure branch can tell whether there is an
  // array to free.
  ProError answer = ProArrayAlloc(0, sizeof(ProSurface), 1, reinterpret_cast<void**>(surfaces));
  if (answer == PRO_TK_NO_ERROR) answer = ProSolidSurfaceVisit(solid, addSurface, nullptr, surfaces);
  if (answer != PRO_TK_NO_ERROR) {
    if (*surfaces) ProArrayFree(reinterpret_cast<void**>(surfaces));
    *surfaces = nullptr;
  }
  return answer;
}

ProError collectCoordinateSystems(ProSolid solid, ProCsys* csys) {
  ProMdlType type = PRO_MDL_UNUSED;
  if (const ProError answer = ProMdlTypeGet(solid, &type); answer != PRO_TK_NO_ERROR) return answer;
  if (type != PRO_MDL_PART && type != PRO_MDL_ASSEMBLY) return PRO_TK_INVALID_TYPE;
  std::pair<ProSolid, ProCsys> found{solid, nullptr};
  // The visit's answer is not needed: a hit ends it early with PRO_TK_E_FOUND, and `found.second`
  // tells a hit from a miss.
  ProSolidCsysVisit(solid, firstNamedCsys, nullptr, &found);
  if (!found.second) return PRO_TK_E_NOT_FOUND;
  *csys = found.second;
  return PRO_TK_NO_ERROR;
}

int suppressFeaturesForOutline(ProSolid solid) {
  // Remembering has to succeed before anything is suppressed; otherwise the later resume would
  // also wake features that were suppressed from the start.
  const int answer = runSuppressionVisit(solid, -1);
  if (answer != PRO_TK_NO_ERROR) return answer;
  return runSuppressionVisit(solid, 1);
}

int resumeFeaturesAfterOutline(ProSolid solid) {
  // Reset first, or a failure left from an earlier measurement would be reported again.
  outlineSuppression().failure = PRO_TK_NO_ERROR;
  const int answer = runSuppressionVisit(solid, 0);
  return answer != PRO_TK_NO_ERROR ? answer : outlineSuppression().failure;
}

int computeOutlineBoxes(ProSolid solid, double* diameter, double* height, double* width, double* length,
                        bool sort, bool detectDiameter) {
  // The remembering pass only appends. Ids left over from another solid could equal ids in this
  // one and keep those features from being resumed.
  outlineSuppression().remembered.clear();
  ProMdlType type = PRO_MDL_UNUSED;
  if (const ProError answer = ProMdlTypeGet(solid, &type); answer != PRO_TK_NO_ERROR) return answer;
  std::vector<Candidate> candidates;
  double area = 0;
  if (type == PRO_MDL_PART || type == PRO_MDL_ASSEMBLY) {
    // Without the surface area the sizes would be written as zeros and called a result.
    ProMassProperty mass{};
    // Read before anything is suppressed, so a failure can return at once with nothing to resume.
    if (const ProError answer = ProSolidMassPropertyGet(solid, nullptr, &mass); answer != PRO_TK_NO_ERROR)
      return answer;
    area = mass.surface_area;
    suppressFeaturesForOutline(solid);
    if (type == PRO_MDL_PART) {
      ProSurface* surfaces = nullptr;
      if (collectSolidSurfaces(solid, &surfaces) == PRO_TK_NO_ERROR) {
        int count = 0;
        ProArraySizeGet(surfaces, &count);
        for (int i = 0; i < count; ++i) {
          ProSrftype surfaceType = PRO_SRF_NONE;
          ProMatrix frame;
          Candidate c{};
          if (ProSurfaceTypeGet(surfaces[i], &surfaceType) != PRO_TK_NO_ERROR || surfaceType != PRO_SRF_PLANE ||
              getPlaneTransform(surfaces[i], frame) != PRO_TK_NO_ERROR)
            continue;
          // A box of zero volume would win the search for the smallest, so it is dropped here.
          if (candidateIn(solid, frame, 2, &c) && c.volume > 0) candidates.push_back(c);
        }
        ProArrayFree(reinterpret_cast<void**>(&surfaces));
      }
    }
    if (candidates.empty()) {
      ProCsys csys = nullptr;
      ProCsysdata data{};
      if (collectCoordinateSystems(solid, &csys) != PRO_TK_NO_ERROR ||
          ProCsysDataGet(csys, &data) != PRO_TK_NO_ERROR) {
        // This early return has to resume as well, or the features would stay suppressed.
        resumeFeaturesAfterOutline(solid);
        return -1;
      }
      ProMatrix frame;
      transformFromAxes(data.x_vector, data.y_vector, data.z_vector, data.origin, frame);
      Candidate c{};
      // Unlike the box of a plane, this one is kept even when its volume is zero.
      if (candidateIn(solid, frame, 2, &c)) candidates.push_back(c);
    }
    resumeFeaturesAfterOutline(solid);
  }
  // Also reached when the outline in the coordinate system's frame could not be computed.
  // `diameter` is not written here and keeps what the caller put in it.
  if (candidates.empty()) {
    *height = *width = *length = -1;
    return 0;
  }
  // All candidates enclose the same solid, so the least volume is the closest fit. On a tie the
  // one found first wins.
  const Candidate best = *std::min_element(candidates.begin(), candidates.end(),
                                           [](const Candidate& a, const Candidate& b) { return a.volume < b.volume; });
  double x = best.x, y = best.y, z = best.z, d = 0;
  if (area <= 0) {
    x = y = z = 0;
    *diameter = -1;
  }
  // A cylinder's box has two nearly equal sides, so surfaces are searched only if some pair agrees
  // within 2 %. That is wider than the 1 % of cylinderFits, so no box that would fit is lost here.
  if (detectDiameter && type == PRO_MDL_PART && area > 0 &&
      (within(x, y, 0.02) || within(x, z, 0.02) || within(y, z, 0.02))) {
    ProSurface* surfaces = nullptr;
    if (collectSolidSurfaces(solid, &surfaces) != PRO_TK_NO_ERROR) return -1;
    int count = 0;
    ProArraySizeGet(surfaces, &count);
    for (int i = 0; i < count; ++i) {
      double value = 0;
      ProUvParam uv = {0, 0};
      if (ProSurfaceDiameterEval(surfaces[i], uv, &value) != PRO_TK_NO_ERROR) continue;
      d = roundValue(value, 6);
      if (cylinderFits(x, y, d) || cylinderFits(x, z, d) || cylinderFits(y, z, d)) break;
    }
    ProArrayFree(reinterpret_cast<void**>(&surfaces));
  }
  // `d` may hold the last diameter read although none matched, so the fit is tested again. For x =
  // 50, y = 50.2, z = 120 and d = 50 the first branch applies: diameter 50, height 120, width
  // 50.2, length 50.
  if (d != 0 && cylinderFits(x, y, d)) {
    *diameter = d, *height = z, *width = y, *length = x;
  } else if (d != 0 && cylinderFits(x, z, d)) {
    *diameter = d, *height = y, *width = z, *length = x;
  } else if (d != 0 && cylinderFits(y, z, d)) {
    *diameter = d, *height = x, *width = y, *length = z;
  } else {
    *diameter = -1;
    if (!sort) {
      *height = z, *width = x, *length = y;
    } else {
      // Sides of 30, 10 and 20 become height 10, width 20 and length 30.
      double sides[3] = {x, y, z};
      std::sort(sides, sides + 3);
      *height = sides[0], *width = sides[1], *length = sides[2];
    }
  }
  return 0;
}

}  // namespace zam
