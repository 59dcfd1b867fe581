/*
 * Sends small XML actions through the dispatcher and checks which handler ran, with which model,
 * what status came back and what the run log holds. The rows of a private table point at handlers
 * that record their calls in one shared vector, which is emptied before each test and again
 * between the rows of a case table. The fixture wraps an action in a list element, parses it and
 * lends the dispatcher its own model, name and type, so a test can see what was written into them.
 * The last test swaps the private table for a single row and varies its frame flags.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/frame/dispatcher.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "session/builder.h"
#include "support/run_log_reader.h"
#include "toolkit/toolkit.h"

namespace {

using zam::XmlElement;
using zamtest::runLogLines;

// Holds its own copies of the texts, taken at the time of the call, so they stay readable after
// the document is gone.
struct Call {
  std::string handler;
  ProMdl model;
  std::u16string name;
  std::u16string type;
};
std::vector<Call> calls;

// The answer is a template argument, so each answer gets a plain function of its own to put in a
// row: recordingHandler<7> records the call and returns 7. The recorded name is the type attribute
// of the action, not that of the row.
template <int Answer>
int recordingHandler(zam::ActionContext& c) {
  calls.push_back({zam::toUtf8(c.attribute(u"type")), c.model, c.modelName, c.modelType});
  return Answer;
}

// Rows whose frame is the heading alone (no version attribute, no filter, no counter),
// so that what the dispatcher itself writes stands out.
using K = zam::ActionRowKind;
using zam::Chain;
constexpr unsigned kBare = zam::kFrameNoFilter | zam::kFrameNotCounted;
// One row for each way a lookup can end: a handler that accepts, one that answers -25 itself, a
// row without a handler, and the two kinds that only carry a text. The chain decides whether a row
// is reached before or after the dispatcher asks for a model.
const zam::ActionRow kTable[] = {
    {u"echo", Chain::kNoModel, u"", u"Echo", kBare, recordingHandler<0>},
    {u"refuse", Chain::kNoModel, u"", u"Refuse", kBare, recordingHandler<-25>},
    {u"noHandlerYet", Chain::kNoModel, u"3", {}, kBare, nullptr},
    {u"zq_reportNewRows", Chain::kNoModel, u"", {}, kBare, nullptr, K::kNotImplemented,
     "zq_reportNewRows not implemented inside ZAP"},
    {u"onModel", Chain::kModel, u"", u"On model", kBare, recordingHandler<0>},
    {u"onState", Chain::kModelItems, u"", u"On state", kBare, recordingHandler<7>},
    {u"openXLSReport", Chain::kModelItems, u"", {}, kBare, nullptr, K::kRetired,
     "retired, use another"},
};

struct Document {
  explicit Document(const std::u16string& xml) : root(zam::parseXml(xml)) {}
  // The action sits two levels down, inside the <list> that the fixture adds. The pointer is valid
  // only while this document lives.
  XmlElement* action() const { return zam::getChild(zam::getChild(root.get(), 0), 0); }
  zam::XmlTree root;
};

class DispatcherTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    // The vector is global, so calls from an earlier test would otherwise be counted here.
    calls.clear();
  }
  int dispatch(const std::u16string& actionXml, ProMdl model = nullptr,
               zam::StatusSource* source = nullptr) {
    return dispatchWith(kTable, actionXml, model, source);
  }
  // The dispatcher gets the members and not temporaries, so a model it finds can be read from
  // model_ afterwards. Name and type start empty each time. The document ends with this function,
  // so a handler must not keep the element.
  int dispatchWith(std::span<const zam::ActionRow> table, const std::u16string& actionXml,
                   ProMdl model = nullptr, zam::StatusSource* source = nullptr) {
    Document doc(u"<list>" + actionXml + u"</list>");
    model_ = model;
    name_.clear();
    type_.clear();
    return zam::dispatchActionWith(table, doc.action(), &model_, name_, type_, source);
  }
  ProMdl model_ = nullptr;
  std::u16string name_, type_;
};

const std::string kNeedModel = "2(ERR)  0  -  - This function need a model to get worked on it";
const std::string kCantFind = "2(ERR)  0  -  - CAN'T FIND THIS FUNCTION, FAILURE IN DLL";
// The heading stands between the index and the dash. When it is empty, two spaces remain there, as
// in the two constants above.
std::string filterNotFound(const std::string& type, const std::string& heading = "") {
  return "2(ERR)  0 " + heading + " -  - Filter not found: " + type;
}
// The heading line of an action, idle phase, action index 0.
std::string heading(const std::string& title) { return "0    0 " + title; }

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
  // Nothing is reset in the loop, so the log covers all five rows: a switched-off action does not
  // even write its heading.
  EXPECT_EQ(runLogLines(), std::vector<std::string>(2, heading("Echo")))
      << "only the two actions that ran leave a line";
}

// The block comes before any lookup: with no model an unknown type would otherwise leave three
// lines, and here it leaves none.
TEST_F(DispatcherTest, BreakpointEightBlocksEveryActionSilently) {
  zam::getSettings().breakpoint = 8;
  EXPECT_EQ(dispatch(u"<a type=\"echo\"/>"), -25);
  EXPECT_EQ(dispatch(u"<a type=\"unknownType\"/>"), -25);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(runLogLines().empty());
}

// The expected lines show the order of the search: rows that need no model, the complaint about
// the missing model, the model item rows, the filter conditions, then the fallback. A row without
// a handler and a handler that answers -25 both go on to the conditions without that complaint,
// while a retired row ends with its own text. Type names are compared by exact case.
TEST_F(DispatcherTest, RoadsWithoutAModel) {
  const struct {
    const char16_t* type;
    int status;
    std::vector<std::string> handlers;
    std::vector<std::string> lines;
  } cases[] = {
      {u"echo", 0, {"echo"}, {heading("Echo")}},
      {u"onModel", -25, {}, {kNeedModel, filterNotFound("onModel"), kCantFind}},
      {u"onState", 7, {"onState"}, {kNeedModel, heading("On state")}},
      {u"unknownType", -25, {}, {kNeedModel, filterNotFound("unknownType"), kCantFind}},
      {u"noHandlerYet", -25, {}, {filterNotFound("noHandlerYet"), kCantFind}},
      // The handler's heading stays the current one for the lines after it.
      {u"refuse", -25, {"refuse"},
       {heading("Refuse"), filterNotFound("refuse", "Refuse"),
        "2(ERR)  0 Refuse -  - CAN'T FIND THIS FUNCTION, FAILURE IN DLL"}},
      {u"openXLSReport", -25, {}, {kNeedModel, "2(ERR)  0  -  - retired, use another"}},
      {u"EcHo", -25, {}, {kNeedModel, filterNotFound("EcHo"), kCantFind}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.type));
    calls.clear();
    zam::resetRunLog();
    // The heading outlives its action. Without this, the lines of the row after "refuse" would
    // still carry "Refuse".
    zam::getSettings().currentHeading.clear();
    zam::getSettings().logFileName = zam::fromUtf8(temp_.file(zam::toUtf8(c.type) + ".log"));
    EXPECT_EQ(dispatch(u"<a type=\"" + std::u16string(c.type) + u"\"/>"), c.status);
    std::vector<std::string> handlers;
    for (const auto& call : calls) {
      handlers.push_back(call.handler);
      // A handler reached without a model is given null, so one in the model item chain has to
      // cope with that.
      EXPECT_EQ(call.model, nullptr);
    }
    EXPECT_EQ(handlers, c.handlers);
    EXPECT_EQ(runLogLines(), c.lines);
  }
}

// The caller passes null, so the dispatcher takes the session's model and fills in handle, name
// and type. The name arrives in upper case: "bracket" becomes "BRACKET".
TEST_F(DispatcherTest, TheCurrentModelIsTakenWhenTheCallerHasNone) {
  host::Model& part = host::ModelBuilder(u"bracket", host::kPart).add();
  host::session().currentModel = &part;
  EXPECT_EQ(dispatch(u"<a type=\"onModel\"/>"), 0);
  // Stops the test here when nothing was called, since the lines below read the first element.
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
  // The row's own text goes to the message area and not to the run log, which holds just the two
  // fallback lines.
  EXPECT_EQ(runLogLines(), (std::vector<std::string>{filterNotFound("zq_reportNewRows"), kCantFind}));
}

// The table has no isInstance row, so the condition answers, and its 1 means yes. A handler could
// return the same number; only the source tells the two apart. It is written on every call, also
// when nothing was found, so no value is left over from the call before.
TEST_F(DispatcherTest, AConditionRunAsAnActionAnswersAndSaysSo) {
  host::Model& part = host::ModelBuilder(u"inst", host::kPart).content("genericName", "GEN").add();
  zam::StatusSource source{};
  EXPECT_EQ(dispatch(u"<a type=\"isInstance\"/>", reinterpret_cast<ProMdl>(&part), &source), 1);
  EXPECT_EQ(source, zam::StatusSource::kCondition);
  EXPECT_EQ(dispatch(u"<a type=\"echo\"/>", nullptr, &source), 0);
  EXPECT_EQ(source, zam::StatusSource::kHandler);
  EXPECT_EQ(dispatch(u"<a type=\"unknownType\"/>", reinterpret_cast<ProMdl>(&part), &source), -25);
  EXPECT_EQ(source, zam::StatusSource::kNone);
}

// Both calls pass a model to keep the complaint about a missing one out of the log. Each then
// leaves two lines, so the lines naming the types are at 0 and 2. The long type is logged uncut,
// and a missing one counts as empty.
TEST_F(DispatcherTest, BadElementsNameNoActionType) {
  host::Model& part = host::ModelBuilder(u"p", host::kPart).add();
  const std::u16string longType(100, u'e');
  EXPECT_EQ(dispatch(u"<a type=\"" + longType + u"\"/>", reinterpret_cast<ProMdl>(&part)), -25);
  EXPECT_EQ(dispatch(u"<a/>", reinterpret_cast<ProMdl>(&part)), -25);
  EXPECT_TRUE(calls.empty());
  const auto lines = runLogLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], filterNotFound(zam::toUtf8(longType)));
  EXPECT_EQ(lines[2], filterNotFound(""));
}

// The frame is the row's: heading, exact version, filter and counter as its flags say,
// and the handler only when all of them let the action through.
TEST_F(DispatcherTest, TheRowRunsTheFrameItsFlagsDescribe) {
  const ProMdl part = reinterpret_cast<ProMdl>(&host::ModelBuilder(u"p", host::kPart).add());
  const ProMdl instance = reinterpret_cast<ProMdl>(
      &host::ModelBuilder(u"inst", host::kPart).content("genericName", "GEN").add());
  // Lets a row name its model; the handle is picked at the call.
  enum On { kNone, kPart, kInstance };
  const std::string refused = "Action canceled, because filter returns false";
  // A part passes the applicability check only when the action names parts.
  const char16_t* kPassing = u"version=\"3\" forPRT=\"true\"";
  const char16_t* kRefusing = u"version=\"3\"";
  const struct {
    unsigned frame;
    const char16_t* attributes;
    On on;
    int status;
    size_t calls;
    // Normally a refused action is not counted. With kFrameCountFirst the count comes before the
    // filter, so a row can end with status 2 and still count 1.
    int counted;
    // Kept apart from the status because kFrameRefusalIsDone turns the 2 into 0 while the refusal
    // line is still written.
    bool refusedLine;
  } cases[] = {
      {zam::kFrameStandard, kPassing, kPart, 0, 1, 1, false},
      {zam::kFrameStandard, u"version=\"03\" forPRT=\"true\"", kPart, 1, 0, 0, false},
      {zam::kFrameStandard, u"version=\"3 \" forPRT=\"true\"", kPart, 1, 0, 0, false},
      {zam::kFrameStandard, u"forPRT=\"true\"", kPart, 1, 0, 0, false},
      {zam::kFrameStandard, kRefusing, kPart, 2, 0, 0, true},
      {zam::kFrameNoFilter, kRefusing, kPart, 0, 1, 1, false},
      {zam::kFrameNotCounted, kPassing, kPart, 0, 1, 0, false},
      {zam::kFrameCountFirst, kRefusing, kPart, 2, 0, 1, true},
      {zam::kFrameCountFirst | zam::kFrameFilterWithModel, kRefusing, kPart, 2, 0, 1, true},
      {zam::kFrameCountFirst | zam::kFrameFilterWithModel, kRefusing, kNone, 0, 1, 1, false},
      // Asked only when the action asks for it, by a type switch "false" or forEF.
      {zam::kFrameFilterOnRequest, kRefusing, kPart, 0, 1, 1, false},
      {zam::kFrameFilterOnRequest, u"version=\"3\" forDRW=\"false\"", kPart, 2, 0, 0, true},
      {zam::kFrameFilterOnRequest | zam::kFrameRefusalIsDone, u"version=\"3\" forPRT=\"false\"",
       kPart, 0, 0, 0, true},
      {zam::kFrameRefusesInstance, kPassing, kInstance, 2, 0, 0, false},
      {zam::kFrameRefusesInstance, kPassing, kPart, 0, 1, 1, false},
      // Refused before the filter: a filter that would refuse is never asked.
      {zam::kFrameRefusesInstanceFirst, kRefusing, kInstance, 2, 0, 0, false},
      {zam::kFrameRefusesInstanceFirst, kPassing, kPart, 0, 1, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.attributes) + " frame " + std::to_string(c.frame));
    calls.clear();
    zam::resetRunLog();
    // The index comes from the address of the row, so c has to stay a reference; with a copy the
    // subtraction would mean nothing. Each row gets a log file of its own, and lines.back() cannot
    // be a leftover.
    zam::getSettings().logFileName =
        zam::fromUtf8(temp_.file("frame" + std::to_string(&c - cases) + ".log"));
    // The chain is the one that needs no model, so the row run without one does not log a
    // complaint ahead of its heading.
    const zam::ActionRow row{u"framed", Chain::kNoModel, u"3", u"Framed", c.frame,
                             recordingHandler<0>};
    // The table is a span over this one local row.
    EXPECT_EQ(dispatchWith({&row, 1}, u"<a type=\"framed\" " + std::u16string(c.attributes) + u"/>",
                           c.on == kPart ? part : c.on == kInstance ? instance : nullptr),
              c.status);
    EXPECT_EQ(calls.size(), c.calls);
    EXPECT_EQ(zam::getExecutedActionCount(), c.counted);
    const auto lines = runLogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], heading("Framed")) << "the heading comes first, whatever follows";
    // Compares two truth values, so a refusal line that should not be there fails just like a
    // missing one.
    EXPECT_EQ(lines.back().find(refused) != std::string::npos, c.refusedLine)
        << testing::PrintToString(lines);
    // Both instance rows are refused for being an instance. A new row with an instance that is let
    // through would need this condition narrowed.
    if (c.on == kInstance) {
      EXPECT_NE(lines.back().find("Model is a instance, action is canceled"), std::string::npos);
    }
  }
}

}  // namespace
