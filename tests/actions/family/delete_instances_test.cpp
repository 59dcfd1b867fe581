// Removing family-table instances by name pattern.
#include <gtest/gtest.h>

#include "support/action_run.h"
#include "session/builder.h"

namespace {

using zamtest::logHas;
using zamtest::runAction;

nlohmann::json instanceTable(std::initializer_list<const char*> names) {
  nlohmann::json rows = nlohmann::json::array();
  for (const char* n : names) rows.push_back({{"name", n}});
  return {{"instances", rows}};
}

// Gives the names in table order, so a comparison checks both what is left and its order. The
// model must have a family table, because the const lookup does not allow a missing key.
std::vector<std::string> rows(const host::Model& m) {
  std::vector<std::string> out;
  for (const auto& r : m.content["familyTable"]["instances"]) out.push_back(r["name"]);
  return out;
}

class DeleteInstancesTest : public zamtest::LoggedTest {
 protected:
  int run(host::Model& m, const std::u16string& pairs) {
    // The model's own address serves as the handle, so m must outlive the run.
    return runAction(u"<a type=\"deleteFamilyTableInstance\" version=\"3\" forPRT=\"true\" " +
                         pairs + u"/>",
                     reinterpret_cast<ProMdl>(&m));
  }
};

TEST_F(DeleteInstancesTest, PatternsAndFullNamesSelectInstances) {
  host::Model& generic =
      host::ModelBuilder(u"bolt", host::kPart)
          .content("familyTable", instanceTable({"M6_OLD", "M8", "M10_OLD", "M12", "M16"}))
          .add();
  // namec="2" admits name_0 and name_1 only. The pattern takes M6_OLD and M10_OLD, the full name
  // with the generic before the brackets takes M12, and M16 stays although name_2 names it.
  EXPECT_EQ(run(generic, u"namec=\"2\" name_0=\"*_OLD\" name_1=\"BOLT<M12>.prt\" name_2=\"M16\""), 0);
  EXPECT_EQ(rows(generic), (std::vector<std::string>{"M8", "M16"})) << "name_2 lies beyond namec";
  EXPECT_TRUE(logHas("Delete M6_OLD"));
  EXPECT_TRUE(logHas("Delete M12"));
}

TEST_F(DeleteInstancesTest, NestedTablesOfInstancesInSessionAreSearchedToo) {
  host::Model& generic =
      host::ModelBuilder(u"bolt", host::kPart).content("familyTable", instanceTable({"M8"})).add();
  // This model bears the name of the generic's row M8, which makes its table a nested one. The row
  // M8 itself does not fit *_OLD and has to stay.
  host::Model& nested = host::ModelBuilder(u"m8", host::kPart)
                            .content("genericName", "BOLT")
                            .content("familyTable", instanceTable({"M8_SHORT_OLD", "M8_LONG_OLD", "M8_X"}))
                            .add();
  EXPECT_EQ(run(generic, u"namec=\"1\" name_0=\"*_OLD\""), 0);
  EXPECT_EQ(rows(nested), (std::vector<std::string>{"M8_X"}));
  EXPECT_EQ(rows(generic), (std::vector<std::string>{"M8"}));
}

TEST_F(DeleteInstancesTest, PassesAreBoundedWhenRemovalsDoNotTakeEffect) {
  host::Model& generic =
      host::ModelBuilder(u"bolt", host::kPart).content("familyTable", instanceTable({"A_OLD", "B"})).add();
  // A host that answers success without removing anything.
  host::injectFailure("ProFaminstanceRemove", PRO_TK_NO_ERROR, 1000000);
  // A_OLD still fits the pattern after each reported success, so repeating until nothing fits
  // would never end. Returning at all is the main point here.
  EXPECT_EQ(run(generic, u"namec=\"1\" name_0=\"*_OLD\""), 0);
  EXPECT_EQ(rows(generic).size(), 2u);
  // Drops what is left of the million injected answers.
  host::clearInjectedFailures();
}

TEST_F(DeleteInstancesTest, WithoutATableOrACountNothingHappens) {
  host::Model& plain = host::ModelBuilder(u"plain", host::kPart).add();
  EXPECT_EQ(run(plain, u"namec=\"1\" name_0=\"*\""), 0);
  host::Model& generic =
      host::ModelBuilder(u"bolt", host::kPart).content("familyTable", instanceTable({"A"})).add();
  // Without namec no name is read, so A survives even though * would fit it.
  EXPECT_EQ(run(generic, u"name_0=\"*\""), 0);
  EXPECT_EQ(rows(generic).size(), 1u);
}

}  // namespace
