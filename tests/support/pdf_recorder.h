// A PDF library for tests: every call still goes to libharu, and what lands on a page
// is recorded (texts with their size, position and fill colour; rules; pictures), so
// that layout tests can compare positions exactly. Installed for its lifetime.
#pragma once

#include <string>
#include <vector>

#include "reports/info_pdf/info_pdf_writer.h"
#include "reports/info_pdf/pdf_library.h"

namespace zamtest {

// libharu's default page, A4 in whole points.
inline constexpr float kPageTop = 841;
inline constexpr float kPageRight = 595;

struct PdfMark {
  enum Kind { kText, kRule, kImage } kind;
  int page;  // from 1
  std::string text;
  float size;  // font size; line width of a rule
  float x, y;
  float red, green, blue;
  float x2 = 0, width = 0, height = 0;  // end of a rule; size of a picture
};

class PdfRecorder : public zam::PdfLibrary {
 public:
  PdfRecorder() { zam::setPdfLibrary(this); }
  ~PdfRecorder() override { zam::setPdfLibrary(nullptr); }

  HPDF_Doc newDocument(HPDF_Error_Handler handler) override {
    page_ = 0;
    handler_ = handler;
    refused_ = false;
    if (refuseDocument) return nullptr;
    return PdfLibrary::newDocument(handler);
  }
  void freeDocument(HPDF_Doc document) override {
    ++freed;
    PdfLibrary::freeDocument(document);
  }
  HPDF_Page addPage(HPDF_Doc document) override {
    touched();
    ++page_;
    // As the library does when it cannot add a page: its error callback hears of it and
    // the call answers no page.
    if (page_ == refusePage) {
      refused_ = true;
      if (handler_) handler_(HPDF_FAILD_TO_ALLOC_MEM, 0, nullptr);
      return nullptr;
    }
    return PdfLibrary::addPage(document);
  }
  float pageHeight(HPDF_Page page) override {
    touched();
    return PdfLibrary::pageHeight(page);
  }
  float pageWidth(HPDF_Page page) override {
    touched();
    return PdfLibrary::pageWidth(page);
  }
  void setRgbFill(HPDF_Page page, float red, float green, float blue) override {
    touched();
    fill_ = {red, green, blue};
    PdfLibrary::setRgbFill(page, red, green, blue);
  }
  HPDF_RGBColor rgbFill(HPDF_Page page) override {
    touched();
    return PdfLibrary::rgbFill(page);
  }
  void setLineWidth(HPDF_Page page, float width) override {
    touched();
    lineWidth_ = width;
    PdfLibrary::setLineWidth(page, width);
  }
  void setFontAndSize(HPDF_Page page, HPDF_Font font, float size) override {
    touched();
    size_ = size;
    PdfLibrary::setFontAndSize(page, font, size);
  }
  void beginText(HPDF_Page page) override {
    touched();
    PdfLibrary::beginText(page);
  }
  void textOut(HPDF_Page page, float x, float y, const char* text) override {
    touched();
    marks.push_back({PdfMark::kText, page_, text, size_, x, y, fill_.red, fill_.green, fill_.blue});
    PdfLibrary::textOut(page, x, y, text);
  }
  void endText(HPDF_Page page) override {
    touched();
    PdfLibrary::endText(page);
  }
  float textWidth(HPDF_Page page, const char* text) override {
    touched();
    return PdfLibrary::textWidth(page, text);
  }
  void moveTo(HPDF_Page page, float x, float y) override {
    touched();
    fromX_ = x;
    fromY_ = y;
    PdfLibrary::moveTo(page, x, y);
  }
  void lineTo(HPDF_Page page, float x, float y) override {
    touched();
    PdfMark mark{PdfMark::kRule, page_, {}, lineWidth_, fromX_, fromY_, 0, 0, 0};
    mark.x2 = x;
    marks.push_back(mark);
    PdfLibrary::lineTo(page, x, y);
  }
  void stroke(HPDF_Page page) override {
    touched();
    PdfLibrary::stroke(page);
  }
  HPDF_Image loadJpegImage(HPDF_Doc document, const char* path) override {
    touched();
    return PdfLibrary::loadJpegImage(document, path);
  }
  void drawImage(HPDF_Page page, HPDF_Image image, float x, float y, float width,
                 float height) override {
    touched();
    PdfMark mark{PdfMark::kImage, page_, {}, 0, x, y, 0, 0, 0};
    mark.width = width;
    mark.height = height;
    marks.push_back(mark);
    PdfLibrary::drawImage(page, image, x, y, width, height);
  }
  void useUtfEncodings(HPDF_Doc document) override {
    touched();
    PdfLibrary::useUtfEncodings(document);
  }
  void setCurrentEncoder(HPDF_Doc document, const char* encoder) override {
    touched();
    PdfLibrary::setCurrentEncoder(document, encoder);
  }
  const char* loadTrueTypeFont(HPDF_Doc document, const char* path, bool embed) override {
    touched();
    return PdfLibrary::loadTrueTypeFont(document, path, embed);
  }
  HPDF_Font getFont(HPDF_Doc document, const char* name, const char* encoder) override {
    touched();
    return PdfLibrary::getFont(document, name, encoder);
  }
  HPDF_STATUS saveToStream(HPDF_Doc document) override {
    touched();
    return PdfLibrary::saveToStream(document);
  }

  std::vector<PdfMark> of(PdfMark::Kind kind) const {
    std::vector<PdfMark> found;
    for (const auto& m : marks)
      if (m.kind == kind) found.push_back(m);
    return found;
  }
  std::vector<PdfMark> texts() const { return of(PdfMark::kText); }
  // The first text mark that reads `text`; a mark of page 0 when there is none.
  PdfMark text(const std::string& text) const {
    for (const auto& m : marks)
      if (m.kind == PdfMark::kText && m.text == text) return m;
    return {PdfMark::kText, 0, text, 0, 0, 0, 0, 0, 0};
  }
  int pages() const { return page_; }

  std::vector<PdfMark> marks;
  bool refuseDocument = false;
  int freed = 0;
  // The page (from 1) whose adding the library refuses, 0 none; and the calls that
  // reached the library after that refusal, freeing the document aside.
  int refusePage = 0;
  int callsAfterRefusal = 0;

 private:
  void touched() {
    if (refused_) ++callsAfterRefusal;
  }

  HPDF_Error_Handler handler_ = nullptr;
  bool refused_ = false;
  int page_ = 0;
  float size_ = 0, lineWidth_ = 0;
  zam::PdfColour fill_;
  float fromX_ = 0, fromY_ = 0;  // the start of the rule being drawn
};

}  // namespace zamtest
