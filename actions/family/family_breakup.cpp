// Breaking up a family table: every instance becomes a model of its own, and the table
// can be erased once nothing in it is left.
#include <algorithm>

#include "actions/materials/densities.h"
#include "actions/family/family_instances.h"
#include "engine/frame/action_frame.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// One break-up action: the counter of the temporary names runs across every nested level.
struct BreakUpState {
  bool eraseTable = true;
  bool pdmMode = false;
  int tempNameCounter = 0;
};
BreakUpState& breakUpState() {
  static BreakUpState state;
  return state;
}

ProError regenerate(ProMdl model) {
  ProError status = ProSolidRegenerate(model, PRO_REGEN_NO_FLAGS);
  if (status == PRO_TK_REGEN_AGAIN) status = ProSolidRegenerate(model, PRO_REGEN_NO_FLAGS);
  return status;
}

ProError largestFeatureId(ProFeature* feature, ProError, ProAppData data) {
  int& largest = *static_cast<int*>(data);
  largest = std::max(largest, feature->id);
  return PRO_TK_NO_ERROR;
}

ProError largestSurfaceId(ProSurface surface, ProError, ProAppData data) {
  int& largest = *static_cast<int*>(data);
  int id = -1;
  if (ProSurfaceIdGet(surface, &id) == PRO_TK_NO_ERROR) largest = std::max(largest, id);
  return PRO_TK_NO_ERROR;
}

// The generic's appearances go with the instance that leaves its table: the model's
// visible sides, then both sides of every surface the two have in common by id.
void carryAppearances(ProMdl generic, ProMdl instance) {
  ProModelitem genericItem{};
  ProModelitem instanceItem{};
  ProAsmcomppath genericPath{};
  ProAsmcomppath instancePath{};
  genericPath.owner = generic;
  instancePath.owner = instance;
  ProSurfaceAppearanceProps props{};
  if (ProMdlToModelitem(generic, &genericItem) == PRO_TK_NO_ERROR &&
      ProMdlToModelitem(instance, &instanceItem) == PRO_TK_NO_ERROR &&
      ProMdlVisibleSideAppearancepropsGet(&genericItem, &genericPath, 0, &props) == PRO_TK_NO_ERROR) {
    ProMdlVisibleSideAppearancepropsSet(&instanceItem, &instancePath, 0, &props);
    ProMdlVisibleSideAppearancepropsSet(&instanceItem, &instancePath, 1, &props);
  }
  int largest = 0;
  ProSolidFeatVisit(generic, largestFeatureId, nullptr, &largest);
  ProSolidSurfaceVisit(instance, largestSurfaceId, nullptr, &largest);
  // Surfaces are numbered like features, and a few may lie beyond the last feature.
  for (int id = 0; id <= largest + 100; ++id) {
    ProModelitem from{PRO_SURFACE, id, generic};
    ProModelitem to{PRO_SURFACE, id, instance};
    for (int side = 0; side < 2; ++side)
      if (ProSurfaceSideAppearancepropsGet(&from, side, &props) == PRO_TK_NO_ERROR)
        ProSurfaceSideAppearancepropsSet(&to, side, &props);
  }
}

std::u16string extensionOf(ProMdl model) {
  ProMdlExtension extension{};
  ProMdlExtensionGet(model, extension);
  return extension;
}

// Outside PDM mode: the instance model takes a temporary name (its row follows it) and is
// copied to a model of its own under the instance's name, saved with its common name.
// False when the copy could not be made: the instance then has its own name back and the
// caller keeps its row.
bool writeOut(ProFaminstance& instance, ProMdl model) {
  BreakUpState& state = breakUpState();
  ProName name{};
  ProMdlNameGet(model, name);
  const std::u16string oldName = name;
  ProCharW* common = nullptr;
  ProMdlCommonnameGet(model, &common, nullptr);
  const std::u16string commonName = common ? std::u16string(common) : std::u16string();
  if (common) ProWstringFree(common);

  const std::u16string temporary = format("Korvex_WRITEOUT_%d", state.tempNameCounter++);
  if (const ProError status = ProMdlnameRename(model, temporary.c_str())) {
    writeLogLine(format("Can't rename instance %s to %s (%d)", oldName, temporary, static_cast<int>(status)),
                 LOG_ERROR);
    return false;
  }
  writeLogIndented(format("%s renamed to %s", oldName, temporary), LOG_INFO, 2);
  const std::u16string recorded = cutText(temporary, 31);
  std::copy(recorded.begin(), recorded.end(), instance.name);
  instance.name[recorded.size()] = 0;

  if (const ProError status = ProMdlnameCopy(model, oldName.c_str())) {
    writeLogLine(format("Can't copy instance %s to a model of its own (%d)", oldName, static_cast<int>(status)),
                 LOG_ERROR);
    // Its row stays, so the instance needs its own name back.
    if (ProMdlnameRename(model, oldName.c_str()) == PRO_TK_NO_ERROR) {
      std::copy(oldName.begin(), oldName.end(), instance.name);
      instance.name[oldName.size()] = 0;
    } else {
      writeLogLine(format("Can't rename %s back to %s", temporary, oldName), LOG_ERROR);
    }
    return false;
  }
  // The host writes the copy as a file of the instance's own type; it is brought into
  // session to take the common name and to be saved as the model of its own.
  ProMdlType type = PRO_MDL_PART;
  ProMdlTypeGet(model, &type);
  ProMdl copy = nullptr;
  if (const ProError status = ProMdlnameRetrieve(oldName.c_str(), type, &copy)) {
    writeLogLine(format("Can't retrieve the copy %s.%s (%d)", oldName, extensionOf(model),
                        static_cast<int>(status)),
                 LOG_ERROR);
    return true;
  }
  if (!commonName.empty()) ProMdlCommonnameSet(copy, commonName.c_str());
  if (const ProError status = ProMdlSave(copy))
    writeLogLine(format("Can't save %s.%s (%d)", oldName, extensionOf(copy), static_cast<int>(status)), LOG_ERROR);
  else
    writeLogIndented(format("%s.%s saved", oldName, extensionOf(copy)), LOG_INFO, 2);
  markChanged(1);
  ProMdlErase(copy);
  return true;
}

void convertInstancesToModels(ProMdl generic) {
  BreakUpState& state = breakUpState();
  ProFamtable table{};
  if (!openFamilyTable(generic, table)) return;
  std::vector<ProFaminstance> instances = collectInstances(table);
  if (!instances.empty()) writeLogIndented(format("COUNT : %d", static_cast<int>(instances.size())), LOG_INFO, 1);
  bool everyRowConverted = true;
  for (ProFaminstance& instance : instances) {
    const RetrievedInstance retrieved = retrieveInstance(instance);
    if (retrieved.status != PRO_TK_NO_ERROR) {
      writeLogLine(format("Can't retrieve instance %s (%d)", instance.name, static_cast<int>(retrieved.status)),
                   LOG_ERROR);
      everyRowConverted = false;
      continue;
    }
    regenerate(retrieved.model);
    convertInstancesToModels(retrieved.model);
    if (state.pdmMode) {
      markChanged(1);
    } else if (!writeOut(instance, retrieved.model)) {
      everyRowConverted = false;
      releaseInstance(retrieved);
      continue;
    }
    if (const ProError status = ProFaminstanceRemove(&instance)) {
      writeLogLine(format("Can't remove the row %s (%d)", instance.name, static_cast<int>(status)), LOG_ERROR);
      everyRowConverted = false;
    }
    if (state.pdmMode) {
      carryAppearances(generic, retrieved.model);
      if (const ProError status = ProMdlSave(retrieved.model))
        writeLogLine(format("Can't save instance %s (%d)", instance.name, static_cast<int>(status)), LOG_ERROR);
    }
    // Outside PDM mode what is left of the instance is the model under its temporary
    // name; its content lives on in the saved copy.
    if (!state.pdmMode) releaseInstance(retrieved);
  }
  if (state.eraseTable) {
    if (everyRowConverted) ProFamtableErase(&table);
    else writeLogLine(u"The family table is kept: not every instance became a model of its own", LOG_WARNING);
  }
  if (state.pdmMode) {
    if (const ProError status = ProMdlSave(generic))
      writeLogLine(format("Can't save the generic (%d)", static_cast<int>(status)), LOG_ERROR);
  }
}

}  // namespace

int breakUpFamilytable(ActionContext& c) {
  BreakUpState& state = breakUpState();
  state.eraseTable = !(c.find(u"delete_famtab") && c.attribute(u"delete_famtab") == u"false");
  setMissingDensities(c.model);
  ProName alias{};
  state.pdmMode = ProServerActiveGet(alias) == PRO_TK_NO_ERROR;
  state.tempNameCounter = 0;
  convertInstancesToModels(c.model);
  return kActionDone;
}

}  // namespace zam
