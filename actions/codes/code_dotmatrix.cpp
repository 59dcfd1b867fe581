// createQRdotmatrix and createDMdotmatrix. Everything that can refuse the action (names,
// sizes, mapkey blocks, the text, its code, the coordinate system) is checked before the
// model changes; once the default layers point at the new layer they are given back on
// every road out.
#include "actions/codes/code_dotmatrix.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actions/features/feature_trees.h"
#include "actions/features/first_features.h"
#include "actions/drawings/drawing_placement.h"
#include "engine/frame/action_frame.h"
#include "engine/frame/applicability.h"
#include "engine/frame/attribute_text.h"
#include "actions/system/macro_lines.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/states/layers.h"
#include "toolkit/features/solid_geometry.h"

namespace zam {

namespace {

// Turns a text into a QR or Data Matrix code made of datum points in a part or assembly. Both
// actions gather and check their input in a DotMatrixInput, encode the text and look up the
// coordinate system, and only then enter createDotMatrix, which takes the code-specific step as a
// callable. That function makes the layer, one datum point, its table pattern and a plane, and can
// finish with mapkeys that work on the selected plane and point. The encoded symbol is owned by
// the action and has to live until the pattern has been built from it.
constexpr int kDatumPoint = 931;
// A ProName holds 32 characters including the terminator, so 31 is the longest name that can be
// copied into one.
constexpr size_t kMostNameChars = 31;
// "_LAY", "_PNT" and "_DTM" after the coordinate system's name.
constexpr size_t kSuffixChars = 4;
constexpr int kPlaneThroughCsys = 10;
// The layer types redirected while the new items are made. DefaultLayersOnto keeps one remembered
// name per entry at the same index, so a type added here is also saved and set back.
constexpr std::array<int, 5> kDefaultLayerTypes = {10, 7, 9, 54, 55};

// Elements of the datum point's tree.
constexpr int kPointPlacement = 3179, kPointPlacementType = 3113, kPointCsys = 3114, kPointDimensioned = 3115,
              kPointList = 3121, kPoint = 3120, kPointName = 3116, kPointX = 3117, kPointY = 3118, kPointZ = 3119;
// Elements of the pattern's tree.
constexpr int kPatternRoot = 604, kPatternKind = 3124, kPatternBody = 3126, kDriving = 3147,
              kDrivingEntry = 3148, kDrivingRef = 3149, kTableHolder = 3150, kTable = 3151, kRows = 4260,
              kRow = 4261, kRowIndex = 4262, kRowValues = 4263, kRowValue = 4264, kPatternEnd = 3156;

// Adds one driving dimension below the list element given as `data`.
ProError drivingDimensionVisit(ProDimension* dimension, ProError, ProAppData data) {
  // A dimension whose entry or reference cannot be added is passed over; the constant
  // PRO_TK_NO_ERROR keeps the visit going to the next one.
  if (ProElement entry = addElement(static_cast<ProElement>(data), kDrivingEntry))
    if (ProElement ref = addElement(entry, kDrivingRef)) setReference(ref, dimension);
  return PRO_TK_NO_ERROR;
}

// Builds the element tree of a table pattern and hands it to the host. The point's own dimensions
// become the driving ones, and each CodeModule becomes a table row with values for them. Once
// allocated, the tree is freed on success and failure alike.
bool createPointPattern(ProFeature* point, const std::vector<CodeModule>& rows,
                        std::u16string_view name) {
  ProElement root = nullptr;
  if (ProElementAlloc(kPatternRoot, &root) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't create the point.", LOG_ERROR);
    return false;
  }
  addInteger(root, kPatternKind, 2);
  addName(root, name);
  ProElement body = addElement(root, kPatternBody);
  ProElement driving = addElement(body, kDriving);
  if (driving) ProFeatureDimensionVisit(point, drivingDimensionVisit, nullptr, driving);
  ProElement table = addElement(addElement(addElement(body, kTableHolder), kTable), kRows);
  // Row indexes count from 1 while the vector counts from 0, so rows[0] gets index 1. A row holds
  // x, y and a constant 0: a module at (1.5, 1.0) is written as 1.5, 1.0, 0.0.
  for (size_t i = 0; i < rows.size() && table; ++i) {
    ProElement row = addElement(table, kRow);
    addInteger(row, kRowIndex, static_cast<int>(i) + 1);
    ProElement values = addElement(row, kRowValues);
    addDouble(values, kRowValue, rows[i].x);
    addDouble(values, kRowValue, rows[i].y);
    addDouble(values, kRowValue, 0.0);
  }
  addInteger(body, kPatternEnd, 0);
  const bool created = ProPatternCreate(point, PRO_FEAT_PATTERN, root) == PRO_TK_NO_ERROR;
  if (created)
    markChanged(1);
  else
    writeLogLine(u"Can't create the point.", LOG_ERROR);
  ProElementFree(&root);
  return created;
}

std::u16string actionType(const ActionContext& c) { return std::u16string(c.attribute(u"type")); }

// The names of the layer, point and plane, refused whole when one would not fit: a cut
// name could be another item's name.
std::optional<std::u16string> coordinateSystemName(const ActionContext& c) {
  // All three suffixes have four characters, so one test covers the three names: 27 characters
  // give 31 with "_LAY" and pass, 28 would give 32 and are refused.
  const std::u16string csn(c.attribute(u"csn"));
  if (csn.empty() || csn.size() + kSuffixChars > kMostNameChars) {
    writeLogLine(format("%s: the coordinate system name \"%s\" is empty or longer than %d characters, so the names "
                        "of its layer, point and plane would not fit 31 characters",
                        actionType(c), csn, static_cast<int>(kMostNameChars - kSuffixChars)),
                 LOG_ERROR);
    return std::nullopt;
  }
  return csn;
}

std::optional<std::u16string> patternName(const ActionContext& c) {
  // Nothing is appended to the pattern's name, so it may use all 31 characters.
  const std::u16string name(c.attribute(u"symname"));
  if (name.empty() || name.size() > kMostNameChars) {
    writeLogLine(format("%s: the pattern name symname \"%s\" is no name of 1 to 31 characters", actionType(c), name),
                 LOG_ERROR);
    return std::nullopt;
  }
  return name;
}

// Whether every mapkey block names no more lines than the list gives: a block whose
// lines are missing would play another macro than the one written.
bool mapkeyBlocksComplete(const ActionContext& c) {
  // A block without its count attribute is skipped, and a count of 0 or below asks for no lines.
  // Lines are numbered from 0: a mapkey1c of 3 needs mapkey1_0, mapkey1_1 and mapkey1_2. The bound
  // kMostMacroLines keeps a huge count from running the loop on and on.
  for (int block = 1; block <= 3; ++block) {
    const XmlAttribute* count = c.find(format("mapkey%dc", block));
    if (!count) continue;
    const int lines = attributeNumber(count->value);
    for (int i = 0; i < lines && i <= kMostMacroLines; ++i) {
      const std::u16string line = format("mapkey%d_%d", block, i);
      if (!c.find(line)) {
        writeLogLine(format("%s: mapkey block %d names %d lines, but %s is missing: no mapkey is run",
                            actionType(c), block, lines, line),
                     LOG_ERROR);
        return false;
      }
    }
  }
  return true;
}

// The array handed out by ProSelbufferSelectionsGet has to be freed by the caller, even though it
// only serves here to learn whether there is a selection to clear.
void emptySelectionBuffer() {
  ProSelection* held = nullptr;
  if (ProSelbufferSelectionsGet(&held) != PRO_TK_NO_ERROR) return;
  ProSelectionarrayFree(held);
  ProSelbufferClear();
}

// Adds to what the buffer already holds, so a caller that needs a defined selection empties it
// first. A feature that gives no selection is left out without a message.
void selectFeature(ProFeature* feature) {
  ProSelection selection = nullptr;
  if (ProSelectionAlloc(nullptr, feature, &selection) != PRO_TK_NO_ERROR) return;
  ProSelbufferSelectionAdd(selection);
  ProSelectionFree(&selection);
}

// The selection each block finds is what the macros rely on, so the order of steps matters: block
// 1 gets the plane and the point, block 2 whatever is in the buffer after block 1, and block 3
// that same remembered selection with the plane added.
void runMapkeyBlocks(const ActionContext& c, ProFeature* plane, ProFeature* point) {
  emptySelectionBuffer();
  selectFeature(plane);
  selectFeature(point);
  runMacroLines(c.action, c.model, u"mapkey1c", u"mapkey1_%d");
  // Taken before block 2, which may change the buffer. On failure the pointer is reset to null, so
  // that both the restoring and the freeing further down are skipped.
  ProSelection* remembered = nullptr;
  if (ProSelbufferSelectionsGet(&remembered) != PRO_TK_NO_ERROR) remembered = nullptr;
  runMacroLines(c.action, c.model, u"mapkey2c", u"mapkey2_%d");
  emptySelectionBuffer();
  int count = 0;
  if (remembered && ProArraySizeGet(remembered, &count) == PRO_TK_NO_ERROR)
    for (int i = 0; i < count; ++i) ProSelbufferSelectionAdd(remembered[i]);
  if (remembered) ProSelectionarrayFree(remembered);
  selectFeature(plane);
  runMacroLines(c.action, c.model, u"mapkey3c", u"mapkey3_%d");
}

// The session's default layers while the new features are made; the remembered ones are
// set back when it goes.
class DefaultLayersOnto {
 public:
  // The old name has to be read before the new one is set, or it would be lost. Where the default
  // cannot be read, the remembered name stays empty and the destructor sets that.
  explicit DefaultLayersOnto(const std::u16string& layer) {
    for (size_t i = 0; i < kDefaultLayerTypes.size(); ++i) {
      ProName name{};
      if (ProLayerDefLayerGet(kDefaultLayerTypes[i], name) == PRO_TK_NO_ERROR) remembered_[i] = name;
      ProLayerDefLayerSet(kDefaultLayerTypes[i], layer.c_str());
    }
  }
  // Goes on after a failure, so that one type which cannot be set back does not leave the others
  // on the new layer.
  ~DefaultLayersOnto() {
    for (size_t i = 0; i < kDefaultLayerTypes.size(); ++i)
      if (ProLayerDefLayerSet(kDefaultLayerTypes[i], remembered_[i].c_str()) != PRO_TK_NO_ERROR)
        writeLogLine(format("The default layer of type %d cannot be set back to \"%s\"", kDefaultLayerTypes[i],
                            remembered_[i]),
                     LOG_ERROR);
  }
  // A copy would set the defaults back a second time, and the first time possibly while new items
  // are still being made.
  DefaultLayersOnto(const DefaultLayersOnto&) = delete;
  DefaultLayersOnto& operator=(const DefaultLayersOnto&) = delete;

 private:
  std::array<std::u16string, kDefaultLayerTypes.size()> remembered_;
};

// What the two actions check before the model changes.
struct DotMatrixInput {
  std::u16string csn;
  std::u16string pattern;
  double size = 0.0;
  bool mapkeys = false;
  // All text parts in UTF-8, joined with line feeds by buildCodeText.
  std::string text;
  // Filled by findCoordinateSystem, not by readInput; the datum plane is built on it.
  ProModelitem csys{};
};

// The two failures give the action different results: kRefused ends it with kActionDone,
// kSubstitutionFailed with kActionVersionMismatch.
enum class InputStatus { kReady, kRefused, kSubstitutionFailed };

InputStatus readInput(ActionContext& c, DotMatrixInput& in) {
  if (isDrawing(c.model)) {
    writeLogLine(format("%s works on parts and assemblies only", actionType(c)), LOG_ERROR);
    return InputStatus::kRefused;
  }
  // Both names and the size are read before any of them can end the action, so one run logs every
  // one of the three that is wrong. The mapkey blocks are looked at only when these three are good
  // and runmapkeys is 1.
  const std::optional<std::u16string> csn = coordinateSystemName(c);
  const std::optional<std::u16string> pattern = patternName(c);
  const std::optional<double> size = codePixelSize(c);
  in.mapkeys = c.attribute(u"runmapkeys") == u"1";
  if (!csn || !pattern || !size || (in.mapkeys && !mapkeyBlocksComplete(c))) return InputStatus::kRefused;
  in.csn = *csn;
  in.pattern = *pattern;
  in.size = *size;
  switch (buildCodeText(c.action, c.model, in.text)) {
    case CodeTextStatus::kSubstitutionFailed: return InputStatus::kSubstitutionFailed;
    case CodeTextStatus::kRefused: return InputStatus::kRefused;
    case CodeTextStatus::kBuilt: break;
  }
  return InputStatus::kReady;
}

// Has to succeed before createDotMatrix, which passes in.csys on to the datum plane without a
// check of its own.
bool findCoordinateSystem(ActionContext& c, DotMatrixInput& in) {
  if (ProModelitemByNameInit(c.model, PRO_CSYS, in.csn.c_str(), &in.csys) == PRO_TK_NO_ERROR) return true;
  writeLogLine(u"Can't get the specified coordinate system", LOG_ERROR);
  return false;
}

// The layer, the point with its pattern and the plane, then the mapkeys; the layer is
// blanked at the end.
template <typename MakePattern>
void createDotMatrix(ActionContext& c, DotMatrixInput& in, MakePattern makePattern) {
  const std::u16string layerName = in.csn + u"_LAY";
  ProLayer layer{};
  ProName wanted{};
  // The target starts zeroed and coordinateSystemName has limited the length to 31, so a
  // terminator remains after the copied characters.
  std::copy(layerName.begin(), layerName.end(), wanted);
  if (const ProError status = ProLayerCreate(c.model, wanted, &layer); status != PRO_TK_NO_ERROR) {
    // A layer of that name from an earlier run takes the new items as well.
    if (status != PRO_TK_E_FOUND || ProModelitemByNameInit(c.model, PRO_LAYER, wanted, &layer) != PRO_TK_NO_ERROR) {
      writeLogLine(format("The layer %s cannot be created (%d); nothing is created", layerName,
                          static_cast<int>(status)),
                   LOG_ERROR);
      return;
    }
    writeLogIndented(format("The layer %s exists and takes the new items", layerName), LOG_INFO, 1);
  }
  {
    // The inner block keeps the redirection active for the point, the pattern, the plane and the
    // mapkeys, and ends it before the layer is blanked.
    const DefaultLayersOnto onto(layerName);
    ProFeature point{};
    // The point sits at the origin of the coordinate system, from which the table's offsets are
    // counted. Without a point makePattern is not called, but the plane is tried all the same; the
    // mapkeys need all three.
    bool made = createDatumPoint(c.model, in.csn, 0.0, 0.0, 0.0, in.csn + u"_PNT", &point) == PointResult::kCreated;
    made = made && makePattern(&point);
    ProFeature plane{};
    const bool planeMade =
        createDatumPlane(c.model, &in.csys, kPlaneThroughCsys, in.csn + u"_DTM", &plane) == PRO_TK_NO_ERROR;
    if (in.mapkeys) {
      if (made && planeMade)
        runMapkeyBlocks(c, &plane, &point);
      else
        writeLogLine(u"The mapkeys are not run: the point, its pattern or the plane was not created", LOG_WARNING);
    }
  }
  if (ProLayerDisplaystatusSet(&layer, PRO_LAYER_TYPE_BLANK) != PRO_TK_NO_ERROR)
    writeLogLine(format("The layer %s cannot be blanked", layerName), LOG_ERROR);
}

}  // namespace

// Walks the symbol row by row, which also fixes the order of the table rows. With 21 modules a
// side and d = 0.5, row 2 and column 3 read data[45]; if bit 0 is set, the result is x = 1.5, y =
// 1.0. Null data gives an empty list.
std::vector<CodeModule> qrPatternRows(int width, const unsigned char* data, double d) {
  std::vector<CodeModule> rows;
  if (!data) return rows;
  const long side = width < 0 ? -static_cast<long>(width) : width;
  for (long i = 0; i < side; ++i)
    for (long j = 0; j < side; ++j)
      if ((i != 0 || j != 0) && (data[static_cast<size_t>(i * side + j)] & 1))
        rows.push_back({static_cast<double>(j) * d, static_cast<double>(i) * d});
  return rows;
}

// The lookup by name comes before any element is made. That separates the two failures: after
// kNoCoordinateSystem the host was never asked for a feature, after kNotCreated the tree or the
// feature failed.
PointResult createDatumPoint(ProMdl model, std::u16string_view csysName, double x, double y, double z,
                             std::u16string_view pointName, ProFeature* feature) {
  const std::u16string name(csysName);
  ProModelitem csys{};
  if (ProModelitemByNameInit(model, PRO_CSYS, name.c_str(), &csys) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't find Coordinate system.", LOG_ERROR);
    return PointResult::kNoCoordinateSystem;
  }
  ProElement tree = newTree(kDatumPoint);
  addInteger(tree, kPointPlacement, 6);
  addInteger(tree, kPointPlacementType, 0);
  if (ProElement ref = addElement(tree, kPointCsys)) setReference(ref, &csys);
  addInteger(tree, kPointDimensioned, 1);
  ProElement point = addElement(addElement(tree, kPointList), kPoint);
  if (!pointName.empty()) addWideText(point, kPointName, pointName);
  addDouble(point, kPointX, x);
  addDouble(point, kPointY, y);
  addDouble(point, kPointZ, z);
  // The short circuit keeps a null tree from reaching createFromTree.
  if (!tree || createFromTree(model, tree, feature) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't create the point.", LOG_ERROR);
    return PointResult::kNotCreated;
  }
  return PointResult::kCreated;
}

// A null code is passed on as width 0 without data, for which qrPatternRows gives no rows.
bool createQrPointPattern(ProFeature* point, const QRcode* code, double d, std::u16string_view name) {
  return createPointPattern(point, qrPatternRows(code ? code->width : 0, code ? code->data : nullptr, d),
                            name);
}

bool createDataMatrixPointPattern(ProFeature* point, DmtxEncode* encoder, double d, std::u16string_view name) {
  if (!encoder || !encoder->image || !encoder->image->pxl) {
    writeLogLine(u"The Data Matrix code has no image: no pattern is created", LOG_ERROR);
    return false;
  }
  // dataMatrixModules samples one pixel per block of 5 x 5 and looks at its first byte, hence the
  // need for bytesPerPixel. In an image 70 pixels wide with d = 2, pixel 360 lies in block row 1
  // and block column 2; if it is 0, the table row is x = 6, y = 2.
  const int width = dmtxImageGetProp(encoder->image, DmtxPropWidth);
  const int height = dmtxImageGetProp(encoder->image, DmtxPropHeight);
  const int bytesPerPixel = dmtxImageGetProp(encoder->image, DmtxPropBytesPerPixel);
  return createPointPattern(point,
                            dataMatrixModules(encoder->image->pxl, width, height, bytesPerPixel, d), name);
}

int createQRdotmatrix(ActionContext& c) {
  DotMatrixInput in;
  switch (readInput(c, in)) {
    case InputStatus::kSubstitutionFailed: return kActionVersionMismatch;
    case InputStatus::kRefused: return kActionDone;
    case InputStatus::kReady: break;
  }
  // Tested before the cast to QRecLevel below, so that only levels the library knows reach it.
  const int level = readLeadingInteger(c.attribute(u"eclevel"));
  if (level < QR_ECLEVEL_L || level > QR_ECLEVEL_H) {
    writeLogLine(format("createQRdotmatrix: the error correction level %d is not from 0 to 3", level), LOG_ERROR);
    return kActionDone;
  }
  // Numbers up to 3 pass unchanged; 4 becomes 5 and 5 becomes 6.
  int hint = readLeadingInteger(c.attribute(u"encoding"));
  // The mode numbers of the list skip the library's internal structure mode.
  if (hint > 3) hint += 1;
  const int caseSensitive = readLeadingInteger(c.attribute(u"casesensitive")) != 0 ? 1 : 0;
  // Version 0 lets the library choose the smallest symbol that holds the text. The owner frees the
  // code on each return below, after createDotMatrix has finished reading its modules.
  const std::unique_ptr<QRcode, void (*)(QRcode*)> code(
      QRcode_encodeString(in.text.c_str(), 0, static_cast<QRecLevel>(level), static_cast<QRencodeMode>(hint),
                          caseSensitive),
      QRcode_free);
  if (!code) {
    writeLogLine(format("createQRdotmatrix: the text gives no QR code (mode %d, level %d); nothing is created", hint,
                        level),
                 LOG_ERROR);
    return kActionDone;
  }
  if (!findCoordinateSystem(c, in)) return kActionDone;
  createDotMatrix(c, in, [&](ProFeature* point) {
    return createQrPointPattern(point, code.get(), in.size, in.pattern);
  });
  return kActionDone;
}

int createDMdotmatrix(ActionContext& c) {
  DotMatrixInput in;
  switch (readInput(c, in)) {
    case InputStatus::kSubstitutionFailed: return kActionVersionMismatch;
    case InputStatus::kRefused: return kActionDone;
    case InputStatus::kReady: break;
  }
  // Here the lookup comes before the encoding, the other way round than in createQRdotmatrix; both
  // still precede the first change to the model.
  if (!findCoordinateSystem(c, in)) return kActionDone;
  DmtxEncode* encoder = dmtxEncodeCreate();
  if (!encoder) return kActionDone;
  // dmtxEncodeDestroy takes the address of a pointer, so the deleter hands it its own parameter.
  // The raw encoder used below is only borrowed from this owner.
  const std::unique_ptr<DmtxEncode, void (*)(DmtxEncode*)> owned(encoder, [](DmtxEncode* e) {
    dmtxEncodeDestroy(&e);
  });
  // The tilde stands for FNC1; the flip puts the image's first row at the bottom.
  dmtxEncodeSetProp(encoder, DmtxPropFnc1, '~');
  dmtxEncodeSetProp(encoder, DmtxPropImageFlip, DmtxFlipY);
  // The encoder takes a pointer to non-const unsigned bytes, which the string cannot give, hence
  // the copy.
  std::vector<unsigned char> input(in.text.begin(), in.text.end());
  if (dmtxEncodeDataMatrix(encoder, static_cast<int>(input.size()), input.data()) != DmtxPass || !encoder->image) {
    writeLogLine(u"createDMdotmatrix: the text gives no Data Matrix code; nothing is created", LOG_ERROR);
    return kActionDone;
  }
  createDotMatrix(c, in, [&](ProFeature* point) {
    return createDataMatrixPointPattern(point, encoder, in.size, in.pattern);
  });
  return kActionDone;
}

}  // namespace zam
