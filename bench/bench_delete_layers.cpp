// deleteLayer "*" on parts of 100, 1 000 and 10 000 layers: one layer goes each pass and
// each pass walks the layers once, so the time per layer may grow linearly, no faster.
// Each iteration works on a freshly built part. Run by hand:
// build/bench/bench/bench_delete_layers.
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

const char16_t* kList = u"<list><a type=\"deleteLayer\" version=\"3\" forPRT=\"true\" name_0=\"*\"/></list>";

host::Model& buildPart(int layers) {
  host::resetSession();
  nlohmann::json list = nlohmann::json::array();
  for (int i = 1; i <= layers; ++i)
    list.push_back({{"id", i}, {"name", "L" + std::to_string(i)}, {"items", nlohmann::json::array()}});
  return host::ModelBuilder(u"BENCH", host::kPart).content("layers", std::move(list)).add();
}

void DeleteAllLayers(benchmark::State& state) {
  const int layers = static_cast<int>(state.range(0));
  const std::string folder = zambench::prepareActionRun("zam_bench_layers");
  const zam::XmlTree list = zam::parseXml(kList);
  zam::XmlElement* action = zambench::firstAction(list);
  for (auto _ : state) {
    state.PauseTiming();
    ProMdl model = reinterpret_cast<ProMdl>(&buildPart(layers));
    state.ResumeTiming();
    std::u16string name = u"BENCH", type = u"PRT";
    benchmark::DoNotOptimize(zam::dispatchAction(action, &model, name, type));
    // A run that deleted nothing measured nothing.
    if (!reinterpret_cast<host::Model*>(model)->content["layers"].empty()) state.SkipWithError("layers left");
  }
  state.SetComplexityN(layers);
  state.counters["per_layer"] = benchmark::Counter(static_cast<double>(state.iterations()) * layers,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  zam::closeLogFile();
  std::filesystem::remove_all(folder);
}
BENCHMARK(DeleteAllLayers)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
