// The steps of the PDF417 encoder, for its files and its tests.
#pragma once

#include <string_view>
#include <vector>

#include "actions/codes/pdf417/pdf417.h"

namespace zam {

// A stretch [start, end) of the text and how it is compacted: 'T' text, 'N' numeric,
// 'B' byte.
struct Pdf417Segment {
  char type;
  int start;
  int end;
  int length() const { return end - start; }
};
using Pdf417SegmentList = std::vector<Pdf417Segment>;

// Splits the text by character class and merges short runs into their neighbours; the
// list goes to the run log as debug lines.
Pdf417SegmentList splitIntoSegments(std::string_view text);
// Writes the segments as debug lines of the run log, one "<type><text>" per segment.
void logPdf417Segments(std::string_view text, const Pdf417SegmentList& segments);

// Fills codeword 0 (reserved) onward from the segments; answers 0 or kPdf417TextTooBig.
// An empty list leaves the count at 0.
int assembleCodewords(Pdf417Encoding& e, std::string_view text, const Pdf417SegmentList& segments);
// Each appends to e.codewords at e.codewordCount and answers 0 or kPdf417TextTooBig,
// in which case nothing was appended.
int compactText(Pdf417Encoding& e, std::string_view segment);
int compactNumbers(Pdf417Encoding& e, std::string_view digits);
int compactBytes(Pdf417Encoding& e, std::string_view bytes);

// The level the encoder starts from without kPdf417UseErrorLevel.
int automaticErrorLevel(int codewordCount);
// Appends the 2^(level + 1) check codewords of e.errorLevel to the e.codewordCount data
// codewords; the count grows by them.
void computePdf417ErrorCorrection(Pdf417Encoding& e);
// Paints e.codeRows x e.codeColumns codewords into a new bitmap.
void paintPdf417Rows(Pdf417Encoding& e);

}  // namespace zam
