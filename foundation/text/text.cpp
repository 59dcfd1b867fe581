/*
 * Cuts, splits and formats text without breaking characters apart. formatText walks the format
 * once: literal stretches are converted from UTF-8, and each conversion is parsed into a Spec and
 * takes its arguments in order. Numbers go to the C library through a specification rebuilt by
 * narrowSpec, so the length always fits the type passed. Texts and characters are converted, cut
 * and padded here instead, because widths count UTF-16 units.
 */
#include "foundation/text/text.h"

#include <cstdio>
#include <vector>

namespace zam {

std::u16string cutText(std::u16string_view text, size_t capacity) {
  if (text.size() <= capacity) return std::u16string(text);
  size_t n = capacity;
  // If the last unit kept is a high surrogate, its partner would be cut off, so it goes too and
  // the result is one unit shorter than the capacity.
  if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  return std::u16string(text.substr(0, n));
}

std::string cutText(std::string_view text, size_t capacity) {
  if (text.size() <= capacity) return std::string(text);
  // Capacity counts bytes. While the first byte to be dropped is a UTF-8 continuation byte, the
  // cut moves back: "aä" (three bytes) cut to 2 gives "a". Reading text[n] is valid because the
  // text is longer than the capacity.
  size_t n = capacity;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return std::string(text.substr(0, n));
}

namespace {

// The views point into the caller's text, which must outlive them. "a\r\n\nb" gives "a", "" and
// "b".
template <typename Char>
std::vector<std::basic_string_view<Char>> linesOf(std::basic_string_view<Char> text) {
  std::vector<std::basic_string_view<Char>> lines;
  while (!text.empty()) {
    const size_t lf = text.find(Char('\n'));
    std::basic_string_view<Char> line = text.substr(0, lf);
    if (!line.empty() && line.back() == Char('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::basic_string_view<Char>::npos) break;
    text.remove_prefix(lf + 1);
  }
  return lines;
}

}  // namespace

std::vector<std::string_view> splitLines(std::string_view text) { return linesOf(text); }
std::vector<std::u16string_view> splitLines(std::u16string_view text) { return linesOf(text); }

namespace {

// -1 means not given, and narrowSpec then leaves the part out; a precision of 0 is a real value.
struct Spec {
  std::string flags;
  int width = -1;
  int precision = -1;
  char conversion = 0;
};

std::u16string toWide(const FormatArg::Value& v) {
  if (auto* w = std::get_if<std::u16string_view>(&v)) return std::u16string(*w);
  if (auto* n = std::get_if<std::string_view>(&v)) return fromUtf8(*n);
  if (auto* c = std::get_if<char16_t>(&v)) return std::u16string(1, *c);
  return {};
}

bool asInteger(const FormatArg::Value& v, long long& out) {
  if (auto* i = std::get_if<long long>(&v)) { out = *i; return true; }
  // Large unsigned values turn negative here with their bits kept; the unsigned conversions in
  // formatText cast them back.
  if (auto* u = std::get_if<unsigned long long>(&v)) { out = static_cast<long long>(*u); return true; }
  if (auto* c = std::get_if<char16_t>(&v)) { out = *c; return true; }
  if (auto* d = std::get_if<double>(&v)) { out = static_cast<long long>(*d); return true; }
  return false;
}

bool asDouble(const FormatArg::Value& v, double& out) {
  if (auto* d = std::get_if<double>(&v)) { out = *d; return true; }
  long long i;
  if (asInteger(v, i)) { out = static_cast<double>(i); return true; }
  return false;
}

// Pads with blanks only, on the left unless the "-" flag is set; a "0" flag has no effect on text.
std::u16string pad(std::u16string text, const Spec& spec) {
  if (spec.width > 0 && text.size() < static_cast<size_t>(spec.width)) {
    const std::u16string blanks(spec.width - text.size(), u' ');
    text = spec.flags.find('-') != std::string::npos ? text + blanks : blanks + text;
  }
  return text;
}

std::u16string viaCLibrary(const std::string& spec, auto value) {
  char buffer[512];
  // snprintf returns the length it needed even when the buffer was too small, so a longer result
  // is printed again into one of exactly that size plus the terminator.
  const int n = std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof buffer) return fromUtf8(std::string_view(buffer, n));
  std::vector<char> big(static_cast<size_t>(n) + 1);
  std::snprintf(big.data(), big.size(), spec.c_str(), value);
  return fromUtf8(std::string_view(big.data(), n));
}

// The length written in the format was skipped by the parser, and the caller's takes its place:
// "%-5hd" becomes "%-5lld", matching the long long that is passed.
std::string narrowSpec(const Spec& spec, const char* length) {
  std::string s = "%";
  s.append(spec.flags);
  if (spec.width >= 0) s.append(std::to_string(spec.width));
  if (spec.precision >= 0) {
    s.push_back('.');
    s.append(std::to_string(spec.precision));
  }
  s += length;
  s += spec.conversion;
  return s;
}

}  // namespace

std::u16string formatText(std::string_view fmt, std::initializer_list<FormatArg> args) {
  std::u16string out;
  auto next = args.begin();
  // Gives null once the arguments run out; the conversion then writes nothing.
  auto take = [&]() -> const FormatArg::Value* {
    return next == args.end() ? nullptr : &(next++)->value();
  };
  size_t i = 0;
  while (i < fmt.size()) {
    const size_t percent = fmt.find('%', i);
    out += fromUtf8(fmt.substr(i, percent == std::string_view::npos ? fmt.size() - i : percent - i));
    if (percent == std::string_view::npos) break;
    i = percent + 1;
    if (i < fmt.size() && fmt[i] == '%') {
      out.push_back(u'%');
      ++i;
      continue;
    }
    Spec spec;
    while (i < fmt.size() && std::string_view("-+ #0").find(fmt[i]) != std::string_view::npos)
      spec.flags.push_back(fmt[i++]);
    long long star;
    if (i < fmt.size() && fmt[i] == '*') {
      ++i;
      // A star takes its argument before the value does: "%*d" with 5 and 42 gives 42 behind three
      // blanks.
      if (auto* v = take(); v && asInteger(*v, star)) spec.width = static_cast<int>(std::min(star, 4096LL));
    } else {
      while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9')
        spec.width = std::min(std::max(spec.width, 0) * 10 + (fmt[i++] - '0'), 4096);
    }
    if (i < fmt.size() && fmt[i] == '.') {
      ++i;
      // A point without digits means precision 0, so "%.s" writes no text.
      spec.precision = 0;
      if (i < fmt.size() && fmt[i] == '*') {
        ++i;
        if (auto* v = take(); v && asInteger(*v, star)) spec.precision = static_cast<int>(std::min(star, 4096LL));
      } else {
        while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9')
          spec.precision = std::min(spec.precision * 10 + (fmt[i++] - '0'), 4096);
      }
    }
    while (i < fmt.size() && std::string_view("hlLqjzt").find(fmt[i]) != std::string_view::npos) ++i;
    if (i >= fmt.size()) break;
    spec.conversion = fmt[i++];
    const FormatArg::Value* value = nullptr;
    switch (spec.conversion) {
      case 'd': case 'i': {
        long long n;
        // The argument is used up even when its type does not fit, so later conversions keep
        // theirs.
        if ((value = take()) && asInteger(*value, n)) out += viaCLibrary(narrowSpec(spec, "ll"), n);
        break;
      }
      case 'u': case 'x': case 'X': case 'o': {
        long long n;
        if ((value = take()) && asInteger(*value, n))
          out += viaCLibrary(narrowSpec(spec, "ll"), static_cast<unsigned long long>(n));
        break;
      }
      case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': {
        double d;
        if ((value = take()) && asDouble(*value, d)) out += viaCLibrary(narrowSpec(spec, ""), d);
        break;
      }
      case 'c': {
        long long n;
        if ((value = take()) && asInteger(*value, n))
          out += pad(std::u16string(1, static_cast<char16_t>(n)), spec);
        break;
      }
      case 's': case 'S': {
        if ((value = take())) {
          std::u16string text = toWide(*value);
          // Cut first, then padded: "%5.2s" with "abc" gives three blanks and "ab".
          if (spec.precision >= 0) text = cutText(text, static_cast<size_t>(spec.precision));
          out += pad(std::move(text), spec);
        }
        break;
      }
      case 'p': {
        if ((value = take()))
          if (auto* p = std::get_if<const void*>(value)) out += viaCLibrary("%p", *p);
        break;
      }
      case 'n':
        // Writing through an argument is never done.
        take();
        break;
      // An unknown conversion takes no argument and loses its flags and width: "%5y" writes "%y".
      default:
        out.push_back(u'%');
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(spec.conversion)));
        break;
    }
  }
  return out;
}

}  // namespace zam
