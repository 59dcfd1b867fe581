// How a run's cost grows with the number of models: one action list of 20 cheap
// actions (filter conditions run as actions) over 10, 100, 1 000 and 10 000 ticked
// models, processed through the window chain as the host reports each activation.
// The counter "per_model" is the time of one run divided by its models; it should
// stay flat as the number of models grows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/packages/packages.h"
#include "engine/run/run_state.h"
#include "engine/run/runner.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "registry/registry.h"
#include "session/builder.h"
#include "session/session.h"

namespace {

namespace fs = std::filesystem;

constexpr int kActions = 20;

struct BenchFolder {
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "zam-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~BenchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string path;
};

void writeList(const std::string& folder) {
  fs::create_directories(folder + "/pkg/actionlists");
  std::ofstream list(folder + "/pkg/actionlists/list.xml");
  list << "<list><head/><body>";
  for (int i = 0; i < kActions; ++i) list << "<a type=\"isInstance\"/>";
  list << "</body><filter/><foot/></list>";
}

// A fresh session with `count` models in it (parts, every third an assembly), all
// ticked in the model table, and the run's settings pointing into `folder`.
void prepareSession(const std::string& folder, int count) {
  zam::installRegistry();
  host::resetSession();
  host::session().textFolder = ZAM_SOURCE_DIR "/resources/text";
  host::session().workingDirectory = folder;
  zam::setDefaultSettings(zam::getSettings());
  zam::resetRunLog();
  zam::Settings& s = zam::getSettings();
  s.tempFolder = folder + "/";
  s.unpackedPackageFolder = folder + "/pkg/";
  s.newLogFileForEveryRun = 0;
  s.logFileName = zam::fromUtf8(folder + "/zam_log - bench.txt");
  s.packageName = u"bench.zpk";
  s.listName = u"list.xml";
  zam::packageChoices().actionLists = {"list.xml"};
  zam::packageChoices().selectedActionList = "list.xml";
  auto& rows = zam::modelTableRows();
  rows.clear();
  for (int i = 0; i < count; ++i) {
    const bool assembly = i % 3 == 2;
    const std::string name = "M" + std::to_string(i);
    host::ModelBuilder(zam::fromUtf8(name), assembly ? host::kAssembly : host::kPart).add();
    rows.push_back({name + (assembly ? ".ASM" : ".PRT"), true, {}});
  }
}

void runOnce() {
  zam::startActionListRun();
  while (!host::session().pendingEvents.empty()) host::pump();
}

void BM_RunPerModel(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  BenchFolder folder;
  writeList(folder.path);
  prepareSession(folder.path, count);
  for (auto _ : state) {
    state.PauseTiming();
    // Each run appends a history record to every model; starting every run from the
    // same models keeps the runs alike.
    for (auto& m : host::session().models) m->content.erase("externalData");
    host::session().messageArea.clear();
    zam::resetRunLog();
    fs::remove(folder.path + "/zam_log - bench.txt");
    state.ResumeTiming();
    runOnce();
  }
  state.counters["models"] = count;
  state.counters["per_model"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                      benchmark::Counter::kInvert);
}

BENCHMARK(BM_RunPerModel)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
