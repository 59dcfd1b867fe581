// The calls of the PDF library that the information sheet makes, behind one seam: the
// production object passes each call to libharu, a test object derived from it can
// record what lands on which page (text, size, position, colour) and make a call fail.
#pragma once

#include <hpdf.h>

namespace zam {

class PdfLibrary {
 public:
  virtual ~PdfLibrary() = default;

  virtual HPDF_Doc newDocument(HPDF_Error_Handler handler);
  virtual void freeDocument(HPDF_Doc document);
  // Clears the error number a failed call left in the document.
  virtual void resetError(HPDF_Doc document);
  virtual HPDF_Page addPage(HPDF_Doc document);
  virtual float pageHeight(HPDF_Page page);
  virtual float pageWidth(HPDF_Page page);
  virtual void setRgbFill(HPDF_Page page, float red, float green, float blue);
  virtual HPDF_RGBColor rgbFill(HPDF_Page page);
  virtual void setLineWidth(HPDF_Page page, float width);
  virtual void setFontAndSize(HPDF_Page page, HPDF_Font font, float size);
  virtual void beginText(HPDF_Page page);
  virtual void textOut(HPDF_Page page, float x, float y, const char* text);
  virtual void endText(HPDF_Page page);
  virtual float textWidth(HPDF_Page page, const char* text);
  virtual void moveTo(HPDF_Page page, float x, float y);
  virtual void lineTo(HPDF_Page page, float x, float y);
  virtual void stroke(HPDF_Page page);
  virtual HPDF_Image loadJpegImage(HPDF_Doc document, const char* path);
  virtual void drawImage(HPDF_Page page, HPDF_Image image, float x, float y, float width,
                         float height);
  virtual void useUtfEncodings(HPDF_Doc document);
  virtual void setCurrentEncoder(HPDF_Doc document, const char* encoder);
  // The font's name for getFont, or nullptr when the file is no TrueType font.
  virtual const char* loadTrueTypeFont(HPDF_Doc document, const char* path, bool embed);
  virtual HPDF_Font getFont(HPDF_Doc document, const char* name, const char* encoder);
  // Gives a font of the UTF-8 encoder the character map readers need. The library hands
  // such a font its encoding map as its ToUnicode map, which readers refuse ("Invalid
  // 'begincidrange' operator in ToUnicode CMap") and so cannot tell what its texts
  // say. Its codes are the characters' UTF-16 values (one unit each), so the map is the
  // identity; the font's map stream is written anew with it. False when the font has no
  // such stream or it cannot be written.
  virtual bool useIdentityToUnicode(HPDF_Font font);
  // The whole document as PDF bytes in memory, for a write that never leaves half a file.
  virtual HPDF_STATUS saveToStream(HPDF_Doc document);
  virtual HPDF_UINT32 streamSize(HPDF_Doc document);
  virtual HPDF_STATUS readFromStream(HPDF_Doc document, HPDF_BYTE* buffer, HPDF_UINT32* size);
};

// The library in use: libharu itself unless a test installed its own.
PdfLibrary& pdfLibrary();
// nullptr puts libharu back.
void setPdfLibrary(PdfLibrary* library);

}  // namespace zam
