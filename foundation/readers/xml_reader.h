// The plug-in's own XML reader and the element tree it builds. It understands the
// subset of XML that action lists, filter files and runFunction texts use: start tags
// with double-quoted attributes, end tags, empty-element tags and a leading
// declaration. Text between tags is ignored.
//
// A tree is one document: the root owns the text it was read from and one arena that
// holds every element, list and decoded text of the tree. Names and values are views
// into that storage; they stay valid until the XmlTree that owns the root lets it go.
// A tree read from UTF-8 bytes keeps the bytes and converts an attribute value to
// UTF-16 when it is first read through its list or getAttribute: a value nobody reads
// is never converted, and converting every value at once doubled the document's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace zam {

// Names hold at most 259 characters, attribute values at most 25999.
constexpr size_t kXmlNameChars = 259;
constexpr size_t kXmlValueChars = 25999;

struct XmlDocument;

// A text of the tree: a view into the document's storage, valid until the document is
// freed. It copies itself out where a std::u16string is wanted
// (`const std::u16string type = getAttributeValue(action, u"type");`).
struct XmlText : std::u16string_view {
  XmlText() = default;
  XmlText(std::u16string_view text) : std::u16string_view(text) {}
  XmlText(const char16_t* text) : std::u16string_view(text) {}
  operator std::u16string() const { return std::u16string(data(), size()); }
};

struct XmlAttribute {
  XmlText name;
  XmlText value;
};

template <typename T>
class XmlList;
// A tree read from a file keeps its attribute values as the file's bytes until they are
// first read; these convert one value, or every value of a list, into the document.
void widenXmlValue(const XmlList<XmlAttribute>& list, size_t index);
void widenXmlValues(const XmlList<XmlAttribute>& list);

// An ordered list kept in the document's storage.
template <typename T>
class XmlList {
 public:
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  T& operator[](size_t i) {
    widen(i);
    return items_[i];
  }
  const T& operator[](size_t i) const {
    widen(i);
    return items_[i];
  }
  T* begin() {
    widenAll();
    return items_;
  }
  T* end() { return items_ + count_; }
  const T* begin() const {
    widenAll();
    return items_;
  }
  const T* end() const { return items_ + count_; }
  XmlDocument* document() const { return document_; }

 private:
  friend struct XmlListAccess;
  void widen(size_t i) const {
    if constexpr (std::is_same_v<T, XmlAttribute>)
      if (unread_) widenXmlValue(*this, i);
  }
  void widenAll() const {
    if constexpr (std::is_same_v<T, XmlAttribute>)
      if (unread_) widenXmlValues(*this);
  }
  T* items_ = nullptr;
  uint32_t count_ = 0;
  uint32_t capacity_ : 31 = 0;
  // Some values may still be bytes of the file (attribute lists only).
  mutable uint32_t unread_ : 1 = 0;
  XmlDocument* document_ = nullptr;
};

struct XmlElement;
using XmlAttributeList = XmlList<XmlAttribute>;
using XmlChildList = XmlList<XmlElement*>;

struct XmlElement {
  // The document-wide chain in the order of creation; it starts at the root.
  XmlElement* next = nullptr;
  XmlElement* previous = nullptr;
  // The root is its own parent.
  XmlElement* parent = nullptr;
  XmlChildList children;
  // 1 for elements read from the text, 0 for the synthetic root.
  short fromText = 0;
  XmlText name;
  XmlAttributeList attributes;
  XmlDocument* document = nullptr;
};

// Frees the whole document of a root.
struct XmlDocumentDeleter {
  void operator()(XmlElement* root) const;
};
// The owner of a document's root: the document, and every view into it, goes with it.
using XmlTree = std::unique_ptr<XmlElement, XmlDocumentDeleter>;

// The root of the tree read from a file (UTF-8, byte-order mark allowed), or an empty
// XmlTree when the file cannot be opened or read.
XmlTree readXmlFile(std::u16string_view path);
// Never fails: any text gives a tree, at least the bare root named "root".
XmlTree parseXml(std::u16string_view text);
// The same on UTF-8 bytes, without converting the whole text first: the tree is the one
// parseXml gives for the converted text. readXmlFile reads through it.
XmlTree parseXmlUtf8(std::string_view bytes);

// The first place where a text stops reading as written: `line` and `column` count
// from 1 (the column in characters), `what` says what is wrong there, in English. The
// reader itself stays as lenient as ever; this only tells a user where the tree it
// built leaves their text: XML structure faults (an element never closed, an end tag
// for another element, text or a second element outside the document element) and
// what XML allows but this reader takes otherwise (values in single quotes, a blank
// after "=", an attribute given twice).
struct XmlProblem {
  int line = 0;
  int column = 0;
  std::string what;
};
std::optional<XmlProblem> firstXmlProblem(std::string_view utf8);
// The same for a file as readXmlFile reads it; nullopt also for a file that cannot
// be read.
std::optional<XmlProblem> firstXmlFileProblem(std::u16string_view path);

int getChildCount(const XmlElement* element);
// nullptr when the index is not below the count.
XmlElement* getChild(const XmlElement* element, int index);
// The first attribute with exactly this name (case-sensitive), in the order of the tag.
const XmlAttribute* getAttribute(const XmlElement* element, std::u16string_view name);
// The attribute's value, or the empty text when the element has no such attribute.
XmlText getAttributeValue(const XmlElement* element, std::u16string_view name);

// Makes `child` the last child of `parent`. A child made by createElement joins the
// parent's document and is freed with it.
void appendChild(XmlElement* parent, XmlElement* child);
// Appends a copy of the attribute (its texts copied into the list's document).
void appendAttribute(XmlAttributeList& list, XmlAttribute attribute);
// A new element (flag 1) with that name and no children or attributes, in a document
// of its own until it is appended somewhere.
XmlElement* createElement(std::u16string_view name);
const XmlAttribute& createAttribute(XmlAttributeList& list, std::u16string_view name,
                                    std::u16string_view value);

// Copies `text` with every occurrence of `entity` replaced, left to right without
// overlaps; the output holds at most capacity - 1 characters.
void replaceEntity(std::u16string& output, size_t capacity, std::u16string_view text,
                   std::u16string_view entity, std::u16string_view replacement);

// Takes the element with its descendants out of its parent's children and the
// creation chain; their storage goes with the document. An element made by
// createElement and never appended is freed at once. Works at any depth; a root is
// left to its XmlTree.
void freeElement(XmlElement* element);

}  // namespace zam
