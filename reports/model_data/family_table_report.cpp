// reportFamilietable: counts and names of a generic's instances, and whether any of
// them is a generic itself.
#include <climits>
#include <optional>
#include <vector>

#include "engine/frame/action_frame.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "reports/csv/report_frame.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// Called by ProFamtableInstanceVisit for each instance; `data` is the vector that
// reportFamilietable passes as the last argument. It stores a copy of the instance, and returning
// PRO_TK_NO_ERROR lets the visit go on.
ProError collectInstance(ProFaminstance* instance, ProError /*filterStatus*/, ProAppData data) {
  static_cast<std::vector<ProFaminstance>*>(data)->push_back(*instance);
  return PRO_TK_NO_ERROR;
}

// Leading decimal digits; a text without them counts as 0, a longer number than an int
// holds as the largest int.
int leadingCount(std::u16string_view text) {
  // Wider than int, so that one more digit on top of INT_MAX still fits before the result is cut
  // back to INT_MAX. "12abc" gives 12, "-5" gives 0 and "99999999999" gives 2147483647.
  long long value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') break;
    value = std::min<long long>(value * 10 + (c - u'0'), INT_MAX);
  }
  return static_cast<int>(value);
}

// The predicates take a non-const reference because they hand the instance's address on to toolkit
// calls.
int countIf(std::vector<ProFaminstance>& instances, bool (*counts)(ProFaminstance&)) {
  int n = 0;
  for (ProFaminstance& instance : instances)
    if (counts(instance)) ++n;
  return n;
}

// A failed check counts as locked, just like a status other than 0, so the number can include
// instances whose state could not be read.
bool isLocked(ProFaminstance& instance) {
  int status = 0;
  return ProFaminstanceCheck(&instance, &status) != PRO_TK_NO_ERROR || status != 0;
}

// Any status other than PRO_INST_VERIFIED counts, and so does a failed query. The initial value is
// not compared after a failure, because the left side has already decided.
bool isUnverified(ProFaminstance& instance) {
  ProFaminstanceVerifyStatus status = PRO_INST_VERIFIED;
  return ProFaminstanceIsVerified(&instance, &status) != PRO_TK_NO_ERROR || status != PRO_INST_VERIFIED;
}

// Both calls have to succeed: the first fills the handle, and the second, which needs that handle,
// tells whether there is a table to use.
bool hasOpenTable(ProMdl model) {
  ProFamtable table{};
  return ProFamtableInit(model, &table) == PRO_TK_NO_ERROR && ProFamtableCheck(&table) == PRO_TK_NO_ERROR;
}

// Whether an instance is a generic itself. Instances brought into session for the
// question leave it again, so the session holds the models it held before.
bool anyNestedTable(std::vector<ProFaminstance>& instances) {
  for (ProFaminstance& instance : instances) {
    ProMdl model = nullptr;
    bool retrieved = false;
    // Asks for a model already in session first. Only when there is none is the instance
    // retrieved, and `retrieved` remembers that this loop has to erase it again.
    if (ProFaminstanceMdlGet(&instance, &model) != PRO_TK_NO_ERROR) {
      if (ProFaminstanceRetrieve(&instance, &model) != PRO_TK_NO_ERROR) {
        writeLogLine(u"Can't retrieve an instance", LOG_ERROR);
        // An instance that cannot be retrieved does not decide the answer; the search goes on with
        // the next one.
        continue;
      }
      retrieved = true;
    }
    // The answer is taken before the erase, because the handle must not be used afterwards. The
    // erase in turn comes before the return, so that the early exit also leaves the session as it
    // was.
    const bool nested = hasOpenTable(model);
    if (retrieved) ProMdlErase(model);
    if (nested) return true;
  }
  return false;
}

}  // namespace

// Collects the instances once, then lets each switched-on column work on that list. Without a
// table the list stays empty, so the counts become 0 and "mlft" becomes "false".
int reportFamilietable(ActionContext& c, CsvReport& report) {
  std::vector<ProFaminstance> instances;
  ProFamtable table{};
  const bool opened = ProFamtableInit(c.model, &table) == PRO_TK_NO_ERROR;
  if (!opened || ProFamtableCheck(&table) != PRO_TK_NO_ERROR)
    writeLogLine(u"Model has no famtable, or there are errors while read em.", LOG_WARNING);
  // Depends on the opening alone: a table that opened but failed its check is still visited after
  // the warning.
  if (opened) ProFamtableInstanceVisit(&table, collectInstance, nullptr, &instances);

  if (isSwitchOn(c.action, u"amount"))
    addReportColumn(report, u"amount", u"No. instances", format("%d", static_cast<int>(instances.size())));
  if (isSwitchOn(c.action, u"amountlocked"))
    addReportColumn(report, u"amountlocked", u"No. locked instances",
                    format("%d", countIf(instances, isLocked)));
  if (isSwitchOn(c.action, u"unregenInstances"))
    addReportColumn(report, u"unregenInstances", u"No. unregenerated instances",
                    format("%d", countIf(instances, isUnverified)));
  if (isSwitchOn(c.action, u"firstInstances")) {
    const int x = leadingCount(c.attribute(u"x"));
    std::u16string names;
    // leadingCount gives no negative number, so the cast keeps the value. With x = "2" and three
    // instances, two names are joined by one line feed; an x beyond the list takes all names, and
    // 0 leaves the cell without a value.
    for (size_t i = 0; i < instances.size() && i < static_cast<size_t>(x); ++i) {
      if (!names.empty()) names += u'\n';
      names += instances[i].name;
    }
    addReportColumn(report, u"firstInstances", format("First %d instances", x),
                    names.empty() ? std::nullopt : std::optional<std::u16string>(names));
  }
  // Answering this can bring instance models into session one after another until a nested table
  // is found, so it happens only when asked for.
  if (!isSwitchOn(c.action, u"mlft")) return kActionDone;
  addReportColumn(report, u"mlft", u"Multi level family table",
                  anyNestedTable(instances) ? u"true" : u"false");
  return kActionDone;
}

}  // namespace zam
