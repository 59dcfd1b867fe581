// Editing relation lines: replacing a word inside chosen lines and inserting lines next
// to a chosen line, for the model's sets and a named feature's.
#include "actions/relations/relation_lines.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/text/name_pattern.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "foundation/text/text_replace.h"

namespace zam {

namespace {

// A pattern whose regular expression does not compile matches nothing; say so once.
bool patternIsValid(std::u16string_view pattern, std::u16string_view what) {
  if (matchName(pattern, u"") != -1) return true;
  writeLogLine(format("The %s pattern %s is no valid regular expression; it matches nothing", what, pattern),
               LOG_ERROR);
  return false;
}

// The chosen line with every match of `replWord` replaced by `through` (for which
// "@line@" stands for the line); nullopt when the result would not fit.
std::optional<std::u16string> editedLine(const XmlElement* action, const std::u16string& line, ProMdl owner) {
  // An edited line must fit, and looking for the word in a longer one costs a pattern
  // match for every candidate of every position.
  if (line.size() >= kRelationLineCapacity) return std::nullopt;
  std::u16string replacement;
  bool didNotFit = false;
  substituteItem(replacement, kRelationLineCapacity, getAttributeValue(action, u"through"), owner, line,
                 &didNotFit);
  if (didNotFit) return std::nullopt;
  std::u16string edited = replaceMatches(line, getAttributeValue(action, u"replWord"), replacement);
  if (edited.size() >= kRelationLineCapacity) return std::nullopt;
  return edited;
}

// Word replacement in every line an `editline` entry matches; answers whether a line
// changed, so that an edit that changed nothing writes and regenerates nothing.
bool replaceWords(const XmlElement* action, const ProModelitem& item, RelationLines& lines) {
  const int count = relationGroupCount(action, u"editline");
  const bool replacing = patternIsValid(getAttributeValue(action, u"replWord"), u"replWord");
  bool changed = false;
  for (int k = 0; k < count; ++k) {
    const std::u16string name = relationGroupEntryName(u"editline", k);
    const auto entry = relationGroupEntry(action, u"editline", k);
    writeLogLine(name, LOG_DEBUG);
    if (!entry) continue;
    writeLogLine(*entry, LOG_DEBUG);
    if (entry->empty() || !patternIsValid(*entry, name)) continue;
    const CompiledNamePattern pattern(*entry);
    for (auto& line : lines) {
      if (pattern.match(line) != 1 || !replacing) continue;
      const auto edited = editedLine(action, line, item.owner);
      if (!edited) {
        writeLogLine(format("The edited line does not fit %d characters; the line stays as it is",
                            static_cast<int>(kRelationLineCapacity - 1)),
                     LOG_ERROR);
        continue;
      }
      if (*edited == line) continue;
      line = *edited;
      writeLogIndented(line, LOG_INFO, 1);
      changed = true;
    }
  }
  return changed;
}

// Adds the group `addText` before or after the first line `locline` matches.
void insertAtLocation(ProModelitem* item, XmlElement* action, ProRelset& set) {
  const auto locline = getAttributeValue(action, u"locline");
  if (locline.empty()) return;
  writeLogIndentedMessage(msg::kAddLines, LOG_INFO, 1);
  if (!patternIsValid(locline, u"locline")) return;
  ProError status = PRO_TK_NO_ERROR;
  const auto lines = readRelationLines(set, &status);
  if (!lines) return;
  const CompiledNamePattern pattern(locline);
  for (size_t i = 0; i < lines->size(); ++i) {
    if (pattern.match((*lines)[i]) != 1) continue;
    int position = static_cast<int>(i);
    if (getAttributeValue(action, u"location") != u"1") position = i + 1 < lines->size() ? position + 1 : -1;
    addRelationLinesToItem(item, action, u"addText", position);
    return;
  }
}

}  // namespace

ProError editRelationLinesOfItem(ProModelitem* item, XmlElement* action) {
  ProRelset set{};
  if (ProModelitemToRelset(item, &set) != PRO_TK_NO_ERROR) {
    writeLogIndented(u"no relset found", LOG_INFO, 1);
    return PRO_TK_NO_ERROR;
  }
  ProError status = ProRelsetRegenerate(&set);
  if (status != PRO_TK_NO_ERROR) {
    const msg::Id failure = isPostRelationItem(*item) ? msg::kFailureInCurrentPostRelations
                                                      : msg::kFailureInCurrentRelations;
    if (!ignoresFailure(action)) {
      writeLogMessage(failure, LOG_ERROR);
      return status;
    }
    writeLogMessage(failure, LOG_WARNING);
  }
  const int count = relationGroupCount(action, u"editline");
  if (count > 0 && !(count == 1 && relationGroupEntry(action, u"editline", 0).value_or(u"").empty())) {
    writeLogIndentedMessage(msg::kEditLines, LOG_INFO, 0);
    if (auto lines = readRelationLines(set, &status)) {
      const RelationLines backup = *lines;
      if (replaceWords(action, *item, *lines)) commitRelationLines(set, *item, action, *lines, backup);
    }
  }
  insertAtLocation(item, action, set);
  return PRO_TK_NO_ERROR;
}

int editModelRelationLines(ActionContext& c) {
  if (!c.model) return kActionDone;
  for (const bool post : {false, true}) {
    if (c.attribute(post ? u"postrel" : u"rel") != u"true") continue;
    if (auto item = modelRelationItem(c.model, post)) editRelationLinesOfItem(&*item, c.action);
  }
  return kActionDone;
}

int editFeatureRelationLines(ActionContext& c) {
  if (!c.model) return kActionDone;
  if (auto feature = namedRelationFeature(c)) editRelationLinesOfItem(&*feature, c.action);
  return kActionDone;
}

}  // namespace zam
