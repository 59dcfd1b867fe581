// A measured size written with the format a list gives, as one double.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zam {

// The value written with `format`, at most 259 characters. The format must hold exactly
// one floating-point conversion (flags, a width and a precision up to 259 allowed, "%%"
// for a percent sign anywhere); any other answers nullopt. Only the conversion itself,
// rebuilt from what was checked, reaches the C library.
std::optional<std::u16string> formatMeasure(std::u16string_view format, double value);

}  // namespace zam
