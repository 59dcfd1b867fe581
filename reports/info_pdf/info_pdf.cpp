// The information PDF: a sheet about the model of the current step, with a header
// (name, date, folder, picture of the window) and the sections the action switches on.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>

#include "engine/frame/attribute_text.h"
#include "foundation/settings/helpers.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "reports/exports/export_frame.h"
#include "reports/info_pdf/font_file.h"
#include "reports/info_pdf/info_pdf_sections.h"
#include "reports/info_pdf/pdf_library.h"
#include "system/codepage.h"
#include "system/files.h"
#include "system/process.h"
#include "toolkit/session/core.h"
#include "toolkit/materials/materials.h"
#include "toolkit/models/model_info.h"
#include "toolkit/parameters/parameters.h"
#include "toolkit/session/session.h"
#include "toolkit/materials/solid_properties.h"
#include "toolkit/materials/unit_systems.h"

namespace zam {

namespace {

constexpr float kMargin = 50;
constexpr float kDataSize = 10;
constexpr float kHeadingSize = 20;
constexpr float kLabelSize = 14;
constexpr float kSubheadingSize = 15;
constexpr const char* kDefaultFont = "FreeSans.ttf";
constexpr const char* kEncoder = "UTF-8";
// A line of user text may be as long as a line of a value the list holds; longer ones
// become "FAILURE" with an error line.
constexpr size_t kUserTextCapacity = 26000;

bool isTrue(const ActionContext& c, std::u16string_view name) { return c.attribute(name) == u"true"; }

void setBlack() { setPdfFill(0, 0, 0); }
void setBlue() { setPdfFill(0, 0, 1); }

// Frees the document on every road out of the handler, saved or not.
struct DocumentRelease {
  ~DocumentRelease() { freePdfDocument(); }
};

std::u16string localDateTime() {
  std::tm calendar{};
  if (toLocalTime(calendar, getTime()) != 0) return {};
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &calendar);
  return fromUtf8(text);
}

// The folder the model was read from; empty when its origin is unknown.
std::u16string modelFolder(ProMdl model) {
  ProPath origin{};
  if (!model || ProMdlOriginGet(model, origin) != PRO_TK_NO_ERROR || !origin[0]) return {};
  ProPath folder{};
  ProMdlName name{};
  ProMdlExtension extension{};
  int version = 0;
  if (ProFileMdlnameParse(origin, folder, name, extension, &version) != PRO_TK_NO_ERROR) return {};
  return folder;
}

bool endsWithPdf(std::u16string_view name) {
  return name.size() >= 4 && sys::equalsIgnoreCase(name.substr(name.size() - 4), u".pdf");
}

// The font of the action: the `font` file, else FreeSans.ttf in the tool folder; nullptr
// (with an error line) when the file is missing or no TrueType font.
HPDF_Font loadFont(const ActionContext& c) {
  InfoPdfState& s = infoPdfState();
  std::string path = toUtf8(c.attribute(u"font"));
  if (path.empty()) path = getBinPath() + kDefaultFont;
  std::replace(path.begin(), path.end(), '\\', '/');
  const std::u16string shown = fromUtf8(path);
  // Read through the file services, so that a file refused for reading counts as missing
  // as any other file the plug-in reads does; and checked before the library sees it,
  // which trusts the file's tables and ends the process on some that are not sound.
  const std::optional<std::string> bytes = sys::readWholeFile(path);
  if (!bytes || sys::isDirectory(path)) {
    writeLogLine(format("The font %s cannot be loaded", shown), LOG_ERROR);
    return nullptr;
  }
  if (const std::string problem = trueTypeFontProblem(*bytes); !problem.empty()) {
    writeLogLine(format("The font %s cannot be loaded: %s", shown, fromUtf8(problem)), LOG_ERROR);
    return nullptr;
  }
  PdfLibrary& pdf = pdfLibrary();
  if (pdfUsable()) pdf.setCurrentEncoder(s.document, kEncoder);
  const char* name = pdfUsable() ? pdf.loadTrueTypeFont(s.document, path.c_str(), true) : nullptr;
  HPDF_Font font = name && pdfUsable() ? pdf.getFont(s.document, name, kEncoder) : nullptr;
  // Readers take the texts of the sheet from the font's character map.
  const bool mapped = font && pdfUsable() && pdf.useIdentityToUnicode(font);
  if (!font || !pdfUsable()) {
    writeLogLine(format("The font %s cannot be loaded", shown), LOG_ERROR);
    return nullptr;
  }
  if (!mapped)
    writeLogLine(format("The character map of the font %s could not be written", shown), LOG_WARNING);
  return font;
}

void writeHeader(const ActionContext& c) {
  InfoPdfState& s = infoPdfState();
  PdfLibrary& pdf = pdfLibrary();
  writePdfWideText(c.modelName, 18, s.font, kMargin, s.height - 50);
  const std::string date = toUtf8(localDateTime());
  // Measured at the size it is written in, so that it ends at the right margin.
  float dateWidth = 0;
  if (pdfUsable()) pdf.setFontAndSize(s.page, s.font, kDataSize);
  if (pdfUsable()) dateWidth = pdf.textWidth(s.page, date.c_str());
  writePdfText(date, kDataSize, s.font, s.width - kMargin - dateWidth, s.height - 50);
  drawPdfRule(s.height - 60, kMargin, s.width - kMargin);
  if (isTrue(c, u"image")) {
    writeLogIndented(u"Create Image", LOG_INFO, 1);
    const std::string picture = takePdfScreenshot();
    writeLogIndented(fromUtf8(picture), LOG_INFO, 1);
    if (FILE* file = picture.empty() ? nullptr : sys::openFile(picture, "rb")) {
      std::fclose(file);
      drawPdfImage(picture, s.width - 210, s.height - 70);
    }
  }
  writePdfWideText(modelFolder(c.model), kDataSize, s.font, kMargin, s.height - 75);
  s.y = s.height - 100;
}

void writeUnits(ProMdl model) {
  InfoPdfState& s = infoPdfState();
  writeLogIndented(u"Report unit system", LOG_INFO, 1);
  ProUnitsystem system{};
  const bool known = ProMdlPrincipalunitsystemGet(model, &system) == PRO_TK_NO_ERROR;
  const struct {
    msg::Id label;
    ProUnitType kind;
  } lines[] = {{msg::kLengthLabel, PRO_UNITTYPE_LENGTH},
               {msg::kMassLabel, PRO_UNITTYPE_MASS},
               {msg::kTempLabel, PRO_UNITTYPE_TEMPERATURE},
               {msg::kTimeLabel, PRO_UNITTYPE_TIME}};
  bool first = true;
  for (const auto& line : lines) {
    if (!first) s.y -= 20;
    first = false;
    ProName unit{};
    if (known) ProUnitsystemUnitGet(&system, line.kind, unit);
    pdfCell(getMessageText(line.label), kLabelSize, kMargin);
    pdfCell(unit, kLabelSize, 100);
  }
}

// 0, or the toolkit status of an accuracy that cannot be read.
int writeAccuracy(ProMdl model) {
  writeLogIndented(u"Report accuracy", LOG_INFO, 1);
  ProAccuracyType type{};
  double value = 0;
  if (const ProError status = ProSolidAccuracyGet(model, &type, &value)) {
    writeLogLine(format("Accuracy - Error number: %d", static_cast<int>(status)), LOG_ERROR);
    return status;
  }
  infoPdfState().y -= 20;
  if (type == 1 || type == 2)
    pdfCell(getMessageText(type == 1 ? msg::kAccuracyTypeRelative : msg::kAccuracyTypeAbsolute),
            kLabelSize, kMargin);
  else
    writeLogMessage(msg::kAccuracyTypeError, LOG_ERROR);
  pdfLine(std::u16string(getMessageText(msg::kAccuracyValueLabel)) + format(" %f", value), 20,
          kLabelSize, kMargin);
  return 0;
}

void writeCustomText(const ActionContext& c) {
  writeLogIndented(u"Write custom text", LOG_INFO, 1);
  pdfHeading(getMessageText(msg::kUserCustomizedText), 25);
  const XmlText count = c.attribute(u"custextc");
  const int lines = attributeNumber(count);
  if (!count.empty() && (count[0] < u'0' || count[0] > u'9'))
    writeLogLine(format("custextc is no number: %s", std::u16string(count)), LOG_WARNING);
  for (int i = 0; i < lines; ++i) {
    const XmlAttribute* line = c.find(format("custext_%d", i));
    if (!line) {
      writeLogLine(u"<ZAM> NULL", LOG_ERROR);
      continue;
    }
    std::u16string text;
    substitutePlaceholders(text, kUserTextCapacity, line->value, c.model);
    pdfLine(text, 20, kDataSize, 100);
  }
  pdfSectionEnd();
}

void writeMaterials(const ActionContext& c) {
  ProMaterial current{};
  if (ProMaterialCurrentGet(c.model, &current) != PRO_TK_NO_ERROR) return;
  pdfHeading(getMessageText(msg::kMaterials), 25);
  if (isTrue(c, u"actMaterials")) {
    writeLogIndented(u"Report active materials", LOG_INFO, 1);
    pdfLine(u"Active", 20, kSubheadingSize, kMargin);
    pdfLine(current.matl_name, 20, kDataSize, 100);
  }
  if (isTrue(c, u"materialsInModel")) {
    writeLogIndented(u"Report all materials", LOG_INFO, 1);
    pdfLine(u"All in model", 20, kSubheadingSize, kMargin);
    ProName* names = nullptr;
    if (ProPartMaterialsGet(c.model, &names) == PRO_TK_NO_ERROR) {
      int count = 0;
      ProArraySizeGet(names, &count);
      for (int i = 0; i < count; ++i) pdfLine(names[i], 20, kDataSize, 100);
      ProArrayFree(reinterpret_cast<void**>(&names));
    }
  }
  pdfSectionEnd();
}

// The document's page, font and sections; the status the handler answers.
int writeDocument(ActionContext& c, ProMdlType type) {
  InfoPdfState& s = infoPdfState();
  PdfLibrary& pdf = pdfLibrary();
  addPdfPage();
  if (pdfUsable()) pdf.setLineWidth(s.page, 1);
  if (pdfUsable()) pdf.useUtfEncodings(s.document);
  if (!pdfUsable()) {
    writeLogLine(u"The PDF library cannot start the document", LOG_ERROR);
    return kInfoPdfDataFailed;
  }
  s.font = loadFont(c);
  if (!s.font) return kInfoPdfDataFailed;
  writeHeader(c);

  if (isTrue(c, u"units")) writeUnits(c.model);
  if (isTrue(c, u"accuracy") && type != PRO_MDL_MFG)
    if (const int status = writeAccuracy(c.model)) return status;
  s.y -= 5;
  drawPdfRule(s.y, kMargin, s.width - kMargin);

  if (isTrue(c, u"customText")) writeCustomText(c);
  writeLogLine(u"Check Ctext", LOG_DEBUG);
  if (isTrue(c, u"actMaterials") || isTrue(c, u"materialsInModel")) writeMaterials(c);
  writeLogLine(u"Check Materials", LOG_DEBUG);

  ProModelitem modelItem{};
  if (ProMdlToModelitem(c.model, &modelItem) != PRO_TK_NO_ERROR) {
    writeLogLine(u"The model cannot be read as an item", LOG_ERROR);
    return kInfoPdfDataFailed;
  }
  if (isTrue(c, u"parameter"))
    if (const int status = writeParameterSection(c, modelItem)) return status;
  writeLogLine(u"Check Params", LOG_DEBUG);
  if (isTrue(c, u"keParameter"))
    if (const int status = writeFeatureParameterSection(c)) return status;
  writeLogLine(u"Check KE Params", LOG_DEBUG);
  if (isTrue(c, u"rels"))
    if (const int status = writeRelationSection(c)) return status;
  writeLogLine(u"Check Rels", LOG_DEBUG);
  writeListSections(c);
  return 0;
}

}  // namespace

void pdfCell(std::u16string_view text, float size, float x) {
  InfoPdfState& s = infoPdfState();
  writePdfWideText(text, size, s.font, x, s.y);
}

void pdfLine(std::u16string_view text, float step, float size, float x) {
  infoPdfState().y -= step;
  pdfCell(text, size, x);
}

void pdfHeading(std::u16string_view text, float step) {
  setBlue();
  pdfLine(text, step, kHeadingSize, kMargin);
  setBlack();
}

void pdfSubheading(std::u16string_view text, float step, float x) {
  setBlue();
  pdfLine(text, step, kSubheadingSize, x);
  setBlack();
}

void pdfSectionEnd() {
  InfoPdfState& s = infoPdfState();
  s.y -= 5;
  drawPdfRule(s.y, kMargin, s.width - kMargin);
}

int writeInformationPDF(ActionContext& c) {
  ProMdlType type = PRO_MDL_UNUSED;
  if (c.model) ProMdlTypeGet(c.model, &type);
  clearInfoPdfActionState();
  // Without a folder the sheet goes where the frame starts: the model's folder.
  const bool fromModel = isTrue(c, u"folderFromModel") || !c.find(u"folder");
  const std::u16string folder =
      substitutePathText(fromModel ? u"@mdlpath@" : std::u16string(c.attribute(u"folder")), c.model,
                         kPathCapacity, u"reports");
  std::u16string name;
  // A name that is empty once substituted would be a file called ".pdf".
  if (substituteFileName(name, kPathCapacity, c.attribute(u"file"), c.model) != 0 || name.empty() ||
      name == kSubstitutionFailure) {
    writeLogLine(format("The file name of the PDF %s could not be built", c.attribute(u"file")), LOG_ERROR);
    return kInfoPdfDataFailed;
  }
  if (!endsWithPdf(name)) name += u".pdf";
  // Without a folder the name alone would land wherever the process happens to be.
  if (folder.empty() || (!fromModel && !sys::isDirectory(toUtf8(folder)))) {
    writeLogMessage(msg::kPathNotExisting, LOG_ERROR);
    // The specified line names no folder; the user needs the one it looked for.
    const std::u16string given = fromModel ? std::u16string(u"@mdlpath@")
                                           : std::u16string(c.attribute(u"folder"));
    if (folder.empty() && given.empty())
      writeLogMessage(msg::kInfoPdfNamesNoFolder, LOG_ERROR);
    else
      writeLogLine(formatMessage(msg::kFolderDoesNotExist, folder.empty() ? given : folder),
                   LOG_ERROR);
    return kInfoPdfDataFailed;
  }
  if (!fromModel && !sys::isWritableFolder(toUtf8(folder))) {
    writeLogMessage(msg::kNoWritePermissionForPath, LOG_ERROR);
    return kInfoPdfDataFailed;
  }
  std::string path = toUtf8(joinFolderAndName(folder, name));
  std::replace(path.begin(), path.end(), '\\', '/');

  InfoPdfState& s = infoPdfState();
  if (const XmlAttribute* shortView = c.find(u"parameter_sv"))
    s.shortParameterView = shortView->value == u"true" ? 1 : 0;

  if (!createPdfDocument()) return kInfoPdfDataFailed;
  DocumentRelease release;
  if (const int status = writeDocument(c, type)) return status;

  writeLogIndented(u"save the report to file", LOG_INFO, 1);
  writeLogIndented(fromUtf8(path), LOG_INFO, 1);
  if (!savePdfDocument(path)) return kInfoPdfDataFailed;
  writeLogLine(u"Check Save", LOG_DEBUG);
  if (isTrue(c, u"oaw")) {
    writeLogIndented(u"start pdf", LOG_INFO, 1);
    sys::openWithProgram(path);
  }
  return kActionDone;
}

}  // namespace zam
