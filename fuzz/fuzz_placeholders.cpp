// substitutePlaceholders on any template, with and without a model. The first byte
// chooses: bit 0 a model, bit 1 a drawing instead of a part, bits 2-3 the capacity
// (32, 81, 260, 2600), bit 4 the rest read as UTF-16 (little-endian) instead of UTF-8,
// bits 5-6 the entry point (plain, item, path, plain with debug lines in the log).
// One entry point an input: the three share every pass, and running all three on each
// input would only make each execution three times as dear.
// The session holds values that name themselves, so that the bounds on nesting are met.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "foundation/settings/user_variables.h"
#include "session/builder.h"
#include "system/clipboard.h"
#include "system/environment.h"

namespace {

using nlohmann::json;

struct Fixture {
  ProMdl part = nullptr;
  ProMdl drawing = nullptr;

  Fixture() {
    zam::Settings& s = zam::getSettings();
    s.newLogFileForEveryRun = 0;
    s.logFileName = u"/dev/null";
    s.unpackedPackageFolder = "/tmp/zam_fuzz/";
    host::resetSession();
    host::Model& part =
        host::ModelBuilder(u"fuzz", host::kPart)
            .feature(1, 923, u"DTM1")
            .content("parameters", json::array({
                                       {{"name", "A"}, {"value", "x%A%%A%"}},
                                       {{"name", "B"}, {"value", "%C%"}},
                                       {{"name", "C"}, {"value", "%B%$$pre$1$%B%$$"}},
                                       {{"name", "N"}, {"value", 12}},
                                       {{"name", "R"}, {"value", 2.5}, {"unit", "mm"}},
                                       {{"name", "F"}, {"value", true}},
                                       {{"name", "E"}, {"value", "%user:U%%conf:x%"}},
                                   }))
            .content("materials", json::array({{{"name", "STEEL"}}}))
            .content("currentMaterial", "STEEL")
            .add();
    part.originFolder = "/tmp/zam_fuzz";
    part.version = 2;
    host::Model& drawing =
        host::ModelBuilder(u"fuzz", host::kDrawing)
            .content("models", json::array({{{"name", "FUZZ"}, {"type", "part"}}}))
            .content("sheets", json::array({{{"name", "S1"}, {"size", "A4"}, {"scale", 1e300}},
                                            {{"size", "variable"}, {"width", 3.0}, {"height", 2.0}}}))
            .add();
    this->part = reinterpret_cast<ProMdl>(&part);
    this->drawing = reinterpret_cast<ProMdl>(&drawing);
    zam::storeUserVariable(u"U", u"%user:U%%A%");
    sys::setEnvironment("ZAMF_SELF", "\xC2\xA7ZAMF_SELF\xC2\xA7\xC2\xA7ZAMF_SELF\xC2\xA7");
    sys::setEnvironment("ZAMF_A", "\xC2\xA7ZAMF_B\xC2\xA7%A%");
    sys::setEnvironment("ZAMF_B", "\xC2\xA7ZAMF_A\xC2\xA7");
    sys::setClipboardText(u"%b64:/etc/hostname%$$");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  constexpr size_t kCapacities[] = {32, 81, 260, 2600};
  const size_t capacity = kCapacities[(flags >> 2) & 3];
  std::u16string templateText;
  if (flags & 16) {
    for (size_t i = 1; i + 1 < size; i += 2)
      templateText.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  } else {
    templateText = zam::fromUtf8(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  }
  const ProMdl model = !(flags & 1) ? nullptr : (flags & 2) ? fixture.drawing : fixture.part;
  const int entry = (flags >> 5) & 3;
  // The log lines name what the text holds, so their formatting meets hostile text too.
  zam::getSettings().showNoDebugInLog = entry == 3 ? 0 : 1;
  std::u16string out;
  int result = 0;
  switch (entry) {
    case 1: zam::substituteItem(out, capacity, templateText, model, templateText.substr(0, 40)); break;
    case 2: zam::substitutePath(out, capacity, templateText, model, u"reports"); break;
    default: result = zam::substitutePlaceholders(out, capacity, templateText, model); break;
  }
  // The output always fits the caller's buffer.
  if (out.size() >= capacity || (result != 0 && result != 1)) __builtin_trap();
  return 0;
}
