// A feature's subtype, geometry checks and sketch sections over its "data": "subtype"
// (text), "geomChecks" (boolean) and "sections", each {"name", "entities": [{"id",
// "type"}], "relations": [texts]}.
#include <cstdio>
#include <memory>
#include <vector>

#include "internal/toolkit.h"
#include "system/files.h"
#include "toolkit/session/core.h"
#include "toolkit/features/feature_sections.h"

using host::featureOf;

// What a ProSection handle points to: a copy of the sketch's name and entities, detached from the
// JSON it was read from. ProFeatureSectionCopy creates it and ProSectionFree deletes it.
struct HostSection {
  std::u16string name;
  std::vector<Pro2dEntdef> entities;
};

namespace {

// The section copied last: the relations dialog exports the sketch relations of the
// section the plug-in has just copied, as the dialog shows the one being worked on.
struct LastCopiedSection {
  // Holds the place of the section rather than the HostSection, so it stays usable after the
  // plug-in frees its copy.
  ProMdl owner = nullptr;
  // The starting -1 matches no export, because an id read from a macro consists of digits only and
  // cannot be negative.
  int feature = -1;
  int index = -1;
} lastCopied;

// Answers null when there is no "sections" array. The pointer leads into the feature's data and is
// good only while that data is unchanged.
const nlohmann::json* sectionsOf(const host::Feature& f) {
  if (!f.data.is_object()) return nullptr;
  const auto it = f.data.find("sections");
  return it != f.data.end() && it->is_array() ? &*it : nullptr;
}

}  // namespace

namespace host {

namespace {

// Answers the text between `before` and the next backquote, so `before` must include the opening
// backquote of the value. With a marker ending in "`Inputname` `" and a macro going on with
// "a.txt`", the result is a.txt. A missing marker or closing quote gives an empty string, which
// the caller treats as nothing entered.
std::u16string quotedAfter(std::u16string_view macro, std::u16string_view before) {
  const size_t at = macro.find(before);
  if (at == std::u16string_view::npos) return {};
  const size_t start = at + before.size();
  const size_t end = macro.find(u'`', start);
  return end == std::u16string_view::npos ? std::u16string() : std::u16string(macro.substr(start, end - start));
}

}  // namespace

// Acts only on a macro that opens the relations command, picks the section context and presses
// export; anything else returns without effect. The feature id and the target path are then cut
// from the macro text. There is no status to report, so each failed check simply ends without a
// file.
void runRelationExportMacro(std::u16string_view macro) {
  if (macro.find(u"~ Command `ProCmdMmRels`") == std::u16string_view::npos ||
      macro.find(u"`OMContext` 1 `section`") == std::u16string_view::npos ||
      macro.find(u"`relation_dlg` `PBExport`") == std::u16string_view::npos)
    return;
  const std::u16string id = quotedAfter(macro, u"`ExtRulesLayout.ExtBasicIDLayout.InputIDPanel` `");
  std::u16string path = quotedAfter(macro, u"`file_open` `Inputname` `");
  // Nine digits is the longest id that surely fits an int: 999999999 does, while ten digits could
  // overflow the sum below.
  if (id.empty() || id.size() > 9 || path.empty()) return;
  int featureId = 0;
  for (char16_t c : id) {
    // Digits are gathered from the left, so "42" goes 4, then 4 * 10 + 2 = 42. Any other character
    // drops the whole export.
    if (c < u'0' || c > u'9') return;
    featureId = featureId * 10 + (c - u'0');
  }
  // A file dialog takes a doubled backslash as one.
  for (size_t at = 0; (at = path.find(u"\\\\", at)) != std::u16string::npos; ++at) path.erase(at, 1);
  // The last copy counts only if it was of this feature and its model is still live. Otherwise the
  // id is looked up in the current model, and the relations of all the feature's sections are
  // exported instead of one.
  const bool copied = lastCopied.feature == featureId && session().isLive(modelOf(lastCopied.owner));
  Model* m = copied ? modelOf(lastCopied.owner) : session().currentModel;
  const Feature* f = m && session().isLive(m) ? findFeature(*m, featureId) : nullptr;
  const nlohmann::json* sections = f ? sectionsOf(*f) : nullptr;
  // No feature of that id in the model the dialog works on: the dialog finds nothing
  // and exports nothing.
  if (!sections) return;
  // The file starts with the UTF-8 byte order mark, and that is all it holds when the chosen
  // sections have no relations.
  std::string text = "\xEF\xBB\xBF";
  for (size_t i = 0; i < sections->size(); ++i) {
    // After a copy of index 1, only the second section's lines are written, even if the feature
    // has three.
    if (copied && static_cast<int>(i) != lastCopied.index) continue;
    const nlohmann::json& entry = (*sections)[i];
    // For an entry that is not an object `lines` is set to end(), so the next test skips it
    // without looking up a key.
    const auto lines = entry.is_object() ? entry.find("relations") : entry.end();
    if (lines == entry.end() || !lines->is_array()) continue;
    for (const auto& line : *lines)
      if (line.is_string()) text += line.get<std::string>() + "\r\n";
  }
  sys::writeWholeFileAtomically(sys::utf16ToUtf8(path), text);
}

}  // namespace host

extern "C" {

// The buffer is written before the result is decided, so a feature without a subtype answers
// PRO_TK_E_NOT_FOUND and also clears the caller's name.
ProError ProFeatureSubtypeGet(ProFeature* feature, ProName subtype) {
  HOST_CALL("ProFeatureSubtypeGet");
  const host::Feature* f = featureOf(feature);
  if (!f || !subtype) return PRO_TK_BAD_INPUTS;
  const std::string text = f->data.is_object() ? host::jsonString(f->data, "subtype") : std::string();
  host::copyWide(subtype, sys::utf8ToUtf16(text), 32);
  return text.empty() ? PRO_TK_E_NOT_FOUND : PRO_TK_NO_ERROR;
}

ProError ProFeatureHasGeomchks(ProFeature* feature, ProBoolean* hasChecks) {
  HOST_CALL("ProFeatureHasGeomchks");
  const host::Feature* f = featureOf(feature);
  if (!f || !hasChecks) return PRO_TK_BAD_INPUTS;
  *hasChecks = f->data.is_object() && host::jsonBool(f->data, "geomChecks", false) ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

// A feature without sections answers 0 and no error. Each entry of the array is counted whatever
// its form, so the count is also the upper bound of the indexes that ProFeatureSectionCopy
// accepts.
ProError ProFeatureNumSectionsGet(ProFeature* feature, int* count) {
  HOST_CALL("ProFeatureNumSectionsGet");
  const host::Feature* f = featureOf(feature);
  if (!f || !count) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* sections = sectionsOf(*f);
  *count = sections ? static_cast<int>(sections->size()) : 0;
  return PRO_TK_NO_ERROR;
}

// `index` counts from 0. The new section belongs to the caller until ProSectionFree, and a failed
// call changes neither `*section` nor the remembered last copy.
ProError ProFeatureSectionCopy(ProFeature* feature, int index, ProSection* section) {
  HOST_CALL("ProFeatureSectionCopy");
  const host::Feature* f = featureOf(feature);
  const nlohmann::json* sections = f ? sectionsOf(*f) : nullptr;
  if (!sections || !section || index < 0 || static_cast<size_t>(index) >= sections->size())
    return PRO_TK_BAD_INPUTS;
  auto copy = std::make_unique<HostSection>();
  const nlohmann::json& entry = (*sections)[static_cast<size_t>(index)];
  const std::string name = entry.is_object() ? host::jsonString(entry, "name") : std::string();
  char fallback[16];
  // The name for an unnamed section counts from 1, so index 0 becomes S2D0001. The buffer has room
  // for the prefix, the ten digits of the largest int and the closing zero.
  std::snprintf(fallback, sizeof fallback, "S2D%04d", index + 1);
  copy->name = sys::utf8ToUtf16(name.empty() ? std::string(fallback) : name);
  // A section without entities, or an entity without an id, is read as far as it goes:
  // what a hand-written file leaves out is simply not in the sketch.
  if (entry.is_object() && entry.contains("entities") && entry["entities"].is_array())
    for (const auto& e : entry["entities"])
      if (e.is_object() && e.contains("id") && e["id"].is_number_integer())
        copy->entities.push_back(Pro2dEntdef{e["id"].get<int>(), host::jsonInt(e, "type", 0)});
  *section = copy.release();
  // Noted only after the copy has succeeded; runRelationExportMacro reads it to choose which
  // section to export.
  lastCopied = {feature->owner, feature->id, index};
  return PRO_TK_NO_ERROR;
}

// Answers the ids in the order of the section's entities, in a new ProArray that passes to the
// caller. A section without entities gives an empty array and a count of 0.
ProError ProSectionEntityIdsGet(ProSection section, int** ids, int* count) {
  HOST_CALL("ProSectionEntityIdsGet");
  if (!section || !ids || !count) return PRO_TK_BAD_INPUTS;
  void* array = nullptr;
  if (ProArrayAlloc(static_cast<int>(section->entities.size()), sizeof(int), 1, &array) != PRO_TK_NO_ERROR)
    return PRO_TK_OUT_OF_MEMORY;
  int* out = static_cast<int*>(array);
  for (size_t i = 0; i < section->entities.size(); ++i) out[i] = section->entities[i].id;
  *ids = out;
  *count = static_cast<int>(section->entities.size());
  return PRO_TK_NO_ERROR;
}

// The answer points into the section itself: the caller must not free it, and it dies with
// ProSectionFree. If two entities have the same id, the first is found.
ProError ProSectionEntityGet(ProSection section, int id, Pro2dEntdef** entity) {
  HOST_CALL("ProSectionEntityGet");
  if (!section || !entity) return PRO_TK_BAD_INPUTS;
  for (auto& e : section->entities)
    if (e.id == id) {
      *entity = &e;
      return PRO_TK_NO_ERROR;
    }
  return PRO_TK_E_NOT_FOUND;
}

ProError ProSectionNameGet(ProSection section, ProName name) {
  HOST_CALL("ProSectionNameGet");
  if (!section || !name) return PRO_TK_BAD_INPUTS;
  host::copyWide(name, section->name, 32);
  return PRO_TK_NO_ERROR;
}

ProError ProSectionFree(ProSection* section) {
  HOST_CALL("ProSectionFree");
  if (!section || !*section) return PRO_TK_BAD_INPUTS;
  // Deleting also ends the entity pointers given out by ProSectionEntityGet. The caller's handle
  // is then cleared, so a second call with the same variable answers PRO_TK_BAD_INPUTS; other
  // copies of the handle are not cleared.
  delete *section;
  *section = nullptr;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
