// End to end through the host program: model files as users keep them. Keys the host does
// not read survive a save, and models whose names hold letters beyond ASCII open, run in
// their own windows and save as the next version of their own files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zip_builder.h"
#include "system/files.h"

namespace {

using nlohmann::json;

// Makes a part that holds no more than the keys below, with an empty content object for a test to
// fill. There is no parameters key in it, so a parameter read back later was put there by a run.
// The name is stored as given, in whatever case, apart from the name the file is written under.
json partFile(const char* name) {
  return {{"format", "zam-model"}, {"formatVersion", 1}, {"name", name}, {"type", "part"},
          {"features", json::array()}, {"content", json::object()}};
}

// The body is pasted in without escaping, so it has to be well-formed action elements with their
// own quotes.
std::string bodyList(const std::string& body) {
  return "<?xml version=\"1.0\"?>\n<list>\n <head/>\n <body>" + body + "</body>\n <filter/>\n <foot/>\n</list>\n";
}

// Gives "(none)" when no parameter has the name and an empty text when the entry has no value, so
// the two cases stay apart in a failed comparison. A value stored as a number or flag makes
// value() throw, so this fits text parameters. The model must have a content object.
std::string fileParameterValue(const json& model, const std::string& name) {
  // value() returns a copy of the list, which the loop keeps alive until it ends; without a
  // parameters key it is an empty array and the loop is skipped.
  for (const auto& p : model["content"].value("parameters", json::array()))
    if (p.value("name", "") == name) return p.value("value", "");
  return "(none)";
}

TEST(ZamhostModelFiles, KeysTheHostDoesNotKnowAreSavedAsTheyCame) {
  zamtest::TempDir dir;
  const std::string root = dir.path() + "/";
  const std::string environment = zamtest::writeZamhostConfiguration(dir);
  const std::string work = root + "work";
  json plate = partFile("PLATE");
  plate["comment"] = "checked by hand";
  // An object rather than a plain text, so that the comparison below also covers nested keys and a
  // number.
  plate["review"] = {{"by", "kb"}, {"round", 2}};
  // This key sits in the same object that later receives the RUN parameter, so a save that rebuilt
  // content from known keys would lose it.
  plate["content"]["note"] = "kept";
  // The number at the end is the version: starting from .1, the two saves below have to give .2
  // and .3.
  dir.write("work/plate.prt.1", plate.dump(2));
  zamtest::writeZip(root + "zpk/std.zpk",
                    zamtest::packageEntries({{"mark.xml", bodyList("<a type=\"addModelParameter\" version=\"3\" "
                                                                   "forPRT=\"true\" desig=\"\" name_0=\"RUN\" "
                                                                   "type_0=\"String\" value_0=\"done\"/>")}}));

  // Saved as it was opened, and again after a run changed it.
  const zamtest::HostRun opened =
      zamtest::runZamhost("--workdir " + work + " --open plate.prt --save plate.prt", environment);
  // Stops here on failure, because the checks below read files that a failed save would not have
  // written.
  ASSERT_EQ(opened.exitCode, 0) << opened.output;
  const zamtest::HostRun changed = zamtest::runZamhost(
      "--workdir " + work + " --run std.zpk mark.xml --tick plate.prt --save plate.prt", environment);
  ASSERT_EQ(changed.exitCode, 0) << changed.output;
  // Version 2 is the save without a run and version 3 the save after RUN was added; the trace
  // tells which of them lost a key.
  for (const char* version : {"/plate.prt.2", "/plate.prt.3"}) {
    SCOPED_TRACE(version);
    const json saved = json::parse(zamtest::readFile(work + version));
    EXPECT_EQ(saved["comment"], "checked by hand");
    EXPECT_EQ(saved["review"], plate["review"]);
    EXPECT_EQ(saved["content"]["note"], "kept");
  }
  EXPECT_EQ(fileParameterValue(json::parse(zamtest::readFile(work + "/plate.prt.3")), "RUN"), "done");
}

TEST(ZamhostModelFiles, NamesWithLettersBeyondAsciiOpenRunInTheirWindowsAndSave) {
  zamtest::TempDir dir;
  const std::string root = dir.path() + "/";
  const std::string environment = zamtest::writeZamhostConfiguration(dir);
  const std::string work = root + "work";
  // The file name is in small letters and the name inside in capitals, umlauts included, so
  // opening by file name has to bring the two together.
  dir.write("work/teil_äö.prt.1", partFile("TEIL_ÄÖ").dump(2));
  // A name written in small letters is the same name: the host folds it by one rule.
  dir.write("work/mutter_ü.prt.1", partFile("mutter_ü").dump(2));

  const zamtest::HostRun saved =
      zamtest::runZamhost("--workdir " + work + " --open teil_äö.prt --save teil_äö.prt", environment);
  ASSERT_EQ(saved.exitCode, 0) << saved.output;
  EXPECT_NE(saved.output.find("zamhost: saved teil_äö.prt"), std::string::npos) << saved.output;
  // Saving keeps the spelling inside the file, although the command line and the file name use
  // small letters.
  EXPECT_EQ(json::parse(zamtest::readFile(work + "/teil_äö.prt.2"))["name"], "TEIL_ÄÖ");

  // The value is @mdln@, which becomes the name of the model being worked on, so one list leaves a
  // different text in each part.
  zamtest::writeZip(root + "zpk/std.zpk",
                    zamtest::packageEntries({{"mark.xml", bodyList("<a type=\"addModelParameter\" version=\"3\" "
                                                                   "forPRT=\"true\" desig=\"\" name_0=\"RUN\" "
                                                                   "type_0=\"String\" value_0=\"@mdln@\"/>")}}));
  // teil_äö already has version 2 from the first run and goes to 3 here, while mutter_ü is saved
  // for the first time and goes to 2.
  const zamtest::HostRun run = zamtest::runZamhost("--workdir " + work +
                                                       " --run std.zpk mark.xml --tick teil_äö.prt --tick mutter_ü.prt "
                                                       "--save teil_äö.prt --save mutter_ü.prt",
                                                   environment);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The model's origin as the host reports it is its own file.
  EXPECT_NE(run.output.find(work + "/teil_äö.prt.2"), std::string::npos) << run.output;
  const std::string log = zamtest::zamhostRunLogs(dir);
  for (const char* failure : {"No window can be opened", "Can't retrieve model", "cannot be activated"})
    EXPECT_EQ(log.find(failure), std::string::npos) << failure << "\n" << log;
  // Both names are logged in capitals, also the one whose file holds mutter_ü in small letters, so
  // Ü has to be folded along with the ASCII letters.
  EXPECT_NE(log.find("work now on TEIL_ÄÖ.PRT"), std::string::npos) << log;
  EXPECT_NE(log.find("work now on MUTTER_Ü.PRT"), std::string::npos) << log;

  EXPECT_EQ(fileParameterValue(json::parse(zamtest::readFile(work + "/teil_äö.prt.3")), "RUN"), "TEIL_ÄÖ");
  EXPECT_EQ(fileParameterValue(json::parse(zamtest::readFile(work + "/mutter_ü.prt.2")), "RUN"), "MUTTER_Ü");
  // The whole folder is compared, in order, so a save under a differently spelled name would show
  // up as an extra entry.
  EXPECT_EQ(sys::listDirectory(work),
            (std::vector<std::string>{"mutter_ü.prt.1", "mutter_ü.prt.2", "teil_äö.prt.1", "teil_äö.prt.2",
                                      "teil_äö.prt.3"}));
}

}  // namespace
