#include <gtest/gtest.h>

#include <string>

#include "foundation/text/text.h"
#include "foundation/readers/xml_reader.h"
#include "support/test_support.h"
#include "system/files.h"

namespace {

using namespace zam;

// A compact picture of a tree: name{attr=value,...}(children) for every element.
std::u16string shape(const XmlElement* e) {
  std::u16string out(e->name);
  if (!e->attributes.empty()) {
    out += u"{";
    for (size_t i = 0; i < e->attributes.size(); ++i) {
      if (i) out += u",";
      out += e->attributes[i].name;
      out += u"=";
      out += e->attributes[i].value;
    }
    out += u"}";
  }
  if (getChildCount(e) > 0) {
    out += u"(";
    for (int i = 0; i < getChildCount(e); ++i) {
      if (i) out += u" ";
      out += shape(getChild(e, i));
    }
    out += u")";
  }
  return out;
}

TEST(ParseXml, BuildsTheTreeTheFormatDescribes) {
  const struct {
    const char16_t* text;
    const char16_t* tree;
  } cases[] = {
      {u"<?xml version=\"1.0\"?><list><a type=\"x\"/><b/></list>", u"root(list(a{type=x} b))"},
      // Empty-element tags with or without a blank before "/>" are leaves.
      {u"<l><a x=\"1\" /><b x=\"2\"/><c/><d /></l>", u"root(l(a{x=1} b{x=2} c d))"},
      // Entities, in the order &quot; &gt; &amp; &lt;.
      {u"<a v=\"&lt;\" w=\"&amp;lt;\" x=\"&amp;gt;\" y=\"&quot;q&quot;\"/>",
       u"root(a{v=<,w=<,x=&gt;,y=\"q\"})"},
      // Quoted values hold ">" and "/" (and "<", "=") without ending the tag.
      {u"<a p=\"x>y/\" q=\"a/\"><b/></a>", u"root(a{p=x>y/,q=a/}(b))"},
      {u"<a p=\"<c/>=\"/>", u"root(a{p=<c/>=})"},
      // A value keeps its line break.
      {u"<a v=\"one\ntwo\"/>", u"root(a{v=one\ntwo})"},
      // An unclosed value runs to the end of the text; the tag stays open.
      {u"<a v=\"open/><b/>", u"root(a{v=open/><b/>})"},
      // An end tag with no open element climbs no higher than the root.
      {u"</x></y><a/>", u"root(a)"},
      // End tags are not compared by name.
      {u"<a><b></zzz><c/></a>", u"root(a(b c))"},
      // Text between tags is ignored; a bare text gives the bare root.
      {u"hello <a>text</a> world", u"root(a)"},
      {u"no tags at all", u"root"},
      {u"", u"root"},
      // A comment is skipped and does not swallow the elements after it.
      {u"<l><!-- a <comment> --><a/><b/></l>", u"root(l(a b))"},
      {u"<l><!DOCTYPE l><![CDATA[<x>]]><a/></l>", u"root(l(a))"},
      // A byte-order mark is passed over like text.
      {u"\uFEFF<a/>", u"root(a)"},
      // Tabs and line breaks separate names as blanks do (editors break long tags
      // this way); a name without "=" makes no attribute.
      {u"<a x=\"1\"\ty=\"2\" z/>", u"root(a{x=1,y=2})"},
      {u"<a\tx=\"1\"/>", u"root(a{x=1})"},
      {u"<action\r\n    type=\"t\"\r\n\tversion=\"2\"\n/>", u"root(action{type=t,version=2})"},
      {u"<a\nx\n=\"1\"><b\n/></a\n>", u"root(a{x=1}(b))"},
      // Blanks inside an attribute name are dropped.
      {u"<a my name=\"v\"/>", u"root(a{myname=v})"},
      // The same attribute twice is kept twice.
      {u"<a x=\"1\" x=\"2\"/>", u"root(a{x=1,x=2})"},
      // Elements still open at the end keep their children, at every level.
      {u"<l><a><b/><c x=\"1\">", u"root(l(a(b c{x=1})))"},
      {u"<l><a/></l><m><b/>", u"root(l(a) m(b))"},
      // Values at odd and even places, empty, and of one character.
      {u"<a x=\"\" y=\"1\" zz=\"22\" w=\"&amp;\"/>", u"root(a{x=,y=1,zz=22,w=&})"},
      // A "/" that does not close the tag: right after the name it still makes the
      // element empty; after an attribute it starts the next name and does not.
      {u"<a/ x=\"1\"><b/>", u"root(a{x=1} b)"},
      {u"<a x=\"1\"/ ><b/>", u"root(a{x=1}(b))"},
      {u"<a /x=\"1\"/>", u"root(a{/x=1})"},
      {u"<a=b/><c/>", u"root(a=b c)"},
      // Attributes without a blank between them; a name that is empty or quoted.
      {u"<a x=\"1\"y=\"2\"/>", u"root(a{x=1,y=2})"},
      {u"<a x=\"1\"=\"2\"/>", u"root(a{x=1,=2})"},
      {u"<a =\"1\"/>", u"root(a{=1})"},
      {u"<a x=\"1\"\"y\"=\"2\"/>", u"root(a{x=1,\"y\"=2})"},
      // Blanks around "=", a name without a value before ">".
      {u"<a x =\"1\" y= \"2\" z=\"3\"/>", u"root(a{x=1,\"2\"z=3})"},
      // A value in single quotes is lost with its attribute, and so is the next name.
      {u"<a x='1' y=\"2\"/>", u"root(a{'1'y=2})"},
      {u"<a x><b/></a>", u"root(a(b))"},
      // An end tag with attributes, whose values may hold ">".
      {u"<a><b></a x=\"1>\"><c/>", u"root(a(b c))"},
      {u"<a><b></a/><c/>", u"root(a(b c))"},
      // Tags cut by the end of the text.
      {u"<a x=\"1\"", u"root(a{x=1})"},
      {u"<a x=\"1\"/", u"root(a{x=1})"},
      {u"<a x=", u"root(a)"},
      {u"<a x=\"1\" ", u"root(a{x=1})"},
      {u"<a><b/></a", u"root(a(b))"},
      {u"<a", u"root(a)"},
  };
  for (const auto& c : cases) {
    const XmlTree doc = parseXml(c.text);
    EXPECT_EQ(toUtf8(shape(doc.get())), toUtf8(c.tree)) << toUtf8(c.text);
    // The reader of bytes, whose values wait as bytes until read, gives the same tree.
    std::string bytes = toUtf8(c.text);
    const XmlTree fromBytes = parseXmlUtf8(bytes);
    bytes.assign(bytes.size(), '"');  // the tree must hold its own copy
    EXPECT_EQ(toUtf8(shape(fromBytes.get())), toUtf8(c.tree)) << toUtf8(c.text);
  }
}

TEST(ParseXml, TagsWithManyAndLongAttributesAreReadWhole) {
  // Forty attributes in one tag, names of 1 to 40 and values of 0 to 78 characters:
  // more than a tag usually holds, and runs that cross every width the reader scans by.
  std::string bytes = "<l><a";
  for (int i = 0; i < 40; ++i)
    bytes += (i % 3 ? " " : "\n\t") + std::string(i + 1, char('a' + i % 26)) + "=\"" +
             std::string(2 * i, char('0' + i % 10)) + "\"";
  bytes += "/><b/></l>";
  const XmlTree fromBytes = parseXmlUtf8(bytes);
  const XmlTree fromText = parseXml(fromUtf8(bytes));
  EXPECT_EQ(toUtf8(shape(fromBytes.get())), toUtf8(shape(fromText.get())));
  const XmlElement* a = getChild(getChild(fromBytes.get(), 0), 0);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->attributes.size(), 40u);
  EXPECT_EQ(getChildCount(a), 0);
  for (int i = 0; i < 40; ++i) {
    const std::u16string name(size_t(i + 1), char16_t('a' + i % 26));
    EXPECT_EQ(getAttributeValue(a, name), std::u16string(size_t(2 * i), char16_t('0' + i % 10)))
        << i;
  }
  EXPECT_EQ(getChild(getChild(fromBytes.get(), 0), 1)->name, u"b");
}

TEST(ParseXml, ValuesEndWhereTheirQuoteIsWhateverFollows) {
  // Values of 0 to 40 characters with one "é" at every place (or none), each followed
  // by a value full of what a converter must not take into the one before: non-ASCII
  // text, an entity, a quote.
  for (size_t length = 0; length <= 40; ++length) {
    for (size_t at = 0; at <= length; ++at) {
      std::string value(length, 'v');
      std::u16string want(length, u'v');
      if (at < length) {
        value.replace(at, 1, "\xC3\xA9");
        want[at] = u'\u00e9';
      }
      const std::string bytes =
          "<a v=\"" + value + "\" w=\"\xC3\xA9\xE2\x82\xAC&amp;\xF0\x9F\x98\x80&quot;\"/>";
      const XmlTree tree = parseXmlUtf8(bytes);
      const XmlElement* a = getChild(tree.get(), 0);
      ASSERT_NE(a, nullptr);
      EXPECT_EQ(getAttributeValue(a, u"v"), want) << bytes;
      EXPECT_EQ(getAttributeValue(a, u"w"), u"\u00e9\u20ac&\U0001F600\"") << bytes;
    }
  }
}

TEST(ParseXml, EveryWayOfReadingAValueGivesTheSameText) {
  const std::string bytes =
      "<a p=\"one\" q=\"Gr\xC3\xB6\xC3\x9F" "e &lt;\" r=\"&amp;lt;\" s=\"\" t=\"x\"/>";
  const std::u16string want[] = {u"one", u"Größe <", u"<", u"", u"x"};
  const std::u16string names[] = {u"p", u"q", u"r", u"s", u"t"};
  // Each way first on a fresh tree, then the others over what it converted.
  for (int first = 0; first < 3; ++first) {
    SCOPED_TRACE(first);
    const XmlTree doc = parseXmlUtf8(bytes);
    const XmlElement* a = getChild(doc.get(), 0);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->attributes.size(), 5u);
    for (int round = 0; round < 3; ++round) {
      const int way = (first + round) % 3;
      size_t i = 0;
      if (way == 0) {
        for (; i < 5; ++i) EXPECT_EQ(getAttributeValue(a, names[i]), want[i]);
      } else if (way == 1) {
        for (; i < 5; ++i) EXPECT_EQ(a->attributes[4 - i].value, want[4 - i]);
      } else {
        for (const XmlAttribute& attribute : a->attributes) EXPECT_EQ(attribute.value, want[i++]);
      }
      EXPECT_EQ(i, 5u);
    }
  }
}

TEST(ParseXml, RootIsSyntheticAndItsOwnParent) {
  const XmlTree doc = parseXml(u"<list><a/></list>");
  EXPECT_EQ(doc->name, u"root");
  EXPECT_EQ(doc->fromText, 0);
  EXPECT_EQ(doc->parent, doc.get());
  XmlElement* list = getChild(doc.get(), 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->fromText, 1);
  EXPECT_EQ(list->parent, doc.get());
  // The creation chain runs from the root in text order.
  EXPECT_EQ(doc->next, list);
  EXPECT_EQ(list->next, getChild(list, 0));
  EXPECT_EQ(getChild(list, 0)->previous, list);
}

TEST(ParseXml, AccessIsExactAndIndexed) {
  std::u16string text = u"<l>";
  for (int i = 0; i < 9; ++i) text += u"<a n=\"" + fromUtf8(std::to_string(i)) + u"\"/>";
  text += u"</l>";
  const XmlTree doc = parseXml(text);
  const XmlElement* list = getChild(doc.get(), 0);
  ASSERT_EQ(getChildCount(list), 9);
  // Index 8 is the first of the second group of eight; 9 is past the end.
  EXPECT_EQ(getAttributeValue(getChild(list, 8), u"n"), u"8");
  EXPECT_EQ(getChild(list, 9), nullptr);
  EXPECT_EQ(getChild(list, -1), nullptr);

  const XmlTree typed = parseXml(u"<a type=\"renameModel\" x=\"\"/>");
  const XmlElement* a = getChild(typed.get(), 0);
  EXPECT_EQ(getAttribute(a, u"Type"), nullptr);
  ASSERT_NE(getAttribute(a, u"type"), nullptr);
  EXPECT_EQ(getAttributeValue(a, u"type"), u"renameModel");
  EXPECT_EQ(getAttributeValue(a, u"missing"), u"");
  EXPECT_NE(getAttribute(a, u"x"), nullptr);  // present though empty
}

TEST(ParseXml, NamesAndValuesAreCutAtTheirLimits) {
  const std::u16string longName(300, u'n');
  const std::u16string longValue(1'000'000, u'v');
  const XmlTree doc = parseXml(u"<" + longName + u" " + longName + u"=\"" + longValue + u"\"/>");
  const XmlElement* e = getChild(doc.get(), 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->name, longName.substr(0, 259));
  ASSERT_EQ(e->attributes.size(), 1u);
  EXPECT_EQ(e->attributes[0].name.size(), 259u);
  EXPECT_EQ(e->attributes[0].value.size(), 25999u);
}

TEST(ParseXml, DeepNestingIsBuiltAndFreedWithoutRecursion) {
  constexpr int kDepth = 100000;
  std::u16string text;
  text.reserve(kDepth * 8);
  for (int i = 0; i < kDepth; ++i) text += u"<e>";
  for (int i = 0; i < kDepth; ++i) text += u"</e>";
  const XmlTree doc = parseXml(text);
  int depth = 0;
  for (const XmlElement* e = doc.get(); getChildCount(e) > 0; e = getChild(e, 0)) ++depth;
  EXPECT_EQ(depth, kDepth);
}

TEST(XmlTree, FreeElementTakesASubtreeOutOfTheDocument) {
  const XmlTree doc = parseXml(u"<l><a><x/><y/></a><b/></l>");
  XmlElement* list = getChild(doc.get(), 0);
  freeElement(getChild(list, 0));
  EXPECT_EQ(toUtf8(shape(doc.get())), "root(l(b))");
  EXPECT_EQ(list->next, getChild(list, 0));  // the chain skips the freed elements
}

TEST(XmlTree, BuildingByHand) {
  const XmlTree root = parseXml(u"");
  XmlElement* e = createElement(u"action");
  createAttribute(e->attributes, u"type", u"x");
  appendChild(root.get(), e);
  EXPECT_EQ(getChild(root.get(), 0), e);
  EXPECT_EQ(e->parent, root.get());
  EXPECT_EQ(getAttributeValue(e, u"type"), u"x");
  freeElement(e);
  EXPECT_EQ(getChildCount(root.get()), 0);
  freeElement(root.get());  // a root is its tree's to free
  EXPECT_EQ(root->name, u"root");

  // An element never appended is freed by itself; one appended goes with the tree.
  XmlElement* alone = createElement(u"alone");
  appendAttribute(alone->attributes, XmlAttribute{u"a", u"b"});
  freeElement(alone);
  const XmlTree tree = parseXml(u"<l/>");
  XmlElement* kept = createElement(u"kept");
  appendChild(getChild(tree.get(), 0), kept);
  appendChild(kept, createElement(u"inner"));
  EXPECT_EQ(getChild(getChild(getChild(tree.get(), 0), 0), 0)->name, u"inner");
}

TEST(ReplaceEntity, ReplacesLeftToRightWithinCapacity) {
  std::u16string out;
  replaceEntity(out, 100, u"a&lt;&lt;b", u"&lt;", u"<");
  EXPECT_EQ(out, u"a<<b");
  replaceEntity(out, 4, u"a&lt;&lt;b", u"&lt;", u"<");
  EXPECT_EQ(out, u"a<<");
  replaceEntity(out, 100, u"aaa", u"aa", u"b");
  EXPECT_EQ(out, u"ba");
}

class ReadXmlFile : public zamtest::HostTest {};

TEST_F(ReadXmlFile, ReadsUtf8WithByteOrderMark) {
  const std::string path =
      temp_.write("list.xml", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                              "<list>\r\n  <a name=\"Grö\xC3\x9F" "e\"/>\r\n</list>\r\n");
  const XmlTree doc = readXmlFile(fromUtf8(path));
  ASSERT_NE(doc.get(), nullptr);
  EXPECT_EQ(getAttributeValue(getChild(getChild(doc.get(), 0), 0), u"name"), u"Größe");
}

TEST_F(ReadXmlFile, ReadsUtf16WithByteOrderMarkInEitherByteOrder) {
  const std::u16string text =
      u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<list>\r\n  <action type=\"writeToFile\" "
      u"name=\"Gr\u00f6\u00dfe \U0001F600\"/>\r\n</list>\r\n";
  for (const bool little : {true, false}) {
    SCOPED_TRACE(little ? "little endian" : "big endian");
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t c : text) {
      const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
      bytes += little ? std::string{low, high} : std::string{high, low};
    }
    const XmlTree doc = readXmlFile(fromUtf8(temp_.write("utf16.xml", bytes)));
    ASSERT_NE(doc.get(), nullptr);
    const XmlElement* action = getChild(getChild(doc.get(), 0), 0);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(getAttributeValue(action, u"type"), u"writeToFile");
    EXPECT_EQ(getAttributeValue(action, u"name"), u"Gr\u00f6\u00dfe \U0001F600");
  }
}

TEST_F(ReadXmlFile, BytesGiveTheTreeOfTheConvertedText) {
  // Values of exactly eight bytes, names split by a skipped "/" or blank around
  // broken UTF-8, long names and values: the file reader must agree with parseXml.
  const std::string bytes = "<a v=\"12345678\" w=\"\xC3\xA4" "1234567\"/>"
                            "<b\xD9/\x9B\xC8 x\xD9 \x9By=\"\xF0\x9F\x98\x80\xE2\x82\"/>" +
                            std::string("<") + std::string(300, 'n') + " v=\"" +
                            std::string(30000, '\xC3') + "\"/>";
  const XmlTree fromFile = readXmlFile(fromUtf8(temp_.write("b.xml", bytes)));
  const XmlTree fromText = parseXml(fromUtf8(bytes));
  ASSERT_NE(fromFile.get(), nullptr);
  EXPECT_EQ(toUtf8(shape(fromFile.get())), toUtf8(shape(fromText.get())));
  EXPECT_EQ(getAttributeValue(getChild(fromFile.get(), 0), u"v"), u"12345678");
  EXPECT_EQ(getAttributeValue(getChild(fromFile.get(), 0), u"w"), u"ä1234567");
  EXPECT_EQ(getChild(fromFile.get(), 2)->attributes[0].value.size(), 25999u);
}

TEST_F(ReadXmlFile, DeepNestingAndHugeValueFromAFile) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "<e>";
  text += "<leaf v=\"" + std::string(1 << 20, 'v') + "\"/>";
  const XmlTree doc = readXmlFile(fromUtf8(temp_.write("deep.xml", text)));
  ASSERT_NE(doc.get(), nullptr);
  const XmlElement* e = doc.get();
  int depth = 0;
  while (getChildCount(e) > 0 && e->name != u"leaf") {
    e = getChild(e, 0);
    ++depth;
  }
  EXPECT_EQ(depth, 100001);
  EXPECT_EQ(getAttributeValue(e, u"v"), std::u16string(25999, u'v'));
}

TEST_F(ReadXmlFile, UnreadableOrMissingFileGivesNone) {
  EXPECT_EQ(readXmlFile(fromUtf8(temp_.file("missing.xml"))), nullptr);
  const std::string path = temp_.write("denied.xml", "<a/>");
  sys::denyReads(path);
  EXPECT_EQ(readXmlFile(fromUtf8(path)), nullptr);
  EXPECT_EQ(readXmlFile(fromUtf8(temp_.path())), nullptr);  // a folder is no file
}

}  // namespace
