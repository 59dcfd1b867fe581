#include "registry/registry.h"

#include "reports/csv_report_list.h"

namespace zam {

void installRegistry() {
  installEngineTables({actionTable(), conditionTable(), newRowInAllReports, writeAllReports});
}

}  // namespace zam
