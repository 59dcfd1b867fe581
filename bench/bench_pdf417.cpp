// Encoding PDF417 symbols from mixed texts of 100, 1 000 and 5 000 bytes, against libzint
// on the same texts in the same run. The texts alternate short runs of text and of bytes,
// so that the segment merge passes change the list many times. 5 000 bytes are beyond
// what a symbol holds: both encoders must refuse them, and the figure is the cost of that.
// Run by hand: build/bench/bench/bench_pdf417.
#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "actions/codes/pdf417/pdf417.h"

namespace {

std::string mixedText(int length) {
  static const char kText[] = "abcdefghijklmnopqrstuvwxyz abcdefghijklmnopqrstuvwxyz ABCDEFGHIJ 0123456789 ,.-";
  std::uint32_t state = 12345;
  const auto next = [&state](std::uint32_t bound) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % bound;
  };
  std::string s;
  while (static_cast<int>(s.size()) < length) {
    const std::uint32_t textRun = 4 + next(12);
    for (std::uint32_t i = 0; i < textRun; ++i) s.push_back(kText[next(sizeof kText - 1)]);
    const std::uint32_t byteRun = next(8) == 0 ? 2 : 1;
    for (std::uint32_t i = 0; i < byteRun; ++i) s.push_back(static_cast<char>(0x80 + next(128)));
  }
  s.resize(static_cast<size_t>(length));
  return s;
}

const std::string& textOf(int length) {
  static std::string texts[3] = {mixedText(100), mixedText(1000), mixedText(5000)};
  return texts[length == 100 ? 0 : length == 1000 ? 1 : 2];
}

void ours(benchmark::State& state) {
  const std::string& text = textOf(static_cast<int>(state.range(0)));
  zam::Pdf417Encoding e;
  int errorCode = 0;
  for (auto _ : state) {
    zam::initPdf417Encoding(e);
    e.text = text.data();
    e.textLength = static_cast<int>(text.size());
    zam::encodePdf417(e);
    errorCode = e.errorCode;
    benchmark::DoNotOptimize(e.bitmap.get());
    zam::freePdf417Bitmap(e);
  }
  if ((text.size() <= 1000) != (errorCode == zam::kPdf417Ok)) throw std::runtime_error("unexpected result");
  state.counters["rows"] = errorCode == zam::kPdf417Ok ? e.codeRows : 0;
}

void zint(benchmark::State& state) {
  const std::string& text = textOf(static_cast<int>(state.range(0)));
  zint_symbol* symbol = ZBarcode_Create();
  int result = 0;
  for (auto _ : state) {
    ZBarcode_Clear(symbol);
    symbol->symbology = BARCODE_PDF417;
    symbol->input_mode = DATA_MODE;
    result = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    benchmark::DoNotOptimize(symbol->encoded_data);
  }
  const bool encoded = result < ZINT_ERROR;
  if ((text.size() <= 1000) != encoded) throw std::runtime_error("unexpected zint result");
  state.counters["rows"] = encoded ? symbol->rows : 0;
  ZBarcode_Delete(symbol);
}

BENCHMARK(ours)->Arg(100)->Arg(1000)->Arg(5000);
BENCHMARK(zint)->Arg(100)->Arg(1000)->Arg(5000);

}  // namespace

BENCHMARK_MAIN();
