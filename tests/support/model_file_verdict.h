// Whether the host reads a model file or refuses it, and why: host::modelFromJson refuses
// with a runtime_error whose text names what does not read.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "session/model.h"

namespace zamtest {

// Expects `file` to be read when `reason` is null, else refused with a text holding it.
inline void expectModelFileVerdict(const nlohmann::json& file, const char* reason, const std::string& what) {
  try {
    host::modelFromJson(file);
    EXPECT_EQ(reason, nullptr) << what;
  } catch (const std::runtime_error& e) {
    ASSERT_NE(reason, nullptr) << what << ": " << e.what();
    EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << what << ": " << e.what();
  }
}

}  // namespace zamtest
