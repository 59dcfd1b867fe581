// Start-up and shut-down of the plug-in inside the host.
#pragma once

#include <string>

#include "toolkit/types.h"

#define ZAM_EXPORT extern "C" __attribute__((visibility("default")))

// Entry points the host's toolkit library resolves by name.
ZAM_EXPORT int initializePlugin(int argc, char** argv, const char* hostVersion,
                                const char* hostBuild, ProCharW errorBuffer[80]);
ZAM_EXPORT void terminatePlugin(void);

namespace zam {

// Set once when start-up finds the host without graphics; lives for the process.
bool isBatchMode();

// Creates every folder of `path`, level by level; existing folders are no error.
// Always reports success, as callers prove writability themselves.
bool createDirectoryChain(const std::string& path);

// Deletes the run logs ("zam_log - *.txt") of the temporary folder one by one
// through the file system; a file that cannot be deleted is skipped.
void deleteLogFiles();

}  // namespace zam
