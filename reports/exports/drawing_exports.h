// Exports for other programs: drawings as DXF or DWG, models as 2-D or 3-D PDF and as
// viewer files. The rules of their names and of the view values are here so that they
// can be checked on their own.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zam {

// The `file` value with the format's extension (".dxf", ".dwg") appended unless it has
// an extension of three letters already (a "." fourth from the end). A name that merely
// ends with the letters ("partdxf") keeps them.
std::u16string drawingFileName(std::u16string_view file, std::u16string_view extension);

// The name the host is given: the substituted file name without its extension, cut to
// `limit` characters (32 for one file, 29 before the "_n" of a sheet).
std::u16string drawingExportName(std::u16string_view fileName, size_t limit);

// U3DX, U3DY, U3DZ and U3DROLL of a view's matrix, formatted "%f"; nullopt when the
// matrix holds a value that is not finite.
std::optional<std::array<std::u16string, 4>> viewValues(const double (&matrix)[4][4]);

}  // namespace zam
