/*
 * Converts between UTF-8, UTF-16 and Latin-1 and folds case without any locale. UTF-8 input is
 * decoded to a code point, checked and written as UTF-16; the way back joins surrogate pairs
 * first. Two foldings exist side by side: the ASCII one, and a wider one driven by ranges and
 * offsets. Both map one unit to one unit, which is why the comparisons can reject texts of
 * different lengths at once. No state is kept between calls.
 */
#include "system/codepage.h"

#include <algorithm>

namespace sys {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf16(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    // Above U+FFFF the remaining 20 bits are split in two halves of ten. U+1F600 gives 0xF600,
    // whose halves 0x3D and 0x200 become D83D DE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

// Expects a valid code point: utf16ToUtf8 has replaced lone surrogates before it calls. The lead
// byte tells the length and each further byte carries six bits, so U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Enough for any input: no sequence yields more UTF-16 units than it has bytes.
  out.reserve(text.size());
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    int extra = 0;
    char32_t cp = 0;
    // The smallest code point that needs this length. It exposes overlong forms: C0 80 decodes to
    // 0, which is below 0x80, and is refused.
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
      extra = 1; cp = b0 & 0x1F; minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2; cp = b0 & 0x0F; minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      extra = 3; cp = b0 & 0x07; minimum = 0x10000;
    } else {
      // A continuation byte without a lead, or a byte from F8 up, costs one byte and gives one
      // replacement.
      out.push_back(static_cast<char16_t>(kReplacement));
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= n || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
    }
    // Besides broken sequences this refuses overlong forms, values beyond Unicode's last code
    // point, and surrogates, which must not appear in UTF-8.
    if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      // One replacement stands for everything consumed so far. In E2 82 41 the loop stops at 41,
      // so the result is U+FFFD followed by "A"; the byte that broke the sequence is read again.
      out.push_back(static_cast<char16_t>(kReplacement));
      // Resynchronise on the next byte that can start a sequence.
      i = ok ? j : std::max(j, i + 1);
      continue;
    }
    appendUtf16(out, cp);
    i = j;
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The second unit is used up here, so
      // the index moves past it.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    appendUtf8(out, c);
  }
  return out;
}

std::u16string latin1ToUtf16(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  // The cast matters where char is signed: byte E4 would otherwise be extended to FFE4 instead of
  // 00E4.
  for (char b : bytes) out.push_back(static_cast<unsigned char>(b));
  return out;
}

std::string utf16ToLatin1(std::u16string_view text, char replacement) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c <= 0xFF) {
      out.push_back(static_cast<char>(c));
    } else {
      // A surrogate pair is one character and becomes one replacement.
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
          text[i + 1] <= 0xDFFF) {
        ++i;
      }
      out.push_back(replacement);
    }
  }
  return out;
}

char16_t asciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? c - 32 : c; }
char16_t asciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? c + 32 : c; }

std::u16string asciiUpper(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) c = asciiUpper(c);
  return out;
}
std::u16string asciiLower(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) c = asciiLower(c);
  return out;
}
std::string asciiUpper(std::string_view text) {
  std::string out(text);
  // Bytes from 0x80 up pass unchanged, so multi-byte UTF-8 characters survive the ASCII folding.
  for (auto& c : out) c = static_cast<char>(asciiUpper(static_cast<char16_t>(static_cast<unsigned char>(c))));
  return out;
}
std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(asciiLower(static_cast<char16_t>(static_cast<unsigned char>(c))));
  return out;
}

bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (asciiLower(static_cast<unsigned char>(a[i])) != asciiLower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

namespace {

// Pairs whose capital is even and small letter odd, or the other way round.
bool evenCapital(char16_t c) {
  // The gaps are deliberate for the rule: 0130, 0131, 0138 and 0149 have no neighbour to fold with
  // here, and 0178 is handled in the switches.
  return (c >= 0x0100 && c <= 0x012F) || (c >= 0x0132 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177) ||
         (c >= 0x0460 && c <= 0x0481) || (c >= 0x048A && c <= 0x04BF) || (c >= 0x04D0 && c <= 0x052F);
}
bool oddCapital(char16_t c) {
  // Here the pairs start at an odd value, such as 0139 with 013A. 04C0 and 04CF stand outside the
  // range because they are partners across it.
  return (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E) || (c >= 0x04C1 && c <= 0x04CE);
}

}  // namespace

char16_t caseUpper(char16_t c) {
  if (c < 0x80) return asciiUpper(c);
  // In these blocks the capital lies 0x20 lower: E4 becomes C4. F7 is the division sign and has no
  // case; the final sigma 03C2 would land on the unassigned 03A2, so the switch takes it.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x03B1 && c <= 0x03CB && c != 0x03C2) ||
      (c >= 0x0430 && c <= 0x044F))
    return c - 0x20;
  if (c >= 0x0450 && c <= 0x045F) return c - 0x50;
  // Clearing the lowest bit turns 0101 into 0100 and leaves a capital as it is.
  if (evenCapital(c)) return c & ~1;
  if (oddCapital(c)) return (c & 1) ? c : c - 1;
  switch (c) {
    case 0xFF: return 0x0178;
    case 0x03C2: return 0x03A3;  // final sigma
    case 0x03AC: return 0x0386;
    // The accented Greek letters sit at irregular distances: 03AD - 0x25 = 0388, and below 03CD -
    // 0x3F = 038E.
    case 0x03AD: case 0x03AE: case 0x03AF: return c - 0x25;
    case 0x03CC: return 0x038C;
    case 0x03CD: case 0x03CE: return c - 0x3F;
    case 0x04CF: return 0x04C0;
    default: return c;
  }
}

char16_t caseLower(char16_t c) {
  if (c < 0x80) return asciiLower(c);
  // Mirrors caseUpper, leaving out the multiplication sign D7 and the unassigned 03A2. Capital
  // sigma always yields 03C3, so a final sigma does not survive a trip through capitals.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x0391 && c <= 0x03AB && c != 0x03A2) ||
      (c >= 0x0410 && c <= 0x042F))
    return c + 0x20;
  if (c >= 0x0400 && c <= 0x040F) return c + 0x50;
  if (evenCapital(c)) return c | 1;
  if (oddCapital(c)) return (c & 1) ? c + 1 : c;
  switch (c) {
    case 0x0178: return 0xFF;
    case 0x0386: return 0x03AC;
    case 0x0388: case 0x0389: case 0x038A: return c + 0x25;
    case 0x038C: return 0x03CC;
    case 0x038E: case 0x038F: return c + 0x3F;
    case 0x04C0: return 0x04CF;
    default: return c;
  }
}

std::u16string caseUpper(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) c = caseUpper(c);
  return out;
}
std::u16string caseLower(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) c = caseLower(c);
  return out;
}

namespace {

// Folds UTF-8 in place: every letter the rule folds takes two bytes in either case, so
// only well-formed two-byte sequences are decoded; other bytes stay as they are.
std::string foldUtf8(std::string_view text, char16_t (*fold)(char16_t)) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    const auto lead = static_cast<unsigned char>(out[i]);
    if (lead < 0x80) {
      out[i] = static_cast<char>(fold(lead));
    } else if (lead >= 0xC2 && lead <= 0xDF && i + 1 < out.size() &&
               (static_cast<unsigned char>(out[i + 1]) & 0xC0) == 0x80) {
      // Starting leads at C2 keeps out the overlong C0 and C1. For C3 A4 this gives 00E4, capitals
      // give 00C4, and the bytes written back are C3 84.
      const char16_t c = static_cast<char16_t>(((lead & 0x1F) << 6) | (static_cast<unsigned char>(out[i + 1]) & 0x3F));
      const char16_t folded = fold(c);
      out[i] = static_cast<char>(0xC0 | (folded >> 6));
      out[i + 1] = static_cast<char>(0x80 | (folded & 0x3F));
      ++i;
    }
  }
  return out;
}

}  // namespace

std::string caseUpper(std::string_view text) { return foldUtf8(text, [](char16_t c) { return caseUpper(c); }); }
std::string caseLower(std::string_view text) { return foldUtf8(text, [](char16_t c) { return caseLower(c); }); }

// Compared in capitals, the form names are kept in: the final sigma has no small partner
// of its own.
bool equalsCaseless(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (caseUpper(a[i]) != caseUpper(b[i])) return false;
  return true;
}
bool equalsCaseless(std::string_view a, std::string_view b) {
  // Folding keeps the byte length, so unequal sizes settle the answer before two folded copies are
  // built. Malformed bytes are equal only to themselves.
  return a.size() == b.size() && caseUpper(a) == caseUpper(b);
}

}  // namespace sys
