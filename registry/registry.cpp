/*
 * Hands the engine the action and condition tables together with the report and config-option
 * callbacks.
 */
#include "registry/registry.h"

#include "actions/system/config_options.h"
#include "reports/csv/csv_report_list.h"

namespace zam {

void installRegistry() {
  installEngineTables({actionTable(), conditionTable(), newRowInAllReports, writeAllReports,
                       freeSavedConfigOptions});
}

}  // namespace zam
