// The fixture of the placeholder tests: a fresh session with a logged run, no user
// variables, an empty clipboard and a fixed clock, and a short way to substitute.
#pragma once

#include <string>

#include "foundation/placeholders/placeholders.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "foundation/settings/user_variables.h"
#include "session/builder.h"
#include "support/model_handle.h"
#include "support/run_log_reader.h"
#include "system/clipboard.h"
#include "system/clock.h"

namespace zamtest {


struct Substituted {
  int result;
  std::u16string text;
};

class PlaceholderTest : public LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    zam::clearUserVariables();
    sys::clearClipboard();
    zam::getSettings().showNoDebugInLog = 0;
  }
  void TearDown() override {
    sys::clearClipboard();
    zam::clearUserVariables();
    LoggedTest::TearDown();
  }
  // The output starts as "<untouched>", so that an early stop shows.
  static Substituted sub(std::u16string_view text, ProMdl model = nullptr, size_t capacity = 260) {
    std::u16string out = u"<untouched>";
    const int result = zam::substitutePlaceholders(out, capacity, text, model);
    return {result, out};
  }
};

}  // namespace zamtest
