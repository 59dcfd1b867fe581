#include "foundation/messages/notifications.h"

#include <algorithm>
#include <array>
#include <vector>

namespace zam {

namespace {

// Every notification passes the host at most four words of arguments (a model, a
// record, a window id). A deliverer takes four and hands all of them on: a callback
// that takes fewer reads only its own, as it does when the host calls it directly.
using Deliverer = ProError (*)(void*, void*, void*, void*);

struct Shared {
  int type = 0;
  std::vector<ProFunction> callbacks;
};

// One deliverer per number in use; more numbers than slots are set directly and
// replace each other, as without sharing.
constexpr size_t kSlots = 16;
std::array<Shared, kSlots>& slots() {
  static std::array<Shared, kSlots> s;
  return s;
}

template <size_t Slot>
ProError deliver(void* a, void* b, void* c, void* d) {
  // A callback may add or remove callbacks of this number (a run that ends sets its
  // notifications again): the ones present when the event came are called while they
  // are still wanted.
  const std::vector<ProFunction> now = slots()[Slot].callbacks;
  ProError answer = PRO_TK_NO_ERROR;
  for (ProFunction callback : now) {
    const auto& current = slots()[Slot].callbacks;
    if (std::find(current.begin(), current.end(), callback) == current.end()) continue;
    const ProError status = reinterpret_cast<Deliverer>(reinterpret_cast<void (*)()>(callback))(a, b, c, d);
    if (answer == PRO_TK_NO_ERROR) answer = status;
  }
  return answer;
}

template <size_t... Slot>
constexpr std::array<Deliverer, kSlots> deliverers(std::index_sequence<Slot...>) {
  return {&deliver<Slot>...};
}
constexpr std::array<Deliverer, kSlots> kDeliverers = deliverers(std::make_index_sequence<kSlots>());

ProFunction asFunction(Deliverer d) {
  return reinterpret_cast<ProFunction>(reinterpret_cast<void (*)()>(d));
}

Shared* slotOf(int type) {
  for (auto& s : slots())
    if (!s.callbacks.empty() && s.type == type) return &s;
  return nullptr;
}

}  // namespace

bool addNotification(int type, ProFunction callback) {
  if (!callback) return false;
  Shared* shared = slotOf(type);
  if (!shared) {
    for (auto& s : slots())
      if (s.callbacks.empty()) {
        shared = &s;
        break;
      }
    if (!shared) return ProNotificationSet(type, callback) == PRO_TK_NO_ERROR;
    shared->type = type;
  }
  auto& list = shared->callbacks;
  const bool added = std::find(list.begin(), list.end(), callback) == list.end();
  if (added) list.push_back(callback);
  // Set each time: the host may have been told to forget the number elsewhere.
  if (ProNotificationSet(type, asFunction(kDeliverers[static_cast<size_t>(shared - slots().data())])) ==
      PRO_TK_NO_ERROR)
    return true;
  if (added) list.pop_back();
  return false;
}

void removeNotification(int type, ProFunction callback) {
  Shared* shared = slotOf(type);
  if (!shared) return;
  auto& list = shared->callbacks;
  list.erase(std::remove(list.begin(), list.end(), callback), list.end());
  if (list.empty()) ProNotificationUnset(type);
}

bool hasNotification(int type, ProFunction callback) {
  const Shared* shared = slotOf(type);
  return shared && std::find(shared->callbacks.begin(), shared->callbacks.end(), callback) !=
                       shared->callbacks.end();
}

void forgetNotifications() {
  for (auto& s : slots()) s = Shared{};
}

}  // namespace zam
