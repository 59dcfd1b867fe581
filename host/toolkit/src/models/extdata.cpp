// External data over the model's content: "externalData" holds one object per class
// name, each holding one object per slot name: {"type": 1|2|3, "value": ...}; a slot
// created and never written has no "value". Saved and retrieved with the model.
#include <cstdlib>
#include <cstring>

#include "internal/toolkit.h"
#include "toolkit/models/extdata.h"

namespace {

// Finds the class by its narrowed name, and with `create` adds what is missing on the way,
// replacing an "externalData" that is no object. The result points into the model's content, so
// writing through it changes the model.
nlohmann::json* classOf(const ProExtdataClass* extClass, bool create) {
  if (!extClass) return nullptr;
  host::Model* m = host::modelOf(extClass->model);
  if (!m) return nullptr;
  const std::string name = host::narrow(extClass->className);
  if (name.empty()) return nullptr;
  auto found = m->content.find("externalData");
  if (found == m->content.end() || !found->is_object()) {
    if (!create) return nullptr;
    m->content["externalData"] = nlohmann::json::object();
  }
  nlohmann::json& all = m->content["externalData"];
  if (!all.contains(name)) {
    if (!create) return nullptr;
    all[name] = nlohmann::json::object();
  }
  return &all[name];
}

// Looks the slot up afresh through its class on each call, never creating anything; null stands
// for a bad handle as well as for an unknown class or slot.
nlohmann::json* slotOf(const ProExtdataSlot* slot) {
  if (!slot) return nullptr;
  nlohmann::json* cls = classOf(slot->owner, false);
  if (!cls) return nullptr;
  const std::string name = host::narrow(slot->slotName);
  auto it = cls->find(name);
  return it == cls->end() ? nullptr : &*it;
}

}  // namespace

extern "C" {

ProError ProExtdataInit(ProMdl model) {
  HOST_CALL("ProExtdataInit");
  return host::modelOf(model) ? PRO_TK_NO_ERROR : PRO_TK_BAD_INPUTS;
}

ProError ProExtdataLoadAll(ProMdl model) {
  HOST_CALL("ProExtdataLoadAll");
  // The session keeps the model's content whole, so everything is loaded already.
  return host::modelOf(model) ? PRO_TK_NO_ERROR : PRO_TK_BAD_INPUTS;
}

ProError ProExtdataClassRegister(ProMdl model, const ProCharW* className,
                                 ProExtdataClass* extClass) {
  HOST_CALL("ProExtdataClassRegister");
  host::Model* m = host::modelOf(model);
  if (!m || !className || !*className || !extClass) return PRO_TK_BAD_INPUTS;
  extClass->model = model;
  // The name goes into the handle before the lookup, because `classOf` reads it from there. The
  // class is thus stored under the same text that later calls will look for.
  host::copyWide(extClass->className, host::wideView(className), 32);
  // Registering a name twice is an error, yet `extClass` is already filled by then and refers to
  // the existing class.
  if (classOf(extClass, false)) return PRO_TK_BAD_INPUTS;
  classOf(extClass, true);
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProExtdataSlotCreate(ProExtdataClass* extClass, const ProCharW* slotName,
                              ProExtdataSlot* slot) {
  HOST_CALL("ProExtdataSlotCreate");
  if (!extClass || !slotName || !*slotName || !slot) return PRO_TK_BAD_INPUTS;
  nlohmann::json* cls = classOf(extClass, false);
  if (!cls) return PRO_TK_E_NOT_FOUND;
  // The slot keeps the caller's pointer, not a copy, so the class struct must outlive every slot
  // made from it: `slotOf` follows this pointer on later reads and writes.
  slot->owner = extClass;
  slot->slotId = 0;
  host::copyWide(slot->slotName, host::wideView(slotName), 32);
  // Taken from the handle's copy and not from the argument, so that the key matches what `slotOf`
  // derives from the handle.
  const std::string name = host::narrow(slot->slotName);
  if (cls->contains(name)) return PRO_TK_BAD_INPUTS;
  (*cls)[name] = nlohmann::json::object();
  host::modelOf(extClass->model)->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProExtdataSlotWrite(ProExtdataSlot* slot, int keyBy, int dataType, int size,
                             const void* data) {
  HOST_CALL("ProExtdataSlotWrite");
  // Slots are addressed by name only; another `keyBy` is refused.
  if (!slot || !data || keyBy != PRO_EXTDATA_KEY_BY_NAME || size <= 0) return PRO_TK_BAD_INPUTS;
  nlohmann::json* s = slotOf(slot);
  if (!s) return PRO_TK_E_NOT_FOUND;
  // Each case replaces the whole slot object, so a slot may change its type from one write to the
  // next. An unknown type returns before anything is altered.
  switch (dataType) {
    case PRO_EXTDATA_INT:
      *s = {{"type", dataType}, {"value", *static_cast<const int*>(data)}};
      break;
    case PRO_EXTDATA_DOUBLE:
      *s = {{"type", dataType}, {"value", *static_cast<const double*>(data)}};
      break;
    case PRO_EXTDATA_WSTRING: {
      const auto* text = static_cast<const ProCharW*>(data);
      // Stops at the terminator or one short of `size`, whichever comes first, which leaves room
      // for a terminator in the count: size 4 with "abcdef" stores "abc", and size 1 stores an
      // empty text.
      size_t n = 0;
      while (n + 1 < static_cast<size_t>(size) && text[n]) ++n;
      *s = {{"type", dataType}, {"value", sys::utf16ToUtf8(std::u16string_view(text, n))}};
      break;
    }
    default:
      return PRO_TK_BAD_INPUTS;
  }
  // `slotOf` succeeded above, so the owner and its model are known to resolve here.
  host::modelOf(slot->owner->model)->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProExtdataSlotRead(ProExtdataSlot* slot, int keyBy, int* dataType, int* size,
                            void** data) {
  HOST_CALL("ProExtdataSlotRead");
  if (!slot || !data || keyBy != PRO_EXTDATA_KEY_BY_NAME) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* s = slotOf(slot);
  if (!s) return PRO_TK_E_NOT_FOUND;
  // Tells a slot that was created but never written from one that does not exist.
  if (!s->contains("value")) return PRO_TK_EMPTY;
  const int type = s->value("type", 0);
  const nlohmann::json& value = (*s)["value"];
  void* out = nullptr;
  int count = 1;
  // The stored type and the JSON value must agree before anything is converted. A whole number is
  // accepted for a double, since `is_number` covers integers too.
  if (type == PRO_EXTDATA_INT && value.is_number_integer()) {
    out = std::malloc(sizeof(int));
    *static_cast<int*>(out) = value.get<int>();
  } else if (type == PRO_EXTDATA_DOUBLE && value.is_number()) {
    out = std::malloc(sizeof(double));
    *static_cast<double*>(out) = value.get<double>();
  } else if (type == PRO_EXTDATA_WSTRING && value.is_string()) {
    const std::u16string text = sys::utf8ToUtf16(value.get<std::string>());
    // One place more than the text's length, so the terminator is copied along.
    out = std::malloc((text.size() + 1) * sizeof(ProCharW));
    std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(ProCharW));
    // Counts characters without the terminator: "abc" gives 3. For an int or a double the count
    // stays 1.
    count = static_cast<int>(text.size());
  } else {
    // A model file written by hand may hold a value that does not fit its type.
    return PRO_TK_GENERAL_ERROR;
  }
  if (!out) return PRO_TK_OUT_OF_MEMORY;
  if (dataType) *dataType = type;
  if (size) *size = count;
  *data = out;
  return PRO_TK_NO_ERROR;
}

ProError ProExtdataFree(void** data) {
  HOST_CALL("ProExtdataFree");
  if (!data) return PRO_TK_BAD_INPUTS;
  // Matches the `malloc` in `ProExtdataSlotRead`, whose result belongs to the caller. The pointer
  // is cleared afterwards, and since `free` accepts null, a second call on the same variable does
  // nothing.
  std::free(*data);
  *data = nullptr;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
