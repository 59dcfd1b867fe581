/*
 * Writes rework history into models of the simulated host and reads it back from their external
 * data, and also checks how a run is stamped with its date and machine address. The history is a
 * set of named slots: NrOfLists holds the number of records, and the slots of record n carry n at
 * the end of their names. writeReworkHistory takes its values from the global settings and the
 * environment, which the fixture fills with known values, so a case changes those between two
 * calls to tell records apart. The helper slot() turns integer and text slots alike into text, so
 * that one comparison serves both.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "engine/run/rework_history.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "session/builder.h"
#include "support/model_handle.h"
#include "support/run_log_reader.h"
#include "system/clock.h"
#include "system/environment.h"
#include "toolkit/toolkit.h"
#include "toolkit/models/extdata.h"

namespace {

using zamtest::handle;

// A slot of the class "zapslot" as text (integers in decimal); nullopt when absent.
std::optional<std::string> slot(ProMdl model, const std::string& name) {
  ProExtdataClass cls{model, {}};
  ProStringToWstring(cls.className, "zapslot", 32);
  ProExtdataSlot s{&cls, {}, 0};
  ProStringToWstring(s.slotName, name.c_str(), 32);
  int type = 0, size = 0;
  void* data = nullptr;
  // Every error counts as absent, so nullopt does not tell a missing slot from a missing class or
  // a failed read.
  if (ProExtdataSlotRead(&s, PRO_EXTDATA_KEY_BY_NAME, &type, &size, &data) != PRO_TK_NO_ERROR)
    return std::nullopt;
  // A type other than integer is read as UTF-16 text; a slot holding a double would need a branch
  // of its own.
  std::string text = type == PRO_EXTDATA_INT ? std::to_string(*static_cast<int*>(data))
                                              : zam::toUtf8(static_cast<const char16_t*>(data));
  // The value has been copied into text by now; data must not be used after this call.
  ProExtdataFree(&data);
  return text;
}

class ReworkHistoryTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    zam::Settings& s = zam::getSettings();
    s.packageName = u"std.zpk";
    s.listName = u"rename.xml";
    s.runDate = u"2026-12-16 22:15:30";
    s.machineAddress = u"02:42:ac:11:00:02";
    sys::setEnvironment("USERNAME", "alice");
  }
  void TearDown() override {
    // The name was set in upper case. This removal, like the one before the third run of the
    // append case, counts on both spellings meaning one variable.
    sys::unsetEnvironment("username");
    LoggedTest::TearDown();
  }
};

TEST_F(ReworkHistoryTest, TheFirstRunWritesRecordOne) {
  ProMdl bolt = handle(host::ModelBuilder(u"bolt", host::kPart).add());
  zam::writeReworkHistory(bolt);
  EXPECT_EQ(slot(bolt, "NrOfLists"), "1");
  EXPECT_EQ(slot(bolt, "ZPKName1"), "std.zpk");
  EXPECT_EQ(slot(bolt, "ListName1"), "rename.xml");
  EXPECT_EQ(slot(bolt, "Date1"), "2026-12-16 22:15:30");
  EXPECT_EQ(slot(bolt, "Mac1"), "02:42:ac:11:00:02");
  EXPECT_EQ(slot(bolt, "Username1"), "alice");
  EXPECT_EQ(slot(bolt, "Company1"), "Korvex Solutions");
}

TEST_F(ReworkHistoryTest, LaterRunsAppendAndKeepEarlierRecords) {
  ProMdl bolt = handle(host::ModelBuilder(u"bolt", host::kPart).add());
  zam::writeReworkHistory(bolt);
  zam::getSettings().listName = u"second.xml";
  zam::writeReworkHistory(bolt);
  // The third run has neither a user nor a list name, and the two are treated differently: without
  // a user the slot Username3 is not created, while the empty list name still gets its slot
  // ListName3.
  sys::unsetEnvironment("username");
  zam::getSettings().listName = u"";
  zam::writeReworkHistory(bolt);
  EXPECT_EQ(slot(bolt, "NrOfLists"), "3");
  EXPECT_EQ(slot(bolt, "ListName1"), "rename.xml");
  EXPECT_EQ(slot(bolt, "ListName2"), "second.xml");
  // An empty name is written as it is, and said in the message area.
  EXPECT_EQ(slot(bolt, "ListName3"), "");
  EXPECT_EQ(slot(bolt, "Username2"), "alice");
  EXPECT_EQ(slot(bolt, "Username3"), std::nullopt);
  EXPECT_EQ(slot(bolt, "Company3"), "Korvex Solutions");
  const auto area = zamtest::messageAreaLines();
  EXPECT_NE(std::find(area.begin(), area.end(), "currentactname == ''"), area.end());
}

TEST_F(ReworkHistoryTest, AnUnreadableCountWritesNothing) {
  // A count slot that holds text, and one created but never written: counting from
  // 1 again would overwrite the records that are there.
  for (const nlohmann::json& count :
       {nlohmann::json{{"type", 3}, {"value", "three"}}, nlohmann::json::object()}) {
    host::Model& m = host::ModelBuilder(u"nut", host::kPart)
                         .content("externalData",
                                  {{"zapslot",
                                    {{"NrOfLists", count},
                                     {"ZPKName1", {{"type", 3}, {"value", "old.zpk"}}}}}})
                         .add();
    // In both passes ZPKName1 shows that a record exists, so the unusable count must not be taken
    // as zero. The old name has to survive, and no other slot of record 1 may appear beside it.
    zam::writeReworkHistory(handle(m));
    EXPECT_EQ(slot(handle(m), "ZPKName1"), "old.zpk");
    EXPECT_EQ(slot(handle(m), "ListName1"), std::nullopt);
    // Both passes add a part called nut to the same session, so the first has to go before the
    // second is built.
    host::session().removeModel(&m);
  }
}

// An empty counter with no record beside it (left by a look at the history that
// created it) counts no run: the run writes record 1.
TEST_F(ReworkHistoryTest, AnEmptyCountWithoutRecordsStartsAtOne) {
  host::Model& m =
      host::ModelBuilder(u"nut", host::kPart)
          .content("externalData", {{"zapslot", {{"NrOfLists", nlohmann::json::object()}}}})
          .add();
  zam::writeReworkHistory(handle(m));
  EXPECT_EQ(slot(handle(m), "NrOfLists"), "1");
  EXPECT_EQ(slot(handle(m), "ZPKName1"), "std.zpk");
}

TEST_F(ReworkHistoryTest, TheHistoryIsSavedWithTheModel) {
  host::Model& m = host::ModelBuilder(u"bolt", host::kPart).add();
  zam::writeReworkHistory(handle(m));
  zam::writeReworkHistory(handle(m));
  ASSERT_EQ(ProMdlSave(handle(m)), PRO_TK_NO_ERROR);
  // Erasing drops the model from the session, so the retrieve below has to read the saved file;
  // otherwise it could hand back the model still in memory and prove nothing about saving.
  ASSERT_EQ(ProMdlErase(handle(m)), PRO_TK_NO_ERROR);
  ProMdl again = nullptr;
  ASSERT_EQ(ProMdlRetrieve(u"bolt", PRO_MDL_PART, &again), PRO_TK_NO_ERROR);
  EXPECT_EQ(slot(again, "NrOfLists"), "2");
  EXPECT_EQ(slot(again, "ZPKName2"), "std.zpk");
  EXPECT_EQ(slot(again, "Date2"), "2026-12-16 22:15:30");
}

TEST_F(ReworkHistoryTest, NoExternalDataNoRecord) {
  ProMdl bolt = handle(host::ModelBuilder(u"bolt", host::kPart).add());
  for (const char* call : {"ProExtdataInit", "ProExtdataLoadAll"}) {
    // Either call failing must leave the model without even a count slot.
    host::injectFailure(call, PRO_TK_GENERAL_ERROR);
    zam::writeReworkHistory(bolt);
    EXPECT_EQ(slot(bolt, "NrOfLists"), std::nullopt) << call;
  }
}

TEST_F(ReworkHistoryTest, TheRunIdentityIsTheLocalTimeAndTheMachineAddress) {
  // In UTC this count of seconds is 20803 whole days and 80130 seconds, which is 2026-12-16 at
  // 22:15:30. The zone is set before the stamp because the date is written in local time.
  sys::setClock([] { return int64_t{1'797'459'330}; });
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  zam::stampRunIdentity();
  ::unsetenv("TZ");
  ::tzset();
  const zam::Settings& s = zam::getSettings();
  EXPECT_EQ(s.runDate, u"2026-12-16 22:15:30");
  ASSERT_EQ(s.machineAddress.size(), 17u);
  // The address differs from machine to machine, so only its shape is checked: 17 characters with
  // colons at positions 2, 5, 8, 11 and 14.
  for (size_t i = 2; i < 17; i += 3) EXPECT_EQ(s.machineAddress[i], u':');
}

}  // namespace
