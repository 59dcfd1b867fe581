// The insert position and removing features, chosen by type, id, number or name.
#include <gtest/gtest.h>

#include "support/action_run.h"
#include "session/builder.h"

namespace {

using zamtest::logHas;
using zamtest::runAction;

// The fixture gives the tests one part of five features. Tests read results back from the model
// itself through model_, and from the run log through logHas.
class FeaturePositionTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    host::ModelBuilder builder(u"block", host::kPart);
    // The optional fourth argument sets a feature's state. Features 3 and 5 get 1 and 2, and both
    // count as suppressed in the removal test below, while feature 4 gets 0 and still has a
    // number.
    builder.feature(1, 923, u"DTM1")
        .feature(2, 917, u"HOLE_A")
        .feature(3, 917, u"HOLE_B", 1)
        .feature(4, 917, u"", 0)
        .feature(5, 917, u"HOLE_C", 2);
    // The pointer is used long after this local builder is gone, so the model must stay in the
    // session for the whole test.
    model_ = &builder.add();
    // Feature 4 depends on feature 2.
    model_->features[3].data = {{"parents", {2}}};
  }
  // The host's model object serves as the handle itself, so what an action changes through it
  // shows up in model_.
  ProMdl handle() { return reinterpret_cast<ProMdl>(model_); }
  // Keeps the feature order, so a comparison also fails when the right features stand in the wrong
  // order.
  std::vector<int> ids() {
    std::vector<int> out;
    for (const auto& f : model_->features) out.push_back(f.id);
    return out;
  }
  host::Model* model_ = nullptr;
};

TEST_F(FeaturePositionTest, InsertPositionGoesAfterTheFirstMatchInFeatureOrder) {
  // Number 3 picks id 4 because feature 3 is skipped in counting: ids 1, 2 and 4 have the numbers
  // 1, 2 and 3. HOLE_* fits ids 2, 3 and 5, and the first one wins.
  const struct {
    std::u16string choice;
    int after;  // 0: none found
  } cases[] = {
      {u"feat=\"4\" featname=\"HOLE_*\"", 2},
      {u"feat=\"1\" feattype=\"153\"", 2},  // list index 153 is the host's type 917
      {u"feat=\"2\" featid=\"3\"", 3},
      {u"feat=\"3\" featnum=\"3\"", 4},  // suppressed features have no number
      {u"feat=\"4\" featname=\"/^HOLE_[BC]$/\"", 3},
      {u"feat=\"9\" featname=\"HOLE_A\"", 0},
      {u"feat=\"2\" featid=\"99\"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.choice));
    // Without this, the position left by the case before could pass for the result of this one,
    // and the cases expecting none would fail.
    model_->content.erase("insertAfter");
    EXPECT_EQ(runAction(u"<a type=\"setInsertFeaturePosition\" version=\"3\" forPRT=\"true\" " +
                            c.choice + u"/>",
                        handle()),
              0);
    if (c.after)
      EXPECT_EQ(model_->content.value("insertAfter", 0), c.after);
    else
      EXPECT_FALSE(model_->content.contains("insertAfter"));
  }
  // The log runs on over all the cases, so these two lines may come from different ones.
  EXPECT_TRUE(logHas("after feature: 2 HOLE_A"));
  EXPECT_TRUE(logHas("Declared feature can't be found"));
}

TEST_F(FeaturePositionTest, CancelEndsInsertMode) {
  model_->content["insertAfter"] = 2;
  runAction(u"<a type=\"cancelFeaturePosition\" version=\"3\" forPRT=\"true\"/>", handle());
  EXPECT_FALSE(model_->content.contains("insertAfter"));
  EXPECT_TRUE(logHas("Insert mode is canceled"));
  // The first run already ended insert mode, so this one finds nothing to cancel and says so.
  runAction(u"<a type=\"cancelFeaturePosition\" version=\"3\" forPRT=\"true\"/>", handle());
  EXPECT_TRUE(logHas("Insert mode is not active"));
}

TEST_F(FeaturePositionTest, RemoveDeletesEveryMatchWithItsChildren) {
  // One feature has this name, yet two go: feature 4 is a child of feature 2 and is deleted with
  // it.
  runAction(u"<a type=\"removeFeature\" version=\"3\" forPRT=\"true\" feat=\"4\" "
            u"featname=\"HOLE_A\"/>",
            handle());
  EXPECT_EQ(ids(), (std::vector<int>{1, 3, 5}));
  EXPECT_TRUE(logHas("delete feature: 2 HOLE_A"));
  EXPECT_TRUE(logHas("Deleted"));
}

TEST_F(FeaturePositionTest, RemoveMatchesTheDefaultNameOfAnUnnamedFeature) {
  // The 4 in the default name is the id, not the number, which is 3 for this feature. Its parent,
  // feature 2, stays.
  runAction(u"<a type=\"removeFeature\" version=\"3\" forPRT=\"true\" feat=\"4\" "
            u"featname=\"FEATURE_4\"/>",
            handle());
  EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 5}));
}

TEST_F(FeaturePositionTest, RemoveOnlySuppressedFeatures) {
  // HOLE_A fits the pattern too but is not suppressed, so ids 3 and 5 go and id 2 stays.
  runAction(u"<a type=\"removeFeature\" version=\"3\" forPRT=\"true\" feat=\"4\" "
            u"featname=\"HOLE_*\" onlysupp=\"true\"/>",
            handle());
  EXPECT_EQ(ids(), (std::vector<int>{1, 2, 4}));
  // The same call again has no suppressed match left, which is a warning and leaves the model as
  // it is.
  runAction(u"<a type=\"removeFeature\" version=\"3\" forPRT=\"true\" feat=\"4\" "
            u"featname=\"HOLE_*\" onlysupp=\"true\"/>",
            handle());
  EXPECT_EQ(ids(), (std::vector<int>{1, 2, 4}));
  EXPECT_TRUE(logHas("1(WAR)") && logHas("Declared feature can't be found"));
}

}  // namespace
