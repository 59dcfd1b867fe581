/*
 * Highlights models from the log tree or the model table in the current assembly, and opens models
 * named in the log. A tree label or row name is turned into a name and type, stored in the shared
 * highlightTarget(), and looked for by walking the assembly's components recursively. The target
 * must therefore be aimed before highlightTargetComponents runs, which fills in the assembly
 * itself. The target outlives a single action.
 */
#include <string>
#include <vector>

#include "engine/run/dialog_names.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "shell/dialogs/log_node_actions.h"
#include "shell/dialogs/log_view.h"
#include "system/codepage.h"
#include "toolkit/assemblies/components.h"
#include "toolkit/session/highlight.h"
#include "toolkit/toolkit.h"
#include "ui/ui.h"

namespace zam {

namespace {

constexpr size_t kHighlightNameChars = 65;
constexpr int kComponentFeature = 1000;
constexpr int kHighlightColour = 1;
constexpr size_t kMostPathIds = 25;

std::optional<ProMdlType> typeOfText(std::u16string_view text) {
  // Other texts give no type, which lets aimAt keep the former type and loadModelFromLogNode fall
  // back on a part.
  const std::string narrow = toUtf8(text);
  if (sys::equalsIgnoreCase(narrow, "PRT")) return PRO_MDL_PART;
  if (sys::equalsIgnoreCase(narrow, "ASM")) return PRO_MDL_ASSEMBLY;
  if (sys::equalsIgnoreCase(narrow, "DRW")) return PRO_MDL_DRAWING;
  return std::nullopt;
}

// The component ids from the highlight assembly down to the assembly being visited.
struct ComponentVisit {
  std::vector<int> path;
};

ProError highlightComponentVisit(ProFeature* feature, ProError, ProAppData data) {
  // Called for each feature of one solid, and for those of subassemblies through its own
  // recursion. It answers PRO_TK_NO_ERROR even when a feature cannot be read, because another
  // status would end the visit and the remaining components would be missed.
  auto& visit = *static_cast<ComponentVisit*>(data);
  int type = 0;
  if (ProFeatureTypeGet(feature, &type) != PRO_TK_NO_ERROR || type != kComponentFeature)
    return PRO_TK_NO_ERROR;
  ProMdl model = nullptr;
  if (ProAsmcompMdlGet(feature, &model) != PRO_TK_NO_ERROR || !model) return PRO_TK_NO_ERROR;
  ProMdlName name{};
  ProMdlType modelType = PRO_MDL_UNUSED;
  if (ProMdlMdlnameGet(model, name) != PRO_TK_NO_ERROR ||
      ProMdlTypeGet(model, &modelType) != PRO_TK_NO_ERROR)
    return PRO_TK_NO_ERROR;
  const HighlightTarget& target = highlightTarget();
  // The type is compared too, so that a part does not light up for an assembly of the same name.
  if (modelType == target.type &&
      sys::equalsIgnoreCase(toUtf8(std::u16string(name)), toUtf8(target.name))) {
    ProAsmcomppath path{};
    // The path leads to the assembly that owns the feature, and the selection adds the feature
    // itself. For component 12 inside subassembly 7 the path is {7}; directly in the top assembly
    // it is empty.
    if (ProAsmcomppathInit(target.assembly, visit.path.data(), static_cast<int>(visit.path.size()),
                           &path) == PRO_TK_NO_ERROR) {
      ProSelection selection = nullptr;
      if (ProSelectionAlloc(&path, feature, &selection) == PRO_TK_NO_ERROR) {
        ProSelbufferSelectionAdd(selection);
        ProSelectionHighlight(selection, kHighlightColour);
        ProSelectionFree(&selection);
      }
    }
  }
  // A path deeper than a component path holds is no assembly the host can show; it
  // also ends a structure that contains itself.
  if (modelType == PRO_MDL_ASSEMBLY && visit.path.size() < kMostPathIds) {
    // Held only while the subassembly is visited. The pop afterwards is needed so that the next
    // sibling starts from the same path.
    visit.path.push_back(feature->id);
    ProSolidFeatVisit(model, &highlightComponentVisit, nullptr, &visit);
    visit.path.pop_back();
  }
  return PRO_TK_NO_ERROR;
}

// The label of the node directly below the log tree's root that `node` belongs to.
std::optional<std::u16string> topLevelLabel(const std::string& node) {
  const char* dialog = mainDialog();
  std::string at = node;
  // Every climb leaves one node behind; a tree has no more levels than nodes.
  for (int step = 0; step < 100000; ++step) {
    // With a root above n1 above n5, a start at n5 climbs to n1, finds the root as its parent and
    // stops, so n1's label is returned. A node without a parent gives no label.
    char* parent = nullptr;
    if (ProUITreeNodeParentGet(dialog, kLogTree, at.c_str(), &parent) != PRO_TK_NO_ERROR ||
        !parent)
      return std::nullopt;
    // Copied before the toolkit's string is freed, since the loop goes on with this name.
    const std::string up = parent;
    ProStringFree(parent);
    if (up == kLogRootNode) break;
    at = up;
  }
  ProCharW* label = nullptr;
  if (ProUITreeNodeLabelGet(dialog, kLogTree, at.c_str(), &label) != PRO_TK_NO_ERROR || !label)
    return std::nullopt;
  std::u16string text = label;
  ProWstringFree(label);
  return text;
}

std::vector<std::string> selectedLogNodes() {
  int count = 0;
  char** names = nullptr;
  std::vector<std::string> nodes;
  if (ProUITreeSelectednamesGet(mainDialog(), kLogTree, &count, &names) != PRO_TK_NO_ERROR)
    return nodes;
  if (names) {
    nodes.assign(names, names + count);
    ProStringarrayFree(names, count);
  }
  return nodes;
}

// Sets the target from a model name and type text; unknown type text keeps the type.
void aimAt(const LabelModel& model) {
  HighlightTarget& target = highlightTarget();
  if (model.type) target.type = *model.type;
  target.name = cutText(model.name, kHighlightNameChars);
}

std::optional<LabelModel> modelOfRow(const std::string& row) {
  // The last dot divides name and type: A.B.PRT gives the name A.B and a part, while .PRT has no
  // name and gives nothing.
  const size_t dot = row.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  return LabelModel{fromUtf8(row.substr(0, dot)), typeOfText(fromUtf8(row.substr(dot + 1)))};
}

std::vector<std::string> tableRows(bool selectedOnly) {
  int count = 0;
  char** names = nullptr;
  const ProError status =
      selectedOnly ? ProUITableSelectednamesGet(mainDialog(), kModelTable, &count, &names)
                   : ProUITableRownamesGet(mainDialog(), kModelTable, &count, &names);
  std::vector<std::string> rows;
  // A failed call looks like an empty table to the callers, which then have no row to work on.
  if (status != PRO_TK_NO_ERROR) return rows;
  if (names) {
    rows.assign(names, names + count);
    ProStringarrayFree(names, count);
  }
  return rows;
}

}  // namespace

HighlightTarget& highlightTarget() {
  // One target for the whole session, so a type set by an earlier action is still there when a
  // later label has none that is known.
  static HighlightTarget target;
  return target;
}

std::optional<LabelModel> modelOfLabel(std::u16string_view label) {
  // Only the text after the last blank is looked at: "Model BRACKET.PRT" is read as BRACKET.PRT.
  if (const size_t blank = label.find_last_of(u' '); blank != std::u16string_view::npos)
    label = label.substr(blank + 1);
  const size_t dot = label.find_last_of(u'.');
  if (dot == std::u16string_view::npos || dot == 0) return std::nullopt;
  std::u16string_view type = label.substr(dot + 1);
  // The log file's lines kept their line ends; the tree's labels are lines without
  // them, so the label's end counts as one.
  if (type.size() == 4 && (type[3] == u'\n' || type[3] == u'\r')) type = type.substr(0, 3);
  else if (type.size() == 5 && type.substr(3) == u"\r\n") type = type.substr(0, 3);
  LabelModel model{std::u16string(label.substr(0, dot)), std::nullopt};
  // Needs exactly three characters once a line end is cut: "PRT\r\n" has five, loses two and is
  // read as a part. Other lengths keep the name but leave the type open.
  if (type.size() == 3) model.type = typeOfText(type);
  return model;
}

void highlightTargetComponents() {
  ProMdl current = nullptr;
  ProMdlType type = PRO_MDL_UNUSED;
  // Components exist only in an assembly, so with another kind of current model the call does
  // nothing.
  if (ProMdlCurrentGet(&current) != PRO_TK_NO_ERROR ||
      ProMdlTypeGet(current, &type) != PRO_TK_NO_ERROR || type != PRO_MDL_ASSEMBLY)
    return;
  highlightTarget().assembly = current;
  // Starts with an empty path, which stands for the assembly on display.
  ComponentVisit visit;
  ProSolidFeatVisit(current, &highlightComponentVisit, nullptr, &visit);
}

void loadModelFromLogNode(char*, char*, ProAppData) {
  for (const std::string& node : selectedLogNodes()) {
    const auto label = topLevelLabel(node);
    if (!label) continue;
    const auto model = modelOfLabel(*label);
    if (!model) continue;
    ProMdl retrieved = nullptr;
    // A label whose type is unknown is tried as a part.
    if (ProMdlnameRetrieve(model->name.c_str(), model->type.value_or(PRO_MDL_PART), &retrieved) !=
        PRO_TK_NO_ERROR)
      continue;
    int window = -1;
    if (ProWindowCurrentGet(&window) == PRO_TK_NO_ERROR) ProWindowActivate(window);
    ProMdlDisplay(retrieved);
  }
}

void highlightModelFromLogNode(char*, char*, ProAppData) {
  for (const std::string& node : selectedLogNodes()) {
    const auto label = topLevelLabel(node);
    const auto model = label ? modelOfLabel(*label) : std::nullopt;
    if (model) aimAt(*model);
    ProSelbufferClear();
    if (label) highlightTargetComponents();
  }
}

void highlightRowModel(char*, char*, ProAppData) {
  // Several rows may be selected, but the first one alone decides the target.
  const std::vector<std::string> rows = tableRows(true);
  if (rows.empty()) return;
  if (const auto model = modelOfRow(rows.front())) aimAt(*model);
  ProSelbufferClear();
  highlightTargetComponents();
}

void highlightCheckedRows(char*, char*, ProAppData) {
  // Cleared once before the loop and not per row, so that the hits of all ticked rows add up in
  // the selection buffer.
  ProSelbufferClear();
  for (const std::string& row : tableRows(false)) {
    ProBoolean checked = PRO_B_FALSE;
    if (ProUICheckbuttonGetState(mainDialog(), (row + "_cb").c_str(), &checked) !=
            PRO_TK_NO_ERROR ||
        checked != PRO_B_TRUE)
      continue;
    const auto model = modelOfRow(row);
    if (!model) continue;
    aimAt(*model);
    highlightTargetComponents();
  }
}

}  // namespace zam
