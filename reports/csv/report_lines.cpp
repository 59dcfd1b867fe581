// reportWriteLines ends the current row of a report; reportUniversal writes one of two
// texts, chosen by a filter of its own.
#include "engine/frame/action_frame.h"
#include "engine/frame/applicability.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "reports/csv/report_frame.h"

namespace zam {

namespace {

constexpr size_t kIssueCapacity = 260;

// The last child named "reportFilter", or nullptr.
XmlElement* reportFilterOf(const XmlElement* action) {
  XmlElement* found = nullptr;
  for (int i = 0; i < getChildCount(action); ++i)
    if (XmlElement* child = getChild(action, i); child->name == u"reportFilter") found = child;
  return found;
}

}  // namespace

int reportWriteLines(ActionContext&, CsvReport& report) {
  report.newRow();
  return kActionDone;
}

int reportUniversal(ActionContext& c, CsvReport& report) {
  const std::u16string key = columnKey(u"universal");
  report.addColumn(key, c.attribute(u"title"));
  XmlElement* filter = reportFilterOf(c.action);
  if (!filter) {
    writeLogLine(u"XML Structure for filter definition can't be found", LOG_ERROR);
    return kActionDone;
  }
  const bool holds = checkActionFilter(filter, c.model) == 0;
  std::u16string issue;
  substitutePlaceholders(issue, kIssueCapacity,
                         c.attribute(holds ? u"trueissue" : u"falseissue"), c.model);
  report.setCell(key, issue);
  return kActionDone;
}

}  // namespace zam
