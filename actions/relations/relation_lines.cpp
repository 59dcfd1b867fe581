// Relation sets as lists of lines: reading, writing back with the backup, the attribute
// groups; adding lines and the handlers that add lines or switch unit sensitivity.
#include "actions/relations/relation_lines.h"

#include <algorithm>

#include "engine/frame/action_frame.h"
#include "engine/frame/attribute_text.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"

namespace zam {

namespace {

// Adding lines runs as one sequence: check that the present set regenerates, read its lines, keep
// a copy, change the list in memory, write it, regenerate, and put the copy back if a failure is
// not accepted. addRelationLinesToItem drives these steps; the handlers give it an item and the
// prefix of an attribute group. commitRelationLines ends the sequence and reports kept lines
// through markChanged. A caller must copy the list before touching it, because after the write
// nothing else here holds the old lines. The unit sensitivity handler stays outside this sequence
// and sets a switch on the set directly.
constexpr size_t kLongestCheckedLine = 80;
// A feature name: 31 characters and the terminator.
constexpr size_t kFeatureNameCapacity = 32;

// The marker must be the first two characters: a leading blank makes the line an ordinary one.
// Taking substr from 0 is valid for an empty or one-character line too, which then compares
// unequal.
bool isComment(std::u16string_view line) { return line.substr(0, 2) == u"/*"; }

}  // namespace

// Entries are numbered from 0, so the prefix "relationline" with index 2 names the attribute
// "relationline2".
std::u16string relationGroupEntryName(std::u16string_view prefix, int index) {
  return format("%s%d", prefix, index);
}

int relationGroupCount(const XmlElement* action, std::u16string_view prefix) {
  const int count = attributeNumber(getAttributeValue(action, std::u16string(prefix) + u"c"));
  const int most = action ? static_cast<int>(action->attributes.size()) : 0;
  // With 5 attributes on the action, a parsed count of 3 stays 3, 5000 becomes 5 and -1 becomes 0.
  // A null action gives 0.
  return std::clamp(count, 0, most);
}

// The view points at the attribute's own value, so it must not outlive it. An attribute that is
// present but empty gives an empty view, not nullopt; addRelationLinesToItem treats the two cases
// differently.
std::optional<std::u16string_view> relationGroupEntry(const XmlElement* action, std::u16string_view prefix,
                                                      int index) {
  const XmlAttribute* entry = getAttribute(action, relationGroupEntryName(prefix, index));
  if (!entry) return std::nullopt;
  return std::u16string_view(entry->value);
}

// The id alone does not decide: a feature item is handled as ordinary relations even if its id is
// -2.
bool isPostRelationItem(const ProModelitem& item) { return item.id == -2 && item.type != PRO_FEATURE; }

bool ignoresFailure(const XmlElement* action) {
  const XmlAttribute* ignore = getAttribute(action, u"ignoreFailure");
  // The comparison is exact, so an attribute that is present but empty, or spelled "FALSE", also
  // accepts failures.
  return ignore && ignore->value != u"false";
}

std::optional<ProModelitem> modelRelationItem(ProMdl model, bool post) {
  ProModelitem item{};
  if (!model || ProMdlToModelitem(model, &item) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Failure in ProMdlToModelitem()", LOG_ERROR);
    return std::nullopt;
  }
  // Only the id changes; type and owner stay those of the model. The later ProModelitemToRelset
  // call then finds the post-regeneration set instead of the ordinary one.
  if (post) item.id = -2;
  return item;
}

// A success overwrites `status` with PRO_TK_NO_ERROR, which also clears a regeneration failure the
// action had accepted just before.
std::optional<RelationLines> readRelationLines(ProRelset& set, ProError* status) {
  ProCharW** array = nullptr;
  *status = ProRelsetRelationsGet(&set, &array);
  if (*status != PRO_TK_NO_ERROR) {
    writeLogLine(format("The relation lines could not be read (status %d)", static_cast<int>(*status)),
                 LOG_ERROR);
    return std::nullopt;
  }
  RelationLines lines;
  int count = 0;
  ProArraySizeGet(array, &count);
  lines.reserve(static_cast<size_t>(std::max(count, 0)));
  // A null text becomes an empty line instead of being dropped, so list indices stay those of the
  // set and insert positions remain right. The texts are copied, which lets the array be freed
  // next.
  for (int i = 0; i < count; ++i) lines.emplace_back(array[i] ? array[i] : u"");
  ProWstringproarrayFree(array);
  return lines;
}

ProError writeRelationLines(ProRelset& set, const RelationLines& lines) {
  // These pointers lead into the strings of `lines`, so that list must stay unchanged until the
  // toolkit call returns.
  std::vector<ProCharW*> texts;
  texts.reserve(lines.size());
  // The host copies the texts; it never writes through these pointers.
  for (const auto& line : lines) texts.push_back(const_cast<ProCharW*>(line.c_str()));
  // An empty list goes over as null with length 0. This is the case when the backup of a set
  // without lines is written back.
  return ProRelsetRelationsSet(&set, texts.empty() ? nullptr : texts.data(), static_cast<int>(texts.size()));
}

// The result is no plain success flag: a regeneration failure that the action accepts is still
// returned as an error, although the new lines stay in the set.
ProError commitRelationLines(ProRelset& set, const ProModelitem& item, const XmlElement* action,
                             const RelationLines& lines, const RelationLines& backup) {
  const bool post = isPostRelationItem(item);
  const msg::Id failure = post ? msg::kFailureInNewPostRelations : msg::kFailureInNewRelations;
  ProError status = writeRelationLines(set, lines);
  if (status != PRO_TK_NO_ERROR) {
    // Nothing was written: the set still holds its old lines.
    writeLogMessage(failure, LOG_ERROR);
    writeLogLine(format("The relation lines could not be written (status %d)", static_cast<int>(status)),
                 LOG_ERROR);
    return status;
  }
  // A successful write does not prove that the relations can be evaluated; regenerating them does.
  status = ProRelsetRegenerate(&set);
  if (status == PRO_TK_NO_ERROR) {
    markChanged(1);
    return status;
  }
  if (ignoresFailure(action)) {
    writeLogMessage(failure, LOG_WARNING);
    markChanged(1);
    return status;
  }
  writeLogMessage(failure, LOG_ERROR);
  // A failed write-back is only logged. The caller gets the regeneration error that made it
  // necessary.
  if (const ProError back = writeRelationLines(set, backup); back != PRO_TK_NO_ERROR)
    writeLogLine(format("The old relation lines could not be written back (status %d)", static_cast<int>(back)),
                 LOG_ERROR);
  return status;
}

namespace {

// The set before a change must regenerate, or the action must accept its failure.
bool currentSetRegenerates(ProRelset& set, const ProModelitem& item, const XmlElement* action,
                           ProError* status) {
  *status = ProRelsetRegenerate(&set);
  // Without this check before the change, a failure afterwards could not be told from one the set
  // already had.
  if (*status == PRO_TK_NO_ERROR) return true;
  const msg::Id failure = isPostRelationItem(item) ? msg::kFailureInCurrentPostRelations
                                                   : msg::kFailureInCurrentRelations;
  if (!ignoresFailure(action)) {
    writeLogMessage(failure, LOG_ERROR);
    return false;
  }
  writeLogMessage(failure, LOG_WARNING);
  return true;
}

// Whether the group adds no line at all: no entry, or one entry that is empty.
bool addsNothing(const XmlElement* action, std::u16string_view prefix, int count) {
  if (count == 0) return true;
  // value_or makes a single missing entry count as empty. Two empty entries do not qualify,
  // because the first of them is added as a blank line.
  return count == 1 && relationGroupEntry(action, prefix, 0).value_or(u"").empty();
}

void reportLongLine(const std::u16string& line) {
  // A long line is reported but neither shortened nor refused: 80 characters pass silently, 81 are
  // logged.
  if (line.size() <= kLongestCheckedLine) return;
  const int type = isComment(line) ? LOG_WARNING : LOG_ERROR;
  writeLogLine(isComment(line) ? u"Comment length should be not more than 80 characters"
                               : u"Line length should be not more than 80 characters",
               type);
  writeLogLine(line, type);
}

}  // namespace

ProError addRelationLinesToItem(ProModelitem* item, XmlElement* action, std::u16string_view prefix,
                                int position) {
  const int count = relationGroupCount(action, prefix);
  // Checked before a set is made, so that nothing to add leaves the item as it was.
  if (addsNothing(action, prefix, count)) return PRO_TK_NO_ERROR;
  ProRelset set{};
  ProError status = ProModelitemToRelset(item, &set);
  if (status != PRO_TK_NO_ERROR) {
    // An item without a set gets a new one, which skips the regeneration check of the other
    // branch, as it had no relations before.
    status = ProRelsetCreate(item, &set);
    if (status != PRO_TK_NO_ERROR) {
      writeLogLine(format("The relation set could not be created (status %d)", static_cast<int>(status)),
                   LOG_ERROR);
      return status;
    }
  } else if (!currentSetRegenerates(set, *item, action, &status)) {
    return status;
  }
  auto lines = readRelationLines(set, &status);
  if (!lines) return status;
  const RelationLines backup = *lines;
  // Position -2 without `onEnd` "true" leaves `next` at 0, so the lines go to the top in the order
  // of their entries.
  const bool atEnd = position == -1 || (position == -2 && getAttributeValue(action, u"onEnd") == u"true");
  size_t next = position >= 0 ? static_cast<size_t>(position) : 0;
  for (int i = 0; i < count; ++i) {
    const std::u16string name = relationGroupEntryName(prefix, i);
    writeLogLine(name, LOG_DEBUG);
    const auto entry = relationGroupEntry(action, prefix, i);
    if (!entry) {
      writeLogLine(format("%s is missing; no line is added for it", name), LOG_WARNING);
      continue;
    }
    // Only an empty last entry is skipped. The entries A, empty, B give three lines with a blank
    // one between; A, B, empty give two.
    if (i == count - 1 && entry->empty()) continue;
    std::u16string line;
    bool didNotFit = false;
    substitutePlaceholders(line, kRelationLineCapacity, *entry, item->owner, &didNotFit);
    if (didNotFit) {
      writeLogLine(format("The line %s does not fit %d characters; it is not added", name,
                          static_cast<int>(kRelationLineCapacity - 1)),
                   LOG_ERROR);
      continue;
    }
    // Logging and the length report must come before the list takes the text by move, since `line`
    // has no reliable content after that.
    writeLogIndented(line, LOG_INFO, 2);
    reportLongLine(line);
    if (atEnd) {
      lines->push_back(std::move(line));
    } else {
      // `next` advances only for a line that is really added, so skipped entries leave no gap:
      // position 2 with two usable entries fills indices 2 and 3. An index beyond the end is held
      // to the size, which appends.
      const size_t at = std::min(next++, lines->size());
      lines->insert(lines->begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    }
  }
  return commitRelationLines(set, *item, action, *lines, backup);
}

int addModelRelationLines(ActionContext& c) {
  if (!c.model) return kActionDone;
  for (const bool post : {false, true}) {
    auto item = modelRelationItem(c.model, post);
    if (!item) continue;
    writeLogIndentedMessage(post ? msg::kPostRegenerationRelationsLabel : msg::kRelationsLabel, LOG_INFO, 1);
    // The status is dropped, so a failure in the ordinary relations does not keep the
    // post-regeneration relations from being tried.
    addRelationLinesToItem(&*item, c.action, post ? u"postline" : u"relationline", -2);
  }
  return kActionDone;
}

// The feature the action's `featname` names exactly, or nullopt (logged).
std::optional<ProModelitem> namedRelationFeature(ActionContext& c) {
  std::u16string name;
  bool didNotFit = false;
  substitutePlaceholders(name, kFeatureNameCapacity, c.attribute(u"featname"), c.model, &didNotFit);
  if (didNotFit) {
    writeLogLine(format("The feature name %s does not fit 31 characters", c.attribute(u"featname")), LOG_ERROR);
    return std::nullopt;
  }
  ProModelitem feature{};
  // An empty name is stopped before the lookup and reported like a name the model does not have.
  if (name.empty() || ProModelitemByNameInit(c.model, PRO_FEATURE, name.c_str(), &feature) != PRO_TK_NO_ERROR) {
    writeLogLine(format("Can't find the feature with the defined name: %s", name), LOG_WARNING);
    return std::nullopt;
  }
  return feature;
}

int addFeatureRelationLines(ActionContext& c) {
  if (!c.model) return kActionDone;
  auto feature = namedRelationFeature(c);
  if (!feature) return kActionDone;
  writeLogIndentedMessage(msg::kRelationsLabel, LOG_INFO, 1);
  // A feature has no post-regeneration pass here; -2 leaves the choice between top and end to
  // `onEnd`.
  addRelationLinesToItem(&*feature, c.action, u"relationline", -2);
  return kActionDone;
}

int setRelationUnitSensitive(ActionContext& c) {
  if (!c.model) return kActionDone;
  // Everything but the exact text "true", a missing attribute included, switches the sensitivity
  // off.
  const int sensitive = c.attribute(u"unitsensitive") == u"true" ? 1 : 0;
  for (const bool post : {false, true}) {
    // Each kind of relations has its own flag. One that is not "true" is passed over, and a
    // failure in the first kind does not stop the second.
    if (c.attribute(post ? u"postrel" : u"rel") != u"true") continue;
    auto item = modelRelationItem(c.model, post);
    if (!item) continue;
    ProRelset set{};
    if (ProModelitemToRelset(&*item, &set) != PRO_TK_NO_ERROR) {
      writeLogIndented(u"no relset found", LOG_INFO, 1);
      continue;
    }
    if (const ProError status = ProRelsetUnitsSensitiveSet(&set, sensitive); status != PRO_TK_NO_ERROR) {
      writeLogLine(format("The unit sensitivity could not be set (status %d)", static_cast<int>(status)), LOG_ERROR);
      continue;
    }
    writeLogIndented(post ? u"changed the post relation unit sensitve" : u"changed the relation unit sensitve",
                     LOG_INFO, 1);
  }
  return kActionDone;
}

}  // namespace zam
