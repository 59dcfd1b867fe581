// editModelNotesFromFile with a replacement table of 100 rows over drawings of 100,
// 1 000 and 10 000 notes, every note changed by one row: the table is read once per
// action, so `per_note` should stay flat. Each iteration works on a freshly built
// drawing. Run by hand: build/bench/bench/bench_note_tables.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/action_bench.h"
#include "engine/frame/dispatcher.h"
#include "foundation/readers/csv_table.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "foundation/readers/xml_reader.h"
#include "session/builder.h"
#include "session/session.h"

namespace {

// Writes a semicolon-separated table to the run's folder, points the action at it and times one
// dispatch per pass over a drawing built with the clock paused. The same row count drives the
// table and the note texts, which is what gives every note a matching row. The first note is read
// back after each dispatch, and a text other than the expected one marks the benchmark as failed.
constexpr int kRows = 100;

host::Model& buildDrawing(int notes) {
  host::resetSession();
  nlohmann::json list = nlohmann::json::array();
  // Notes go through the rows in turn: note 1 holds REV_1X, note 100 REV_0X and note 101 REV_1X
  // again. Sheet numbers run from 1 to 3, matching the three sheets below.
  for (int i = 1; i <= notes; ++i)
    list.push_back({{"id", i},
                    {"sheet", 1 + i % 3},
                    {"lines", {{"Drawing REV_" + std::to_string(i % kRows) + "X"}, {"Checked"}}}});
  return host::ModelBuilder(u"BENCH", host::kDrawing)
      .content("sheets", nlohmann::json::array({{{"size", "A3"}}, {{"size", "A3"}}, {{"size", "A3"}}}))
      .content("notes", std::move(list))
      .add();
}

void ReplacementTable(benchmark::State& state) {
  const int notes = static_cast<int>(state.range(0));
  const std::string folder = zambench::prepareActionRun("zam_bench_note_tables");
  const std::string table = folder + "/notes.csv";
  {
    // The stream lives only in this block, so the rows are flushed and the file closed before an
    // action opens it.
    std::ofstream out(table, std::ios::binary);
    out << "Item value old;Item value\r\n";
    // The X closes the number, so that REV_1X is not found inside REV_10X.
    for (int r = 0; r < kRows; ++r) out << "REV_" << r << "X;NEW_" << r << "\r\n";
  }
  const zam::XmlTree list = zam::parseXml(u"<list><a type=\"editModelNotesFromFile\" version=\"3\" forDRW=\"true\" path=\"" +
                                          zam::fromUtf8(table) + u"\"/></list>");
  zam::XmlElement* action = zambench::firstAction(list);
  for (auto _ : state) {
    state.PauseTiming();
    host::Model& drawing = buildDrawing(notes);
    ProMdl model = reinterpret_cast<ProMdl>(&drawing);
    // Drops the tables loaded by the pass before, so that each timed dispatch includes reading the
    // file.
    zam::freeAllTables();
    state.ResumeTiming();
    std::u16string name = u"BENCH", type = u"DRW";
    benchmark::DoNotOptimize(zam::dispatchAction(action, &model, name, type));
    // A run that changed nothing measured nothing.
    if (drawing.content["notes"][0]["lines"][0].dump() != R"([{"text":"Drawing NEW_1"}])")
      state.SkipWithError("notes not changed");
  }
  state.SetComplexityN(notes);
  state.counters["per_note"] = benchmark::Counter(static_cast<double>(state.iterations()) * notes,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  zam::freeAllTables();
  zam::closeLogFile();
  std::filesystem::remove_all(folder);
}
BENCHMARK(ReplacementTable)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
