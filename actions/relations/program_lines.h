// Removing lines from a model's program text: the host writes the program to a file,
// a filter copies it leaving out the chosen lines, and the host reads the copy back.
#pragma once

#include <string>
#include <vector>

namespace zam {

// What deleteModelProProgramLines leaves out.
struct ProgramLineFilter {
  std::vector<std::u16string> linePatterns;  // `delline` cut at its line breaks
  std::u16string startPattern;               // empty: no blocks
  std::u16string endPattern;                 // used when endAtEndif is false
  bool endAtEndif = true;
  bool keepStartAndEnd = true;
};

// The INPUT declarations deleteModelProProgramInputLines leaves out, by name pattern.
struct InputNameList {
  std::vector<std::u16string> namePatterns;
};

// `delline` cut at every "&#10;" as the list's text holds it (the XML reader keeps the
// reference undecoded); a final "&#10;" gives an empty last part, which matches empty
// lines. An empty value gives no parts.
std::vector<std::u16string> splitDeleteLines(std::u16string_view value);

// Copy `input` (UTF-8, with or without byte-order mark) to `output` (UTF-8 with
// byte-order mark, CR LF line ends) leaving out the chosen lines. 0, or non-zero when
// a file cannot be opened, read or written.
int filterProgramLines(const std::string& input, const std::string& output, const ProgramLineFilter& filter);
int filterProgramInputLines(const std::string& input, const std::string& output, const InputNameList& names);

}  // namespace zam
