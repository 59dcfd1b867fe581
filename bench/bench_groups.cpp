// A group of rework mode "3" with one cheap task over assemblies of 10, 100, 1 000 and
// 10 000 parts: sub-assemblies of ten parts each, every one of which also holds the first
// part of the first, so that every sub-assembly meets a part visited before. The time per
// model should stay flat as the assembly grows. Run by hand: build/bench/bench/bench_groups.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/action_bench.h"
#include "engine/dispatcher.h"
#include "foundation/runlog.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "foundation/xml_reader.h"
#include "registry/registry.h"
#include "session/builder.h"
#include "session/session.h"

namespace {

const char16_t* kList =
    u"<list><a type=\"groupActions\" version=\"3\" reworkMode=\"3\"><subtasks>"
    u"<task type=\"clearAllWindows\" version=\"3\"/></subtasks></a></list>";

std::u16string nameOf(const char* kind, int index) {
  return zam::fromUtf8(std::string(kind) + std::to_string(index));
}

ProMdl buildAssembly(int parts) {
  host::resetSession();
  const int subs = (parts + 9) / 10;
  host::ModelBuilder top(u"TOP", host::kAssembly);
  for (int s = 0; s < subs; ++s) {
    host::ModelBuilder sub(nameOf("S", s), host::kAssembly);
    int feature = 1;
    for (int p = s * 10; p < parts && p < (s + 1) * 10; ++p) {
      host::ModelBuilder(nameOf("P", p), host::kPart).add();
      sub.component(feature++, nameOf("P", p), host::kPart);
    }
    if (s > 0) sub.component(feature++, u"P0", host::kPart);
    sub.add();
    top.component(s + 1, nameOf("S", s), host::kAssembly);
  }
  return reinterpret_cast<ProMdl>(&top.add());
}

void DependencyGroup(benchmark::State& state) {
  const int parts = static_cast<int>(state.range(0));
  const std::string folder = zambench::prepareActionRun("zam_bench_groups");
  const zam::XmlTree list = zam::parseXml(kList);
  zam::XmlElement* action = zambench::firstAction(list);
  ProMdl top = buildAssembly(parts);
  const size_t models = host::session().models.size() - 1;  // parts and sub-assemblies
  for (auto _ : state) {
    ProMdl model = top;
    std::u16string name = u"TOP", type = u"ASM";
    benchmark::DoNotOptimize(zam::dispatchAction(action, &model, name, type));
  }
  state.SetComplexityN(parts);
  state.counters["models"] = static_cast<double>(models);
  state.counters["per_model"] = benchmark::Counter(
      static_cast<double>(models), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  zam::closeLogFile();
  std::filesystem::remove_all(folder);
}
BENCHMARK(DependencyGroup)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
