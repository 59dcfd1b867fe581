// Action attributes turned into the texts that handlers use: placeholders substituted
// for the model, paths, values that may or may not be paths, and command lines in
// which every substituted value stays one argument.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/types.h"

namespace zam {

// Capacities in characters including the terminator, as the toolkit's buffers count.
constexpr size_t kPathCapacity = 260;
constexpr size_t kCommandCapacity = 2600;

// Placeholders substituted for `model` (none in the head and foot sections).
std::u16string substituteText(std::u16string_view text, ProMdl model, size_t capacity);
// The same for a path: a leading "@project_dir@" names the unpacked package's
// `subFolder`, and separators become the platform's.
std::u16string substitutePathText(std::u16string_view text, ProMdl model, size_t capacity,
                                  std::u16string_view subFolder = u"models");
// A value that is a path only sometimes (an environment value): substituted as a path
// unless the result is a URL ("scheme://..."), which keeps its slashes.
std::u16string substituteValueText(std::u16string_view text, ProMdl model, size_t capacity);

// A command line for the command interpreter. The words the action list wrote keep
// their meaning (operators, redirections, quoting); a word into which placeholders put
// a value becomes one single-quoted argument, whatever the value holds, so a value
// can neither end the command nor start another. A word wrapped in double quotes by
// the list is quoted as its inside.
std::u16string substituteCommandLine(std::u16string_view text, ProMdl model, size_t capacity);

// A decimal integer as the C library reads one: leading blanks and a sign, digits up
// to the first other character; no digits give 0, and a number out of range the
// nearest int.
int attributeNumber(std::u16string_view text);

// Quotes a text as one argument of the command interpreter.
std::u16string quoteShellArgument(std::u16string_view text);

}  // namespace zam
