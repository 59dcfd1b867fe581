#include "support/test_support.h"

#include <fstream>
#include <filesystem>
#include <sstream>

#include <unistd.h>

#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/notifications.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "session/session.h"
#include "system/clock.h"
#include "system/files.h"
#include "system/process.h"

namespace zamtest {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "zamtest-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const { return path_ + "/" + name; }

std::string TempDir::write(const std::string& name, const std::string& content) const {
  const fs::path p = fs::path(path_) / name;
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
  return p.string();
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string sourceDir() { return ZAM_SOURCE_DIR; }

std::string reportFixture(const std::string& name) {
  return readFile(sourceDir() + "/tests/fixtures/reports/" + name);
}

std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

size_t occurrences(std::string_view text, std::string_view word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

std::string binaryDir() { return ZAM_BINARY_DIR; }

std::string describeUnusedInjections() {
  std::string text;
  for (const host::PendingFailure& f : host::unusedInjectedFailures()) {
    if (!text.empty()) text += ", ";
    text += f.function + " (status " + std::to_string(f.status) + ", " +
            std::to_string(f.remaining) + (f.remaining == 1 ? " call left)" : " calls left)");
  }
  host::clearInjectedFailures();
  return text;
}

void HostTest::SetUp() {
  // A test that changes the working directory changes the process's: the next test
  // starts where this one did, not in a temporary folder that is gone.
  char buffer[4096];
  startFolder_ = ::getcwd(buffer, sizeof buffer) ? buffer : "";
  host::resetSession();
  host::clearInjectedFailures();
  host::session().textFolder = sourceDir() + "/resources/text";
  host::session().workingDirectory = temp_.path();
  sys::clearFileRefusals();
  sys::setClock({});
  sys::setRecordOnly(false);
  sys::clearProcessRecords();
  zam::setDefaultSettings(zam::getSettings());
  // The callbacks the plug-in shared out belong to the session that just went away.
  zam::forgetNotifications();
  zam::resetRunLog();
  zam::setLanguage(u"");
}

void HostTest::TearDown() {
  // A failure injected and never used means the test never reached the road it claims
  // to test.
  if (const std::string unused = describeUnusedInjections(); !unused.empty())
    ADD_FAILURE() << "injected failures never used: " << unused;
  // The log file lives in the temporary folder that goes away with the test.
  zam::resetRunLog();
  sys::clearFileRefusals();
  sys::setClock({});
  host::resetSession();
  if (!startFolder_.empty() && ::chdir(startFolder_.c_str()) != 0)
    ADD_FAILURE() << "cannot return to " << startFolder_;
}

}  // namespace zamtest
