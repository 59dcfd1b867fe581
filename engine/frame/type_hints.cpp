#include "engine/frame/type_hints.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/frame/engine_tables.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"

namespace zam {

namespace {

// One action meets at most a few; a caller that never takes them (the model table's
// filter) must not let them grow.
constexpr size_t kNotedTypes = 16;

struct NotedType {
  std::u16string type;
  std::u16string element;
};

std::vector<NotedType>& notedTypes() {
  static std::vector<NotedType> noted;
  return noted;
}

char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// An edit (a letter added, left out, changed, or swapped with its neighbour) weighs more
// than every case difference a name can have together, so the case decides only between
// names the same number of edits away.
constexpr int kEdit = 256;
constexpr size_t kLongestName = 200;

int distance(std::u16string_view a, std::u16string_view b) {
  const size_t n = a.size();
  const size_t m = b.size();
  std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1, 0));
  for (size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i) * kEdit;
  for (size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j) * kEdit;
  for (size_t i = 1; i <= n; ++i) {
    for (size_t j = 1; j <= m; ++j) {
      const int change = a[i - 1] == b[j - 1] ? 0 : lower(a[i - 1]) == lower(b[j - 1]) ? 1 : kEdit;
      int best = std::min({d[i - 1][j] + kEdit, d[i][j - 1] + kEdit, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
        best = std::min(best, d[i - 2][j - 2] + kEdit);
      d[i][j] = best;
    }
  }
  return d[n][m];
}

}  // namespace

std::u16string nearestKnownType(std::u16string_view unknown, bool conditionsOnly) {
  // An over-long text is no mistyped name.
  if (unknown.empty() || unknown.size() > kLongestName) return {};
  // A third of the name may be wrong, and two letters of a short one.
  const size_t allowed = std::max<size_t>(2, unknown.size() / 3);
  std::u16string best;
  int bestDistance = static_cast<int>(allowed + 1) * kEdit;
  const auto consider = [&](std::u16string_view candidate) {
    // Names far longer or shorter than the unknown one cannot be near it.
    if (candidate.empty() || candidate.size() > kLongestName ||
        std::max(candidate.size(), unknown.size()) - std::min(candidate.size(), unknown.size()) >
            allowed)
      return;
    const int d = distance(unknown, candidate);
    if (d < bestDistance) {
      bestDistance = d;
      best = candidate;
    }
  };
  const EngineTables& tables = engineTables();
  if (!conditionsOnly)
    for (const auto& row : tables.actions) consider(row.type);
  for (const auto& row : tables.conditions) consider(row.type ? std::u16string_view(row.type) : u"");
  return best;
}

bool isKnownType(std::u16string_view type) {
  const EngineTables& tables = engineTables();
  for (const auto& row : tables.actions)
    if (row.type == type) return true;
  for (const auto& row : tables.conditions)
    if (row.type && type == row.type) return true;
  return false;
}

void noteUnknownType(std::u16string_view type, std::u16string_view elementName) {
  auto& noted = notedTypes();
  if (noted.size() < kNotedTypes) noted.push_back({std::u16string(type), std::u16string(elementName)});
}

void writeUnknownTypeLines(const XmlElement* action) {
  std::vector<NotedType> noted = std::exchange(notedTypes(), {});
  const std::u16string ownType = action ? std::u16string(getAttributeValue(action, u"type")) : u"";
  std::vector<std::u16string> written;
  for (const NotedType& n : noted) {
    if (std::find(written.begin(), written.end(), n.type) != written.end()) continue;
    written.push_back(n.type);
    if (n.type.empty()) {
      writeLogLine(formatMessage(msg::kElementWithoutType, n.element), LOG_ERROR);
      continue;
    }
    if (isKnownType(n.type)) continue;
    const bool asAction = action && n.type == ownType;
    const std::u16string nearest = nearestKnownType(n.type, !asAction);
    if (asAction)
      writeLogLine(nearest.empty() ? formatMessage(msg::kUnknownTypeNoneNear, n.type)
                                   : formatMessage(msg::kUnknownTypeNearest, n.type, nearest),
                   LOG_ERROR);
    else
      writeLogLine(nearest.empty() ? formatMessage(msg::kUnknownConditionNoneNear, n.type)
                                   : formatMessage(msg::kUnknownConditionNearest, n.type, nearest),
                   LOG_ERROR);
  }
}

void forgetUnknownTypes() { notedTypes().clear(); }

}  // namespace zam
