/*
 * Walks a model and the models it uses, and sets the density 1.0 on parts that have none. The walk
 * is recursive: setMissingDensity handles a part itself and hands an assembly to repairComponents,
 * which calls setMissingDensity again for each component it finds in session. The key list shared
 * by all levels stops the walk at models already seen and supplies the count that is logged at the
 * end.
 */
#include "actions/materials/densities.h"

#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// The extension keeps a part and an assembly of the same name apart: bracket gives BRACKET.PRT or
// BRACKET.ASM.
std::u16string keyOf(const ProName name, ProMdlType type) {
  const char16_t* extension = type == PRO_MDL_PART ? u".PRT" : type == PRO_MDL_ASSEMBLY ? u".ASM" : u".DRW";
  return sys::asciiUpper(std::u16string(name)) + extension;
}

ProError repairPart(ProMdl part, const ProName name) {
  double density = 0;
  const ProError read = ProPartDensityGet(part, &density);
  // Leaves on success as well, so an existing density is never overwritten.
  if (read != PRO_TK_E_NOT_FOUND) return read;
  writeLogLine(formatMessage(msg::kDensityNotFoundSetToOne, std::u16string(name)), LOG_WARNING);
  return ProPartDensitySet(part, 1.0);
}

ProError repairComponents(ProMdl assembly, DensityRepairList& list) {
  ProMdlDependency* dependencies = nullptr;
  int count = 0;
  const ProError listed = ProMdlDependenciesDataList(assembly, &dependencies, &count);
  // An assembly without components has nothing to repair.
  if (listed == PRO_TK_E_NOT_FOUND) return PRO_TK_NO_ERROR;
  if (listed != PRO_TK_NO_ERROR) return listed;
  ProError status = PRO_TK_NO_ERROR;
  for (int i = 0; i < count; ++i) {
    ProMdl component = nullptr;
    if (ProMdlInit(dependencies[i].name, static_cast<ProMdlType>(dependencies[i].fileType), &component) !=
        PRO_TK_NO_ERROR)
      continue;
    // A failure is kept but does not stop the loop, so the other components are still repaired.
    if (const int result = setMissingDensity(component, list); result != PRO_TK_NO_ERROR)
      status = static_cast<ProError>(result);
  }
  ProArrayFree(reinterpret_cast<void**>(&dependencies));
  return status;
}

}  // namespace

int setMissingDensity(ProMdl model, DensityRepairList& list) {
  ProMdlType type{};
  if (const ProError e = ProMdlTypeGet(model, &type)) return e;
  ProName name{};
  if (const ProError e = ProMdlNameGet(model, name)) return e;
  // Entered before any descent; a model met again counts as done and is not walked twice.
  if (!list.keys.insert(keyOf(name, type)).second) return PRO_TK_NO_ERROR;
  if (type == PRO_MDL_PART) return repairPart(model, name);
  if (type == PRO_MDL_ASSEMBLY) return repairComponents(model, list);
  return PRO_TK_NO_ERROR;
}

int setMissingDensities(ProMdl model) {
  DensityRepairList list;
  const int status = setMissingDensity(model, list);
  writeLogIndented(format("looked on the temporary density at %d parts / assemblies",
                          static_cast<int>(list.keys.size())),
                   LOG_INFO, 1);
  return status;
}

}  // namespace zam
