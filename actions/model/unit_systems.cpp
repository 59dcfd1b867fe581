// The principal unit system of a model: a standard one, or one the action defines.
#include <array>
#include <optional>

#include "actions/materials/densities.h"
#include "engine/frame/action_frame.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// Kept out of the table below because it has no fixed name; setUnits tests for it separately and
// builds the system from the action's attributes.
constexpr std::u16string_view kNewSystemArt = u"10";

struct StandardSystem {
  std::u16string_view art;
  std::u16string_view name;
};

// makePrincipal finds a system by comparing these names with the ones the model lists, so they
// must keep the host's spelling apart from ASCII case. Art "3", for example, leads to a search for
// "millimeter Newton Second (mmNs)".
constexpr StandardSystem kStandardSystems[] = {
    {u"1", u"Meter Kilogram Second (MKS)"},
    {u"2", u"Centimeter Gram Second (CGS)"},
    {u"3", u"millimeter Newton Second (mmNs)"},
    {u"4", u"Foot Pound Second (FPS)"},
    {u"5", u"Inch Pound Second (IPS)"},
    {u"6", u"Inch lbm Second (Pro/E Default)"},
    {u"7", u"millimeter Kilogram Sec (mmKs)"},
};

// The view answered points into the constant table and so outlives the call. An unknown art and
// "10" both give nullopt.
std::optional<std::u16string_view> standardSystemName(std::u16string_view art) {
  for (const auto& s : kStandardSystems)
    if (s.art == art) return s.name;
  return std::nullopt;
}

// Defines the system `jcname` from the action's unit names; answers the name that is to
// become principal: `jcname` once the host was asked to create it (a name taken already
// means that system), none when the units could not even be named.
std::optional<std::u16string> createUnitSystem(ActionContext& c) {
  ProUnititem* units = nullptr;
  // The array has its four elements from the start, so the loop can fill them by index. From here
  // on every path must reach the ProArrayFree at the end.
  if (ProArrayAlloc(4, sizeof(ProUnititem), 1, reinterpret_cast<void**>(&units)) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't allocate array", LOG_ERROR);
    return std::nullopt;
  }
  writeLogIndented(u"Create new system with units", LOG_INFO, 1);
  const std::u16string name(c.attribute(u"jcname"));
  // Any value of `jc1` other than "1", a missing one included, selects the force-based system.
  const bool massLengthTime = c.attribute(u"jc1") == u"1";
  writeLogIndented(massLengthTime ? u"MLT" : u"FLT", LOG_INFO, 2);
  // Only the first slot depends on the kind: `jcn3` for MLT, `jcn6` for FLT. The array passed to
  // the create call keeps this order.
  const std::array<std::u16string, 4> unitNames = {
      std::u16string(c.attribute(massLengthTime ? u"jcn3" : u"jcn6")), std::u16string(c.attribute(u"jcn2")),
      std::u16string(c.attribute(u"jcn4")), std::u16string(c.attribute(u"jcn5"))};
  std::optional<std::u16string> chosen;
  bool named = true;
  // Stops at the first unit the host does not know. If the second one fails, the third and fourth
  // are neither logged nor initialised, and `chosen` stays empty.
  for (size_t i = 0; i < unitNames.size() && named; ++i) {
    writeLogIndented(unitNames[i], LOG_INFO, 2);
    if (ProUnitInit(c.model, unitNames[i].c_str(), &units[i]) != PRO_TK_NO_ERROR) {
      writeLogLine(format("Unknown unit '%s', no unit system is created", unitNames[i]), LOG_ERROR);
      named = false;
    }
  }
  if (named) {
    ProUnitsystem created{};
    const ProError status = ProMdlUnitsystemCreate(
        c.model, massLengthTime ? PRO_UNITSYSTEM_MLT : PRO_UNITSYSTEM_FLT, name.c_str(), units, &created);
    // Set whatever the status is, so that a system that already exists under this name can still
    // be made principal.
    chosen = name;
    if (status == PRO_TK_NO_ERROR)
      writeLogIndented(formatMessage(msg::kUnitSystemCreated, name), LOG_INFO, 1);
    else if (status == PRO_TK_BAD_INPUTS)
      writeLogMessage(msg::kUnitSystemExistsAlready, LOG_WARNING);
    else
      writeLogLine(format("Can't create unit system '%s', status %d", name, static_cast<int>(status)),
                   LOG_ERROR);
  }
  ProArrayFree(reinterpret_cast<void**>(&units));
  return chosen;
}

// Looks `chosen` up among the model's unit systems and makes the match principal, unless it is
// already. When no name matches, the model's principal system stays as it is.
void makePrincipal(ActionContext& c, const std::u16string& chosen) {
  ProUnitsystem* systems = nullptr;
  int count = 0;
  // The size is asked only once the collecting succeeded. If the size then fails, the array exists
  // already, hence the conditional free.
  if (ProMdlUnitsystemsCollect(c.model, &systems) != PRO_TK_NO_ERROR ||
      ProArraySizeGet(systems, &count) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't read the unit systems of the model", LOG_ERROR);
    if (systems) ProArrayFree(reinterpret_cast<void**>(&systems));
    return;
  }
  ProUnitsystem principal{};
  if (ProMdlPrincipalunitsystemGet(c.model, &principal) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't read the principal unit system of the model", LOG_ERROR);
    ProArrayFree(reinterpret_cast<void**>(&systems));
    return;
  }
  // SAME_SIZE converts the numbers and keeps the physical size: going from inch to millimeter, 1
  // becomes 25.4. SAME_DIMS keeps the numbers, so 1 inch becomes 1 mm. It is also the choice when
  // `conversion` is missing.
  const ProUnitConvertType conversion =
      c.attribute(u"conversion") == u"1" ? PRO_UNITCONVERT_SAME_SIZE : PRO_UNITCONVERT_SAME_DIMS;
  for (int i = 0; i < count; ++i) {
    const std::u16string name(systems[i].name);
    if (sys::asciiUpper(name) != sys::asciiUpper(chosen)) continue;
    writeLogIndented(name, LOG_INFO, 1);
    // Compares the host's own spelling on both sides, so a `chosen` that differs in case is still
    // recognised as the current system.
    if (name == std::u16string(principal.name)) {
      writeLogIndentedMessage(msg::kUnitSystemAlreadySet, LOG_INFO, 1);
    } else if (ProMdlPrincipalunitsystemSet(c.model, &systems[i], conversion, PRO_B_TRUE, -1) ==
               PRO_TK_NO_ERROR) {
      writeLogIndentedMessage(msg::kNewUnitSystemSet, LOG_INFO, 1);
      markChanged(1);
    } else {
      writeLogMessage(msg::kCantSetNewUnitSystem, LOG_ERROR);
    }
  }
  ProArrayFree(reinterpret_cast<void**>(&systems));
}

}  // namespace

int setUnits(ActionContext& c) {
  const XmlText art = c.attribute(u"art");
  if (art.empty()) return kActionDone;
  const auto standard = standardSystemName(art);
  // Checked before the densities are repaired: an unknown art changes nothing at all.
  if (!standard && art != kNewSystemArt) {
    writeLogLine(format("setUnits - unknown unit system art '%s'", std::u16string(art)), LOG_ERROR);
    return kActionDone;
  }
  // Done before the unit system is created or switched, and kept even if createUnitSystem then
  // yields no name.
  setMissingDensities(c.model);
  std::optional<std::u16string> chosen;
  if (standard) chosen = std::u16string(*standard);
  else chosen = createUnitSystem(c);
  if (chosen) makePrincipal(c, *chosen);
  return kActionDone;
}

}  // namespace zam
