// Adding, deleting, converting, activating and showing cross sections. Activation and
// visibility go through the host's view manager dialog, played as a macro.
#include <optional>
#include <string>

#include "actions/model/attribute_numbers.h"
#include "actions/states/state_names.h"
#include "engine/frame/action_frame.h"
#include "engine/frame/attribute_text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// Creates planar or parallel cross sections through a named datum plane, and deletes, converts,
// activates, shows or hides existing ones. Apart from the conversion, the work runs through
// visits: the action prepares a pattern, passes it as the visit's data, and the visit function
// compares names and acts on a match. PRO_TK_ABORT ends a visit at its first match and
// PRO_TK_NO_ERROR lets it go on, which decides whether one section or several are affected.
// Activation and visibility put the section's name into a macro text, which playMacro loads and
// then runs.
constexpr int kDatumPlaneFeature = 923;
// Formatted macros are cut to one less than this, 259 characters.
constexpr size_t kMacroCapacity = 260;

// The one field takes the row name from macroName. The steps depend on their order: open the
// dialog, switch to the cross section list, select the row, activate it, close the dialog.
constexpr std::string_view kActivateMacro =
    "~Command `ProCmdViewVisTool`; ~Select `visual_dlg0` `RadioSelApplMgr` 1 `xsec`; ~Select "
    "`visual_dlg0` `Table` 2 `%s` `name_column`;~Activate `visual_dlg0` `Activate`;~Activate "
    "`visual_dlg0` `CloseBtn`;";
// Longer than a formatted macro may be: it has no field, so it is loaded as it stands
// rather than cut, which would leave the dialog open.
constexpr std::u16string_view kNoCrossSectionMacro =
    u"~Command `ProCmdViewVisTool`; ~Arm `visual_dlg0` `Table` 2 `no cross section` `name_column`; "
    u"~Select `visual_dlg0` `Table` 2 `no cross section` `name_column`; ~Arm `visual_dlg0` `Table` 2 "
    u"`no cross section` `name_column`; ~Activate `visual_dlg0` `Table` 2 `no cross section` "
    u"`name_column`; ~Activate `visual_dlg0` `CloseBtn`;";
// Takes two fields in this order: the row name from macroName, then 1 to show or 0 to hide.
constexpr std::string_view kVisibilityMacro =
    "~Command `ProCmdViewVisTool`; ~Select `visual_dlg0` `RadioSelApplMgr` 1 `xsec`; ~Select "
    "`visual_dlg0` `Table` 2 `%s` `name_column`;~Activate `visual_dlg0` `K03_VisibilityRMB` "
    "%d;~Activate `visual_dlg0` `CloseBtn`;";

// The view manager lists cross sections in lower case.
std::u16string macroName(const ProXsec& xsec) {
  std::u16string name = cutText(std::u16string_view(xsec.xsec_name), 31);
  // Lowers A to Z and nothing else: XSEC_A becomes xsec_a, while digits, underscores and accented
  // letters stay as they are.
  for (char16_t& ch : name)
    if (ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch - u'A' + u'a');
  return name;
}

void playMacro(std::u16string_view macro) {
  // A view need not end in a null character, but ProMacroLoad reads up to one, so the text is
  // copied into a string first.
  const std::u16string text(macro);
  ProMacroLoad(text.c_str());
  ProMacroExecute();
}

// The datum plane addXsec cuts through.
struct PlaneSearch {
  std::u16string pattern;
  int planeId = 0;  // the plane's surface; 0 while none is found
};

ProError findDatumPlaneVisit(ProFeature* feature, ProError, ProAppData data) {
  auto& search = *static_cast<PlaneSearch*>(data);
  int type = 0;
  ProName name{};
  // The tests run from left to right, so a name is read only from features of the datum plane
  // type. A feature that fails one of them is passed over and the visit goes on.
  if (ProFeatureTypeGet(feature, &type) != PRO_TK_NO_ERROR || type != kDatumPlaneFeature ||
      ProModelitemNameGet(feature, name) != PRO_TK_NO_ERROR || matchName(search.pattern, name) != 1)
    return PRO_TK_NO_ERROR;
  writeLogIndented(format("%d - %s - %d - %d", feature->id, std::u16string(name), feature->type, type), LOG_INFO, 1);
  // A datum plane's surface has the id of its feature plus 1.
  search.planeId = feature->id + 1;
  return PRO_TK_ABORT;
}

ProError deleteFirstMatchingXsecVisit(ProXsec* xsec, ProAppData data) {
  const auto& pattern = *static_cast<std::u16string*>(data);
  // Copied before the deletion, because the log lines after it still need the name.
  const std::u16string name(xsec->xsec_name);
  writeLogIndented(name, LOG_INFO, 1);
  if (matchName(pattern, name) != 1) return PRO_TK_NO_ERROR;
  if (ProXsecDelete(xsec) == PRO_TK_NO_ERROR) {
    markChanged(1);
    writeLogIndented(format("Delete %s", name), LOG_INFO, 1);
  } else {
    writeLogLine(format("%s can't be deleted", name), LOG_ERROR);
  }
  // Stops after a failed deletion too, so one visit tries at most one section and does not walk on
  // through a list it has just changed.
  return PRO_TK_ABORT;
}

ProError activateFirstMatchingXsecVisit(ProXsec* xsec, ProAppData data) {
  const auto& pattern = *static_cast<std::u16string*>(data);
  const std::u16string name(xsec->xsec_name);
  writeLogIndented(name, LOG_INFO, 1);
  if (matchName(pattern, name) != 1) return PRO_TK_NO_ERROR;
  writeLogIndented(format("Try Activate %s", name), LOG_INFO, 1);
  // The pattern was compared with the name as the model spells it; the lower case form is used
  // just for the row in the dialog.
  playMacro(cutText(format(kActivateMacro, macroName(*xsec)), kMacroCapacity - 1));
  markChanged(1);
  // Also the signal to setXsec that a section matched.
  return PRO_TK_ABORT;
}

struct VisibilityVisit {
  std::u16string pattern;
  int show;  // 1 show, 0 hide
};

ProError showMatchingXsecVisit(ProXsec* xsec, ProAppData data) {
  const auto& visit = *static_cast<VisibilityVisit*>(data);
  const std::u16string name(xsec->xsec_name);
  writeLogIndented(name, LOG_INFO, 1);
  if (matchName(visit.pattern, name) != 1) return PRO_TK_NO_ERROR;
  writeLogIndented(format("Try Activate %s", name), LOG_INFO, 1);
  playMacro(cutText(format(kVisibilityMacro, macroName(*xsec), visit.show), kMacroCapacity - 1));
  markChanged(1);
  // Goes on after a match, unlike the activation: each matching section gets its own macro, which
  // opens and closes the dialog again.
  return PRO_TK_NO_ERROR;
}

}  // namespace

int addXsec(ActionContext& c) {
  const std::optional<std::u16string> plane = substituteName(c.attribute(u"planename"), c.model, kPathCapacity);
  PlaneSearch search{plane.value_or(std::u16string())};
  // Without a usable pattern the visit is left out and planeId stays 0, so that case ends in the
  // same message as a plane that does not exist.
  if (plane && usablePattern(search.pattern)) ProSolidFeatVisit(c.model, findDatumPlaneVisit, nullptr, &search);
  const std::optional<std::u16string> name = substituteName(c.attribute(u"name"), c.model, kPathCapacity);
  if (search.planeId == 0) {
    // Plane id 0 names no surface: nothing is made through it.
    writeLogLine(u"Plane couldn't be found", LOG_ERROR);
    return kActionDone;
  }
  // This text becomes the name of the new section and is not matched against anything, so it is
  // checked with fitsName and not as a pattern.
  if (!name || !fitsName(*name)) return kActionDone;
  ProError status = PRO_TK_NO_ERROR;
  // Any value other than exactly "parallel" takes the planar branch, where the distance attribute
  // is not read.
  if (c.attribute(u"xsectype") == u"parallel") {
    const std::optional<std::u16string> text = substituteName(c.attribute(u"distance"), c.model, kPathCapacity);
    if (!text) return kActionDone;
    const AttributeNumber<double> distance = readAttributeDecimal(*text);
    // Text that does not read as a number ends the action here, before anything is created.
    if (distance.reading != NumberReading::kNumber) {
      writeLogLine(format("'%s' is no distance", *text), LOG_ERROR);
      return kActionDone;
    }
    status = ProXsecParallelCreate(c.model, name->c_str(), search.planeId, distance.value);
  } else {
    status = ProXsecPlanarCreate(c.model, name->c_str(), search.planeId, 0, -1);
  }
  if (status == PRO_TK_NO_ERROR) {
    writeLogIndented(u"Created cross section", LOG_INFO, 1);
    markChanged(1);
  } else if (status == PRO_TK_E_FOUND) {
    writeLogLine(u"Can't create cross section (Name be already in use)", LOG_ERROR);
  } else if (status == PRO_TK_BAD_INPUTS) {
    writeLogLine(u"Can't create cross section (Plane failure)", LOG_ERROR);
  } else {
    writeLogLine(u"Can't create cross section", LOG_ERROR);
  }
  return kActionDone;
}

int deleteXsec(ActionContext& c) {
  // Each index has its own visit, and a visit deletes at most one section. The same pattern under
  // name_0 and name_1 can therefore delete two sections.
  for (int i = 0; i < 100; ++i) {
    const std::u16string key = format("name_%d", i);
    if (!c.find(key)) continue;
    std::optional<std::u16string> pattern = substituteName(c.attribute(key), c.model, kPathCapacity);
    if (pattern && usablePattern(*pattern)) ProSolidXsecVisit(c.model, deleteFirstMatchingXsecVisit, &*pattern);
  }
  return kActionDone;
}

int setXsec(ActionContext& c) {
  // Takes precedence: with "true" here, statename is not looked at.
  if (c.attribute(u"unsetall") == u"true") {
    playMacro(kNoCrossSectionMacro);
    return kActionDone;
  }
  std::u16string pattern(c.attribute(u"statename"));
  if (!usablePattern(pattern)) return kActionDone;
  const ProError status = ProSolidXsecVisit(c.model, activateFirstMatchingXsecVisit, &pattern);
  // A match ends the visit with PRO_TK_ABORT, so PRO_TK_NO_ERROR means the visit ran through the
  // sections without one.
  if (status == PRO_TK_NO_ERROR) writeLogLine(u"The cross section can't be found", LOG_ERROR);
  return kActionDone;
}

int updateXsec(ActionContext& c) {
  if (ProXsecOldToNewConvert(c.model) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Failure while updating cross sections", LOG_ERROR);
    return kActionDone;
  }
  writeLogIndented(u"Updated cross sections", LOG_INFO, 1);
  markChanged(1);
  return kActionDone;
}

int showXsec(ActionContext& c) {
  const std::optional<std::u16string> pattern = substituteName(c.attribute(u"statename"), c.model, kPathCapacity);
  if (!pattern) return kActionDone;
  // Exactly "true" shows the matching sections; any other value hides them.
  VisibilityVisit visit{*pattern, c.attribute(u"show") == u"true" ? 1 : 0};
  if (usablePattern(visit.pattern)) ProSolidXsecVisit(c.model, showMatchingXsecVisit, &visit);
  return kActionDone;
}

}  // namespace zam
