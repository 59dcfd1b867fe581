// The front ends for item texts and paths, and the small functions behind the date and
// time placeholders and "@lastfeatid@".
#include <cerrno>
#include <ctime>
#include <limits>

#include "foundation/placeholders/placeholder_work.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "system/clock.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

constexpr std::u16string_view kProjectDir = u"@project_dir@";

bool startsWithIgnoreCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && sys::equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

int substituteItem(std::u16string& output, size_t capacity, std::u16string_view templateText,
                   ProMdl model, std::u16string_view item) {
  return substituteItem(output, capacity, templateText, model, item, nullptr);
}

int substituteItem(std::u16string& output, size_t capacity, std::u16string_view templateText,
                   ProMdl model, std::u16string_view item, bool* didNotFit) {
  // Six times the capacity; a capacity too large to multiply is held first.
  const size_t held = std::min<size_t>(capacity, std::numeric_limits<size_t>::max() / 16);
  const size_t limit = held > 0 ? held * 6 - 1 : 0;
  WorkText work(templateText, limit);
  // The item comes from the model: it is data, never a placeholder that chooses a source.
  work.replaceAll(u"@para@", item);
  work.replaceAll(u"@line@", item);
  work.replaceAll(u"@feat@", item);
  const std::u16string itemText = work.text;
  work.limit = workingCapacity(capacity);
  SubstitutionEnd end = SubstitutionEnd::Delivered;
  const int result = runSubstitution(output, capacity, std::move(work), model, &end);
  // After an early stop the caller gets the text with the item put in.
  if (end == SubstitutionEnd::Stopped) output = cutText(itemText, capacity > 0 ? capacity - 1 : 0);
  if (didNotFit) *didNotFit = end == SubstitutionEnd::TooLong;
  return result;
}

int substitutePath(std::u16string& output, size_t capacity, std::u16string_view templateText,
                   ProMdl model, std::u16string_view subFolder) {
  // The template is not cut to the caller's capacity: a cut path names another file.
  // What does not fit in the end fails below.
  const size_t most = workingCapacity(capacity);
  std::u16string path(templateText.substr(0, most));
  const bool quoted = !templateText.empty() && templateText.front() == u'"';
  if (startsWithIgnoreCase(templateText.substr(quoted ? 1 : 0), kProjectDir)) {
    std::u16string folder = fromUtf8(getSettings().unpackedPackageFolder);
    folder += subFolder;
    const size_t after = (quoted ? 1 : 0) + kProjectDir.size();
    const bool separatorFollows =
        after < templateText.size() && (templateText[after] == u'\\' || templateText[after] == u'/');
    if (!separatorFollows) folder += u'/';
    WorkText work(path, most);
    work.replaceAll(kProjectDir, folder);
    path = work.text;
  }
  SubstitutionEnd end = SubstitutionEnd::Delivered;
  std::u16string substituted;
  const int result = runSubstitution(substituted, capacity, WorkText(path, workingCapacity(capacity)),
                                     model, &end, true);
  if (end == SubstitutionEnd::Climbs) {
    output.clear();
    return 1;
  }
  if (result != 0 || end != SubstitutionEnd::Delivered) {
    // A half-substituted text, or "FAILURE", must never be taken for a path.
    writeLogLine(format("The path %s could not be built", templateText), LOG_ERROR);
    output.clear();
    return 1;
  }
  // Paths from outside may use either separator; the platform's is "/".
  for (char16_t& c : substituted)
    if (c == u'\\') c = u'/';
  output = std::move(substituted);
  return 0;
}

int64_t getTime() { return sys::currentSeconds(); }

int toLocalTime(std::tm& calendar, int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  errno = 0;
  if (!localtime_r(&t, &calendar)) return errno != 0 ? errno : EOVERFLOW;
  return 0;
}

ProError visitLastFeatureId(ProFeature* feature, ProError /*status*/, ProAppData data) {
  if (!feature || !data) return PRO_TK_NO_ERROR;
  ProBoolean footer = PRO_B_FALSE;
  // A feature whose footer flag cannot be read counts as lying outside the footer.
  if (ProFeatureIsInFooter(feature, &footer) == PRO_TK_NO_ERROR && footer == PRO_B_TRUE)
    return PRO_TK_NO_ERROR;
  *static_cast<int*>(data) = feature->id;
  return PRO_TK_NO_ERROR;
}

}  // namespace zam
