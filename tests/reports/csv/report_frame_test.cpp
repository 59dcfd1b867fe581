// The report look-up that the frame of a report type runs before its handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "reports/csv/report_frame.h"
#include "session/builder.h"
#include "support/report_test_support.h"

namespace {

using zamtest::logHas;

std::vector<zam::CsvReport*> handedReports;

int recordingReportHandler(zam::ActionContext&, zam::CsvReport& report) {
  handedReports.push_back(&report);
  return 7;
}

class ReportFrameTest : public zamtest::ReportTest {};

TEST_F(ReportFrameTest, TheHandlerGetsTheReportItsActionNamesOrIsNotCalled) {
  const ProMdl part = reinterpret_cast<ProMdl>(&host::ModelBuilder(u"p", host::kPart).add());
  const std::string notFound = "Report can't be found";
  const struct {
    const char* what;
    std::vector<std::u16string> open;  // reports opened, in this order
    const char16_t* reporter;
    int status;
    int handed;  // index into `open` of the report handed over, -1 none
  } cases[] = {
      {"the one open report", {u"R"}, u"R", 7, 0},
      {"the last of two of one name", {u"R", u"R"}, u"R", 7, 1},
      {"one among others", {u"A", u"R", u"B"}, u"R", 7, 1},
      {"no report open", {}, u"R", 0, -1},
      {"another report open", {u"A"}, u"R", 0, -1},
      {"no reporter named", {u"R"}, nullptr, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    handedReports.clear();
    zam::getOpenReports().clear();
    zam::resetRunLog();
    zam::getSettings().logFileName = zam::fromUtf8(temp_.file(std::to_string(&c - cases) + ".log"));
    std::vector<zam::CsvReport*> opened;
    for (const auto& name : c.open) opened.push_back(&zam::getOpenReports().createReport(name));
    const std::u16string reporter = c.reporter ? u" reporter=\"" + std::u16string(c.reporter) + u"\"" : u"";
    const zam::XmlTree root = zam::parseXml(u"<a type=\"r\"" + reporter + u"/>");
    ProMdl model = part;
    const std::u16string name = u"P", type = u"PRT";
    zam::ActionContext context{zam::getChild(root.get(), 0), model, name, type};
    EXPECT_EQ(zam::withActionReport<recordingReportHandler>(context), c.status);
    if (c.handed < 0) {
      EXPECT_TRUE(handedReports.empty());
      EXPECT_TRUE(logHas(notFound)) << "the user learns why the report got nothing";
    } else {
      ASSERT_EQ(handedReports.size(), 1u);
      EXPECT_EQ(handedReports[0], opened[static_cast<size_t>(c.handed)]);
      EXPECT_FALSE(logHas(notFound));
    }
  }
}

// A report path names a file of its own or none: one whose name or leading folder came out
// empty would write beside a folder or into the file-system root.
TEST_F(ReportFrameTest, APathThatNamesNoFileOnceSubstitutedIsRefused) {
  const struct {
    const char16_t* written;
    const char16_t* substituted;
    const char16_t* kept;  // nullptr: refused with an error line
  } cases[] = {
      {u"r.csv", u"r.csv", u"r.csv"},
      {u"/out/r.csv", u"/out/r.csv", u"/out/r.csv"},
      {u"/r.csv", u"/r.csv", u"/r.csv"},                // the root written as such
      {u"\"/r.csv", u"/r.csv", u"/r.csv"},
      {u"\\r.csv", u"/r.csv", u"/r.csv"},
      {u"%DIR%/r.csv", u"/r.csv", nullptr},             // the folder came out empty
      {u"@mdlpath@%NAME%", u"/models/", nullptr},       // the name came out empty
      {u"/out/", u"/out/", nullptr},
      {u"", u"", u""},                                  // no file: the report's own road
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.written));
    zam::resetRunLog();
    zam::getSettings().logFileName = zam::fromUtf8(temp_.file(std::to_string(&c - cases) + ".log"));
    EXPECT_EQ(zam::checkedReportPath(c.written, c.substituted), c.kept ? c.kept : u"");
    EXPECT_EQ(logHas("once substituted"), c.kept == nullptr);
  }
}

}  // namespace
