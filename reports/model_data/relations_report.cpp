// reportRelations: the lines of a model's relation set and of its post-regeneration set
// that pass a name pattern, and whether regenerating each set fails.
#include <optional>
#include <vector>

#include "engine/frame/action_frame.h"
#include "foundation/text/name_pattern.h"
#include "foundation/messages/runlog.h"
#include "reports/csv/report_frame.h"
#include "toolkit/parameters/relations.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

using Cell = std::optional<std::u16string>;

// The post-regeneration set is the model's item with this id.
constexpr int kPostRegenerationItemId = -2;

std::optional<ProRelset> relationSet(ProMdl model, bool post) {
  ProModelitem item{};
  if (ProMdlToModelitem(model, &item) != PRO_TK_NO_ERROR) return std::nullopt;
  if (post) item.id = kPostRegenerationItemId;
  ProRelset set{};
  if (ProModelitemToRelset(&item, &set) != PRO_TK_NO_ERROR) return std::nullopt;
  return set;
}

std::optional<std::vector<std::u16string>> relationLines(ProRelset& set) {
  ProCharW** array = nullptr;
  if (ProRelsetRelationsGet(&set, &array) != PRO_TK_NO_ERROR) return std::nullopt;
  int count = 0;
  ProArraySizeGet(array, &count);
  std::vector<std::u16string> lines;
  for (int i = 0; i < count; ++i) lines.emplace_back(array[i] ? array[i] : u"");
  ProWstringproarrayFree(array);
  return lines;
}

// The pattern of one action: an invalid regular expression lets every line through, and
// the user reads once why.
class LineFilter {
 public:
  explicit LineFilter(std::u16string text) : text_(std::move(text)), pattern_(text_) {}
  bool passes(std::u16string_view line) {
    const int answer = pattern_.match(line);
    if (answer < 0 && !invalidLogged_) {
      writeLogLine(u"Invalid regular expression in linefilter, every line is reported: " + text_, LOG_ERROR);
      invalidLogged_ = true;
    }
    return answer != 0;
  }

 private:
  std::u16string text_;
  CompiledNamePattern pattern_;
  bool invalidLogged_ = false;
};

Cell filteredLines(ProMdl model, bool post, LineFilter& filter) {
  auto set = relationSet(model, post);
  if (!set) return std::nullopt;
  const auto lines = relationLines(*set);
  if (!lines) return std::nullopt;
  std::u16string text;
  for (const auto& line : *lines) {
    if (!filter.passes(line)) continue;
    if (!text.empty()) text += u'\n';
    text += line;
  }
  return text.empty() ? std::nullopt : Cell(std::move(text));
}

// Regenerating is the check itself: the set is regenerated in the model.
Cell regenerationFailure(ProMdl model, bool post) {
  auto set = relationSet(model, post);
  if (!set) return std::nullopt;
  return ProRelsetRegenerate(&*set) == PRO_TK_NO_ERROR ? u"-" : u"X";
}

}  // namespace

int reportRelations(ActionContext& c, CsvReport& report) {
  LineFilter filter(c.attribute(u"linefilter"));
  if (isSwitchOn(c.action, u"relations"))
    addReportColumn(report, u"relations", u"Relations", filteredLines(c.model, false, filter));
  if (isSwitchOn(c.action, u"postrelations"))
    addReportColumn(report, u"postrelations", u"Post Relations", filteredLines(c.model, true, filter));
  if (isSwitchOn(c.action, u"cf1"))
    addReportColumn(report, u"cf1", u"Failure in Relations", regenerationFailure(c.model, false));
  if (isSwitchOn(c.action, u"cf2"))
    addReportColumn(report, u"cf2", u"Failure in Post Relations", regenerationFailure(c.model, true));
  return kActionDone;
}

}  // namespace zam
