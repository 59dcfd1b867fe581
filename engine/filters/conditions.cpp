#include "engine/filters/conditions.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "foundation/messages/message_catalogue.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"

namespace zam {

std::optional<ProMdlType> conditionModelType(ProMdl model, int logType) {
  ProMdlType type{};
  if (!model || ProMdlTypeGet(model, &type) != PRO_TK_NO_ERROR) {
    writeLogMessage(msg::kProMdlTypeGetFailed, logType);
    return std::nullopt;
  }
  return type;
}

std::optional<std::u16string> substitutedAttribute(XmlElement* condition, std::u16string_view name,
                                                   ProMdl model, size_t capacity) {
  std::u16string out;
  bool didNotFit = false;
  if (substitutePlaceholders(out, capacity, getAttributeValue(condition, name), model, &didNotFit) != 0 ||
      didNotFit)
    return std::nullopt;
  return out;
}

namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The text as ASCII for the C library's number readers; nullopt when it holds anything else.
std::optional<std::string> asciiOf(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    if (c > 0x7f) return std::nullopt;
    out += static_cast<char>(c);
  }
  return out;
}

}  // namespace

bool isIntegerText(std::u16string_view text) {
  size_t i = !text.empty() && text[0] == u'-' ? 1 : 0;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i)
    if (!isDigit(text[i])) return false;
  const std::string ascii = *asciiOf(text);
  errno = 0;
  const long long value = std::strtoll(ascii.c_str(), nullptr, 10);
  // A number beyond int would be read as another number: it is no integer here.
  return errno == 0 && value >= INT32_MIN && value <= INT32_MAX;
}

bool isDecimalText(std::u16string_view text) {
  size_t i = !text.empty() && text[0] == u'-' ? 1 : 0;
  if (i == text.size() || !isDigit(text[i])) return false;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'.' && !point) point = true;
    else if (!isDigit(c) && c != u'e' && c != u'-') return false;
  }
  // The characters alone let "1-2" and "1e" through; only a text the reader takes whole
  // is a number, so nothing is compared as a number it only begins with.
  const std::string ascii = *asciiOf(text);
  char* end = nullptr;
  std::strtod(ascii.c_str(), &end);
  return end && *end == '\0';
}

SessionModelsGuard::SessionModelsGuard() {
  for (ProMdlType type : {PRO_MDL_ASSEMBLY, PRO_MDL_PART, PRO_MDL_DRAWING, PRO_MDL_DWGFORM,
                          PRO_MDL_LAYOUT, PRO_MDL_MFG}) {
    ProMdl* models = nullptr;
    int count = 0;
    if (ProSessionMdlList(type, &models, &count) != PRO_TK_NO_ERROR) continue;
    before_.insert(models, models + count);
    ProArrayFree(reinterpret_cast<void**>(&models));
  }
}

SessionModelsGuard::~SessionModelsGuard() {
  std::vector<ProMdl> added;
  // Drawings and assemblies first, so that nothing erased later is still used by them.
  for (ProMdlType type : {PRO_MDL_DRAWING, PRO_MDL_LAYOUT, PRO_MDL_ASSEMBLY, PRO_MDL_MFG,
                          PRO_MDL_PART, PRO_MDL_DWGFORM}) {
    ProMdl* models = nullptr;
    int count = 0;
    if (ProSessionMdlList(type, &models, &count) != PRO_TK_NO_ERROR) continue;
    for (int i = 0; i < count; ++i)
      if (!before_.count(models[i])) added.push_back(models[i]);
    ProArrayFree(reinterpret_cast<void**>(&models));
  }
  for (ProMdl model : added) ProMdlErase(model);
}

}  // namespace zam
