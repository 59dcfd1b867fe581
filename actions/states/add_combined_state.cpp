// addCombState: a combined state over the saved view, layer state, simplified
// representation, explode, style and appearance states and cross section the action
// names. A reference that cannot be found is said and left out; the state is made with
// the others.
#include <optional>
#include <string>
#include <vector>

#include "actions/states/state_names.h"
#include "engine/frame/action_frame.h"
#include "engine/frame/attribute_text.h"
#include "toolkit/states/combined_states.h"
#include "toolkit/states/layers.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// The lookups fill a References list, then addCombState turns it into a toolkit array and creates
// the state with one call. Each lookup gets its pattern from referencePattern and adds at most one
// item per attribute. Those that use a toolkit visit share a NameSearch: the callback receives it
// as application data, stores the first match and ends the visit. Explode and style states are
// looked up for assemblies alone. The array must exist until the create call returns and is freed
// right after it.
struct NameSearch {
  std::u16string pattern;
  int found = 0;
  // Tells a match apart from the initial 0 in `found`, so that no id value has to mean "nothing
  // found".
  bool any = false;
};

ProError matchStateNameVisit(ProModelitem* item, ProError, ProAppData data) {
  auto& s = *static_cast<NameSearch*>(data);
  ProName name{};
  // An item whose name cannot be read is passed over; returning no error lets the visit go on to
  // the next one.
  if (ProModelitemNameGet(item, name) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  writeLogIndented(name, LOG_INFO, 1);
  if (matchName(s.pattern, name) != 1) return PRO_TK_NO_ERROR;
  s.found = item->id;
  s.any = true;
  // Ends the visit, so the first match wins when a pattern fits several names.
  return PRO_TK_ABORT;
}

ProError matchStateXsecVisit(ProXsec* xsec, ProAppData data) {
  auto& s = *static_cast<NameSearch*>(data);
  writeLogIndented(xsec->xsec_name, LOG_INFO, 1);
  if (matchName(s.pattern, xsec->xsec_name) != 1) return PRO_TK_NO_ERROR;
  ProModelitem item{};
  // The section itself carries no id to refer to, so its model item supplies one. If that fails
  // the visit goes on, and a later section that matches can still be taken.
  if (ProXsecAsModelitemGet(xsec, &item) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't get the feature id from the cross section", LOG_ERROR);
    return PRO_TK_NO_ERROR;
  }
  s.found = item.id;
  s.any = true;
  return PRO_TK_ABORT;
}

class References {
 public:
  explicit References(ProMdl model) : model_(model) {}
  // For references known by type and id alone; the model given to the constructor becomes their
  // owner.
  void add(int type, int id) { items_.push_back(ProModelitem{type, id, model_}); }
  // For references that the toolkit has already filled in, such as layer states and simplified
  // representations.
  void add(const ProModelitem& item) { items_.push_back(item); }
  // A toolkit array of the references, freed with ProArrayFree; null when empty.
  ProModelitem* array() const {
    void* a = nullptr;
    if (items_.empty() ||
        ProArrayAlloc(static_cast<int>(items_.size()), sizeof(ProModelitem), 1, &a) != PRO_TK_NO_ERROR)
      return nullptr;
    // The allocation gives raw elements of the right size, which are then filled one by one in the
    // order the references were added.
    auto* out = static_cast<ProModelitem*>(a);
    for (size_t i = 0; i < items_.size(); ++i) out[i] = items_[i];
    return out;
  }

 private:
  ProMdl model_;
  std::vector<ProModelitem> items_;
};

// The substituted pattern of a reference attribute; nullopt for an empty one, which
// names no reference, and for one that cannot be used (said).
std::optional<std::u16string> referencePattern(const ActionContext& c, std::u16string_view attribute) {
  // The path capacity leaves room for patterns longer than a 31-character name, for instance one
  // with several alternatives.
  std::optional<std::u16string> pattern = substituteName(c.attribute(attribute), c.model, kPathCapacity);
  if (!pattern || pattern->empty() || !usablePattern(*pattern)) return std::nullopt;
  return pattern;
}

void addOrientation(const ActionContext& c, References& refs) {
  const std::optional<std::u16string> pattern = referencePattern(c, u"orientationname");
  if (!pattern) return;
  ProLine* names = nullptr;
  ProLine* lines = nullptr;
  int count = 0;
  bool added = false;
  if (ProViewNamesGet(c.model, &names, &lines, &count) == PRO_TK_NO_ERROR) {
    for (int i = 0; i < count && !added; ++i) {
      // A view is chosen when either its name or its line text matches; the id is then looked up
      // by the name in both cases.
      if (matchName(*pattern, names[i]) != 1 && matchName(*pattern, lines[i]) != 1) continue;
      int id = 0;
      if (ProViewIdFromNameLineGet(c.model, names[i], &id) != PRO_TK_NO_ERROR) {
        writeLogLine(u"Can't get view id", LOG_ERROR);
        // A view without an id does not end the search: `added` is still false, so a later view
        // that matches is tried.
        continue;
      }
      refs.add(PRO_VIEW, id);
      added = true;
    }
    // ProArrayFree takes the address of a void pointer, so each typed pointer is copied into `a`
    // first. Both arrays are freed whether or not a view matched.
    void* a = names;
    ProArrayFree(&a);
    a = lines;
    ProArrayFree(&a);
  }
  if (!added) writeLogLine(u"Orientation state couldn't be found", LOG_ERROR);
}

void addLayerStateReference(const ActionContext& c, References& refs) {
  const std::optional<std::u16string> pattern = referencePattern(c, u"layerstatename");
  if (!pattern) return;
  ProLayerstate* states = nullptr;
  int count = 0;
  bool added = false;
  if (ProLayerstatesGet(c.model, &states) == PRO_TK_NO_ERROR) {
    // A size that cannot be read counts as 0, so the loop is skipped and the layer state is
    // reported as not found.
    if (ProArraySizeGet(states, &count) != PRO_TK_NO_ERROR) count = 0;
    for (int i = 0; i < count && !added; ++i) {
      ProName name{};
      if (ProLayerstateNameGet(&states[i], name) != PRO_TK_NO_ERROR || matchName(*pattern, name) != 1) continue;
      refs.add(states[i]);
      added = true;
    }
    void* a = states;
    ProArrayFree(&a);
  }
  if (!added) writeLogLine(u"Layer state couldn't be found", LOG_ERROR);
}

void addSimplifiedRep(const ActionContext& c, References& refs) {
  const std::optional<std::u16string> pattern = referencePattern(c, u"simprepname");
  if (!pattern) return;
  NameSearch search{*pattern};
  // This visit takes the filter before the action, the reverse of the explode, style and
  // appearance visits, so null comes first here.
  ProSolidSimprepVisit(c.model, nullptr, matchStateNameVisit, &search);
  ProSimprep rep{};
  if (search.any) {
    if (ProSimprepInit(nullptr, search.found, c.model, &rep) == PRO_TK_NO_ERROR) refs.add(rep);
    return;
  }
  // The fallback uses the attribute text as written, without placeholder substitution. It runs
  // only when no visited name matched, so a representation whose own name is "MASTER" or "CURRENT"
  // is taken before the keyword meaning.
  const std::u16string raw(c.attribute(u"simprepname"));
  NameBuffer exact(raw);
  // Longer texts cannot be the name of a representation, so the exact lookup is left out and the
  // two keywords are tried.
  if (raw.size() <= 31 && ProSimprepInit(exact.value, -1, c.model, &rep) == PRO_TK_NO_ERROR) {
    refs.add(rep);
  } else if (raw == u"MASTER" && ProSimprepInit(nullptr, -1, c.model, &rep) == PRO_TK_NO_ERROR) {
    writeLogIndented(u"Set Master Simp Rep", LOG_INFO, 1);
    refs.add(rep);
  } else if (raw == u"CURRENT" && ProSimprepActiveGet(c.model, &rep) == PRO_TK_NO_ERROR) {
    writeLogIndented(u"Set current Simp Rep", LOG_INFO, 1);
    refs.add(rep);
  } else {
    writeLogLine(u"Simplified representation couldn't be found", LOG_ERROR);
  }
}

void addAssemblyStates(const ActionContext& c, References& refs) {
  if (const std::optional<std::u16string> pattern = referencePattern(c, u"expldname")) {
    // An exploded state needs only its type and id as a reference, so no handle is initialized as
    // for the style state below.
    NameSearch search{*pattern};
    ProSolidExpldstateVisit(c.model, matchStateNameVisit, nullptr, &search);
    if (search.any)
      refs.add(PRO_EXPLD_STATE, search.found);
    else
      writeLogLine(u"Exploded state couldn't be found", LOG_ERROR);
  }
  if (const std::optional<std::u16string> pattern = referencePattern(c, u"stylename")) {
    NameSearch search{*pattern};
    ProSolidCompdisplayVisit(c.model, matchStateNameVisit, nullptr, &search);
    ProCompdisplay style{};
    if (search.any) {
      // With a match the style is initialized by id and no name is passed; the branch below does
      // the reverse, passing the name and -1 as the id.
      if (ProCompdisplayInit(c.model, nullptr, search.found, &style) == PRO_TK_NO_ERROR)
        refs.add(style);
      else
        writeLogLine(u"Style state couldn't be found - i", LOG_ERROR);
    } else if (pattern->size() <= 31 && ProCompdisplayInit(c.model, pattern->c_str(), -1, &style) == PRO_TK_NO_ERROR) {
      // Reached when no visited name matched but the toolkit knows a style by the substituted
      // pattern taken literally.
      refs.add(style);
    } else {
      writeLogLine(u"Style state couldn't be found - n", LOG_ERROR);
      writeLogLine(u"Style state couldn't be found", LOG_ERROR);
    }
  }
}

void addAppearanceAndSection(const ActionContext& c, References& refs) {
  if (const std::optional<std::u16string> pattern = referencePattern(c, u"appearancename")) {
    NameSearch search{*pattern};
    ProSolidApprnstateVisit(c.model, matchStateNameVisit, nullptr, &search);
    if (search.any) {
      writeLogIndented(u"Appearance state found", LOG_INFO, 1);
      refs.add(PRO_APPEARANCE_STATE, search.found);
    } else {
      writeLogLine(u"Appearance state couldn't be found", LOG_ERROR);
    }
  }
  if (const std::optional<std::u16string> pattern = referencePattern(c, u"xsecname")) {
    NameSearch search{*pattern};
    // Sections have their own visit signature without a filter argument, hence the separate
    // callback.
    ProSolidXsecVisit(c.model, matchStateXsecVisit, &search);
    if (search.any)
      refs.add(PRO_XSEC, search.found);
    else
      writeLogLine(u"Cross section couldn't be found", LOG_ERROR);
  }
}

// Reads an optional minus and the digits after it, and stops at the first other character: "-12x"
// gives -12, while "x5" and an empty text give 0.
int decimal(std::u16string_view text) {
  int value = 0;
  bool negative = false;
  size_t i = 0;
  if (!text.empty() && text[0] == u'-') {
    negative = true;
    i = 1;
  }
  // The limit is tested before each step, so the largest result is 99999999 * 10 + 9 = 999999999,
  // which fits a 32-bit int. "1234567890" stops after nine digits as 123456789.
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && value < 100000000; ++i)
    value = value * 10 + (text[i] - u'0');
  return negative ? -value : value;
}

}  // namespace

int addCombState(ActionContext& c) {
  const std::optional<std::u16string> name = substituteName(c.attribute(u"statename"), c.model, kPathCapacity);
  // Checked before any lookup, so a name that cannot be used costs no visits and leaves the model
  // untouched.
  if (!name || !fitsName(*name)) return kActionDone;
  References refs(c.model);
  addOrientation(c, refs);
  addLayerStateReference(c, refs);
  addSimplifiedRep(c, refs);
  // The model type is accepted with or without the leading dot. For other models `expldname` and
  // `stylename` are ignored without a message.
  if (c.modelType == u"ASM" || c.modelType == u".ASM") addAssemblyStates(c, refs);
  addAppearanceAndSection(c, refs);

  // Null when no reference was found. The create call is made all the same, and its status decides
  // the outcome.
  ProModelitem* array = refs.array();
  NameBuffer buffer(*name);
  ProCombstate state{};
  const ProError status =
      ProMdlCombStateCreate(c.model, buffer.value, array, decimal(c.attribute(u"xsecvisi")),
                            c.attribute(u"explshow") == u"true" ? PRO_B_TRUE : PRO_B_FALSE, &state);
  if (array) {
    void* a = array;
    ProArrayFree(&a);
  }
  if (status == PRO_TK_NO_ERROR) {
    writeLogIndented(u"combined state created", LOG_INFO, 1);
    // Marked before the options are set, so the new state counts as a change even if setting them
    // fails.
    markChanged(1);
    // The options are set together, so both attributes must be present; with only one of them the
    // new state keeps its defaults. The call needs the handle that creation filled in.
    if (c.find(u"annotations") && c.find(u"supplgeom") &&
        ProCombstateAnnotationsAndSupplGeomStateSet(&state, c.attribute(u"annotations") == u"true" ? PRO_B_TRUE : PRO_B_FALSE,
                                                    c.attribute(u"supplgeom") == u"true" ? PRO_B_TRUE : PRO_B_FALSE) ==
            PRO_TK_NO_ERROR)
      writeLogIndented(u"Options set", LOG_INFO, 1);
  } else if (status == PRO_TK_INVALID_TYPE) {
    writeLogLine(u"Failure while create new state (Name could be already existing) - Invalid type", LOG_ERROR);
  } else {
    writeLogLine(u"Failure while create new state (Name could be existing, or no elements on combined state)",
                 LOG_ERROR);
  }
  return kActionDone;
}

}  // namespace zam
