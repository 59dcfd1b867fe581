// The XML reader on any text: it must build a tree, walk it and free it, at any depth.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/text.h"
#include "foundation/xml_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text =
      zam::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  zam::XmlElement* root = zam::parseXml(text);
  // Walk the tree without recursion, reading what handlers read.
  std::vector<const zam::XmlElement*> pending{root};
  size_t seen = 0;
  while (!pending.empty()) {
    const zam::XmlElement* e = pending.back();
    pending.pop_back();
    seen += zam::getAttributeValue(e, u"type").size();
    for (int i = 0; i < zam::getChildCount(e); ++i) pending.push_back(zam::getChild(e, i));
  }
  if (zam::getChildCount(root) > 0) zam::freeElement(zam::getChild(root, 0));
  zam::freeXmlDocument(root);
  return seen == static_cast<size_t>(-1);
}
