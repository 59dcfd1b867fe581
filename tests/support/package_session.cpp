/*
 * Lays out zpk, tmp and work folders below a test's temporary directory, either by changing the
 * settings and session of this process or by writing a configuration file for zamhost, whose run
 * logs are later gathered from tmp.
 */
#include "support/package_session.h"

#include "foundation/settings/configuration.h"
#include "foundation/settings/settings.h"
#include "session/session.h"
#include "system/codepage.h"
#include "system/files.h"

namespace zamtest {

void usePackageFolders(const TempDir& dir) {
  zam::Settings& s = zam::getSettings();
  s.packageFolder = dir.path() + "/zpk/";
  s.tempFolder = dir.path() + "/tmp/";
  sys::createDirectory(s.packageFolder);
  sys::createDirectory(s.tempFolder);
  sys::createDirectory(dir.path() + "/work");
  host::session().workingDirectory = dir.path() + "/work";
  zam::resetPackageFolder();
}

std::string writeZamhostConfiguration(const TempDir& dir) {
  const std::string root = dir.path() + "/";
  dir.write("conf/zam_main.cfg",
            "zam_zpk_path=" + root + "zpk/\nzam_temp_path=" + root + "tmp/\nzam_delete_log_files=0\n");
  sys::createDirectory(root + "zpk");
  sys::createDirectory(root + "work");
  // Both variables name the root, the folder above conf/, not conf/ itself.
  return "ZAM_CONF_DIR=" + root + " APPDATA=" + root;
}

std::string zamhostRunLogs(const TempDir& dir) {
  std::string logs;
  // rfind from position 0 matches a prefix only, so other files in tmp are skipped.
  for (const auto& name : sys::listDirectory(dir.path() + "/tmp"))
    if (name.rfind("zam_log - ", 0) == 0)
      logs += sys::utf16ToUtf8(sys::latin1ToUtf16(readFile(dir.path() + "/tmp/" + name)));
  return logs;
}

}  // namespace zamtest
