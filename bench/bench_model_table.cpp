// Filling the model table for an assembly of 100, 1 000 and 10 000 part components (each
// fill starts from an empty table). Run by hand: build/bench/bench/bench_model_table.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/settings/settings.h"
#include "session/builder.h"
#include "session/session.h"
#include "shell/model_table/model_table.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"
#include "ui/ui.h"

namespace {

// Times clearModelTable and fillModelTable together on one assembly that is built once per size
// and reused by every pass. The dialog is created before the first fill and destroyed after the
// last, so each size starts with its own.
constexpr const char* kDialog = "velmorrunner";

ProMdl buildAssembly(int components) {
  host::resetSession();
  host::session().textFolder = ZAM_SOURCE_DIR "/resources/text";
  host::ModelBuilder assembly(u"BENCH", host::kAssembly);
  for (int i = 0; i < components; ++i) {
    const std::u16string name = sys::utf8ToUtf16("PART_" + std::to_string(i));
    host::ModelBuilder(name, host::kPart).add();
    // Feature ids start at 1 while part names start at 0, so PART_0 is component 1. Each part is
    // added to the session before the assembly refers to it.
    assembly.component(i + 1, name, host::kPart);
  }
  host::Model& added = assembly.add();
  zam::Settings& s = zam::getSettings();
  s.mainDialogName = kDialog;
  s.showNoPdmServerInformations = 1;
  ProUIDialogCreate(kDialog, kDialog);
  zam::setFilterButtons(1, 1, 1, 0, 0);
  return reinterpret_cast<ProMdl>(&added);
}

void FillModelTable(benchmark::State& state) {
  const int components = static_cast<int>(state.range(0));
  ProMdl assembly = buildAssembly(components);
  for (auto _ : state) {
    zam::clearModelTable();
    zam::fillModelTable(assembly);
  }
  // One row for the assembly itself and one per component: 100 components give 101.
  state.counters["rows"] = components + 1;
  state.SetComplexityN(components);
  ProUIDialogDestroy(kDialog);
}
BENCHMARK(FillModelTable)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
