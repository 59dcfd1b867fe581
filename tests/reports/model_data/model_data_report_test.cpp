// The model information columns and the model data report, read from the report's row.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <cstdlib>
#include <ctime>

#include "foundation/messages/runlog.h"
#include "support/model_handle.h"
#include "support/report_test_support.h"
#include "reports/model_data/model_info_columns.h"
#include "session/builder.h"

namespace {

using zam::CsvReport;
using Cell = std::optional<std::u16string>;
using zamtest::handle;
using zamtest::logHas;

// Builds models in memory, runs the reportModeldata action on them and compares what lands in the
// report's current row. SetUp() takes a fresh report once the base fixture is ready, data() wraps
// a test's attributes in an action element and passes back the action's answer, and cell() and
// hasColumn() read the result from report_. A column can exist while its cell is nullopt, so a
// test that cares about the column itself has to ask hasColumn(). Runs within one test add to the
// same report unless the test starts a new row.
class ModelDataTest : public zamtest::ReportTest {
 protected:
  // The base set-up runs first because freshReport() belongs to the base fixture. report_ does not
  // own the report, it just points at it.
  void SetUp() override {
    ReportTest::SetUp();
    report_ = &freshReport();
  }
  // Runs reportModeldata with the attributes on the model; the filter lets every type in.
  int data(ProMdl model, const std::u16string& attributes) {
    // The attributes are pasted in unchanged, so they must be complete name="value" pairs that do
    // not repeat those given here.
    return run(u"<a type=\"reportModeldata\" version=\"3\" reporter=\"R\" forPRT=\"true\" "
               u"forASM=\"true\" forDRW=\"true\" " + attributes + u"/>",
               model);
  }
  Cell cell(std::u16string_view key) const { return report_->cell(report_->currentRow(), key); }
  bool hasColumn(std::u16string_view key) const {
    // Compares whole keys: a column made inside a group is found under its prefixed key, not under
    // the bare one.
    const auto& keys = report_->columnKeys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  }
  CsvReport* report_ = nullptr;
};

TEST_F(ModelDataTest, InstanceNamesCarryTheirGeneric) {
  host::ModelBuilder(u"bolt", host::kPart).content("familyTable", nlohmann::json::object()).add();
  // The instance is tied to its generic by the genericName text, and the expected cells below show
  // both names in upper case although the models are built in lower case.
  host::Model& m8 = host::ModelBuilder(u"bolt_m8", host::kPart)
                        .content("genericName", "BOLT")
                        .content("commonName", "Bolt M8")
                        .content("simplifiedReps", nlohmann::json::array({{{"name", "MASTER"}}, {{"name", "LIGHT"}}}))
                        .add();
  ASSERT_EQ(data(handle(m8), u"mdlname=\"true\" mdlnameGen=\"true\" commonname=\"true\" "
                             u"filename=\"true\" modified=\"True\" generic=\"true\" "
                             u"simprep=\"true\""),
            0);
  EXPECT_EQ(cell(u"commonname"), u"Bolt M8");
  // Several values share one cell, one per line, in the order the model lists them.
  EXPECT_EQ(cell(u"simprep"), u"MASTER\nLIGHT");
  EXPECT_EQ(cell(u"mdlname"), u"BOLT_M8<BOLT>");
  // This column drops the generic and has the extension in upper case, while the file name below
  // keeps the generic and a lower-case extension.
  EXPECT_EQ(cell(u"mdlnameGen"), u"BOLT_M8.PRT");
  EXPECT_EQ(cell(u"filename"), u"BOLT_M8<BOLT>.prt");
  EXPECT_EQ(cell(u"generic"), u"BOLT.prt");
  // "True" is not "true": no column.
  EXPECT_FALSE(hasColumn(u"modified"));
  // Seven switches are given but six titles come back, since the rejected one leaves no gap in the
  // list.
  EXPECT_EQ(report_->columnTitles(),
            (std::vector<std::u16string>{u"Model name", u"Model name without generic", u"Common name",
                                         u"File name", u"Generic name",
                                         u"Simplified representations"}));
}

TEST_F(ModelDataTest, FileColumnsReadTheOriginFile) {
  struct Case {
    const char* what;
    size_t bytes;  // 0: no file on disk
    Cell size;
    bool dated;
  };
  // Sizes are whole units of 1024 bytes, rounded down: 2048 / 1024 gives 2, and 1023 / 1024 gives
  // 0, not 1.
  const Case cases[] = {
      {"2048 bytes", 2048, u"2 kB", true},
      {"1023 bytes", 1023, u"0 kB", true},
      {"origin not on disk", 0, std::nullopt, false},
  };
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case builds a model named box again, so the session is emptied first; m from the round
    // before must not be used after this.
    host::resetSession();
    host::Model& m = host::ModelBuilder(u"box", host::kPart).add();
    // The folder is named after the case and set even when no file is written, so path and version
    // have values in the last case too.
    m.originFolder = temp_.file(c.what);
    m.version = 3;
    m.modified = true;
    if (c.bytes) {
      // The file is tied to the model by its folder, which equals originFolder, and by the ending
      // 3, which equals m.version. Change them together.
      const std::string file = temp_.write(std::string(c.what) + "/box.prt.3", std::string(c.bytes, 'x'));
      // 5 March 2021, 9:07 UTC
      const timeval times[2] = {{1614935220, 0}, {1614935220, 0}};
      ASSERT_EQ(::utimes(file.c_str(), times), 0);
    }
    ASSERT_EQ(data(handle(m), u"fileversion=\"true\" path=\"true\" filesize=\"true\" "
                              u"filedatum=\"true\" modified=\"true\""),
              0);
    EXPECT_EQ(cell(u"fileversion"), u"3");
    // originFolder has no slash at its end here; the report adds it.
    EXPECT_EQ(cell(u"path"), zam::fromUtf8(temp_.file(c.what) + "/"));
    EXPECT_EQ(cell(u"filesize"), c.size);
    // Day, month, hour and minute have no leading zeros, so 09:07 reads 9:7. The time zone is
    // fixed to UTC before the loop so that the expected text does not depend on the machine.
    // Without a file the cell is an empty text, not nullopt as for the size.
    EXPECT_EQ(cell(u"filedatum"), c.dated ? Cell(u"5.3.2021 9:7") : Cell(u""));
    EXPECT_EQ(cell(u"modified"), u"true");
    EXPECT_TRUE(hasColumn(u"filesize"));
    // The next case gets a row of its own, so cell() cannot pick up values left by this one.
    report_->newRow();
  }
  ::unsetenv("TZ");
  ::tzset();
}

TEST_F(ModelDataTest, AModelNeverSavedHasNoFileFacts) {
  host::Model& m = host::ModelBuilder(u"fresh", host::kPart).add();
  ASSERT_EQ(data(handle(m), u"fileversion=\"true\" path=\"true\" filesize=\"true\" "
                            u"filedatum=\"true\" modified=\"true\""),
            0);
  // Two kinds of nothing are told apart here: version and size have no value at all, while path
  // and date hold an empty text.
  EXPECT_EQ(cell(u"fileversion"), std::nullopt);
  EXPECT_EQ(cell(u"path"), u"");
  EXPECT_EQ(cell(u"filesize"), std::nullopt);
  EXPECT_EQ(cell(u"filedatum"), u"");
  EXPECT_EQ(cell(u"modified"), u"false");
}

TEST_F(ModelDataTest, SolidFacts) {
  host::Model& part =
      host::ModelBuilder(u"plate", host::kPart)
          .feature(1, 923, u"DTM1")
          .feature(2, 917, u"BASE")
          .feature(3, 916, u"CUT_1")
          .feature(4, 1232, u"PAT_G")
          .feature(5, 1232, u"")
          .feature(6, 1232, u"PAT_X")
          .content("accuracy", {{"type", "relative"}, {"value", 0.0005}})
          .content("tolerance", {{"standard", "ISO"}, {"class", "very coarse"}})
          .content("unitSystem", {{"name", "Custom"},
                                  {"standard", false},
                                  {"units", {{"length", "mm"}, {"force", "N"}, {"time", "s"}}}})
          .content("density", 7.85)
          .content("crossSections", nlohmann::json::array({{{"name", "XSEC0001"},
                                                            {"cutType", "planar"},
                                                            {"cutObjects", "model"}}}))
          .add();
  // The list counts from 0 and the ids from 1, so features[0] is DTM1. Being invisible takes it
  // out of noOfFeats, 6 - 1 = 5, but not out of the fnt list.
  part.features[0].data = {{"visible", false}};
  part.features[3].data = {{"pattern", {{"kind", "group"}, {"regeneration", "identical"}}}};
  // Features 5 and 6 get no regeneration entry, and both of their pattern lines end in Failure.
  // Feature 5 has no name either, so its id stands in.
  part.features[4].data = {{"pattern", {{"kind", "feature"}}}};
  part.features[5].data = {{"typeName", "PATTERN"}, {"pattern", nlohmann::json::object()}};
  // xFeats is read by its leading number: "3 features" limits fnt to the first three.
  ASSERT_EQ(data(handle(part), u"accuracy=\"true\" tol=\"true\" unitsystem=\"true\" fnt=\"true\" "
                               u"xFeats=\"3 features\" noOfFeats=\"true\" xsec=\"true\" "
                               u"pattern=\"true\" mass=\"true\" featregen=\"true\""),
            0);
  EXPECT_EQ(cell(u"accuracy"), u"rel: 0.000500");
  EXPECT_EQ(cell(u"tol"), u"DIN/ISO - VERY_COARSE");
  // The unreadable mass unit is left out together with its "-".
  EXPECT_EQ(cell(u"unitsystem"), u"Custom (mm-N-s)");
  EXPECT_EQ(cell(u"fnt"), u"DTM1 - DATUM PLANE\nBASE - PROTRUSION\nCUT_1 - CUT");
  EXPECT_EQ(cell(u"noOfFeats"), u"5");
  EXPECT_EQ(cell(u"xsec"), u"XSEC0001 - planar - model");
  // The error notes stand directly before the name or id, with no separator.
  EXPECT_EQ(cell(u"pattern"),
            u"PAT_G - Group - Identical\nFehler beim lesen5 - Feature - Failure\n"
            u"Invalid typePAT_X - Feature - Failure");
  EXPECT_EQ(cell(u"mass"), u"7.850000");
  EXPECT_EQ(cell(u"featregen"), u"OK");
  // featregen comes after mass in the attributes, yet Density is the last title: column order does
  // not follow attribute order.
  EXPECT_EQ(report_->columnTitles().back(), u"Density");
}

TEST_F(ModelDataTest, EmptyListsGiveColumnsWithoutCells) {
  host::Model& part = host::ModelBuilder(u"bare", host::kPart).feature(1, 917, u"BASE").add();
  // The part does have a feature; it is xFeats="0" that leaves fnt without a cell.
  ASSERT_EQ(data(handle(part), u"fnt=\"true\" xFeats=\"0\" flexFeats=\"true\" xsec=\"true\" "
                               u"pattern=\"true\" simprep=\"true\" generic=\"true\" tol=\"true\" "
                               u"commonname=\"true\""),
            0);
  for (const char16_t* key :
       {u"fnt", u"flexFeats", u"xsec", u"pattern", u"simprep", u"generic", u"commonname"}) {
    SCOPED_TRACE(zam::toUtf8(key));
    EXPECT_TRUE(hasColumn(key));
    EXPECT_EQ(cell(key), std::nullopt);
  }
  // Unlike the lists above, a model without tolerance data still gets a value.
  EXPECT_EQ(cell(u"tol"), u"ANSI");
}

TEST_F(ModelDataTest, AssembliesListFlexibleComponentsAndHaveNoDensity) {
  // The varied item of type 10 and id 5 below points at this dimension, which supplies LEN and
  // 12.5 for the cell.
  host::Model& spring = host::ModelBuilder(u"spring", host::kPart)
                            .content("dimensions", nlohmann::json::array({{{"id", 5}, {"name", "LEN"}, {"value", 12.5}}}))
                            .add();
  host::Model& assembly = host::ModelBuilder(u"unit", host::kAssembly)
                              .component(40, u"spring", host::kPart)
                              .component(41, u"spring", host::kPart)
                              .content("density", 1.0)
                              .add();
  // Must be a reference, as the changes in the loop have to reach the model itself.
  auto& components = assembly.content["components"];
  for (auto& entry : components)
    if (entry["feature"] == 40) {
      entry["flexible"] = true;
      entry["variedItems"] = nlohmann::json::array({{{"type", 10}, {"id", 5}}, {{"type", 77}, {"id", 1}}});
    }
  (void)spring;
  ASSERT_EQ(data(handle(assembly), u"flexFeats=\"true\" mass=\"true\" noOfFeats=\"true\""), 0);
  // Component 41 is not flexible and is left out. The item of type 77 appears as its bare number.
  EXPECT_EQ(cell(u"flexFeats"), u"40 - SPRING - DIMENSION;LEN=12.500000-77");
  EXPECT_EQ(cell(u"noOfFeats"), u"2");
  // The assembly was given a density, so it is the model type that suppresses the column.
  EXPECT_FALSE(hasColumn(u"mass"));
}

TEST_F(ModelDataTest, RegenerationOutcomes) {
  struct Case {
    const char* what;
    nlohmann::json featureData;
    bool again;
    const char16_t* cell;
  };
  const Case cases[] = {
      {"failing feature", {{"regeneration", "fails"}}, false, u"failure while regenerate"},
      {"unattached", {{"regeneration", "unattached"}}, false, u"Unnatached feats"},
      {"loop", nlohmann::json::object(), true, u"regenerate again - loop ?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host::Model& part = host::ModelBuilder(u"part", host::kPart).feature(12, 916, u"CUT_1").add();
    part.features[0].data = c.featureData;
    part.content["regenerateAgain"] = c.again;
    ASSERT_EQ(data(handle(part), u"featregen=\"true\""), 0);
    EXPECT_EQ(cell(u"featregen"), c.cell);
    // The next case builds another model named part, so this one has to go; the reference is dead
    // afterwards.
    host::session().removeModel(&part);
  }
  EXPECT_TRUE(logHas("12 - CUT_1"));
  // A failing regeneration call is reported in the cell, while the action itself still answers 0.
  host::injectFailure("ProSolidRegenerate", PRO_TK_BAD_CONTEXT);
  host::Model& part = host::ModelBuilder(u"other", host::kPart).add();
  ASSERT_EQ(data(handle(part), u"featregen=\"true\""), 0);
  EXPECT_EQ(cell(u"featregen"), u"failure in function");
  // No failure notification may stay registered after the runs, including the one whose
  // regeneration call failed.
  EXPECT_EQ(host::session().notifications.count(PRO_FEATURE_REGEN_FAILURE), 0u);
}

TEST_F(ModelDataTest, DrawingsGetOnlyTheModelInformation) {
  host::Model& drawing = host::ModelBuilder(u"sheet", host::kDrawing).add();
  ASSERT_EQ(data(handle(drawing), u"mdlname=\"true\" accuracy=\"true\""), 0);
  EXPECT_EQ(cell(u"mdlname"), u"SHEET");
  // A switch meant for solids is passed over without an error: the action answered 0.
  EXPECT_FALSE(hasColumn(u"accuracy"));
}

TEST_F(ModelDataTest, FrameAnswersAndGroupColumns) {
  host::Model& part = host::ModelBuilder(u"p", host::kPart).add();
  // Version 2 instead of the 3 used by data() is answered with 1.
  EXPECT_EQ(run(u"<a type=\"reportModeldata\" version=\"2\" reporter=\"R\" forPRT=\"true\"/>",
                handle(part)),
            1);
  // A part meets a filter that names assemblies, so the answer is 2 and no column is made.
  EXPECT_EQ(run(u"<a type=\"reportModeldata\" version=\"3\" reporter=\"R\" forASM=\"true\" "
                u"mdlname=\"true\"/>",
                handle(part)),
            2);
  EXPECT_TRUE(logHas("Action canceled, because filter returns false"));
  EXPECT_TRUE(report_->columnKeys().empty());
  // An unknown reporter shows up in the log but not in the answer, which stays 0.
  EXPECT_EQ(run(u"<a type=\"reportModeldata\" version=\"3\" reporter=\"nobody\" forPRT=\"true\" "
                u"mdlname=\"true\"/>",
                handle(part)),
            0);
  EXPECT_TRUE(logHas("Report can't be found"));
  EXPECT_TRUE(logHas("Can't find the specified reporter"));

  // Inside an action group the same action fills columns of its own.
  ASSERT_EQ(data(handle(part), u"mdlname=\"true\""), 0);
  zam::pushIndent(u"- G0 ");
  // The pushed text becomes part of the key, so this run adds a second column instead of writing
  // to the first. The pop must name the same text as the push.
  ASSERT_EQ(data(handle(part), u"mdlname=\"true\""), 0);
  zam::popIndent(u"- G0 ");
  EXPECT_EQ(report_->columnKeys(), (std::vector<std::u16string>{u"mdlname", u"- G0 mdlname"}));
  EXPECT_EQ(cell(u"- G0 mdlname"), u"P");
}

}  // namespace
