// The set-up of the actions that read table files (CSV, or Excel through the converter):
// the converter from the resources, a temporary folder, no tables left from an earlier
// test, and each test's own run log.
#pragma once

#include <gtest/gtest.h>

#include "foundation/readers/csv_table.h"
#include "foundation/settings/settings.h"
#include "support/test_support.h"
#include "system/files.h"

namespace zamtest {

class TableFileTest : public LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    // Each case of a table reads its own run log.
    sys::removeFile(temp_.path() + "/zam_log - test.txt");
    zam::freeAllTables();
    zam::getSettings().tempFolder = temp_.path() + "/";
    zam::getSettings().binFolder = sourceDir() + "/resources/bin/";
  }
  void TearDown() override {
    zam::freeAllTables();
    LoggedTest::TearDown();
  }
};

}  // namespace zamtest
