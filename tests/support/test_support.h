// Shared test fixtures: a fresh host session, fresh Settings, temporary folders.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace zamtest {

// A folder of its own below /tmp, removed with everything in it at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string file(const std::string& name) const;
  // Writes `content` to `name` (creating the folders on the way) and returns the path.
  std::string write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

std::string readFile(const std::string& path);
// The source tree, for fixtures and resources.
std::string sourceDir();
// A file of tests/fixtures/reports, the reports the tests compare byte for byte.
std::string reportFixture(const std::string& name);
// `text` with every `what` replaced by `with` (a fixture's placeholder for a run's folder).
std::string replaceAll(std::string text, const std::string& what, const std::string& with);
// How often `word` stands in `text`, overlapping ones counted.
size_t occurrences(std::string_view text, std::string_view word);
// The build tree, for the host program and the libraries.
std::string binaryDir();

// The failures injected into host calls and not used up, as "ProMdlSave (status -1,
// 1 call left), ..."; empty when there are none. Clears them.
std::string describeUnusedInjections();

// Every test that touches the host or the plug-in's process-wide state starts from
// a fresh session, fresh Settings, a closed run log, English texts, no injected
// failures, no file refusals and the real clock; the session's text folder is the
// plug-in's resources. A test that ends with an injected failure still unused fails.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  TempDir temp_;

 private:
  std::string startFolder_;
};

}  // namespace zamtest
