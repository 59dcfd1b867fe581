/*
 * Builds the multi-line list cells of a model and counts its shown features. Each list function
 * visits one kind of item, hands the callback its result container through the ProAppData pointer
 * and joins the collected texts with line feeds. Where a feature needs several further queries,
 * the features are first copied out of the visit by allFeatures and then examined in a plain loop.
 * An empty string means there was nothing to list. The functions share no state, so they can be
 * called in any order.
 */
#include "reports/model_data/model_data_lists.h"

#include <vector>

#include "foundation/text/text.h"
#include "toolkit/toolkit.h"


namespace zam {

namespace {

// The first two are compared with the number ProFeatureTypeGet returns, the third with the type
// field of a varied item.
constexpr int kComponentType = 1000;
constexpr int kPatternType = 1232;
constexpr int kVariedParameterType = 240;
// Any non-zero answer ends a visit; this one says "enough".
constexpr ProError kStopVisit = PRO_TK_E_FOUND;

// The separator depends on the position, not on the text so far, so an empty item keeps its own
// line: "A", "" and "B" give three lines. No line feed follows the last item.
std::u16string joinLines(const std::vector<std::u16string>& items) {
  std::u16string cell;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) cell += u'\n';
    cell += items[i];
  }
  return cell;
}

// An item whose name cannot be read gives an empty string, so an unnamed feature in listFeature
// starts with " - ".
std::u16string itemName(ProModelitem* item) {
  ProName name{};
  return ProModelitemNameGet(item, name) == PRO_TK_NO_ERROR ? std::u16string(name) : u"";
}

// A failed query gives 0, which equals neither feature type constant, so the feature is passed
// over by the callers that filter on type.
int featureType(ProFeature* feature) {
  int type = 0;
  return ProFeatureTypeGet(feature, &type) == PRO_TK_NO_ERROR ? type : 0;
}

// Collects every feature of the model.
std::vector<ProFeature> allFeatures(ProMdl model) {
  std::vector<ProFeature> features;
  ProSolidFeatVisit(
      model,
      [](ProFeature* feature, ProError, ProAppData data) -> ProError {
        // Copies the feature handle by value, because the pointer is only an argument of this
        // callback while the callers loop over the result after the visit.
        static_cast<std::vector<ProFeature>*>(data)->push_back(*feature);
        return PRO_TK_NO_ERROR;
      },
      nullptr, &features);
  return features;
}

// Carries the countdown and the result through the single ProAppData pointer of the visit.
struct FeatureListVisit {
  int remaining;
  std::vector<std::u16string> items;
};

ProError listFeature(ProFeature* feature, ProError, ProAppData data) {
  auto* visit = static_cast<FeatureListVisit*>(data);
  // Tested before anything is added: with a count of 2 the third feature ends the visit, and with
  // 0 or a negative count the first one does, leaving the list empty.
  if (visit->remaining <= 0) return kStopVisit;
  ProName type{};
  const std::u16string typeName =
      ProFeatureTypenameGet(feature, type) == PRO_TK_NO_ERROR ? std::u16string(type) : u"";
  visit->items.push_back(itemName(feature) + u" - " + typeName);
  --visit->remaining;
  return PRO_TK_NO_ERROR;
}

// Returns the value with its leading "=", or an empty string when a lookup fails or the type is
// not handled, so the caller can append it either way. The parameter is looked up by name in the
// model that owns the item, which ProMdlToModelitem first turns into the model item
// ProParameterInit expects.
std::u16string parameterValueText(ProModelitem* item, const std::u16string& name) {
  ProModelitem owner{};
  ProParameter parameter{};
  ProParamvalue value{};
  if (ProMdlToModelitem(item->owner, &owner) != PRO_TK_NO_ERROR ||
      ProParameterInit(&owner, name.c_str(), &parameter) != PRO_TK_NO_ERROR ||
      ProParameterValueWithUnitsGet(&parameter, &value, nullptr) != PRO_TK_NO_ERROR)
    return {};
  switch (value.type) {
    case PRO_PARAM_DOUBLE: return u"=" + format("%f", value.value.d_val);
    case PRO_PARAM_INTEGER: return u"=" + format("%d", value.value.i_val);
    case PRO_PARAM_STRING: return u"=" + std::u16string(value.value.s_val);
    case PRO_PARAM_BOOLEAN: return value.value.l_val ? u"=true" : u"=false";
    default: return {};
  }
}

// "DIMENSION;d5=12.500000", "PARAMETER;LENGTH=20", or the type number.
ProError describeVariedItem(ProModelitem* item, ProError, ProAppData data) {
  std::u16string text;
  if (item->type == PRO_DIMENSION) text = u"DIMENSION";
  else if (item->type == kVariedParameterType) text = u"PARAMETER";
  else text = format("%d", item->type);
  ProName name{};
  const bool named = ProModelitemNameGet(item, name) == PRO_TK_NO_ERROR;
  if (named) text += u";" + std::u16string(name);
  double dimension = 0;
  // A dimension is read through the item itself, so its value appears even without a name, as in
  // "DIMENSION=12.500000". A parameter is found by name only, hence the extra test on named in the
  // other branch.
  if (item->type == PRO_DIMENSION) {
    if (ProDimensionValueGet(item, &dimension) == PRO_TK_NO_ERROR) text += u"=" + format("%f", dimension);
  }
  else if (item->type == kVariedParameterType && named) {
    text += parameterValueText(item, name);
  }
  static_cast<std::vector<std::u16string>*>(data)->push_back(text);
  return PRO_TK_NO_ERROR;
}

// Puts together name, kind and regeneration option, for example "HOLES - Feature - Varying". The
// option is not a direct property of the feature: it has to be read from the element tree of the
// pattern, which is extracted for this purpose and freed again.
std::u16string patternItem(ProMdl model, ProFeature* feature) {
  ProGrppatternStatus status = 0;
  // A failed status query counts as a feature pattern. The flag selects both the kind of tree to
  // extract and the label in the text.
  const bool group =
      ProFeatureGrppatternStatusGet(feature, &status) == PRO_TK_NO_ERROR && status != 0;
  std::u16string text;
  int option = 0;
  // Tells an option that was really read from the initial 0, which would otherwise be reported as
  // "else".
  bool read = false;
  ProElement tree = nullptr;
  const ProError created =
      ProPatternElemtreeCreate(model, feature, group ? PRO_GROUP_PATTERN : PRO_FEAT_PATTERN, &tree);
  if (created == PRO_TK_NO_ERROR) {
    ProElempath path = nullptr;
    // The path has a single step, so the regeneration method is looked up directly below the root
    // of the tree.
    ProElempathItem items[] = {{PRO_ELEM_PATH_ITEM_TYPE_FEATURE, PRO_E_PAT_REGEN_METHOD}};
    ProElement element = nullptr;
    ProValueDataType type{};
    // The calls build on each other and the chain stops at the first failure. The value type is
    // checked before the integer is read, so the integer getter is not used on another kind of
    // value.
    if (ProElempathAlloc(&path) == PRO_TK_NO_ERROR &&
        ProElempathDataSet(path, items, 1) == PRO_TK_NO_ERROR &&
        ProElemtreeElementGet(tree, path, &element) == PRO_TK_NO_ERROR &&
        ProElementValuetypeGet(element, &type) == PRO_TK_NO_ERROR && type == PRO_VALUE_TYPE_INT &&
        ProElementIntegerGet(element, nullptr, &option) == PRO_TK_NO_ERROR)
      read = true;
    else
      text += u"Fehler beim lesen";
    // The path is still null when its allocation failed. The tree exists whenever this branch
    // runs, so it is freed whether or not the option could be read.
    if (path) ProElempathFree(&path);
    ProFeatureElemtreeFree(feature, tree);
  } else if (created == PRO_TK_BAD_INPUTS) {
    text += u"Bad Inputs";
  } else if (created == PRO_TK_NOT_IMPLEMENTED) {
    text += u"Invalid type";
  }
  ProName name{};
  text += ProModelitemNameGet(feature, name) == PRO_TK_NO_ERROR ? std::u16string(name)
                                                                : format("%d", feature->id);
  text += group ? u" - Group" : u" - Feature";
  // Covers a tree that could not be created as well as an option that could not be read.
  if (!read) text += u" - Failure";
  else if (option == 4) text += u" - General";
  else if (option == 8) text += u" - Varying";
  else if (option == 32) text += u" - Identical";
  else text += u" - else";
  return text;
}

}  // namespace

std::u16string featureListCell(ProMdl model, int count) {
  FeatureListVisit visit{count, {}};
  // The result of the visit is not checked, because kStopVisit is the normal end once enough
  // features are listed.
  ProSolidFeatVisit(model, listFeature, nullptr, &visit);
  return joinLines(visit.items);
}

int visibleFeatureCount(ProMdl model) {
  int visible = 0;
  for (ProFeature& feature : allFeatures(model)) {
    ProBoolean shown = PRO_B_FALSE;
    // A feature whose visibility cannot be determined is not counted.
    if (ProFeatureVisibilityGet(&feature, &shown) == PRO_TK_NO_ERROR && shown == PRO_B_TRUE)
      ++visible;
  }
  return visible;
}

std::u16string flexibleComponentsCell(ProMdl model) {
  std::vector<std::u16string> items;
  for (ProFeature& feature : allFeatures(model)) {
    ProBoolean flexible = PRO_B_FALSE;
    // The type is tested first, so only components are asked whether they are flexible.
    if (featureType(&feature) != kComponentType ||
        ProAsmcompIsFlexible(&feature, &flexible) != PRO_TK_NO_ERROR || flexible != PRO_B_TRUE)
      continue;
    // A finished item reads "12 - SPRING - DIMENSION;d5=12.500000-PARAMETER;LENGTH=20". Both
    // separators are written even when the model name is missing, so the parts keep their places.
    std::u16string text = format("%d", feature.id) + u" - ";
    ProMdlType type{};
    ProName name{};
    if (ProAsmcompMdlMdlnameGet(&feature, &type, name) == PRO_TK_NO_ERROR) text += name;
    text += u" - ";
    std::vector<std::u16string> varied;
    // The varied items are used only when the whole visit succeeds; after an error the item ends
    // behind the model name.
    if (ProVariantfeatItemsVisit(&feature, describeVariedItem, nullptr, &varied) == PRO_TK_NO_ERROR) {
      for (size_t i = 0; i < varied.size(); ++i) text += (i ? u"-" : u"") + varied[i];
    }
    items.push_back(std::move(text));
  }
  return joinLines(items);
}

std::u16string crossSectionsCell(ProMdl model) {
  std::vector<std::u16string> items;
  ProSolidXsecVisit(
      model,
      [](ProXsec* xsec, ProAppData data) -> ProError {
        // When the type query fails, the section is still listed with its name and the separator.
        std::u16string text = std::u16string(xsec->xsec_name) + u" - ";
        ProXsecType type{};
        if (ProXsecTypeGet(xsec, &type) == PRO_TK_NO_ERROR) {
          text += type.cut_type == 1 ? u"offset" : u"planar";
          text += u" - ";
          text += type.cut_object == 0   ? u"model"
                  : type.cut_object == 1 ? u"quilts"
                                         : u"model and quilts";
        }
        static_cast<std::vector<std::u16string>*>(data)->push_back(std::move(text));
        return PRO_TK_NO_ERROR;
      },
      &items);
  return joinLines(items);
}

std::u16string patternsCell(ProMdl model) {
  std::vector<std::u16string> items;
  for (ProFeature& feature : allFeatures(model))
    if (featureType(&feature) == kPatternType) items.push_back(patternItem(model, &feature));
  return joinLines(items);
}

std::u16string simplifiedRepsCell(ProMdl model) {
  std::vector<std::u16string> items;
  ProSolidSimprepVisit(
      model, nullptr,
      [](ProSimprep* simprep, ProError, ProAppData data) -> ProError {
        ProSimprepdata* rep = nullptr;
        ProName name{};
        std::u16string text;
        if (ProSimprepdataGet(simprep, &rep) == PRO_TK_NO_ERROR && rep) {
          // The name is copied into text before the data is freed. Only a representation whose
          // data cannot be read falls back to the name of the model item.
          if (ProSimprepdataNameGet(rep, name) == PRO_TK_NO_ERROR) text = name;
          ProSimprepdataFree(&rep);
        } else {
          text = itemName(simprep);
        }
        static_cast<std::vector<std::u16string>*>(data)->push_back(std::move(text));
        return PRO_TK_NO_ERROR;
      },
      &items);
  return joinLines(items);
}

}  // namespace zam
