// Shared by the report tests: a logged host test whose list of open reports starts
// empty, and running one action element on a model as the dispatcher does.
#pragma once

#include <filesystem>
#include <string>

#include "engine/frame/dispatcher.h"
#include "foundation/text/text.h"
#include "foundation/readers/xml_reader.h"
#include "reports/csv/csv_report_list.h"
#include "support/action_run.h"
#include "support/run_log_reader.h"
#include "system/files.h"
#include "system/process.h"
#include "toolkit/toolkit.h"

namespace zamtest {

class ReportTest : public LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    zam::getOpenReports().clear();
    sys::clearProcessRecords();
  }
  void TearDown() override {
    zam::getOpenReports().clear();
    sys::clearFileRefusals();
    LoggedTest::TearDown();
  }
  // Runs `<list>actionXml</list>`'s action through the dispatcher.
  int run(const std::u16string& actionXml, ProMdl model = nullptr) {
    const zam::XmlTree root = zam::parseXml(u"<list>" + actionXml + u"</list>");
    return dispatchOn(zam::getChild(zam::getChild(root.get(), 0), 0), model);
  }
  // How many run-log lines are error lines.
  static size_t errorLines() { return logCount("(ERR)"); }
  std::u16string path(const std::string& name) const { return zam::fromUtf8(temp_.file(name)); }
  // A new report "R" writing r.csv in place of every open one, so a case starts without
  // columns or rows.
  zam::CsvReport& freshReport() {
    zam::getOpenReports().clear();
    zam::CsvReport& report = zam::getOpenReports().createReport(u"R");
    report.setReportFile(path("r.csv"));
    return report;
  }
};

// A ReportTest that writes list reports into out.csv of its folder.
class ListReportTest : public ReportTest {
 protected:
  // The list report writeListReport with `attributes` writes on `model`, out.csv made anew.
  std::string list(const std::u16string& attributes, ProMdl model) {
    std::filesystem::remove(temp_.file("out.csv"));
    std::filesystem::remove(temp_.file("out.csvheader"));
    EXPECT_EQ(run(u"<a type=\"writeListReport\" version=\"3\" overwrite=\"true\" file=\"" + path("out.csv") +
                      u"\" " + attributes + u"/>",
                  model),
              0);
    return readFile(temp_.file("out.csv"));
  }
};

}  // namespace zamtest
