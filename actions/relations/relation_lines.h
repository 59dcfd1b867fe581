// What the relation actions share: a relation set read as a list of lines with its
// backup, written back and proven by regenerating it, the numbered attribute groups, and
// the operations on one set (adding, editing, deleting and commenting out lines).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/frame/action_frame.h"
#include "foundation/readers/xml_reader.h"
#include "toolkit/toolkit.h"

namespace zam {

using RelationLines = std::vector<std::u16string>;

// Lines the system makes hold at most 259 characters.
constexpr size_t kRelationLineCapacity = 260;

// The number of entries of the group `prefix` (attribute "<prefix>c"); a text that is no
// number counts as 0. No action holds more entries than it has attributes, so a count
// beyond that is held to it: a huge count cannot keep the operation going.
int relationGroupCount(const XmlElement* action, std::u16string_view prefix);
// Entry `index` of the group, absent when the action does not have it.
std::optional<std::u16string_view> relationGroupEntry(const XmlElement* action, std::u16string_view prefix,
                                                      int index);
std::u16string relationGroupEntryName(std::u16string_view prefix, int index);

// The post-regeneration relations are the model's item with the id -2.
bool isPostRelationItem(const ProModelitem& item);
// `ignoreFailure` absent or "false": a failed regeneration is not accepted.
bool ignoresFailure(const XmlElement* action);

// The item's set and its lines; nullopt when the item has no set or the lines cannot be
// read (`status` says which).
std::optional<RelationLines> readRelationLines(ProRelset& set, ProError* status);
ProError writeRelationLines(ProRelset& set, const RelationLines& lines);

// Writes the changed lines and regenerates the set. A write or regeneration that fails
// puts `backup` back unless the action accepts failures (then the change stays, with
// a warning); what is kept is marked changed. Answers the last status.
ProError commitRelationLines(ProRelset& set, const ProModelitem& item, const XmlElement* action,
                             const RelationLines& lines, const RelationLines& backup);

// Adds the group `prefix` to the item's set. Position -2: top or end by `onEnd`; -1: the
// end; 0 or more: the first line at that index, each next one after it.
ProError addRelationLinesToItem(ProModelitem* item, XmlElement* action, std::u16string_view prefix,
                                int position);
// Replaces `replWord` in the lines the group `editline` chooses, then inserts the group
// `addText` before or after the first line `locline` matches.
ProError editRelationLinesOfItem(ProModelitem* item, XmlElement* action);
// Deletes or comments out the lines the group `prefix` chooses and the blocks from
// `startline` to `endline` (or to the ENDIF that balances the block's IFs).
ProError deleteRelationLinesOfItem(ProModelitem* item, XmlElement* action, std::u16string_view prefix);

// Deletes (or with `comment_out` "true" comments out) the line at `index` with the lines
// it continues on. Answers whether the list changed; `lines` is changed in place.
bool deleteRelationLineAt(const XmlElement* action, RelationLines& lines, size_t index);

// Whether the line continues on the next one: its last character before trailing blanks
// is a backslash.
bool relationLineContinues(std::u16string_view line);
// Whether an IF-like line closes a block ("ENDIF", "ENDIF /* c", "x ENDIF", ...) or opens
// one ("IF x", "IF(x)", "x IF(y)"); any other line is neither.
bool isEndifLine(std::u16string_view line);
bool isIfLine(std::u16string_view line);

// The item that the handlers of a model's sets work on: the model's own item, with the
// id -2 for its post-regeneration relations.
std::optional<ProModelitem> modelRelationItem(ProMdl model, bool post);
// The feature that the action's `featname` (placeholders substituted) names exactly;
// nullopt, with a warning that names it, when the model has none of that name.
std::optional<ProModelitem> namedRelationFeature(ActionContext& c);

}  // namespace zam
