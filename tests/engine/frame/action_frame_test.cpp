#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frame/action_frame.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "session/builder.h"
#include "support/run_log_reader.h"

namespace {

using zamtest::runLogLines;

int handlerCalls = 0;
int countingHandler(zam::ActionContext&) {
  ++handlerCalls;
  return 0;
}

class FrameFlagTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    handlerCalls = 0;
  }
};

// The frame steps that answer for the handler: a model that is no drawing, a
// family-table instance whose refusal is done work, a model without a name and type.
TEST_F(FrameFlagTest, FrameStepsAnswerForTheHandler) {
  const ProMdl part = reinterpret_cast<ProMdl>(&host::ModelBuilder(u"p", host::kPart).add());
  const ProMdl drawing = reinterpret_cast<ProMdl>(&host::ModelBuilder(u"d", host::kDrawing).add());
  const ProMdl instance = reinterpret_cast<ProMdl>(
      &host::ModelBuilder(u"inst", host::kPart).content("genericName", "GEN").add());
  const std::string instanceLine = "Model is a instance, action is canceled";
  const std::string filterLine = "Action canceled, because filter returns false";
  const std::string modelLine = "Model not found";
  // A part or drawing passes the applicability check only when the action names its type.
  const char16_t* kPassing = u"version=\"3\" forPRT=\"true\" forDRW=\"true\"";
  const char16_t* kRefusing = u"version=\"3\"";
  const struct {
    const char* what;
    unsigned frame;
    const char16_t* attributes;
    ProMdl model;
    bool named;  // the caller gives the model's name and type
    int status;
    int calls;
    int counted;
    std::vector<std::string> lines;  // each in some line of the run log
    std::vector<std::string> absent;  // each in none
  } cases[] = {
      {"drawing only, on a part", zam::kFrameDrawingOnly, kPassing, part, true, 0, 0, 1, {},
       {filterLine, instanceLine}},
      {"drawing only, on a drawing", zam::kFrameDrawingOnly, kPassing, drawing, true, 0, 1, 1, {}, {}},
      {"drawing only, refused by the filter first", zam::kFrameDrawingOnly, kRefusing, part, true, 2, 0, 0,
       {filterLine}, {}},
      {"instance refusal done, on an instance", zam::kFrameRefusesInstance | zam::kFrameInstanceRefusalIsDone,
       kPassing, instance, true, 0, 0, 0, {instanceLine}, {}},
      {"instance refusal done, on a part", zam::kFrameRefusesInstance | zam::kFrameInstanceRefusalIsDone,
       kPassing, part, true, 0, 1, 1, {}, {instanceLine}},
      {"instance refusal done, the filter asked first", zam::kFrameRefusesInstance | zam::kFrameInstanceRefusalIsDone,
       kRefusing, instance, true, 2, 0, 0, {filterLine}, {instanceLine}},
      {"instance refusal first and done", zam::kFrameRefusesInstanceFirst | zam::kFrameInstanceRefusalIsDone,
       kRefusing, instance, true, 0, 0, 0, {instanceLine}, {filterLine}},
      {"instance refusal done, not counted by the frame",
       zam::kFrameRefusesInstance | zam::kFrameInstanceRefusalIsDone | zam::kFrameNotCounted, kPassing, part, true,
       0, 1, 0, {}, {}},
      {"needs a model, given one", zam::kFrameNeedsModel, kPassing, part, true, 0, 1, 1, {}, {modelLine}},
      {"needs a model, given none", zam::kFrameNeedsModel, kPassing, nullptr, false, 5, 0, 0, {modelLine}, {}},
      // Refused before the filter is asked: no filter line even where it would refuse.
      {"needs a model, the model not named", zam::kFrameNeedsModel, kRefusing, part, false, 5, 0, 0, {modelLine},
       {filterLine}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    handlerCalls = 0;
    zam::resetRunLog();
    zam::getSettings().logFileName = zam::fromUtf8(temp_.file(std::to_string(&c - cases) + ".log"));
    const zam::XmlTree root = zam::parseXml(u"<a type=\"framed\" " + std::u16string(c.attributes) + u"/>");
    ProMdl model = c.model;
    const std::u16string name = c.named ? u"M" : u"";
    const std::u16string type = c.named ? u"PRT" : u"";
    zam::ActionContext context{zam::getChild(root.get(), 0), model, name, type};
    const zam::ActionRow row{u"framed", zam::Chain::kModel, u"3", u"Framed", c.frame, countingHandler};
    EXPECT_EQ(zam::runActionRow(row, context), c.status);
    EXPECT_EQ(handlerCalls, c.calls);
    EXPECT_EQ(zam::getExecutedActionCount(), c.counted);
    const auto lines = runLogLines();
    for (const auto& part : c.lines)
      EXPECT_TRUE(zamtest::contains(lines, part)) << part << testing::PrintToString(lines);
    for (const auto& part : c.absent)
      EXPECT_FALSE(zamtest::contains(lines, part)) << part << testing::PrintToString(lines);
  }
}

// A drawing-only action on another model is done without a line of its own: the log
// holds the heading and the filter's line, nothing else.
TEST_F(FrameFlagTest, ADrawingOnlyActionOnAPartSaysNothing) {
  const ProMdl part = reinterpret_cast<ProMdl>(&host::ModelBuilder(u"p", host::kPart).add());
  const zam::XmlTree root = zam::parseXml(u"<a type=\"framed\" version=\"3\" forPRT=\"true\"/>");
  ProMdl model = part;
  const std::u16string name = u"P", type = u"PRT";
  zam::ActionContext context{zam::getChild(root.get(), 0), model, name, type};
  const zam::ActionRow row{u"framed", zam::Chain::kModel, u"3", u"Framed", zam::kFrameDrawingOnly,
                           countingHandler};
  EXPECT_EQ(zam::runActionRow(row, context), 0);
  const auto lines = runLogLines();
  ASSERT_EQ(lines.size(), 2u) << testing::PrintToString(lines);
  EXPECT_EQ(lines[0], "0    0 Framed");
  EXPECT_NE(lines[1].find("Filter"), std::string::npos);
}

}  // namespace
