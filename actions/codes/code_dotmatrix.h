// createQRdotmatrix and createDMdotmatrix: a code put into a part or assembly as one datum
// point at a coordinate system, patterned by a table so that there is a point per dark
// module, and a datum plane through the coordinate system, all on a layer of their own.
#pragma once

#include <dmtx.h>
#include <qrencode.h>

#include <string_view>
#include <vector>

#include "actions/codes/drawing_codes.h"
#include "toolkit/toolkit.h"

namespace zam {

// Table rows of a QR code (`width` x `width` bytes in rows from the top, bit 0 dark; a
// negative width is taken as its size): x = column * d, y = row * d, every dark module
// but the top left one, which the datum point itself stands for.
std::vector<CodeModule> qrPatternRows(int width, const unsigned char* data, double d);

enum class PointResult {
  kNoCoordinateSystem,  // logged; nothing is created
  kNotCreated,          // the host refused the point (logged)
  kCreated,
};

// A datum point at the offsets from the coordinate system `csysName`, named `pointName`
// unless it is empty. `feature` is the new point after kCreated.
PointResult createDatumPoint(ProMdl model, std::u16string_view csysName, double x, double y, double z,
                             std::u16string_view pointName, ProFeature* feature);

// The table pattern of `point` in the point's model, one row per dark module, driven by
// the point's dimensions and named `name`; false (logged) when it is not created.
bool createQrPointPattern(ProFeature* point, const QRcode* code, double d, std::u16string_view name);
// The Data Matrix rows come from the encoder's image as the drawn symbols sample it; an
// encoder without an image gives no pattern.
bool createDataMatrixPointPattern(ProFeature* point, DmtxEncode* encoder, double d, std::u16string_view name);

}  // namespace zam
