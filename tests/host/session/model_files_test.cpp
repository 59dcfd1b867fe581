/*
 * Saves, retrieves and erases models as numbered files in a temporary folder, and checks both the
 * session and the folder after each step. A test usually builds a model with ModelBuilder and
 * passes its address on as a ProMdl handle, so it can change fields directly and still go through
 * the toolkit calls. Files written by hand stand for what a user or another session left there.
 * The sys helpers beneath supply case folding, directory listing and the refusals that make reads
 * or writes fail on demand. Such a refusal lasts until it is cleared, so the order of calls within
 * a test matters.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "session/builder.h"
#include "session/model_files.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "system/files.h"
#include "toolkit/toolkit.h"

namespace {

using zamtest::HostTest;

class ModelFilesTest : public HostTest {};

TEST_F(ModelFilesTest, TwoSavesWriteTwoVersionsAndRetrieveAfterEraseLoadsTheNewest) {
  host::Model& bolt = host::ModelBuilder(u"bolt", host::kPart).feature(1, 917, u"DTM1").add();
  ProMdl handle = reinterpret_cast<ProMdl>(&bolt);
  ASSERT_EQ(ProMdlSave(handle), PRO_TK_NO_ERROR);
  // The second feature is the only difference between the two files, so the count of 2 after the
  // retrieve proves that version 2 was read and not version 1.
  bolt.features.push_back({2, 917, u"DTM2", 0, {}});
  ASSERT_EQ(ProMdlSave(handle), PRO_TK_NO_ERROR);
  EXPECT_TRUE(sys::fileExists(temp_.file("bolt.prt.1")));
  EXPECT_TRUE(sys::fileExists(temp_.file("bolt.prt.2")));

  // From here on neither `bolt` nor `handle` may be used, since the session has dropped the model.
  // The retrieved one is looked up afresh by name.
  ASSERT_EQ(ProMdlErase(handle), PRO_TK_NO_ERROR);
  EXPECT_TRUE(host::session().models.empty());
  EXPECT_TRUE(sys::fileExists(temp_.file("bolt.prt.2"))) << "erase leaves the files";

  ProMdl again = nullptr;
  // The name is asked for in capitals while the file is bolt.prt.2 in small letters, so the lookup
  // has to fold case before it reaches the folder.
  ASSERT_EQ(ProMdlRetrieve(u"BOLT", PRO_MDL_PART, &again), PRO_TK_NO_ERROR);
  ProName name{};
  ASSERT_EQ(ProMdlNameGet(again, name), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(name), u"BOLT");
  const host::Model* loaded = host::session().findModel(u"bolt", host::kPart);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->version, 2);
  EXPECT_EQ(loaded->features.size(), 2u);
}

// One case rule for names, files and windows: letters beyond ASCII fold with their
// partners, the rest of a text (and bytes that are no UTF-8) stays.
TEST_F(ModelFilesTest, NamesFoldCaseByOneRuleBeyondAscii) {
  // Each pair is checked in both directions. Digits and punctuation, as in a1-_., have to come
  // through unchanged.
  const struct {
    std::u16string small, capital;
  } pairs[] = {{u"teil_äöü", u"TEIL_ÄÖÜ"}, {u"ÿ", u"Ÿ"},       {u"łódź", u"ŁÓDŹ"}, {u"ĳ", u"Ĳ"},
               {u"αβγς", u"ΑΒΓΣ"},       {u"ώ", u"Ώ"},       {u"дом", u"ДОМ"},   {u"ёђ", u"ЁЂ"},
               {u"ѡҋӂӑ", u"ѠҊӁӐ"},        {u"a1-_.", u"A1-_."}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(sys::utf16ToUtf8(p.capital));
    EXPECT_EQ(sys::caseUpper(p.small), p.capital);
    // Greek has two small sigmas, σ and the word-final ς, and both have the capital Σ. Lowering
    // ΑΒΓΣ therefore gives αβγσ, not the αβγς it was raised from, and this pair alone does not
    // survive the round trip.
    EXPECT_EQ(sys::caseLower(p.capital), p.small == u"αβγς" ? u"αβγσ" : p.small);
    // This has to hold for the sigma pair too, although lowering its capital form does not give
    // back the small one.
    EXPECT_TRUE(sys::equalsCaseless(p.small, p.capital));
    // The UTF-8 overload must agree with the UTF-16 one, because file names use the first and
    // model names the second.
    EXPECT_EQ(sys::caseUpper(sys::utf16ToUtf8(p.small)), sys::utf16ToUtf8(p.capital));
  }
  // Letters whose partner is ASCII or lies elsewhere stay; so do bytes that are no UTF-8.
  EXPECT_EQ(sys::caseUpper(std::u16string(u"ßıſµ×÷")), u"ßıſµ×÷");
  EXPECT_EQ(sys::caseLower(std::u16string(u"İ")), u"İ");
  // C3 opens a two-byte sequence that 28 cannot continue, FF occurs nowhere in UTF-8, and the last
  // C3 is cut off by the end. The letters between them still fold. The literal is split before b
  // because a hex escape would take b as a further digit.
  EXPECT_EQ(sys::caseUpper(std::string("a\xC3\x28\xFF" "b\xC3")), "A\xC3\x28\xFF" "B\xC3");
  // Ignoring case does not mean ignoring accents.
  EXPECT_FALSE(sys::equalsCaseless(std::u16string(u"ä"), std::u16string(u"a")));

  // A model named by the rule lives in the file of its small letters, found by any case.
  temp_.write("teil_äö.prt.1", R"({"format": "zam-model", "name": "Teil_äÖ", "type": "part"})");
  ProMdl model = nullptr;
  ASSERT_EQ(ProMdlRetrieve(u"TEIL_ÄÖ", PRO_MDL_PART, &model), PRO_TK_NO_ERROR);
  ProName name{};
  ASSERT_EQ(ProMdlNameGet(model, name), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(name), u"TEIL_ÄÖ");
  // The handle and the model found by name are one object, whichever spelling asks for it.
  EXPECT_EQ(host::session().findModel(u"teil_äö", host::kPart), reinterpret_cast<host::Model*>(model));
  int window = -1;
  EXPECT_EQ(ProObjectwindowMdlnameCreate(u"Teil_Äö", PRO_MDL_PART, &window), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProMdlSave(model), PRO_TK_NO_ERROR);
  EXPECT_TRUE(sys::fileExists(temp_.file("teil_äö.prt.2")));
  ProPath origin{};
  ASSERT_EQ(ProMdlOriginGet(model, origin), PRO_TK_NO_ERROR);
  // The origin moves with the save: the model was read from version 1 and now belongs to the
  // version 2 just written.
  EXPECT_EQ(sys::utf16ToUtf8(origin), temp_.file("teil_äö.prt.2"));
}

// Keys of the file the host does not read come back with every save.
TEST_F(ModelFilesTest, KeysTheHostDoesNotReadAreSavedAgain) {
  // The foreign keys sit at different depths: a plain text and an object at the top level, and a
  // list inside "content", where the host keeps data of its own as well.
  temp_.write("note.prt.1", R"({"format": "zam-model", "name": "NOTE", "type": "part", "comment": "by hand",
                               "review": {"round": 2}, "content": {"mine": [1, 2]}})");
  ProMdl model = nullptr;
  ASSERT_EQ(ProMdlRetrieve(u"NOTE", PRO_MDL_PART, &model), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProMdlSave(model), PRO_TK_NO_ERROR);
  // The new file is parsed directly, not retrieved, so the check sees what is on disk and not what
  // the session remembers.
  const auto saved = nlohmann::json::parse(zamtest::readFile(temp_.file("note.prt.2")));
  EXPECT_EQ(saved["comment"], "by hand");
  EXPECT_EQ(saved["review"], nlohmann::json::parse(R"({"round": 2})"));
  EXPECT_EQ(saved["content"]["mine"], nlohmann::json::parse("[1, 2]"));
  EXPECT_EQ(saved["format"], "zam-model");
  EXPECT_EQ(saved["name"], "NOTE");
}

TEST_F(ModelFilesTest, NewestVersionIsFoundByNumberNotByName) {
  // Version 2 is written before the feature is added and version 10 after it, so only the newer
  // file has a feature. Had version 2 been loaded, at(0) below would throw.
  host::ModelBuilder b(u"plate", host::kPart);
  b.writeFile(temp_.path(), 2);
  b.feature(5, 917, u"NEWEST").writeFile(temp_.path(), 10);
  // Sorted as text, plate.prt.10 comes before plate.prt.2 and plate.prt.9x comes last. Only a
  // comparison of whole numbers, with 9x left out, gives 10.
  temp_.write("plate.prt.9x", "not a version");
  EXPECT_EQ(host::newestVersion(temp_.path(), "plate.prt"), 10);
  ProMdl m = nullptr;
  ASSERT_EQ(ProMdlRetrieve(u"plate", PRO_MDL_PART, &m), PRO_TK_NO_ERROR);
  EXPECT_EQ(host::session().findModel(u"PLATE", host::kPart)->features.at(0).name, u"NEWEST");
}

// The host keeps the newest version of each name per folder instead of listing the
// folder on every retrieval; every change to the folder, the host's own or one made
// behind its back, must show in the next answer.
TEST_F(ModelFilesTest, NewestVersionFollowsEveryChangeOfTheFolder) {
  const std::string folder = temp_.path();
  const std::string sub = temp_.file("sub");
  // The content is a bare {} because only the names in the folder count here; none of these files
  // is retrieved.
  const auto writeVersion = [&](int n) { temp_.write("nut.prt." + std::to_string(n), "{}"); };
  const struct {
    const char* step;
    std::function<void()> change;
    int newest;
  } steps[] = {
      {"none yet", [] {}, 0},
      {"written behind the host's back", [&] { writeVersion(3); }, 3},
      {"an older one beside it", [&] { writeVersion(2); }, 3},
      {"a name in capitals", [&] { temp_.write("NUT.PRT.7", "{}"); }, 7},
      {"the newest removed", [&] { sys::removeFile(temp_.file("NUT.PRT.7")); }, 3},
      {"renamed to a newer number",
       [&] { sys::renameFile(temp_.file("nut.prt.3"), temp_.file("nut.prt.12")); }, 12},
      {"moved out of the folder",
       [&] { sys::renameFile(temp_.file("nut.prt.12"), temp_.file("elsewhere")); }, 2},
      {"a saved model",
       [&] {
         // The steps build on each other. By now only version 2 is left in the folder, so this
         // save takes number 3.
         host::Model& nut = host::ModelBuilder(u"nut", host::kPart).add();
         ASSERT_EQ(ProMdlSave(reinterpret_cast<ProMdl>(&nut)), PRO_TK_NO_ERROR);
       },
       3},
      {"the folder removed and made again",
       [&] {
         // An ASSERT inside a lambda leaves only the lambda, so after a failure here the loop
         // still goes on to its checks.
         ASSERT_TRUE(sys::removeTree(folder));
         ASSERT_TRUE(sys::createDirectory(folder));
         writeVersion(1);
       },
       1},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    s.change();
    // Asking after every step matters: it gives the host an answer to remember, which the next
    // change must then make stale.
    EXPECT_EQ(host::newestVersion(folder, "nut.prt"), s.newest);
    // A trailing slash and other letter case must lead to the same answer, not to a separate one
    // that misses changes.
    EXPECT_EQ(host::newestVersion(folder + "/", "NUT.prt"), s.newest) << "the same folder";
  }
  // A folder of the same name that replaced a watched one is another folder.
  ASSERT_TRUE(sys::createDirectory(sub));
  temp_.write("sub/nut.prt.5", "{}");
  // This question is what makes the host know the folder before it is removed and made again.
  EXPECT_EQ(host::newestVersion(sub, "nut.prt"), 5);
  ASSERT_TRUE(sys::removeTree(sub));
  ASSERT_TRUE(sys::createDirectory(sub));
  EXPECT_EQ(host::newestVersion(sub, "nut.prt"), 0);
  // The folder still holds nut.prt.1 from the last step, so the 0 comes from the refusal and not
  // from an empty folder.
  sys::denyReads(folder);
  EXPECT_EQ(host::newestVersion(folder, "nut.prt"), 0) << "a folder that cannot be read";
}

TEST_F(ModelFilesTest, InvalidFileFailsTheRetrieveNamesTheFileAndLeavesTheSession) {
  // This bystander is the one model the session must still hold after each failed retrieve.
  host::ModelBuilder(u"other", host::kAssembly).add();
  // A hundred thousand levels: reading, freeing or saving it recursively ends the host.
  const std::string deep = R"({"format":"zam-model","name":"BOLT","type":"part","content":{"x":)" +
                           std::string(100000, '[') + std::string(100000, ']') + "}}";
  // The number 18446744073709551615 is 2^64 - 1: it fits an unsigned 64-bit integer, but a cast to
  // int would turn it into -1 without a word. The entry for `deep` points into that string, which
  // therefore has to outlive the table.
  const struct {
    const char* content;
    const char* says;
  } cases[] = {
      {"{ not json", "bolt.prt.1"},
      {"[1, 2]", "not a JSON object"},
      {R"({"format":"zam-model","name":"BOLT","type":"blob"})", "not a known model type"},
      {R"({"format":"zam-model","type":"part"})", "\"name\""},
      {deep.c_str(), "nested deeper than 256 levels"},
      // Numbers that an int cannot hold are refused, never cast.
      {R"({"format":"zam-model","name":"BOLT","type":"part","features":[{"id":1,"type":9.2e96}]})",
       "\"type\" is not a whole number"},
      {R"({"format":"zam-model","name":"BOLT","type":"part","features":[{"id":18446744073709551615}]})",
       "\"id\" is not a whole number"},
      {R"({"format":"zam-model","name":"BOLT","type":"part","features":[{"type":917}]})", "has no \"id\""},
      {R"({"format":"zam-model","name":"BOLT","type":"part","features":[7]})", "not an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    temp_.write("bolt.prt.1", c.content);
    // Each case overwrites the same file and starts with an empty message area, so the single
    // message counted below belongs to this retrieve.
    host::session().messageArea.clear();
    ProMdl m = nullptr;
    EXPECT_EQ(ProMdlRetrieve(u"BOLT", PRO_MDL_PART, &m), PRO_TK_INVALID_FILE);
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(host::session().models.size(), 1u);
    ASSERT_EQ(host::session().messageArea.size(), 1u);
    const std::string message = sys::utf16ToUtf8(host::session().messageArea[0]);
    EXPECT_NE(message.find("bolt.prt.1"), std::string::npos) << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
  }
}

TEST_F(ModelFilesTest, MissingModelIsNotFound) {
  ProMdl m = nullptr;
  // A missing file has a status of its own, apart from the one for a file that is there but cannot
  // be read as a model.
  EXPECT_EQ(ProMdlRetrieve(u"NOPE", PRO_MDL_PART, &m), PRO_TK_E_NOT_FOUND);
}

TEST_F(ModelFilesTest, SaveThatCannotWriteLeavesTheEarlierVersionIntact) {
  host::Model& bolt = host::ModelBuilder(u"bolt", host::kPart).feature(1, 917, u"FIRST").add();
  ProMdl handle = reinterpret_cast<ProMdl>(&bolt);
  ASSERT_EQ(ProMdlSave(handle), PRO_TK_NO_ERROR);
  const std::string before = zamtest::readFile(temp_.file("bolt.prt.1"));

  sys::denyWrites(temp_.path());
  // With the name changed, a save that wrote over version 1 would show up in the comparison with
  // `before`.
  bolt.features[0].name = u"CHANGED";
  bolt.modified = true;
  EXPECT_EQ(ProMdlSave(handle), PRO_TK_CANT_WRITE);
  sys::clearFileRefusals();

  EXPECT_EQ(zamtest::readFile(temp_.file("bolt.prt.1")), before);
  EXPECT_FALSE(sys::fileExists(temp_.file("bolt.prt.2")));
  // The version number advances only with a file that was really placed; otherwise the model would
  // claim a version that does not exist.
  EXPECT_EQ(bolt.version, 1);
  EXPECT_TRUE(bolt.modified) << "a failed save does not mark the model saved";
  EXPECT_EQ(sys::listDirectory(temp_.path()).size(), 1u) << "no temporary file is left behind";
}

// Two sessions saving one model at once: the other session's version appears between
// this save's choice of a number and the placing of its file.
// A folder a file can be written into: it exists, is a folder, and neither the file
// system nor a refusal a test asked for stops writes there (also below a refused folder).
TEST_F(ModelFilesTest, WritableFoldersAreTheOnesNothingRefuses) {
  const std::string sub = temp_.file("sub");
  ASSERT_TRUE(sys::createDirectory(sub));
  const std::string file = temp_.write("plain.txt", "x");
  EXPECT_TRUE(sys::isWritableFolder(sub));
  EXPECT_TRUE(sys::isWritableFolder(sub + "/"));
  EXPECT_FALSE(sys::isWritableFolder(file));
  EXPECT_FALSE(sys::isWritableFolder(temp_.file("missing")));
  sys::denyWrites(temp_.path());
  EXPECT_FALSE(sys::isWritableFolder(temp_.path()));
  // The refusal was asked for the parent only, yet it covers the folder below it. Once it is
  // cleared, the same folder is writable again.
  EXPECT_FALSE(sys::isWritableFolder(sub));
  sys::clearFileRefusals();
  EXPECT_TRUE(sys::isWritableFolder(sub));
}

TEST_F(ModelFilesTest, ASaveNeverReplacesAVersionAnotherSessionJustWrote) {
  host::Model& bolt = host::ModelBuilder(u"bolt", host::kPart).feature(1, 917, u"OURS").add();
  ProMdl handle = reinterpret_cast<ProMdl>(&bolt);
  ASSERT_EQ(ProMdlSave(handle), PRO_TK_NO_ERROR);
  // The hook runs once, just before the save creates its file, and receives the path the save has
  // chosen. Writing there first takes bolt.prt.2 away, so the save has to move on to number 3
  // instead of replacing it.
  sys::beforeNextExclusiveCreation([](const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("{\"written by\":\"the other session\"}", f);
    std::fclose(f);
  });
  bolt.modified = true;
  ASSERT_EQ(ProMdlSave(handle), PRO_TK_NO_ERROR);
  EXPECT_EQ(zamtest::readFile(temp_.file("bolt.prt.2")), "{\"written by\":\"the other session\"}");
  ASSERT_TRUE(sys::fileExists(temp_.file("bolt.prt.3")));
  EXPECT_NE(zamtest::readFile(temp_.file("bolt.prt.3")).find("OURS"), std::string::npos);
  EXPECT_EQ(bolt.version, 3);
  // The exact listing also shows that the lost attempt at number 2 left no temporary file.
  EXPECT_EQ(sys::listDirectory(temp_.path()),
            (std::vector<std::string>{"bolt.prt.1", "bolt.prt.2", "bolt.prt.3"}));
}

TEST_F(ModelFilesTest, TemporaryFilesOfEndedSessionsAreSweptOthersStay) {
  // A temporary file carries the process id of its session after .tmp, and that id decides whether
  // it may go. This one belongs to the test itself, which is running.
  const std::string own = "bolt.prt.4.tmp" + std::to_string(::getpid());
  const std::string running = "bolt.prt.5.tmp1";  // init: always running
  // Linux gives out no process id as high as 999999999, so that file's session cannot be alive.
  // notes.tmp has no id at all and bolt.prt.2 is a proper version, so both stay.
  for (const std::string& name : {std::string("bolt.prt.3.tmp999999999"), own, running,
                                  std::string("notes.tmp"), std::string("bolt.prt.2")})
    temp_.write(name, "x");
  EXPECT_EQ(host::sweepStaleTemporaryFiles(temp_.path()), 1);
  EXPECT_EQ(sys::listDirectory(temp_.path()),
            (std::vector<std::string>{"bolt.prt.2", own, running, "notes.tmp"}));
}

TEST_F(ModelFilesTest, InjectedFailureAnswersWithoutTheEffect) {
  host::Model& bolt = host::ModelBuilder(u"bolt", host::kPart).add();
  host::injectFailure("ProMdlSave", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(ProMdlSave(reinterpret_cast<ProMdl>(&bolt)), PRO_TK_GENERAL_ERROR);
  // The injected status replaces the whole call, so no file may appear. The second save then works
  // as usual.
  EXPECT_FALSE(sys::fileExists(temp_.file("bolt.prt.1")));
  EXPECT_EQ(ProMdlSave(reinterpret_cast<ProMdl>(&bolt)), PRO_TK_NO_ERROR) << "only the next call";
}

TEST_F(ModelFilesTest, ErasedHandleIsRefused) {
  host::Model& bolt = host::ModelBuilder(u"bolt", host::kPart).add();
  ProMdl handle = reinterpret_cast<ProMdl>(&bolt);
  ASSERT_EQ(ProMdlErase(handle), PRO_TK_NO_ERROR);
  ProName name{};
  // The handle still holds the old address, so the call has to notice that the model is gone and
  // refuse it.
  EXPECT_EQ(ProMdlNameGet(handle, name), PRO_TK_BAD_INPUTS);
}

}  // namespace
