#include "foundation/readers/xml_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/text/text.h"
#include "system/codepage.h"
#include "system/files.h"

namespace zam {

// The storage of one tree: the text it was read from (names and values without
// entities are views into it) and an arena for the elements, the lists and the texts
// that had to be decoded or cut. Nothing in the arena needs a destructor.
struct XmlDocument {
  std::u16string text;
  // The bytes of a file read as UTF-8, held in units of char16_t so that a value not
  // yet converted can stand in the tree as a view into them (see unreadValue).
  std::unique_ptr<char16_t[]> file;
  size_t fileUnits = 0;
  std::vector<std::unique_ptr<std::byte[]>> blocks;
  std::byte* cursor = nullptr;
  size_t left = 0;
  size_t nextBlock = 4 * 1024;
  // Documents of elements made by createElement and appended into this one.
  std::vector<XmlDocument*> adopted;
  XmlDocument* adoptedBy = nullptr;
  // The names a parser converts live apart from the arena, so that nothing lands
  // between the entries of an attribute list written in place (see readPlainTag).
  std::unique_ptr<XmlDocument> names;

  XmlDocument* namesDocument() {
    if (!names) names = std::make_unique<XmlDocument>();
    return names.get();
  }

  void* allocate(size_t size, size_t align) {
    size_t pad = (align - reinterpret_cast<uintptr_t>(cursor) % align) % align;
    if (!cursor || pad + size > left) {
      const size_t bytes = std::max(nextBlock, size + align);
      nextBlock = std::min<size_t>(nextBlock * 2, 64u << 10);
      blocks.emplace_back(new std::byte[bytes]);
      cursor = blocks.back().get();
      left = bytes;
      pad = (align - reinterpret_cast<uintptr_t>(cursor) % align) % align;
    }
    void* p = cursor + pad;
    cursor += pad + size;
    left -= pad + size;
    return p;
  }

  // Gives back the unused end of the last allocation (from `start`, `reserved` bytes
  // of which `used` are kept).
  void shrinkLast(void* start, size_t reserved, size_t used) {
    if (static_cast<std::byte*>(start) + reserved == cursor) {
      cursor = static_cast<std::byte*>(start) + used;
      left += reserved - used;
    }
  }

  // Room for up to `units` characters; endText gives back what was not used, which
  // works because nothing else is allocated in between.
  char16_t* beginText(size_t units) {
    return static_cast<char16_t*>(allocate(units * sizeof(char16_t), alignof(char16_t)));
  }
  void endText(char16_t* start, size_t reserved, size_t used) {
    if (reinterpret_cast<std::byte*>(start + reserved) == cursor) {
      cursor = reinterpret_cast<std::byte*>(start + used);
      left += (reserved - used) * sizeof(char16_t);
    }
  }

  // Room for `bytes` bytes of a file; the bytes begin at fileBytes(). Sixteen zero bytes
  // follow whatever is read, so that the parser may load sixteen bytes at any place.
  char* reserveFile(size_t bytes) {
    fileUnits = bytes / 2 + 1 + kFilePadding / 2;
    file.reset(new char16_t[fileUnits]);
    return fileBytes();
  }
  void endFile(size_t bytes) { std::memset(fileBytes() + bytes, 0, kFilePadding); }
  static constexpr size_t kFilePadding = 16;
  char* fileBytes() const { return reinterpret_cast<char*>(file.get()); }

  // A value as its bytes in the file: the view starts at the unit holding its first
  // byte, and its size carries the length and whether it starts in that unit's second
  // byte. Nobody reads its characters: the lists convert it first.
  std::u16string_view unreadValue(const char* start, size_t length) const {
    const auto offset = static_cast<size_t>(start - fileBytes());
    return {file.get() + offset / 2, (length << 1) | (offset & 1)};
  }
  bool isUnread(std::u16string_view value) const {
    const std::less<const char16_t*> before;
    return fileUnits != 0 && !value.empty() && !before(value.data(), file.get()) &&
           before(value.data(), file.get() + fileUnits);
  }
  std::string_view unreadBytes(std::u16string_view value) const {
    const size_t offset = static_cast<size_t>(value.data() - file.get()) * 2 + (value.size() & 1);
    return {fileBytes() + offset, value.size() >> 1};
  }

  std::u16string_view store(std::u16string_view s) {
    if (s.empty()) return {};
    auto* p = static_cast<char16_t*>(allocate(s.size() * sizeof(char16_t), alignof(char16_t)));
    std::memcpy(p, s.data(), s.size() * sizeof(char16_t));
    return {p, s.size()};
  }
};

struct XmlListAccess {
  template <typename T>
  static void init(XmlList<T>& list, XmlDocument* document) {
    list.document_ = document;
  }
  template <typename T>
  static void reserve(XmlList<T>& list, size_t capacity) {
    if (capacity <= list.capacity_) return;
    auto* items = static_cast<T*>(list.document_->allocate(capacity * sizeof(T), alignof(T)));
    if (list.count_) std::memcpy(static_cast<void*>(items), list.items_, list.count_ * sizeof(T));
    list.items_ = items;
    list.capacity_ = static_cast<uint32_t>(capacity);
  }
  template <typename T>
  static void append(XmlList<T>& list, const T& value) {
    if (list.count_ == list.capacity_) reserve(list, list.capacity_ ? size_t(list.capacity_) * 2 : 4);
    list.items_[list.count_++] = value;
  }
  template <typename T>
  static void assign(XmlList<T>& list, const T* items, size_t count) {
    list.count_ = 0;
    reserve(list, count);
    // Lists are short: a loop the compiler unrolls beats a call.
    std::copy(items, items + count, list.items_);
    list.count_ = static_cast<uint32_t>(count);
  }
  // Takes over `count` items already in the document's storage.
  template <typename T>
  static void adopt(XmlList<T>& list, T* items, size_t count) {
    list.items_ = count ? items : nullptr;
    list.count_ = list.capacity_ = static_cast<uint32_t>(count);
  }
  static void markUnread(XmlList<XmlAttribute>& list) { list.unread_ = 1; }
  static void markRead(const XmlList<XmlAttribute>& list) { list.unread_ = 0; }
  template <typename T>
  static T* items(const XmlList<T>& list) {
    return list.items_;
  }
  template <typename T>
  static void eraseValue(XmlList<T>& list, const T& value) {
    for (uint32_t i = 0; i < list.count_; ++i) {
      if (list.items_[i] == value) {
        std::memmove(static_cast<void*>(list.items_ + i), list.items_ + i + 1,
                     (list.count_ - i - 1) * sizeof(T));
        --list.count_;
        return;
      }
    }
  }
};

namespace {

XmlElement* newElement(XmlDocument* doc) {
  auto* e = new (doc->allocate(sizeof(XmlElement), alignof(XmlElement))) XmlElement;
  e->document = doc;
  XmlListAccess::init(e->children, doc);
  XmlListAccess::init(e->attributes, doc);
  return e;
}

XmlElement* newRoot(XmlDocument* doc) {
  XmlElement* root = newElement(doc);
  root->name = u"root";
  root->fromText = 0;
  root->parent = root;
  return root;
}

void destroyDocument(XmlDocument* doc) {
  std::vector<XmlDocument*> pending{doc};
  while (!pending.empty()) {
    XmlDocument* d = pending.back();
    pending.pop_back();
    pending.insert(pending.end(), d->adopted.begin(), d->adopted.end());
    delete d;
  }
}

template <typename Char>
const Char* findChar(const Char* p, const Char* end, Char c) {
  while (p < end && *p != c) ++p;
  return p;
}

// Bytes: sixteen (or eight) at a time, as the bytes of a file are followed by at least
// sixteen more; long runs through the C library's search.
const char* findChar(const char* p, const char* end, char c) {
  // Most runs between the characters looked for are short.
#if defined(__SSE2__)
  const __m128i pattern = _mm_set1_epi8(c);
  for (int i = 0; i < 4 && p < end; ++i, p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, pattern)))) {
      p += __builtin_ctz(found);
      return p < end ? p : end;
    }
  }
#else
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  const uint64_t pattern = kOnes * static_cast<unsigned char>(c);
  for (int i = 0; i < 8 && p < end; ++i, p += 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    const uint64_t x = w ^ pattern;
    // The lowest flagged byte is the first that equals c.
    if (const uint64_t found = (x - kOnes) & ~x & kHigh) {
      p += __builtin_ctzll(found) / 8;
      return p < end ? p : end;
    }
  }
#endif
  if (p >= end) return end;
  const void* at = std::memchr(p, c, static_cast<size_t>(end - p));
  return at ? static_cast<const char*>(at) : end;
}

// Editors break long tags over lines and indent with tabs: every blank separates the
// names in a tag, not only the space.
template <typename Char>
bool isTagBlank(Char c) {
  return c == Char(' ') || c == Char('\t') || c == Char('\n') || c == Char('\r');
}

template <typename Char>
const Char* skipBlanks(const Char* p, const Char* end) {
  while (p < end && isTagBlank(*p)) ++p;
  return p;
}

// The end of a name in a tag: the first blank, `a` or `b` from `p`, or `end`.
template <typename Char>
const Char* findNameEnd(const Char* p, const Char* end, Char a, Char b) {
  while (p < end && *p != a && *p != b && !isTagBlank(*p)) ++p;
  return p;
}

// Bytes: one look-up per byte instead of six comparisons.
struct NameStops {
  static constexpr uint8_t bit(char c) { return c == '/' ? 2 : c == '>' ? 4 : c == '=' ? 8 : 0; }
  uint8_t of[256] = {};
  constexpr NameStops() {
    for (char c : {' ', '\t', '\n', '\r'}) of[static_cast<unsigned char>(c)] = 1;
    for (char c : {'/', '>', '='}) of[static_cast<unsigned char>(c)] = bit(c);
  }
};
constexpr NameStops kNameStops;

const char* skipBlanks(const char* p, const char* end) {
  while (p < end && (kNameStops.of[static_cast<unsigned char>(*p)] & 1)) ++p;
  return p;
}

// Sixteen (or eight) bytes at a time: the bytes of a file are followed by at least
// sixteen more.
const char* findNameEnd(const char* p, const char* end, char a, char b) {
  const uint8_t stop = static_cast<uint8_t>(1 | NameStops::bit(a) | NameStops::bit(b));
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b), space = _mm_set1_epi8(' ');
  while (p < end) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // The bytes that may stop the name: up to " " (the blanks among them), `a` or `b`.
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, space), v);
    auto maybe = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(low, _mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)))));
    for (; maybe; maybe &= maybe - 1) {
      const char* at = p + __builtin_ctz(maybe);
      if (at >= end) return end;
      // A control character that is no blank belongs to the name.
      if (kNameStops.of[static_cast<unsigned char>(*at)] & stop) return at;
    }
    p += 16;
  }
  return end;
#else
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  const uint64_t wa = kOnes * static_cast<unsigned char>(a), wb = kOnes * static_cast<unsigned char>(b);
  while (p < end) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    // The first byte that may stop the name: one below "!" (the blanks among them),
    // `a` or `b`; the lowest flagged byte is exact in each test.
    const uint64_t xa = w ^ wa, xb = w ^ wb;
    const uint64_t maybe = ((w - kOnes * 0x21) & ~w) | ((xa - kOnes) & ~xa) | ((xb - kOnes) & ~xb);
    if (!(maybe & kHigh)) {
      p += 8;
      continue;
    }
    p += __builtin_ctzll(maybe & kHigh) / 8;
    if (p >= end) return end;
    if (kNameStops.of[static_cast<unsigned char>(*p)] & stop) return p;
    ++p;  // a control character that is no blank belongs to the name
  }
  return end;
#endif
}

// Room a conversion needs beyond one unit per byte (see widenUtf8).
constexpr size_t kWidenSlack = 16;

// UTF-8 to UTF-16 into `out`, which has room for one unit per byte and kWidenSlack
// more; the bytes are a file's, followed by at least sixteen more. Runs of ASCII are
// widened sixteen bytes at a time, the last block running on past the end (what it
// writes there is given back); every other run goes through the system's converter,
// which starts afresh at each ASCII byte anyway, so the result is the converter's own
// for the whole text. Answers the units written.
size_t widenUtf8(std::string_view bytes, char16_t* out, bool* sawAmpersand = nullptr) {
  bool ampersand = false;
  char16_t* d = out;
  size_t i = 0;
  const size_t n = bytes.size();
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  while (i < n) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const size_t left = n - i;
    const unsigned inside = left >= 16 ? 0xFFFFu : (1u << left) - 1;
    ampersand |= (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('&')))) &
                  inside) != 0;
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 8), _mm_unpackhi_epi8(v, zero));
    const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v)) & inside;
    if (!high) {
      const size_t step = left < 16 ? left : 16;
      d += step;
      i += step;
      continue;
    }
    const auto ascii = static_cast<unsigned>(__builtin_ctz(high));
    d += ascii;
    i += ascii;
#else
    while (i + 8 <= n) {
      uint64_t word;
      std::memcpy(&word, s + i, 8);
      if (word & 0x8080808080808080ull) break;
      // Any byte "&" in the word (a zero byte in word ^ "&&&&&&&&").
      const uint64_t x = word ^ 0x2626262626262626ull;
      ampersand |= ((x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull) != 0;
      for (int k = 0; k < 8; ++k) d[k] = s[i + k];
      d += 8;
      i += 8;
    }
#endif
    if (i == n) break;
    const unsigned b0 = s[i];
    if (b0 < 0x80) {
      ampersand |= b0 == '&';
      *d++ = static_cast<char16_t>(b0);
      ++i;
      continue;
    }
    // The sequences of everyday text are decoded here; anything else (four-byte and
    // invalid sequences) by the system's converter up to the next ASCII byte.
    if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
      *d++ = static_cast<char16_t>(((b0 & 0x1F) << 6) | (s[i + 1] & 0x3F));
      i += 2;
      continue;
    }
    if ((b0 & 0xF0) == 0xE0 && i + 2 < n && (s[i + 1] & 0xC0) == 0x80 &&
        (s[i + 2] & 0xC0) == 0x80) {
      const unsigned cp = ((b0 & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
      if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
        *d++ = static_cast<char16_t>(cp);
        i += 3;
        continue;
      }
    }
    size_t j = i;
    while (j < n && s[j] >= 0x80) ++j;
    const std::u16string wide = sys::utf8ToUtf16(bytes.substr(i, j - i));
    std::memcpy(d, wide.data(), wide.size() * sizeof(char16_t));
    d += wide.size();
    i = j;
  }
  if (sawAmpersand) *sawAmpersand = ampersand;
  return static_cast<size_t>(d - out);
}

// The entities of attribute values in one pass, with the result of replacing, each
// over the whole value and in this order, "&quot;", "&gt;", "&amp;" and "&lt;": so
// "&amp;lt;" ends as "<" while "&amp;gt;" ends as "&gt;". Existing lists rely on it.
size_t decodeEntities(std::u16string_view in, char16_t* out) {
  const char16_t* p = in.data();
  const char16_t* end = p + in.size();
  char16_t* o = out;
  if (out == p) {
    // Over the text itself: what stands before the first "&" stays where it is.
    while (p < end && *p != u'&') ++p;
    o += p - in.data();
  }
  // The entities are told apart by their second character; "&amp;" may go on
  // with "lt;".
  auto is = [&](size_t from, std::u16string_view rest) {
    if (static_cast<size_t>(end - p) < from + rest.size()) return false;
    for (size_t k = 0; k < rest.size(); ++k)
      if (p[from + k] != rest[k]) return false;
    return true;
  };
  while (p < end) {
    if (*p != u'&') {
      *o++ = *p++;
      continue;
    }
    const char16_t second = p + 1 < end ? p[1] : u'\0';
    if ((second == u'g' || second == u'l') && is(2, u"t;")) {
      *o++ = second == u'g' ? u'>' : u'<';
      p += 4;
    } else if (second == u'a' && is(2, u"mp;")) {
      if (is(5, u"lt;")) {
        *o++ = u'<';
        p += 8;
      } else {
        *o++ = u'&';
        p += 5;
      }
    } else if (second == u'q' && is(2, u"uot;")) {
      *o++ = u'"';
      p += 6;
    } else {
      *o++ = *p++;
    }
  }
  return static_cast<size_t>(o - out);
}

// Texts of the tree in UTF-16: a view into the document's text where the characters
// stand there as they are, else a copy in the document's arena.
std::u16string_view finishText(XmlDocument* doc, std::u16string_view text, bool inPlace,
                               size_t limit, bool* sawAmpersand = nullptr) {
  text = text.substr(0, limit);
  if (sawAmpersand) *sawAmpersand = text.find(u'&') != std::u16string_view::npos;
  return inPlace ? text : doc->store(text);
}

std::u16string_view finishText(XmlDocument* doc, std::string_view bytes, bool /*inPlace*/,
                               size_t limit, bool* sawAmpersand = nullptr) {
  if (sawAmpersand) *sawAmpersand = false;
  if (bytes.empty()) return {};
  // No unit takes more than four bytes, so the first 4 * limit + 4 bytes give the first
  // `limit` units exactly as the whole would.
  if (bytes.size() > 4 * limit + 4) bytes = bytes.substr(0, 4 * limit + 4);
  char16_t* out = doc->beginText(bytes.size() + kWidenSlack);
  const size_t units = std::min(widenUtf8(bytes, out, sawAmpersand), limit);
  doc->endText(out, bytes.size() + kWidenSlack, units);
  return {out, units};
}

// Element and attribute names repeat throughout a list ("action", "type", "version"):
// each short name is converted and stored once per document.
template <typename Char>
class NameCache {
 public:
  std::u16string_view find(XmlDocument* doc, std::basic_string_view<Char> text, bool inPlace) {
    if (text.empty() || text.size() > kMaxCached) return finishText(doc, text, inPlace, kXmlNameChars);
    if constexpr (std::is_same_v<Char, char>) {
      // Names of up to eight bytes (nearly all) as one word: the bytes of a file are
      // followed by eight more, so the load stays inside them.
      if (text.size() <= 8) {
        uint64_t word;
        std::memcpy(&word, text.data(), 8);
        word &= ~uint64_t{0} >> (64 - 8 * text.size());
        Entry& e = entries_[(word * 0x9E3779B97F4A7C15ull) >> 56];
        if (e.length != text.size() || e.word != word) {
          std::copy(text.begin(), text.end(), e.key);
          e.length = text.size();
          e.word = word;
          e.name = finishText(doc, text, false, kXmlNameChars);
        }
        return e.name;
      }
    }
    Entry& e = entries_[(text.size() * 31 + static_cast<size_t>(text.front()) * 7 +
                         static_cast<size_t>(text.back())) % kEntries];
    if (e.length != text.size() || !sameKey(e.key, text.data(), text.size())) {
      std::copy(text.begin(), text.end(), e.key);
      e.length = text.size();
      // Stored in the arena even when it stands in the text: the entry outlives the name.
      e.name = finishText(doc, text, false, kXmlNameChars);
    }
    return e.name;
  }

 private:
  static constexpr size_t kMaxCached = 32;
  // Names are short: eight characters at a time, without a call.
  // The last word may overlap the one before it.
  static bool sameKey(const Char* a, const Char* b, size_t n) {
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    const size_t bytes = n * sizeof(Char);
    if (bytes >= 8) {
      for (size_t i = 0; i + 8 < bytes; i += 8)
        if (load<uint64_t>(x + i) != load<uint64_t>(y + i)) return false;
      return load<uint64_t>(x + bytes - 8) == load<uint64_t>(y + bytes - 8);
    }
    if (bytes >= 4)
      return load<uint32_t>(x) == load<uint32_t>(y) &&
             load<uint32_t>(x + bytes - 4) == load<uint32_t>(y + bytes - 4);
    for (size_t i = 0; i < bytes; ++i)
      if (x[i] != y[i]) return false;
    return true;
  }
  template <typename Word>
  static Word load(const unsigned char* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
  }
  static constexpr size_t kEntries = 256;  // the word hash takes its top eight bits
  struct Entry {
    Char key[kMaxCached];
    uint64_t word = 0;
    size_t length = 0;
    std::u16string_view name;
  };
  Entry entries_[kEntries];
};

void appendWide(std::u16string& to, std::u16string_view text) { to += text; }

void appendWide(std::u16string& to, std::string_view bytes) {
  const size_t old = to.size();
  to.resize(old + bytes.size() + kWidenSlack);
  to.resize(old + widenUtf8(bytes, to.data() + old));
}

// A name read one character at a time, kept as a range of the text while its
// characters stand together there (nearly always). When a skipped character splits
// it, each piece is converted on its own, as the whole text would be converted: the
// skipped character is ASCII and ends whatever sequence stood before it.
template <typename Char>
class NameBuilder {
 public:
  void clear() {
    start_ = nullptr;
    length_ = 0;
    any_ = false;
    split_ = false;
    pieces_.clear();
  }
  bool empty() const { return !any_; }
  // Appends the `count` characters that stand together from `at`.
  void append(const Char* at, size_t count) {
    if (any_ && at == start_ + length_) {
      length_ += count;
      return;
    }
    if (length_ > 0 && pieces_.size() <= kXmlNameChars)
      appendWide(pieces_, std::basic_string_view<Char>(start_, length_));
    if (any_) split_ = true;
    start_ = at;
    length_ = count;
    any_ = true;
  }
  std::u16string_view finish(XmlDocument* doc, NameCache<Char>& cache) {
    const std::basic_string_view<Char> last(start_, length_);
    if (!split_) return cache.find(doc, last, true);
    if (pieces_.size() <= kXmlNameChars) appendWide(pieces_, last);
    return doc->store(std::u16string_view(pieces_).substr(0, kXmlNameChars));
  }

 private:
  const Char* start_ = nullptr;
  size_t length_ = 0;
  bool any_ = false;
  bool split_ = false;
  std::u16string pieces_;
};

// One pass over the text, one character at a time, on UTF-16 text or straight on the
// UTF-8 bytes of a file: every character the format looks at is ASCII, which stands
// for itself in both. The quirks of the format (a "/" just before ">" makes an empty
// element, a quote right after "=" opens a value) are decided on the previous
// character, which is always the one before the position.
template <typename Char>
class Parser {
 public:
  Parser(XmlDocument* doc, XmlElement* root, const Char* text, size_t length)
      : doc_(doc),
        namesDoc_(doc->namesDocument()),
        begin_(text),
        end_(text + length),
        p_(text),
        current_(root),
        last_(root) {
    openFrom_.push_back(0);
  }

  void run() {
    while (p_ < end_) {
      if (*p_ != Char('<')) {
        // Text between tags is ignored.
        p_ = findChar(p_, end_, Char('<'));
        continue;
      }
      ++p_;
      if (p_ < end_ && *p_ == Char('?')) {
        skipDeclaration();
      } else if (p_ == end_ || *p_ != Char('!')) {
        if constexpr (std::is_same_v<Char, char>) {
          if (!readPlainTag()) readTag();
        } else {
          readTag();
        }
      } else if (lookingAt("!--")) {
        // A comment is skipped whole; read as a tag it would hold every later
        // element as its child.
        p_ += 3;
        skipPast("-->");
      } else if (lookingAt("![CDATA[")) {
        skipPast("]]>");
      } else {
        skipDeclaration();
      }
      if (p_ < end_) ++p_;
    }
    // Elements left open at the end keep what they hold.
    while (!openFrom_.empty()) close();
  }

 private:
  Char previous() const { return p_ > begin_ ? p_[-1] : Char(0); }
  bool lookingAt(std::string_view s) const {
    if (static_cast<size_t>(end_ - p_) < s.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
      if (p_[i] != Char(s[i])) return false;
    return true;
  }
  // Onto the last character of the terminator, or to the end.
  void skipPast(std::string_view terminator) {
    for (; p_ < end_; ++p_) {
      if (lookingAt(terminator)) {
        p_ += terminator.size() - 1;
        return;
      }
    }
  }
  // Up to the next ">" outside double quotes.
  void skipDeclaration() {
    bool quoted = false;
    for (; p_ < end_; ++p_) {
      if (*p_ == Char('"')) quoted = !quoted;
      if (*p_ == Char('>') && !quoted) return;
    }
  }

  // A value of UTF-16 text: a view into the text unless entities are decoded.
  std::u16string_view value(const Char* start, size_t length) {
    const std::basic_string_view<Char> raw(start, length);
    bool ampersand = false;
    const std::u16string_view text = finishText(doc_, raw, true, kXmlValueChars, &ampersand);
    if (!ampersand) return text;
    char16_t* out = doc_->beginText(text.size());
    const size_t units = decodeEntities(text, out);
    doc_->endText(out, text.size(), units);
    return {out, units};
  }

  // From the opening quote of a value onto its closing quote (or the end): everything
  // up to it is the value, "<", ">" and "/" included.
  // Inlined into both callers: a call per attribute costs more than the value.
  [[gnu::always_inline]] void readValue(bool haveAttributeName, bool& unread) {
    const Char* start = ++p_;
    // The name goes into the arena first: a value is written at its end.
    const std::u16string_view name =
        haveAttributeName ? attributeName_.finish(namesDoc_, names_) : std::u16string_view();
    p_ = findChar(p_, end_, Char('"'));
    const auto length = static_cast<size_t>(p_ - start);
    std::u16string_view text;
    if constexpr (std::is_same_v<Char, char>) {
      // Left as bytes of the file until it is read (see XmlList).
      if (length > 0) {
        text = doc_->unreadValue(start, length);
        unread = true;
      }
    } else {
      text = value(start, length);
    }
    attributes_.push_back(XmlAttribute{name, text});
  }

  // Nearly every tag of a file has the plain shape `name>`, `name/>` or
  // `name` followed by `blanks name="value"` any number of times and then `>` or `/>`
  // (or is the end tag `/name>`). Such a tag is read here straight through, with the
  // result readTag gives; at anything else this answers false having changed nothing
  // the tree shows, and readTag reads the tag from the same place.
  bool readPlainTag() {
    const char* p = p_;
    if (*p == '/') {
      const char* q = findNameEnd(p + 1, end_, '/', '>');
      if (q == p + 1 || q >= end_ || *q != '>') return false;
      p_ = q;
      // End tags are not compared by name, and the root stays open.
      if (current_ != current_->parent) close();
      return true;
    }
    const char* q = findNameEnd(p, end_, '/', '>');
    if (q == p || q >= end_) return false;
    const std::string_view name(p, static_cast<size_t>(q - p));
    // The list is written straight into the arena, with room for the most a plain tag
    // may hold; what is not used is given back, as nothing else is stored meanwhile.
    constexpr size_t kRoom = kPlainAttributes * sizeof(XmlAttribute);
    auto* list = static_cast<XmlAttribute*>(doc_->allocate(kRoom, alignof(XmlAttribute)));
    size_t count = 0;
    bool unread = false;
    auto fail = [&] {
      doc_->shrinkLast(list, kRoom, 0);
      return false;
    };
    // At the end of the element's name or of a value; the bytes of a file are followed
    // by zero bytes, so looking at the byte at the end is safe and ends the tag here.
    for (;;) {
      if (*q == '>') break;
      if (*q == '/') {
        if (q + 1 >= end_ || q[1] != '>') return fail();
        ++q;
        break;
      }
      if (kNameStops.of[static_cast<unsigned char>(*q)] & 1) {
        while (kNameStops.of[static_cast<unsigned char>(*++q)] & 1) {
        }
        continue;
      }
      const char* at = q;
      const char* nameEnd = findNameEnd(q, end_, '=', '>');
      if (nameEnd + 1 >= end_ || nameEnd[0] != '=' || nameEnd[1] != '"' || count == kPlainAttributes)
        return fail();
      const char* value = nameEnd + 2;
      q = findChar(value, end_, '"');
      if (q >= end_) return fail();
      const auto length = static_cast<size_t>(q - value);
      XmlAttribute& attribute = list[count++];
      attribute.name = names_.find(namesDoc_, std::string_view(at, static_cast<size_t>(nameEnd - at)), true);
      attribute.value = {};
      // Left as bytes of the file until it is read (see XmlList).
      if (length > 0) {
        attribute.value = doc_->unreadValue(value, length);
        unread = true;
      }
      ++q;
    }
    p_ = q;
    doc_->shrinkLast(list, kRoom, count * sizeof(XmlAttribute));
    XmlElement* element = open(names_.find(namesDoc_, name, true), nullptr, 0, unread, q[-1] == '/');
    XmlListAccess::adopt(element->attributes, list, count);
    return true;
  }

  void readTag() {
    name_.clear();
    attributes_.clear();
    bool haveAttributeName = false;
    bool inAttributes = false;
    bool endTag = false;
    bool emptyElement = false;
    bool unread = false;

    while (p_ < end_ && *p_ != Char('>')) {
      const Char c = *p_;
      if (!inAttributes) {
        if (isTagBlank(c)) {
          inAttributes = true;
        } else if (c == Char('/')) {
          if (name_.empty()) endTag = true;
          else emptyElement = true;
        } else {
          // The rest of the run of name characters in one step.
          const Char* run = p_;
          p_ = findNameEnd(p_ + 1, end_, Char('/'), Char('>')) - 1;
          name_.append(run, static_cast<size_t>(p_ - run) + 1);
        }
      } else if (c == Char('"') && previous() == Char('=')) {
        readValue(haveAttributeName, unread);
      } else {
        // An attribute name runs to "=" or ">"; blanks in it are dropped.
        attributeName_.clear();
        haveAttributeName = true;
        for (;;) {
          p_ = skipBlanks(p_, end_);
          if (p_ == end_ || *p_ == Char('=') || *p_ == Char('>')) break;
          const Char* run = p_;
          p_ = findNameEnd(p_, end_, Char('='), Char('>'));
          attributeName_.append(run, static_cast<size_t>(p_ - run));
        }
        // Nearly always the value follows: read at once, as the next turn would.
        if (p_ + 1 < end_ && *p_ == Char('=') && p_[1] == Char('"')) {
          ++p_;
          readValue(true, unread);
        }
      }
      if (p_ < end_ && *p_ != Char('>')) ++p_;
    }
    if (previous() == Char('/')) emptyElement = true;

    if (endTag) {
      // End tags are not compared by name, and the root stays open.
      if (current_ != current_->parent) close();
      return;
    }
    open(name_.finish(namesDoc_, names_), attributes_.data(), attributes_.size(), unread, emptyElement);
  }

  XmlElement* open(std::u16string_view name, const XmlAttribute* attributes, size_t count,
                   bool unread, bool emptyElement) {
    XmlElement* element = newElement(doc_);
    element->fromText = 1;
    element->name = name;
    XmlListAccess::assign(element->attributes, attributes, count);
    if (unread) XmlListAccess::markUnread(element->attributes);
    element->previous = last_;
    last_->next = element;
    last_ = element;
    element->parent = current_;
    children_.push_back(element);
    if (!emptyElement) {
      openFrom_.push_back(children_.size());
      current_ = element;
    }
    return element;
  }

  XmlDocument* doc_;
  XmlDocument* namesDoc_;
  const Char* begin_;
  const Char* end_;
  const Char* p_;
  // The children of every open element wait here, the innermost last, and go into the
  // arena in one list of their exact size when it closes: lists grown by doubling would
  // leave each smaller copy behind in the arena.
  void close() {
    const size_t from = openFrom_.back();
    XmlListAccess::assign(current_->children, children_.data() + from, children_.size() - from);
    children_.resize(from);
    openFrom_.pop_back();
    current_ = current_->parent;
  }

  XmlElement* current_;
  XmlElement* last_;
  std::vector<XmlElement*> children_;
  std::vector<size_t> openFrom_;
  NameBuilder<Char> name_;
  NameBuilder<Char> attributeName_;
  NameCache<Char> names_;
  std::vector<XmlAttribute> attributes_;
  static constexpr size_t kPlainAttributes = 32;
};

// An attribute value of UTF-8 bytes as the reader of the converted text gives it.
std::u16string_view convertValue(XmlDocument* doc, std::string_view bytes) {
  bool ampersand = false;
  const std::u16string_view text = finishText(doc, bytes, true, kXmlValueChars, &ampersand);
  if (!ampersand) return text;
  // The converted text is the last thing in the arena: the entities are decoded over
  // it, as the result is never longer.
  char16_t* out = const_cast<char16_t*>(text.data());
  const size_t units = decodeEntities(text, out);
  doc->endText(out, text.size(), units);
  return {out, units};
}

void readValue(XmlDocument* doc, XmlAttribute& attribute) {
  if (doc && doc->isUnread(attribute.value))
    attribute.value = convertValue(doc, doc->unreadBytes(attribute.value));
}

// Parses the first `length` bytes of the document's file.
XmlTree parseFile(std::unique_ptr<XmlDocument> doc, size_t length) {
  XmlTree root(newRoot(doc.get()));
  XmlDocument* d = doc.release();
  Parser<char>(d, root.get(), d->fileBytes(), length).run();
  return root;
}

}  // namespace

void widenXmlValue(const XmlList<XmlAttribute>& list, size_t index) {
  if (index < list.size()) readValue(list.document(), XmlListAccess::items(list)[index]);
}

void widenXmlValues(const XmlList<XmlAttribute>& list) {
  XmlAttribute* items = XmlListAccess::items(list);
  for (size_t i = 0; i < list.size(); ++i) readValue(list.document(), items[i]);
  XmlListAccess::markRead(list);
}

void XmlDocumentDeleter::operator()(XmlElement* root) const {
  // The root, every element and every text live in the document's storage.
  if (root) destroyDocument(root->document);
}

XmlTree parseXml(std::u16string_view text) {
  auto doc = std::make_unique<XmlDocument>();
  doc->text.assign(text);
  XmlTree root(newRoot(doc.get()));
  doc.release();
  Parser<char16_t>(root->document, root.get(), root->document->text.data(),
                   root->document->text.size()).run();
  return root;
}

XmlTree readXmlFile(std::u16string_view path) {
  FILE* file = sys::openFile(toUtf8(path), "rb");
  if (!file) return nullptr;
  // Read straight into the document in one call; a file that grows meanwhile (or is no
  // regular file) is read on in pieces.
  auto doc = std::make_unique<XmlDocument>();
  struct stat st {};
  size_t capacity = 65536;
  if (::fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    capacity = static_cast<size_t>(st.st_size) + 1;
  char* bytes = doc->reserveFile(capacity);
  size_t length = 0;
  size_t got = 0;
  while ((got = std::fread(bytes + length, 1, capacity - length, file)) > 0) {
    length += got;
    if (length == capacity) {
      const std::unique_ptr<char16_t[]> read = std::move(doc->file);
      bytes = doc->reserveFile(capacity * 2);
      std::memcpy(bytes, read.get(), length);
      capacity *= 2;
    }
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return nullptr;
  // A file saved as UTF-16 says so by its byte-order mark; read as bytes it would turn
  // into elements with empty names.
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  if (length >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
    const bool little = b[0] == 0xFF;
    std::u16string text;
    text.reserve(length / 2);
    for (size_t i = 2; i + 1 < length; i += 2)
      text += static_cast<char16_t>(little ? b[i] | (b[i + 1] << 8) : (b[i] << 8) | b[i + 1]);
    return parseXml(text);
  }
  doc->endFile(length);
  return parseFile(std::move(doc), length);
}

XmlTree parseXmlUtf8(std::string_view bytes) {
  // The tree keeps a copy of the bytes: values are converted from them when read.
  auto doc = std::make_unique<XmlDocument>();
  char* copy = doc->reserveFile(bytes.size());
  if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
  doc->endFile(bytes.size());
  return parseFile(std::move(doc), bytes.size());
}

int getChildCount(const XmlElement* element) {
  return element ? static_cast<int>(element->children.size()) : 0;
}

XmlElement* getChild(const XmlElement* element, int index) {
  if (!element || index < 0 || index >= getChildCount(element)) return nullptr;
  return element->children[static_cast<size_t>(index)];
}

const XmlAttribute* getAttribute(const XmlElement* element, std::u16string_view name) {
  if (!element) return nullptr;
  // Only the value asked for is converted.
  const XmlAttributeList& list = element->attributes;
  XmlAttribute* items = XmlListAccess::items(list);
  for (size_t i = 0; i < list.size(); ++i) {
    if (items[i].name == name) {
      readValue(list.document(), items[i]);
      return &items[i];
    }
  }
  return nullptr;
}

XmlText getAttributeValue(const XmlElement* element, std::u16string_view name) {
  const XmlAttribute* a = getAttribute(element, name);
  return a ? a->value : XmlText(u"");
}

void appendChild(XmlElement* parent, XmlElement* child) {
  if (!parent || !child) return;
  XmlDocument* own = child->document;
  if (own && own != parent->document && !own->adoptedBy) {
    parent->document->adopted.push_back(own);
    own->adoptedBy = parent->document;
  }
  child->parent = parent;
  XmlListAccess::append(parent->children, child);
}

void appendAttribute(XmlAttributeList& list, XmlAttribute attribute) {
  XmlDocument* doc = list.document();
  if (!doc) return;
  attribute.name = doc->store(attribute.name);
  attribute.value = doc->store(attribute.value);
  XmlListAccess::append(list, attribute);
}

XmlElement* createElement(std::u16string_view name) {
  auto* doc = new XmlDocument;
  XmlElement* element = newElement(doc);
  element->fromText = 1;
  element->name = doc->store(name);
  return element;
}

const XmlAttribute& createAttribute(XmlAttributeList& list, std::u16string_view name,
                                    std::u16string_view value) {
  static const XmlAttribute kNone{};
  if (!list.document()) return kNone;
  appendAttribute(list, XmlAttribute{name, value});
  return list[list.size() - 1];
}

void replaceEntity(std::u16string& output, size_t capacity, std::u16string_view text,
                   std::u16string_view entity, std::u16string_view replacement) {
  output.clear();
  if (capacity == 0) return;
  const size_t limit = capacity - 1;
  size_t pos = 0;
  while (pos < text.size() && output.size() < limit) {
    const size_t at = entity.empty() ? std::u16string_view::npos : text.find(entity, pos);
    const size_t plainEnd = at == std::u16string_view::npos ? text.size() : at;
    output.append(text.substr(pos, std::min(plainEnd - pos, limit - output.size())));
    if (at == std::u16string_view::npos || output.size() >= limit) break;
    output.append(replacement.substr(0, limit - output.size()));
    pos = at + entity.size();
  }
}

void freeElement(XmlElement* element) {
  if (!element) return;
  // A root belongs to its XmlTree, which frees the document once.
  if (element->parent == element) return;
  if (!element->parent) {
    // Made by createElement and never appended: its document is its own.
    if (!element->document->adoptedBy) destroyDocument(element->document);
    return;
  }
  XmlListAccess::eraseValue(element->parent->children, element);
  // An explicit stack: a deeply nested list must not overflow the call stack.
  std::vector<XmlElement*> pending{element};
  while (!pending.empty()) {
    XmlElement* e = pending.back();
    pending.pop_back();
    pending.insert(pending.end(), e->children.begin(), e->children.end());
    if (e->previous) e->previous->next = e->next;
    if (e->next) e->next->previous = e->previous;
    e->next = e->previous = nullptr;
  }
}

}  // namespace zam
