// addFirstKEs on parts of 100, 1 000 and 10 000 features that begin with a group: the
// coordinate system, three planes and three axes are made and moved to the front. Each
// iteration works on a freshly built part. Run by hand: build/bench/bench/bench_first_features.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/action_bench.h"
#include "engine/frame/dispatcher.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "foundation/readers/xml_reader.h"
#include "registry/registry.h"
#include "session/builder.h"
#include "session/session.h"

namespace {

// Parses the action element once and hands it to dispatchAction in each pass, while buildPart
// makes the part with the clock paused, so that the build stays out of the figure. The part's size
// comes from the benchmark argument and feeds both the complexity fit and the per-feature counter.
const char16_t* kList =
    u"<list><a type=\"addFirstKEs\" version=\"3\" forPRT=\"true\" coord=\"true\" "
    u"coordname=\"CSYS_0\" datum=\"true\" datum1name=\"DTM_A\" datum2name=\"DTM_B\" "
    u"datum3name=\"DTM_C\" axis=\"true\" axis1name=\"AX_1\" axis2name=\"AX_2\" "
    u"axis3name=\"AX_3\" mvcs=\"true\"/></list>";

host::Model& buildPart(int features) {
  host::resetSession();
  host::ModelBuilder part(u"BENCH", host::kPart);
  // The group takes id 1 and the loop ids 2 up to `features`, so the total is exact: 100 gives one
  // group and F2 to F100.
  part.feature(1, 1104, u"GROUP");
  for (int i = 2; i <= features; ++i) part.feature(i, 917, zam::fromUtf8("F" + std::to_string(i)));
  return part.add();
}

void AddFirstFeatures(benchmark::State& state) {
  const int features = static_cast<int>(state.range(0));
  const std::string folder = zambench::prepareActionRun("zam_bench_first");
  // The tree owns the element that `action` points to, so it must outlive the loop.
  const zam::XmlTree list = zam::parseXml(kList);
  zam::XmlElement* action = zambench::firstAction(list);
  for (auto _ : state) {
    state.PauseTiming();
    ProMdl model = reinterpret_cast<ProMdl>(&buildPart(features));
    state.ResumeTiming();
    std::u16string name = u"BENCH", type = u"PRT";
    benchmark::DoNotOptimize(zam::dispatchAction(action, &model, name, type));
  }
  state.SetComplexityN(features);
  // Features handled per second, inverted to seconds per feature: 10 passes over 1 000 features in
  // 0.5 s give 50 microseconds.
  state.counters["per_feature"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * features,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  zam::closeLogFile();
  std::filesystem::remove_all(folder);
}
BENCHMARK(AddFirstFeatures)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
