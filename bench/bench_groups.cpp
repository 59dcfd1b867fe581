// Groups of rework mode "3" (dependencies) and "8" (components, with sub-assemblies'
// components) with one cheap task over assemblies of 10, 100, 1 000 and 10 000 parts:
// sub-assemblies of ten parts each, every one of which also holds the first part of the
// first, so that every sub-assembly meets a part visited before. The time per model or
// component should stay flat as the assembly grows. Run by hand:
// build/bench/bench/bench_groups.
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

const char16_t* kList =
    u"<list><a type=\"groupActions\" version=\"3\" reworkMode=\"3\"><subtasks>"
    u"<task type=\"clearAllWindows\" version=\"3\"/></subtasks></a></list>";
const char16_t* kComponentList =
    u"<list><a type=\"groupActions\" version=\"3\" reworkMode=\"8\" recsel=\"true\"><subtasks>"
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

// Times one group action over the assembly; `count` is what one run visits, reported as
// `counter` and per item as `perItem`.
void timeGroup(benchmark::State& state, const char* folderName, const char16_t* listText,
               const char* counter, const char* perItem, size_t (*count)()) {
  const int parts = static_cast<int>(state.range(0));
  const std::string folder = zambench::prepareActionRun(folderName);
  const zam::XmlTree list = zam::parseXml(listText);
  zam::XmlElement* action = zambench::firstAction(list);
  ProMdl top = buildAssembly(parts);
  const size_t items = count();
  for (auto _ : state) {
    ProMdl model = top;
    std::u16string name = u"TOP", type = u"ASM";
    benchmark::DoNotOptimize(zam::dispatchAction(action, &model, name, type));
  }
  state.SetComplexityN(parts);
  state.counters[counter] = static_cast<double>(items);
  state.counters[perItem] = benchmark::Counter(
      static_cast<double>(items), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  zam::closeLogFile();
  std::filesystem::remove_all(folder);
}

// The parts and sub-assemblies below the top assembly.
size_t modelsBelowTop() { return host::session().models.size() - 1; }

// Every component feature the walk meets: the sub-assemblies and their parts, with the
// repeated first part.
size_t componentFeatures() {
  size_t components = 0;
  for (const auto& m : host::session().models)
    for (const auto& f : m->features) components += f.type == 1000;
  return components;
}

void DependencyGroup(benchmark::State& state) {
  timeGroup(state, "zam_bench_groups", kList, "models", "per_model", &modelsBelowTop);
}
BENCHMARK(DependencyGroup)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void ComponentGroup(benchmark::State& state) {
  timeGroup(state, "zam_bench_component_groups", kComponentList, "components", "per_component",
            &componentFeatures);
}
BENCHMARK(ComponentGroup)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
