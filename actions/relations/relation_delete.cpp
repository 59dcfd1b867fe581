// Deleting or commenting out relation lines: single lines chosen by patterns, blocks from
// a start line to an end line or to the ENDIF that balances them, each line together with
// the lines it continues on.
#include "actions/relations/relation_lines.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/text/name_pattern.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/assemblies/components.h"
#include "toolkit/features/features.h"

namespace zam {

namespace {

constexpr size_t kFeatureNameCapacity = 32;

bool commentsOut(const XmlElement* action) { return getAttributeValue(action, u"comment_out") == u"true"; }

// The last line of the chain that begins at `index` (the line itself when it does not
// continue).
size_t chainEnd(const RelationLines& lines, size_t index) {
  while (index + 1 < lines.size() && relationLineContinues(lines[index])) ++index;
  return index;
}

// One line commented out or deleted; answers whether the list changed.
bool changeOneLine(const XmlElement* action, RelationLines& lines, size_t index) {
  std::u16string& line = lines[index];
  if (commentsOut(action)) {
    writeLogIndented(format("Comment out line: %s", line), LOG_INFO, 2);
    if (line.substr(0, 2) == u"/*") return false;
    if (line.size() + 3 >= kRelationLineCapacity) {
      writeLogLine(format("The commented-out line would not fit %d characters; it stays as it is",
                          static_cast<int>(kRelationLineCapacity - 1)),
                   LOG_ERROR);
      return false;
    }
    line.insert(0, u"/* ");
    return true;
  }
  writeLogIndented(format("Delete line: %s", line), LOG_INFO, 2);
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

// A pattern whose regular expression does not compile chooses nothing; said once.
bool usablePattern(std::u16string_view pattern, std::u16string_view what) {
  if (pattern.empty()) return false;
  if (matchName(pattern, u"") != -1) return true;
  writeLogLine(format("The %s pattern %s is no valid regular expression; it matches nothing", what, pattern),
               LOG_ERROR);
  return false;
}

bool deleteSingleLines(const XmlElement* action, std::u16string_view prefix, RelationLines& lines) {
  const auto first = relationGroupEntry(action, prefix, 0);
  if (!first || first->empty()) return false;
  writeLogIndentedMessage(msg::kDeleteSingleLines, LOG_INFO, 1);
  bool changed = false;
  const int count = relationGroupCount(action, prefix);
  for (int k = 0; k < count; ++k) {
    const std::u16string name = relationGroupEntryName(prefix, k);
    writeLogLine(name, LOG_DEBUG);
    const auto entry = relationGroupEntry(action, prefix, k);
    if (!entry || !usablePattern(*entry, name)) continue;
    const CompiledNamePattern pattern(*entry);
    // A changed line is looked at again: the line that moved up, or the one just
    // commented out, which then counts as no change and the scan goes on.
    for (size_t i = 0; i < lines.size();) {
      if (pattern.match(lines[i]) == 1 && deleteRelationLineAt(action, lines, i)) {
        changed = true;
        continue;
      }
      ++i;
    }
  }
  return changed;
}

// The lines from `start` through `end` (and the continuation of the last) commented out
// or deleted; answers the index at which the scan goes on.
size_t changeBlock(const XmlElement* action, RelationLines& lines, size_t start, size_t end) {
  const size_t last = chainEnd(lines, end);
  if (commentsOut(action)) {
    for (size_t i = start; i <= last; ++i) changeOneLine(action, lines, i);
    return last + 1;
  }
  for (size_t removed = 0; removed < last - start + 1; ++removed) changeOneLine(action, lines, start);
  return start;
}

bool deleteBlocks(const XmlElement* action, RelationLines& lines) {
  const auto startline = getAttributeValue(action, u"startline");
  if (startline.empty()) return false;
  writeLogIndentedMessage(msg::kDeleteBlockOfLines, LOG_INFO, 1);
  const bool toEndif = getAttributeValue(action, u"endif") == u"true";
  const auto endline = getAttributeValue(action, u"endline");
  if (!usablePattern(startline, u"startline")) return false;
  if (!toEndif && !usablePattern(endline, u"endline")) return false;
  const CompiledNamePattern startPattern(startline);
  const CompiledNamePattern endPattern(endline);
  bool changed = false;
  long start = -1, end = -1;
  // The counts run over the whole scan: a block's IFs and ENDIFs balance, so what one
  // block leaves equal stays equal for the next.
  int ifs = 0, endifs = 0;
  for (size_t i = 0; i < lines.size();) {
    const std::u16string& line = lines[i];
    if (start < 0 && startPattern.match(line) == 1) start = static_cast<long>(i);
    if (!toEndif) {
      if (endPattern.match(line) == 1) end = static_cast<long>(i);
    } else if (start >= 0) {
      // Only an IF or an ENDIF can close the block: "DIFF = 1" holds "IF" and is neither.
      const bool closes = isEndifLine(line);
      const bool opens = !closes && isIfLine(line);
      if (closes) ++endifs;
      if (opens) ++ifs;
      if ((closes || opens) && ifs == endifs) end = static_cast<long>(i);
    }
    if (start >= 0 && end > start) {
      i = changeBlock(action, lines, static_cast<size_t>(start), static_cast<size_t>(end));
      changed = true;
      start = end = -1;
      continue;
    }
    ++i;
  }
  return changed;
}

}  // namespace

bool relationLineContinues(std::u16string_view line) {
  if (line.empty()) return false;
  size_t last = line.size() - 1;
  // Trailing blanks are passed over, but never past the line's second character.
  while (last > 1 && line[last] == u' ') --last;
  return line[last] == u'\\';
}

bool isEndifLine(std::u16string_view line) {
  static const char16_t* const kForms[] = {
      u"/(?i)^ENDIF$/",          u"/(?i)^ENDIF\\s.*$/",  u"/(?i)^.*\\sENDIF\\s.*$/",
      u"/(?i)^.*\\sENDIF$/",     u"/(?i)^.*\\sENDIF/\\*.*$/", u"/(?i)^ENDIF/\\*.*$/",
  };
  for (const char16_t* form : kForms)
    if (matchName(form, line) == 1) return true;
  return false;
}

bool isIfLine(std::u16string_view line) {
  return matchName(u"/(?i)^IF[\\s(].*$/", line) == 1 || matchName(u"/(?i)^.*\\sIF[\\s(].*$/", line) == 1;
}

bool deleteRelationLineAt(const XmlElement* action, RelationLines& lines, size_t index) {
  if (index >= lines.size()) return false;
  // A chain is handled from its last line back, so that deleting a line never moves a
  // line of the chain that is still to come.
  bool changed = false;
  for (size_t i = chainEnd(lines, index) + 1; i-- > index;) changed = changeOneLine(action, lines, i) || changed;
  return changed;
}

ProError deleteRelationLinesOfItem(ProModelitem* item, XmlElement* action, std::u16string_view prefix) {
  ProRelset set{};
  if (ProModelitemToRelset(item, &set) != PRO_TK_NO_ERROR) {
    writeLogIndented(u"no relset found", LOG_INFO, 1);
    return PRO_TK_NO_ERROR;
  }
  ProError status = PRO_TK_NO_ERROR;
  auto lines = readRelationLines(set, &status);
  if (!lines) return status;
  const RelationLines backup = *lines;
  bool changed = deleteSingleLines(action, prefix, *lines);
  changed = deleteBlocks(action, *lines) || changed;
  if (!changed) {
    writeLogIndented(u"No changes done on relations", LOG_INFO, 1);
    return status;
  }
  return commitRelationLines(set, *item, action, *lines, backup);
}

int deleteModelRelationLines(ActionContext& c) {
  if (!c.model) return kActionDone;
  for (const bool post : {false, true}) {
    if (c.attribute(post ? u"postrel" : u"rel") != u"true") continue;
    if (auto item = modelRelationItem(c.model, post)) deleteRelationLinesOfItem(&*item, c.action, u"delline");
  }
  return kActionDone;
}

namespace {

// The name a feature goes by: its own, else its default name, else for a component the
// name of the model it places.
std::u16string featureName(ProFeature* feature) {
  ProName name{};
  if (ProModelitemNameGet(feature, name) == PRO_TK_NO_ERROR && name[0]) return name;
  if (ProModelitemDefaultnameGet(feature, name) == PRO_TK_NO_ERROR && name[0]) return name;
  int type = 0;
  ProMdl model = nullptr;
  if (ProFeatureTypeGet(feature, &type) == PRO_TK_NO_ERROR && type == PRO_FEAT_COMPONENT &&
      ProAsmcompMdlGet(feature, &model) == PRO_TK_NO_ERROR) {
    ProMdlName modelName{};
    if (ProMdlMdlnameGet(model, modelName) == PRO_TK_NO_ERROR) return modelName;
  }
  return {};
}

ProError deleteInFeature(ProFeature* feature, ProError, ProAppData data) {
  auto* action = static_cast<XmlElement*>(data);
  const std::u16string name = featureName(feature);
  if (name.empty()) return PRO_TK_NO_ERROR;
  std::u16string pattern;
  bool didNotFit = false;
  substitutePlaceholders(pattern, kFeatureNameCapacity, getAttributeValue(action, u"featname"), feature->owner,
                         &didNotFit);
  if (!didNotFit && matchName(pattern, name) == 1) deleteRelationLinesOfItem(feature, action, u"delline");
  return PRO_TK_NO_ERROR;
}

}  // namespace

int deleteFeatureRelationLines(ActionContext& c) {
  if (!c.model) return kActionDone;
  if (!usablePattern(c.attribute(u"featname"), u"featname")) return kActionDone;
  ProSolidFeatVisit(static_cast<ProSolid>(c.model), deleteInFeature, nullptr, c.action);
  return kActionDone;
}

}  // namespace zam
