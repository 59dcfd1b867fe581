// The plug-in's XML reader against pugixml on the same generated action list of about
// 10 MB: time to read the file into a tree and free it, and the peak heap each needs.
//
//   make bench && build/bench/bench/bench_xml
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <pugixml.hpp>
#include <string>

#include "foundation/text.h"
#include "foundation/xml_reader.h"

namespace {

// Heap accounting for both readers: ours allocates through operator new, pugixml
// through the functions handed to it below.
std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

void* countedMalloc(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) return nullptr;
  const long long now = liveBytes += static_cast<long long>(malloc_usable_size(p));
  long long peak = peakBytes.load();
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
  return p;
}

void countedFree(void* p) {
  if (!p) return;
  liveBytes -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}

void resetPeak() { peakBytes = liveBytes.load(); }

// An action list as the engine reads them: sections of actions with a handful of
// attributes each, some values with entities, some nested groups.
std::string generateActionList(size_t targetBytes) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actionlist>\n";
  int n = 0;
  while (xml.size() < targetBytes) {
    xml += "  <head>\n";
    for (int i = 0; i < 50; ++i, ++n) {
      xml += "    <action type=\"setParameter\" version=\"1\" deak=\"false\" forPRT=\"true\" "
             "forASM=\"true\" forDRW=\"false\" name=\"PARAM_" + std::to_string(n) +
             "\" value=\"Größe &lt; " + std::to_string(n * 7) +
             " &amp; more\" description=\"A parameter set by the list, number " +
             std::to_string(n) + "\"/>\n";
      if (i % 10 == 0) {
        xml += "    <action type=\"groupActions\" reworkMode=\"4\" deak=\"false\">\n"
               "      <action type=\"regenerate\" version=\"1\"/>\n"
               "      <action type=\"saveModel\" version=\"2\" path=\"C:\\models\\out\"/>\n"
               "    </action>\n";
      }
    }
    xml += "  </head>\n";
  }
  xml += "</actionlist>\n";
  return xml;
}

struct Fixture {
  std::string path;
  size_t bytes = 0;
  Fixture() {
    char name[] = "/tmp/bench_xml_XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd >= 0) ::close(fd);
    path = name;
    const std::string xml = generateActionList(10u << 20);
    bytes = xml.size();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
      std::fwrite(xml.data(), 1, xml.size(), f);
      std::fclose(f);
    }
  }
  ~Fixture() { std::remove(path.c_str()); }
};

const Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_ZamReadXmlFile(benchmark::State& state) {
  const std::u16string path = zam::fromUtf8(fixture().path);
  long long peak = 0;
  for (auto _ : state) {
    const long long before = liveBytes.load();
    resetPeak();
    zam::XmlTree root = zam::readXmlFile(path);
    benchmark::DoNotOptimize(root.get());
    peak = std::max(peak, peakBytes.load() - before);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture().bytes));
  state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
}

void BM_PugixmlLoadFile(benchmark::State& state) {
  pugi::set_memory_management_functions(countedMalloc, countedFree);
  long long peak = 0;
  for (auto _ : state) {
    const long long before = liveBytes.load();
    resetPeak();
    {
      pugi::xml_document doc;
      const pugi::xml_parse_result result = doc.load_file(fixture().path.c_str());
      benchmark::DoNotOptimize(result);
      peak = std::max(peak, peakBytes.load() - before);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture().bytes));
  state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
}

BENCHMARK(BM_ZamReadXmlFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlLoadFile)->Unit(benchmark::kMillisecond);

}  // namespace

void* operator new(size_t size) {
  if (void* p = countedMalloc(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) {
  if (void* p = countedMalloc(size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { countedFree(p); }
void operator delete[](void* p) noexcept { countedFree(p); }
void operator delete(void* p, size_t) noexcept { countedFree(p); }
void operator delete[](void* p, size_t) noexcept { countedFree(p); }

BENCHMARK_MAIN();
