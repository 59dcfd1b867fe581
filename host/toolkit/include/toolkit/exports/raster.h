// Pictures of a window and the colours they are taken with.
#pragma once

#include "toolkit/types.h"

extern "C" {

typedef enum {
  PRO_RASTER_JPEG = 2,
} ProRasterType;

// Dots per inch of a picture; the value is the resolution itself.
typedef enum {
  PRO_DPI_100 = 100,
  PRO_DPI_200 = 200,
  PRO_DPI_300 = 300,
  PRO_DPI_400 = 400,
  PRO_DPI_600 = 600,
} ProDotsPerInch;

typedef enum {
  PRO_RASTERDEPTH_24 = 3,  // 24-bit colour
} ProRasterDepth;

// Writes a picture of the window's model to `path` exactly as given: `width` and
// `height` in inches, times `dpi` dots each. The picture shows the model's outline box
// shaded on the window's background (colour 6 of the colour map while the alternate
// colour scheme is on). PRO_TK_BAD_INPUTS for a window that does not exist, a size that
// is not positive or larger than 10000 dots a side, or a resolution not listed above;
// PRO_TK_UNSUPPORTED for another raster type or depth; PRO_TK_CANT_WRITE when the file
// cannot be written (nothing is left behind).
ProError ProRasterFileWrite(int windowId, ProRasterType type, double width, double height,
                            ProDotsPerInch dpi, ProRasterDepth depth, const ProCharW* path);

// Colour numbers of the colour map: 0 edges, 1 faces, 6 background; 0 to 15 exist.
typedef int ProColortype;

typedef struct {
  double red;    // 0.0 to 1.0
  double green;
  double blue;
} ProColormap;

// Whether pictures and windows use the alternate colour scheme.
ProError ProColormapAlternateschemeGet(ProBoolean* on);
ProError ProColormapAlternateschemeSet(ProBoolean on);
// Sets a colour of the alternate scheme. PRO_TK_BAD_INPUTS for a colour number outside
// 0 to 15 or a component outside 0.0 to 1.0.
ProError ProColormapSet(ProColortype colour, const ProColormap* value);

}  // extern "C"
