// Splitting a text into text, numeric and byte segments.
#include <algorithm>
#include <string>

#include "actions/codes/pdf417/pdf417_parts.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"

namespace zam {
namespace {

constexpr int kNumericRun = 13;

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

bool isTextCharacter(unsigned char c) {
  return (c >= 32 && c <= 126) || c == '\t' || c == '\n' || c == '\r';
}

// Cuts [start, end) into maximal runs of text and of byte characters.
void splitByClass(std::string_view text, int start, int end, Pdf417SegmentList& out) {
  int runStart = start;
  while (runStart < end) {
    const bool textRun = isTextCharacter(static_cast<unsigned char>(text[runStart]));
    int runEnd = runStart + 1;
    while (runEnd < end && isTextCharacter(static_cast<unsigned char>(text[runEnd])) == textRun) ++runEnd;
    out.push_back({textRun ? 'T' : 'B', runStart, runEnd});
    runStart = runEnd;
  }
}

// Joins segments [first, last] into one of the given type at index `first`.
void joinSegments(Pdf417SegmentList& list, size_t first, size_t last, char type) {
  list[first] = {type, list[first].start, list[last].end};
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(first) + 1,
             list.begin() + static_cast<std::ptrdiff_t>(last) + 1);
}

// Each merge pass starts again from the beginning after every change. A change at index i
// alters only what the checks of indices i - 1 onward read, and every index before it
// was already found to need no change, so going on from i - 1 gives the same list as a
// full restart without its quadratic cost on long alternating texts.
size_t restartAt(size_t merged) { return merged == 0 ? 0 : merged - 1; }

// A single byte between two text segments of 3 or more characters together goes into
// the text with a byte shift.
void mergeLoneBytes(Pdf417SegmentList& list) {
  size_t i = 1;
  while (i + 1 < list.size()) {
    const Pdf417Segment& before = list[i - 1];
    const Pdf417Segment& after = list[i + 1];
    if (list[i].type == 'B' && list[i].length() == 1 && before.type == 'T' && after.type == 'T' &&
        before.length() + after.length() >= 3) {
      joinSegments(list, i - 1, i + 1, 'T');
      i = std::max<size_t>(restartAt(i - 1), 1);
    } else {
      ++i;
    }
  }
}

// A text segment longer than 4 takes in a text neighbour or a single byte beside it.
void mergeIntoLongText(Pdf417SegmentList& list) {
  const auto absorbable = [](const Pdf417Segment& s) {
    return s.type == 'T' || (s.type == 'B' && s.length() == 1);
  };
  size_t i = 0;
  while (i < list.size()) {
    if (list[i].type == 'T' && list[i].length() > 4) {
      if (i > 0 && absorbable(list[i - 1])) {
        joinSegments(list, i - 1, i, 'T');
        i = restartAt(i - 1);
        continue;
      }
      if (i + 1 < list.size() && absorbable(list[i + 1])) {
        joinSegments(list, i, i + 1, 'T');
        i = restartAt(i);
        continue;
      }
    }
    ++i;
  }
}

// A byte segment takes in a byte neighbour or a text neighbour shorter than 5.
void mergeIntoBytes(Pdf417SegmentList& list) {
  const auto absorbable = [](const Pdf417Segment& s) {
    return s.type == 'B' || (s.type == 'T' && s.length() < 5);
  };
  size_t i = 0;
  while (i < list.size()) {
    if (list[i].type == 'B') {
      if (i > 0 && absorbable(list[i - 1])) {
        joinSegments(list, i - 1, i, 'B');
        i = restartAt(i - 1);
        continue;
      }
      if (i + 1 < list.size() && absorbable(list[i + 1])) {
        joinSegments(list, i, i + 1, 'B');
        i = restartAt(i);
        continue;
      }
    }
    ++i;
  }
}

}  // namespace

Pdf417SegmentList splitIntoSegments(std::string_view text) {
  Pdf417SegmentList list;
  list.reserve(20);
  const int length = static_cast<int>(text.size());
  int pending = 0;  // where the text after the last numeric segment starts
  int i = 0;
  while (i < length) {
    if (!isDigit(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    int runEnd = i + 1;
    while (runEnd < length && isDigit(static_cast<unsigned char>(text[runEnd]))) ++runEnd;
    if (runEnd - i >= kNumericRun) {
      splitByClass(text, pending, i, list);
      list.push_back({'N', i, runEnd});
      pending = runEnd;
    }
    i = runEnd;
  }
  splitByClass(text, pending, length, list);

  mergeLoneBytes(list);
  mergeIntoLongText(list);
  mergeIntoBytes(list);

  // Numeric compaction packs 8 digits or more tighter than text does.
  if (list.size() == 1 && list[0].type == 'T' && list[0].length() > 7 &&
      std::all_of(text.begin() + list[0].start, text.begin() + list[0].end,
                  [](char c) { return isDigit(static_cast<unsigned char>(c)); })) {
    list[0].type = 'N';
  }
  logPdf417Segments(text, list);
  return list;
}

void logPdf417Segments(std::string_view text, const Pdf417SegmentList& segments) {
  // The debug lines are dropped unless asked for; building them would cost more than the
  // encoding.
  if (getSettings().showNoDebugInLog == 1) return;
  static const char kHex[] = "0123456789ABCDEF";
  for (const Pdf417Segment& s : segments) {
    // Control bytes would end or garble the log line; they are shown as \xHH.
    std::string line(1, s.type);
    for (const char ch : text.substr(static_cast<size_t>(s.start), static_cast<size_t>(s.length()))) {
      const auto c = static_cast<unsigned char>(ch);
      if (c < 32 || c == 127) {
        line += "\\x";
        line += kHex[c >> 4];
        line += kHex[c & 15];
      } else {
        line.push_back(ch);
      }
    }
    writeLogLine(fromLatin1(line), LOG_DEBUG);
  }
}

}  // namespace zam
