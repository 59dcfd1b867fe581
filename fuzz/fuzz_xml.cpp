// The XML reader on any text: it must build a tree, walk it and free it, at any depth,
// and the reader of file bytes must build the very tree that the reader of converted
// text builds. Input that starts with a UTF-16 byte-order mark is also read as a file,
// which must give the tree of the text the marks announce.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/text.h"
#include "foundation/readers/xml_reader.h"
#include "fuzz/scratch_folder.h"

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

// Walks both trees side by side without recursion, reading what handlers read; stops the
// process where they differ.
size_t walkAlike(const zam::XmlElement* first, const zam::XmlElement* second) {
  std::vector<std::pair<const zam::XmlElement*, const zam::XmlElement*>> pending{{first, second}};
  size_t seen = 0;
  while (!pending.empty()) {
    const auto [a, b] = pending.back();
    pending.pop_back();
    if (!sameElement(a, b)) __builtin_trap();
    seen += zam::getAttributeValue(a, u"type").size();
    for (int i = 0; i < zam::getChildCount(a); ++i)
      pending.emplace_back(zam::getChild(a, i), zam::getChild(b, i));
  }
  return seen;
}

// A list saved as UTF-16: the file reader must take the byte order from the mark.
void readUtf16File(std::string_view bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const bool little = b[0] == 0xFF;
  std::u16string text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    text += static_cast<char16_t>(little ? b[i] | (b[i + 1] << 8) : (b[i] << 8) | b[i + 1]);
  static const std::string folder = zamfuzz::scratchFolder("/tmp/fuzz_xml_XXXXXX");
  const std::string path = folder + "/list.xml";
  zamfuzz::writeScratchFile(path, bytes.data(), bytes.size());
  const zam::XmlTree fromFile = zam::readXmlFile(zam::fromUtf8(path));
  if (!fromFile) std::abort();
  walkAlike(zam::parseXml(text).get(), fromFile.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const zam::XmlTree root = zam::parseXml(zam::fromUtf8(bytes));
  const zam::XmlTree fromBytes = zam::parseXmlUtf8(bytes);
  const size_t seen = walkAlike(root.get(), fromBytes.get());
  if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF)))
    readUtf16File(bytes);
  if (zam::getChildCount(root.get()) > 0) zam::freeElement(zam::getChild(root.get(), 0));
  return seen == static_cast<size_t>(-1);
}
