/*
 * Forwards calls to libharu and holds the pointer that decides which object receives them. Callers
 * fetch the object through pdfLibrary() for their calls, so a replacement takes effect from the
 * next fetch. Errors are not handled here: libharu reports them to the handler given when the
 * document was created, and many wrappers drop the returned status. The one method with logic of
 * its own rewrites a font's character map inside the document, which has to happen before the
 * document is saved.
 */
#include "reports/info_pdf/pdf_library.h"

#include <hpdf_objects.h>
#include <hpdf_streams.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace zam {

// No user data is passed, so the handler has to find its state by itself.
HPDF_Doc PdfLibrary::newDocument(HPDF_Error_Handler handler) { return HPDF_New(handler, nullptr); }
void PdfLibrary::freeDocument(HPDF_Doc document) { HPDF_Free(document); }
void PdfLibrary::resetError(HPDF_Doc document) { HPDF_ResetError(document); }
HPDF_Page PdfLibrary::addPage(HPDF_Doc document) { return HPDF_AddPage(document); }
float PdfLibrary::pageHeight(HPDF_Page page) { return HPDF_Page_GetHeight(page); }
float PdfLibrary::pageWidth(HPDF_Page page) { return HPDF_Page_GetWidth(page); }
void PdfLibrary::setRgbFill(HPDF_Page page, float red, float green, float blue) {
  HPDF_Page_SetRGBFill(page, red, green, blue);
}
HPDF_RGBColor PdfLibrary::rgbFill(HPDF_Page page) { return HPDF_Page_GetRGBFill(page); }
void PdfLibrary::setLineWidth(HPDF_Page page, float width) { HPDF_Page_SetLineWidth(page, width); }
void PdfLibrary::setFontAndSize(HPDF_Page page, HPDF_Font font, float size) {
  HPDF_Page_SetFontAndSize(page, font, size);
}
void PdfLibrary::beginText(HPDF_Page page) { HPDF_Page_BeginText(page); }
void PdfLibrary::textOut(HPDF_Page page, float x, float y, const char* text) {
  HPDF_Page_TextOut(page, x, y, text);
}
void PdfLibrary::endText(HPDF_Page page) { HPDF_Page_EndText(page); }
float PdfLibrary::textWidth(HPDF_Page page, const char* text) { return HPDF_Page_TextWidth(page, text); }
void PdfLibrary::moveTo(HPDF_Page page, float x, float y) { HPDF_Page_MoveTo(page, x, y); }
void PdfLibrary::lineTo(HPDF_Page page, float x, float y) { HPDF_Page_LineTo(page, x, y); }
void PdfLibrary::stroke(HPDF_Page page) { HPDF_Page_Stroke(page); }
HPDF_Image PdfLibrary::loadJpegImage(HPDF_Doc document, const char* path) {
  return HPDF_LoadJpegImageFromFile(document, path);
}
void PdfLibrary::drawImage(HPDF_Page page, HPDF_Image image, float x, float y, float width,
                           float height) {
  HPDF_Page_DrawImage(page, image, x, y, width, height);
}
void PdfLibrary::useUtfEncodings(HPDF_Doc document) { HPDF_UseUTFEncodings(document); }
void PdfLibrary::setCurrentEncoder(HPDF_Doc document, const char* encoder) {
  HPDF_SetCurrentEncoder(document, encoder);
}
const char* PdfLibrary::loadTrueTypeFont(HPDF_Doc document, const char* path, bool embed) {
  return HPDF_LoadTTFontFromFile(document, path, embed ? HPDF_TRUE : HPDF_FALSE);
}
HPDF_Font PdfLibrary::getFont(HPDF_Doc document, const char* name, const char* encoder) {
  return HPDF_GetFont(document, name, encoder);
}
// Replaces the content of the font's existing map stream rather than adding a new object, so the
// font's reference to it stays valid. The checks come before any change: a font without a suitable
// stream is left as it was.
bool PdfLibrary::useIdentityToUnicode(HPDF_Font font) {
  if (!font) return false;
  auto* map = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(font, "ToUnicode", HPDF_OCLASS_DICT));
  // Only a memory stream can be emptied and refilled by the calls below.
  if (!map || !map->stream || map->stream->type != HPDF_STREAM_MEMORY) return false;
  std::string text =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // One range per high byte (a range may not cross one), surrogates left out; at most
  // 100 ranges a block.
  std::vector<int> highs;
  // Leaving out D8 to DF removes 8 of the 256 high bytes, so 248 ranges remain.
  for (int high = 0; high < 256; ++high)
    if (high < 0xD8 || high > 0xDF) highs.push_back(high);
  // The 248 ranges make three blocks, of 100, 100 and 48; each block must announce its exact
  // count.
  for (size_t first = 0; first < highs.size(); first += 100) {
    const size_t count = std::min<size_t>(100, highs.size() - first);
    text += std::to_string(count) + " beginbfrange\n";
    for (size_t i = first; i < first + count; ++i) {
      char line[32];
      // High byte 41 gives <4100> <41FF> <4100>: codes 4100 to 41FF map to the characters from
      // 4100 on, each to itself. A line takes 21 characters and the terminator, which fits the
      // buffer.
      std::snprintf(line, sizeof line, "<%02X00> <%02XFF> <%02X00>\n", highs[i], highs[i], highs[i]);
      text += line;
    }
    text += "endbfrange\n";
  }
  text += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  // Writing appends to a stream, so the old map has to be dropped first or both would stand in it.
  HPDF_MemStream_FreeData(map->stream);
  return HPDF_Stream_Write(map->stream, reinterpret_cast<const HPDF_BYTE*>(text.data()),
                           static_cast<HPDF_UINT>(text.size())) == HPDF_OK;
}

HPDF_STATUS PdfLibrary::saveToStream(HPDF_Doc document) { return HPDF_SaveToStream(document); }
HPDF_UINT32 PdfLibrary::streamSize(HPDF_Doc document) { return HPDF_GetStreamSize(document); }
// The size works both ways: the buffer's capacity goes in, the number of bytes read comes out.
HPDF_STATUS PdfLibrary::readFromStream(HPDF_Doc document, HPDF_BYTE* buffer, HPDF_UINT32* size) {
  return HPDF_ReadFromStream(document, buffer, size);
}

namespace {
// Not owned: whoever installs an object must keep it alive until another, or nullptr, takes its
// place.
PdfLibrary* installed = nullptr;
}  // namespace

// The default object is built on the first call and lives to the end of the process, installed
// replacement or not.
PdfLibrary& pdfLibrary() {
  static PdfLibrary haru;
  return installed ? *installed : haru;
}

void setPdfLibrary(PdfLibrary* library) { installed = library; }

}  // namespace zam
