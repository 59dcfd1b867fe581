// Scripts of the action list: what they write to the run log, the user variables they
// read and set, their errors, their own heap per action and their time limit.
#include <gtest/gtest.h>

#include "support/action_run.h"
#include "actions/system/javascript_action.h"
#include "foundation/settings/user_variables.h"

namespace {

using zamtest::runAction;

class JavascriptActionTest : public zamtest::LoggedTest {
 protected:
  void TearDown() override {
    zam::setScriptTimeLimit(zam::kDefaultScriptTimeLimit);
    zam::clearUserVariables();
    LoggedTest::TearDown();
  }
  // The lines the script wrote: the run log after the action's heading.
  static std::vector<std::string> scriptLines(const std::u16string& js) {
    const size_t before = zamtest::runLogLines().size();
    EXPECT_EQ(runAction(u"<a type=\"runJavascript\" version=\"3\" JS=\"" + js + u"\"/>", nullptr), 0);
    const std::vector<std::string> all = zamtest::runLogLines();
    std::vector<std::string> lines;
    // After the heading, and the frame's line on the filter it asked.
    for (size_t i = before + 1; i < all.size(); ++i)
      if (all[i].find("Filter") == std::string::npos) lines.push_back(all[i]);
    return lines;
  }
};

TEST_F(JavascriptActionTest, NativesWriteTheirArgumentsAsOneLineOfTheirType) {
  const struct {
    const char16_t* js;
    std::vector<std::string> lines;
  } cases[] = {
      {u"alert('a', 1, true)", {"0     a 1 true"}},
      {u"log_message(null, undefined, [1,2], {})", {"0     null undefined 1,2 [object Object]"}},
      {u"log_warning('careful')", {"1(WAR)  0 Run JavaScript -  - careful"}},
      {u"log_error('broken')", {"2(ERR)  0 Run JavaScript -  - broken"}},
      {u"alert()", {}},
      {u"", {"0     no input"}},
      {u"alert('one');&#10;alert('two')", {"0     one", "0     two"}},
      {u"setUserVar('x', '5'); alert(getUserVar('X'), getUserVar('never'))", {"0     5 not found"}},
      {u"setUserVar('y'); alert('[' + getUserVar('Y') + ']')", {"0     []"}},
      // No placeholders: the script's own "@" and "%" stay.
      {u"alert('@mdln@ 100%')", {"0     @mdln@ 100_"}},  // the run log writes "%" as "_"
  };
  for (const auto& c : cases) EXPECT_EQ(scriptLines(c.js), c.lines) << zam::toUtf8(c.js);
  std::u16string value;
  ASSERT_EQ(zam::lookUpUserVariable(u"X", value), 1);
  EXPECT_EQ(value, u"5");
}

TEST_F(JavascriptActionTest, ErrorsAreOneLineAndTheActionIsDone) {
  const struct {
    const char16_t* js;
    std::string line;
  } cases[] = {
      {u"throw new Error('stop here')", "2(ERR)  0 Run JavaScript -  - Error: stop here"},
      {u"alert('unclosed", "2(ERR)  0 Run JavaScript -  - SyntaxError: unterminated string (line 1, end of input)"},
      {u"undefinedFunction()", "2(ERR)  0 Run JavaScript -  - ReferenceError: identifier 'undefinedFunction' undefined"},
  };
  for (const auto& c : cases) EXPECT_EQ(scriptLines(c.js), std::vector<std::string>{c.line});
}

TEST_F(JavascriptActionTest, EveryActionHasAHeapOfItsOwn) {
  EXPECT_TRUE(scriptLines(u"var kept = 'x'; alert(typeof kept)") == std::vector<std::string>{"0     string"});
  EXPECT_EQ(scriptLines(u"alert(typeof kept)"), std::vector<std::string>{"0     undefined"});
}

TEST_F(JavascriptActionTest, LogTextsAreCutAt200BytesOnACharacterBoundary) {
  // 199 ASCII bytes and then a two-byte character: the character would cross the limit.
  const std::vector<std::string> lines =
      scriptLines(u"alert('" + std::u16string(199, u'a') + u"\u00e4\u00e4')");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "0     " + std::string(199, 'a'));
}

TEST_F(JavascriptActionTest, AScriptPastItsTimeLimitIsStoppedAndTheRunGoesOn) {
  zam::setScriptTimeLimit(std::chrono::milliseconds(50));
  for (const char16_t* endless :
       {u"while (true) {}", u"for (;;) { try { while (true) {} } catch (e) {} }"}) {
    EXPECT_EQ(scriptLines(endless),
              std::vector<std::string>{"2(ERR)  0 Run JavaScript -  - RangeError: execution timeout"})
        << zam::toUtf8(endless);
  }
  // The next script gets the usual limit: on a busy machine 50 ms may pass before even a
  // short script ends, and what is tested here is that the run goes on.
  zam::setScriptTimeLimit(zam::kDefaultScriptTimeLimit);
  EXPECT_EQ(scriptLines(u"alert('after')"), std::vector<std::string>{"0     after"});
}

}  // namespace
