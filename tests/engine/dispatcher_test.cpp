/*
 * Sends single actions, parsed from XML, through the dispatcher with a small table of its own and
 * compares the status, the handlers reached and the exact run log lines. The handlers append what
 * they receive to one list shared by the tests, which is emptied before each test and again inside
 * loops that count calls. Status -25 means that nothing answered the action. The last test leaves
 * the small table aside and checks the contents of the real one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/dispatcher.h"
#include "foundation/runlog.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "session/builder.h"
#include "support/run_log_reader.h"
#include "toolkit/toolkit.h"

namespace {

using zam::XmlElement;
using zamtest::runLogLines;

struct Call {
  std::string handler;
  ProMdl model;
  std::u16string name;
  std::u16string type;
};
// The handlers are plain functions without an object of their own, so what they saw has to be left
// at file level.
std::vector<Call> calls;

// The status is a template argument, so each value gives a separate function that fits the handler
// column of the table. The type is read back from the element, which shows that the right action
// was passed on.
template <int Answer>
int recordingHandler(XmlElement* action, ProMdl* model, const std::u16string& name,
                     const std::u16string& type) {
  calls.push_back({zam::toUtf8(zam::getAttributeValue(action, u"type")), *model, name, type});
  return Answer;
}

using K = zam::ActionRowKind;
// The number after the type is the chain. Without a model, a row of chain 1 runs quietly, one of
// chain 2 is not reached, and one of chain 3 runs after the line about the missing model.
const zam::ActionTableRow kTable[] = {
    {u"echo", 1, u"3", recordingHandler<0>},
    {u"refuse", 1, u"3", recordingHandler<-25>},
    {u"noHandlerYet", 1, u"3", nullptr},
    {u"zq_reportNewRows", 1, u"", nullptr, K::kNotImplemented, "zq_reportNewRows not implemented inside ZAP"},
    {u"onModel", 2, u"3", recordingHandler<0>},
    {u"onState", 3, u"3", recordingHandler<7>},
    {u"openXLSReport", 3, u"", nullptr, K::kRetired, "retired, use another"},
};

// Owns the parsed tree, so the pointer from action() is good only as long as this object lives.
// The element sits two levels down: root, then list, then action.
struct Document {
  explicit Document(const std::u16string& xml) : root(zam::parseXml(xml)) {}
  XmlElement* action() const { return zam::getChild(zam::getChild(root.get(), 0), 0); }
  zam::XmlTree root;
};

class DispatcherTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    calls.clear();
  }
  int dispatch(const std::u16string& actionXml, ProMdl model = nullptr,
               zam::StatusSource* source = nullptr) {
    Document doc(u"<list>" + actionXml + u"</list>");
    // The dispatcher gets the addresses of these members and may fill them, so they are set afresh
    // for each call and can be read by the test afterwards.
    model_ = model;
    name_.clear();
    type_.clear();
    return zam::dispatchActionWith(kTable, doc.action(), &model_, name_, type_, source);
  }
  ProMdl model_ = nullptr;
  std::u16string name_, type_;
};

// Whole log lines, compared for equality: a change to the line format or the wording breaks these
// tests.
const std::string kNeedModel = "2(ERR)  0  -  - This function need a model to get worked on it";
const std::string kCantFind = "2(ERR)  0  -  - CAN'T FIND THIS FUNCTION, FAILURE IN DLL";
std::string filterNotFound(const std::string& type) {
  return "2(ERR)  0  -  - Filter not found: " + type;
}

// The comparison with "false" is exact. "False" and an empty value switch the action off just as
// "true" does, and the status is then -25 with no handler called.
TEST_F(DispatcherTest, DeakSwitchesOffAnythingButAbsentOrExactlyFalse) {
  const struct {
    std::u16string deak;
    int status;
    size_t calls;
  } cases[] = {
      {u"", 0, 1},
      {u" deak=\"false\"", 0, 1},
      {u" deak=\"False\"", -25, 0},
      {u" deak=\"\"", -25, 0},
      {u" deak=\"true\"", -25, 0},
  };
  for (const auto& c : cases) {
    calls.clear();
    EXPECT_EQ(dispatch(u"<a type=\"echo\"" + c.deak + u"/>"), c.status);
    EXPECT_EQ(calls.size(), c.calls);
  }
  EXPECT_TRUE(runLogLines().empty()) << "a switched-off action leaves no line";
}

TEST_F(DispatcherTest, BreakpointEightBlocksEveryActionSilently) {
  zam::getSettings().breakpoint = 8;
  EXPECT_EQ(dispatch(u"<a type=\"echo\"/>"), -25);
  // An unknown type normally leaves lines saying it was not found. Here it leaves none, so the
  // block comes before the table is searched.
  EXPECT_EQ(dispatch(u"<a type=\"unknownType\"/>"), -25);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(runLogLines().empty());
}

// A handler that returns -25 is treated as if nobody had answered: "refuse" is called and the
// search still ends in the not-found lines. A retired row ends the search with its own text and
// without those lines. Types are compared with case, so "EcHo" does not reach "echo".
TEST_F(DispatcherTest, RoadsWithoutAModel) {
  const struct {
    const char16_t* type;
    int status;
    std::vector<std::string> handlers;
    std::vector<std::string> lines;
  } cases[] = {
      {u"echo", 0, {"echo"}, {}},
      {u"onModel", -25, {}, {kNeedModel, filterNotFound("onModel"), kCantFind}},
      {u"onState", 7, {"onState"}, {kNeedModel}},
      {u"unknownType", -25, {}, {kNeedModel, filterNotFound("unknownType"), kCantFind}},
      {u"noHandlerYet", -25, {}, {filterNotFound("noHandlerYet"), kCantFind}},
      {u"refuse", -25, {"refuse"}, {filterNotFound("refuse"), kCantFind}},
      {u"openXLSReport", -25, {}, {kNeedModel, "2(ERR)  0  -  - retired, use another"}},
      {u"EcHo", -25, {}, {kNeedModel, filterNotFound("EcHo"), kCantFind}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.type));
    calls.clear();
    zam::resetRunLog();
    // Each row writes to its own file after a reset, so the lines read back belong to that row
    // alone.
    zam::getSettings().logFileName = zam::fromUtf8(temp_.file(zam::toUtf8(c.type) + ".log"));
    EXPECT_EQ(dispatch(u"<a type=\"" + std::u16string(c.type) + u"\"/>"), c.status);
    std::vector<std::string> handlers;
    for (const auto& call : calls) {
      handlers.push_back(call.handler);
      EXPECT_EQ(call.model, nullptr);
    }
    EXPECT_EQ(handlers, c.handlers);
    EXPECT_EQ(runLogLines(), c.lines);
  }
}

// The caller passes a null handle and the session's model is used. Its name arrives in upper case,
// BRACKET for a model built as bracket, together with the type PRT.
TEST_F(DispatcherTest, TheCurrentModelIsTakenWhenTheCallerHasNone) {
  host::Model& part = host::ModelBuilder(u"bracket", host::kPart).add();
  host::session().currentModel = &part;
  EXPECT_EQ(dispatch(u"<a type=\"onModel\"/>"), 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].model, reinterpret_cast<ProMdl>(&part));
  EXPECT_EQ(calls[0].name, u"BRACKET");
  EXPECT_EQ(calls[0].type, u"PRT");
  EXPECT_EQ(model_, reinterpret_cast<ProMdl>(&part)) << "the caller's handle holds the model";
}

TEST_F(DispatcherTest, UnimplementedTypesShowTheirTextAndEndInTheFallback) {
  zam::getSettings().noDebugInCreoLog = 3;
  EXPECT_EQ(dispatch(u"<a type=\"zq_reportNewRows\"/>"), -25);
  EXPECT_EQ(zamtest::messageAreaLines(),
            std::vector<std::string>{"zq_reportNewRows not implemented inside ZAP"});
  // The row's own text goes to the message area and is not among the run log lines.
  EXPECT_EQ(runLogLines(), (std::vector<std::string>{filterNotFound("zq_reportNewRows"), kCantFind}));
}

// isInstance is not in the small table, so it is answered as a condition: 1, because the part has
// a generic.
TEST_F(DispatcherTest, AConditionRunAsAnActionAnswersAndSaysSo) {
  host::Model& part = host::ModelBuilder(u"inst", host::kPart).content("genericName", "GEN").add();
  zam::StatusSource source{};
  EXPECT_EQ(dispatch(u"<a type=\"isInstance\"/>", reinterpret_cast<ProMdl>(&part), &source), 1);
  EXPECT_EQ(source, zam::StatusSource::kCondition);
  EXPECT_EQ(dispatch(u"<a type=\"echo\"/>", nullptr, &source), 0);
  EXPECT_EQ(source, zam::StatusSource::kHandler);
  EXPECT_EQ(dispatch(u"<a type=\"unknownType\"/>", reinterpret_cast<ProMdl>(&part), &source), -25);
  // The previous call left kHandler in this variable, so the dispatcher has to write kNone itself
  // when nothing answers.
  EXPECT_EQ(source, zam::StatusSource::kNone);
}

TEST_F(DispatcherTest, BadElementsNameNoActionType) {
  host::Model& part = host::ModelBuilder(u"p", host::kPart).add();
  const std::u16string longType(100, u'e');
  EXPECT_EQ(dispatch(u"<a type=\"" + longType + u"\"/>", reinterpret_cast<ProMdl>(&part)), -25);
  EXPECT_EQ(dispatch(u"<a/>", reinterpret_cast<ProMdl>(&part)), -25);
  EXPECT_TRUE(calls.empty());
  const auto lines = runLogLines();
  // Two lines for each of the two elements. A model was passed, so the line about a missing one
  // does not appear, and index 2 starts the second element.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], filterNotFound(zam::toUtf8(longType)));
  EXPECT_EQ(lines[2], filterNotFound(""));
}

// The spot checks tie index to type, so inserting or moving a row shows up here and has to be a
// deliberate change.
TEST_F(DispatcherTest, TheRealTableHoldsEveryActionTypeOnce) {
  const auto table = zam::actionTable();
  ASSERT_EQ(table.size(), 177u);
  const struct {
    size_t index;
    const char16_t* type;
    int chain;
    const char16_t* version;
  } spot[] = {{0, u"clearAllWindows", 1, u"3"},   {23, u"asmFastOpen", 1, u""},
              {25, u"reportDrawingdata", 2, u"4"}, {67, u"setAppearanceFromRGB", 2, u"5"},
              {119, u"deleteDoubleDefinedParameters", 2, u"3"}, {146, u"exportStep", 3, u"4"},
              {176, u"editModelParameterFromPrueftrail", 3, u""}};
  for (const auto& s : spot) {
    EXPECT_EQ(std::u16string(table[s.index].type), s.type);
    EXPECT_EQ(table[s.index].chain, s.chain);
    EXPECT_EQ(std::u16string(table[s.index].version), s.version);
  }
  // Chains run from 1 to 3 and index the array directly, so entry 0 stays unused. The three counts
  // add up: 24 + 96 + 57 = 177.
  int perChain[4] = {};
  for (size_t i = 0; i < table.size(); ++i) {
    ++perChain[table[i].chain];
    for (size_t j = i + 1; j < table.size(); ++j)
      EXPECT_NE(std::u16string(table[i].type), std::u16string(table[j].type));
  }
  EXPECT_EQ(perChain[1], 24);
  EXPECT_EQ(perChain[2], 96);
  EXPECT_EQ(perChain[3], 57);
}

}  // namespace
