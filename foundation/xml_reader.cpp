#include "foundation/xml_reader.h"

#include <cstdio>
#include <memory>

#include "foundation/text.h"
#include "system/files.h"

namespace zam {

namespace {

// One pass over the text, one character at a time; taking the next character makes
// the current one the previous one. The quirks of the format (a "/" just before ">"
// makes an empty element, a quote right after "=" opens a value) are decided on the
// previous character, so it is kept exactly as the walk goes.
struct Cursor {
  std::u16string_view text;
  size_t pos = 0;
  char16_t previous = 0;

  bool atEnd() const { return pos >= text.size(); }
  char16_t current() const { return text[pos]; }
  void take() {
    if (pos < text.size()) previous = text[pos++];
  }
  bool lookingAt(std::u16string_view s) const { return text.substr(pos, s.size()) == s; }
  // Moves onto the first character of `terminator`'s last character, or to the end.
  void skipPast(std::u16string_view terminator) {
    const size_t at = text.find(terminator, pos);
    if (at == std::u16string_view::npos) {
      if (!text.empty()) previous = text.back();
      pos = text.size();
      return;
    }
    pos = at + terminator.size() - 1;
    previous = pos > 0 ? text[pos - 1] : 0;
  }
};

struct ParseState {
  XmlElement* current = nullptr;
  XmlElement* lastCreated = nullptr;
};

void appendCut(std::u16string& to, char16_t c, size_t capacity) {
  if (to.size() < capacity) to.push_back(c);
}

// "<?...>" and markup declarations: up to the next ">" outside double quotes.
void skipDeclaration(Cursor& c) {
  bool quoted = false;
  while (!c.atEnd()) {
    const char16_t ch = c.current();
    if (ch == u'"') quoted = !quoted;
    if (ch == u'>' && !quoted) return;
    c.take();
  }
}

std::u16string decodeValue(std::u16string_view raw) {
  std::u16string value(raw.substr(0, kXmlValueChars));
  if (value.find(u'&') == std::u16string::npos) return value;
  // The order matters and is relied on by existing lists: "&amp;lt;" ends as "<",
  // "&amp;gt;" as "&gt;".
  static constexpr std::u16string_view kEntities[][2] = {
      {u"&quot;", u"\""}, {u"&gt;", u">"}, {u"&amp;", u"&"}, {u"&lt;", u"<"}};
  std::u16string out;
  for (const auto& e : kEntities) {
    replaceEntity(out, kXmlValueChars + 1, value, e[0], e[1]);
    value.swap(out);
  }
  return value;
}

void readTag(Cursor& c, ParseState& state) {
  std::u16string name;
  XmlAttributeList attributes;
  std::u16string attributeName;
  bool inAttributes = false;
  bool endTag = false;
  bool emptyElement = false;

  while (!c.atEnd() && c.current() != u'>') {
    const char16_t ch = c.current();
    if (!inAttributes) {
      if (ch == u' ') {
        inAttributes = true;
      } else if (ch == u'/') {
        if (name.empty()) endTag = true;
        else emptyElement = true;
      } else {
        appendCut(name, ch, kXmlNameChars);
      }
    } else if (ch == u'"' && c.previous == u'=') {
      // Everything up to the closing quote is the value, "<", ">" and "/" included.
      c.take();
      const size_t start = c.pos;
      size_t end = c.text.find(u'"', start);
      if (end == std::u16string_view::npos) end = c.text.size();
      const std::u16string_view raw = c.text.substr(start, end - start);
      c.pos = end;
      if (end > start) c.previous = c.text[end - 1];
      attributes.push_back(XmlAttribute{attributeName, decodeValue(raw)});
    } else {
      std::u16string readName;
      while (!c.atEnd() && c.current() != u'=' && c.current() != u'>') {
        if (c.current() != u' ') appendCut(readName, c.current(), kXmlNameChars);
        c.take();
      }
      attributeName.swap(readName);
    }
    if (!c.atEnd() && c.current() != u'>') c.take();
  }
  if (c.previous == u'/') emptyElement = true;

  if (endTag) {
    state.current = state.current->parent;
    return;
  }
  auto* element = new XmlElement;
  element->fromText = 1;
  element->name = std::move(name);
  element->attributes = std::move(attributes);
  element->previous = state.lastCreated;
  state.lastCreated->next = element;
  state.lastCreated = element;
  appendChild(state.current, element);
  if (!emptyElement) state.current = element;
}

XmlElement* createRoot() {
  auto* root = new XmlElement;
  root->name = u"root";
  root->fromText = 0;
  root->parent = root;
  return root;
}

}  // namespace

XmlElement* parseXml(std::u16string_view text) {
  XmlElement* root = createRoot();
  ParseState state{root, root};
  Cursor c{text};
  while (!c.atEnd()) {
    if (c.current() == u'<') {
      c.take();
      if (!c.atEnd() && c.current() == u'?') {
        skipDeclaration(c);
      } else if (c.lookingAt(u"!--")) {
        // A comment is skipped whole; read as a tag it would hold every later
        // element as its child.
        c.pos += 3;
        c.skipPast(u"-->");
      } else if (c.lookingAt(u"![CDATA[")) {
        c.skipPast(u"]]>");
      } else if (!c.atEnd() && c.current() == u'!') {
        skipDeclaration(c);
      } else {
        readTag(c, state);
      }
    }
    if (!c.atEnd()) c.take();
  }
  return root;
}

XmlElement* readXmlFile(std::u16string_view path) {
  FILE* file = sys::openFile(toUtf8(path), "rb");
  if (!file) return nullptr;
  std::string bytes;
  char buffer[65536];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return nullptr;
  return parseXml(fromUtf8(bytes));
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

const std::u16string& getAttributeValue(const XmlElement* element, std::u16string_view name) {
  static const std::u16string kEmpty;
  const XmlAttribute* a = getAttribute(element, name);
  return a ? a->value : kEmpty;
}

void appendChild(XmlElement* parent, XmlElement* child) {
  child->parent = parent;
  parent->children.push_back(child);
}

void appendAttribute(XmlAttributeList& list, XmlAttribute attribute) {
  list.push_back(std::move(attribute));
}

XmlElement* createElement(std::u16string_view name) {
  auto* element = new XmlElement;
  element->fromText = 1;
  element->name = std::u16string(name);
  return element;
}

XmlAttribute& createAttribute(XmlAttributeList& list, std::u16string_view name,
                              std::u16string_view value) {
  list.push_back(XmlAttribute{std::u16string(name), std::u16string(value)});
  return list.back();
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
  if (XmlElement* parent = element->parent) {
    auto& siblings = parent->children;
    for (auto it = siblings.begin(); it != siblings.end(); ++it)
      if (*it == element) {
        siblings.erase(it);
        break;
      }
  }
  // An explicit stack: a deeply nested list must not overflow the call stack.
  std::vector<XmlElement*> pending{element};
  while (!pending.empty()) {
    XmlElement* e = pending.back();
    pending.pop_back();
    pending.insert(pending.end(), e->children.begin(), e->children.end());
    if (e->previous) e->previous->next = e->next;
    if (e->next) e->next->previous = e->previous;
    delete e;
  }
}

void freeXmlDocument(XmlElement* root) {
  if (!root) return;
  // Every element of the document hangs on the creation chain, so the walk along it
  // frees the tree at any depth without recursion.
  XmlElement* e = root->next;
  while (e) {
    XmlElement* next = e->next;
    delete e;
    e = next;
  }
  delete root;
}

}  // namespace zam
