// The fixture of the action-group tests: the installed group row beside a task that
// records each call (model, name and type text, the run log's group prefix and, on a
// drawing, its current model and sheet).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/action_run.h"
#include "engine/frame/attribute_text.h"
#include "engine/frame/engine_tables.h"
#include "engine/groups/group_actions.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/settings/user_variables.h"
#include "session/builder.h"
#include "support/model_handle.h"
#include "toolkit/toolkit.h"

namespace grouptest {

using zamtest::contains;
using zamtest::handle;
using zamtest::logHas;

// What a recording task saw: the model it ran on (by the host's name), the name and type
// text it was handed, and the run log's group prefix at that moment; on a drawing also
// its current model ("(none)" without one) and current sheet.
struct TaskCall {
  std::string tag;
  std::string model;
  std::string name;
  std::string type;
  std::string indent;
  std::string current;
  int sheet = 0;
  // The handle and the model's active simplified representation ("" for the master).
  const void* handle = nullptr;
  std::string rep;
  // The active combined state and the ids of the fixed state's annotations.
  std::string state;
  std::vector<int> fixed;
};

inline std::vector<TaskCall>& taskCalls() {
  static std::vector<TaskCall> calls;
  return calls;
}

inline std::vector<std::string> modelsOf(const std::string& tag = "") {
  std::vector<std::string> out;
  for (const auto& c : taskCalls())
    if (tag.empty() || c.tag == tag) out.push_back(c.model);
  return out;
}

// A task that records its call. `raiseTo`: raises the user variable N by one while it is
// below that value; `switchTo`: hands the following tasks the model of that name.
inline int recordTask(zam::ActionContext& c) {
  ProName name{};
  std::string model = "(none)";
  if (c.model && ProMdlNameGet(c.model, name) == PRO_TK_NO_ERROR) model = zam::toUtf8(name);
  TaskCall call{zam::toUtf8(c.attribute(u"tag")), model, zam::toUtf8(c.modelName),
                zam::toUtf8(c.modelType), zam::toUtf8(zam::getIndent()), {}, 0, c.model, {}, {}, {}};
  if (c.model) {
    const auto* m = reinterpret_cast<const host::Model*>(c.model);
    if (const auto rep = m->content.find("activeSimplifiedRep"); rep != m->content.end() && rep->is_string())
      call.rep = rep->get<std::string>();
    if (const auto state = m->content.find("activeCombinedState"); state != m->content.end() && state->is_string())
      call.state = state->get<std::string>();
    if (const auto fixed = m->content.find("fixedStateAnnotations"); fixed != m->content.end() && fixed->is_array())
      for (const auto& a : *fixed) call.fixed.push_back(a.value("id", 0));
  }
  ProMdlType type{};
  if (c.model && ProMdlTypeGet(c.model, &type) == PRO_TK_NO_ERROR && type == PRO_MDL_DRAWING) {
    ProSolid current = nullptr;
    call.current = ProDrawingCurrentsolidGet(c.model, &current) == PRO_TK_NO_ERROR &&
                           ProMdlNameGet(current, name) == PRO_TK_NO_ERROR
                       ? zam::toUtf8(name)
                       : "(none)";
    ProDrawingCurrentSheetGet(c.model, &call.sheet);
  }
  taskCalls().push_back(call);
  if (const zam::XmlText limit = c.attribute(u"raiseTo"); !limit.empty()) {
    std::u16string value = u"0";
    zam::lookUpUserVariable(u"N", value);
    const int n = zam::attributeNumber(value);
    if (n < zam::attributeNumber(limit)) zam::storeUserVariable(u"N", zam::fromUtf8(std::to_string(n + 1)));
  }
  if (const zam::XmlText other = c.attribute(u"switchTo"); !other.empty())
    c.model = reinterpret_cast<ProMdl>(host::session().findModel(other, host::kPart));
  return zam::kActionDone;
}

class GroupActionsTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    taskCalls().clear();
    zam::clearUserVariables();
    saved_ = zam::engineTables();
    // The installed table's group row, with a recording task beside it.
    for (const auto& row : saved_.actions)
      if (row.type == u"groupActions") rows_.push_back(row);
    ASSERT_EQ(rows_.size(), 1u);
    rows_.push_back({u"rec", zam::Chain::kNoModel, u"3", zam::Heading(u"REC"), zam::kFrameNoFilter,
                     recordTask});
    zam::EngineTables tables = saved_;
    tables.actions = rows_;
    zam::installEngineTables(tables);
  }
  void TearDown() override {
    zam::installEngineTables(saved_);
    zam::getSettings().triggerKind = 0;
    LoggedTest::TearDown();
  }
  static std::u16string rec(const std::u16string& attributes = u"") {
    return u"<task type=\"rec\" version=\"3\" " + attributes + u"/>";
  }
  // A group element with these attributes and tasks.
  static std::u16string group(const std::u16string& attributes, const std::u16string& tasks) {
    return u"<a type=\"groupActions\" version=\"3\" " + attributes + u"><subtasks>" + tasks +
           u"</subtasks></a>";
  }
  static int run(const std::u16string& xml, ProMdl model) { return zamtest::runAction(xml, model); }
  static bool inSession(const char16_t* name, int type = host::kPart) {
    return host::session().findModel(name, type) != nullptr;
  }

  zam::EngineTables saved_;
  std::vector<zam::ActionRow> rows_;
};

}  // namespace grouptest
