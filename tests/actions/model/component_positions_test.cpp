// Scaling the translations of an assembly's component placements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/action_run.h"
#include "session/builder.h"
#include "support/state_log.h"
#include "support/wide_text.h"

namespace {

using nlohmann::json;
using zamtest::logHas;
using zamtest::runAction;

using zamtest::wide;

// Each component stands for one outcome: BOLT moves, NUT is held back, and WASHER, placed after
// it, shows that the loop over the components goes on.
class RescaleAsmPositionTest : public zamtest::LoggedTest {
 protected:
  // Three components: BOLT, a NUT whose placement other models hold, a WASHER.
  host::Model& assembly(const char16_t* name = u"FRAME") {
    // One test may build several assemblies in the same session, so a part is added only when it
    // is not there yet.
    for (const char16_t* part : {u"BOLT", u"NUT", u"WASHER"})
      if (!host::session().findModel(part, host::kPart)) host::ModelBuilder(part, host::kPart).add();
    host::Model& a = host::ModelBuilder(name, host::kAssembly)
                         .feature(1, 923, u"ASM_FRONT")
                         .component(2, u"BOLT", host::kPart, {10, 20, 30})
                         .component(3, u"NUT", host::kPart, {2, 4, 6})
                         .component(4, u"WASHER", host::kPart, {-8, 0, 4})
                         .add();
    // The components array holds no ordinary features, so ASM_FRONT takes no place in it and index
    // 1 is NUT, although its feature id is 3.
    a.content["components"][1]["externalReferences"] = true;
    return a;
  }
  int run(host::Model& m, const std::string& attributes) {
    return runAction(wide("<a type=\"rescaleASMPosition\" version=\"3\" forASM=\"true\" " + attributes + "/>"),
                     reinterpret_cast<ProMdl>(&m));
  }
  // A placement is a flat list of rows of three: nine numbers for the axes, then the translation
  // at 9, 10 and 11. The result has three numbers per component in assembly order, nine in all
  // here.
  static std::vector<double> translations(const host::Model& m) {
    std::vector<double> out;
    for (const auto& c : m.content["components"])
      for (size_t i = 9; i < 12; ++i) out.push_back(c["placement"][i].get<double>());
    return out;
  }
};

TEST_F(RescaleAsmPositionTest, FactorsScaleEveryTranslationThatMayMove) {
  struct Case {
    const char* attributes;
    std::vector<double> translations;
    const char* error;  // nullptr: none but the held component's
  };
  // The factor is facmin / facmax: 1 / 2 turns 10 into 5, and 3 / 1.5 turns 10 into 20, blanks
  // around the number being allowed. A zero on either side moves nothing. 1e999 does not fit a
  // double and is reported like text that is no number. NUT keeps 2, 4, 6 throughout.
  const std::vector<Case> cases = {
      {R"(facmin="1" facmax="2")", {5, 10, 15, 2, 4, 6, -4, 0, 2}, nullptr},
      {R"(facmin=" 3 " facmax="1.5")", {20, 40, 60, 2, 4, 6, -16, 0, 8}, nullptr},
      {R"(facmin="1" facmax="0")", {10, 20, 30, 2, 4, 6, -8, 0, 4}, nullptr},
      {R"(facmin="0" facmax="2")", {10, 20, 30, 2, 4, 6, -8, 0, 4}, nullptr},
      {R"(facmin="1" facmax="abc")", {10, 20, 30, 2, 4, 6, -8, 0, 4}, "Can't parse right operand"},
      {R"(facmin="" facmax="2")", {10, 20, 30, 2, 4, 6, -8, 0, 4}, "Can't parse left operand"},
      {R"(facmin="1" facmax="1e999")", {10, 20, 30, 2, 4, 6, -8, 0, 4}, "Can't parse right operand"},
  };
  int n = 0;
  for (const auto& c : cases) {
    zamtest::clearRunLog();
    // Only the run log is cleared between rows, not the session, so every row needs an assembly
    // name of its own: FRAME1, FRAME2 and so on.
    host::Model& a = assembly(wide("FRAME" + std::to_string(++n)).c_str());
    EXPECT_EQ(run(a, c.attributes), 0) << c.attributes;
    EXPECT_EQ(translations(a), c.translations) << c.attributes;
    // BOLT's x starts at 10, so any other expected value means that the row applies a factor. The
    // modified flag and the message about NUT must both follow this: without a usable factor no
    // component is even tried.
    const bool moved = c.translations[0] != 10;
    EXPECT_EQ(a.modified, moved) << c.attributes;
    if (c.error) {
      EXPECT_TRUE(logHas(c.error)) << c.attributes;
    }
    // The held component is named, and the one after it still moves.
    EXPECT_EQ(logHas("Can't set new position, this component need external references: NUT"), moved) << c.attributes;
  }
}

TEST_F(RescaleAsmPositionTest, LinesShowOldAndNewOnlyForAMovedComponent) {
  host::Model& a = assembly();
  ASSERT_EQ(run(a, R"(facmin="1" facmax="2")"), 0);
  std::vector<std::string> details;
  for (const auto& line : zamtest::infoLines())
    if (line.rfind("old ", 0) == 0 || line.rfind("new ", 0) == 0) details.push_back(line);
  // NUT has its old position listed but no new one, because the old values are written before the
  // move is attempted.
  EXPECT_EQ(details, (std::vector<std::string>{"old x: 10.000000", "old y: 20.000000", "old z: 30.000000",
                                               "new x: 5.000000", "new y: 10.000000", "new z: 15.000000",
                                               "old x: 2.000000", "old y: 4.000000", "old z: 6.000000",
                                               "old x: -8.000000", "old y: 0.000000", "old z: 4.000000",
                                               "new x: -4.000000", "new y: 0.000000", "new z: 2.000000"}));
}

TEST_F(RescaleAsmPositionTest, AMissingModelIsNamedAndAnInstanceIsRefused) {
  host::Model& a = assembly();
  // Index 2 is WASHER. Its reference now points to a model that does not exist, so its translation
  // must stay at -8, 0, 4 while BOLT is still scaled.
  a.content["components"][2]["model"] = "GONE";
  ASSERT_EQ(run(a, R"(facmin="1" facmax="2")"), 0);
  EXPECT_TRUE(logHas("Can't read the position of the component GONE"));
  EXPECT_EQ(translations(a), (std::vector<double>{5, 10, 15, 2, 4, 6, -8, 0, 4}));

  host::Model& instance = assembly(u"FRAME_A");
  // A generic name is what makes the assembly an instance. The whole action is then refused with
  // status 2 before any component is touched, unlike a single failing component, which leaves the
  // status at 0.
  instance.content["genericName"] = "FRAME";
  EXPECT_EQ(run(instance, R"(facmin="1" facmax="2")"), 2);
  EXPECT_TRUE(logHas("Model is a instance, action is canceled"));
  EXPECT_EQ(translations(instance), (std::vector<double>{10, 20, 30, 2, 4, 6, -8, 0, 4}));
  EXPECT_FALSE(instance.modified);
}

}  // namespace
