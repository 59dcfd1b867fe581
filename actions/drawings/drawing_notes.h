// Detail notes of drawings: reading a note file, splitting it into note lines, and
// comparing note lines (editModelNotesFromFile compares a note's lines with a file's).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "toolkit/drawings/detail_notes.h"

namespace zam {

// The whole content of a UTF-8 text file: a byte-order mark at its start is dropped and
// CR LF arrives as LF. nullopt for a file that is missing, a folder or unreadable.
// Bytes that are no UTF-8 become U+FFFD; `invalidBytes` then receives true.
std::optional<std::u16string> readUtf8TextFile(const std::string& path, bool* invalidBytes = nullptr);

// Note lines of a text: one per line feed, a final line feed gives no further line and
// two in a row give an empty line; an empty text gives none.
std::vector<std::u16string> splitNoteLines(const std::u16string& text);

// Whether two note lines hold the same number of texts with equal strings pair by pair
// (exact comparison). False when the texts of either line cannot be read.
bool noteLinesEqual(ProDtlnoteline a, ProDtlnoteline b);

}  // namespace zam
