/*
 * Writes package archives, which are ZIP files, has them unpacked or listed, and checks the
 * resulting folder, the run log and the message area. An archive's modification time ties the
 * steps together: the stamp file in the unpacked folder is named after it, and a missing stamp or
 * required file leads to a new unpacking. Tests therefore set the time after writing an archive
 * and before asking for its stamp. Settings and package choices are shared by the whole program,
 * so the fixture points them at a temporary directory before each test. The refusal tests unpack a
 * good package first and then check that it survives a bad successor.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "engine/packages/packages.h"
#include "session/session.h"
#include "foundation/settings/configuration.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "support/run_log_reader.h"
#include "support/zip_builder.h"
#include "system/files.h"

namespace {

using zamtest::contains;
using zamtest::countOf;
using zamtest::packageEntries;
using zamtest::writeZip;
using zamtest::ZipEntries;

// Sets the archive's modification time to `seconds` since 1970 plus `millis`.
void setFileTime(const std::string& path, long seconds, long millis) {
  // The two entries are the access and the modification time, each in seconds and nanoseconds: 250
  // milliseconds become 250,000,000. The value must stay below 1000 milliseconds. Writing to the
  // file later would replace the time set here.
  timespec times[2] = {{seconds, millis * 1000000}, {seconds, millis * 1000000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Rewrites the checksum and the uncompressed size of `entry` in its local and central
// headers (both hold them as the run checksum, compressed size, size), as a damaged
// transfer or a hostile author would.
void patchEntryHeaders(const std::string& path, const std::string& entry, uint32_t crcXor,
                       uint32_t newSize) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  ASSERT_NE(archive, nullptr);
  zip_stat_t st;
  ASSERT_EQ(zip_stat(archive, entry.c_str(), 0, &st), 0);
  // Closes the archive without writing to it; the values needed are already copied into st.
  zip_discard(archive);
  // ZIP headers store these numbers with the low byte first, so on a machine with the same byte
  // order the array's memory is exactly the byte run to look for.
  const uint32_t fields[3] = {st.crc, static_cast<uint32_t>(st.comp_size),
                              static_cast<uint32_t>(st.size)};
  std::string bytes = zamtest::readFile(path);
  const std::string pattern(reinterpret_cast<const char*>(fields), sizeof fields);
  int patched = 0;
  for (size_t at = bytes.find(pattern); at != std::string::npos; at = bytes.find(pattern, at + 1)) {
    // The compressed size stays as it was, so the entry's data still has the length the headers
    // give. A crcXor of 0 leaves the checksum unchanged as well, and only the declared size is
    // then wrong.
    const uint32_t replaced[3] = {st.crc ^ crcXor, fields[1], newSize};
    std::memcpy(&bytes[at], replaced, sizeof replaced);
    ++patched;
  }
  // The changes are still only in memory here. Any other count means that a header was not found
  // or that unrelated bytes matched, and the test stops before it writes such an archive.
  ASSERT_EQ(patched, 2) << "local and central header";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

class PackagesTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    // Both folders end in a slash because names are appended to them directly. They must exist
    // before a test writes archives or unpacks.
    zam::Settings& s = zam::getSettings();
    s.packageFolder = temp_.path() + "/zpk/";
    s.tempFolder = temp_.path() + "/tmp/";
    sys::createDirectory(s.packageFolder);
    sys::createDirectory(s.tempFolder);
    // Clears what an earlier test in the same process selected, since neither the package folder
    // nor the choices belong to the fixture object.
    zam::resetPackageFolder();
    zam::packageChoices() = {};
  }

 public:
  // These helpers are public because the functions in the case tables call them through a
  // PackagesTest reference, which protected access would not allow from a test's own class.
  std::string archive(const std::string& name) const { return temp_.path() + "/zpk/" + name; }
  std::string unpacked(const std::string& package) const {
    return temp_.path() + "/tmp/open_zpk_" + package + "/";
  }
  // The path follows the archive's time at the moment of the call, so it changes after
  // setFileTime. For std.zpk at 1'700'000'000 seconds it is open_zpk_std/2023_11_14_22_13_20_0.
  // The archive must exist, as its time is dereferenced without a check.
  std::string stampOf(const std::string& name) const {
    return unpacked(name.substr(0, name.find(".zpk"))) +
           zam::stampNameOf(*sys::fileTimeMilliseconds(archive(name)));
  }
  // The fixed time makes the stamp name predictable, and later archives can be given a time that
  // is certain to differ.
  void writeGoodPackage(const std::string& name) {
    writeZip(archive(name), packageEntries({{"Rename.xml", "<list><h/><b/></list>"}}));
    setFileTime(archive(name), 1'700'000'000, 0);
  }
};

// Each case starts from a freshly unpacked folder, changes one thing, and checks both the decision
// and what the next extraction does. The marker file is not part of the package, so it survives if
// nothing is unpacked and disappears if the folder is replaced.
TEST_F(PackagesTest, UnpacksOnlyWhenTheFolderIsMissingIncompleteOrOlderThanTheArchive) {
  struct Case {
    const char* name;
    std::function<void(PackagesTest&)> change;
    zam::UnpackDecision decision;
  };
  const Case cases[] = {
      {"up to date", [](PackagesTest&) {}, zam::UnpackDecision::kUpToDate},
      {"stamp missing", [](PackagesTest& t) { sys::removeFile(t.stampOf("std.zpk")); },
       zam::UnpackDecision::kStampMissing},
      {"required file missing",
       [](PackagesTest& t) { sys::removeFile(t.unpacked("std") + "reports/readme.txt"); },
       zam::UnpackDecision::kRequiredFileMissing},
      // Rewritten in the same minute: only the seconds tell the two archives apart.
      {"archive newer", [](PackagesTest& t) { setFileTime(t.archive("std.zpk"), 1'700'000'007, 0); },
       zam::UnpackDecision::kStampMissing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sys::removeTree(unpacked("std"));
    writeGoodPackage("std.zpk");
    zam::extractPackage("std.zpk", 0);
    ASSERT_TRUE(sys::fileExists(stampOf("std.zpk")));
    // A file that only an unpacking from scratch removes.
    temp_.write("tmp/open_zpk_std/marker.txt", "user file");
    c.change(*this);
    // The stamp path is worked out after the change. For the newer archive it ends in 13_27_0
    // while the folder holds 13_20_0, so a newer archive shows up as a missing stamp and needs no
    // decision of its own.
    EXPECT_EQ(zam::decideUnpacking(unpacked("std"), stampOf("std.zpk")), c.decision);
    zam::extractPackage("std.zpk", 0);
    const bool unpackedAgain = !sys::fileExists(unpacked("std") + "marker.txt");
    EXPECT_EQ(unpackedAgain, c.decision != zam::UnpackDecision::kUpToDate);
    // Whatever was removed, the folder is complete after the second call and is the selected
    // package folder.
    EXPECT_TRUE(sys::fileExists(unpacked("std") + "reports/readme.txt"));
    EXPECT_TRUE(sys::fileExists(stampOf("std.zpk")));
    EXPECT_EQ(zam::getPackageFolder(), unpacked("std"));
  }
}

// Names are in UTC, without leading zeros, and end in the milliseconds: 1'700'000'007'250 is 7
// seconds and 250 milliseconds after the first case, which gives 27_250 in place of 20_0.
TEST_F(PackagesTest, StampNamesCarryTheSecondsAndTheMilliseconds) {
  const struct {
    int64_t milliseconds;
    const char* name;
  } cases[] = {
      {1'700'000'000'000, "2023_11_14_22_13_20_0"},
      {1'700'000'007'250, "2023_11_14_22_13_27_250"},
      {0, "1970_1_1_0_0_0_0"},
  };
  for (const auto& c : cases) EXPECT_EQ(zam::stampNameOf(c.milliseconds), c.name);
}

// Two dots count only as a whole path part, so a..b is accepted while a/../../evil.txt is not.
// Backslashes separate parts too, and a leading drive letter is refused, even on systems where
// both are ordinary characters in a name.
TEST_F(PackagesTest, EntryNamesThatLeaveTheFolderAreRecognised) {
  const struct {
    const char* name;
    bool safe;
  } cases[] = {
      {"actionlists/a.xml", true}, {"top.txt", true}, {"a..b/c..txt", true},
      {"./x.txt", true},           {"../evil.txt", false}, {"a/../../evil.txt", false},
      {"a\\..\\..\\evil.txt", false}, {"/etc/evil", false}, {"\\evil", false},
      {"C:evil.txt", false},       {"c:/evil.txt", false}, {"..", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(zam::isSafeEntryName(c.name), c.safe) << c.name;
}

TEST_F(PackagesTest, BadArchivesGiveTheirMessageAndWriteNothingOutsideTheFolder) {
  // These are the places the escaping entries would reach. From tmp/open_zpk_bad/, "../evil.txt"
  // leads to tmp/evil.txt, and "models/../../../absolute.txt" climbs out of models, the package
  // folder and tmp to absolute.txt.
  const std::string outside = temp_.path() + "/tmp/evil.txt";
  const std::string absolute = temp_.path() + "/absolute.txt";
  // The end record of a ZIP archive without entries.
  const std::string emptyZip = std::string("PK\x05\x06", 4) + std::string(18, '\0');
  struct Case {
    const char* name;
    std::function<void(const std::string&)> write;
    const char* message;
  };
  const Case cases[] = {
      {"not a zip", [](const std::string& p) { std::FILE* f = std::fopen(p.c_str(), "wb"); std::fputs("no archive at all", f); std::fclose(f); },
       "zip file appears invalid..."},
      {"no entries", [&](const std::string& p) { std::FILE* f = std::fopen(p.c_str(), "wb"); std::fwrite(emptyZip.data(), 1, emptyZip.size(), f); std::fclose(f); },
       "zero files inside zip..."},
      {"escaping paths",
       [&](const std::string& p) {
         // The required files go in as well, so the archive fails for its escaping entries and not
         // for being incomplete.
         ZipEntries entries = packageEntries({});
         entries.emplace_back("../evil.txt", "escaped");
         entries.emplace_back(absolute, "escaped");
         entries.emplace_back("models/../../../absolute.txt", "escaped");
         writeZip(p, entries);
       },
       "failure while extract file"},
      {"required files missing",
       [](const std::string& p) { writeZip(p, {{"actionlists/a.xml", "<l/>"}}); },
       "ZAM: FAILURE WHILE EXTRACT ZPK FILE, TRY AGAIN."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The message area is cleared for each case but the run log is not. After the loop the
    // messages are those of the last case, while the log still holds the refused entry names of
    // the one before.
    host::session().messageArea.clear();
    sys::removeTree(unpacked("bad"));
    c.write(archive("bad.zpk"));
    zam::extractPackage("bad.zpk", 0);
    EXPECT_TRUE(contains(zamtest::messageAreaLines(), c.message));
    EXPECT_FALSE(sys::fileExists(outside));
    EXPECT_FALSE(sys::fileExists(absolute));
    EXPECT_FALSE(sys::fileExists(temp_.path() + "/absolute.txt"));
  }
  // The escaping entries were named in the run log; the good ones were unpacked.
  const auto log = zamtest::runLogLines();
  EXPECT_TRUE(contains(log, "Archive entry refused, it leaves the package folder: ../evil.txt"));
  EXPECT_TRUE(contains(log, "models/../../../absolute.txt"));
  // Five more attempts after the first, then the stamp all the same: the next choice
  // of the package tries again because a file is still missing.
  EXPECT_EQ(countOf(zamtest::messageAreaLines(), "TRY AGAIN"), 5);
  EXPECT_TRUE(sys::fileExists(stampOf("bad.zpk")));
  // The stamp is present, so it is the check for required files that keeps this folder from
  // passing as up to date.
  EXPECT_EQ(zam::decideUnpacking(unpacked("bad"), stampOf("bad.zpk")),
            zam::UnpackDecision::kRequiredFileMissing);
}

TEST_F(PackagesTest, ADamagedArchiveLeavesTheWorkingPackageAsItWas) {
  writeGoodPackage("std.zpk");
  zam::extractPackage("std.zpk", 0);
  std::FILE* f = std::fopen(archive("std.zpk").c_str(), "wb");
  std::fputs("damaged in transfer", f);
  std::fclose(f);
  // The time is 100 seconds after the good archive's, so the existing stamp no longer fits and the
  // second call does open the damaged file.
  setFileTime(archive("std.zpk"), 1'700'000'100, 0);
  zam::extractPackage("std.zpk", 0);
  EXPECT_TRUE(contains(zamtest::messageAreaLines(), "zip file appears invalid..."));
  EXPECT_TRUE(sys::fileExists(unpacked("std") + "actionlists/Rename.xml"));
  EXPECT_TRUE(sys::fileExists(unpacked("std") + "system/index.velmor"));
}

// What a package refused by its limits or its damage leaves: the package unpacked
// before, untouched, and nothing of its own (no half folder, no temporary file), and no
// second attempt.
TEST_F(PackagesTest, PackagesBeyondTheLimitsOrDamagedAreRefusedAndKeepTheEarlierPackage) {
  // Five mebibytes of zeros deflate at far more than 200 to 1, yet stay well below the default
  // size limit, so the ratio is what refuses the package.
  const std::string bigZeros(5u << 20, '\0');
  struct Case {
    const char* name;
    std::function<void(const std::string&)> write;
    // Null where the default limits apply.
    std::function<void(zam::Settings&)> limit;
    const char* why;
  };
  const std::string small(300, 'x');
  const Case cases[] = {
      {"compression bomb",
       [&](const std::string& p) {
         ZipEntries e = packageEntries({{"Rename.xml", "<l/>"}});
         e.emplace_back("models/zeros.bin", bigZeros);
         writeZip(p, e);
       },
       nullptr, "is compressed more than 200 to 1"},
      {"too large in total",
       [&](const std::string& p) {
         ZipEntries e = packageEntries({{"Rename.xml", "<l/>"}});
         // Eight files of 300 bytes make 2400, above the limit of 1000 even without the other
         // entries.
         for (int i = 0; i < 8; ++i) e.emplace_back("models/" + std::to_string(i) + ".txt", small);
         writeZip(p, e);
       },
       [](zam::Settings& s) { s.packageMaxBytes = 1000; }, "more than the limit of 1000 bytes"},
      {"too many entries",
       [&](const std::string& p) {
         ZipEntries e = packageEntries({{"Rename.xml", "<l/>"}});
         for (int i = 0; i < 20; ++i) e.emplace_back("models/" + std::to_string(i) + ".txt", "m");
         writeZip(p, e);
       },
       [](zam::Settings& s) { s.packageMaxEntries = 10; }, "more than the limit of 10"},
      {"checksum does not match",
       [&](const std::string& p) {
         writeZip(p, packageEntries({{"Rename.xml", "<list>changed</list>"}}));
         // The text is 20 bytes long, so the declared size remains true and only the checksum is
         // wrong.
         patchEntryHeaders(p, "actionlists/Rename.xml", 0x5a5a5a5a, 20);
       },
       nullptr, "actionlists/Rename.xml is damaged"},
      {"more bytes than the header declares",
       [&](const std::string& p) {
         writeZip(p, packageEntries({{"Rename.xml", "<list>" + small + "</list>"}}));
         // The entry really holds 313 bytes (6 + 300 + 7) but declares 10, with its checksum
         // unchanged.
         patchEntryHeaders(p, "actionlists/Rename.xml", 0, 10);
       },
       nullptr, "actionlists/Rename.xml"},
  };
  long time = 1'700'000'000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zam::Settings& s = zam::getSettings();
    // An earlier case may have lowered these limits, and the good package has to be accepted
    // before the refused one is tried.
    s.packageMaxBytes = zam::kDefaultPackageMaxBytes;
    s.packageMaxEntries = zam::kDefaultPackageMaxEntries;
    writeGoodPackage("std.zpk");
    zam::extractPackage("std.zpk", 0);
    const std::string before = zamtest::readFile(unpacked("std") + "actionlists/Rename.xml");
    ASSERT_FALSE(before.empty());
    // Lowered only now, so the limits bear on the second archive and not on the good one.
    if (c.limit) c.limit(zam::getSettings());
    c.write(archive("std.zpk"));
    // Each bad archive gets a time of its own, later than the good one's, so it is not skipped as
    // up to date.
    setFileTime(archive("std.zpk"), time += 100, 0);
    host::session().messageArea.clear();
    zam::extractPackage("std.zpk", 0);
    EXPECT_TRUE(contains(zamtest::runLogLines(), c.why));
    EXPECT_TRUE(contains(zamtest::runLogLines(), "refused"));
    EXPECT_EQ(countOf(zamtest::messageAreaLines(), "TRY AGAIN"), 0);
    EXPECT_EQ(zamtest::readFile(unpacked("std") + "actionlists/Rename.xml"), before);
    EXPECT_FALSE(sys::fileExists(unpacked("std") + "models/zeros.bin"));
    // Comparing the whole listing also catches a leftover under a name the test does not know.
    EXPECT_EQ(sys::listDirectory(temp_.path() + "/tmp"), (std::vector<std::string>{"open_zpk_std"}));
    EXPECT_EQ(sys::listDirectory(unpacked("std") + "actionlists"),
              (std::vector<std::string>{"Rename.xml"}));
    sys::removeTree(unpacked("std"));
    // Without an earlier package nothing at all is left.
    zam::extractPackage("std.zpk", 0);
    EXPECT_TRUE(sys::listDirectory(temp_.path() + "/tmp").empty());
  }
}

// The file gives the size in mebibytes and the setting holds bytes: 1024 becomes 1,073,741,824.
// The reference s sees the values that readConfigFile stores.
TEST_F(PackagesTest, LimitsAreSettingsThatMayBeRaised) {
  zam::Settings& s = zam::getSettings();
  EXPECT_EQ(s.packageMaxBytes, int64_t{256} << 20);
  EXPECT_EQ(s.packageMaxEntries, 10000);
  const std::string conf = temp_.write("limits.cfg",
                                       "zam_zpk_max_mb=1024\nzam_zpk_max_entries=50000\n"
                                       "zam_zpk_max_ratio=nonsense\n");
  zam::readConfigFile(conf, 0);
  EXPECT_EQ(s.packageMaxBytes, int64_t{1024} << 20);
  EXPECT_EQ(s.packageMaxEntries, 50000);
  EXPECT_EQ(s.packageMaxRatio, 200) << "a value that is no number keeps the limit";
}

// The final slash of extractionFolder gives way to the package name, so open_zpk/ becomes
// open_zpk_std/. As that folder lies outside the temporary one, the package's files are added
// beside those already there.
TEST_F(PackagesTest, AFolderOutsideTheTemporaryFolderIsNeverRemoved) {
  zamtest::TempDir elsewhere;
  zam::getSettings().extractionFolder = elsewhere.path() + "/open_zpk/";
  writeGoodPackage("std.zpk");
  elsewhere.write("open_zpk_std/precious.txt", "not ours");
  zam::extractPackage("std.zpk", 0);
  EXPECT_EQ(zamtest::readFile(elsewhere.file("open_zpk_std/precious.txt")), "not ours");
  EXPECT_TRUE(sys::fileExists(elsewhere.file("open_zpk_std/actionlists/Rename.xml")));
  EXPECT_TRUE(contains(zamtest::runLogLines(), "is not inside the temporary folder"));
}

// Folders are made once per unpacking: entries deep, shallow, in a folder met again after
// others, and beside a file of a similar name must all land, whether the package replaces
// its folder or is moved in file by file.
TEST_F(PackagesTest, EntriesInNestedFoldersLandWhereTheirNamesSay) {
  ZipEntries entries = packageEntries({{"Rename.xml", "<l/>"}});
  const ZipEntries nested = {{"models/a/b/c/deep.prt", "deep"}, {"models/a/b/side.prt", "side"},
                             {"models/x/other.prt", "other"},   {"models/a/b/c/again.prt", "again"},
                             {"models/a.b/dot.prt", "dot"},      {"models/a//twice.prt", "twice"}};
  entries.insert(entries.end(), nested.begin(), nested.end());
  zamtest::TempDir elsewhere;
  for (const bool inTemp : {true, false}) {
    SCOPED_TRACE(inTemp ? "replacing the folder" : "file by file");
    // The setting stays in force for the rest of the test, so the pass that replaces the folder
    // has to come first.
    if (!inTemp) zam::getSettings().extractionFolder = elsewhere.path() + "/open_zpk/";
    writeZip(archive("deep.zpk"), entries);
    zam::extractPackage("deep.zpk", 0);
    const std::string folder =
        inTemp ? unpacked("deep") : elsewhere.path() + "/open_zpk_deep/";
    for (const auto& [name, content] : nested)
      EXPECT_EQ(zamtest::readFile(folder + name), content) << name;
    // The final slash is cut off to name the sibling open_zpk_deep.zamunpack, which must not
    // remain after either way of unpacking.
    EXPECT_FALSE(sys::fileExists(folder.substr(0, folder.size() - 1) + ".zamunpack"));
  }
}

TEST_F(PackagesTest, ListsPackagesListsDescriptionsAndFilters) {
  ZipEntries entries = packageEntries({{"A.xml", "<l><h/><b/></l>"},
                                       {"A.xmlinfo", "Renames every model."},
                                       {"notes.txt", "not a list"}});
  entries.emplace_back("filters/std.xml", "<filter/>");
  entries.emplace_back("top.txt", "at the top");
  writeZip(archive("A.zpk"), entries);
  // Of these only a.zpk.bak and b.zpk are listed: .zpk must be in lower case with something before
  // it, but need not end the name. The folder d.zpk is left out because it is not a file.
  for (const char* other : {"b.zpk", "c.ZPK", "a.zpk.bak", ".zpk"})
    temp_.write(std::string("zpk/") + other, "not read");
  sys::createDirectory(archive("d.zpk"));
  // The capitals differ from the entry std.xml on purpose; the filter is still found, and the
  // choice takes the spelling of the file.
  zam::getSettings().extFilterFile = "STD.XML";

  ASSERT_EQ(zam::listPackages(), 0);
  const zam::PackageChoices& choices = zam::packageChoices();
  EXPECT_EQ(choices.packages, (std::vector<std::string>{"A.zpk", "a.zpk.bak", "b.zpk"}));
  // Listing also selects the first package, unpacks it and selects its first action list, without
  // a call to selectPackage.
  EXPECT_EQ(zam::getSettings().packageName, u"A.zpk");
  EXPECT_EQ(choices.actionLists, (std::vector<std::string>{"A.xml"}));
  EXPECT_EQ(zam::getSettings().listName, u"A.xml");
  EXPECT_EQ(choices.packageInfo, u"First \nSecond");
  EXPECT_EQ(choices.actionListInfo, u"Renames every model.");
  EXPECT_EQ(choices.filterChoices, (std::vector<std::string>{"no Filter", "std.xml"}));
  EXPECT_EQ(choices.selectedFilter, "std.xml");
  EXPECT_TRUE(sys::fileExists(unpacked("A") + "top.txt"));
  std::string path;
  zam::getSelectedActionListPath(path, 260);
  EXPECT_EQ(path, unpacked("A") + "actionlists/A.xml");
}

TEST_F(PackagesTest, MissingFolderNoPackageAndNoListAreReported) {
  zam::Settings& s = zam::getSettings();
  s.packageFolder = temp_.path() + "/none/";
  // A missing folder gives -1 and an empty one gives 1, each with its own message, while the run
  // log has the same line for both.
  EXPECT_EQ(zam::listPackages(), -1);
  EXPECT_TRUE(contains(zamtest::messageAreaLines(), "<VELMRO> Can't find ZPK Path"));

  s.packageFolder = temp_.path() + "/zpk/";
  EXPECT_EQ(zam::listPackages(), 1);
  EXPECT_TRUE(contains(zamtest::messageAreaLines(), "<ZAM> No zpk files found"));
  EXPECT_EQ(countOf(zamtest::runLogLines(), "NO ZPK FILES FOUND"), 2);

  writeZip(archive("empty.zpk"), packageEntries({}));
  // Listing succeeds because a package was found; that it holds no action list shows only in the
  // result of selectPackage.
  EXPECT_EQ(zam::listPackages(), 0);
  EXPECT_EQ(zam::selectPackage("empty.zpk"), 1);
  EXPECT_TRUE(contains(zamtest::messageAreaLines(), "<ZAM> NO ACTIONLISTS"));
}

}  // namespace
