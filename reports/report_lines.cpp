// reportWriteLines ends the current row of a report; reportUniversal writes one of two
// texts, chosen by a filter of its own.
#include "engine/action_frame.h"
#include "engine/applicability.h"
#include "foundation/placeholders.h"
#include "foundation/runlog.h"
#include "reports/report_actions.h"
#include "reports/report_frame.h"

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

// Rows end only when asked for: cells set by earlier actions share a row until this starts the
// next one. Without a report for the action nothing happens and the action still counts as done.
int reportWriteLines(XmlElement* action, ProMdl* model, const std::u16string& /*modelName*/,
                     const std::u16string& /*modelType*/) {
  const ProMdl mdl = model ? *model : nullptr;
  return runActionFrame(action, mdl, {u"Report write lines"}, u"3", [&] {
    if (CsvReport* report = findActionReport(action, mdl)) report->newRow();
    return kActionDone;
  });
}

int reportUniversal(XmlElement* action, ProMdl* model, const std::u16string& /*modelName*/,
                    const std::u16string& /*modelType*/) {
  // The handler may be called without a model; the filter and the placeholders then get a null
  // model.
  const ProMdl mdl = model ? *model : nullptr;
  return runActionFrame(action, mdl, {u"Report Universal"}, u"4", [&] {
    CsvReport* report = findActionReport(action, mdl);
    if (!report) return kActionDone;
    const std::u16string key = columnKey(u"universal");
    // The column is added before the filter is looked up, so the report keeps its layout even when
    // the filter element is missing and the cell stays unset.
    report->addColumn(key, getAttributeValue(action, u"title"));
    XmlElement* filter = reportFilterOf(action);
    if (!filter) {
      writeLogLine(u"XML Structure for filter definition can't be found", LOG_ERROR);
      return kActionDone;
    }
    // An answer of 0 means that the filter holds, which selects "trueissue"; any other answer
    // selects "falseissue".
    const bool holds = checkActionFilter(filter, mdl) == 0;
    std::u16string issue;
    substitutePlaceholders(issue, kIssueCapacity,
                           getAttributeValue(action, holds ? u"trueissue" : u"falseissue"), mdl);
    report->setCell(key, issue);
    return kActionDone;
  });
}

}  // namespace zam
