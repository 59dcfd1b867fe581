// Where a text stops reading as written: the first problem, with its line and column,
// while the reader itself goes on reading every text.
#include <gtest/gtest.h>

#include <string>

#include "foundation/readers/xml_reader.h"
#include "support/test_support.h"

namespace {

TEST(XmlProblems, TheFirstProblemIsNamedWithItsLineAndColumn) {
  const struct {
    const char* name;
    std::string text;
    int line;    // 0: no problem
    // Counted from 1, with a tab as one column. In the last case the single quote stands behind
    // two characters of two bytes each, so it is at column 25, where a count of bytes would give
    // 27.
    int column;
    // Compared as a whole, so new wording in the scan needs the same change here. Where line is 0,
    // neither this nor the column is looked at.
    const char* says;
  } cases[] = {
      {"a list as the reader reads it",
       "<?xml version=\"1.0\"?>\n<list>\n <head><a type=\"x\" version=\"3\"/></head>\n <body/>\n"
       "</list>\n",
       0, 0, ""},
      {"a byte-order mark and CR LF", "\xEF\xBB\xBF<list>\r\n <head/>\r\n</list>\r\n", 0, 0, ""},
      {"a line break before \"/>\" or \">\"", "<list>\n <a type=\"x\"\n />\n <b type=\"y\"\n>\n</b></list>", 0,
       0, ""},
      {"an element left open before its parent's end tag",
       "<list>\n <head/>\n <body><a type=\"x\"></body>\n</list>", 3, 20,
       "</body> comes while <a> of line 3, column 8 is still open"},
      {"an element never closed", "<list>\n <head>\n", 2, 2, "the element <head> is never closed"},
      {"an end tag without its element", "<list></list></head>", 1, 14, "</head> closes no open element"},
      {"plain text", "just some words\n", 1, 1, "text where the document element should begin"},
      {"an empty file", "", 1, 1, "no element at all"},
      {"text after the document element", "<list/>\nmore", 2, 1, "text after the document element"},
      {"a second document element", "<list/>\n<list/>", 2, 1,
       "a second document element <list>; only the first is read"},
      // Comments and declarations are passed over by the reader, wherever they stand.
      {"a comment", "<list>\n  <!-- old <a type=\"x\"/> -->\n</list>", 0, 0, ""},
      {"comments around the document element", "<!-- head -->\n<list/>\n<!-- end -->\n", 0, 0, ""},
      {"a doctype and character data", "<!DOCTYPE list>\n<list><![CDATA[<x>]]></list>", 0, 0, ""},
      {"a comment never closed", "<list>\n  <!-- old\n <head/>\n</list>", 2, 3,
       "the comment is not closed with \"-->\": the rest of the file is not read"},
      {"a value in single quotes", "<list><a type='x' version=\"3\"/></list>", 1, 15,
       "the value of the attribute type is in single quotes: this reader takes double quotes only; "
       "it loses the attribute and reads the value as part of the next name"},
      // Blanks, tabs and line breaks separate names, and may stand before "=".
      {"a blank before =", "<list><a type =\"x\"/></list>", 0, 0, ""},
      {"a line break before =", "<list><a type\n=\"x\"/></list>", 0, 0, ""},
      {"a blank after =", "<list><a type= \"x\"/></list>", 1, 15,
       "a blank after \"=\" of the attribute type: this reader takes name=\"value\" only; it loses "
       "the attribute and reads the value as part of the next name"},
      {"blanks on both sides of =", "<list><a version = \"3\"/></list>", 1, 19,
       "a blank after \"=\" of the attribute version: this reader takes name=\"value\" only; it "
       "loses the attribute and reads the value as part of the next name"},
      {"a line break between attributes", "<list><a type=\"x\"\n   version=\"3\"/></list>", 0, 0, ""},
      {"a tab after the element's name", "<list>\n<a\ttype=\"x\"/></list>", 0, 0, ""},
      {"attributes without a blank between them", "<list><a type=\"x\"version=\"3\"/></list>", 0, 0,
       ""},
      {"a quoted attribute name", "<list><a type=\"x\"\"v\"=\"3\"/></list>", 1, 18,
       "\"\"\" where an attribute of <a> should begin"},
      {"an attribute given twice", "<list><a type=\"x\" type=\"y\"/></list>", 1, 19,
       "the attribute type is given twice in <a>; the first one counts"},
      {"a value never closed", "<list><a type=\"x/></list>", 1, 15,
       "the value of the attribute type is not closed with '\"'"},
      {"an attribute without value", "<list><a checked/></list>", 1, 10,
       "the attribute checked of <a> has no value"},
      {"a tag never closed", "<list><a type=\"x\"", 1, 7, "the tag <a> is not closed with \">\""},
      {"a \"<\" that begins no tag", "<list>< a/></list>", 1, 7,
       "\"<\" begins no tag (a \"<\" in a value is written &lt;)"},
      // Columns count characters, not bytes.
      {"characters of two bytes before the problem", "<list><a name=\"\xC3\xA4\xC3\xB6\"\ttype='x'/></list>",
       1, 25,
       "the value of the attribute type is in single quotes: this reader takes double quotes only; "
       "it loses the attribute and reads the value as part of the next name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto problem = zam::firstXmlProblem(c.text);
    if (c.line == 0) {
      // The streamed operands are evaluated on failure, that is when problem holds a value, so an
      // empty one is not dereferenced.
      EXPECT_FALSE(problem.has_value()) << problem->line << ":" << problem->column << " " << problem->what;
      continue;
    }
    // ASSERT leaves the test at once, because the lines below dereference problem; the cases after
    // a failing one are then not run.
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->line, c.line);
    EXPECT_EQ(problem->column, c.column);
    EXPECT_EQ(problem->what, c.says);
    // The reader is as lenient as before: every text still gives a tree.
    EXPECT_NE(zam::parseXmlUtf8(c.text), nullptr);
  }
}

TEST(XmlProblems, AFileIsScannedAsTheReaderReadsIt) {
  zamtest::TempDir dir;
  // Saved as UTF-16 with its byte-order mark.
  std::string utf16 = "\xFF\xFE";
  // The text is pure ASCII, so each character is its own byte followed by a zero byte, the
  // low-byte-first order that the mark FF FE announces.
  for (char c : std::string("<list>\n<a>\n</list>")) {
    utf16 += c;
    utf16 += '\0';
  }
  const std::string wide = dir.write("wide.xml", utf16);
  const auto problem = zam::firstXmlFileProblem(std::u16string(wide.begin(), wide.end()));
  ASSERT_TRUE(problem.has_value());
  // Positions refer to the decoded text. In raw bytes the end tag would begin at column 2, behind
  // the zero byte that belongs to the line feed.
  EXPECT_EQ(problem->line, 3);
  EXPECT_EQ(problem->column, 1);
  EXPECT_EQ(problem->what, "</list> comes while <a> of line 2, column 1 is still open");

  const std::string fine = dir.write("fine.xml", "<list><head/><body/></list>");
  EXPECT_FALSE(zam::firstXmlFileProblem(std::u16string(fine.begin(), fine.end())).has_value());
  // Nothing is written under this name. A missing file gives no problem, while an empty text is
  // reported as having no element, so an empty result alone does not prove that a file was read.
  const std::string missing = dir.file("missing.xml");
  EXPECT_FALSE(zam::firstXmlFileProblem(std::u16string(missing.begin(), missing.end())).has_value());
}

}  // namespace
