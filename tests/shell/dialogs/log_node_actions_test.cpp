// Opening and highlighting the model a log node or a table row names: the label's
// model and type, the components highlighted at every depth, the previous type kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/settings/settings.h"
#include "session/builder.h"
#include "session/session.h"
#include "shell/dialogs/log_node_actions.h"
#include "support/main_dialog.h"
#include "support/test_support.h"
#include "toolkit/toolkit.h"
#include "ui/driver.h"
#include "ui/ui.h"

namespace {

using zamtest::kMainDialog;
constexpr const char* kTree = "velmorLogTT";

TEST(LogNodeLabelTest, ModelAndTypeOfALabel) {
  const struct {
    const char16_t* label;
    bool found;
    const char16_t* name;
    int type;  // -1: no type
  } cases[] = {
      {u"Model BOLT.PRT", true, u"BOLT", PRO_MDL_PART},
      {u"3 x TOP.asm\n", true, u"TOP", PRO_MDL_ASSEMBLY},
      {u"TOP.Drw\r\n", true, u"TOP", PRO_MDL_DRAWING},
      {u"Model BOLT.XYZ", true, u"BOLT", -1},
      {u"Model BOLT.PRTX", true, u"BOLT", -1},
      {u"Model BOLT.PRT extra", false, u"", -1},
      {u"Model a.b.PRT", true, u"a.b", PRO_MDL_PART},
      {u"No model here", false, u"", -1},
      {u"Model .PRT", false, u"", -1},
      {u"", false, u"", -1},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(index++);
    const auto model = zam::modelOfLabel(c.label);
    ASSERT_EQ(model.has_value(), c.found);
    if (!model) continue;
    EXPECT_EQ(model->name, c.name);
    EXPECT_EQ(model->type.has_value(), c.type != -1);
    if (model->type) {
      EXPECT_EQ(*model->type, c.type);
    }
  }
}

class LogNodeActionTest : public zamtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zam::highlightTarget() = zam::HighlightTarget{};
    // TOP: SUB (1) and NUT (2); SUB: NUT (1) and WASHER (2). A drawing TOP besides.
    host::ModelBuilder(u"NUT", PRO_MDL_PART).add();
    host::ModelBuilder(u"WASHER", PRO_MDL_PART).add();
    host::ModelBuilder(u"SUB", PRO_MDL_ASSEMBLY)
        .component(1, u"NUT", PRO_MDL_PART)
        .component(2, u"WASHER", PRO_MDL_PART)
        .add();
    top_ = &host::ModelBuilder(u"TOP", PRO_MDL_ASSEMBLY)
                .component(1, u"SUB", PRO_MDL_ASSEMBLY)
                .component(2, u"NUT", PRO_MDL_PART)
                .add();
    host::Session& s = host::session();
    s.windows.push_back(host::Window{1, top_});
    s.currentWindow = 1;
    s.currentModel = top_;
    ASSERT_EQ(ProUIDialogCreate(kMainDialog, kMainDialog), PRO_TK_NO_ERROR);
    ProUITreeNodeAdd(kMainDialog, kTree, "velmorRootNode", u"root", nullptr, "velmorParent");
  }

  void TearDown() override {
    ProUIDialogDestroy(kMainDialog);
    HostTest::TearDown();
  }

  // A model's top-level node with one line below it; selects the line.
  void selectLineBelow(const std::u16string& label) {
    const std::string top = "n" + std::to_string(nodes_++);
    const std::string line = "n" + std::to_string(nodes_++);
    ProUITreeNodeAdd(kMainDialog, kTree, top.c_str(), label.c_str(), "velmorRootNode", "velmorChild");
    ProUITreeNodeAdd(kMainDialog, kTree, line.c_str(), u"detail", top.c_str(), "velmorChild");
    host::queueSelectNodes(kMainDialog, kTree, {line});
    int status = 0;
    ProUIDialogActivate(kMainDialog, &status);
  }

  // The highlights as "path/feature id" in order.
  static std::vector<std::string> highlights() {
    std::vector<std::string> out;
    for (const auto& h : host::session().highlights) {
      std::string path;
      for (int id : h.selection.componentPath) path += std::to_string(id) + "/";
      out.push_back(path + std::to_string(h.selection.itemId));
      EXPECT_EQ(h.colour, 1);
    }
    return out;
  }

  host::Model* top_ = nullptr;
  int nodes_ = 0;
};

TEST_F(LogNodeActionTest, HighlightsEveryComponentOfTheNodesModel) {
  selectLineBelow(u"Model NUT.PRT");
  zam::highlightModelFromLogNode(nullptr, nullptr, nullptr);
  EXPECT_EQ(highlights(), (std::vector<std::string>{"1/1", "2"}));
  EXPECT_EQ(host::session().selectionBuffer.size(), 2u);

  // An unknown type keeps the part type: SUB as a part is no component of TOP.
  host::session().highlights.clear();
  selectLineBelow(u"Model SUB.XYZ");
  zam::highlightModelFromLogNode(nullptr, nullptr, nullptr);
  EXPECT_EQ(zam::highlightTarget().type, PRO_MDL_PART);
  EXPECT_TRUE(highlights().empty());
  EXPECT_TRUE(host::session().selectionBuffer.empty());

  selectLineBelow(u"Model sub.asm");
  zam::highlightModelFromLogNode(nullptr, nullptr, nullptr);
  EXPECT_EQ(highlights(), std::vector<std::string>{"1"});

  // A label without a dot changes nothing of the target.
  host::session().highlights.clear();
  selectLineBelow(u"Summary");
  zam::highlightModelFromLogNode(nullptr, nullptr, nullptr);
  EXPECT_EQ(zam::highlightTarget().name, u"sub");
  EXPECT_EQ(highlights(), std::vector<std::string>{"1"});
}

TEST_F(LogNodeActionTest, NothingIsHighlightedInAPart) {
  host::session().currentModel = host::session().findModel(u"NUT", PRO_MDL_PART);
  selectLineBelow(u"Model NUT.PRT");
  zam::highlightModelFromLogNode(nullptr, nullptr, nullptr);
  EXPECT_TRUE(highlights().empty());
}

TEST_F(LogNodeActionTest, LoadOpensTheNodesModelInTheCurrentWindow) {
  selectLineBelow(u"Model WASHER.PRT");
  zam::loadModelFromLogNode(nullptr, nullptr, nullptr);
  const host::Model* washer = host::session().findModel(u"WASHER", PRO_MDL_PART);
  EXPECT_EQ(host::session().currentModel, washer);

  // A model that cannot be found and a label without a model are passed over.
  host::session().currentModel = top_;
  selectLineBelow(u"Model GONE.PRT");
  zam::loadModelFromLogNode(nullptr, nullptr, nullptr);
  selectLineBelow(u"no model");
  zam::loadModelFromLogNode(nullptr, nullptr, nullptr);
  EXPECT_EQ(host::session().currentModel, top_);
}

}  // namespace
