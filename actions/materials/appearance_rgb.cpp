// setAppearanceFromRGB: an appearance from red, green, blue and alpha set on or removed
// from the whole model, its bodies, its surfaces (optionally by a surface parameter) or
// the surfaces of chosen features.
#include <cmath>
#include <string>

#include "actions/materials/appearance.h"
#include "actions/model/attribute_numbers.h"
#include "engine/frame/action_frame.h"
#include "foundation/text/name_pattern.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"

namespace zam {

namespace {

ProSurfaceAppearanceProps newAppearance(const RgbSettings& s) {
  ProSurfaceAppearanceProps p{};
  p.ambient = 0.9;
  p.diffuse = 0.9;
  p.highlite = 0.5;
  p.shininess = 0.5;
  p.transparency = 1 - s.alpha;
  p.color_rgb[0] = s.red;
  p.color_rgb[1] = s.green;
  p.color_rgb[2] = s.blue;
  p.highlight_color[0] = p.highlight_color[1] = p.highlight_color[2] = 1;
  p.reflection = 0.25;
  return p;
}

// The item an appearance belongs to (the model itself without `item`) and the path from
// the model to it (none: the item is the model's own).
ProError appearanceTarget(ProModelitem* item, ProModelitem& target, ProAsmcomppath& path) {
  path.owner = rgbAppearanceState().model;
  path.table_num = 0;
  if (item) {
    target = *item;
    return PRO_TK_NO_ERROR;
  }
  return ProMdlToModelitem(rgbAppearanceState().model, &target);
}

// Sets (or with null removes) the visible-side appearance of the model or of a body on
// both sides; answers the status of the last set.
ProError setModelAppearance(ProModelitem* item, ProSurfaceAppearanceProps* props) {
  ProModelitem target{};
  ProAsmcomppath path{};
  if (const ProError e = appearanceTarget(item, target, path); e != PRO_TK_NO_ERROR) return e;
  ProError status = PRO_TK_NO_ERROR;
  for (int side = 0; side < 2; ++side)
    status = ProMdlVisibleSideAppearancepropsSet(&target, &path, side, props);
  return status;
}

ProError readModelAppearance(ProModelitem* item, ProSurfaceAppearanceProps* props) {
  ProModelitem target{};
  ProAsmcomppath path{};
  if (const ProError e = appearanceTarget(item, target, path); e != PRO_TK_NO_ERROR) return e;
  return ProMdlVisibleSideAppearancepropsGet(&target, &path, 0, props);
}

void logSetFailure(ProError status, const char16_t* badInput) {
  if (status == PRO_TK_BAD_INPUTS) writeLogLine(badInput, LOG_ERROR);
  if (status == PRO_TK_CANT_MODIFY) writeLogLine(u"Can't modify", LOG_ERROR);
}

int scaled(double colour) { return static_cast<int>(colour * 255); }

bool sameColour(const double read[3], const RgbSettings& s) {
  writeLogIndented(format("check - %d, %d, %d - vs - %d, %d, %d", scaled(read[0]), scaled(read[1]),
                          scaled(read[2]), scaled(s.red), scaled(s.green), scaled(s.blue)),
                   LOG_INFO, 2);
  return scaled(read[0]) == scaled(s.red) && scaled(read[1]) == scaled(s.green) &&
         scaled(read[2]) == scaled(s.blue);
}

void removeSurfaceAppearance(ProModelitem* surface) {
  for (int side = 0; side < 2; ++side) {
    ProSurfaceAppearanceProps props{};
    if (ProSurfaceSideAppearancepropsGet(surface, side, &props) == PRO_TK_NO_ERROR)
      ProSurfaceSideAppearancepropsSet(surface, side, nullptr);
  }
}

void applyToSurface(ProModelitem* surface, const RgbSettings& s) {
  if (s.remove == 1) {
    removeSurfaceAppearance(surface);
    return;
  }
  ProSurfaceAppearanceProps props{};
  const ProError read = ProSurfaceSideAppearancepropsGet(surface, 0, &props);
  if (read == PRO_TK_NOT_EXIST && s.doFor != u"5" && s.remove != 2) {
    ProSurfaceAppearanceProps fresh = newAppearance(s);
    logSetFailure(ProSurfaceSideAppearancepropsSet(surface, 0, &fresh), u"Bad input");
    return;
  }
  if (read != PRO_TK_NO_ERROR || s.doFor == u"6") return;
  if (s.remove == 2) {
    if (sameColour(props.color_rgb, s)) removeSurfaceAppearance(surface);
    return;
  }
  props.color_rgb[0] = s.red;
  props.color_rgb[1] = s.green;
  props.color_rgb[2] = s.blue;
  props.transparency = 1 - s.alpha;
  ProError status = PRO_TK_NO_ERROR;
  for (int side = 0; side < 2; ++side) status = ProSurfaceSideAppearancepropsSet(surface, side, &props);
  logSetFailure(status, u"Bad inputs");
}

// The model or a body. A removal by colour only removes: it compares the colour the target
// shows and never sets the new appearance on it first.
void applyToModel(ProModelitem* body, const RgbSettings& s) {
  if (s.remove == 1) {
    setModelAppearance(body, nullptr);
    return;
  }
  if (s.remove == 2) {
    ProSurfaceAppearanceProps props{};
    if (readModelAppearance(body, &props) == PRO_TK_NO_ERROR && sameColour(props.color_rgb, s))
      setModelAppearance(body, nullptr);
    return;
  }
  ProSurfaceAppearanceProps fresh = newAppearance(s);
  logSetFailure(setModelAppearance(body, &fresh), u"Bad input");
}

// Whether the surface's parameter passes the surface-parameter filter.
bool passesParameterFilter(ProSurface surface) {
  const RgbAppearanceState& state = rgbAppearanceState();
  ProGeomitem item{};
  ProParameter parameter{};
  ProParamvalue value{};
  if (ProSurfaceToGeomitem(state.model, surface, &item) != PRO_TK_NO_ERROR ||
      ProParameterInit(&item, state.filterParam.c_str(), &parameter) != PRO_TK_NO_ERROR)
    return false;
  // The read with units finds nothing for a parameter without a unit (any text, say);
  // its plain value is still the value to compare.
  ProError read = ProParameterValueWithUnitsGet(&parameter, &value, nullptr);
  if (read == PRO_TK_E_NOT_FOUND) read = ProParameterValueGet(&parameter, &value);
  if (read != PRO_TK_NO_ERROR) return false;
  ProParamvalueType type{};
  ProParamvalueTypeGet(&value, &type);
  switch (type) {
    case PRO_PARAM_STRING:
      return matchName(state.filterValue, value.value.s_val) == 1;
    case PRO_PARAM_INTEGER: {
      const auto wanted = readAttributeInteger(state.filterValue);
      return wanted.reading == NumberReading::kNumber && wanted.value == value.value.i_val;
    }
    case PRO_PARAM_BOOLEAN:
      return (value.value.l_val != 0) == (state.filterValue == u"true");
    case PRO_PARAM_DOUBLE:
      // No rule says which doubles match a text; colouring the surface anyway would colour
      // surfaces the filter was meant to leave alone.
      writeLogLine(u"Double Parameter not supported", LOG_ERROR);
      return false;
    default:
      writeLogLine(u"Parametertype not supported", LOG_ERROR);
      return false;
  }
}

ProError surfaceAction(ProSurface surface, ProError, ProAppData) {
  RgbAppearanceState& state = rgbAppearanceState();
  int id = -1;
  if (ProSurfaceIdGet(surface, &id) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  if (!state.filterParam.empty() && !passesParameterFilter(surface)) return PRO_TK_NO_ERROR;
  state.surfaceId = id;
  applyRgbAppearance(nullptr, PRO_TK_NO_ERROR, nullptr);
  state.surfaceId = -1;
  return PRO_TK_NO_ERROR;
}

// A colour value from 0 to 1; "abc" or 1.5 would be cut to some colour nobody asked for.
bool readFraction(const ActionContext& c, std::u16string_view name, double fallback, double* out) {
  const XmlText text = c.attribute(name);
  if (text.empty() && fallback >= 0) {
    *out = fallback;
    return true;
  }
  const auto number = readAttributeDecimal(text);
  if (number.reading != NumberReading::kNumber || number.value < 0 || number.value > 1) {
    writeLogLine(format("%s is no number from 0 to 1: \"%s\"", name, text), LOG_ERROR);
    return false;
  }
  *out = number.value;
  return true;
}

bool readSettings(const ActionContext& c, RgbSettings* s) {
  *s = RgbSettings{};
  const auto remove = readAttributeInteger(c.attribute(u"col_remove"));
  s->remove = remove.reading == NumberReading::kNumber ? remove.value : 0;
  s->doFor = std::u16string(c.attribute(u"do_for"));
  if (s->remove == 1) return true;  // a removal needs no colour
  return readFraction(c, u"col_r", -1, &s->red) && readFraction(c, u"col_g", -1, &s->green) &&
         readFraction(c, u"col_b", -1, &s->blue) && readFraction(c, u"col_a", 1, &s->alpha);
}

}  // namespace

RgbAppearanceState& rgbAppearanceState() {
  static RgbAppearanceState state;
  return state;
}

ProError applyRgbAppearance(ProGeomitem* item, ProError, ProAppData) {
  RgbAppearanceState& state = rgbAppearanceState();
  if (state.surfaceId != -1) {
    ProModelitem surface{};
    if (ProModelitemInit(state.model, state.surfaceId, PRO_SURFACE, &surface) == PRO_TK_NO_ERROR)
      applyToSurface(&surface, state.settings);
  } else if (item && item->type == PRO_SURFACE) {
    applyToSurface(item, state.settings);
  } else {
    applyToModel(item, state.settings);
  }
  return PRO_TK_NO_ERROR;
}

int setAppearanceFromRGB(ActionContext& c) {
  RgbAppearanceState& state = rgbAppearanceState();
  state = RgbAppearanceState{};
  state.action = c.action;
  state.model = c.model;
  if (!readSettings(c, &state.settings)) return kActionDone;
  const XmlText complModel = c.attribute(u"complModel");
  if (complModel == u"1") {
    writeLogIndented(u"complete model", LOG_INFO, 1);
    applyRgbAppearance(nullptr, PRO_TK_NO_ERROR, nullptr);
  } else if (complModel == u"8") {
    writeLogIndented(u"body", LOG_INFO, 1);
    ProSolidBody* bodies = nullptr;
    if (ProSolidBodiesCollect(c.model, &bodies) == PRO_TK_NO_ERROR) {
      int count = 0;
      ProArraySizeGet(bodies, &count);
      for (int i = 0; i < count; ++i) {
        ProSolidBodySurfaceVisit(&bodies[i], surfaceAction, nullptr);
        applyRgbAppearance(&bodies[i], PRO_TK_NO_ERROR, nullptr);
      }
      ProArrayFree(reinterpret_cast<void**>(&bodies));
    }
  } else if (complModel == u"7") {
    writeLogIndented(u"all surfaces", LOG_INFO, 1);
    if (c.attribute(u"filterSurfParameterOn") == u"true") {
      state.filterParam = std::u16string(c.attribute(u"surfparam"));
      state.filterValue = std::u16string(c.attribute(u"surfvalue"));
    }
    ProSolidSurfaceVisit(c.model, surfaceAction, nullptr, nullptr);
    state.filterParam.clear();
  } else {
    writeLogIndented(u"only features", LOG_INFO, 1);
    if (!prepareFeatureFilters()) return kActionDone;
    ProSolidFeatVisit(c.model, rgbFeatureAction, nullptr, nullptr);
  }
  markChanged(1);
  writeLogIndentedMessage(msg::kSelectedFeaturesColorSet, LOG_INFO, 1);
  return kActionDone;
}

}  // namespace zam
