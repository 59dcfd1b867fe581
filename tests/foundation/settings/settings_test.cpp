/*
 * Checks that setDefaultSettings writes the expected defaults into a record and that getSettings
 * hands out one shared record, so a change made through one reference shows through another.
 */
#include <gtest/gtest.h>

#include "foundation/settings/settings.h"

namespace {

TEST(Settings, FreshRecordHoldsTheDefaults) {
  zam::Settings s;
  zam::setDefaultSettings(s);
  EXPECT_EQ(s.versionText, u"11.0.1.0");
  EXPECT_EQ(s.mainDialogName, "velmorrunner");
  // Compared with the other field rather than a literal path, since the test fixes no temp folder.
  EXPECT_EQ(s.unpackedPackageFolder, s.tempFolder);
  for (int i = 0; i < zam::kTriggerEventCount; ++i) {
    EXPECT_EQ(s.triggerConfs[i], u"11101");
    EXPECT_EQ(s.triggerReworkHistory[i], u"01");
    EXPECT_TRUE(s.triggerLists[i].empty());
  }
  for (int origin : s.keyOrigins) EXPECT_EQ(origin, zam::kOriginDefault);
  EXPECT_EQ(s.machineAddress, u"00:00:00:00:00:00");
  EXPECT_EQ(s.companyName, u"Korvex Solutions");
  EXPECT_EQ(s.phaseLetter, u' ');
  EXPECT_EQ(s.useGlobalFilter, -1);
  EXPECT_TRUE(s.deleteLogFiles);
  EXPECT_TRUE(s.checkModifyable);
  EXPECT_EQ(s.noDebugInCreoLog, 1);
  EXPECT_EQ(s.columnParameterWidth, 10);
}

TEST(Settings, OneRecordForEveryCaller) {
  zam::Settings& a = zam::getSettings();
  zam::Settings& b = zam::getSettings();
  EXPECT_EQ(&a, &b);
  a.numberCounter = 41;
  EXPECT_EQ(b.numberCounter, 41);
  // Puts the shared record back, as 41 would otherwise stay in it for later tests in this process.
  zam::setDefaultSettings(a);
  EXPECT_EQ(b.numberCounter, 0);
}

}  // namespace
