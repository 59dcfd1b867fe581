// Turning segments into codewords: text, numeric and byte compaction.
#include <array>
#include <cstdint>
#include <vector>

#include "actions/codes/pdf417/pdf417_parts.h"

namespace zam {
namespace {

// Data codewords may reach 926: with codeword 0 and at least two check codewords that
// fills the 928 of the largest symbol.
constexpr int kCodewordLimit = 927;

constexpr int kLatchText = 900;
constexpr int kLatchByte = 901;
constexpr int kLatchNumeric = 902;
constexpr int kShiftByte = 913;
constexpr int kLatchByteSix = 924;

enum SubMode { kUpper, kLower, kMixed, kPunctuation };

constexpr int kSpace = 26;
// Switches inside text compaction; the value means something else in each sub-mode.
constexpr int kToLower = 27;       // Upper, Mixed: latch to Lower; Lower: shift to Upper
constexpr int kToMixed = 28;       // Upper, Lower: latch to Mixed; Mixed: latch to Upper
constexpr int kToPunctuation = 25; // Mixed: latch to Punctuation
constexpr int kShiftPunct = 29;    // Upper, Lower, Mixed: shift; Punctuation: latch to Upper

// Value of each byte in the Mixed and Punctuation tables, -1 where it has none.
struct TextTables {
  std::array<signed char, 256> mixed{};
  std::array<signed char, 256> punctuation{};
  constexpr TextTables() {
    for (auto& v : mixed) v = -1;
    for (auto& v : punctuation) v = -1;
    const char mixedChars[] = "0123456789&\r\t,:#-.$/+%*=^";
    for (int i = 0; mixedChars[i] != 0; ++i) mixed[static_cast<unsigned char>(mixedChars[i])] = static_cast<signed char>(i);
    mixed[' '] = kSpace;
    const char punctuationChars[] = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";
    for (int i = 0; punctuationChars[i] != 0; ++i)
      punctuation[static_cast<unsigned char>(punctuationChars[i])] = static_cast<signed char>(i);
  }
};
constexpr TextTables kTables;

bool isUpper(unsigned char c) { return (c >= 'A' && c <= 'Z') || c == ' '; }
bool isLower(unsigned char c) { return (c >= 'a' && c <= 'z') || c == ' '; }
bool isMixed(unsigned char c) { return kTables.mixed[c] >= 0; }
bool isPunctuation(unsigned char c) { return kTables.punctuation[c] >= 0; }

int valueIn(SubMode mode, unsigned char c) {
  switch (mode) {
    case kUpper:
      return c == ' ' ? kSpace : c - 'A';
    case kLower:
      return c == ' ' ? kSpace : c - 'a';
    case kMixed:
      return kTables.mixed[c];
    case kPunctuation:
      return kTables.punctuation[c];
  }
  return 0;
}

bool belongs(SubMode mode, unsigned char c) {
  switch (mode) {
    case kUpper:
      return isUpper(c);
    case kLower:
      return isLower(c);
    case kMixed:
      return isMixed(c);
    case kPunctuation:
      return isPunctuation(c);
  }
  return false;
}

// Both characters after position i are of the class: a latch pays off, a shift does not.
template <typename Test>
bool nextTwoAre(std::string_view s, size_t i, Test test) {
  return i + 2 < s.size() && test(static_cast<unsigned char>(s[i + 1])) &&
         test(static_cast<unsigned char>(s[i + 2]));
}

// Appends digits (at most 44) as the number "1" followed by them in base 900.
void appendNumberGroup(std::string_view digits, int* out) {
  // The decimal number is kept as base-1000 limbs, most significant first, and divided
  // by 900 until nothing is left; the remainders are the codewords, least significant first.
  std::array<int, 16> limbs{};
  int limbCount = 0;
  std::string number = "1";
  number.append(digits);
  const size_t lead = number.size() % 3;
  size_t pos = 0;
  if (lead != 0) {
    int v = 0;
    for (; pos < lead; ++pos) v = v * 10 + (number[pos] - '0');
    limbs[limbCount++] = v;
  }
  for (; pos < number.size(); pos += 3)
    limbs[limbCount++] = (number[pos] - '0') * 100 + (number[pos + 1] - '0') * 10 + (number[pos + 2] - '0');

  const int count = static_cast<int>(digits.size()) / 3 + 1;
  for (int k = count - 1; k >= 0; --k) {
    int remainder = 0;
    for (int l = 0; l < limbCount; ++l) {
      const int current = remainder * 1000 + limbs[l];
      limbs[l] = current / 900;
      remainder = current % 900;
    }
    out[k] = remainder;
  }
}

}  // namespace

int compactText(Pdf417Encoding& e, std::string_view segment) {
  // Two values per byte at most (a switch and the character, or 913 and the byte).
  std::vector<int> values;
  values.reserve(segment.size() * 2 + 1);
  int byteShifts = 0;
  SubMode mode = kUpper;
  for (size_t i = 0; i < segment.size();) {
    const auto c = static_cast<unsigned char>(segment[i]);
    if (belongs(mode, c)) {
      values.push_back(valueIn(mode, c));
      ++i;
      continue;
    }
    const bool text = isUpper(c) || isLower(c) || isMixed(c) || isPunctuation(c);
    if (!text) {
      // The byte shift must start a codeword; 29 fills the half before it. In
      // Punctuation 29 is the latch back to Upper.
      if (values.size() % 2 != 0) {
        values.push_back(kShiftPunct);
        if (mode == kPunctuation) mode = kUpper;
      }
      values.push_back(kShiftByte);
      values.push_back(c);
      ++byteShifts;
      ++i;
      continue;
    }
    const bool punctuationOnly = isPunctuation(c) && !isMixed(c) && !isUpper(c) && !isLower(c);
    switch (mode) {
      case kUpper:
      case kLower:
        if (mode == kLower && isUpper(c)) {
          if (nextTwoAre(segment, i, isUpper)) {
            values.push_back(kToMixed);
            values.push_back(kToMixed);
            mode = kUpper;
          } else {
            values.push_back(kToLower);  // shift: the character is taken from Upper
            values.push_back(valueIn(kUpper, c));
            ++i;
            continue;
          }
        } else if (mode == kUpper && isLower(c)) {
          values.push_back(kToLower);
          mode = kLower;
        } else if (isMixed(c)) {
          values.push_back(kToMixed);
          mode = kMixed;
        } else if (punctuationOnly) {
          if (nextTwoAre(segment, i, isPunctuation)) {
            values.push_back(kToMixed);
            values.push_back(kToPunctuation);
            mode = kPunctuation;
          } else {
            values.push_back(kShiftPunct);
            values.push_back(valueIn(kPunctuation, c));
            ++i;
            continue;
          }
        }
        break;
      case kMixed:
        if (isUpper(c)) {
          values.push_back(kToMixed);
          mode = kUpper;
        } else if (isLower(c)) {
          values.push_back(kToLower);
          mode = kLower;
        } else if (nextTwoAre(segment, i, isPunctuation)) {
          values.push_back(kToPunctuation);
          mode = kPunctuation;
        } else {
          values.push_back(kShiftPunct);
          values.push_back(valueIn(kPunctuation, c));
          ++i;
          continue;
        }
        break;
      case kPunctuation:
        values.push_back(kShiftPunct);
        mode = kUpper;
        continue;  // the character is taken again from Upper
    }
    values.push_back(valueIn(mode, c));
    ++i;
  }
  if (values.size() % 2 != 0) values.push_back(kShiftPunct);

  const int needed = static_cast<int>(values.size()) / 2 + byteShifts;
  if (e.codewordCount + needed >= kCodewordLimit) return kPdf417TextTooBig;
  int* out = e.codewords + e.codewordCount;
  for (size_t k = 0; k < values.size(); k += 2) {
    if (values[k] == kShiftByte) {
      *out++ = kShiftByte;
      *out++ = values[k + 1];
    } else {
      *out++ = 30 * values[k] + values[k + 1];
    }
  }
  e.codewordCount += needed;
  return kPdf417Ok;
}

int compactNumbers(Pdf417Encoding& e, std::string_view digits) {
  const int length = static_cast<int>(digits.size());
  int needed = (length / 44) * 15;
  if (length % 44 != 0) needed += (length % 44) / 3 + 1;
  if (e.codewordCount + needed >= kCodewordLimit) return kPdf417TextTooBig;
  for (size_t start = 0; start < digits.size(); start += 44) {
    const std::string_view group = digits.substr(start, 44);
    appendNumberGroup(group, e.codewords + e.codewordCount);
    e.codewordCount += static_cast<int>(group.size()) / 3 + 1;
  }
  return kPdf417Ok;
}

int compactBytes(Pdf417Encoding& e, std::string_view bytes) {
  const int length = static_cast<int>(bytes.size());
  if ((length / 6) * 5 + length % 6 + e.codewordCount >= kCodewordLimit) return kPdf417TextTooBig;
  size_t i = 0;
  for (; i + 6 <= bytes.size(); i += 6) {
    std::uint64_t value = 0;
    for (size_t k = 0; k < 6; ++k) value = (value << 8) | static_cast<unsigned char>(bytes[i + k]);
    for (int k = 4; k >= 0; --k) {
      e.codewords[e.codewordCount + k] = static_cast<int>(value % 900);
      value /= 900;
    }
    e.codewordCount += 5;
  }
  for (; i < bytes.size(); ++i) e.codewords[e.codewordCount++] = static_cast<unsigned char>(bytes[i]);
  return kPdf417Ok;
}

int assembleCodewords(Pdf417Encoding& e, std::string_view text, const Pdf417SegmentList& segments) {
  e.codewordCount = 0;
  if (segments.empty()) return kPdf417Ok;
  e.codewordCount = 1;  // the length descriptor, set once the count is known
  for (size_t s = 0; s < segments.size(); ++s) {
    const Pdf417Segment& segment = segments[s];
    const std::string_view part = text.substr(static_cast<size_t>(segment.start), static_cast<size_t>(segment.length()));
    // The latch itself needs room too; the compaction's own check then covers the rest.
    if (e.codewordCount + 1 >= kCodewordLimit) return kPdf417TextTooBig;
    int error = kPdf417Ok;
    switch (segment.type) {
      case 'B':
        e.codewords[e.codewordCount++] = part.size() % 6 == 0 ? kLatchByteSix : kLatchByte;
        error = compactBytes(e, part);
        break;
      case 'N':
        e.codewords[e.codewordCount++] = kLatchNumeric;
        error = compactNumbers(e, part);
        break;
      default:
        if (s != 0) e.codewords[e.codewordCount++] = kLatchText;
        error = compactText(e, part);
        break;
    }
    if (error != kPdf417Ok) return error;
  }
  return kPdf417Ok;
}

}  // namespace zam
