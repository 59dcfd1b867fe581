// zamhost --serve: a run server that pays zamhost's start once for many runs
// (docs/zamhost.md, "Run server").
#pragma once

namespace zamhost {

// One zamhost session as main runs it: its arguments, its exit status.
using SessionMain = int (*)(int argc, char** argv);

// The usage lines of --serve.
extern const char* const kRunServerUsage;

// Serves the runs requested on standard input, one at a time: each in a child forked from
// this process once it has loaded the plug-in, reported on standard output. `argv[1]` is
// "--serve". Returns the server's exit status: 0 at the end of its input, 2 when its own
// arguments or the plug-in's library do not load.
int serveRuns(int argc, char** argv, SessionMain session);

}  // namespace zamhost
