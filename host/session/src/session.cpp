#include "session/session.h"

#include <algorithm>

#include "internal/toolkit.h"
#include "session/workspace_records.h"
#include "system/codepage.h"

namespace host {

namespace {

std::unique_ptr<Session>& sessionSlot() {
  static std::unique_ptr<Session> s = std::make_unique<Session>();
  return s;
}

}  // namespace

Model* Session::findModel(std::u16string_view name, int type) const {
  auto key = std::make_pair(sys::caseUpper(name), type);
  if (const auto it = found_.find(key); it != found_.end()) {
    Model* m = it->second;
    if (isLive(m) && m->type == type && sys::equalsCaseless(m->name, name)) return m;
    // Renamed or erased since.
    found_.erase(it);
  }
  // found_ holds every model under its name, so no other model has this one, unless
  // two models were given one name: then the first of them is the answer.
  if (shadowed_ == 0) return nullptr;
  for (const auto& m : models) {
    if (m->type == type && sys::equalsCaseless(m->name, name)) {
      found_[std::move(key)] = m.get();
      return m.get();
    }
  }
  return nullptr;
}

void Session::modelRenamed(Model& model) {
  if (Model* other = findModel(model.name, model.type); other && other != &model) ++shadowed_;
  else found_.insert_or_assign(std::make_pair(sys::caseUpper(model.name), model.type), &model);
}

bool Session::isLive(const Model* model) const { return model && live_.count(model) > 0; }

Model& Session::addModel(std::unique_ptr<Model> model) {
  live_.insert(model.get());
  auto key = std::make_pair(sys::caseUpper(model->name), model->type);
  // A second model of a name in session stays behind the first, as a search would find.
  if (findModel(model->name, model->type)) ++shadowed_;
  else found_.insert_or_assign(std::move(key), model.get());
  models.push_back(std::move(model));
  return *models.back();
}

void Session::removeModel(const Model* model) {
  windows.erase(std::remove_if(windows.begin(), windows.end(),
                               [&](const Window& w) { return w.model == model; }),
                windows.end());
  if (currentModel == model) currentModel = nullptr;
  live_.erase(model);
  // A selection of an erased model would point at nothing.
  selectionBuffer.erase(std::remove_if(selectionBuffer.begin(), selectionBuffer.end(),
                                       [&](const Selection& s) {
                                         return s.top == model || s.itemOwner == model;
                                       }),
                        selectionBuffer.end());
  models.erase(std::remove_if(models.begin(), models.end(),
                              [&](const auto& m) { return m.get() == model; }),
               models.end());
}

std::map<std::u16string, ConfigOption> defaultConfigOptions() {
  // What the host's start-up configuration sets: values as good as a user's, which both
  // toolkits answer. Folder, file and profile options have no value until a configuration
  // file or a call gives them one.
  return {
      {u"floating_layer_tree", {u"no", true}},
      {u"let_proe_rename_pdm_objects", {u"no", true}},
      {u"max_animation_time", {u"1.0", true}},
      {u"min_animation_steps", {u"6", true}},
      {u"remember_replaced_components", {u"no", true}},
      {u"skip_small_surfaces", {u"no", true}},
      {u"visible_mapkeys", {u"yes", true}},
  };
}

Session& session() { return *sessionSlot(); }

void resetSession() {
  sessionSlot() = std::make_unique<Session>();
  resetWorkspaceRecords();
}

void pump() {
  Session& s = session();
  // A macro that was queued and not executed runs once control is back with the host.
  for (auto& m : s.macroQueue) {
    runAccuracyMacro(m);
    s.executedMacros.push_back(std::move(m));
  }
  s.macroQueue.clear();
  // Events queued while delivering run in the next pump, as the host's loop would.
  auto events = std::move(s.pendingEvents);
  s.pendingEvents.clear();
  for (auto& event : events) event();
}

void queueModelEvent(ModelEvent event, Model* model) {
  Session& s = session();
  for (const auto& [key, listener] : s.modelListeners) {
    const void* id = key;
    s.pendingEvents.push_back([id, event, model] {
      Session& now = session();
      if (!now.isLive(model)) return;
      // A listener removed meanwhile hears nothing more.
      for (const auto& [k, l] : now.modelListeners)
        if (k == id) {
          auto call = l;
          call(event, model);
          return;
        }
    });
  }
}

int fireNotification(int type) {
  auto it = session().notifications.find(type);
  if (it == session().notifications.end() || !it->second) return 0;
  return reinterpret_cast<int (*)()>(it->second)();
}

int fireModelNotification(int type, Model* model) {
  auto it = session().notifications.find(type);
  if (it == session().notifications.end() || !it->second) return 0;
  return reinterpret_cast<int (*)(void*)>(it->second)(model);
}

}  // namespace host

namespace host {

std::map<int, Rgb> defaultColorMap() {
  // 0 edges, 1 faces, 6 background: a light grey that a picture may ask to be white.
  return {{0, Rgb{0.0, 0.0, 0.0}}, {1, Rgb{0.55, 0.62, 0.72}}, {6, Rgb{0.8, 0.8, 0.8}}};
}

}  // namespace host

namespace host {

Server* Session::findServer(std::u16string_view alias) {
  for (auto& s : servers)
    if (sys::equalsCaseless(s.alias, alias)) return &s;
  return nullptr;
}

}  // namespace host
