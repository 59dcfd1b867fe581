// Replacing the display style of drawing views, selected by their current style.
#include <array>

#include "actions/drawings/format_tables.h"
#include "engine/frame/action_frame.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/drawings/drawing_annotations.h"

namespace zam {

namespace {

struct DisplayCode {
  int style;
  std::u16string_view name;
  std::u16string_view from;
  std::u16string_view to;
};

// "0" in `from` selects any style and is no row here.
constexpr std::array<DisplayCode, 6> kDisplayCodes = {{
    {PRO_DISPSTYLE_DEFAULT, u"default", u"1", u"0"},
    {PRO_DISPSTYLE_FOLLOW_ENVIRONMENT, u"follow environment", u"2", u"1"},
    {PRO_DISPSTYLE_WIREFRAME, u"wireframe", u"3", u"2"},
    {PRO_DISPSTYLE_HIDDEN_LINE, u"hidden line", u"4", u"3"},
    {PRO_DISPSTYLE_NO_HIDDEN, u"no hidden", u"5", u"4"},
    {PRO_DISPSTYLE_SHADED, u"shaded", u"6", u"5"},
}};

}  // namespace

std::u16string_view displayStyleName(int style) {
  for (const auto& code : kDisplayCodes)
    if (code.style == style) return code.name;
  return u"-";
}

std::optional<int> styleOfToCode(std::u16string_view code) {
  for (const auto& row : kDisplayCodes)
    if (row.to == code) return row.style;
  return std::nullopt;
}

bool fromCodeSelects(std::u16string_view code, int style) {
  if (code == u"0") return true;
  for (const auto& row : kDisplayCodes)
    if (row.from == code) return row.style == style;
  return false;
}

ProError replaceViewDisplayVisit(ProDrawing drawing, ProView view, ProError, ProAppData data) {
  const auto* action = static_cast<const XmlElement*>(data);
  ProName name{};
  ProDrawingViewNameGet(drawing, view, name);
  ProDrawingViewDisplay display{};
  if (ProDrawingViewDisplayGet(drawing, view, &display) != PRO_TK_NO_ERROR) {
    writeLogLine(format("Can't read the display of view %s", std::u16string(name)), LOG_ERROR);
    return PRO_TK_NO_ERROR;
  }
  const std::u16string workLine =
      formatMessage(msg::kWorkOnFromStyle, std::u16string(name), std::u16string(displayStyleName(display.style)));
  writeLogIndented(workLine, LOG_INFO, 1);
  if (!fromCodeSelects(getAttributeValue(action, u"from"), display.style)) return PRO_TK_NO_ERROR;

  const std::optional<int> style = styleOfToCode(getAttributeValue(action, u"to"));
  if (!style) {
    // An unknown code changes nothing, so the view is not written and the drawing not
    // marked as changed.
    writeLogIndented(workLine, LOG_INFO, 2);
    return PRO_TK_NO_ERROR;
  }
  display.style = static_cast<ProDisplayStyle>(*style);
  writeLogIndented(formatMessage(msg::kReplacedThrough, std::u16string(displayStyleName(*style))), LOG_INFO, 2);
  if (ProDrawingViewDisplaySet(drawing, view, &display) != PRO_TK_NO_ERROR)
    writeLogMessage(msg::kSetDisplayStyleFailed, LOG_ERROR);
  else
    markChanged(1);
  return PRO_TK_NO_ERROR;
}

int replaceViewModelDisplay(ActionContext& c) {
  // A model without drawing views (a part, or a drawing that shows none) has nothing to
  // replace; only a visit the host refuses is worth a line.
  const ProError status = ProDrawingViewVisit(c.model, replaceViewDisplayVisit, nullptr, c.action);
  if (status != PRO_TK_NO_ERROR && status != PRO_TK_E_NOT_FOUND)
    writeLogLine(format("Can't visit the views of %s", c.modelName), LOG_ERROR);
  return kActionDone;
}

}  // namespace zam
