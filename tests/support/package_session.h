// Sessions with a package folder and a temporary folder of their own, as the tests of the
// runner, the dialogs and the triggers need them.
#pragma once

#include <string>

#include "support/test_support.h"

namespace zamtest {

// Points the Settings' package folder at `dir`/zpk/ and the temporary folder at `dir`/tmp/,
// creates both and `dir`/work (the session's working directory), and forgets the package
// folder the plug-in had unpacked into.
void usePackageFolders(const TempDir& dir);

// Writes `dir`/conf/zam_main.cfg naming `dir`/zpk/ and `dir`/tmp/ (run logs kept), creates
// the package and working folders, and answers the environment that makes zamhost read that
// configuration ("ZAM_CONF_DIR=... APPDATA=...").
std::string writeZamhostConfiguration(const TempDir& dir);

// Every run log zamhost wrote into `dir`/tmp/ (the folder writeZamhostConfiguration
// names), one after the other in the order of their names, as UTF-8 (the logs hold one
// byte per character).
std::string zamhostRunLogs(const TempDir& dir);

}  // namespace zamtest
