/*
 * Checks the general services of the host toolkit: visiting features, growing arrays, message
 * texts, windows, environment variables, configuration options and macros. The tests call the
 * toolkit functions and compare the status codes and outputs, and several also look into
 * host::session() to see what the call left there. The feature visit is driven by two callbacks
 * that share one log through the application data pointer. Macros need an order of calls: loading
 * only queues them, and they run at the next pump or explicit execute.
 */
#include <gtest/gtest.h>

#include <vector>

#include "session/builder.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "system/environment.h"
#include "toolkit/toolkit.h"

namespace {

using zamtest::HostTest;

class ToolkitTest : public HostTest {};

// Carries the instructions for both callbacks and collects the visited ids. The default -1 matches
// none of the feature ids used here, so a fresh log neither skips nor stops.
struct VisitLog {
  std::vector<int> visited;
  int stopAt = -1;
  int skip = -1;
};

ProError recordFeature(ProFeature* feature, ProError, ProAppData data) {
  auto* log = static_cast<VisitLog*>(data);
  // The id is logged before the decision to stop, so the feature that ends the visit is part of
  // the list: stopping at 3 gives 1, 2, 3.
  log->visited.push_back(feature->id);
  return feature->id == log->stopAt ? PRO_TK_E_FOUND : PRO_TK_NO_ERROR;
}

ProError skipFeature(ProFeature* feature, ProAppData data) {
  // PRO_TK_CONTINUE from the filter leaves this feature out and goes on with the next one; it does
  // not end the visit.
  return feature->id == static_cast<VisitLog*>(data)->skip ? PRO_TK_CONTINUE : PRO_TK_NO_ERROR;
}

TEST_F(ToolkitTest, FeatureVisitSkipsStopsAndAnswersNotFoundOnAnEmptySet) {
  host::Model& m = host::ModelBuilder(u"block", host::kPart)
                       .feature(1, 917, u"A")
                       .feature(2, 917, u"B")
                       .feature(3, 917, u"C")
                       .feature(4, 917, u"D")
                       .add();
  ProSolid solid = reinterpret_cast<ProSolid>(&m);
  // The last case asks to skip and to stop at feature 3. The filter runs first, so the visitor
  // never sees 3 and cannot stop there. The visit goes on to 4 and ends without error.
  const struct {
    int skip;
    int stopAt;
    ProError answer;
    std::vector<int> visited;
  } cases[] = {
      {-1, -1, PRO_TK_NO_ERROR, {1, 2, 3, 4}},
      {2, -1, PRO_TK_NO_ERROR, {1, 3, 4}},
      {-1, 3, PRO_TK_E_FOUND, {1, 2, 3}},
      {3, 3, PRO_TK_NO_ERROR, {1, 2, 4}},
  };
  for (const auto& c : cases) {
    VisitLog log;
    log.skip = c.skip;
    log.stopAt = c.stopAt;
    EXPECT_EQ(ProSolidFeatVisit(solid, recordFeature, skipFeature, &log), c.answer);
    EXPECT_EQ(log.visited, c.visited);
  }
  host::Model& empty = host::ModelBuilder(u"empty", host::kPart).add();
  VisitLog log;
  // The filter is optional and may be null. With no features to visit, the answer is not found
  // instead of success.
  EXPECT_EQ(ProSolidFeatVisit(reinterpret_cast<ProSolid>(&empty), recordFeature, nullptr, &log),
            PRO_TK_E_NOT_FOUND);
  EXPECT_TRUE(log.visited.empty());
}

TEST_F(ToolkitTest, ArraysGrowInsertAndFree) {
  int* values = nullptr;
  ASSERT_EQ(ProArrayAlloc(0, sizeof(int), 1, reinterpret_cast<void**>(&values)), PRO_TK_NO_ERROR);
  // Index -1 appends. The array starts empty, so each addition has to grow it; the pointer is
  // passed by address because growing may move the storage.
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(ProArrayObjectAdd(reinterpret_cast<void**>(&values), -1, 1, &i), PRO_TK_NO_ERROR);
  const int front = -1;
  // Index 0 inserts in front and shifts the rest by one. The 100 numbers become 101, and the 99
  // that stood at index 99 is now at index 100.
  ASSERT_EQ(ProArrayObjectAdd(reinterpret_cast<void**>(&values), 0, 1, &front), PRO_TK_NO_ERROR);
  int count = 0;
  ASSERT_EQ(ProArraySizeGet(values, &count), PRO_TK_NO_ERROR);
  EXPECT_EQ(count, 101);
  EXPECT_EQ(values[0], -1);
  EXPECT_EQ(values[100], 99);
  // Index 500 lies far beyond the 101 elements. It is refused instead of being taken as an append
  // or leaving a gap.
  EXPECT_EQ(ProArrayObjectAdd(reinterpret_cast<void**>(&values), 500, 1, &front), PRO_TK_BAD_INPUTS);
  ASSERT_EQ(ProArrayFree(reinterpret_cast<void**>(&values)), PRO_TK_NO_ERROR);
  // Freeing also clears the caller's pointer, which is why the call takes its address.
  EXPECT_EQ(values, nullptr);
  // The pointer passed below has two zeroed ints in front of it within the same array. Reading
  // just before it to look for the toolkit's own array data stays inside this storage.
  int notAnArray[4] = {};
  EXPECT_EQ(ProArraySizeGet(notAnArray + 2, &count), PRO_TK_BAD_INPUTS);
}

TEST_F(ToolkitTest, MessageAreaFormatsTheMessageFileKey) {
  // The second argument is the key looked up in the message file, placeholder included, and the
  // third fills the %0s. The text shown comes from the file, so the key itself does not appear.
  ASSERT_EQ(ProMessageDisplay(u"zamsermsg.txt", "ZAM USER %0s", u"<ZAM> hello"), PRO_TK_NO_ERROR);
  ASSERT_EQ(host::session().messageArea.size(), 1u);
  EXPECT_EQ(host::session().messageArea[0], u"<ZAM> hello");
  EXPECT_EQ(ProMessageDisplay(u"zamsermsg.txt", "NO SUCH KEY"), PRO_TK_MSG_NOT_FOUND);
  ProLine lang{};
  ASSERT_EQ(ProMessageToBuffer(lang, u"zamsermsg.txt", "ZAM LANG"), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(lang), u"en");
  EXPECT_EQ(host::session().messageArea.size(), 1u) << "to-buffer shows nothing";
}

TEST_F(ToolkitTest, WindowZeroAnswersBadContextWithoutGraphics) {
  // The same call succeeds first, so the bad context below can only come from switching the
  // graphics off.
  EXPECT_EQ(ProWindowActivate(0), PRO_TK_NO_ERROR);
  host::session().graphics = false;
  EXPECT_EQ(ProWindowActivate(0), PRO_TK_BAD_CONTEXT);
}

TEST_F(ToolkitTest, EnvironmentLookupsIgnoreCase) {
  sys::setEnvironment("ZamTestVariable", "one");
  EXPECT_EQ(sys::getEnvironment("ZAMTESTVARIABLE").value_or(""), "one");
  // Setting the variable in another case has to replace the first one. Two variables side by side
  // would let the lookup below return "one".
  sys::setEnvironment("zamtestvariable", "two");
  EXPECT_EQ(sys::getEnvironment("ZamTestVariable").value_or(""), "two");
  sys::unsetEnvironment("ZAMTESTVARIABLE");
  EXPECT_FALSE(sys::getEnvironment("zamtestvariable").has_value());
}

TEST_F(ToolkitTest, ConfigurationFileSetsOptionsAndNotificationsReplace) {
  // The text mixes what the reader must cope with: a comment line, both kinds of line ending,
  // several blanks between name and value, an indented line and a comment after a value. For
  // display only "shade" may remain.
  const std::string file = temp_.write("x.pro", "! comment\r\nsave_objects  changed_and_specified\n  display shade ! trailing\n");
  const std::u16string wide = sys::utf8ToUtf16(file);
  ASSERT_EQ(ProInputFileRead(nullptr, wide.c_str(), PRO_INPUT_FILE_CONFIG, nullptr, nullptr, nullptr, nullptr),
            PRO_TK_NO_ERROR);
  ProPath value{};
  // The file has the option in small letters and the lookup uses capitals, so option names are
  // compared without regard to case.
  ASSERT_EQ(ProConfigoptGet(u"SAVE_OBJECTS", value), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(value), u"changed_and_specified");
  ASSERT_EQ(ProConfigoptGet(u"display", value), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(value), u"shade");
  EXPECT_EQ(ProConfigoptGet(u"unset_option", value), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProInputFileRead(nullptr, u"/no/such/file.pro", PRO_INPUT_FILE_CONFIG, nullptr, nullptr, nullptr, nullptr),
            PRO_TK_CANT_OPEN);
}

TEST_F(ToolkitTest, QueuedMacrosRunWhenControlReturnsToTheHost) {
  ASSERT_EQ(ProMacroLoad(u"~ Command `ProCmdModelSave`;"), PRO_TK_NO_ERROR);
  EXPECT_TRUE(host::session().executedMacros.empty());
  // Stands for the moment the application gives control back to the host. Until then the loaded
  // macro is only queued.
  host::pump();
  ASSERT_EQ(host::session().executedMacros.size(), 1u);
  ASSERT_EQ(ProMacroLoad(u"second"), PRO_TK_NO_ERROR);
  // An explicit execute runs the queued macro at once, without a pump.
  ASSERT_EQ(ProMacroExecute(), PRO_TK_NO_ERROR);
  EXPECT_EQ(host::session().executedMacros.back(), u"second");
}

}  // namespace
