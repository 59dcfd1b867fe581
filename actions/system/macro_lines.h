// Macro lines of an action, played by the host: the service that the mapkey action and
// the code-symbol actions share.
#pragma once

#include <string>
#include <string_view>

#include "foundation/readers/xml_reader.h"
#include "toolkit/types.h"

namespace zam {

// The most lines an action may give: a count above it is refused before anything runs.
constexpr int kMostMacroLines = 10000;

// Reads the count attribute `countName` of `action` and the lines named by `lineFormat`
// ("mapkey%d", from 0), substitutes placeholders in every line for `model` (nullptr:
// none), and loads and runs the joined macro. Nothing happens without the count
// attribute. A line into which a value put a backquote (the macro's argument delimiter),
// or that does not fit, is refused with an error line naming it, and nothing is loaded.
void runMacroLines(XmlElement* action, ProMdl model, std::u16string_view countName,
                   std::u16string_view lineFormat);

// A text as a macro argument: the macro language reads "\\" as one backslash.
std::u16string macroArgument(std::u16string_view text);

}  // namespace zam
