/*
 * Lists the instances of a family table and retrieves their models, remembering which were already
 * there. A caller opens the table, collects its rows, retrieves each one and passes the result to
 * releaseInstance when the model is no longer needed.
 */
#include "actions/family/family_instances.h"

#include "engine/frame/applicability.h"

namespace zam {

namespace {

ProError countInstance(ProFaminstance*, ProError, ProAppData data) {
  ++*static_cast<int*>(data);
  return PRO_TK_NO_ERROR;
}

ProError collectInstance(ProFaminstance* instance, ProError, ProAppData data) {
  // The row is copied, so a caller can remove instances while walking the vector instead of during
  // a visit.
  static_cast<std::vector<ProFaminstance>*>(data)->push_back(*instance);
  return PRO_TK_NO_ERROR;
}

}  // namespace

bool openFamilyTable(ProMdl model, ProFamtable& table) {
  return isGeneric(model) == 1 && ProSolidFamtableCheck(model) == PRO_TK_NO_ERROR &&
         ProFamtableInit(model, &table) == PRO_TK_NO_ERROR;
}

std::vector<ProFaminstance> collectInstances(ProFamtable& table) {
  int count = 0;
  std::vector<ProFaminstance> instances;
  if (ProFamtableInstanceVisit(&table, countInstance, nullptr, &count) != PRO_TK_NO_ERROR || count == 0)
    return instances;
  instances.reserve(static_cast<size_t>(count) + 1);
  ProFamtableInstanceVisit(&table, collectInstance, nullptr, &instances);
  return instances;
}

RetrievedInstance retrieveInstance(ProFaminstance& instance) {
  RetrievedInstance result;
  ProMdl before = nullptr;
  // Must come before the retrieve, which would itself bring the model in and make it look as if it
  // had been there.
  result.ownModel = ProFaminstanceMdlGet(&instance, &before) != PRO_TK_NO_ERROR;
  result.status = ProFaminstanceRetrieve(&instance, &result.model);
  if (result.status != PRO_TK_NO_ERROR) result.model = nullptr;
  return result;
}

void releaseInstance(const RetrievedInstance& instance) {
  // A failed retrieve leaves a null model, so releasing it does nothing.
  if (instance.model && instance.ownModel) ProMdlErase(instance.model);
}

}  // namespace zam
