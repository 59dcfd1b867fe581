#include <set>

#include "engine/frame/action_frame.h"
#include "engine/frame/attribute_text.h"
#include "foundation/text/name_pattern.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// What the instance visit shares with its handler: the processed generic, whether the
// pass removed an instance, and the nested tables the pass has entered (a table that
// lists its own generic among its instances is entered once).
struct DeleteInstanceState {
  ProMdl generic = nullptr;
  bool removed = false;
  std::set<ProMdl> enteredTables;
};
DeleteInstanceState& deleteInstanceState() {
  static DeleteInstanceState state;
  return state;
}

bool isSelected(XmlElement* action, std::u16string_view instance) {
  DeleteInstanceState& state = deleteInstanceState();
  ProName genericName{};
  ProMdlNameGet(state.generic, genericName);
  ProMdlType genericType{};
  ProMdlTypeGet(state.generic, &genericType);
  std::u16string fullName;
  if (genericType == PRO_MDL_PART) fullName = format("%s<%s>.prt", genericName, instance);
  else if (genericType == PRO_MDL_ASSEMBLY) fullName = format("%s<%s>.asm", genericName, instance);
  const int count = attributeNumber(getAttributeValue(action, u"namec"));
  for (int i = 0; i < count; ++i) {
    const XmlAttribute* pattern = getAttribute(action, format("name_%d", i));
    if (!pattern) continue;
    if (matchName(pattern->value, instance) == 1) return true;
    if (!fullName.empty() && matchName(pattern->value, fullName) == 1) return true;
  }
  return false;
}

ProError instanceVisit(ProFaminstance* instance, ProError, ProAppData data) {
  auto* action = static_cast<XmlElement*>(data);
  DeleteInstanceState& state = deleteInstanceState();
  if (isSelected(action, instance->name)) {
    writeLogIndented(format("Delete %s", instance->name), LOG_INFO, 1);
    if (ProFaminstanceRemove(instance) == PRO_TK_NO_ERROR) {
      markChanged(1);
      state.removed = true;
      return PRO_TK_ABORT;
    }
  }
  ProMdl instanceModel = nullptr;
  ProFamtable nested{};
  if (ProFaminstanceMdlGet(instance, &instanceModel) == PRO_TK_NO_ERROR &&
      ProFamtableInit(instanceModel, &nested) == PRO_TK_NO_ERROR &&
      state.enteredTables.insert(instanceModel).second)
    ProFamtableInstanceVisit(&nested, instanceVisit, nullptr, action);
  return PRO_TK_NO_ERROR;
}

// Instances of the table and of the nested tables in session: the most passes that can
// each remove one.
ProError countVisit(ProFaminstance* instance, ProError, ProAppData data) {
  auto* count = static_cast<int*>(data);
  ++*count;
  ProMdl instanceModel = nullptr;
  ProFamtable nested{};
  if (ProFaminstanceMdlGet(instance, &instanceModel) == PRO_TK_NO_ERROR &&
      ProFamtableInit(instanceModel, &nested) == PRO_TK_NO_ERROR &&
      deleteInstanceState().enteredTables.insert(instanceModel).second)
    ProFamtableInstanceVisit(&nested, countVisit, nullptr, data);
  return PRO_TK_NO_ERROR;
}

}  // namespace

int deleteFamilyTableInstance(ActionContext& c) {
  DeleteInstanceState& state = deleteInstanceState();
  state = DeleteInstanceState{c.model, false, {}};
  ProFamtable table{};
  if (ProFamtableInit(c.model, &table) != PRO_TK_NO_ERROR) return kActionDone;
  int instances = 0;
  state.enteredTables = {c.model};
  ProFamtableInstanceVisit(&table, countVisit, nullptr, &instances);
  // Each pass that goes on removes one instance, so there are never more passes than
  // instances; a table that keeps an instance it reported removed cannot hold the run.
  for (int pass = 0; pass <= instances; ++pass) {
    state.removed = false;
    state.enteredTables = {c.model};
    ProFamtableInstanceVisit(&table, instanceVisit, nullptr, c.action);
    if (!state.removed) break;
  }
  state = DeleteInstanceState{};
  return kActionDone;
}

}  // namespace zam
