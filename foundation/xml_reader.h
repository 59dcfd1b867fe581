// The plug-in's own XML reader and the element tree it builds. It understands the
// subset of XML that action lists, filter files and runFunction texts use: start tags
// with double-quoted attributes, end tags, empty-element tags and a leading
// declaration. Text between tags is ignored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zam {

// Names hold at most 259 characters, attribute values at most 25999.
constexpr size_t kXmlNameChars = 259;
constexpr size_t kXmlValueChars = 25999;

struct XmlAttribute {
  std::u16string name;
  std::u16string value;
};

using XmlAttributeList = std::vector<XmlAttribute>;

struct XmlElement {
  // The document-wide chain in the order of creation; it starts at the root.
  XmlElement* next = nullptr;
  XmlElement* previous = nullptr;
  // The root is its own parent.
  XmlElement* parent = nullptr;
  std::vector<XmlElement*> children;
  // 1 for elements read from the text, 0 for the synthetic root.
  short fromText = 0;
  std::u16string name;
  XmlAttributeList attributes;
};

// The root of the tree read from a file (UTF-8, byte-order mark allowed), or nullptr
// when the file cannot be opened. The caller frees it with freeXmlDocument.
XmlElement* readXmlFile(std::u16string_view path);
// Never fails: any text gives a tree, at least the bare root named "root".
XmlElement* parseXml(std::u16string_view text);

int getChildCount(const XmlElement* element);
// nullptr when the index is not below the count.
XmlElement* getChild(const XmlElement* element, int index);
// The first attribute with exactly this name (case-sensitive), in the order of the tag.
const XmlAttribute* getAttribute(const XmlElement* element, std::u16string_view name);
// The attribute's value, or the empty text when the element has no such attribute.
const std::u16string& getAttributeValue(const XmlElement* element, std::u16string_view name);

void appendChild(XmlElement* parent, XmlElement* child);
void appendAttribute(XmlAttributeList& list, XmlAttribute attribute);
// A new element (flag 1) with that name and no children or attributes, linked nowhere.
XmlElement* createElement(std::u16string_view name);
XmlAttribute& createAttribute(XmlAttributeList& list, std::u16string_view name,
                              std::u16string_view value);

// Copies `text` with every occurrence of `entity` replaced, left to right without
// overlaps; the output holds at most capacity - 1 characters.
void replaceEntity(std::u16string& output, size_t capacity, std::u16string_view text,
                   std::u16string_view entity, std::u16string_view replacement);

// Frees the element with its descendants and attributes and takes it out of its
// parent's children and the creation chain. Works without recursion at any depth.
void freeElement(XmlElement* element);
// Frees the whole tree under the root, then the root.
void freeXmlDocument(XmlElement* root);

}  // namespace zam
