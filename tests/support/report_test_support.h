// Shared by the report tests: a logged host test whose list of open reports starts
// empty, and running one action element on a model as the dispatcher does.
#pragma once

#include <string>

#include "engine/frame/dispatcher.h"
#include "foundation/text/text.h"
#include "foundation/readers/xml_reader.h"
#include "reports/csv/csv_report_list.h"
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
    std::u16string name;
    std::u16string type;
    if (model) {
      ProName buffer{};
      ProMdlNameGet(model, buffer);
      name = buffer;
      ProMdlType t{};
      ProMdlTypeGet(model, &t);
      type = t == PRO_MDL_PART ? u"PRT" : t == PRO_MDL_ASSEMBLY ? u"ASM" : u"DRW";
    }
    const int status =
        zam::dispatchAction(zam::getChild(zam::getChild(root.get(), 0), 0), &model, name, type);
    return status;
  }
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

}  // namespace zamtest
