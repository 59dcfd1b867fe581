// Renaming, copying, replacing, saving and backing up models through action lists.
#include <gtest/gtest.h>

#include "support/action_run.h"
#include "foundation/settings/settings.h"
#include "session/builder.h"
#include "session/identity.h"
#include "session/model_files.h"
#include "support/model_handle.h"
#include "system/files.h"

namespace {

using zamtest::handle;
using zamtest::logHas;
using zamtest::runAction;
using zamtest::runActions;

// Models are written to real files in a working folder and retrieved from there, because renaming,
// saving and backing up are judged by the files and version numbers they leave. The session is
// global, so a test that resets it must set the working directory again.
class ModelIdentityTest : public zamtest::LoggedTest {
 protected:
  // The base class comes first, since the working folder is created inside its temporary
  // directory.
  void SetUp() override {
    LoggedTest::SetUp();
    work_ = temp_.path() + "/work";
    sys::createDirectory(work_);
    host::session().workingDirectory = work_;
  }
  // Writes a model file into the working folder and retrieves it.
  host::Model& retrieve(host::ModelBuilder builder) {
    // The file is written before the retrieval, so the model starts as version 1 with an origin
    // folder, which a model merely added to the session would lack. That is why the first save in
    // these tests writes version 2. Names are held in upper case in session: "bolt" becomes BOLT.
    builder.writeFile(work_);
    ProMdl m = nullptr;
    const auto& b = builder.model();
    EXPECT_EQ(ProMdlRetrieve(b.name.c_str(), static_cast<ProMdlType>(b.type), &m), PRO_TK_NO_ERROR);
    return *reinterpret_cast<host::Model*>(m);
  }
  // Has no slash at its end; the tests add "/" and the file name.
  std::string work_;
};

// The whole road: a part of an assembly is renamed, saved and backed up into another
// folder by one list; its files and the assembly's component follow the new name.
TEST_F(ModelIdentityTest, RenameSaveAndBackupOfAPartOfAnAssembly) {
  host::Model& bolt = retrieve(host::ModelBuilder(u"bolt", host::kPart));
  host::Model& assembly =
      retrieve(host::ModelBuilder(u"frame", host::kAssembly).component(7, u"bolt", host::kPart));
  const std::string backup = temp_.path() + "/backup";
  sys::createDirectory(backup);

  // The actions run in list order and each builds on the one before: the save uses the new name,
  // and the backup counts on from the version just saved. One status comes back per action.
  const auto statuses = runActions(
      u"<list>"
      u"<a type=\"renameModel\" version=\"3\" forPRT=\"true\" namec=\"1\" name_0=\"bolt.prt\" "
      u"newname_0=\"bolt_m8\"/>"
      u"<a type=\"saveModel\" version=\"3\" forPRT=\"true\"/>"
      u"<a type=\"backupAction\" version=\"3\" forPRT=\"true\" folder=\"" + zam::fromUtf8(backup) +
      u"\"/>"
      u"</list>",
      handle(bolt));
  EXPECT_EQ(statuses, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(bolt.name, u"BOLT_M8");
  // The save renamed the old file and wrote the next version under the new name.
  EXPECT_FALSE(sys::fileExists(work_ + "/bolt.prt.1"));
  EXPECT_TRUE(sys::fileExists(work_ + "/bolt_m8.prt.1"));
  // Versions run on across folders: the rename keeps 1, the save writes 2, the backup 3 in its own
  // folder, and tying the model back to its origin writes 4 here. Leaving out or moving a step
  // shifts all numbers after it.
  EXPECT_TRUE(sys::fileExists(work_ + "/bolt_m8.prt.2"));
  // The backup went into the other folder, then the model was tied back to its origin.
  EXPECT_TRUE(sys::fileExists(backup + "/bolt_m8.prt.3"));
  EXPECT_TRUE(sys::fileExists(work_ + "/bolt_m8.prt.4"));
  EXPECT_TRUE(host::sameFolder(bolt.originFolder, work_));
  EXPECT_TRUE(logHas("Renamed the model"));
  EXPECT_TRUE(logHas("saved"));
  EXPECT_TRUE(logHas("Exported"));
  EXPECT_TRUE(logHas("Model relocated"));

  // The assembly's component refers to the new name, in session and once saved.
  const auto ref = host::componentOf(assembly, 7);
  // Asserted, not merely expected, because the reference is dereferenced on the next line.
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->model, u"BOLT_M8");
  EXPECT_EQ(runAction(u"<a type=\"saveModel\" version=\"3\" forASM=\"true\"/>", handle(assembly)), 0);
  // The assembly's own file was version 1, so its first save is version 2. Reading the text shows
  // that the new part name reached the disk and not just the session.
  const std::string saved = zamtest::readFile(work_ + "/frame.asm.2");
  EXPECT_NE(saved.find("\"BOLT_M8\""), std::string::npos);
  // Retrieved again from its files, the assembly still finds its part.
  host::resetSession();
  // The reset also drops the working directory, and without it the files would not be found. From
  // here on nothing may rely on the models held in session before.
  host::session().workingDirectory = work_;
  ProMdl reread = nullptr;
  ASSERT_EQ(ProMdlRetrieve(u"frame", PRO_MDL_ASSEMBLY, &reread), PRO_TK_NO_ERROR);
  // The component is addressed by its feature id 7, the number it was built with.
  ProFeature component{PRO_FEATURE, 7, reread};
  ProName name{};
  ProMdlType type{};
  ASSERT_EQ(ProAsmcompMdlMdlnameGet(&component, &type, name), PRO_TK_NO_ERROR);
  ProMdl part = nullptr;
  // Works only if the name stored in the assembly and the renamed part file agree.
  EXPECT_EQ(ProMdlRetrieve(name, type, &part), PRO_TK_NO_ERROR);
}

TEST_F(ModelIdentityTest, RenameOntoAnExistingNameIsRefused) {
  host::Model& bolt = retrieve(host::ModelBuilder(u"bolt", host::kPart));
  // One model of that name in session, one only as a file in the origin folder.
  host::ModelBuilder(u"screw", host::kPart).add();
  host::ModelBuilder(u"nut", host::kPart).writeFile(work_);
  // Two taken names, each tried with and without the in-session option, make four attempts. A file
  // in the origin folder blocks the name even for a rename that would leave files alone.
  for (const char16_t* taken : {u"screw", u"nut"}) {
    SCOPED_TRACE(zam::toUtf8(taken));
    for (const char16_t* onlyInSession : {u"", u" onlyInSession=\"true\""}) {
      EXPECT_EQ(runAction(std::u16string(u"<a type=\"renameModel\" version=\"3\" forPRT=\"true\" "
                                         u"namec=\"1\" name_0=\"bolt.prt\" newname_0=\"") +
                              taken + u"\"" + onlyInSession + u"/>",
                          handle(bolt)),
                0);
    }
  }
  EXPECT_EQ(bolt.name, u"BOLT");
  EXPECT_TRUE(logHas("2(ERR)") &&
              logHas("Can't rename the model, possibly a model with the same name already exists"));
  EXPECT_TRUE(sys::fileExists(work_ + "/nut.prt.1"));
}

TEST_F(ModelIdentityTest, NamePairsChooseTheModelByPatternAndType) {
  // A pair applies when its pattern matches the name together with the extension, regardless of
  // case and with * as wildcard. The long name has 40 characters and keeps its first 31, the limit
  // for a model name.
  const struct {
    const char16_t* name0;
    const char16_t* newName0;
    int type;
    const char16_t* result;
  } cases[] = {
      {u"bolt.prt", u"bolt_m8", host::kPart, u"BOLT_M8"},
      {u"bolt.prt", u"bolt_m8", host::kAssembly, u"BOLT"},   // extension and type differ
      {u"bolt", u"bolt_m8", host::kPart, u"BOLT"},           // no dot selects nothing
      {u"BO*.PRT", u"b2", host::kPart, u"B2"},
      {u"bolt.prt", u"a234567890123456789012345678901234567890", host::kPart,
       u"A234567890123456789012345678901"},                  // cut to 31 characters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.name0));
    // Every row uses the name "bolt" again, so the session is emptied first, and the working
    // directory has to be set once more after that.
    host::resetSession();
    host::session().workingDirectory = work_;
    host::Model& m = host::ModelBuilder(u"bolt", c.type).add();
    // The count says two pairs but just pair 0 is given; the absent one is passed over without
    // harm.
    EXPECT_EQ(runAction(std::u16string(u"<a type=\"renameModel\" version=\"3\" forPRT=\"true\" "
                                       u"forASM=\"true\" namec=\"2\" name_0=\"") +
                            c.name0 + u"\" newname_0=\"" + c.newName0 + u"\"/>",
                        handle(m)),
              0);
    EXPECT_EQ(m.name, c.result);
  }
}

TEST_F(ModelIdentityTest, InSessionRenameLeavesTheFilesAlone) {
  host::Model& bolt = retrieve(host::ModelBuilder(u"bolt", host::kPart));
  runActions(u"<list><a type=\"renameModel\" version=\"3\" forPRT=\"true\" namec=\"1\" "
             u"name_0=\"bolt.prt\" newname_0=\"pin\" onlyInSession=\"true\"/>"
             u"<a type=\"saveModel\" version=\"3\" forPRT=\"true\"/></list>",
             handle(bolt));
  EXPECT_EQ(bolt.name, u"PIN");
  EXPECT_TRUE(sys::fileExists(work_ + "/bolt.prt.1"));
  // The old file stays and the save under the new name continues its count: bolt.prt.1 is followed
  // by pin.prt.2, not pin.prt.1.
  EXPECT_TRUE(sys::fileExists(work_ + "/pin.prt.2"));
}

TEST_F(ModelIdentityTest, CopyConsidersEveryPairAndRefusesATakenName) {
  host::Model& bolt = retrieve(host::ModelBuilder(u"bolt", host::kPart));
  host::ModelBuilder(u"taken", host::kPart).add();
  // The pairs have gaps in their numbers and no count is given, so the action may not stop at the
  // first missing slot. Slots 0 and 5 both match and give two copies, slot 7 matches another name,
  // and slot 9 matches but asks for a name already in session.
  EXPECT_EQ(runAction(u"<a type=\"copyModel\" version=\"3\" forPRT=\"true\" name_0=\"bolt.prt\" "
                      u"newname_0=\"bolt_a\" name_5=\"b*.prt\" newname_5=\"bolt_b\" "
                      u"name_7=\"nut.prt\" newname_7=\"bolt_c\" name_9=\"bolt.prt\" "
                      u"newname_9=\"taken\"/>",
                      handle(bolt)),
            0);
  EXPECT_TRUE(sys::fileExists(work_ + "/bolt_a.prt.1"));
  EXPECT_TRUE(sys::fileExists(work_ + "/bolt_b.prt.1"));
  EXPECT_FALSE(sys::fileExists(work_ + "/bolt_c.prt.1"));
  EXPECT_FALSE(sys::fileExists(work_ + "/taken.prt.1"));
  // Copying leaves the open model under its own name, unlike renaming.
  EXPECT_EQ(bolt.name, u"BOLT");
  EXPECT_TRUE(logHas("Can't copy the model, possibly a model with the same name already exists"));
  // The copies are not brought into session.
  EXPECT_EQ(host::session().findModel(u"BOLT_A", host::kPart), nullptr);
}

TEST_F(ModelIdentityTest, ReplaceExchangesMatchingComponentsAndRestoresTheSession) {
  // The replacement exists just as a file in the working folder and is not in session, so the
  // action has to retrieve it.
  host::ModelBuilder(u"screw_new", host::kPart).writeFile(work_);
  host::Model& assembly =
      retrieve(host::ModelBuilder(u"frame", host::kAssembly)
                   .component(1, u"screw", host::kPart)
                   .component(2, u"SCREW<SCREW_GEN>", host::kPart)
                   .component(3, u"washer", host::kPart));
  const std::string elsewhere = temp_.path();
  // The session is moved away from the folder that holds the new model. It must therefore be found
  // by way of the assembly's folder, and the user's directory has to be back afterwards.
  host::session().workingDirectory = elsewhere;
  host::session().configOptions[u"remember_replaced_components"] = {u"yes", true};
  // Names for a replacement carry no extension and ignore case. "Screw" equals component 1 as it
  // stands and component 2 by the part before "<", so both are exchanged. The second pair matches
  // no component and changes nothing.
  EXPECT_EQ(runAction(u"<a type=\"replaceModel\" version=\"3\" forASM=\"true\" name_0=\"Screw\" "
                      u"newname_0=\"screw_new\" name_1=\"missing\" newname_1=\"nowhere\"/>",
                      handle(assembly)),
            0);
  EXPECT_EQ(host::componentOf(assembly, 1)->model, u"SCREW_NEW");
  EXPECT_EQ(host::componentOf(assembly, 2)->model, u"SCREW_NEW");
  EXPECT_EQ(host::componentOf(assembly, 3)->model, u"WASHER");
  EXPECT_TRUE(host::sameFolder(host::session().workingDirectory, elsewhere));
  EXPECT_EQ(host::session().configOptions[u"remember_replaced_components"].value, u"yes");

  // A new model that cannot be found is logged; directory and option come back all the same.
  EXPECT_EQ(runAction(u"<a type=\"replaceModel\" version=\"3\" forASM=\"true\" name_0=\"washer\" "
                      u"newname_0=\"nowhere\"/>",
                      handle(assembly)),
            0);
  EXPECT_TRUE(logHas("Failure occured while retrieving model"));
  EXPECT_EQ(host::componentOf(assembly, 3)->model, u"WASHER");
  EXPECT_TRUE(host::sameFolder(host::session().workingDirectory, elsewhere));
  EXPECT_EQ(host::session().configOptions[u"remember_replaced_components"].value, u"yes");
}

// Each slot compares the whole instance name and its part before "<": a slot that
// tried the short form must not leave the name cut for the slots after it.
TEST_F(ModelIdentityTest, ReplaceComparesEverySlotWithTheWholeInstanceName) {
  host::ModelBuilder(u"bolt_m10", host::kPart).writeFile(work_);
  host::Model& assembly = retrieve(host::ModelBuilder(u"frame", host::kAssembly)
                                       .component(1, u"M8<BOLT>", host::kPart)
                                       .component(2, u"washer", host::kPart));
  // Slot 0 fails with both "M8<BOLT>" and "M8". If the cut name were kept, slot 1 would compare
  // "M8" with "m8<bolt>" and miss. The name washer_x also shows that WASHER is not matched by its
  // beginning alone.
  EXPECT_EQ(runAction(u"<a type=\"replaceModel\" version=\"3\" forASM=\"true\" name_0=\"washer_x\" "
                      u"newname_0=\"nowhere\" name_1=\"m8<bolt>\" newname_1=\"bolt_m10\"/>",
                      handle(assembly)),
            0);
  EXPECT_EQ(host::componentOf(assembly, 1)->model, u"BOLT_M10");
  EXPECT_EQ(host::componentOf(assembly, 2)->model, u"WASHER");
  EXPECT_TRUE(logHas("M8<BOLT> Replace me"));
}

TEST_F(ModelIdentityTest, BackupFailuresAndASingleBackup) {
  host::Model& bolt = retrieve(host::ModelBuilder(u"bolt", host::kPart));
  const std::string backup = temp_.path() + "/copies";
  sys::createDirectory(backup);
  // Without relocation the model stays tied to the backup folder, the opposite of the default,
  // where a further save brings it back to its origin. The backup is version 2, as the retrieved
  // file was version 1.
  EXPECT_EQ(runAction(u"<a type=\"backupAction\" version=\"3\" forPRT=\"true\" relocate=\"false\" "
                      u"folder=\"" + zam::fromUtf8(backup) + u"\"/>",
                      handle(bolt)),
            0);
  EXPECT_TRUE(sys::fileExists(backup + "/bolt.prt.2"));
  EXPECT_TRUE(host::sameFolder(bolt.originFolder, backup)) << "no relocation was asked for";
  EXPECT_FALSE(logHas("Model relocation"));

  // The target folder does not exist, and the action reports this instead of creating it.
  EXPECT_EQ(runAction(u"<a type=\"backupAction\" version=\"3\" forPRT=\"true\" relocate=\"false\" "
                      u"folder=\"" + zam::fromUtf8(temp_.path()) + u"/missing\"/>",
                      handle(bolt)),
            0);
  EXPECT_TRUE(logHas("The specified directory (path) is invalid."));
  // The folder exists but takes no files, which has to give a message of its own, different from
  // the one for a missing path.
  sys::denyWrites(backup);
  EXPECT_EQ(runAction(u"<a type=\"backupAction\" version=\"3\" forPRT=\"true\" relocate=\"false\" "
                      u"folder=\"" + zam::fromUtf8(backup) + u"\"/>",
                      handle(bolt)),
            0);
  EXPECT_TRUE(logHas("The system could not write to the specified directory."));
}

TEST_F(ModelIdentityTest, SaveFailureIsLogged) {
  host::Model& bolt = retrieve(host::ModelBuilder(u"bolt", host::kPart));
  // Set after the retrieval so that it hits the action's own save. The status is 0 all the same,
  // so the log line and the missing version 2 are what show the failure.
  host::injectFailure("ProMdlSave", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(runAction(u"<a type=\"saveModel\" version=\"3\" forPRT=\"true\"/>", handle(bolt)), 0);
  EXPECT_TRUE(logHas("failure while save"));
  EXPECT_FALSE(sys::fileExists(work_ + "/bolt.prt.2"));
}

}  // namespace

namespace {

TEST_F(ModelIdentityTest, BackupIntoThePackageFolderThenBackToTheOrigin) {
  host::Model& bolt = retrieve(host::ModelBuilder(u"bolt", host::kPart));
  const std::string package = temp_.path() + "/open_zpk/";
  sys::createDirectory(package);
  sys::createDirectory(package + "models");
  // The placeholder in the folder attribute is replaced by this setting with "models/" added
  // directly, so the path needs its slash at the end and the subfolder has to exist.
  zam::getSettings().unpackedPackageFolder = package;
  EXPECT_EQ(runAction(u"<a type=\"backupAction\" version=\"3\" forPRT=\"true\" "
                      u"folder=\"@project_dir@\"/>",
                      handle(bolt)),
            0);
  EXPECT_TRUE(sys::fileExists(package + "models/bolt.prt.2"));
  // No relocate attribute is given, so relocation takes place by default: version 2 goes to the
  // package and version 3 to the origin folder.
  EXPECT_TRUE(sys::fileExists(work_ + "/bolt.prt.3"));
  EXPECT_TRUE(host::sameFolder(bolt.originFolder, work_));
  EXPECT_TRUE(logHas("Export model to " + package + "models/"));
  EXPECT_TRUE(logHas("Model relocated"));
}

}  // namespace
