// The configuration folders and files: at start-up the plug-in settles its folders
// and message language, then reads "zam_main.cfg" and "zam_user.cfg" into the
// Settings, the later value winning.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zam {

inline constexpr const char* kMainConfigFile = "zam_main.cfg";
inline constexpr const char* kUserConfigFile = "zam_user.cfg";

// Settles the configuration folder ("conf/" under ZAM_CONF_DIR, else under the
// installation root), the tool folder ("bin/" under the installation root) and the
// message language of the message file's "ZAM LANG".
void setStdOptions();

// Reads one configuration file of lines "key=value" into the Settings, recording
// `origin` (0 main file, 1 user file) for the keys that keep one. Returns 0 when
// the file was read, 1 when it cannot be opened (nothing changes then).
int readConfigFile(const std::string& path, int origin);

// The user file: "Korvex/ZAM/conf/zam_user.cfg" under APPDATA (under the root
// folder when APPDATA is missing or empty); empty when APPDATA is too long to be
// read, in which case there is no user file.
std::string userConfigFilePath();

// 0 and the value (at most capacity - 1 bytes) in `output` when the variable is set
// and not empty; 1 and `output` unchanged otherwise.
int getEnvironmentPath(std::string& output, size_t capacity, const std::string& name);

// The plug-in's installation root: its text folder without the last folder "text",
// ending with a separator.
std::string getInstallRoot();

// Replaces each "%NAME%" of a configuration value (any spelling of the name) by that
// environment variable.
// A missing or empty variable is reported and its text kept; a variable whose value
// names itself, directly or through others, is replaced once only.
std::string expandEnvironment(std::string_view value);

// unpackedPackageFolder: the temporary folder followed by "open_zpk/".
void resetPackageFolder();

}  // namespace zam
