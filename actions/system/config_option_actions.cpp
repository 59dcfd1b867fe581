// Setting the host's configuration options, and saving their values during a run so
// that a later action can put them back.
#include "engine/frame/action_frame.h"
#include "actions/system/config_options.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// Both limits count characters without the closing zero, so a name of exactly 31 characters still
// passes and one of 32 is refused.
constexpr size_t kOptionNameChars = 31;
constexpr size_t kOptionValueChars = 259;

// The one list behind saving, restoring and freeing, created on first use. Saving appends to it,
// so a reference to an entry must not be held across a later save.
std::vector<SavedConfigOption>& saved() {
  static std::vector<SavedConfigOption> options;
  return options;
}

// Option names and values longer than the host takes are refused rather than cut: a cut
// name is another option, a cut value another setting.
bool fitsTheHost(const std::u16string& name, const std::u16string* value) {
  if (name.size() > kOptionNameChars) {
    writeLogLine(format("The configuration option name '%s' is longer than %d characters", name,
                        static_cast<int>(kOptionNameChars)),
                 LOG_ERROR);
    return false;
  }
  // A null value means there is only a name to check, as when options are saved.
  if (value && value->size() > kOptionValueChars) {
    writeLogLine(format("The value for the configuration option '%s' is longer than %d characters",
                        name, static_cast<int>(kOptionValueChars)),
                 LOG_ERROR);
    return false;
  }
  return true;
}

void setOption(const std::u16string& name, const std::u16string& value) {
  const ProError status = ProConfigoptSet(name.c_str(), value.c_str());
  if (status == PRO_TK_NO_ERROR)
    writeLogIndented(formatMessage(msg::kConfigOptionSet, name, value), LOG_INFO, 1);
  else if (status == PRO_TK_E_NOT_FOUND)
    writeLogLine(formatMessage(msg::kConfigOptionNotFound, name), LOG_ERROR);
  else
    writeLogLine(formatMessage(msg::kConfigValueCantBeSet, name), LOG_ERROR);
}

}  // namespace

// This is a view of the live list, not a copy: later saves and the freeing show through it.
const std::vector<SavedConfigOption>& savedConfigOptions() { return saved(); }

void freeSavedConfigOptions() {
  writeLogLine(u"Free all option space", LOG_DEBUG);
  saved().clear();
  // Clearing alone keeps the vector's capacity; this asks for that memory back as well.
  saved().shrink_to_fit();
  writeLogLine(u"finished", LOG_DEBUG);
}

// Saved values go back first and the declared options follow, so an option in both ends with its
// declared value.
int setConfigOption(ActionContext& c) {
  const std::u16string saveName(c.attribute(u"safename"));
  if (!saveName.empty()) {
    writeLogIndented(formatMessage(msg::kResetSavedConfigOptions, saveName), LOG_INFO, 1);
    // The search goes on after a match, since one save name usually covers several entries. If an
    // option was saved twice under the name, the later entry is applied last.
    for (const SavedConfigOption& entry : saved()) {
      if (entry.saveName != saveName) continue;
      writeLogIndented(formatMessage(msg::kFoundConfigValues, static_cast<int>(entry.values.size()),
                                     entry.option),
                       LOG_INFO, 2);
      // Each value takes a call of its own, in the order it was read; an entry without values
      // leaves its option untouched.
      for (const std::u16string& value : entry.values) {
        ProConfigoptSet(entry.option.c_str(), value.c_str());
        writeLogIndented(formatMessage(msg::kSetOptionTo, entry.option, value), LOG_INFO, 3);
      }
    }
  }
  writeLogIndentedMessage(msg::kSetDeclaredConfigOptions, LOG_INFO, 1);
  for (int i = 0, n = getChildCount(c.action); i < n; ++i) {
    XmlElement* child = getChild(c.action, i);
    // The child's position is part of its attribute names: the third child is read through name_2
    // and value_2, so moving a child without renumbering makes it be skipped.
    const std::u16string nameKey = format("name_%d", i);
    writeLogLine(nameKey, LOG_DEBUG);
    const XmlAttribute* name = getAttribute(child, nameKey);
    const XmlAttribute* value = getAttribute(child, format("value_%d", i));
    // Only a missing attribute skips the child; an empty value is passed on as an empty text.
    if (!name || !value) continue;
    const std::u16string option(name->value);
    const std::u16string text(value->value);
    if (fitsTheHost(option, &text)) setOption(option, text);
  }
  return kActionDone;
}

int saveConfigOptions(ActionContext& c) {
  const std::u16string saveName(c.attribute(u"savename"));
  // Restoring ignores an empty save name, so entries kept under one could not be reached.
  if (saveName.empty()) return kActionDone;
  writeLogIndented(formatMessage(msg::kSaveConfigOptionsTo, saveName), LOG_INFO, 1);
  for (int i = 0, n = getChildCount(c.action); i < n; ++i) {
    const XmlAttribute* name = getAttribute(getChild(c.action, i), format("name_%d", i));
    if (!name) continue;
    const std::u16string option(name->value);
    if (!fitsTheHost(option, nullptr)) continue;
    writeLogIndented(formatMessage(msg::kSaveNamed, option), LOG_INFO, 2);
    SavedConfigOption entry{cutText(saveName, kPathChars), option, {}};
    ProPath* values = nullptr;
    const ProError status = ProConfigoptArrayGet(option.c_str(), &values);
    if (status == PRO_TK_NO_ERROR && values) {
      int count = 0;
      // The values are copied into the entry's own strings before the array holding them is freed.
      if (ProArraySizeGet(values, &count) == PRO_TK_NO_ERROR)
        for (int v = 0; v < count; ++v) entry.values.emplace_back(values[v]);
      ProArrayFree(reinterpret_cast<void**>(&values));
    } else if (status == PRO_TK_E_NOT_FOUND) {
      writeLogLine(formatMessage(msg::kConfigOptionNotFound, option), LOG_ERROR);
    }
    // An option whose values cannot be read is saved without values: restoring it
    // then sets nothing.
    saved().push_back(std::move(entry));
  }
  return kActionDone;
}

}  // namespace zam
