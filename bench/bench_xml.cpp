// The plug-in's XML reader against pugixml on the same generated action list of about
// 10 MB: time to read the file into a tree and free it, and the peak heap each needs;
// then the same with every attribute value read once (the plug-in's reader converts a
// value to UTF-16 when it is first read, pugixml has decoded it in place while parsing).
// Before timing, both trees are checked to hold the same elements and attributes.
//
// On a loaded virtual machine, touching fresh pages now and then costs far more than the
// parsing; with BENCH_XML_KEEP_HEAP=1 in the environment the C library keeps freed memory
// for the next run (no trimming, no separate mappings), so both readers reuse the same
// pages and only their own work is compared.
//
//   make bench && build/bench/bench/bench_xml
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <pugixml.hpp>
#include <string>

#include "foundation/text/text.h"
#include "foundation/readers/xml_reader.h"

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

struct Counts {
  size_t elements = 0;
  size_t attributes = 0;
  size_t valueUnits = 0;
  bool operator==(const Counts&) const = default;
};

// Every element in document order through the creation chain, every value read.
Counts readEverything(const zam::XmlElement* root) {
  Counts counts;
  for (const zam::XmlElement* e = root->next; e; e = e->next) {
    ++counts.elements;
    for (const zam::XmlAttribute& a : e->attributes) {
      ++counts.attributes;
      counts.valueUnits += a.value.size();
    }
  }
  return counts;
}

// The same walk over pugixml's tree; a value's length counts UTF-16 units as ours do.
Counts readEverything(const pugi::xml_document& doc) {
  Counts counts;
  const pugi::xml_node top = doc;
  for (pugi::xml_node n = top.first_child(); n;) {
    if (n.type() == pugi::node_element) {
      ++counts.elements;
      for (const pugi::xml_attribute a : n.attributes()) {
        ++counts.attributes;
        for (const unsigned char* c = reinterpret_cast<const unsigned char*>(a.value()); *c; ++c)
          counts.valueUnits += (*c & 0xC0) != 0x80 ? 1 + (*c >= 0xF0) : 0;
      }
    }
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && !n.next_sibling() && n != top) n = n.parent();
    if (!n || n == top) break;
    n = n.next_sibling();
  }
  return counts;
}

// Both readers must give the same tree of the fixture, or the comparison means nothing.
bool sameWork() {
  static const bool same = [] {
    const zam::XmlTree root = zam::readXmlFile(zam::fromUtf8(fixture().path));
    pugi::xml_document doc;
    if (!root || !doc.load_file(fixture().path.c_str())) return false;
    const Counts ours = readEverything(root.get());
    const Counts theirs = readEverything(doc);
    std::fprintf(stderr, "elements %zu / %zu, attributes %zu / %zu, value units %zu / %zu\n",
                 ours.elements, theirs.elements, ours.attributes, theirs.attributes,
                 ours.valueUnits, theirs.valueUnits);
    return ours == theirs && ours.elements > 0;
  }();
  return same;
}

// state.range(0): 1 reads every value of the tree before freeing it.
void BM_ZamReadXmlFile(benchmark::State& state) {
  if (!sameWork()) return state.SkipWithError("the readers disagree on the tree");
  const std::u16string path = zam::fromUtf8(fixture().path);
  long long peak = 0;
  for (auto _ : state) {
    const long long before = liveBytes.load();
    resetPeak();
    zam::XmlTree root = zam::readXmlFile(path);
    benchmark::DoNotOptimize(root.get());
    if (state.range(0)) benchmark::DoNotOptimize(readEverything(root.get()));
    peak = std::max(peak, peakBytes.load() - before);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture().bytes));
  state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
}

void BM_PugixmlLoadFile(benchmark::State& state) {
  pugi::set_memory_management_functions(countedMalloc, countedFree);
  if (!sameWork()) return state.SkipWithError("the readers disagree on the tree");
  long long peak = 0;
  for (auto _ : state) {
    const long long before = liveBytes.load();
    resetPeak();
    {
      pugi::xml_document doc;
      const pugi::xml_parse_result result = doc.load_file(fixture().path.c_str());
      benchmark::DoNotOptimize(result);
      if (state.range(0)) {
        benchmark::DoNotOptimize(readEverything(doc));
      }
      peak = std::max(peak, peakBytes.load() - before);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture().bytes));
  state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
}

BENCHMARK(BM_ZamReadXmlFile)->ArgName("readValues")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlLoadFile)->ArgName("readValues")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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

// --count_reads=N: no timing; after the check, N reads with each reader in turn, for
// counting instructions under callgrind (see bench/README.md).
namespace {
int countReads(int reads) {
  pugi::set_memory_management_functions(countedMalloc, countedFree);
  if (!sameWork()) return 1;
  const std::u16string path = zam::fromUtf8(fixture().path);
  for (int i = 0; i < reads; ++i) {
    for (int side = 0; side < 2; ++side) {
      // Which reader goes first alternates, so neither always finds the caches warm.
      if ((side + i) % 2 == 0) {
        zam::XmlTree root = zam::readXmlFile(path);
        benchmark::DoNotOptimize(root.get());
      } else {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_file(fixture().path.c_str()));
      }
    }
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--count_reads=", 14) == 0) return countReads(std::atoi(argv[i] + 14));
  if (const char* keep = std::getenv("BENCH_XML_KEEP_HEAP"); keep && *keep == '1') {
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
