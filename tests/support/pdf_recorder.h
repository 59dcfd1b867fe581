// A PDF library for tests: every call still goes to libharu, and what lands on a page
// is recorded (texts with their size, position and fill colour; rules; pictures), so
// that layout tests can compare positions exactly. Installed for its lifetime.
#pragma once

#include <string>
#include <vector>

#include "reports/info_pdf/info_pdf_writer.h"
#include "reports/info_pdf/pdf_library.h"

namespace zamtest {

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
    if (refuseDocument) return nullptr;
    return PdfLibrary::newDocument(handler);
  }
  void freeDocument(HPDF_Doc document) override {
    ++freed;
    PdfLibrary::freeDocument(document);
  }
  HPDF_Page addPage(HPDF_Doc document) override {
    ++page_;
    return PdfLibrary::addPage(document);
  }
  void setRgbFill(HPDF_Page page, float red, float green, float blue) override {
    fill_ = {red, green, blue};
    PdfLibrary::setRgbFill(page, red, green, blue);
  }
  void setLineWidth(HPDF_Page page, float width) override {
    lineWidth_ = width;
    PdfLibrary::setLineWidth(page, width);
  }
  void setFontAndSize(HPDF_Page page, HPDF_Font font, float size) override {
    size_ = size;
    PdfLibrary::setFontAndSize(page, font, size);
  }
  void textOut(HPDF_Page page, float x, float y, const char* text) override {
    marks.push_back({PdfMark::kText, page_, text, size_, x, y, fill_.red, fill_.green, fill_.blue});
    PdfLibrary::textOut(page, x, y, text);
  }
  void moveTo(HPDF_Page page, float x, float y) override {
    fromX_ = x;
    fromY_ = y;
    PdfLibrary::moveTo(page, x, y);
  }
  void lineTo(HPDF_Page page, float x, float y) override {
    PdfMark mark{PdfMark::kRule, page_, {}, lineWidth_, fromX_, fromY_, 0, 0, 0};
    mark.x2 = x;
    marks.push_back(mark);
    PdfLibrary::lineTo(page, x, y);
  }
  void drawImage(HPDF_Page page, HPDF_Image image, float x, float y, float width,
                 float height) override {
    PdfMark mark{PdfMark::kImage, page_, {}, 0, x, y, 0, 0, 0};
    mark.width = width;
    mark.height = height;
    marks.push_back(mark);
    PdfLibrary::drawImage(page, image, x, y, width, height);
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

 private:
  int page_ = 0;
  float size_ = 0, lineWidth_ = 0;
  zam::PdfColour fill_;
  float fromX_ = 0, fromY_ = 0;  // the start of the rule being drawn
};

}  // namespace zamtest
