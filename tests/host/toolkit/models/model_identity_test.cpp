// The host's model names and files: rename, copy and backup, components that follow a
// rename, feature removal with children, component exchange.
#include <gtest/gtest.h>

#include "session/builder.h"
#include "session/identity.h"
#include "session/model_files.h"
#include "support/model_handle.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "system/files.h"
#include "toolkit/toolkit.h"

namespace {

using zamtest::handle;

// Points the session's working directory at the test's temporary folder, so saves and copies made
// by bare name land there and a test can compare the folder's listing as a whole.
class HostIdentityTest : public zamtest::HostTest {
 protected:
  // The base class sets up first and the working directory is written after it, so that nothing in
  // the base set-up can replace the value.
  void SetUp() override {
    HostTest::SetUp();
    host::session().workingDirectory = temp_.path();
  }
};

// The session finds models by name through an index rather than a search; every way a
// name comes and goes must show in the next look-up.
TEST_F(HostIdentityTest, LookUpByNameFollowsRenamesErasuresAndANameGivenTwice) {
  // Models put in by a builder live in this session, and the look-ups below are compared by
  // address: what counts is which object is found, not just that a name matches.
  host::Session& s = host::session();
  host::Model& bolt = host::ModelBuilder(u"bolt", host::kPart).add();
  host::Model& boltAssembly = host::ModelBuilder(u"bolt", host::kAssembly).add();
  // Case does not matter in a look-up, and the type is part of the key: both models were built as
  // "bolt", yet "Bolt" as a part and "BOLT" as an assembly give two different objects.
  EXPECT_EQ(s.findModel(u"Bolt", host::kPart), &bolt);
  EXPECT_EQ(s.findModel(u"BOLT", host::kAssembly), &boltAssembly);
  EXPECT_EQ(s.findModel(u"nut", host::kPart), nullptr);

  // A rename has to take the old key out of the index as well as put the new one in, or the part
  // would still answer to "bolt".
  ASSERT_EQ(ProMdlnameRename(handle(bolt), u"nut"), PRO_TK_NO_ERROR);
  EXPECT_EQ(s.findModel(u"nut", host::kPart), &bolt);
  EXPECT_EQ(s.findModel(u"bolt", host::kPart), nullptr) << "the old name is free";
  // The freed name goes to another model at once. An entry left over from before the rename would
  // show here as the address of the first bolt.
  host::Model& newBolt = host::ModelBuilder(u"bolt", host::kPart).add();
  EXPECT_EQ(s.findModel(u"bolt", host::kPart), &newBolt);

  // The holder of the name is erased and the first model takes the name back. A stale entry would
  // either make this rename fail as taken or leave the look-up with a pointer to an erased model.
  ASSERT_EQ(ProMdlErase(handle(newBolt)), PRO_TK_NO_ERROR);
  EXPECT_EQ(s.findModel(u"bolt", host::kPart), nullptr);
  ASSERT_EQ(ProMdlnameRename(handle(bolt), u"bolt"), PRO_TK_NO_ERROR);
  EXPECT_EQ(s.findModel(u"bolt", host::kPart), &bolt) << "renamed back";
  EXPECT_EQ(s.findModel(u"nut", host::kPart), nullptr);

  // A builder may put a second model of a name into the session: the first is found
  // while it is there, the second once the first is gone.
  host::Model& second = host::ModelBuilder(u"bolt", host::kPart).add();
  EXPECT_EQ(s.findModel(u"bolt", host::kPart), &bolt);
  // After this call the reference to the first bolt must not be used any more; the look-up that
  // follows compares with the second one.
  ASSERT_EQ(ProMdlErase(handle(bolt)), PRO_TK_NO_ERROR);
  EXPECT_EQ(s.findModel(u"bolt", host::kPart), &second);
}

// Runs one part through a table of new names. A name can be taken by a model in the session or by
// a file in the working directory, and malformed names are refused with a different status.
TEST_F(HostIdentityTest, RenameRefusesTakenAndInvalidNames) {
  host::Model& bolt = host::ModelBuilder(u"bolt", host::kPart).add();
  host::ModelBuilder(u"screw", host::kPart).add();
  host::ModelBuilder(u"screw", host::kAssembly).add();
  // This model is written to disk without being added to the session, so the refusal of "nut"
  // shows that a rename also looks at the files in the working directory.
  host::ModelBuilder(u"nut", host::kPart).writeFile(temp_.path());
  // The long name has 32 characters, one more than fits in a ProName beside its terminator.
  // "SCREW" is refused like "screw", while "Bolt" passes because the model that holds this name is
  // the one being renamed.
  const struct {
    const char16_t* name;
    ProError status;
  } cases[] = {
      {u"screw", PRO_TK_E_FOUND},  {u"SCREW", PRO_TK_E_FOUND},  {u"nut", PRO_TK_E_FOUND},
      {u"", PRO_TK_BAD_INPUTS},    {u"a.b", PRO_TK_BAD_INPUTS}, {u"a b", PRO_TK_BAD_INPUTS},
      {u"../x", PRO_TK_BAD_INPUTS}, {u"a2345678901234567890123456789012", PRO_TK_BAD_INPUTS},
      {u"Bolt", PRO_TK_NO_ERROR},  // its own name in another case
  };
  // The same part serves all rows: a refused rename leaves its name alone and the accepted one
  // gives it the name it has, so no row depends on an earlier one.
  for (const auto& c : cases) {
    SCOPED_TRACE(sys::utf16ToUtf8(c.name));
    EXPECT_EQ(ProMdlnameRename(handle(bolt), c.name), c.status);
    // Names are kept in upper case, so the accepted "Bolt" also reads back as "BOLT".
    EXPECT_EQ(bolt.name, u"BOLT");
  }
}

TEST_F(HostIdentityTest, RenameMovesFilesAtTheNextSaveAndComponentsFollow) {
  host::Model& bolt = host::ModelBuilder(u"bolt", host::kPart).add();
  // Two saves leave bolt.prt.1 and bolt.prt.2, giving the rename more than one version to carry
  // along.
  ASSERT_EQ(ProMdlSave(handle(bolt)), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProMdlSave(handle(bolt)), PRO_TK_NO_ERROR);
  // Both components name "bolt", feature 3 as a part and feature 4 as an assembly. No assembly of
  // that name is in the session; the entry merely refers to one.
  host::Model& a1 = host::ModelBuilder(u"a1", host::kAssembly)
                        .component(3, u"bolt", host::kPart)
                        .component(4, u"bolt", host::kAssembly)
                        .add();
  // The rename also goes through the other models of the session and rewrites the references that
  // match in both name and type.
  ASSERT_EQ(ProMdlnameRename(handle(bolt), u"pin"), PRO_TK_NO_ERROR);
  EXPECT_EQ(host::componentOf(a1, 3)->model, u"PIN");
  EXPECT_EQ(host::componentOf(a1, 4)->model, u"BOLT") << "another type is another model";
  // The feature that carries component 3 takes the new name too, and the assembly counts as
  // modified because its stored content now differs.
  EXPECT_EQ(a1.features[0].name, u"PIN");
  EXPECT_TRUE(a1.modified);
  // Until the save the files keep the old name.
  EXPECT_TRUE(sys::fileExists(temp_.file("bolt.prt.2")));
  // This save moves versions 1 and 2 to the new name and then writes version 3. Comparing the
  // whole folder also proves that no file under the old name stays behind.
  ASSERT_EQ(ProMdlSave(handle(bolt)), PRO_TK_NO_ERROR);
  EXPECT_EQ(sys::listDirectory(temp_.path()),
            (std::vector<std::string>{"pin.prt.1", "pin.prt.2", "pin.prt.3"}));
}

TEST_F(HostIdentityTest, CopyWritesANewFileOnlyForAFreeName) {
  host::Model& bolt = host::ModelBuilder(u"bolt", host::kPart).feature(1, 917, u"HOLE").add();
  // The first copy creates the file that makes the second one fail. The third fails although bolt
  // has no file at all: a name held in the session counts as taken as well.
  EXPECT_EQ(ProMdlnameCopy(handle(bolt), u"bolt2"), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProMdlnameCopy(handle(bolt), u"bolt2"), PRO_TK_E_FOUND);
  EXPECT_EQ(ProMdlnameCopy(handle(bolt), u"bolt"), PRO_TK_E_FOUND);
  // The copy is read from disk because copying does not bring it into the session, which still
  // holds one model at the end. Its name inside the file must be the new one, not that of the
  // source.
  auto copy = host::loadModelFile(temp_.path(), "bolt2.prt", nullptr);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name, u"BOLT2");
  EXPECT_EQ(copy->features.size(), 1u);
  EXPECT_EQ(host::session().models.size(), 1u);
}

TEST_F(HostIdentityTest, BackupMovesTheOriginAndReportsBadFolders) {
  host::Model& bolt = host::ModelBuilder(u"bolt", host::kPart).add();
  // A folder of its own below the working directory, so that a backup written to the wrong place
  // would be noticed.
  const std::string other = temp_.path() + "/other";
  sys::createDirectory(other);
  const std::u16string wide = sys::utf8ToUtf16(other);
  ASSERT_EQ(ProMdlnameBackup(handle(bolt), wide.c_str()), PRO_TK_NO_ERROR);
  EXPECT_TRUE(sys::fileExists(other + "/bolt.prt.1"));
  // The origin reads back as the full path with the version number, and it now lies in the backup
  // folder.
  ProPath origin{};
  ASSERT_EQ(ProMdlOriginGet(handle(bolt), origin), PRO_TK_NO_ERROR);
  EXPECT_EQ(sys::utf16ToUtf8(origin), other + "/bolt.prt.1");
  // A folder that does not exist and a folder that cannot be written to are told apart by their
  // status.
  EXPECT_EQ(ProMdlnameBackup(handle(bolt), u"/no/such/folder"), PRO_TK_INVALID_DIR);
  // With writing denied a further backup fails, and the listing must still show version 1 alone: a
  // failed backup leaves no partial file.
  sys::denyWrites(other);
  EXPECT_EQ(ProMdlnameBackup(handle(bolt), wide.c_str()), PRO_TK_CANT_WRITE);
  EXPECT_EQ(sys::listDirectory(other), (std::vector<std::string>{"bolt.prt.1"}));
}

TEST_F(HostIdentityTest, FeatureDeleteTakesChildrenOnlyWhenAsked) {
  host::Model& m = host::ModelBuilder(u"block", host::kAssembly)
                       .feature(1, 917, u"BASE")
                       .component(2, u"bolt", host::kPart)
                       .add();
  // Makes the component, feature 2, a child of feature 1. The link is set by hand after building
  // and is what the deletion below has to follow.
  m.features[1].data = {{"parents", {1}}};
  int ids[] = {1};
  // Without options a feature that has children is refused as a whole, so both features are still
  // there afterwards.
  EXPECT_EQ(ProFeatureDelete(handle(m), ids, 1, nullptr, 0), PRO_TK_SUPP_PARENTS);
  EXPECT_EQ(m.features.size(), 2u);
  // With the clip option the children go along: asking for feature 1 alone removes feature 2 as
  // well and leaves the list empty.
  ProFeatureDeleteOptions clip = PRO_FEAT_DELETE_CLIP;
  EXPECT_EQ(ProFeatureDelete(handle(m), ids, 1, &clip, 1), PRO_TK_NO_ERROR);
  EXPECT_TRUE(m.features.empty());
  EXPECT_FALSE(host::componentOf(m, 2)) << "a deleted component leaves the component list";
}

TEST_F(HostIdentityTest, InterchangeKeepsTheModelType) {
  host::Model& a = host::ModelBuilder(u"a", host::kAssembly).component(5, u"bolt", host::kPart).add();
  host::Model& pin = host::ModelBuilder(u"pin", host::kPart).add();
  host::Model& sub = host::ModelBuilder(u"sub", host::kAssembly).add();
  // The path holds the component ids that lead from the top assembly to the component. One step is
  // enough here, since component 5 sits directly in the assembly.
  int* path = nullptr;
  ProArrayAlloc(0, sizeof(int), 1, reinterpret_cast<void**>(&path));
  int id = 5;
  // Index -1 appends. The array is passed by address because adding an element may move it.
  ProArrayObjectAdd(reinterpret_cast<void**>(&path), -1, 1, &id);
  // An assembly cannot take the place of a part. The refusal comes first and must leave the
  // component as it was, so that the exchange with the other part can still succeed.
  EXPECT_EQ(ProAssemblyAutointerchange(handle(a), path, handle(sub)), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProAssemblyAutointerchange(handle(a), path, handle(pin)), PRO_TK_NO_ERROR);
  EXPECT_EQ(host::componentOf(a, 5)->model, u"PIN");
  ProArrayFree(reinterpret_cast<void**>(&path));
}

}  // namespace

namespace {

TEST_F(HostIdentityTest, HandWrittenContentOfTheWrongKindIsIgnoredNotFatal) {
  // The component list holds an object with a text as feature id and a number as model, then a
  // bare number, then an object without a model. The dimension list mixes an object with a text
  // where a flag belongs and a bare string.
  host::Model& a = host::ModelBuilder(u"a", host::kAssembly)
                       .feature(1, 1000, u"X")
                       .content("components", {{{"feature", "1"}, {"model", 5}}, 7, {{"feature", 1}}})
                       .content("dimensions", {{{"id", "d"}, {"reference", "yes"}}, "d2"})
                       .add();
  host::Model& bolt = host::ModelBuilder(u"bolt", host::kPart).add();
  ProFeature component{PRO_FEATURE, 1, handle(a)};
  ProName name{};
  ProMdlType type{};
  // Feature 1 exists, but none of the malformed entries gives it a model, so it does not count as
  // a component.
  EXPECT_EQ(ProAsmcompMdlMdlnameGet(&component, &type, name), PRO_TK_BAD_INPUTS);
  // A rename looks for components that follow it, so it has to step over these entries. A JSON
  // type error thrown on the way would fail the test.
  EXPECT_EQ(ProMdlnameRename(handle(bolt), u"pin"), PRO_TK_NO_ERROR);
  // As the current model the assembly stays in the session through the erasure; its handle is
  // needed again for the dimension visit.
  host::session().currentModel = &a;
  EXPECT_EQ(ProMdlEraseNotDisplayed(), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProSolidDimensionVisit(handle(a), PRO_B_FALSE,
                                   [](ProDimension*, ProError, ProAppData) { return PRO_TK_NO_ERROR; },
                                   nullptr, nullptr),
            PRO_TK_NO_ERROR);
}

}  // namespace

namespace {

TEST_F(HostIdentityTest, ComponentsWrittenInTheirFeatureDataFollowTooAndKeepModelsInSession) {
  // Built as a plain feature and not through the component call: the model it stands for is
  // written into the feature's own data on the next line.
  host::Model& a = host::ModelBuilder(u"a", host::kAssembly).feature(4, 1000, u"BOLT").add();
  a.features[0].data = {{"model", "BOLT"}, {"modelType", "part"}};
  host::Model& bolt = host::ModelBuilder(u"bolt", host::kPart).add();
  // Nothing refers to this part. It is the counterpart that shows the erasure really removes
  // something.
  host::ModelBuilder(u"other", host::kPart).add();
  ASSERT_EQ(ProMdlnameRename(handle(bolt), u"pin"), PRO_TK_NO_ERROR);
  // Both places that carry the name must follow: the model entry in the feature data and the name
  // of the feature itself.
  EXPECT_EQ(a.features[0].data["model"], "PIN");
  EXPECT_EQ(a.features[0].name, u"PIN");
  // The window makes the assembly a displayed model. PIN survives because this assembly uses it as
  // a component, while OTHER has neither a window nor a user and goes.
  host::session().windows.push_back(host::Window{1, &a});
  ASSERT_EQ(ProMdlEraseNotDisplayed(), PRO_TK_NO_ERROR);
  EXPECT_NE(host::session().findModel(u"PIN", host::kPart), nullptr);
  EXPECT_EQ(host::session().findModel(u"OTHER", host::kPart), nullptr);
}

}  // namespace

namespace {

// A component's entry is found through an index of the list kept beside it; after an edit
// of the list the next look-up answers what reading the list answers.
TEST_F(HostIdentityTest, ComponentLookUpFollowsEditsOfTheList) {
  using json = nlohmann::json;
  auto entry = [](int feature, const char* model) {
    return json{{"feature", feature}, {"model", model}, {"type", "part"}};
  };
  // One edit of the list and the answers wanted after it. The edit works directly on the JSON, so
  // no call tells the index that the list has changed.
  struct Case {
    const char* edit;
    void (*apply)(json& list);
    std::vector<std::pair<int, const char*>> expected;  // nullptr: no component
  };
  // Several edits keep the length at three, so comparing lengths alone would not reveal them.
  // Replacing the middle entry, for example, must make feature 2 vanish and feature 9 appear at
  // the same place.
  const Case cases[] = {
      {"an entry replaced in place by another feature",
       [](json& l) { l[1] = json{{"feature", 9}, {"model", "NUT"}, {"type", "part"}}; },
       {{2, nullptr}, {9, "NUT"}, {3, "PIN"}}},
      {"two entries swapped", [](json& l) { std::swap(l[0], l[2]); }, {{1, "BOLT"}, {3, "PIN"}}},
      {"a feature id changed in place", [](json& l) { l[0]["feature"] = 7; },
       {{1, nullptr}, {7, "BOLT"}, {2, "WASHER"}}},
      {"an entry erased and another appended, same length",
       [](json& l) {
         // The length goes from 3 to 2 and back to 3, while WASHER moves to place 0 and PIN to
         // place 1. Positions remembered from before would then give the wrong entry for feature
         // 3.
         l.erase(0);
         l.push_back(json{{"feature", 4}, {"model", "NUT"}, {"type", "part"}});
       },
       {{1, nullptr}, {4, "NUT"}, {3, "PIN"}}},
      {"the list replaced whole",
       [](json& l) { l = json::array({json{{"feature", 3}, {"model", "NUT"}, {"type", "part"}}}); },
       {{3, "NUT"}, {1, nullptr}}},
      {"a feature id given twice: the first entry answers",
       [](json& l) { l.push_back(json{{"feature", 2}, {"model", "NUT"}, {"type", "part"}}); },
       {{2, "WASHER"}, {3, "PIN"}}},
      {"an entry that is no object", [](json& l) { l[0] = 5; }, {{1, nullptr}, {3, "PIN"}}},
  };
  // Each case starts from a new model with the same three entries, so neither an edit nor an index
  // carries over to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    host::Model m;
    m.type = host::kAssembly;
    m.content["components"] = json::array({entry(1, "BOLT"), entry(2, "WASHER"), entry(3, "PIN")});
    for (int id : {1, 2, 3}) ASSERT_TRUE(host::componentOf(m, id));  // builds the index
    c.apply(m.content["components"]);
    // Features that should be gone are looked up as well as those that should be found: a stale
    // index can err by answering too much as well as too little.
    for (const auto& [id, model] : c.expected) {
      const auto ref = host::componentOf(m, id);
      if (!model) {
        EXPECT_FALSE(ref) << id;
      } else {
        ASSERT_TRUE(ref) << id;
        EXPECT_EQ(ref->model, sys::utf8ToUtf16(model)) << id;
      }
    }
  }
}

}  // namespace
