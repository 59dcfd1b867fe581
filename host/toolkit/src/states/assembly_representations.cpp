// An assembly retrieved in a simplified representation: a model of its own beside the
// master, with the content of the master and the representation active.
#include <memory>

#include "internal/content.h"
#include "internal/toolkit.h"
#include "system/codepage.h"
#include "toolkit/states/assembly_representations.h"
#include "toolkit/session/session.h"

using host::modelOf;

namespace {

// The representation model of `master` in which `repName` is active, when one is in
// session. The master itself never counts, whatever representation it has active.
host::Model* representationModel(const host::Model& master, std::u16string_view repName) {
  for (const auto& m : host::session().models) {
    if (m.get() == &master || m->type != master.type || !sys::equalsCaseless(m->name, master.name))
      continue;
    if (sys::equalsCaseless(host::contentText(m->content, "activeSimplifiedRep"), repName)) return m.get();
  }
  return nullptr;
}

}  // namespace

ProError ProAssemblySimprepMdlnameRetrieve(const ProCharW* name, ProMdlType type, const ProCharW* repName,
                                           ProSolid* solid) {
  HOST_CALL("ProAssemblySimprepMdlnameRetrieve");
  if (!solid || !repName || !*repName || type != PRO_MDL_ASSEMBLY) return PRO_TK_BAD_INPUTS;
  ProMdl model = nullptr;
  if (const ProError status = ProMdlnameRetrieve(name, type, &model); status != PRO_TK_NO_ERROR) return status;
  host::Model* master = modelOf(model);
  if (!master) return PRO_TK_BAD_INPUTS;
  size_t index = 0;
  const nlohmann::json* entry =
      host::entryByName(host::contentList(*master, "simplifiedReps"), host::wideView(repName), &index);
  if (!entry) return PRO_TK_E_NOT_FOUND;
  const std::u16string rep = host::entryName(*entry);
  if (host::Model* earlier = representationModel(*master, rep)) {
    *solid = host::handleOf(earlier);
    return PRO_TK_NO_ERROR;
  }
  auto copy = std::make_unique<host::Model>(*master);
  copy->modified = false;
  copy->content.erase("activeStandardRep");
  copy->content["activeSimplifiedRep"] = sys::utf16ToUtf8(rep);
  *solid = host::handleOf(&host::session().addModel(std::move(copy)));
  return PRO_TK_NO_ERROR;
}
