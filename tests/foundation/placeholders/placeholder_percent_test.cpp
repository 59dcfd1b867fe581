// The "%" placeholders: parameters of the model, of the drawing's current model and of
// the part's current material; user variables, configuration options and files; the
// prefixes that transform values; what inserted values may not do.
#include <gtest/gtest.h>

#include "support/placeholder_fixture.h"
#include "system/clipboard.h"
#include "system/environment.h"
#include "toolkit/toolkit.h"

namespace {

using namespace zamtest;
using nlohmann::json;

json parameters() {
  return json::array({
      {{"name", "TEXT"}, {"value", "Hello World"}},
      {{"name", "DECIMAL"}, {"value", "2.500"}},
      {{"name", "WHOLE"}, {"value", "100"}},
      {{"name", "ZERO"}, {"value", "0"}},
      {{"name", "COUNT"}, {"value", 42}},
      {{"name", "LENGTH"}, {"value", 2.5}, {"unit", "mm"}},
      {{"name", "FLAG"}, {"value", true}},
      {{"name", "NOTE"}, {"type", "note"}, {"value", 7}},
      {{"name", "NESTED"}, {"value", "<%TEXT%>"}},
      {{"name", "SELF"}, {"value", "x%SELF%"}},
      {{"name", "EVIL"}, {"value", "%b64:/etc/hostname%"}},
      {{"name", "EVILUSER"}, {"value", "%user:SECRET%"}},
  });
}

class PercentPlaceholders : public PlaceholderTest {
 protected:
  void SetUp() override {
    PlaceholderTest::SetUp();
    part_ = &host::ModelBuilder(u"bolt", host::kPart)
                 .content("parameters", parameters())
                 .content("materials", json::array({{{"name", "STEEL"},
                                                     {"parameters",
                                                      json::array({{{"name", "DENSITY"},
                                                                    {"value", 7.85}}})}}}))
                 .content("currentMaterial", "STEEL")
                 .add();
    bare_ = &host::ModelBuilder(u"bare", host::kPart).add();
    drawing_ = &host::ModelBuilder(u"bolt", host::kDrawing)
                    .content("models", json::array({{{"name", "BOLT"}, {"type", "part"}}}))
                    .add();
    empty_drawing_ = &host::ModelBuilder(u"empty", host::kDrawing).add();
    zam::storeUserVariable(u"width", u"Abc");
    zam::storeUserVariable(u"SECRET", u"s3cret");
    host::session().configOptions[u"pro_unit_length"] = host::ConfigOption{u"unit_mm", true};
  }
  host::Model* part_ = nullptr;
  host::Model* bare_ = nullptr;
  host::Model* drawing_ = nullptr;
  host::Model* empty_drawing_ = nullptr;
};

TEST_F(PercentPlaceholders, ValuesAndPrefixes) {
  const struct {
    const char16_t* in;
    const char16_t* want;
  } cases[] = {
      {u"%TEXT%", u"Hello World"},
      {u"%text%", u"Hello World"},
      {u"%COUNT%", u"42"},
      {u"%LENGTH%", u"2.500000"},
      {u"%dubase:LENGTH%", u"2.500000e+00"},
      {u"%FLAG%", u"true"},
      {u"%length:TEXT%", u"11"},
      {u"%toupper:TEXT%", u"HELLO WORLD"},
      {u"%tolower:TEXT%", u"hello world"},
      // Trailing zeros go only after a decimal point.
      {u"%nozero:DECIMAL%", u"2.5"},
      {u"%nozero:WHOLE%", u"100"},
      {u"%nozero:ZERO%", u"0"},
      // Numbers ignore the text transformations.
      {u"%toupper:COUNT%", u"42"},
      {u"%nozero:LENGTH%", u"2.500000"},
      {u"%user:width%", u"Abc"},
      {u"%user:toupper:width%", u"ABC"},
      {u"%USER:WIDTH%", u"Abc"},
      {u"%conf:pro_unit_length%", u"unit_mm"},
      {u"%curmat:DENSITY%", u"7.850000"},
      // Placeholders inside parameter values are replaced as well.
      {u"%NESTED%", u"<Hello World>"},
      // A blank abandons the opening sign; "%%" becomes "%".
      {u"5 % of %COUNT%", u"5 % of 42"},
      {u"100%%", u"100%"},
      {u"%%TEXT%", u"%Hello World"},
      // A parameter of another type, or an unclosed sign, stays.
      {u"%NOTE%", u"%NOTE%"},
      {u"50%", u"50%"},
  };
  for (const auto& c : cases) {
    const Substituted s = sub(c.in, handle(*part_));
    EXPECT_EQ(s.result, 0) << zam::toUtf8(c.in);
    EXPECT_EQ(s.text, c.want) << zam::toUtf8(c.in);
  }
  EXPECT_TRUE(logHas("FOUND PARAMETER"));
  EXPECT_TRUE(logHas("TYPE = PRO_PARAM_DOUBLE"));
}

TEST_F(PercentPlaceholders, AZeroCharacterEndsAName) {
  // The toolkit would read only "TEXT" of such a name and answer for another parameter.
  const std::u16string text(u"%TEXT\0x%", 9);
  EXPECT_EQ(sub(text, handle(*part_)).text, text);
}

TEST_F(PercentPlaceholders, CurrentModelOfADrawing) {
  EXPECT_EQ(sub(u"%curmod:TEXT%", handle(*drawing_)).text, u"Hello World");
}

TEST_F(PercentPlaceholders, ErrorsStopTheCallAndLeaveTheOutput) {
  const struct {
    const char16_t* in;
    int model;  // 0 part, 1 bare part, 2 drawing without models
    const char* logged;
  } cases[] = {
      {u"%curmod:TEXT%", 0, "Model needs to be a drawing for the curmod option"},
      {u"%curmod:TEXT%", 2, "Can't get the current model from the drawing"},
      {u"%curmat:DENSITY%", 2, "Model needs to be a part for the curmat option"},
      {u"%curmat:DENSITY%", 1, "Can't get the current material from the part"},
      {u"%user:UNKNOWN%", 0, "The user variable isn't declared"},
      {u"%conf:no_such_option%", 0, "The config variable isn't declared inside of Creo."},
      {u"%MISSING%", 0, "Can't find parameter: MISSING"},
      // Prefixes in another order are part of the name.
      {u"%toupper:user:width%", 0, "Can't find parameter: user:width"},
  };
  for (const auto& c : cases) {
    host::Model* m = c.model == 0 ? part_ : c.model == 1 ? bare_ : empty_drawing_;
    const Substituted s = sub(std::u16string(u"before ") + c.in, handle(*m));
    EXPECT_EQ(s.result, 1) << zam::toUtf8(c.in);
    EXPECT_EQ(s.text, u"<untouched>") << zam::toUtf8(c.in);
    EXPECT_TRUE(logHas(c.logged)) << c.logged;
  }
  host::injectFailure("ProParameterInit", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(sub(u"%TEXT%", handle(*part_)).result, 1);
  EXPECT_TRUE(logHas("Failure while read parameter: TEXT"));
}

TEST_F(PercentPlaceholders, FileAsBase64EndsTheScan) {
  const std::string path = temp_.write("data.bin", std::string("\xfb\xff", 2));
  const std::u16string p = zam::fromUtf8(path);
  EXPECT_EQ(sub(u"%b64:" + p + u"%", handle(*part_)).text, u"+/8=");
  EXPECT_EQ(sub(u"%B64UC:" + p + u"%", handle(*part_)).text, u"-_8=");
  // Later placeholders of the same text stay after a file was read.
  EXPECT_EQ(sub(u"%b64:" + p + u"% %COUNT%", handle(*part_)).text, u"+/8= %COUNT%");
  // A file that cannot be read leaves its placeholder and the scan goes on.
  EXPECT_EQ(sub(u"%b64:" + p + u".none% %COUNT%", handle(*part_)).text,
            u"%b64:" + p + u".none% 42");
}

TEST_F(PercentPlaceholders, InsertedValuesNeverChooseAFileVariableOrSetting) {
  const std::string path = temp_.write("secret.txt", "top secret");
  sys::setEnvironment("ZAMT_PCT", "%user:SECRET%");
  sys::setClipboardText(u"%b64:" + zam::fromUtf8(path) + u"%");
  const struct {
    const char16_t* in;
    const char16_t* want;
  } cases[] = {
      {u"%EVILUSER%", u"%user:SECRET%"},
      {u"%EVIL%", u"%b64:/etc/hostname%"},
      {u"\u00A7ZAMT_PCT\u00A7", u"%user:SECRET%"},
      {u"@clipboard@", nullptr},  // the clipboard text stays as it is
      // The same placeholder written in the action list itself is read.
      {u"%user:SECRET% %EVILUSER%", u"s3cret %user:SECRET%"},
  };
  for (const auto& c : cases) {
    const Substituted s = sub(c.in, handle(*part_));
    EXPECT_EQ(s.result, 0) << zam::toUtf8(c.in);
    EXPECT_EQ(s.text, c.want ? std::u16string(c.want) : *sys::clipboardText()) << zam::toUtf8(c.in);
    EXPECT_EQ(s.text.find(u"dG9w"), std::u16string::npos) << "the file is never read";
  }
  EXPECT_TRUE(logHas("comes from a value and is not read"));
  // User variable values are data as well.
  zam::storeUserVariable(u"INDIRECT", u"%conf:pro_unit_length%");
  EXPECT_EQ(sub(u"%user:INDIRECT%", handle(*part_)).text, u"%conf:pro_unit_length%");
}

TEST_F(PercentPlaceholders, AValueThatNamesItselfEndsWithAnError) {
  const Substituted s = sub(u"%SELF%", handle(*part_), 2600);
  EXPECT_EQ(s.result, 1);
  EXPECT_EQ(s.text.rfind(u"%SELF%"), s.text.size() - 6) << "the innermost placeholder stays";
  EXPECT_TRUE(logHas("names itself through its values"));
}

}  // namespace
