// Names of model items: features and dimensions.
#include "internal/toolkit.h"
#include "toolkit/features/dimensions.h"
#include "toolkit/features/features.h"

namespace {

// The item's own name and its default name; false when the item does not exist.
bool namesOf(const ProModelitem* item, std::u16string* own, std::u16string* fallback) {
  if (!item) return false;
  host::Model* m = host::modelOf(item->owner);
  if (!m) return false;
  if (item->type == PRO_FEATURE) {
    for (const auto& f : m->features) {
      if (f.id != item->id) continue;
      *own = f.name;
      *fallback = u"FEATURE_" + sys::utf8ToUtf16(std::to_string(f.id));
      return true;
    }
    return false;
  }
  if (item->type == PRO_DIMENSION) {
    const nlohmann::json* d = host::dimensionOf(item);
    if (!d) return false;
    *own = sys::utf8ToUtf16(d->value("name", std::string()));
    *fallback = u"d" + sys::utf8ToUtf16(std::to_string(item->id));
    return true;
  }
  return false;
}

}  // namespace

extern "C" {

ProError ProModelitemDefaultnameGet(ProModelitem* item, ProName name) {
  HOST_CALL("ProModelitemDefaultnameGet");
  std::u16string own, fallback;
  if (!name || !namesOf(item, &own, &fallback)) return PRO_TK_BAD_INPUTS;
  host::copyWide(name, fallback, 32);
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
