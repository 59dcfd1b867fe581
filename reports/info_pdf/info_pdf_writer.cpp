/*
 * Keeps one PDF document and its current page in a single shared state and does all drawing on it.
 * A document is created, given a page, written to, saved and freed, in that order; until a page
 * exists the writing calls do nothing. The library reports errors through a callback that raises a
 * flag in the state, and the writing calls test that flag between library calls, so one error
 * silences the rest of the document. Text that would start too low opens a new page and moves the
 * shared baseline there, so callers must read the baseline from the state.
 */
#include "reports/info_pdf/info_pdf_writer.h"

#include <algorithm>
#include <vector>

#include "foundation/settings/helpers.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "reports/exports/image_exports.h"
#include "reports/info_pdf/pdf_library.h"
#include "system/files.h"
#include "toolkit/exports/raster.h"
#include "toolkit/session/session.h"

namespace zam {

namespace {

constexpr float kRuleWidth = 2;
constexpr float kImageWidth = 160;
constexpr float kImageHeight = 120;
constexpr const char* kScreenshotName = "pdf_image.jpg";

}  // namespace

InfoPdfState& infoPdfState() {
  static InfoPdfState state;
  return state;
}

// The document, font, baseline, fill colour and filter fields are left alone, so this neither
// opens nor ends a document.
void clearInfoPdfActionState() {
  InfoPdfState& s = infoPdfState();
  s.headingWritten = 0;
  s.featureMode = 0;
  s.remainingFeatures = 0;
  s.remainingNotes = 0;
}

// Runs inside the library call that failed, so the flag is already up when that call returns and a
// pdfUsable test right after it sees the error.
void pdfErrorHandler(HPDF_STATUS error, HPDF_STATUS detail, void* /*data*/) {
  writeLogLine(format("Status: %04X : %d", static_cast<unsigned>(error), static_cast<int>(detail)),
               LOG_WARNING);
  infoPdfState().libraryFailed = true;
}

// The flag is cleared before the library is called, so that an error raised during creation is not
// wiped out. The page is reset as well, so an addPdfPage must follow before anything can be
// written.
bool createPdfDocument() {
  InfoPdfState& s = infoPdfState();
  s.libraryFailed = false;
  s.document = pdfLibrary().newDocument(pdfErrorHandler);
  s.page = nullptr;
  if (!s.document) writeLogMessage(msg::kCannotCreatePdfObject, LOG_ERROR);
  return s.document != nullptr;
}

bool pdfUsable() {
  const InfoPdfState& s = infoPdfState();
  return s.document && s.page && !s.libraryFailed;
}

// Does not touch the baseline; whoever adds a page must place it.
void addPdfPage() {
  InfoPdfState& s = infoPdfState();
  if (!s.document || s.libraryFailed) return;
  s.page = pdfLibrary().addPage(s.document);
  if (!pdfUsable()) return;
  s.height = pdfLibrary().pageHeight(s.page);
  s.width = pdfLibrary().pageWidth(s.page);
  // A new PDF page starts in black, so the remembered colour has to be set again or a text running
  // over the page end would change colour.
  pdfLibrary().setRgbFill(s.page, s.fill.red, s.fill.green, s.fill.blue);
}

void setPdfFill(float red, float green, float blue) {
  InfoPdfState& s = infoPdfState();
  if (!pdfUsable()) return;
  pdfLibrary().setRgbFill(s.page, red, green, blue);
  // The colour remembered is the one the page reports, not the arguments.
  const HPDF_RGBColor now = pdfLibrary().rgbFill(s.page);
  s.fill = {now.r, now.g, now.b};
}

void writePdfText(std::string_view text, float size, HPDF_Font font, float x, float y) {
  InfoPdfState& s = infoPdfState();
  if (!pdfUsable()) return;
  // At y 80 a text of size 10 or 15 stays on the page, while one of size 20 moves to the next. On
  // a new page 842 high it lands at 792.
  if (y < kPdfBreakBelow || (y < kPdfLargeBreakBelow && size > kPdfLargeSize)) {
    addPdfPage();
    if (!pdfUsable()) return;
    // The shared baseline moves too, so the following lines count down from the new page's top.
    s.y = s.height - kPdfBreakBelow;
    y = s.y;
  }
  PdfLibrary& pdf = pdfLibrary();
  // Each call may be the one the library refuses; none follows it.
  pdf.setLineWidth(s.page, 1);
  if (!pdfUsable()) return;
  pdf.setFontAndSize(s.page, font, size);
  if (!pdfUsable()) return;
  pdf.beginText(s.page);
  if (!pdfUsable()) return;
  // The library needs a terminated string, which a view does not promise.
  const std::string line(text);
  pdf.textOut(s.page, x, y, line.c_str());
  if (!pdfUsable()) return;
  pdf.endText(s.page);
}

void writePdfWideText(std::u16string_view text, float size, HPDF_Font font, float x, float y) {
  writePdfText(toUtf8(text), size, font, x, y);
}

void writePdfMessage(msg::Id id, float size, HPDF_Font font, float x, float y) {
  writePdfWideText(getMessageText(id), size, font, x, y);
}

void drawPdfRule(float y, float xFrom, float xTo) {
  InfoPdfState& s = infoPdfState();
  if (!pdfUsable()) return;
  PdfLibrary& pdf = pdfLibrary();
  pdf.setLineWidth(s.page, kRuleWidth);
  if (!pdfUsable()) return;
  pdf.moveTo(s.page, xFrom, y);
  if (!pdfUsable()) return;
  pdf.lineTo(s.page, xTo, y);
  if (!pdfUsable()) return;
  pdf.stroke(s.page);
}

void drawPdfImage(const std::string& path, float x, float y) {
  InfoPdfState& s = infoPdfState();
  if (!pdfUsable()) return;
  PdfLibrary& pdf = pdfLibrary();
  HPDF_Image image = pdf.loadJpegImage(s.document, path.c_str());
  if (!image) {
    writeLogMessage(msg::kCannotCreateImage, LOG_WARNING);
    // The failed load leaves its error number in the document; cleared, so that no later
    // call (the save among them) can take it for its own. A picture that did not load
    // is the one error the document goes on after: the load touched nothing of it.
    pdf.resetError(s.document);
    s.libraryFailed = false;
    return;
  }
  if (!pdfUsable()) return;
  // PDF coordinates grow upwards and an image is placed by its lower left corner: with y at 700
  // the picture spans 580 to 700.
  pdf.drawImage(s.page, image, x, y - kImageHeight, kImageWidth, kImageHeight);
  sys::removeFile(path);
}

bool savePdfDocument(const std::string& path) {
  InfoPdfState& s = infoPdfState();
  PdfLibrary& pdf = pdfLibrary();
  // Written whole through a temporary file: a document that fails half way leaves an
  // earlier report of the same name as it was.
  std::string bytes;
  // Saving can itself raise an error through the callback, so the flag is tested before and after
  // it.
  if (s.document && !s.libraryFailed && pdf.saveToStream(s.document) == HPDF_OK && !s.libraryFailed) {
    bytes.resize(s.libraryFailed ? 0 : pdf.streamSize(s.document));
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size());
    const HPDF_STATUS read = s.libraryFailed || size == 0
                                 ? HPDF_STREAM_EOF
                                 : pdf.readFromStream(s.document, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
    // Reaching the end of the stream is a normal result of reading all of it. The size then holds
    // the bytes really read, and any other outcome sets it to 0.
    if ((read != HPDF_OK && read != HPDF_STREAM_EOF) || s.libraryFailed) size = 0;
    bytes.resize(size);
  }
  // Every failure above ends in an empty buffer, so this one test covers them all.
  if (bytes.empty()) {
    writeLogLine(u"The PDF document could not be built", LOG_ERROR);
    return false;
  }
  if (!sys::writeWholeFileAtomically(path, bytes)) {
    writeLogLine(format("The PDF file %s could not be written", fromUtf8(path)), LOG_ERROR);
    return false;
  }
  return true;
}

// The page and font belong to the document and go with it, so their pointers are cleared too.
// Clearing the flag lets the next document start afresh.
void freePdfDocument() {
  InfoPdfState& s = infoPdfState();
  if (s.document) pdfLibrary().freeDocument(s.document);
  s.document = nullptr;
  s.page = nullptr;
  s.font = nullptr;
  s.libraryFailed = false;
}

std::string takePdfScreenshot() {
  std::string path = getTempPath() + kScreenshotName;
  std::replace(path.begin(), path.end(), '\\', '/');
  // The name is the same each time, so a picture left from before is removed first.
  if (sys::fileExists(path)) sys::removeFile(path);
  int window = -1;
  const bool haveWindow = ProWindowCurrentGet(&window) == PRO_TK_NO_ERROR;
  // The small surfaces are hidden only for the picture. The returned value is needed to bring them
  // back, so no path may leave before the restore below.
  const SkippedSurfaces surfaces = showSmallSurfaces(false);
  const std::u16string widePath = fromUtf8(path);
  const bool written =
      haveWindow && ProRasterFileWrite(window, PRO_RASTER_JPEG, 4.0, 3.0, PRO_DPI_600,
                                       PRO_RASTERDEPTH_24, widePath.c_str()) == PRO_TK_NO_ERROR;
  if (written) writeLogIndentedMessage(msg::kExportCompleted, LOG_INFO, 1);
  else writeLogMessage(msg::kExportJpgFailed, LOG_WARNING);
  restoreSmallSurfaces(surfaces);
  return written ? path : std::string();
}

}  // namespace zam
