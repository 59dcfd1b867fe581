// The feature-parameter file: which features and parameters it lists, its separator and
// quoting, compared byte for byte with files in tests/fixtures/feature_parameters; and
// the places it cannot be written to.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/model_handle.h"
#include "support/report_test_support.h"
#include "session/builder.h"

namespace {

using json = nlohmann::json;
using zamtest::handle;
using zamtest::logHas;

json parameter(const char* name, const char* type, json value) {
  return {{"name", name}, {"type", type}, {"value", std::move(value)}};
}

// Three features: an integer, a real and a text SIZE of 12; KIND texts; a Boolean THREAD;
// a comment with quotes in the last column; the third feature without a name.
host::Model& threeHoles() {
  host::ModelBuilder b(u"plate", host::kPart);
  b.feature(10, 917, u"HOLE_1").feature(11, 917, u"HOLE_2").feature(12, 917, u"");
  host::Model& m = b.add();
  m.features[0].data = {{"parameters", json::array({parameter("SIZE", "integer", 12), parameter("KIND", "string", "M12"),
                                                    parameter("DEPTH", "real", 20.5),
                                                    parameter("THREAD", "boolean", true)})}};
  m.features[1].data = {{"parameters", json::array({parameter("SIZE", "real", 12.0),
                                                    parameter("KIND", "string", "m12 fine"),
                                                    parameter("COMMENT", "string", "say \"hi\"")})}};
  m.features[2].data = {{"parameters", json::array({parameter("SIZE", "string", "12"),
                                                    parameter("THREAD", "boolean", false),
                                                    parameter("KIND", "string", "12")})}};
  return m;
}

class FeatureParameterFileTest : public zamtest::ReportTest {
 protected:
  int action(ProMdl model, const std::u16string& attributes) {
    return run(u"<a type=\"reportFeatureParameter\" version=\"3\" forPRT=\"true\" " + attributes + u"/>", model);
  }
  std::string fixture(const std::string& name) const {
    return zamtest::readFile(zamtest::sourceDir() + "/tests/fixtures/feature_parameters/" + name);
  }
};

TEST_F(FeatureParameterFileTest, SelectionListingAndSeparators) {
  struct Case {
    const char* fixture;
    std::u16string attributes;
  };
  const Case cases[] = {
      {"all_comma.csv", u"filterFeatureName=\"\" filterReportParameter=\"*\" sep=\",\""},
      {"all_semicolon.csv", u"filterFeatureName=\"*\" filterReportParameter=\"*\" sep=\";\""},
      // "sem" is the separator's text as written, not a name for ";".
      {"all_sem.csv", u"filterReportParameter=\"*\" sep=\"sem\""},
      {"all_nosep.csv", u"filterReportParameter=\"*\" sep=\"\""},
      // 12 selects the integer 12, the real 12.0 and the text that the pattern 12 matches.
      {"size_12.csv", u"filterFeatureName=\"SIZE\" filterFeatureValue=\"12\" filterReportParameter=\"S*\" sep=\",\""},
      // Read as a whole number 12.5 is 12; as a real it is not 12.0; no text is "12.5".
      {"size_12_5.csv", u"filterFeatureName=\"SIZE\" filterFeatureValue=\"12.5\" filterReportParameter=\"SIZE\" sep=\",\""},
      {"kind_pattern.csv", u"filterFeatureName=\"KIND\" filterFeatureValue=\"M12*\" filterReportParameter=\"KIND\" sep=\",\""},
      {"thread_true.csv", u"filterFeatureName=\"THREAD\" filterFeatureValue=\"true\" filterReportParameter=\"THREAD\" sep=\",\""},
      {"header_only.csv", u"filterFeatureName=\"THREAD\" filterFeatureValue=\"TRUE\" filterReportParameter=\"*\" sep=\",\""},
      {"depth_no_parameters.csv", u"filterFeatureName=\"DEPTH\" filterFeatureValue=\"*\" filterReportParameter=\"\" sep=\",\""},
  };
  host::Model& m = threeHoles();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    ASSERT_EQ(action(handle(m), u"csvFileName=\"" + path("out.csv") + u"\" " + c.attributes), 0);
    EXPECT_EQ(zamtest::readFile(temp_.file("out.csv")), fixture(c.fixture));
  }
  EXPECT_EQ(errorLines(), 0u);
  EXPECT_TRUE(logHas("Collect parameters"));
  EXPECT_TRUE(logHas("Charset: UTF-8"));
}

TEST_F(FeatureParameterFileTest, ASecondRunReplacesTheFile) {
  host::Model& m = threeHoles();
  temp_.write("reports/out.csv", std::string(5000, 'x'));
  // A relative name lies in the host's working directory.
  const std::u16string attributes =
      u"csvFileName=\"reports/out.csv\" filterFeatureName=\"SIZE\" filterFeatureValue=\"12\" "
      u"filterReportParameter=\"S*\" sep=\",\"";
  ASSERT_EQ(action(handle(m), attributes), 0);
  ASSERT_EQ(action(handle(m), attributes), 0);
  EXPECT_EQ(zamtest::readFile(temp_.file("reports/out.csv")), fixture("size_12.csv"));
}

TEST_F(FeatureParameterFileTest, PlacesThatCannotTakeTheFile) {
  host::Model& m = threeHoles();
  // A folder of that name stays a folder.
  std::filesystem::create_directories(temp_.file("taken.csv"));
  temp_.write("taken.csv/keep.txt", "keep");
  ASSERT_EQ(action(handle(m), u"csvFileName=\"" + path("taken.csv") + u"\" filterReportParameter=\"*\""), 0);
  EXPECT_EQ(zamtest::readFile(temp_.file("taken.csv/keep.txt")), "keep");
  EXPECT_EQ(errorLines(), 1u);
  EXPECT_TRUE(logHas("taken.csv"));

  // A folder that refuses writes: an error naming the path, and no file at all.
  temp_.write("locked/old.csv", "earlier run");
  sys::denyWrites(temp_.file("locked"));
  ASSERT_EQ(action(handle(m), u"csvFileName=\"" + path("locked/out.csv") + u"\" filterReportParameter=\"*\""), 0);
  EXPECT_EQ(sys::listDirectory(temp_.file("locked")), std::vector<std::string>{"old.csv"});
  EXPECT_EQ(errorLines(), 2u);
  EXPECT_TRUE(logHas("locked/out.csv"));
  // The file of an earlier run that cannot be replaced keeps what it held.
  ASSERT_EQ(action(handle(m), u"csvFileName=\"" + path("locked/old.csv") + u"\" filterReportParameter=\"*\""), 0);
  EXPECT_EQ(zamtest::readFile(temp_.file("locked/old.csv")), "earlier run");
  EXPECT_EQ(errorLines(), 3u);
}

TEST_F(FeatureParameterFileTest, ModelsWithoutFeaturesAndNoModel) {
  host::Model& bare = host::ModelBuilder(u"bare", host::kPart).add();
  ASSERT_EQ(action(handle(bare), u"csvFileName=\"" + path("bare.csv") + u"\" filterReportParameter=\"*\" sep=\",\""), 0);
  EXPECT_EQ(zamtest::readFile(temp_.file("bare.csv")), fixture("header_only.csv"));
  EXPECT_EQ(errorLines(), 0u);
  // In the head or foot of a list there is no model: no file, not even an empty one. The
  // dispatcher's error line says so; the handler adds a warning, not a second error.
  ASSERT_EQ(action(nullptr, u"csvFileName=\"" + path("none.csv") + u"\" filterReportParameter=\"*\""), 0);
  EXPECT_FALSE(std::filesystem::exists(temp_.file("none.csv")));
  EXPECT_EQ(errorLines(), 1u);
  EXPECT_TRUE(logHas("No model: no feature parameter file is written"));
}

TEST_F(FeatureParameterFileTest, AFilterNameLongerThanANameIsCut) {
  host::Model& m = host::ModelBuilder(u"one", host::kPart).feature(7, 917, u"F").feature(8, 917, u"G").add();
  m.features[0].data = {{"parameters", json::array({parameter("P234567890123456789012345678901", "integer", 1)})}};
  m.features[1].data = {{"parameters", json::array({parameter("OTHER", "integer", 2)})}};
  ASSERT_EQ(action(handle(m), u"csvFileName=\"" + path("cut.csv") +
                                  u"\" filterFeatureName=\"P234567890123456789012345678901XYZ\" "
                                  u"filterFeatureValue=\"*\" filterReportParameter=\"*\" sep=\",\""),
            0);
  EXPECT_EQ(zamtest::readFile(temp_.file("cut.csv")),
            "\xEF\xBB\xBF\"feature name\",\"feature id\",\"P234567890123456789012345678901\"\r\n\"F\",\"7\",\"1\"\r\n");
}

TEST_F(FeatureParameterFileTest, ALongSeparatorIsWrittenWhole) {
  host::Model& m = host::ModelBuilder(u"one", host::kPart).feature(7, 917, u"F").add();
  m.features[0].data = {{"parameters", json::array({parameter("A", "integer", 1)})}};
  const std::u16string separator(300, u'#');
  ASSERT_EQ(action(handle(m), u"csvFileName=\"" + path("long.csv") + u"\" filterReportParameter=\"*\" sep=\"" +
                                  separator + u"\""),
            0);
  const std::string sep(300, '#');
  EXPECT_EQ(zamtest::readFile(temp_.file("long.csv")),
            "\xEF\xBB\xBF\"feature name\"" + sep + "\"feature id\"" + sep + "\"A\"\r\n\"F\"" + sep + "\"7\"" + sep +
                "\"1\"\r\n");
}

}  // namespace
