/*
 * Starts an action-list run for the host program by name. The package is chosen first, as the list
 * names checked next belong to it; then the list, the model rows and the start follow, all through
 * the state shared by packageChoices and modelTableRows.
 */
#include "shell/entry_points/run_from_host.h"

#include <algorithm>
#include <string>

#include "engine/packages/packages.h"
#include "engine/run/runner.h"
#include "foundation/messages/creo_message.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"

int zamRunActionList(const char* packageName, const char* listName, const char* const* models,
                     int modelCount) {
  using namespace zam;
  const std::string package = packageName ? packageName : "";
  const std::string list = listName ? listName : "";
  if (listPackages() != 0) return 2;
  PackageChoices& choices = packageChoices();
  if (std::find(choices.packages.begin(), choices.packages.end(), package) ==
      choices.packages.end()) {
    writeLogLineNarrow("No package " + package + " in " + getSettings().packageFolder, LOG_ERROR);
    return 2;
  }
  // The front package counts as already selected once listPackages has succeeded.
  if (package != choices.packages.front()) selectPackage(package);
  if (std::find(choices.actionLists.begin(), choices.actionLists.end(), list) ==
      choices.actionLists.end()) {
    writeLogLineNarrow("No action list " + list + " in the package " + package, LOG_ERROR);
    return 3;
  }
  choices.selectedActionList = list;
  selectActionList();

  std::vector<ModelTableRow>& rows = modelTableRows();
  rows.clear();
  for (int i = 0; i < modelCount && models; ++i) {
    // Null entries are skipped; "bracket.prt" becomes a ticked row "BRACKET.PRT".
    if (!models[i]) continue;
    rows.push_back(ModelTableRow{sys::asciiUpper(std::string_view(models[i])), true, {}});
  }
  return startActionListRun();
}

int zamRunLogErrorLines(void) { return zam::getErrorLineCount(); }
