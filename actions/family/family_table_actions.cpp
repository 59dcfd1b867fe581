// Family-table actions that keep the table: verifying the instances, checking that the
// table can be read, unlocking the instances, and setting common names.
#include "actions/materials/densities.h"
#include "actions/family/family_instances.h"
#include "engine/frame/action_frame.h"
#include "engine/frame/applicability.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// Options of one verification run. verifyFamilietable fills them before the walk, and
// verifyInstance reads them here because the visit is started with a null data pointer.
struct VerificationState {
  bool regenerateInstances = false;
  bool onlyUnverified = false;
};
VerificationState& verificationState() {
  static VerificationState state;
  return state;
}

// Declared ahead because the two functions call each other: every level of nested generics passes
// through both.
ProError verifyFamilyTableInstances(ProMdl model);

ProError verifyInstance(ProFaminstance* instance, ProError, ProAppData) {
  const VerificationState& state = verificationState();
  // Skipping a verified instance also skips any table nested under it. If the query fails, the
  // instance counts as not verified and is retrieved.
  if (state.onlyUnverified) {
    ProFaminstanceVerifyStatus verified = PRO_INST_NOT_VERIFIED;
    if (ProFaminstanceIsVerified(instance, &verified) == PRO_TK_NO_ERROR && verified == PRO_INST_VERIFIED)
      return PRO_TK_NO_ERROR;
  }
  std::u16string line(instance->name);
  const RetrievedInstance retrieved = retrieveInstance(*instance);
  if (retrieved.status != PRO_TK_NO_ERROR) {
    // Without the instance's model nothing below it can be verified either.
    writeLogLine(line + std::u16string(getMessageText(msg::kInstanceCreationFailed)), LOG_ERROR);
    // Any status but PRO_TK_NO_ERROR ends the visit, so the rows after this one are not reached.
    // At the top level the status comes back to verifyFamilietable, which then does not mark the
    // model as changed.
    return retrieved.status;
  }
  line += getMessageText(msg::kInstanceCreated);
  int type = LOG_INFO;
  if (state.regenerateInstances) {
    ProError status = ProSolidRegenerate(retrieved.model, PRO_REGEN_NO_FLAGS);
    // The model may ask for another pass, and it gets exactly one. If the second pass answers
    // PRO_TK_REGEN_AGAIN too, the check below logs it as a failed regeneration.
    if (status == PRO_TK_REGEN_AGAIN) status = ProSolidRegenerate(retrieved.model, PRO_REGEN_NO_FLAGS);
    // Unattached features do not make the regeneration a failure: the line says regenerated but is
    // logged as a warning.
    if (status != PRO_TK_NO_ERROR && status != PRO_TK_UNATTACHED_FEATS) {
      line += getMessageText(msg::kInstanceRegenerationFailed);
      type = LOG_ERROR;
    } else {
      line += getMessageText(msg::kInstanceRegenerated);
      if (status == PRO_TK_UNATTACHED_FEATS) type = LOG_WARNING;
    }
  }
  // Must come before the release, which may erase the model whose nested table is read here. The
  // result is dropped, so trouble in a nested table does not end the visit of this one. As this
  // instance's own line is written last, the log shows nested instances above the one that holds
  // them.
  verifyFamilyTableInstances(retrieved.model);
  releaseInstance(retrieved);
  if (type == LOG_INFO) writeLogIndented(line, LOG_INFO, 1);
  else writeLogLine(line, type);
  // A failed or incomplete regeneration is this instance's own: the next ones are still
  // verified.
  return PRO_TK_NO_ERROR;
}

// A model that is no generic answers success, which ends the recursion at a plain instance. For a
// generic, the table is checked before it is opened, and the first error is returned without
// visiting a row.
ProError verifyFamilyTableInstances(ProMdl model) {
  if (isGeneric(model) != 1) return PRO_TK_NO_ERROR;
  if (const ProError status = ProSolidFamtableCheck(model)) return status;
  ProFamtable table{};
  if (const ProError status = ProFamtableInit(model, &table)) return status;
  return ProFamtableInstanceVisit(&table, verifyInstance, nullptr, nullptr);
}

// Unlocks one row and then goes down into the table of its model, calling itself for each nested
// row. It answers PRO_TK_NO_ERROR whatever happens, so a row that stays locked does not stop the
// others.
ProError unlockInstance(ProFaminstance* instance, ProError, ProAppData) {
  int locked = 0;
  if (ProFaminstanceCheck(instance, &locked) == PRO_TK_NO_ERROR && locked == 1 &&
      ProFaminstanceLock(instance, PRO_B_FALSE) == PRO_TK_NO_ERROR) {
    writeLogIndented(formatMessage(msg::kUnlockInstance, std::u16string(instance->name)), LOG_INFO, 1);
    markChanged(1);
  }
  ProMdl model = nullptr;
  ProFamtable nested{};
  // Nothing is retrieved for this walk: where the row yields no model handle, or the model no
  // table, the descent ends here.
  if (ProFaminstanceMdlGet(instance, &model) == PRO_TK_NO_ERROR &&
      ProFamtableInit(model, &nested) == PRO_TK_NO_ERROR)
    ProFamtableInstanceVisit(&nested, unlockInstance, nullptr, nullptr);
  return PRO_TK_NO_ERROR;
}

// Tells setCommonNameForInstances whether to go on to the instances. It is cleared before the
// recursion, which keeps the walk one level deep.
struct CommonNameState {
  bool alsoInstances = false;
};
CommonNameState& commonNameState() {
  static CommonNameState state;
  return state;
}

std::u16string modelName(ProMdl model) {
  ProName name{};
  ProMdlNameGet(model, name);
  return name;
}

// Sets the name of one model and, while the flag is set, of the instances in its table. The
// template is resolved again for each model, so placeholders take the values of the instance and
// not those of the generic.
ProError setCommonNameForInstances(ProMdl model, std::u16string_view templateText) {
  ProCharW* current = nullptr;
  ProBoolean modifiable = PRO_B_FALSE;
  ProError status = ProMdlCommonnameGet(model, &current, &modifiable);
  // Only the modifiable flag is of interest. The text was allocated by the toolkit and has to be
  // freed here.
  if (current) ProWstringFree(current);
  const std::u16string name = modelName(model);
  writeLogIndented(name, LOG_INFO, 1);
  if (status != PRO_TK_NO_ERROR || !modifiable) {
    writeLogMessage(msg::kCantModifyCommonName, LOG_ERROR);
    return status;
  }
  std::u16string common;
  // A placeholder that cannot be resolved leaves the old common name in place. Returning here also
  // means that the instances of this model are not processed.
  if (substitutePlaceholders(common, 260, templateText, model) != 0) {
    writeLogMessage(msg::kCommonNameParameterNotFound, LOG_ERROR);
    return PRO_TK_NO_ERROR;
  }
  writeLogIndented(name + u" - Set PTC_COMMON_NAME to " + common, LOG_INFO, 1);
  status = ProMdlCommonnameSet(model, common.c_str());
  if (status == PRO_TK_NO_ERROR) markChanged(1);
  else writeLogLine(format("Can't set PTC_COMMON_NAME of %s (%d)", name, static_cast<int>(status)), LOG_ERROR);

  ProFamtable table{};
  // A name that could not be set on the model itself does not keep its instances from being tried.
  // Without the flag or a readable table, the result of the model's own name is returned.
  if (!commonNameState().alsoInstances || ProSolidFamtableCheck(model) != PRO_TK_NO_ERROR ||
      ProFamtableInit(model, &table) != PRO_TK_NO_ERROR)
    return status;
  std::vector<ProFaminstance> instances = collectInstances(table);
  if (instances.empty()) return status;
  writeLogIndented(format("COUNT : %d", static_cast<int>(instances.size())), LOG_INFO, 1);
  // Only the instances of the processed model: an instance that is a generic itself keeps
  // the common names of its own instances.
  commonNameState().alsoInstances = false;
  for (ProFaminstance& instance : instances) {
    const RetrievedInstance retrieved = retrieveInstance(instance);
    status = retrieved.status;
    if (status != PRO_TK_NO_ERROR) {
      writeLogLine(format("%s%s", instance.name, getMessageText(msg::kInstanceCreationFailed)), LOG_ERROR);
      continue;
    }
    status = setCommonNameForInstances(retrieved.model, templateText);
    releaseInstance(retrieved);
  }
  return status;
}

constexpr char16_t kRenamePdmObjects[] = u"let_proe_rename_pdm_objects";

}  // namespace

int verifyFamilietable(ActionContext& c) {
  VerificationState& state = verificationState();
  // The state outlives the action, so both options are assigned on each run; otherwise an absent
  // attribute would inherit the value of the run before.
  state.regenerateInstances = c.attribute(u"twice") == u"true";
  state.onlyUnverified = false;
  if (c.find(u"onlyunverified")) state.onlyUnverified = c.attribute(u"onlyunverified") == u"true";
  setMissingDensities(c.model);
  if (verifyFamilyTableInstances(c.model) == PRO_TK_NO_ERROR) markChanged(1);
  return kActionDone;
}

// Only reads the table and writes nothing to it. A model that is no generic counts as readable,
// and markChanged is the sole sign of success, since kActionDone is returned either way.
int conflateFamilietable(ActionContext& c) {
  bool readable = true;
  if (isGeneric(c.model) == 1) {
    ProFamtable table{};
    readable = ProSolidFamtableCheck(c.model) == PRO_TK_NO_ERROR &&
               ProFamtableInit(c.model, &table) == PRO_TK_NO_ERROR;
  }
  if (readable) markChanged(1);
  return kActionDone;
}

int unlockAllInstances(ActionContext& c) {
  ProFamtable table{};
  if (ProFamtableInit(c.model, &table) == PRO_TK_NO_ERROR)
    ProFamtableInstanceVisit(&table, unlockInstance, nullptr, nullptr);
  return kActionDone;
}

int editCommonName(ActionContext& c) {
  const bool generic = isGeneric(c.model) == 1;
  commonNameState().alsoInstances = generic && c.attribute(u"genAllInst") == u"true";
  const bool renamePdm = generic && c.attribute(u"alsoinPDM") == u"true";
  ProPath previous{};
  if (renamePdm) {
    // An option that cannot be read goes back to no value rather than staying "yes".
    if (ProConfigoptionGet(kRenamePdmObjects, previous) != PRO_TK_NO_ERROR) previous[0] = 0;
    ProConfigoptSet(kRenamePdmObjects, u"yes");
  }
  setCommonNameForInstances(c.model, c.attribute(u"value"));
  // The option belongs to the session, so it is put back once the last name is set; left at "yes"
  // it would also affect later renames.
  if (renamePdm) ProConfigoptSet(kRenamePdmObjects, previous);
  // An early return in setCommonNameForInstances leaves the flag set, so it is cleared here as
  // well.
  commonNameState().alsoInstances = false;
  return kActionDone;
}

}  // namespace zam
