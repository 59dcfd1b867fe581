// The page layer of the information PDF: one document at a time, a current page, a
// baseline that moves down the page, page breaks, a fill colour that every new page
// starts with, text in one TrueType font, rules, a picture of the model window.
#pragma once

#include <hpdf.h>

#include <string>
#include <string_view>

#include "foundation/messages/message_catalogue.h"

namespace zam {

struct PdfColour {
  float red = 0, green = 0, blue = 0;
};

// The process-wide state of the information PDF. An action clears the per-action
// fields at its start; the fill colour and the short view outlive it.
struct InfoPdfState {
  HPDF_Doc document = nullptr;
  HPDF_Page page = nullptr;
  float height = 0, width = 0;  // of the current page, in points
  float y = 0;                  // the baseline, points from the bottom edge
  HPDF_Font font = nullptr;
  PdfColour fill;
  int parameterFilterOn = 0;    // the feature parameters are filtered
  std::u16string filterText;    // patterns of the active parameter filter (the XML
                                // reader keeps at most 25999 characters of a value)
  int headingWritten = 0;       // the current feature's heading is on the page
  int featureMode = 0;          // feature parameters are being written
  int shortParameterView = 0;
  int remainingFeatures = 0, remainingNotes = 0;
  int familyInstances = 0;
  // The library reported an error for the document: it is in no state to take further
  // calls (some of them dereference what the failed call left unset), so none is made
  // until the document is freed.
  bool libraryFailed = false;
};

InfoPdfState& infoPdfState();
// The start of an action: heading flag, feature mode and countdowns cleared.
void clearInfoPdfActionState();

// Font sizes and the lowest baselines a line may start on.
constexpr float kPdfBreakBelow = 50;
constexpr float kPdfLargeBreakBelow = 100;
constexpr float kPdfLargeSize = 15;

// Creates the document; message 151 as an error when the library cannot.
bool createPdfDocument();
// libharu's error callback: "Status: %04X : %d" as a warning line; the document takes
// no further calls (InfoPdfState::libraryFailed).
void pdfErrorHandler(HPDF_STATUS error, HPDF_STATUS detail, void* data);
// Whether the document and its current page may take calls: both exist and the library
// has reported no error since the document was made. The writing calls below do
// nothing otherwise.
bool pdfUsable();
// A new current page in the remembered fill colour; its height and width are read.
void addPdfPage();
// Writes one line at (x, y), or at the top of a new page when y is too low for the
// size: below 50, or below 100 for sizes above 15. The baseline then becomes H - 50.
void writePdfText(std::string_view text, float size, HPDF_Font font, float x, float y);
void writePdfWideText(std::u16string_view text, float size, HPDF_Font font, float x, float y);
void writePdfMessage(msg::Id id, float size, HPDF_Font font, float x, float y);
// A horizontal rule of width 2; never a page break.
void drawPdfRule(float y, float xFrom, float xTo);
// A 160 by 120 point JPEG whose top edge is y; the file is deleted once embedded. A file
// that does not load keeps, and message 150 is a warning.
void drawPdfImage(const std::string& path, float x, float y);
// Writes the document to `path`; false (with an error line) when it could not.
bool savePdfDocument(const std::string& path);
void freePdfDocument();
// A 4 by 3 inch JPEG of the current window in the temporary folder: its path, empty
// when the picture could not be taken (message 229).
std::string takePdfScreenshot();

// Sets the fill colour of the page and remembers it for the pages that follow.
void setPdfFill(float red, float green, float blue);

}  // namespace zam
