// Removing from a drawing the models that none of its views shows. The host refuses
// to remove a model a view shows; that refusal is what keeps the used ones.
#include <string>

#include "engine/frame/action_frame.h"
#include "foundation/messages/runlog.h"
#include "toolkit/toolkit.h"

namespace zam {

int removeUnusedDrawingModels(ActionContext& c) {
  ProSolid* solids = nullptr;
  if (ProDrawingSolidsCollect(c.model, &solids) != PRO_TK_NO_ERROR) return kActionDone;
  int count = 0;
  ProArraySizeGet(solids, &count);
  if (count > 0) writeLogIndented(u"delete:", LOG_INFO, 1);
  for (int i = 0; i < count; ++i) {
    ProName name{};
    ProMdlNameGet(solids[i], name);
    if (ProDrawingSolidDelete(c.model, solids[i]) != PRO_TK_NO_ERROR) continue;
    writeLogIndented(name, LOG_INFO, 2);
    markChanged(1);
  }
  ProArrayFree(reinterpret_cast<void**>(&solids));
  return kActionDone;
}

}  // namespace zam
