// The "%" placeholders: model parameters (of the model, the drawing's current model or
// the part's current material), user variables, configuration options and files as
// Base64, with the prefixes that transform a value.
#include <algorithm>
#include <unordered_set>

#include "foundation/text/encoding.h"
#include "foundation/placeholders/placeholder_work.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "foundation/settings/user_variables.h"
#include "system/files.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

constexpr size_t kPercentNameChars = 259;
// Values nest at most kMaxInsertDepth deep, which ends every chain of placeholders; this
// bound keeps a text full of distinct placeholders from costing more than a moment.
constexpr int kMaxExpansions = 1000;

struct Prefixes {
  bool curmod = false, curmat = false, user = false, conf = false, b64 = false, b64uc = false;
  bool length = false, toupper = false, tolower = false, nozero = false, dubase = false;
};

// Takes `prefix` off the front of `rest` when it is written there (letters without case)
// and the rest, the prefix included, is longer than `more` characters.
bool takePrefix(std::u16string& rest, std::u16string_view prefix, size_t more) {
  if (rest.size() <= more || rest.size() < prefix.size()) return false;
  if (!sys::equalsIgnoreCase(std::u16string_view(rest).substr(0, prefix.size()), prefix))
    return false;
  rest.erase(0, prefix.size());
  return true;
}

Prefixes readPrefixes(std::u16string& rest) {
  Prefixes p;
  p.curmod = takePrefix(rest, u"curmod:", 7);
  p.curmat = takePrefix(rest, u"curmat:", 7);
  p.user = takePrefix(rest, u"user:", 5);
  p.conf = takePrefix(rest, u"conf:", 5);
  p.b64 = takePrefix(rest, u"b64:", 4);
  p.b64uc = takePrefix(rest, u"b64uc:", 6);
  p.length = takePrefix(rest, u"length:", 7);
  p.toupper = takePrefix(rest, u"toupper:", 7);
  p.tolower = takePrefix(rest, u"tolower:", 7);
  p.nozero = takePrefix(rest, u"nozero:", 7);
  p.dubase = takePrefix(rest, u"dubase:", 7);
  return p;
}

// Trailing zeros of a decimal fraction: "2.500" gives "2.5", "3.000" gives "3.0".
// A text without a fractional part ("100", "0") or with anything but digits after its
// point stays as it is: its zeros are significant.
std::u16string withoutTrailingZeros(std::u16string value) {
  const size_t point = value.rfind(u'.');
  if (point == std::u16string::npos || point + 1 >= value.size()) return value;
  for (size_t i = point + 1; i < value.size(); ++i)
    if (value[i] < u'0' || value[i] > u'9') return value;
  while (value.size() > point + 2 && value.back() == u'0') value.pop_back();
  return value;
}

// One transformation of a text value, the first asked for.
std::u16string transformText(const Prefixes& p, std::u16string value) {
  if (p.length) return format("%d", static_cast<int>(value.size()));
  if (p.tolower) return sys::asciiLower(value);
  if (p.toupper) return sys::asciiUpper(value);
  if (p.nozero) return withoutTrailingZeros(std::move(value));
  return value;
}

// The file's bytes as Base64, no more of them than the working text could hold once
// encoded. nullopt when the file cannot be opened.
std::optional<std::u16string> fileAsBase64(const std::u16string& name, bool urlSafe,
                                           size_t limit) {
  FILE* file = sys::openFile(toUtf8(name), "rb");
  if (!file) return std::nullopt;
  // A longer result would not fit anyway; reading one block more than fits keeps the
  // result too long, so that the caller sees "FAILURE" rather than a cut encoding.
  const size_t most = limit / 4 * 3 + 4;
  std::string bytes;
  char block[4096];
  while (bytes.size() < most) {
    const size_t n = std::fread(block, 1, std::min(sizeof block, most - bytes.size()), file);
    if (n == 0) break;
    bytes.append(block, n);
  }
  std::fclose(file);
  return fromLatin1(encodeBase64(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                 urlSafe ? 1 : 0));
}

void stop(SubstitutionCall& call, std::u16string_view message) {
  writeLogLine(message, LOG_ERROR);
  call.stopped = true;
}

// Where the scan starts again once every occurrence of a placeholder, the first at
// `first`, has been replaced by a value. Starting at 1 would find the same: before
// the last "%" ahead of `first` the text is unchanged and every candidate there ends
// at that sign at the latest, so it was passed over before and would be again. Only
// the candidate opened at that sign can now reach into the value.
size_t restartPoint(std::u16string_view text, size_t first) {
  const size_t sign = first == 0 ? std::u16string_view::npos : text.rfind(u'%', first - 1);
  return std::max<size_t>(1, sign == std::u16string_view::npos ? first : sign);
}

enum class Next { Continue, Restart, End, Stop };

// Reads the value of one placeholder and puts it in. `placeholder` is the whole text
// "%...%", `name` what lies between the signs.
// On Restart, `restart` is where the scan starts again.
Next expand(SubstitutionCall& call, size_t at, const std::u16string& placeholder,
            std::u16string name, std::unordered_set<std::u16string, NameHash, NameEqual>& leftAlone,
            size_t& restart) {
  WorkText& work = call.work;
  const Prefixes p = readPrefixes(name);

  // What came in as a value is data: it never chooses which variable, setting or file
  // is read into the action. The same text written in the action list still counts.
  const uint8_t origin = work.deepest(at, placeholder.size());
  const bool choosesSource = p.user || p.conf || p.b64 || p.b64uc;
  if (origin > 0 && choosesSource) {
    writeLogLine(format("The placeholder %s comes from a value and is not read", placeholder),
                 LOG_WARNING);
    leftAlone.insert(placeholder);
    return Next::Continue;
  }
  if (origin >= kMaxInsertDepth) {
    writeLogLine(format("The placeholder %s names itself through its values; it stays as it is",
                        placeholder),
                 LOG_ERROR);
    call.failure = 1;
    leftAlone.insert(placeholder);
    return Next::Continue;
  }

  ProModelitem owner{};
  if (ProMdlToModelitem(call.model, &owner) != PRO_TK_NO_ERROR) {
    stop(call, format("Failure while read parameter: %s", name));
    return Next::Stop;
  }
  if (p.curmod) {
    if (call.modelType != PRO_MDL_DRAWING) {
      stop(call, u"Model needs to be a drawing for the curmod option");
      return Next::Stop;
    }
    ProSolid solid = nullptr;
    if (ProDrawingCurrentsolidGet(call.model, &solid) != PRO_TK_NO_ERROR || !solid ||
        ProMdlToModelitem(solid, &owner) != PRO_TK_NO_ERROR) {
      stop(call, u"Can't get the current model from the drawing");
      return Next::Stop;
    }
  }
  if (p.curmat) {
    if (call.modelType != PRO_MDL_PART) {
      stop(call, u"Model needs to be a part for the curmat option");
      return Next::Stop;
    }
    ProMaterial material{};
    if (ProMaterialCurrentGet(call.model, &material) != PRO_TK_NO_ERROR ||
        ProModelitemByNameInit(call.model, PRO_MATERIAL, material.matl_name, &owner) !=
            PRO_TK_NO_ERROR) {
      stop(call, u"Can't get the current material from the part");
      return Next::Stop;
    }
  }

  if (p.user || p.conf) {
    std::u16string value;
    if (p.user && lookUpUserVariable(name, value) != 1) {
      stop(call, u"The user variable isn't declared with a 'set user variable' action from the "
                 u"environment group.");
      return Next::Stop;
    }
    if (p.conf) {
      ProPath option{};
      if (ProConfigoptionGet(name.c_str(), option) != PRO_TK_NO_ERROR) {
        stop(call, u"The config variable isn't declared inside of Creo.");
        return Next::Stop;
      }
      value = option;
    }
    work.replaceAll(placeholder, transformText(p, std::move(value)), 1, true);
    return Next::Continue;
  }

  if (p.b64 || p.b64uc) {
    const auto encoded = fileAsBase64(name, p.b64uc, work.limit);
    if (!encoded) {
      leftAlone.insert(placeholder);
      return Next::Continue;
    }
    work.replaceAll(placeholder, *encoded, 1, true);
    return Next::End;
  }

  ProParameter parameter{};
  const ProError found = ProParameterInit(&owner, name.c_str(), &parameter);
  if (found != PRO_TK_NO_ERROR) {
    stop(call, format(found == PRO_TK_E_NOT_FOUND ? "Can't find parameter: %s"
                                                  : "Failure while read parameter: %s",
                      name));
    return Next::Stop;
  }
  ProParamvalue value{};
  ProUnititem units{};
  ProParamvalueType type = PRO_PARAM_VOID;
  if ((ProParameterValueWithUnitsGet(&parameter, &value, &units) != PRO_TK_NO_ERROR &&
       ProParameterScaledvalueGet(&parameter, &value) != PRO_TK_NO_ERROR) ||
      ProParamvalueTypeGet(&value, &type) != PRO_TK_NO_ERROR) {
    leftAlone.insert(placeholder);
    return Next::Continue;
  }
  std::u16string text;
  bool readable = true;
  switch (type) {
    case PRO_PARAM_STRING: {
      writeLogLine(u"TYPE = PRO_PARAM_STRING", LOG_DEBUG);
      ProLine line{};
      readable = ProParamvalueValueGet(&value, type, line) == PRO_TK_NO_ERROR;
      if (readable) text = transformText(p, line);
      break;
    }
    case PRO_PARAM_INTEGER: {
      writeLogLine(u"TYPE = PRO_PARAM_INTEGER", LOG_DEBUG);
      int i = 0;
      readable = ProParamvalueValueGet(&value, type, &i) == PRO_TK_NO_ERROR;
      text = format("%d", i);
      break;
    }
    case PRO_PARAM_DOUBLE: {
      writeLogLine(u"TYPE = PRO_PARAM_DOUBLE", LOG_DEBUG);
      double d = 0;
      readable = ProParamvalueValueGet(&value, type, &d) == PRO_TK_NO_ERROR;
      text = format(p.dubase ? "%e" : "%f", d);
      break;
    }
    case PRO_PARAM_BOOLEAN: {
      writeLogLine(u"TYPE = PRO_PARAM_BOOLEAN", LOG_DEBUG);
      short b = 0;
      readable = ProParamvalueValueGet(&value, type, &b) == PRO_TK_NO_ERROR;
      text = b == 1 ? u"true" : u"false";
      break;
    }
    default:
      readable = false;
  }
  if (!readable) {
    leftAlone.insert(placeholder);
    return Next::Continue;
  }
  // Looked up only here: most candidates are passed over, and each lookup reads the
  // whole text.
  restart = restartPoint(work.text, work.text.find(placeholder));
  work.replaceAll(placeholder, text);
  return Next::Restart;
}

}  // namespace

void replacePercentPlaceholders(SubstitutionCall& call) {
  WorkText& work = call.work;
  // Placeholders that stay in the text are passed over when a later scan meets them again.
  std::unordered_set<std::u16string, NameHash, NameEqual> leftAlone;
  int expansions = 0;
  size_t p = 0;
  while (p < work.text.size()) {
    const std::u16string& t = work.text;
    if (t[p] != u'%' || (p + 1 < t.size() && t[p + 1] == u'%')) {
      ++p;
      continue;
    }
    size_t close = p + 1;
    // A zero character ends the text for every toolkit call that reads the name.
    while (close < t.size() && t[close] != u'%' && t[close] != u' ' && t[close] != 0) ++close;
    if (close >= t.size() || t[close] != u'%' || close - p - 1 > kPercentNameChars) {
      ++p;
      continue;
    }
    if (leftAlone.count(std::u16string_view(t).substr(p, close - p + 1))) {
      ++p;
      continue;
    }
    const std::u16string placeholder = t.substr(p, close - p + 1);
    const std::u16string name = placeholder.substr(1, placeholder.size() - 2);
    writeLogLine(u"FOUND PARAMETER", LOG_DEBUG);
    writeLogLine(name, LOG_DEBUG);
    if (++expansions > kMaxExpansions) {
      writeLogLine(u"Too many placeholders in one text; the rest stays as it is", LOG_ERROR);
      call.failure = 1;
      break;
    }
    size_t restart = 1;
    switch (expand(call, p, placeholder, name, leftAlone, restart)) {
      case Next::Stop: return;
      case Next::Continue: ++p; continue;
      // After a parameter the scan starts again near the front, so that placeholders
      // in the inserted value are found as well.
      case Next::Restart: p = restart; continue;
      case Next::End: p = work.text.size(); continue;
    }
  }
  work.replaceAll(u"%%", u"%", 0);
}

}  // namespace zam
