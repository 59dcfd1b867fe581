/*
 * Checks the pictures a simulated host makes of its windows: JPEG rasters, TIFF prints, the colour
 * settings behind them, and the window and drawing sheet queries. The fixture adds a box model and
 * opens a window on it before each test body, and its helpers turn a path and a few options into
 * an export call. The tests then decode the file with gd or libtiff and compare it with the last
 * entry in the session's export list. Refused calls are judged by their status and by what stays
 * unchanged: an empty temporary folder, an empty export list, the old colours and counts.
 */
#include <gd.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "session/builder.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "system/files.h"
#include "toolkit/toolkit.h"

namespace {

using zamtest::HostTest;

// Lets the unique_ptr release a gd image with gdImageDestroy, since gd allocates it and plain
// delete would not match. The deleter is not run for a null pointer, so a failed decode needs no
// special care.
struct GdImageFree {
  void operator()(gdImagePtr image) const { gdImageDestroy(image); }
};
using Image = std::unique_ptr<gdImage, GdImageFree>;

// Takes the bytes by value because gd wants a non-const pointer. gd returns null for data it
// cannot decode, so the result has to be tested before its size or pixels are read.
Image decodeJpeg(std::string bytes) {
  return Image(gdImageCreateFromJpegPtr(static_cast<int>(bytes.size()), bytes.data()));
}

struct Colour {
  int r, g, b;
};
// The image must not be null. gd packs the colour into one int, and the macros split it into
// channels of 0 to 255.
Colour pixel(const Image& image, int x, int y) {
  const int c = gdImageGetTrueColorPixel(image.get(), x, y);
  return {gdTrueColorGetRed(c), gdTrueColorGetGreen(c), gdTrueColorGetBlue(c)};
}

// What libtiff reads of a page: size, samples and resolution.
struct TiffPage {
  // TIFFGetField takes its outputs as untyped variadic arguments, so these widths must match what
  // libtiff stores for each tag: 32 bits for the dimensions, 16 for samples and photometric, float
  // for the resolution. A wrong type would compile and corrupt memory.
  uint32_t width = 0, height = 0;
  uint16_t samples = 0, photometric = 0;
  float xResolution = 0;
};

// Gives nullopt both when the file does not open and when a row fails to decode, so a value means
// the pixel data was readable and not just the header. A tag the file lacks leaves its field at
// zero.
std::optional<TiffPage> readTiff(const std::string& path) {
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (!tiff) return std::nullopt;
  TiffPage page;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &page.width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &page.height);
  TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &page.samples);
  TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &page.photometric);
  TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &page.xResolution);
  // Every row decodes.
  std::vector<char> row(TIFFScanlineSize(tiff));
  // Rows are read from the top down because compressed data may not allow jumping between
  // scanlines. The handle is closed on the failing path as well as on the normal one.
  for (uint32_t y = 0; y < page.height; ++y)
    if (TIFFReadScanline(tiff, row.data(), y, 0) != 1) {
      TIFFClose(tiff);
      return std::nullopt;
    }
  TIFFClose(tiff);
  return page;
}

class PictureTest : public HostTest {
 protected:
  // The order matters: the base fixture is set up first, then the model is added, because the
  // window is opened by looking the model up by name. The model is added as "block" and asked for
  // as "BLOCK". The fatal assertion keeps a test body from running without a window.
  void SetUp() override {
    HostTest::SetUp();
    block_ = &host::ModelBuilder(u"block", host::kPart)
                  .content("outline", {{"min", {0, 0, 0}}, {"max", {50, 20, 20}}})
                  .add();
    ASSERT_EQ(ProObjectwindowMdlnameCreate(u"BLOCK", PRO_MDL_PART, &window_), PRO_TK_NO_ERROR);
  }
  std::u16string wide(const std::string& path) { return sys::utf8ToUtf16(path); }
  // Width and height are in inches and the density is fixed at 100 dots per inch, so the defaults
  // of 3 by 2 ask for 300 by 200 pixels.
  ProError jpeg(const std::string& path, double width = 3, double height = 2) {
    return ProRasterFileWrite(window_, PRO_RASTER_JPEG, width, height, PRO_DPI_100,
                              PRO_RASTERDEPTH_24, wide(path).c_str());
  }
  // Printer, model and placement options as the host gives them, printing into `file`.
  struct Print {
    ProPrintPrinterOpts printer;
    ProPrintMdlOpts model;
    ProPrintPlacementOpts placement;
  };
  // Starts from the host's own defaults so that a test need change only the option it is about.
  // The name is copied without a length check, so the path and its terminator must fit in
  // fileName.
  Print printInto(const std::string& file) {
    Print p;
    EXPECT_EQ(ProPrintPrinterOptionsGet(u"tiff", &p.printer), PRO_TK_NO_ERROR);
    // The toolkit's opaque model handle is the address of the host's Model, hence the cast.
    EXPECT_EQ(ProPrintMdlOptionsGet(reinterpret_cast<ProMdl>(block_), &p.model), PRO_TK_NO_ERROR);
    EXPECT_EQ(ProPrintPlacementOptionsGet(&p.placement), PRO_TK_NO_ERROR);
    const std::u16string name = wide(file);
    std::copy(name.begin(), name.end(), p.printer.fileName);
    p.printer.fileName[name.size()] = 0;
    return p;
  }
  ProError print(const Print& p) {
    return ProPrintExecute(window_, &p.printer, &p.model, &p.placement);
  }

  // Points at the model the builder added to the host; the fixture does not delete it.
  host::Model* block_ = nullptr;
  int window_ = -1;
};

TEST_F(PictureTest, JpegOfTheWindowHasTheAskedSizeAndShowsTheBox) {
  const std::string file = temp_.file("block.jpg");
  // 15 by 10 inches at 100 dots per inch gives the 1500 by 1000 pixels expected below, with the
  // middle at (750, 500).
  ASSERT_EQ(jpeg(file, 15, 10), PRO_TK_NO_ERROR);
  const std::string bytes = zamtest::readFile(file);
  ASSERT_GT(bytes.size(), 3u);
  // A JPEG begins with the start-of-image marker FF D8, followed by the FF that opens the next
  // marker.
  EXPECT_EQ(bytes.substr(0, 3), "\xFF\xD8\xFF");
  const Image image = decodeJpeg(bytes);
  ASSERT_TRUE(image);
  EXPECT_EQ(gdImageSX(image.get()), 1500);
  EXPECT_EQ(gdImageSY(image.get()), 1000);
  // Background in the corner, the box in the middle.
  const Colour corner = pixel(image, 2, 2), middle = pixel(image, 750, 500);
  // The three channel differences add up to between 0 and 765. A threshold of 100 leaves room for
  // lossy compression while still telling the box from the background.
  EXPECT_GT(std::abs(corner.r - middle.r) + std::abs(corner.g - middle.g) +
                std::abs(corner.b - middle.b),
            100);
  const auto& record = host::session().exports.back();
  EXPECT_EQ(record.function, "ProRasterFileWrite");
  EXPECT_EQ(record.model, u"BLOCK");
  EXPECT_EQ(record.file, file);
  EXPECT_EQ(record.options["pixels"], nlohmann::json({1500, 1000}));
  EXPECT_EQ(record.options["dpi"], 100);
}

// Viewers size a picture by the density in its JFIF header: it must be the resolution
// the picture was made at, not the encoder's default.
TEST_F(PictureTest, JpegHeaderStatesTheResolutionItWasMadeAt) {
  // Each expected width is the 3 inches asked for times the density, for example 3 * 400 = 1200.
  const struct {
    ProDotsPerInch dpi;
    int pixelsWide;
  } cases[] = {{PRO_DPI_100, 300}, {PRO_DPI_200, 600}, {PRO_DPI_400, 1200},
               {PRO_DPI_600, 1800}};
  for (const auto& c : cases) {
    const std::string file = temp_.file("dense.jpg");
    ASSERT_EQ(ProRasterFileWrite(window_, PRO_RASTER_JPEG, 3, 2, c.dpi, PRO_RASTERDEPTH_24,
                                 wide(file).c_str()),
              PRO_TK_NO_ERROR);
    const std::string bytes = zamtest::readFile(file);
    // The last header byte read below is at index 17, so at least 18 bytes are needed.
    ASSERT_GT(bytes.size(), 18u);
    // The JFIF tag sits at offset 6, after two markers and a length of two bytes each. The
    // explicit count of 5 keeps the closing zero byte, which a plain C string would drop.
    ASSERT_EQ(bytes.substr(6, 5), std::string("JFIF\0", 5));
    // Plain char may be signed, in which case a byte such as 200 would turn negative and spoil the
    // sums below.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    EXPECT_EQ(byte(13), 1) << "density unit: dots per inch";
    // Densities are stored high byte first, across at 14 and down at 16: 600 is 2 * 256 + 88.
    EXPECT_EQ(byte(14) * 256 + byte(15), static_cast<int>(c.dpi));
    EXPECT_EQ(byte(16) * 256 + byte(17), static_cast<int>(c.dpi));
    const Image image = decodeJpeg(bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(gdImageSX(image.get()), c.pixelsWide);
  }
}

TEST_F(PictureTest, AlternateSchemeTakesColourSixAsBackground) {
  // Starts at a value that is neither true nor false, so a call that leaves it unset fails the
  // check.
  ProBoolean on = -1;
  ASSERT_EQ(ProColormapAlternateschemeGet(&on), PRO_TK_NO_ERROR);
  EXPECT_EQ(on, PRO_B_FALSE);
  // This picture has to be made before the scheme and colour 6 change, as it is the one the white
  // picture is compared with.
  ASSERT_EQ(jpeg(temp_.file("standard.jpg")), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProColormapAlternateschemeSet(PRO_B_TRUE), PRO_TK_NO_ERROR);
  const ProColormap white{1.0, 1.0, 1.0};
  ASSERT_EQ(ProColormapSet(6, &white), PRO_TK_NO_ERROR);
  ASSERT_EQ(jpeg(temp_.file("white.jpg")), PRO_TK_NO_ERROR);
  const Colour standard = pixel(decodeJpeg(zamtest::readFile(temp_.file("standard.jpg"))), 1, 1);
  const Colour alternate = pixel(decodeJpeg(zamtest::readFile(temp_.file("white.jpg"))), 1, 1);
  // A sum below 384 means the channels average under 128, a dark background. The white one is held
  // to above 245 per channel instead of exactly 255, because JPEG is lossy.
  EXPECT_LT(standard.r + standard.g + standard.b, 3 * 128);
  EXPECT_GT(std::min({alternate.r, alternate.g, alternate.b}), 245);
  EXPECT_EQ(host::session().exports.back().options["alternateColorScheme"], true);

  // Neither a component above 1 nor index 16 is accepted. Colour 6 must still hold the 1.0 set
  // earlier, which shows that the refused 1.5 was not stored.
  const ProColormap outOfRange{1.5, 0, 0};
  EXPECT_EQ(ProColormapSet(6, &outOfRange), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProColormapSet(16, &white), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(host::session().colorMap.at(6).red, 1.0);
}

TEST_F(PictureTest, RasterRefusesWhatItCannotDrawAndWritesNothing) {
  const std::string file = temp_.file("x.jpg");
  // Each call goes wrong in one respect, so its status can be put down to that. The 101 inch case
  // asks for 101 * 100 = 10100 dots across.
  const struct {
    const char* what;
    std::function<ProError()> call;
    ProError status;
  } cases[] = {
      {"no such window",
       [&] { return ProRasterFileWrite(99, PRO_RASTER_JPEG, 1, 1, PRO_DPI_100, PRO_RASTERDEPTH_24,
                                       wide(file).c_str()); },
       PRO_TK_BAD_INPUTS},
      {"zero width", [&] { return jpeg(file, 0, 1); }, PRO_TK_BAD_INPUTS},
      {"too many dots", [&] { return jpeg(file, 101, 1); }, PRO_TK_BAD_INPUTS},
      {"no such resolution",
       [&] { return ProRasterFileWrite(window_, PRO_RASTER_JPEG, 1, 1,
                                       static_cast<ProDotsPerInch>(150), PRO_RASTERDEPTH_24,
                                       wide(file).c_str()); },
       PRO_TK_BAD_INPUTS},
      {"another raster type",
       [&] { return ProRasterFileWrite(window_, static_cast<ProRasterType>(1), 1, 1, PRO_DPI_100,
                                       PRO_RASTERDEPTH_24, wide(file).c_str()); },
       PRO_TK_UNSUPPORTED},
      {"missing folder", [&] { return jpeg(temp_.file("none/x.jpg")); }, PRO_TK_CANT_WRITE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), c.status);
  }
  // Checked once after all the refusals. An empty listing also shows that the missing folder
  // "none" was not created along the way.
  EXPECT_TRUE(sys::listDirectory(temp_.path()).empty());
  EXPECT_TRUE(host::session().exports.empty());
}

TEST_F(PictureTest, PrintWritesTheFirstPageAsTiffOfThePaper) {
  // Expected sizes are paper inches times 100: 5.0 by 3.0 becomes 500 by 300, and A4 lying on its
  // side, about 11.69 by 8.27, becomes 1169 by 827. Turning swaps the two, monochrome drops the
  // samples from 3 to 1, and line weight and hidden edges leave the size alone.
  const struct {
    const char* what;
    std::function<void(Print&)> change;
    uint32_t width, height;
    uint16_t samples;
  } cases[] = {
      {"A4 in colour", [](Print&) {}, 1169, 827, 3},
      {"monochrome", [](Print& p) { p.printer.colorMode = PRO_PRINT_MONOCHROME; }, 1169, 827, 1},
      {"turned", [](Print& p) { p.printer.rotate = 1; }, 827, 1169, 3},
      {"variable size",
       [](Print& p) { p.printer.paper = ProPrintPaper{PRO_PAPER_VARIABLE, 5.0, 3.0}; },
       500, 300, 3},
      {"drawn heavier with hidden edges",
       [](Print& p) {
         p.model.lineWeight = 3;
         p.model.hiddenEdges = 1;
       },
       1169, 827, 3},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new name for each case keeps a page left by an earlier one from passing for this one's
    // output.
    const std::string name = "page" + std::to_string(n++);
    Print p = printInto(temp_.file(name + ".tiff"));
    c.change(p);
    ASSERT_EQ(print(p), PRO_TK_NO_ERROR);
    // The host names the first page; the name asked for itself is not written.
    EXPECT_FALSE(sys::fileExists(temp_.file(name + ".tiff")));
    const std::string page = temp_.file(name + "_1.tiff");
    const std::string bytes = zamtest::readFile(page);
    ASSERT_GE(bytes.size(), 4u);
    // TIFF has two valid signatures, one per byte order. The length of 4 is given because both
    // contain a zero byte.
    EXPECT_TRUE(bytes.substr(0, 4) == std::string("II*\0", 4) ||
                bytes.substr(0, 4) == std::string("MM\0*", 4));
    const auto read = readTiff(page);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->width, c.width);
    EXPECT_EQ(read->height, c.height);
    EXPECT_EQ(read->samples, c.samples);
    EXPECT_EQ(read->xResolution, 100.0f);
    // Decodes the page from memory as well, after libtiff has read it from disk. gd's parameter is
    // not const, hence the cast.
    Image decoded(gdImageCreateFromTiffPtr(static_cast<int>(bytes.size()),
                                           const_cast<char*>(bytes.data())));
    EXPECT_TRUE(decoded);
    const auto& record = host::session().exports.back();
    EXPECT_EQ(record.function, "ProPrintExecute");
    EXPECT_EQ(record.file, page);
    EXPECT_EQ(record.options["lineWeight"], p.model.lineWeight);
    EXPECT_EQ(record.options["paper"]["size"], static_cast<int>(p.printer.paper.size));
  }
}

TEST_F(PictureTest, PrintRefusesBadOptionsAndRefusedFoldersWithoutWriting) {
  // A null output is answered as bad input even though the printer name is unknown too; the
  // unknown name is reported only when there is somewhere to write.
  EXPECT_EQ(ProPrintPrinterOptionsGet(u"POSTSCRIPT", nullptr), PRO_TK_BAD_INPUTS);
  ProPrintPrinterOpts unknown;
  EXPECT_EQ(ProPrintPrinterOptionsGet(u"POSTSCRIPT", &unknown), PRO_TK_E_NOT_FOUND);
  const std::string file = temp_.file("x.tiff");
  // Options are built afresh for each case and then spoiled in one place, so no earlier change can
  // cause a later refusal.
  const struct {
    const char* what;
    std::function<void(Print&)> change;
  } cases[] = {
      {"empty file name", [](Print& p) { p.printer.fileName[0] = 0; }},
      {"unknown paper", [](Print& p) { p.printer.paper.size = static_cast<ProPlotPaperSize>(42); }},
      {"variable without size",
       [](Print& p) { p.printer.paper = ProPrintPaper{PRO_PAPER_VARIABLE, 0, 0}; }},
      {"line weight", [](Print& p) { p.model.lineWeight = 0; }},
      {"colour mode", [](Print& p) { p.printer.colorMode = 7; }},
      {"scale", [](Print& p) { p.placement.scale = 0; }},
      {"printer type", [](Print& p) { p.printer.type[0] = u'X'; }},
      {"erased model", [](Print& p) { p.model.model = nullptr; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Print p = printInto(file);
    c.change(p);
    EXPECT_EQ(print(p), PRO_TK_BAD_INPUTS);
  }
  Print p = printInto(file);
  EXPECT_EQ(ProPrintExecute(99, &p.printer, &p.model, &p.placement), PRO_TK_BAD_INPUTS);
  // A file name without its terminator is read within its capacity only.
  const std::u16string folder = wide(temp_.path() + "/");
  // Filling the whole array leaves no terminator anywhere; the folder then overwrites the front,
  // so the file still lands in the temporary directory.
  std::fill(std::begin(p.printer.fileName), std::end(p.printer.fileName), u'a');
  std::copy(folder.begin(), folder.end(), p.printer.fileName);
  ASSERT_EQ(print(p), PRO_TK_NO_ERROR);
  // The view is given its length because there is no terminator to stop at. The name counts as 259
  // units, and having no extension it simply gains "_1.tiff".
  const std::string longest = sys::utf16ToUtf8(std::u16string_view(p.printer.fileName, 259));
  EXPECT_TRUE(sys::fileExists(longest + "_1.tiff"));
  // The successful print is removed from both the folder and the export list, so that the closing
  // checks speak only for the refused writes.
  ASSERT_TRUE(sys::removeFile(longest + "_1.tiff"));
  host::session().exports.clear();

  // Comes last because the earlier print needs a writable folder. From here on, both kinds of
  // export must fail with the same status.
  sys::denyWrites(temp_.path());
  EXPECT_EQ(print(printInto(file)), PRO_TK_CANT_WRITE);
  EXPECT_EQ(jpeg(temp_.file("x.jpg")), PRO_TK_CANT_WRITE);
  EXPECT_TRUE(sys::listDirectory(temp_.path()).empty());
  EXPECT_TRUE(host::session().exports.empty());
}

TEST_F(PictureTest, InjectedFailuresAnswerTheirStatusWithoutEffect) {
  const std::string jpg = temp_.file("x.jpg");
  const Print p = printInto(temp_.file("x.tiff"));
  const ProColormap white{1, 1, 1};
  int id = 0;
  // The arguments are ones that would otherwise be accepted, so the general error can come only
  // from the injected failure.
  const struct {
    const char* function;
    std::function<ProError()> call;
  } cases[] = {
      {"ProRasterFileWrite", [&] { return jpeg(jpg); }},
      {"ProPrintExecute", [&] { return print(p); }},
      {"ProColormapSet", [&] { return ProColormapSet(6, &white); }},
      {"ProColormapAlternateschemeSet", [&] { return ProColormapAlternateschemeSet(1); }},
      {"ProWindowRefit", [&] { return ProWindowRefit(window_); }},
      {"ProObjectwindowMdlnameCreate",
       [&] { return ProObjectwindowMdlnameCreate(u"BLOCK", PRO_MDL_PART, &id); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    host::injectFailure(c.function, PRO_TK_GENERAL_ERROR);
    EXPECT_EQ(c.call(), PRO_TK_GENERAL_ERROR);
  }
  EXPECT_TRUE(sys::listDirectory(temp_.path()).empty());
  EXPECT_TRUE(host::session().exports.empty());
  // The scheme is still off, colour 6 keeps its starting red of 0.8 instead of the 1 that was
  // passed, and the window set up by the fixture has not been refitted.
  EXPECT_FALSE(host::session().alternateColorScheme);
  EXPECT_EQ(host::session().colorMap.at(6).red, 0.8);
  EXPECT_EQ(host::session().windows.front().refits, 0);
}

TEST_F(PictureTest, ObjectWindowsOpenOncePerModelAndRefitCounts) {
  int again = -1;
  // Asking again in lower case must give back the window the fixture opened as "BLOCK", not a
  // second one.
  ASSERT_EQ(ProObjectwindowMdlnameCreate(u"block", PRO_MDL_PART, &again), PRO_TK_NO_ERROR);
  EXPECT_EQ(again, window_);
  int id = -1;
  ASSERT_EQ(ProMdlWindowGet(reinterpret_cast<ProMdl>(block_), &id), PRO_TK_NO_ERROR);
  EXPECT_EQ(id, window_);
  // Name and type must both match: an unknown name and a known name with the wrong type get the
  // same answer.
  EXPECT_EQ(ProObjectwindowMdlnameCreate(u"NONE", PRO_MDL_PART, &id), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProObjectwindowMdlnameCreate(u"BLOCK", PRO_MDL_ASSEMBLY, &id), PRO_TK_E_NOT_FOUND);
  ASSERT_EQ(ProWindowRefit(window_), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProWindowRefit(window_ + 10), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(host::session().windows.size(), 1u);
  // Only the valid refit counts; the call with an unknown window id adds neither a refit nor a
  // window. The export that follows must carry the same count.
  EXPECT_EQ(host::session().windows.front().refits, 1);
  ASSERT_EQ(jpeg(temp_.file("r.jpg")), PRO_TK_NO_ERROR);
  EXPECT_EQ(host::session().exports.back().options["refits"], 1);
}

TEST_F(PictureTest, DrawingSheetsAnswerTheirCurrentSheetAndPaper) {
  // Three sheets cover a named paper, a variable one that brings its own dimensions, and a size
  // name the host does not know.
  host::Model& drawing =
      host::ModelBuilder(u"plan", host::kDrawing)
          .content("sheets", nlohmann::json::array({{{"size", "A3"}},
                                                    {{"size", "variable"},
                                                     {"width", 20.0},
                                                     {"height", 12.5}},
                                                    {{"size", "Z9"}}}))
          .content("currentSheet", 2)
          .add();
  ProDrawing d = reinterpret_cast<ProDrawing>(&drawing);
  int sheet = 0;
  ASSERT_EQ(ProDrawingCurrentSheetGet(d, &sheet), PRO_TK_NO_ERROR);
  EXPECT_EQ(sheet, 2);
  // Sheets count from 1. Sheet 3 exists but its paper cannot be resolved, which is a general
  // error, while 0 and 4 lie outside the drawing and are bad input.
  const struct {
    int sheet;
    ProError status;
    ProPlotPaperSize size;
    double width, height;
  } cases[] = {
      {1, PRO_TK_NO_ERROR, PRO_PAPER_A3, 16.54, 11.69},
      {2, PRO_TK_NO_ERROR, PRO_PAPER_VARIABLE, 20.0, 12.5},
      {3, PRO_TK_GENERAL_ERROR, PRO_PAPER_A, 0, 0},
      {4, PRO_TK_BAD_INPUTS, PRO_PAPER_A, 0, 0},
      {0, PRO_TK_BAD_INPUTS, PRO_PAPER_A, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sheet);
    // These starting values equal those expected in the failing rows, so a refused call must not
    // leave anything else in its outputs. The doubles are compared exactly.
    ProPlotPaperSize size = PRO_PAPER_A;
    double width = 0, height = 0;
    EXPECT_EQ(ProDrawingSheetSizeGet(d, c.sheet, &size, &width, &height), c.status);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
  // A part has no sheets to ask about; a drawing without sheets has none to find.
  EXPECT_EQ(ProDrawingCurrentSheetGet(reinterpret_cast<ProDrawing>(block_), &sheet),
            PRO_TK_BAD_INPUTS);
  host::Model& empty = host::ModelBuilder(u"empty", host::kDrawing).add();
  EXPECT_EQ(ProDrawingCurrentSheetGet(reinterpret_cast<ProDrawing>(&empty), &sheet),
            PRO_TK_E_NOT_FOUND);
}

}  // namespace
