// The circular-dependency condition over assemblies of 10, 100, 1 000 and 10 000 models
// built of diamonds: every level's two sub-assemblies both use the next level's two and
// three parts of their level, so a walk that forgot what it had cleared would take 2^levels
// paths. Run by hand: build/bench/bench/bench_conditions.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/filters/extended_filters.h"
#include "foundation/readers/xml_reader.h"
#include "registry/registry.h"
#include "session/builder.h"
#include "session/session.h"
#include "system/codepage.h"

namespace {

// Builds a layered assembly structure in the host session and times evaluateFilterCondition on its
// top model. The session is reset and filled once per benchmark run, before the timed loop, so
// only the evaluation is measured. The size asked for sets the number of levels, and the fitted
// complexity shows how the time grows with it.
std::u16string nameOf(const char* kind, int level, int index) {
  return sys::utf8ToUtf16(std::string(kind) + std::to_string(level) + "_" + std::to_string(index));
}

ProMdl buildDiamonds(int models) {
  host::resetSession();
  // A level holds five models, three parts and two assemblies, so 100 models give 20 levels; fewer
  // than five still give one.
  const int levels = models < 5 ? 1 : models / 5;
  host::Model* top = nullptr;
  // Runs from the deepest level up, so the models an assembly names as components have been added
  // before it.
  for (int level = levels - 1; level >= 0; --level) {
    for (int part = 0; part < 3; ++part) host::ModelBuilder(nameOf("P", level, part), host::kPart).add();
    for (int side = 0; side < 2; ++side) {
      host::ModelBuilder assembly(nameOf("A", level, side), host::kAssembly);
      // Feature numbers run on within one assembly: 1 and 2 for the sub-assemblies, 3 to 5 for the
      // parts, or 1 to 3 on the deepest level.
      int feature = 1;
      if (level + 1 < levels)
        for (int next = 0; next < 2; ++next)
          assembly.component(feature++, nameOf("A", level + 1, next), host::kAssembly);
      for (int part = 0; part < 3; ++part) assembly.component(feature++, nameOf("P", level, part), host::kPart);
      // Overwritten on each pass, so it ends as the second assembly of level 0.
      top = &assembly.add();
    }
  }
  return reinterpret_cast<ProMdl>(top);
}

void ContainsCircularReferences(benchmark::State& state) {
  zam::installRegistry();
  const int models = static_cast<int>(state.range(0));
  ProMdl top = buildDiamonds(models);
  zam::XmlTree condition = zam::parseXml(u"<c type=\"containsCircularReferences\"/>");
  for (auto _ : state) {
    const int answer = zam::evaluateFilterCondition(zam::getChild(condition.get(), 0),
                                                    u"containsCircularReferences", top);
    benchmark::DoNotOptimize(answer);
  }
  state.counters["models"] = static_cast<double>(host::session().models.size());
  // The inverted rate reads as time per model for one evaluation; it stays about level if the cost
  // is linear.
  state.counters["per_model"] = benchmark::Counter(
      static_cast<double>(host::session().models.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetComplexityN(models);
}
BENCHMARK(ContainsCircularReferences)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
