#include "foundation/xml_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "foundation/text.h"
#include "system/codepage.h"
#include "system/files.h"

namespace zam {

// The storage of one tree: the text it was read from (names and values without
// entities are views into it) and an arena for the elements, the lists and the texts
// that had to be decoded or cut. Nothing in the arena needs a destructor.
struct XmlDocument {
  std::u16string text;
  std::vector<std::unique_ptr<std::byte[]>> blocks;
  std::byte* cursor = nullptr;
  size_t left = 0;
  size_t nextBlock = 64 * 1024;
  // Documents of elements made by createElement and appended into this one.
  std::vector<XmlDocument*> adopted;
  XmlDocument* adoptedBy = nullptr;

  void* allocate(size_t size, size_t align) {
    size_t pad = (align - reinterpret_cast<uintptr_t>(cursor) % align) % align;
    if (!cursor || pad + size > left) {
      const size_t bytes = std::max(nextBlock, size + align);
      nextBlock = std::min<size_t>(nextBlock * 2, 8u << 20);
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
    if (count) std::memcpy(static_cast<void*>(list.items_), items, count * sizeof(T));
    list.count_ = static_cast<uint32_t>(count);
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

const char16_t* findChar(const char16_t* p, const char16_t* end, char16_t c) {
  while (p < end && *p != c) ++p;
  return p;
}

// A name read one character at a time, kept as a view into the text while its
// characters stand together there (nearly always), copied only when not.
class NameBuilder {
 public:
  void clear() {
    start_ = nullptr;
    length_ = 0;
    copied_ = false;
  }
  size_t size() const { return length_; }
  void append(const char16_t* at) {
    if (length_ >= kXmlNameChars) return;
    if (!copied_) {
      if (length_ == 0) start_ = at;
      if (at == start_ + length_) {
        ++length_;
        return;
      }
      scratch_.assign(start_, length_);
      copied_ = true;
    }
    scratch_.push_back(*at);
    ++length_;
  }
  std::u16string_view finish(XmlDocument* doc) const {
    return copied_ ? doc->store(scratch_) : std::u16string_view(start_, length_);
  }

 private:
  const char16_t* start_ = nullptr;
  size_t length_ = 0;
  bool copied_ = false;
  std::u16string scratch_;
};

// One pass over the text, one character at a time. The quirks of the format (a "/"
// just before ">" makes an empty element, a quote right after "=" opens a value) are
// decided on the previous character, which is always the one before the position.
class Parser {
 public:
  Parser(XmlDocument* doc, XmlElement* root)
      : doc_(doc), begin_(doc->text.data()), end_(begin_ + doc->text.size()), p_(begin_),
        current_(root), last_(root) {}

  void run() {
    while (p_ < end_) {
      if (*p_ != u'<') {
        // Text between tags is ignored.
        p_ = findChar(p_, end_, u'<');
        continue;
      }
      ++p_;
      if (p_ < end_ && *p_ == u'?') {
        skipDeclaration();
      } else if (lookingAt(u"!--")) {
        // A comment is skipped whole; read as a tag it would hold every later
        // element as its child.
        p_ += 3;
        skipPast(u"-->");
      } else if (lookingAt(u"![CDATA[")) {
        skipPast(u"]]>");
      } else if (p_ < end_ && *p_ == u'!') {
        skipDeclaration();
      } else {
        readTag();
      }
      if (p_ < end_) ++p_;
    }
  }

 private:
  char16_t previous() const { return p_ > begin_ ? p_[-1] : 0; }
  bool lookingAt(std::u16string_view s) const {
    return static_cast<size_t>(end_ - p_) >= s.size() &&
           std::u16string_view(p_, s.size()) == s;
  }
  // Onto the last character of the terminator, or to the end.
  void skipPast(std::u16string_view terminator) {
    const std::u16string_view rest(p_, static_cast<size_t>(end_ - p_));
    const size_t at = rest.find(terminator);
    p_ = at == std::u16string_view::npos ? end_ : p_ + at + terminator.size() - 1;
  }
  // Up to the next ">" outside double quotes.
  void skipDeclaration() {
    bool quoted = false;
    for (; p_ < end_; ++p_) {
      if (*p_ == u'"') quoted = !quoted;
      if (*p_ == u'>' && !quoted) return;
    }
  }

  std::u16string_view decodeValue(std::u16string_view raw) {
    raw = raw.substr(0, kXmlValueChars);
    if (raw.find(u'&') == std::u16string_view::npos) return raw;
    // The order matters and is relied on by existing lists: "&amp;lt;" ends as "<",
    // "&amp;gt;" as "&gt;".
    static constexpr std::u16string_view kEntities[][2] = {
        {u"&quot;", u"\""}, {u"&gt;", u">"}, {u"&amp;", u"&"}, {u"&lt;", u"<"}};
    value_.assign(raw);
    for (const auto& e : kEntities) {
      replaceEntity(decoded_, kXmlValueChars + 1, value_, e[0], e[1]);
      value_.swap(decoded_);
    }
    return doc_->store(value_);
  }

  void readTag() {
    name_.clear();
    attributes_.clear();
    bool haveAttributeName = false;
    bool inAttributes = false;
    bool endTag = false;
    bool emptyElement = false;

    while (p_ < end_ && *p_ != u'>') {
      const char16_t c = *p_;
      if (!inAttributes) {
        if (c == u' ') {
          inAttributes = true;
        } else if (c == u'/') {
          if (name_.size() == 0) endTag = true;
          else emptyElement = true;
        } else {
          name_.append(p_);
        }
      } else if (c == u'"' && previous() == u'=') {
        // Everything up to the closing quote is the value, "<", ">" and "/" included.
        const char16_t* start = ++p_;
        p_ = findChar(p_, end_, u'"');
        const std::u16string_view raw(start, static_cast<size_t>(p_ - start));
        const std::u16string_view name =
            haveAttributeName ? attributeName_.finish(doc_) : std::u16string_view();
        attributes_.push_back(XmlAttribute{name, decodeValue(raw)});
      } else {
        // An attribute name runs to "=" or ">"; blanks in it are dropped.
        attributeName_.clear();
        haveAttributeName = true;
        for (; p_ < end_ && *p_ != u'=' && *p_ != u'>'; ++p_)
          if (*p_ != u' ') attributeName_.append(p_);
      }
      if (p_ < end_ && *p_ != u'>') ++p_;
    }
    if (previous() == u'/') emptyElement = true;

    if (endTag) {
      current_ = current_->parent;
      return;
    }
    XmlElement* element = newElement(doc_);
    element->fromText = 1;
    element->name = name_.finish(doc_);
    XmlListAccess::assign(element->attributes, attributes_.data(), attributes_.size());
    element->previous = last_;
    last_->next = element;
    last_ = element;
    element->parent = current_;
    XmlListAccess::append(current_->children, element);
    if (!emptyElement) current_ = element;
  }

  XmlDocument* doc_;
  const char16_t* begin_;
  const char16_t* end_;
  const char16_t* p_;
  XmlElement* current_;
  XmlElement* last_;
  NameBuilder name_;
  NameBuilder attributeName_;
  std::vector<XmlAttribute> attributes_;
  std::u16string value_;
  std::u16string decoded_;
};

XmlElement* parseDocument(std::unique_ptr<XmlDocument> doc) {
  XmlElement* root = newRoot(doc.get());
  Parser(doc.get(), root).run();
  doc.release();
  return root;
}

// UTF-8 to UTF-16: runs of ASCII are widened directly; every other run goes through
// the system's converter, which starts afresh at each ASCII byte anyway, so the result
// is the converter's own for the whole text.
void appendUtf8(std::u16string& out, std::string_view bytes) {
  size_t i = 0;
  const size_t n = bytes.size();
  while (i < n) {
    size_t j = i;
    while (j < n && static_cast<unsigned char>(bytes[j]) < 0x80) ++j;
    if (j > i) {
      const size_t old = out.size();
      out.resize(old + (j - i));
      char16_t* d = out.data() + old;
      for (size_t k = i; k < j; ++k) *d++ = static_cast<unsigned char>(bytes[k]);
      i = j;
    }
    if (i < n) {
      while (j < n && static_cast<unsigned char>(bytes[j]) >= 0x80) ++j;
      out += sys::utf8ToUtf16(bytes.substr(i, j - i));
      i = j;
    }
  }
}

}  // namespace

XmlElement* parseXml(std::u16string_view text) {
  auto doc = std::make_unique<XmlDocument>();
  doc->text.assign(text);
  return parseDocument(std::move(doc));
}

XmlElement* readXmlFile(std::u16string_view path) {
  FILE* file = sys::openFile(toUtf8(path), "rb");
  if (!file) return nullptr;
  auto doc = std::make_unique<XmlDocument>();
  struct stat st {};
  if (::fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode)) doc->text.reserve(st.st_size);
  // Read and convert piece by piece; bytes after the last ASCII byte of a piece may
  // be the start of a sequence that the next piece completes.
  std::string pending;
  std::vector<char> buffer(1 << 20);
  size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
    pending.append(buffer.data(), got);
    size_t cut = pending.size();
    while (cut > 0 && static_cast<unsigned char>(pending[cut - 1]) >= 0x80) --cut;
    appendUtf8(doc->text, std::string_view(pending).substr(0, cut));
    pending.erase(0, cut);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return nullptr;
  appendUtf8(doc->text, pending);
  return parseDocument(std::move(doc));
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
  for (const XmlAttribute& a : element->attributes)
    if (a.name == name) return &a;
  return nullptr;
}

std::u16string_view getAttributeValue(const XmlElement* element, std::u16string_view name) {
  const XmlAttribute* a = getAttribute(element, name);
  return a ? a->value : std::u16string_view(u"");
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
  if (element->parent == element) {
    freeXmlDocument(element);
    return;
  }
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

void freeXmlDocument(XmlElement* root) {
  if (!root) return;
  // The root, every element and every text live in the document's storage.
  destroyDocument(root->document);
}

}  // namespace zam
