// The export actions through the dispatcher and the action table, against the host's
// writers: which file each action writes, when it keeps a file that is there, and what
// it leaves behind in the session.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/frame/dispatcher.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "reports/exports/export_frame.h"
#include "reports/exports/image_exports.h"
#include "session/builder.h"
#include "support/run_log_reader.h"
#include "support/wide_text.h"
#include "system/codepage.h"
#include "system/files.h"
#include "toolkit/toolkit.h"

namespace {

using zamtest::logCount;
using zamtest::runLogLines;

using zamtest::wide;
using zamtest::narrow;

// The model's folder ends with "/" already and the frame adds one: "a//b" is "a/b".
std::string singleSlashes(std::string path) {
  // Erases one slash and searches again from the start, so longer runs shrink as well: "a///b"
  // becomes "a//b", then "a/b".
  for (size_t at; (at = path.find("//")) != std::string::npos;) path.erase(at, 1);
  return path;
}

// Works with a part that was written to disk and retrieved, so that the model has a folder of its
// own. Exports with folderFromModel, or with no folder at all, are measured against that folder,
// and the others against out/.
class ExportActionTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    models_ = temp_.file("models");
    out_ = temp_.file("out");
    ASSERT_TRUE(sys::createDirectory(models_));
    ASSERT_TRUE(sys::createDirectory(out_));
    host::ModelBuilder(u"block", host::kPart)
        .content("outline", {{"min", {0, 0, 0}}, {"max", {40, 20, 10}}})
        .writeFile(models_);
    part_ = retrieve(u"block", PRO_MDL_PART);
  }

  // Changes the session's directory to the models folder, because retrieval by name looks there,
  // and does not change it back. The zeroed buffer supplies the terminator that std::copy does not
  // write, so the path must be shorter than ProPath.
  ProMdl retrieve(const std::u16string& name, ProMdlType type) {
    ProPath folder{};
    const std::u16string w = wide(models_);
    std::copy(w.begin(), w.end(), folder);
    EXPECT_EQ(ProDirectoryChange(folder), PRO_TK_NO_ERROR);
    ProMdl model = nullptr;
    EXPECT_EQ(ProMdlRetrieve(name.c_str(), type, &model), PRO_TK_NO_ERROR);
    return model;
  }

  // Runs one action element (its attributes as written in a list) on `model`.
  int run(const std::u16string& attributes, ProMdl model = nullptr) {
    // The tree stays in a local because `action` points into it until the dispatch returns.
    const zam::XmlTree root = zam::parseXml(u"<list><action " + attributes + u"/></list>");
    zam::XmlElement* action = zam::getChild(zam::getChild(root.get(), 0), 0);
    // A null model stands for the fixture's part, so a test cannot use this helper to run an
    // action without a model.
    ProMdl m = model ? model : part_;
    std::u16string name, type;
    return zam::dispatchAction(action, &m, name, type);
  }

  // The attributes of an export into out/ with the file name `file`.
  std::u16string into(const std::u16string& type, const std::u16string& version,
                      const std::u16string& file, const std::u16string& more = u"") {
    // The picture actions read their file name from a different attribute than the other exports.
    const std::u16string name =
        type == u"exportjpg" || type == u"exporttiff" ? u"exportname" : u"file";
    // Allows parts and drawings alike, so the filter does not interfere. Nothing is escaped here,
    // so a value with a quote or "&" would break the XML.
    return u"type=\"" + type + u"\" version=\"" + version + u"\" forPRT=\"true\" forDRW=\"true\" " +
           u"folder=\"" + wide(out_) + u"\" " + name + u"=\"" + file + u"\" " + more;
  }

  // Starts the run log afresh, so that a case counts its own lines only.
  void clearLog() {
    zam::resetRunLog();
    sys::removeFile(zam::toUtf8(zam::getSettings().logFileName));
  }

  // The paths as the host received them, in the order of the exports, which may differ from the
  // name the action asked for.
  std::vector<std::string> written() const {
    std::vector<std::string> files;
    for (const auto& e : host::session().exports) files.push_back(e.file);
    return files;
  }

  std::string models_, out_;
  ProMdl part_ = nullptr;
};

// Each format has its own rule for extensions. STEP turns "b.STEP" into b.stp but keeps the mixed
// case of "f.Stp" and gives f.Stp.stp. STL takes the name as written, even without an extension,
// and TIFF adds a page number, so "a" becomes a_1.tiff.
TEST_F(ExportActionTest, TargetPathsFollowFolderSeparatorsAndEachFormatsExtensionRule) {
  std::string backslashed = out_;
  // The same folder written with the other separator, to show that the export still ends up in
  // out/.
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  const struct {
    std::u16string attributes;
    std::string file;  // relative to the temporary folder
  } cases[] = {
      // The model's folder wins over `folder`; only "true" chooses it.
      {u"type=\"exportStep\" version=\"4\" forPRT=\"true\" folderFromModel=\"true\" folder=\"" +
           wide(out_) + u"\" file=\"a\"",
       "models/a.stp"},
      {into(u"exportStep", u"4", u"a", u"folderFromModel=\"True\""), "out/a.stp"},
      // "\" separators are the platform's "/", and a folder that ends with one gets no other.
      {u"type=\"exportStep\" version=\"4\" forPRT=\"true\" folder=\"" + wide(backslashed) +
           u"\\\" file=\"sub\\b.STEP\"",
       "out/sub/b.stp"},
      {into(u"exportStep", u"4", u"c.stp"), "out/c.stp"},
      // Only an extension at the end goes: ".stp" inside a name or a folder stays.
      {into(u"exportStep", u"4", u"d.stp.v2"), "out/d.stp.v2.stp"},
      {into(u"exportStep", u"4", u"e.stp.d/e.stp"), "out/e.stp.d/e.stp"},
      {into(u"exportStep", u"4", u"f.Stp"), "out/f.Stp.stp"},
      {into(u"exportiges", u"3", u"a", u"solids=\"true\""), "out/a.igs"},
      {into(u"exportiges", u"3", u"b.iges", u"solids=\"true\""), "out/b.iges"},
      {into(u"exportiges", u"3", u"c.igs", u"solids=\"true\""), "out/c.igs"},
      {into(u"exportiges", u"3", u"d.IGS", u"solids=\"true\""), "out/d.IGS.igs"},
      {into(u"exportsat", u"3", u"a", u"solids=\"true\""), "out/a.sat"},
      {into(u"exportsat", u"3", u"b.sat", u"solids=\"true\""), "out/b.sat"},
      {into(u"exportStl", u"4", u"a.stl"), "out/a.stl"},
      {into(u"exportStl", u"4", u"plain"), "out/plain"},
      {into(u"exportparasolid", u"4", u"a.x_t"), "out/a.x_t"},
      {into(u"exportparasolid", u"4", u"b.X_T"), "out/b.x_t"},
      {into(u"exportNeutral", u"4", u"a"), "out/a.neu"},
      {into(u"exportNeutral", u"4", u"b.NEU"), "out/b.neu"},
      {into(u"exportjpg", u"3", u"a", u"width=\"300\" height=\"200\""), "out/a.jpg"},
      {into(u"exportjpg", u"3", u"b.JPG", u"width=\"300\" height=\"200\""), "out/b.JPG.jpg"},
      {into(u"exporttiff", u"3", u"a"), "out/a_1.tiff"},
      {into(u"exporttiff", u"3", u"b.tiff"), "out/b_1.tiff"},
      // Placeholders are substituted for the processed model.
      {into(u"exportStep", u"4", u"@mdln@-rev"), "out/BLOCK-rev.stp"},
      // Without a folder the file goes where the frame starts: the model's folder.
      {u"type=\"exportStep\" version=\"4\" forPRT=\"true\" file=\"g\"", "models/g.stp"},
      {u"type=\"exportStl\" version=\"4\" forPRT=\"true\" file=\"g.stl\"", "models/g.stl"},
      {u"type=\"exportjpg\" version=\"3\" forPRT=\"true\" exportname=\"g\" width=\"300\" height=\"200\"",
       "models/g.jpg"},
  };
  // The exports do not create folders themselves, so those that the cases name have to exist
  // beforehand.
  ASSERT_TRUE(sys::createDirectory(out_ + "/sub"));
  ASSERT_TRUE(sys::createDirectory(out_ + "/e.stp.d"));
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.attributes));
    host::session().exports.clear();
    EXPECT_EQ(run(c.attributes), 0);
    // Has to stop the test when it fails, since back() on an empty list is undefined.
    ASSERT_EQ(host::session().exports.size(), 1u) << zamtest::logText();
    const std::string file = host::session().exports.back().file;
    EXPECT_TRUE(sys::fileExists(temp_.file(c.file))) << file;
    // Compares the path given to the host as well as the file on disk, because a path with a
    // doubled slash opens the same file and existence alone would not show a wrong one.
    EXPECT_EQ(singleSlashes(file), temp_.file(c.file));
  }
}

TEST_F(ExportActionTest, TheFrameHelpersTouchOnlyTheEndOfAName) {
  using zam::withExtension;
  using zam::withoutTrailingExtension;
  EXPECT_EQ(zam::joinFolderAndName(u"a", u"b"), u"a/b");
  EXPECT_EQ(zam::joinFolderAndName(u"a/", u"b"), u"a/b");
  // The separator already present is kept as it is and no second one is added.
  EXPECT_EQ(zam::joinFolderAndName(u"a\\", u"b"), u"a\\b");
  // An empty folder is not treated as the current one. Callers have to refuse it before they join,
  // or the file lands in the root.
  EXPECT_EQ(zam::joinFolderAndName(u"", u"b"), u"/b");
  EXPECT_EQ(withoutTrailingExtension(u"/x.stp/y.stp", {u".step", u".stp"}), u"/x.stp/y");
  // At most one extension goes, even when the rest ends in another.
  EXPECT_EQ(withoutTrailingExtension(u"/x.stp/y.stp.stp", {u".step", u".stp"}), u"/x.stp/y.stp");
  EXPECT_EQ(withoutTrailingExtension(u"/x/y.step", {u".step", u".stp"}), u"/x/y");
  // The result can be empty, so a caller must check it before adding an extension, or the file
  // would be called just ".stp".
  EXPECT_EQ(withoutTrailingExtension(u".stp", {u".stp"}), u"");
  EXPECT_EQ(withExtension(u"y.iges", u".igs", {u".igs", u".iges"}), u"y.iges");
  // Extensions are compared with case, so ".Iges" counts as part of the name and ".igs" follows
  // it.
  EXPECT_EQ(withExtension(u"y.Iges", u".igs", {u".igs", u".iges"}), u"y.Iges.igs");
  EXPECT_EQ(zam::firstPageOf(u"/a/b.tiff"), u"/a/b_1.tiff");
  // The page number goes in front of the extension, which keeps its spelling; only a name without
  // one gets ".tiff".
  EXPECT_EQ(zam::firstPageOf(u"/a/b.TIF"), u"/a/b_1.TIF");
  EXPECT_EQ(zam::firstPageOf(u"/a/b"), u"/a/b_1.tiff");
}

// A file is already where the export will write: what overwriteExisting decides.
TEST_F(ExportActionTest, OverwriteExistingDecidesOnTheFileTheExportWillWrite) {
  const struct {
    std::u16string type, version, name;
    // Can differ from the requested name: "a.STEP" writes a.stp, and "a" as TIFF writes a_1.tiff.
    // The test for an existing file has to use this name, or it would miss the file that is about
    // to be replaced.
    std::string target;  // the file the host writes, relative to out/
    // Any value but "true" keeps the file, "TRUE" and "no" included. The formats differ only when
    // the attribute is absent: models are overwritten, pictures are kept.
    std::u16string overwrite;  // attribute text, empty: absent
    bool replaced;
  } cases[] = {
      // The neutral formats overwrite unless told otherwise.
      {u"exportStep", u"4", u"a", "a.stp", u"", true},
      {u"exportStep", u"4", u"a", "a.stp", u"overwriteExisting=\"false\"", false},
      {u"exportStep", u"4", u"a", "a.stp", u"overwriteExisting=\"TRUE\"", false},
      {u"exportStep", u"4", u"a.STEP", "a.stp", u"overwriteExisting=\"false\"", false},
      {u"exportStep", u"4", u"a", "a.stp", u"overwriteExisting=\"true\"", true},
      {u"exportparasolid", u"4", u"a", "a.x_t", u"overwriteExisting=\"false\"", false},
      {u"exportNeutral", u"4", u"a", "a.neu", u"overwriteExisting=\"false\"", false},
      {u"exportiges", u"3", u"a", "a.igs", u"overwriteExisting=\"false\" solids=\"true\"", false},
      {u"exportsat", u"3", u"a", "a.sat", u"overwriteExisting=\"no\" solids=\"true\"", false},
      {u"exportStl", u"4", u"a.stl", "a.stl", u"overwriteExisting=\"false\"", false},
      {u"exportStl", u"4", u"a.stl", "a.stl", u"", true},
      // Pictures keep an existing file unless told "true".
      {u"exportjpg", u"3", u"a", "a.jpg", u"width=\"100\" height=\"100\"", false},
      {u"exportjpg", u"3", u"a", "a.jpg", u"width=\"100\" height=\"100\" overwriteExisting=\"false\"",
       false},
      {u"exportjpg", u"3", u"a", "a.jpg", u"width=\"100\" height=\"100\" overwriteExisting=\"true\"",
       true},
      {u"exporttiff", u"3", u"a", "a_1.tiff", u"", false},
      {u"exporttiff", u"3", u"a", "a_1.tiff", u"overwriteExisting=\"true\"", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.type + u" " + c.name + u" " + c.overwrite));
    const std::string target = out_ + "/" + c.target;
    ASSERT_TRUE(sys::writeWholeFileAtomically(target, "old"));
    host::session().exports.clear();
    clearLog();
    EXPECT_EQ(run(into(c.type, c.version, c.name, c.overwrite)), 0);
    // The old content shows whether the file was replaced; that it exists proves nothing, because
    // the test put it there itself.
    EXPECT_EQ(zamtest::readFile(target) != "old", c.replaced);
    EXPECT_EQ(host::session().exports.size(), c.replaced ? 1u : 0u);
    // Exactly one of the two messages must appear: a kept file logs that it exists, a written one
    // logs completion.
    EXPECT_EQ(logCount("File already exists, no new image taken"), c.replaced ? 0u : 1u)
        << zamtest::logText();
    EXPECT_EQ(logCount("Export completed"), c.replaced ? 1u : 0u);
    sys::removeFile(target);
  }
  // The picture printer's own page is the one that counts: the name asked for does not.
  ASSERT_TRUE(sys::writeWholeFileAtomically(out_ + "/t.tiff", "old"));
  host::session().exports.clear();
  // The file that exists is t.tiff but the printer writes t_1.tiff, so overwriteExisting="false"
  // has nothing to protect and the export runs.
  EXPECT_EQ(run(into(u"exporttiff", u"3", u"t.tiff", u"overwriteExisting=\"false\"")), 0);
  EXPECT_EQ(written(), std::vector<std::string>{out_ + "/t_1.tiff"});
  EXPECT_EQ(zamtest::readFile(out_ + "/t.tiff"), "old");
}

// A loaded profile is state of the whole session. If an export left its own profile active, later
// exports would run with it, so the configured one has to return after success and after failure.
TEST_F(ExportActionTest, ProfilesOfTheActionHoldForOneExportAndTheConfiguredOneReturns) {
  const std::string configured = temp_.write("profiles/configured.dep", "c");
  const std::string own = temp_.write("profiles/own.dep", "o");
  const struct {
    std::u16string type;
    const char16_t* option;
    // The host writer this action calls, named here so that exactly that call can be made to fail.
    const char* function;
  } cases[] = {
      {u"exportStep", u"export_profiles_step", "ProIntf3DFileWriteWithDefaultProfile"},
      {u"exportStl", u"export_profiles_stl", "ProIntfSliceFileWithOptionsMdlnameExport"},
      {u"exportparasolid", u"export_profiles_parasolid", "ProIntf3DFileWriteWithDefaultProfile"},
      {u"exportNeutral", u"export_profiles_neutral", "ProIntf3DFileWriteWithDefaultProfile"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    ASSERT_EQ(ProConfigoptSet(c.option, wide(configured).c_str()), PRO_TK_NO_ERROR);
    ASSERT_EQ(ProIntfExportProfileLoad(u""), PRO_TK_NO_ERROR);
    const std::u16string config = u"config=\"" + wide(own) + u"\"";

    // A successful export uses the action's profile...
    host::session().exports.clear();
    host::session().loadedExportProfiles.clear();
    EXPECT_EQ(run(into(c.type, u"4", u"ok.x", config)), 0);
    ASSERT_EQ(host::session().exports.size(), 1u);
    // STL is left out of this check. For it, the list of loaded profiles further down shows that
    // the action's own profile was used.
    if (c.type != u"exportStl") {
      EXPECT_EQ(host::session().exports[0].options["profile"], own);
    }
    EXPECT_EQ(host::session().exportProfile, wide(configured));

    // ...and a failed one gives the configured profile back all the same.
    host::session().loadedExportProfiles.clear();
    host::injectFailure(c.function, PRO_TK_GENERAL_ERROR);
    EXPECT_EQ(run(into(c.type, u"4", u"failed.x", config)), 0);
    EXPECT_EQ(host::session().exportProfile, wide(configured));
    // The order matters: the action's profile first, for the export, then the configured one,
    // loaded although the writer failed.
    EXPECT_EQ(host::session().loadedExportProfiles,
              (std::vector<std::u16string>{wide(own), wide(configured)}));

    // Without `config` the configured profile is the one the export runs with.
    host::session().exports.clear();
    EXPECT_EQ(run(into(c.type, u"4", u"plain.x")), 0);
    if (c.type != u"exportStl") {
      EXPECT_EQ(host::session().exports.at(0).options["profile"], configured);
    }
  }
  // The log is not cleared between the formats, so all four failures are in it: one each for STEP
  // and neutral, and two with the general text, from STL and Parasolid. The full stop in that text
  // keeps the other two messages out of the count.
  const auto lines = runLogLines();
  EXPECT_EQ(logCount("Failure occured while export to step"), 1u);
  EXPECT_EQ(logCount("Failure occured while export to neutral"), 1u);
  EXPECT_EQ(logCount("Failure occured while export."), 2u);
  // STEP follows its failure with the code and the path it gave the host.
  const auto failure = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("Failure occured while export to step") != std::string::npos;
  });
  ASSERT_NE(failure, lines.end());
  // Makes sure that two more lines follow before they are read through the iterator.
  ASSERT_LT(failure + 2, lines.end());
  // The -1 is PRO_TK_GENERAL_ERROR, the result injected for the writer above.
  EXPECT_EQ(failure[1], "0     -1");
  EXPECT_NE(failure[2].find(out_ + "/failed.x"), std::string::npos) << failure[2];

  // A profile that cannot be loaded is reported; the export runs with the configured one.
  host::session().exports.clear();
  // No such profile was ever written. The STEP option still holds the configured path from the
  // loop, and that is what the export falls back to.
  EXPECT_EQ(run(into(u"exportStep", u"4", u"missing", u"config=\"" + wide(temp_.file("none.dep")) + u"\"")),
            0);
  EXPECT_EQ(logCount("could not be loaded"), 1u);
  EXPECT_EQ(host::session().exports.at(0).options["profile"], configured);
}

TEST_F(ExportActionTest, IgesAndSatAskWhetherConfigurationAndGeometryAreSupported) {
  const struct {
    std::u16string type, more;
    bool written;
    const char* message;
    // Expected number for the assembly configuration: "flat file" is 0, "single file" 1 and "multi
    // files" 2. "Flat File" gives 3, the same as leaving the attribute out, so the comparison is
    // case-sensitive.
    int configuration;
  } cases[] = {
      {u"exportiges", u"assemblyConfig=\"flat file\" wireframe=\"true\"", true, nullptr, 0},
      {u"exportiges", u"assemblyConfig=\"Flat File\" surfaces=\"true\"", true, nullptr, 3},
      // No flag is "true": the host writes its default representation.
      {u"exportiges", u"assemblyConfig=\"single file\" quilts=\"yes\"", true, nullptr, 1},
      {u"exportsat", u"assemblyConfig=\"flat file\" solids=\"true\"", false,
       "The ASM export type is not supported", 0},
      {u"exportsat", u"assemblyConfig=\"multi files\" quilts=\"true\"", true, nullptr, 2},
      // SAT takes no wireframe or surfaces, whatever the action says: asked for nothing
      // else, the host writes its default.
      {u"exportsat", u"wireframe=\"true\" surfaces=\"true\"", true, nullptr, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.type + u" " + c.more));
    host::session().exports.clear();
    clearLog();
    EXPECT_EQ(run(into(c.type, u"3", u"g", c.more)), 0);
    // A refused configuration must stop the export before the host's writer is called, so no
    // record may exist.
    ASSERT_EQ(host::session().exports.size(), c.written ? 1u : 0u) << zamtest::logText();
    if (c.written) {
      EXPECT_EQ(host::session().exports[0].options["assemblyConfiguration"], c.configuration);
      EXPECT_EQ(logCount("Export completed"), 1u);
    } else {
      EXPECT_EQ(logCount(c.message), 1u) << zamtest::logText();
    }
  }
  // A host that cannot tell whether it carries the representation gets nothing to write.
  host::session().exports.clear();
  clearLog();
  // Makes the question itself fail, which has to count as "not supported" and not as consent.
  host::injectFailure("ProOutputBrepRepresentationIsSupported", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(into(u"exportiges", u"3", u"g", u"solids=\"true\"")), 0);
  EXPECT_TRUE(host::session().exports.empty());
  EXPECT_EQ(logCount("The brep representation is not supported"), 1u) << zamtest::logText();
}

// "true" does not select ASCII, although other attributes use it as their yes: only "1" does, and
// everything else gives binary.
TEST_F(ExportActionTest, StlIsAsciiOnlyForOneAndCarriesItsFacetValues) {
  EXPECT_EQ(run(into(u"exportStl", u"4", u"a.stl", u"ascii=\"1\"")), 0);
  EXPECT_EQ(run(into(u"exportStl", u"4", u"b.stl", u"ascii=\"true\"")), 0);
  ASSERT_EQ(host::session().exports.size(), 2u);
  EXPECT_EQ(host::session().exports[0].options["format"], "STL ASCII");
  EXPECT_EQ(host::session().exports[1].options["format"], "STL binary");
  // Flags and facet values do not depend on the format, so both records must agree.
  for (const auto& e : host::session().exports) {
    EXPECT_EQ(e.options["flags"], 56);
    EXPECT_EQ(e.options["quality"], nlohmann::json({0.05, 0.5, 0.5}));
  }
  // An ASCII STL file starts with "solid" and a name, here the part's name in capitals.
  EXPECT_EQ(zamtest::readFile(out_ + "/a.stl").rfind("solid BLOCK", 0), 0u);
}

// The export changes the colour scheme and the skip_small_surfaces option while it runs. Both
// belong to the session, so both must be as before after an export that succeeds, one that keeps
// the file and one that fails.
TEST_F(ExportActionTest, JpegSizeSchemeAndSmallSurfacesAreTheActionsOnly) {
  // The model is shown in the current window, as while a list runs on it.
  int window = -1;
  ASSERT_EQ(ProObjectwindowMdlnameCreate(u"BLOCK", PRO_MDL_PART, &window), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProWindowActivate(window), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProConfigoptSet(u"skip_small_surfaces", u"YES"), PRO_TK_NO_ERROR);
  EXPECT_EQ(run(into(u"exportjpg", u"3", u"big",
                     u"height=\"1000\" width=\"1500\" colorscheme=\"true\" refit=\"true\"")),
            0);
  ASSERT_EQ(host::session().exports.size(), 1u) << zamtest::logText();
  const auto& record = host::session().exports[0];
  // Width comes first in the record, although the action names the height first.
  EXPECT_EQ(record.options["pixels"], nlohmann::json({1500, 1000}));
  EXPECT_EQ(record.options["dpi"], 100);
  EXPECT_EQ(record.options["alternateColorScheme"], true);
  EXPECT_EQ(record.options["refits"], 1);
  const std::string bytes = zamtest::readFile(out_ + "/big.jpg");
  // The first three bytes of a JPEG file, so the output is a real picture and not just a file with
  // that extension.
  EXPECT_EQ(bytes.substr(0, 3), "\xFF\xD8\xFF");
  EXPECT_FALSE(host::session().alternateColorScheme);
  ProPath value{};
  ASSERT_EQ(ProConfigoptionGet(u"skip_small_surfaces", value), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(value), u"YES");

  // Kept file: the scheme the action switched on is off again.
  EXPECT_EQ(run(into(u"exportjpg", u"3", u"big", u"height=\"100\" width=\"100\" colorscheme=\"true\"")),
            0);
  EXPECT_EQ(host::session().exports.size(), 1u);
  EXPECT_FALSE(host::session().alternateColorScheme);

  // A size that is no number reaches the host as 0, which it refuses: a failure line.
  EXPECT_EQ(run(into(u"exportjpg", u"3", u"nosize", u"height=\"tall\" width=\"100\"")), 0);
  EXPECT_EQ(logCount("Fehler occured while export as jpg"), 1u);
  EXPECT_FALSE(sys::fileExists(out_ + "/nosize.jpg"));
  // Read again after the failed export, since the option must come back on that path as well.
  ASSERT_EQ(ProConfigoptionGet(u"skip_small_surfaces", value), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(value), u"YES");
}

TEST_F(ExportActionTest, TiffPrintModesAndSheetSizes) {
  // Two drawings share these sheets and differ only in the current one: "plan" stands on the A3
  // sheet and "wide" on the one of 20 by 12.5. A difference in paper between them therefore comes
  // from the current sheet.
  const nlohmann::json sheets = nlohmann::json::array(
      {{{"size", "A3"}}, {{"size", "variable"}, {"width", 20.0}, {"height", 12.5}}});
  host::ModelBuilder(u"plan", host::kDrawing).content("sheets", sheets).content("currentSheet", 1)
      .writeFile(models_);
  host::ModelBuilder(u"wide", host::kDrawing).content("sheets", sheets).content("currentSheet", 2)
      .writeFile(models_);
  const ProMdl a3 = retrieve(u"plan", PRO_MDL_DRAWING);
  const ProMdl variable = retrieve(u"wide", PRO_MDL_DRAWING);
  const struct {
    std::u16string more;
    ProMdl model;
    // Modes 1 and 3 give colour mode 1, the others 2, and only mode 2 turns hidden edges on.
    // Without printmode the result equals mode 4.
    int colorMode, hiddenEdges, paper;
    // Paper width in inches: 420 mm for A3 is 16.54 and 297 mm for A4 is 11.69. varsize="true"
    // changes the paper size to variable but keeps the sheet's own 16.54.
    double width;
  } cases[] = {
      {u"", a3, 2, 0, PRO_PAPER_A3, 16.54},
      {u"printmode=\"1\"", a3, 1, 0, PRO_PAPER_A3, 16.54},
      {u"printmode=\"2\"", a3, 2, 1, PRO_PAPER_A3, 16.54},
      {u"printmode=\"3\"", a3, 1, 0, PRO_PAPER_A3, 16.54},
      {u"printmode=\"4\"", a3, 2, 0, PRO_PAPER_A3, 16.54},
      {u"varsize=\"true\"", a3, 2, 0, PRO_PAPER_VARIABLE, 16.54},
      {u"varsize=\"yes\"", a3, 2, 0, PRO_PAPER_A3, 16.54},
      {u"", variable, 2, 0, PRO_PAPER_VARIABLE, 20.0},
      // A part has no sheet: the printer's own paper (A4).
      {u"varsize=\"true\"", nullptr, 2, 0, PRO_PAPER_A4, 11.69},
  };
  // Gives each case a file of its own, p0, p1 and so on. With a shared name the second case would
  // find the file, keep it and record no export.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.more) + " " + std::to_string(n));
    host::session().exports.clear();
    // The null model of the last case becomes the fixture's part in run().
    EXPECT_EQ(run(into(u"exporttiff", u"3", u"p" + wide(std::to_string(n++)), c.more), c.model), 0);
    ASSERT_EQ(host::session().exports.size(), 1u) << zamtest::logText();
    const auto& options = host::session().exports[0].options;
    EXPECT_EQ(options["colorMode"], c.colorMode);
    EXPECT_EQ(options["hiddenEdges"], c.hiddenEdges);
    EXPECT_EQ(options["lineWeight"], 3);
    EXPECT_EQ(options["rotate"], 0);
    EXPECT_EQ(options["mirror"], 0);
    EXPECT_EQ(options["paper"]["size"], c.paper);
    EXPECT_EQ(options["paper"]["width"], c.width);
  }
  // The current sheet's paper when the size is not variable.
  ASSERT_EQ(ProConfigoptSet(u"skip_small_surfaces", u"YES"), PRO_TK_NO_ERROR);
  host::session().exports.clear();
  clearLog();
  EXPECT_EQ(run(into(u"exporttiff", u"3", u"part"), nullptr), 0);
  EXPECT_EQ(logCount("m6"), 1u);
  EXPECT_EQ(logCount("m7"), 1u);
  ProPath value{};
  ASSERT_EQ(ProConfigoptionGet(u"skip_small_surfaces", value), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(value), u"YES");

  host::injectFailure("ProPrintExecute", PRO_TK_GENERAL_ERROR);
  // The drawing is the one that printed without trouble above, so the failure can only come from
  // the injected result, whose code -1 must appear in the log.
  EXPECT_EQ(run(into(u"exporttiff", u"3", u"failed"), a3), 0);
  EXPECT_EQ(logCount("Fehler occured while export as tiff"), 1u);
  EXPECT_EQ(logCount("Error -1"), 1u);
}

// The return value tells the refusals apart: 1 for a version the action does not have, 2 for a
// model type the filter rejects. Only the second logs the cancel line, so it is counted once.
TEST_F(ExportActionTest, VersionFilterAndRetiredExportSet) {
  EXPECT_EQ(run(into(u"exportStep", u"3", u"v")), 1);
  EXPECT_EQ(run(u"type=\"exportStep\" version=\"4\" forPRT=\"false\" folder=\"" + wide(out_) +
                u"\" file=\"f\""),
            2);
  EXPECT_EQ(logCount("Action canceled, because filter returns false"), 1u);
  EXPECT_TRUE(host::session().exports.empty());
  // Taken after the refused exports, so the comparison at the end covers the two export-set calls
  // alone.
  const int counted = zam::getExecutedActionCount();

  // The retired export set says so, whatever the filter would say, and counts nothing.
  EXPECT_EQ(run(u"type=\"exportset\" version=\"3\" forPRT=\"false\""), 0);
  // Another version is still turned away with 1, while the call before it returned 0 in spite of
  // forPRT="false".
  EXPECT_EQ(run(u"type=\"exportset\" version=\"4\""), 1);
  EXPECT_EQ(logCount("'Export Set' support ended with ZQ 4.1. Please remove this action or "
                     "downgrade to 4.1."),
            1u);
  const auto lines = runLogLines();
  // Compares whole lines, so the spacing has to match exactly.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "0    0 Export set"), 2);
  EXPECT_EQ(zam::getExecutedActionCount(), counted);
}

TEST_F(ExportActionTest, AModelValueThatLeadsOutOfTheFolderExportsNothing) {
  // The parameter's value climbs one level up. Put into a file name through %X%, it would place
  // the file beside out/ instead of in it.
  host::Model& m = host::ModelBuilder(u"climber", host::kPart)
                       .content("parameters", nlohmann::json::array(
                                                  {{{"name", "X"}, {"value", "../ESCAPED"}}}))
                       .add();
  const ProMdl model = reinterpret_cast<ProMdl>(&m);
  // STEP replaces or adds an extension and STL takes the name as it is, so the two build their
  // paths by different rules and both must refuse.
  for (const char16_t* type : {u"exportStep", u"exportStl"}) {
    SCOPED_TRACE(zam::toUtf8(type));
    EXPECT_EQ(run(into(type, u"4", u"%X%"), model), 0);
  }
  EXPECT_EQ(logCount("leads out of its folder"), 2u);
  EXPECT_TRUE(host::session().exports.empty());
  // Checks the folder as well as the places outside it, so the file was not simply written under
  // another name.
  EXPECT_TRUE(sys::listDirectory(temp_.path() + "/out").empty());
  for (const char* escaped : {"ESCAPED.stp", "ESCAPED.stl", "ESCAPED"})
    EXPECT_FALSE(sys::fileExists(temp_.file(escaped))) << escaped;
  // The list's own ".." still works.
  EXPECT_EQ(run(into(u"exportStep", u"4", u"../own"), model), 0);
  EXPECT_TRUE(sys::fileExists(temp_.file("own.stp")));
}

// A folder or a name that is empty, as written or once substituted, refuses the export:
// joined, they would name a file in the file-system root or one called ".stp".
TEST_F(ExportActionTest, AnEmptyFolderOrNameRefusesTheExport) {
  // The parameter exists but is empty, so %NONE% is substituted successfully and leaves nothing.
  host::Model& m = host::ModelBuilder(u"blank", host::kPart)
                       .content("parameters", nlohmann::json::array({{{"name", "NONE"}, {"value", ""}}}))
                       .add();
  const ProMdl model = reinterpret_cast<ProMdl>(&m);
  const struct {
    const char16_t* type;
    const char16_t* version;
    const char16_t* nameAttribute;
    const char16_t* more;
  } types[] = {
      {u"exportStep", u"4", u"file", u""},        {u"exportiges", u"3", u"file", u"solids=\"true\""},
      {u"exportStl", u"4", u"file", u""},         {u"exportNeutral", u"4", u"file", u""},
      {u"exportjpg", u"3", u"exportname", u""},   {u"exporttiff", u"3", u"exportname", u""},
  };
  // An attribute that is empty as written is reported by name, while one that becomes empty
  // through %NONE% gets "could not be built". The last target has no folder attribute at all: the
  // export may then use the model's folder, but an empty name is still refused.
  const struct {
    std::u16string folder, name;
    const char* logged;
  } targets[] = {
      {u"folder=\"\"", u"=\"x\"", "The export has no folder"},
      {u"folder=\"%NONE%\"", u"=\"x\"", "could not be built"},
      {u"folder=\"" + wide(out_) + u"\"", u"=\"\"", "The export has no file name"},
      {u"folder=\"" + wide(out_) + u"\"", u"=\"%NONE%\"", "could not be built"},
      {u"", u"=\"\"", "The export has no file name"},
  };
  // Each type meets each target, which makes 30 refusals; clearing the log each time makes the
  // count of one hold for a single refusal.
  for (const auto& t : types) {
    for (const auto& target : targets) {
      const std::u16string attributes = u"type=\"" + std::u16string(t.type) + u"\" version=\"" + t.version +
                                        u"\" forPRT=\"true\" " + target.folder + u" " + t.nameAttribute +
                                        target.name + u" " + t.more;
      SCOPED_TRACE(narrow(attributes));
      clearLog();
      EXPECT_EQ(run(attributes, model), 0);
      EXPECT_EQ(logCount(target.logged), 1u) << zamtest::logText();
      EXPECT_TRUE(host::session().exports.empty());
    }
  }
  EXPECT_TRUE(sys::listDirectory(out_).empty());
  // The names that would appear in the file-system root if an empty folder or an empty name were
  // joined after all, one for each extension rule.
  for (const char* stray : {"/x.stp", "/x.igs", "/x", "/x.neu", "/x.jpg", "/x_1.tiff", "/.stp", "/.igs"})
    EXPECT_FALSE(sys::fileExists(stray)) << stray;
}

TEST_F(ExportActionTest, PathsThatCannotBeBuiltOrWrittenExportNothing) {
  // 300 characters exceed the limit whatever the folder is: a ProPath holds 260 characters, the
  // terminator included.
  const std::u16string longName(300, u'n');
  EXPECT_EQ(run(into(u"exportStep", u"4", longName)), 0);
  EXPECT_EQ(logCount("The export path is longer than 259 characters"), 1u);
  // A name that grows past a path's length must not become a file called "FAILURE".
  std::u16string growing;
  // As written this is only 90 characters; it exceeds the limit once the ten placeholders have
  // been replaced. The length therefore has to be checked after substitution too.
  for (int i = 0; i < 10; ++i) growing += u"@mdlpath@";
  EXPECT_EQ(run(into(u"exportiges", u"3", growing, u"solids=\"true\"")), 0);
  EXPECT_EQ(run(into(u"exportStl", u"4", growing)), 0);
  EXPECT_EQ(logCount("could not be built"), 2u);
  // A folder that does not exist is the host's to refuse: the failure line says so.
  EXPECT_EQ(run(u"type=\"exportsat\" version=\"3\" forPRT=\"true\" solids=\"true\" folder=\"" +
                wide(out_) + u"/none\" file=\"s\""),
            0);
  EXPECT_EQ(logCount("Failure occured while export to sat"), 1u);
  EXPECT_TRUE(host::session().exports.empty());
  EXPECT_TRUE(sys::listDirectory(out_).empty());
  // A relative name, so this looks in the process's working directory, where a failure text used
  // as a path would have created the file.
  EXPECT_FALSE(sys::fileExists("FAILURE"));
  EXPECT_FALSE(sys::fileExists("FAILURE.stp"));
}

}  // namespace
