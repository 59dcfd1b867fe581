// The XML reader on any text: it must build a tree, walk it and free it, at any depth,
// and the reader of file bytes must build the very tree that the reader of converted
// text builds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "foundation/text.h"
#include "foundation/xml_reader.h"

namespace {

bool sameElement(const zam::XmlElement* a, const zam::XmlElement* b) {
  if (a->name != b->name || a->fromText != b->fromText ||
      a->attributes.size() != b->attributes.size() || a->children.size() != b->children.size())
    return false;
  for (size_t i = 0; i < a->attributes.size(); ++i)
    if (a->attributes[i].name != b->attributes[i].name ||
        a->attributes[i].value != b->attributes[i].value)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const zam::XmlTree root = zam::parseXml(zam::fromUtf8(bytes));
  const zam::XmlTree fromBytes = zam::parseXmlUtf8(bytes);
  // Walk both trees side by side without recursion, reading what handlers read.
  std::vector<std::pair<const zam::XmlElement*, const zam::XmlElement*>> pending{
      {root.get(), fromBytes.get()}};
  size_t seen = 0;
  while (!pending.empty()) {
    const auto [a, b] = pending.back();
    pending.pop_back();
    if (!sameElement(a, b)) {
      std::fprintf(stderr, "trees differ at <%s> / <%s> %d %d %zu %zu %zu %zu\n", zam::toUtf8(a->name).c_str(),
                   zam::toUtf8(b->name).c_str(), a->fromText, b->fromText, a->attributes.size(), b->attributes.size(), a->children.size(), b->children.size());
      for (const auto& x : a->attributes)
        std::fprintf(stderr, " text  %s=%s %zu %zu %p\n", zam::toUtf8(x.name).c_str(), zam::toUtf8(x.value).c_str(), x.name.size(), x.value.size(), (const void*)x.name.data());
      for (const auto& x : b->attributes)
        std::fprintf(stderr, " bytes %s=%s %zu %zu %p\n", zam::toUtf8(x.name).c_str(), zam::toUtf8(x.value).c_str(), x.name.size(), x.value.size(), (const void*)x.name.data());
      __builtin_trap();
    }
    seen += zam::getAttributeValue(a, u"type").size();
    for (int i = 0; i < zam::getChildCount(a); ++i)
      pending.emplace_back(zam::getChild(a, i), zam::getChild(b, i));
  }
  if (zam::getChildCount(root.get()) > 0) zam::freeElement(zam::getChild(root.get(), 0));
  return seen == static_cast<size_t>(-1);
}
