// substitutePlaceholders: the fixed order of the passes, the working capacity and the
// output rule; the run counter and the environment passes.
#include "foundation/placeholders/placeholders.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "foundation/text/name_pattern.h"
#include "foundation/placeholders/placeholder_work.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "system/environment.h"

namespace zam {

namespace {

constexpr char16_t kSection = u'\u00A7';  // "§"
constexpr std::u16string_view kSectionText = u"\u00A7";
constexpr size_t kEnvironmentNameChars = 259;
constexpr size_t kEnvironmentValueChars = 259;
// Each pass that changes something inserts deeper text, so kMaxInsertDepth ends the
// passes; this bound only guards against a mistake in that reasoning.
constexpr int kMaxEnvironmentPasses = 64;
// Every pair of signs without a blank between them is a candidate, so a hostile text
// holds millions, each to be logged and looked up; written lists hold a few dozen.
constexpr size_t kMaxEnvironmentCandidates = 4096;

// The working texts hold ten times what the caller's buffer holds.
size_t workingLimit(size_t capacity) {
  const size_t most = std::numeric_limits<size_t>::max() / 16;
  return std::min(capacity, most) * 10 - (capacity > 0 ? 1 : 0);
}

}  // namespace

size_t findIn(std::u16string_view text, std::u16string_view part, size_t from) {
  constexpr size_t kUnit = sizeof(char16_t);
  if (from > text.size()) return std::u16string::npos;
  if (part.empty()) return from;
  const char* bytes = reinterpret_cast<const char*>(text.data());
  const size_t size = text.size() * kUnit;
  const size_t partSize = part.size() * kUnit;
  for (size_t at = from * kUnit; at + partSize <= size;) {
    const void* hit = memmem(bytes + at, size - at, part.data(), partSize);
    if (!hit) break;
    const size_t offset = static_cast<size_t>(static_cast<const char*>(hit) - bytes);
    if (offset % kUnit == 0) return offset / kUnit;
    // A match across two characters; the next whole one may follow at once.
    at = offset + 1;
  }
  return std::u16string::npos;
}

WorkText::WorkText(std::u16string_view written, size_t limitChars)
    : text(written.substr(0, limitChars)), depth(text.size(), 0), limit(limitChars) {}

uint8_t WorkText::deepest(size_t from, size_t count) const {
  uint8_t most = 0;
  const size_t end = std::min(depth.size(), from + count);
  for (size_t i = from; i < end; ++i) most = std::max(most, depth[i]);
  return most;
}

size_t WorkText::replaceAll(std::u16string_view pattern, std::u16string_view value,
                            uint8_t minDepth, bool writtenOnly) {
  if (pattern.empty() || findIn(text, pattern) == std::u16string::npos) return 0;
  const size_t expected = std::min(limit, text.size() + std::max<size_t>(value.size(), 16));
  std::u16string& outText = spareText;
  outText.clear();
  outText.reserve(expected);
  std::vector<uint8_t>& outDepth = spareDepth;
  outDepth.clear();
  outDepth.reserve(expected);
  size_t count = 0;
  size_t pos = 0;
  while (pos < text.size() && outText.size() < limit) {
    const size_t at = findIn(text, pattern, pos);
    const size_t plainEnd = at == std::u16string::npos ? text.size() : at;
    const size_t plain = std::min(plainEnd - pos, limit - outText.size());
    outText.append(text, pos, plain);
    outDepth.insert(outDepth.end(), depth.begin() + static_cast<std::ptrdiff_t>(pos),
                    depth.begin() + static_cast<std::ptrdiff_t>(pos + plain));
    if (at == std::u16string::npos || outText.size() >= limit) break;
    if (writtenOnly && deepest(at, pattern.size()) > 0) {
      // Kept as it stands, one character at a time, so that an occurrence starting
      // inside it is still found.
      outText.push_back(text[at]);
      outDepth.push_back(depth[at]);
      pos = at + 1;
      continue;
    }
    // minDepth 0 marks an escape ("%%", "§§"): what replaces it keeps its origin.
    const int here = deepest(at, pattern.size());
    const uint8_t d = static_cast<uint8_t>(
        minDepth == 0 ? here : std::min<int>(255, std::max<int>(minDepth, here + 1)));
    const size_t inserted = std::min(value.size(), limit - outText.size());
    outText.append(value.substr(0, inserted));
    outDepth.insert(outDepth.end(), inserted, d);
    ++count;
    pos = at + pattern.size();
  }
  text.swap(outText);
  depth.swap(outDepth);
  return count;
}

void replaceNumber(SubstitutionCall& call) {
  // The wildcard test ignores case and stops at line breaks; only the exact spelling
  // is replaced. A call advances the counter once, however often the number appears.
  if (matchName(u"*@number@*", call.work.text) != 1) return;
  Settings& settings = getSettings();
  call.work.replaceAll(u"@number@", format("%d", settings.numberCounter));
  if (settings.numberCounter < std::numeric_limits<int>::max()) ++settings.numberCounter;
}

void replaceEnvironment(SubstitutionCall& call) {
  WorkText& work = call.work;
  // The environment does not change while a text is substituted, and the candidates of
  // one pass are mostly those of the pass before: a name is looked up once, not once a pass.
  std::unordered_map<std::u16string, std::optional<std::u16string>, NameHash, NameEqual> looked;
  for (int pass = 0;; ++pass) {
    if (pass == kMaxEnvironmentPasses) {
      writeLogLine(u"Environment variables are nested too deeply; the rest stays as it is",
                   LOG_ERROR);
      break;
    }
    // The candidates of this pass, as the text stands at its start: views into a copy of
    // it, since a hostile text holds a candidate for nearly every pair of signs.
    const std::u16string passText = work.text;
    const std::u16string_view t = passText;
    std::vector<std::u16string_view> names;
    // Each name is taken once a pass.
    std::unordered_set<std::u16string_view, NameHash, NameEqual> seen;
    size_t candidates = 0;  // repeats included: each costs its length
    bool tooMany = false;
    // Pairs are formed from the signs' positions, so that the characters between two
    // signs are read once a pass, not once for every sign before them.
    std::vector<size_t> signs;
    for (size_t at = findIn(t, kSectionText); at != std::u16string::npos;
         at = findIn(t, kSectionText, at + 1))
      signs.push_back(at);
    size_t stop = 0;  // the first blank or NUL after the current opening sign
    for (size_t i = 0; i < signs.size() && !tooMany; ++i) {
      const size_t open = signs[i];
      if (i + 1 < signs.size() && signs[i + 1] == open + 1) continue;
      if (stop <= open) {
        stop = open + 1;
        while (stop < t.size() && t[stop] != u' ' && t[stop] != 0) ++stop;
      }
      // Names longer than 259 characters are never looked up, so the search ends there.
      const size_t end = std::min(stop, open + kEnvironmentNameChars + 2);
      for (size_t j = i + 1; j < signs.size() && signs[j] < end; ++j) {
        const size_t close = signs[j];
        if (candidates++ == kMaxEnvironmentCandidates) {
          tooMany = true;
          break;
        }
        const std::u16string_view name = t.substr(open + 1, close - open - 1);
        if (seen.insert(name).second) names.push_back(name);
      }
    }
    if (tooMany)
      writeLogLine(format("More than %d environment variable candidates in one text; the rest "
                          "stays as it is",
                          static_cast<int>(kMaxEnvironmentCandidates)),
                   LOG_ERROR);
    bool changed = false;
    bool tooDeep = false;
    for (const std::u16string_view name : names) {
      writeLogLine(u"FOUND Environment variable", LOG_DEBUG);
      writeLogLine(name, LOG_DEBUG);
      auto known = looked.find(name);
      if (known == looked.end()) {
        // Held to one pass's worth of names, so that a hostile text's ever new names
        // cannot grow it pass after pass.
        if (looked.size() >= kMaxEnvironmentCandidates) looked.clear();
        const auto value = sys::getEnvironment(toUtf8(name));
        known = looked.emplace(std::u16string(name),
                               value ? std::optional(fromUtf8(*value)) : std::nullopt)
                    .first;
      }
      if (!known->second) continue;
      const std::u16string& wide = *known->second;
      if (wide.size() > kEnvironmentValueChars) {
        writeLogLine(format("Environment variable %s is longer than %d characters", name,
                            static_cast<int>(kEnvironmentValueChars)),
                     LOG_WARNING);
        continue;
      }
      std::u16string placeholder(1, kSection);
      placeholder.append(name).push_back(kSection);
      // A value that names itself, or variables that name each other, would be
      // expanded without end: stop at a fixed depth and say so.
      size_t at = findIn(work.text, placeholder);
      uint8_t deepest = 0;
      for (; at != std::u16string::npos; at = findIn(work.text, placeholder, at + 1))
        deepest = std::max(deepest, work.deepest(at, placeholder.size()));
      if (deepest >= kMaxInsertDepth) {
        writeLogLine(format("Environment variable %s names itself through its values; it stays "
                            "as it is",
                            name),
                     LOG_ERROR);
        tooDeep = true;
        break;
      }
      if (work.replaceAll(placeholder, wide) > 0) changed = true;
    }
    if (!changed || tooDeep) break;
  }
  work.replaceAll(u"\u00A7\u00A7", u"\u00A7", 0);
}

size_t workingCapacity(size_t capacity) { return workingLimit(capacity); }

// Whether a ".." segment of the path holds a character that was put in as a value (a
// model's parameter, a user variable, the environment): such a value could lead the
// path out of the folder the list names.
bool insertedParentSegment(const WorkText& work) {
  const std::u16string& t = work.text;
  size_t start = 0;
  while (start <= t.size()) {
    size_t stop = t.find_first_of(u"/\\", start);
    if (stop == std::u16string::npos) stop = t.size();
    if (stop - start == 2 && t[start] == u'.' && t[start + 1] == u'.' && work.deepest(start, 2) > 0)
      return true;
    start = stop + 1;
  }
  return false;
}

namespace {

size_t countOf(std::u16string_view text, std::u16string_view characters, const uint8_t* depth,
               bool insertedOnly) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (characters.find(text[i]) != std::u16string_view::npos && (!insertedOnly || depth[i] > 0))
      ++n;
  return n;
}

}  // namespace

int runSubstitution(std::u16string& output, size_t capacity, WorkText work, ProMdl model,
                    SubstitutionEnd* end, bool refuseClimbing, ForbiddenInValues* watch) {
  SubstitutionCall call;
  call.work = std::move(work);
  call.model = model;
  if (end) *end = SubstitutionEnd::Delivered;

  replaceNumber(call);
  replaceEnvironment(call);
  replaceRunValuesWithoutModel(call);
  if (model) {
    if (!replaceModelValues(call)) {
      if (end) *end = SubstitutionEnd::Stopped;
      return 1;
    }
    replacePercentPlaceholders(call);
    if (call.stopped) {
      if (end) *end = SubstitutionEnd::Stopped;
      return 1;
    }
    // A text that begins and ends with "/" is a regular expression, whose "$" must stay.
    const std::u16string& t = call.work.text;
    const bool regex = t.size() >= 2 && t.front() == u'/' && t.back() == u'/';
    if (!regex) {
      // The text functions leave no origins behind: what the list wrote is counted
      // before them, and a result holding more than that came from a value.
      size_t written = 0;
      if (watch) {
        if (countOf(t, watch->forbidden, call.work.depth.data(), true) > 0) watch->carried = true;
        written = countOf(t, watch->forbidden, call.work.depth.data(), false) -
                  countOf(t, watch->forbidden, call.work.depth.data(), true);
      }
      applyTextFunctions(call);
      if (watch && countOf(call.work.text, watch->forbidden, nullptr, false) > written)
        watch->carried = true;
    }
  }
  if (watch && countOf(call.work.text, watch->forbidden, call.work.depth.data(), true) > 0)
    watch->carried = true;

  if (refuseClimbing && insertedParentSegment(call.work)) {
    writeLogLine(format("A value put into the path %s leads out of its folder (\"..\"); the path "
                        "is refused",
                        call.work.text),
                 LOG_ERROR);
    if (end) *end = SubstitutionEnd::Climbs;
    return 1;
  }
  if (call.work.text.size() < capacity) {
    output = call.work.text;
  } else {
    // Even "FAILURE" is held to the caller's capacity.
    output = std::u16string(kSubstitutionFailure).substr(0, capacity > 0 ? capacity - 1 : 0);
    writeLogLine(u"The replaced output is to large for this task", LOG_ERROR);
    if (end) *end = SubstitutionEnd::TooLong;
  }
  // Only the text functions and the bounds on nesting set the flag; without a model
  // neither of the first can run.
  return call.failure;
}

int substitutePlaceholders(std::u16string& output, size_t capacity, std::u16string_view templateText,
                           ProMdl model) {
  return substitutePlaceholders(output, capacity, templateText, model, nullptr);
}

int substitutePlaceholders(std::u16string& output, size_t capacity, std::u16string_view templateText,
                           ProMdl model, bool* didNotFit) {
  SubstitutionEnd end = SubstitutionEnd::Delivered;
  const int result = runSubstitution(
      output, capacity, WorkText(templateText, workingLimit(capacity)), model, &end);
  if (didNotFit) *didNotFit = end == SubstitutionEnd::TooLong;
  return result;
}

bool substituteWholeText(std::u16string& output, size_t capacity, std::u16string_view templateText,
                         ProMdl model) {
  SubstitutionEnd end = SubstitutionEnd::Delivered;
  runSubstitution(output, capacity, WorkText(templateText, workingLimit(capacity)), model, &end);
  if (end == SubstitutionEnd::Delivered) return true;
  output.clear();
  return false;
}

int substituteFileName(std::u16string& output, size_t capacity, std::u16string_view templateText,
                       ProMdl model) {
  SubstitutionEnd end = SubstitutionEnd::Delivered;
  const int result = runSubstitution(output, capacity,
                                     WorkText(templateText, workingLimit(capacity)), model, &end,
                                     true);
  if (end == SubstitutionEnd::Climbs) {
    output.clear();
    return 1;
  }
  return result;
}

int substitutePlaceholders(std::u16string& output, size_t capacity, std::u16string_view templateText,
                           ProMdl model, std::u16string_view forbidden, bool* valueCarried,
                           bool* didNotFit) {
  SubstitutionEnd end = SubstitutionEnd::Delivered;
  ForbiddenInValues watch{forbidden};
  const int result = runSubstitution(
      output, capacity, WorkText(templateText, workingLimit(capacity)), model, &end, false, &watch);
  if (valueCarried) *valueCarried = watch.carried;
  if (didNotFit) *didNotFit = end == SubstitutionEnd::TooLong;
  return result;
}

}  // namespace zam
