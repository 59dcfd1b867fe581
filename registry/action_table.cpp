// The action table. The rows are in actions.def; this file turns them into the
// handlers' declarations and the table the engine is handed.
#include "registry/registry.h"

// Headings that name what the action reads.
#include "actions/parameters/dimension_tables.h"
#include "actions/parameters/parameter_tables.h"
// The report look-up of report types.
#include "reports/csv/report_frame.h"

namespace zam {

#define ZAM_ACTION(type, chain, version, heading, frame) int type(ActionContext& context);
#define ZAM_REPORT_ACTION(type, chain, version, heading, frame) \
  int type(ActionContext& context, CsvReport& report);
#define ZAM_NOT_IMPLEMENTED(type, chain, message)
#define ZAM_RETIRED(type, chain, message)
#include "registry/actions.def"
#undef ZAM_ACTION
#undef ZAM_REPORT_ACTION
#undef ZAM_NOT_IMPLEMENTED
#undef ZAM_RETIRED

namespace {

constexpr ActionRow kActions[] = {
#define ZAM_ACTION(type, chain, version, heading, frame) \
  {u## #type, Chain::chain, version, Heading(heading), frame, type, ActionRowKind::kHandler, nullptr},
#define ZAM_REPORT_ACTION(type, chain, version, heading, frame)                                  \
  {u## #type, Chain::chain, version, Heading(heading), frame, withActionReport<type>,             \
   ActionRowKind::kHandler, nullptr},
#define ZAM_NOT_IMPLEMENTED(type, chain, message) \
  {u## #type, Chain::chain, u"", Heading(), kFrameStandard, nullptr, ActionRowKind::kNotImplemented, message},
#define ZAM_RETIRED(type, chain, message) \
  {u## #type, Chain::chain, u"", Heading(), kFrameStandard, nullptr, ActionRowKind::kRetired, message},
#include "registry/actions.def"
#undef ZAM_ACTION
#undef ZAM_REPORT_ACTION
#undef ZAM_NOT_IMPLEMENTED
#undef ZAM_RETIRED
};

}  // namespace

std::span<const ActionRow> actionTable() { return kActions; }

}  // namespace zam
