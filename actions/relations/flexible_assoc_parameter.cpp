// Associative parameters for the varied dimensions of flexible components. The host has
// no call for the associative-parameter column of the varied-items dialog, so the work is
// done by playing the dialog as macros; the components and parameters are reached through
// the object toolkit.
#include "actions/relations/flexible_assoc_parameter.h"

#include <initializer_list>
#include <optional>

#include "engine/frame/action_frame.h"
#include "engine/frame/toolkit_failure.h"
#include "foundation/text/name_pattern.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "object/feature.h"
#include "toolkit/features/features.h"
#include "toolkit/session/selection.h"
#include "toolkit/session/session.h"

namespace zam {

namespace {

// Types one parameter name into the varied dimensions of a model's flexible components. The action
// function at the end checks its attributes before touching the host, then switches
// `visible_mapkeys` off, walks the components and puts the option back, even when the walk failed.
// For each dimension that passes the patterns, a first macro adds the column and a second one
// fills it; only then can the designation be set, since it looks the parameter up by name. The
// selection buffer is shared state: the first macro acts on whatever component is selected.
constexpr std::u16string_view kVisibleMapkeys = u"visible_mapkeys";

// An operand: a name or built text between backquotes, or a bare number.
struct Operand {
  std::u16string text;
  // True by default so that a braced text such as `{u"OKBtn"}` becomes a backquoted operand;
  // numbers have to go through bare().
  bool quoted = true;
};

Operand bare(std::u16string text) { return {std::move(text), false}; }

// Appends one command, with a space before it unless the macro is still empty. Verb "Activate"
// with operands param_clmns and OKBtn gives "~ Activate `param_clmns` `OKBtn`;". Operands go in
// unescaped, so text from outside must have passed safeInMacro first.
void appendCommand(std::u16string& macro, std::u16string_view verb, std::initializer_list<Operand> operands) {
  if (!macro.empty()) macro += u' ';
  macro += u"~ ";
  macro += verb;
  for (const auto& o : operands) {
    macro += u' ';
    if (o.quoted) macro += u'`';
    macro += o.text;
    if (o.quoted) macro += u'`';
  }
  // Only this verb has a space before its semicolon: "~ Command `ProCmdMdlTreeSearch` ;".
  if (verb == u"Command") macro += u' ';
  macro += u';';
}

std::u16string decimal(int value) { return fromUtf8(std::to_string(value)); }

// Pasted into a macro, any of these would end an operand or a command early and let the
// rest of the value run as commands of its own.
bool safeInMacro(std::u16string_view text) {
  return text.find_first_of(u"`;\r\n") == std::u16string_view::npos;
}

// An absent pattern lets everything through; an invalid one was refused up front.
bool passes(const std::optional<std::u16string>& pattern, std::u16string_view name) {
  return !pattern || matchName(*pattern, name) == 1;
}

// Clears `*valid` on a bad pattern but never sets it to true, so one flag can serve several calls.
// A bad pattern is still returned; the caller must look at the flag before using it.
std::optional<std::u16string> patternAttribute(const ActionContext& c, std::u16string_view name, bool* valid) {
  const XmlAttribute* a = c.find(name);
  if (!a) return std::nullopt;
  std::u16string pattern(a->value);
  // Matching against empty text only tests whether the pattern compiles: -1 means it does not, and
  // any other answer is ignored.
  if (matchName(pattern, u"") == -1) {
    writeLogLine(format("The %s pattern %s is no valid regular expression", std::u16string(name), pattern),
                 LOG_ERROR);
    *valid = false;
  }
  return pattern;
}

// Loading only hands the macro over; executing it here runs it before the next statement, which
// designate() relies on to find the new parameter.
void runMacro(const std::u16string& macro) {
  ProMacroLoad(macro.c_str());
  ProMacroExecute();
}

// A family-table instance carries its generic in angle brackets, e.g. "BOLT_M8<BOLT>". The `model`
// pattern is matched against this whole text.
std::u16string componentModelName(const pfcComponentFeat& component) {
  const pfcModelDescriptor_ptr descriptor = component.GetModelDescr();
  std::u16string name = descriptor->GetInstanceName();
  if (const std::u16string generic = descriptor->GetGenericName(); !generic.empty())
    name += u"<" + generic + u">";
  return name;
}

// Failures of the toolkit here are passed over: another associative name may already be
// declared, and the next dimension still gets its macros.
void designate(const pfcComponentFeat& component, std::u16string_view parameter, bool designated) {
  toolkitScope([&] {
    bool found = false;
    const pfcParameters_ptr parameters = component.ListParams();
    for (const auto& p : *parameters) {
      // The comparison is exact, including upper and lower case.
      if (p->GetName().text() != parameter) continue;
      p->SetIsDesignated(designated);
      found = true;
    }
    if (!found)
      writeLogLine(u"Feature parameter couldn't be found. Another assoc name could be already declared.", LOG_ERROR);
  });
}

struct FlexibleRun {
  ProMdl model;
  std::u16string parameter;
  // An absent pattern means no filter; an absent designation leaves the parameter's flag
  // untouched.
  std::optional<std::u16string> modelPattern, dimensionPattern, designation;
};

// Looks at the features of the model itself and does not descend into subassemblies. Exceptions
// leave this function and end the walk; the caller's toolkitScope reports them as a failed run.
void workOnComponents(const pfcSession& session, const FlexibleRun& run) {
  const pfcModel_ptr model = wfcGetObjectFromHandle(run.model);
  if (!model) throw xthrowable("the model is not in session");
  const pfcModelItems_ptr items = model->ListItems(pfcITEM_FEATURE);
  for (const auto& item : *items) {
    const auto feature = std::dynamic_pointer_cast<pfcFeature>(item);
    if (!feature || feature->GetFeatType() != pfcFEATTYPE_COMPONENT) continue;
    const auto component = std::dynamic_pointer_cast<wfcWComponentFeat>(item);
    if (!component || !component->IsFlexible()) continue;
    const std::u16string name = componentModelName(*component);
    // Logged before the filter, so the log also shows the names that the pattern turned away.
    writeLogIndented(name, LOG_INFO, 1);
    if (!passes(run.modelPattern, name)) continue;
    const auto buffer = session.GetCurrentSelectionBuffer();
    // Without clearing, an earlier selection would stay in the buffer beside this component.
    buffer->Clear();
    buffer->AddSelection(pfcSelect::CreateModelItemSelection(component));
    ProDetailtreeRefresh(run.model, -1);
    const auto varied = component->ListVariedItems();
    for (size_t i = 0; i < varied->size(); ++i) {
      const pfcModelItem& v = *(*varied)[i];
      const std::u16string itemName = v.GetName().text();
      if (v.GetType() != pfcITEM_DIMENSION) {
        writeLogIndented(u"e:" + itemName, LOG_INFO, 2);
        continue;
      }
      // The index counts all varied items, not just dimensions: a dimension after two other items
      // is logged as "d:2:".
      writeLogIndented(format("d:%d:%s", static_cast<int>(i), itemName), LOG_INFO, 2);
      if (!passes(run.dimensionPattern, itemName)) continue;
      // The buffer is filled once per component, ahead of this loop. From the second dimension on,
      // this macro depends on the selection made by the previous secondVariedItemsMacro, which
      // empties the buffer and finds the component again by its identifier.
      runMacro(firstVariedItemsMacro());
      runMacro(secondVariedItemsMacro(component->GetId(), v.GetId(), run.parameter));
      // "true" designates; any other value, even an empty one, removes the designation.
      if (run.designation) designate(*component, run.parameter, *run.designation == u"true");
    }
  }
}

}  // namespace

std::u16string firstVariedItemsMacro() {
  std::u16string m;
  appendCommand(m, u"Command", {{u"ProCmdEditShowVarItems@PopupMenuTree"}});
  appendCommand(m, u"Activate", {{u"flexdiffstabdlg"}, {u"DimColumnEditBtn"}});
  // The bare number equals the count of operands after it: 1 here, 2 where a table cell is named
  // by row and column. Change both together.
  appendCommand(m, u"Select", {{u"param_clmns"}, {u"ListName"}, bare(u"1"), {u"AssocParam"}});
  appendCommand(m, u"Activate", {{u"param_clmns"}, {u"AddBtn"}});
  appendCommand(m, u"Activate", {{u"param_clmns"}, {u"ApplyBtn"}});
  appendCommand(m, u"Activate", {{u"param_clmns"}, {u"OKBtn"}});
  // Closes the dialog, which is why the second macro has to open it again.
  appendCommand(m, u"Activate", {{u"flexdiffstabdlg"}, {u"OkButton"}});
  return m;
}

std::u16string secondVariedItemsMacro(int component, int dimension, std::u16string_view parameter) {
  const std::u16string c = decimal(component), p(parameter);
  // Row keys of the dimension table. Dimension 42 gives "*ID*42*TYPE*1*" and
  // "*ID*42*TYPE*9*ADDTYPE*3*"; both rows receive the same parameter name.
  const std::u16string r1 = u"*ID*" + decimal(dimension) + u"*TYPE*1*";
  const std::u16string r2 = u"*ID*" + decimal(dimension) + u"*TYPE*9*ADDTYPE*3*";
  std::u16string m;
  appendCommand(m, u"Activate", {{u"main_dlg_cur"}, {u"buffer_clean"}});
  appendCommand(m, u"Command", {{u"ProCmdMdlTreeSearch"}});
  appendCommand(m, u"Open", {{u"selspecdlg0"}, {u"SelOptionRadio"}});
  appendCommand(m, u"Close", {{u"selspecdlg0"}, {u"SelOptionRadio"}});
  // The search is set to components, then to the ID rule, before the identifier is entered in that
  // rule's input panel.
  appendCommand(m, u"Select", {{u"selspecdlg0"}, {u"SelOptionRadio"}, bare(u"1"), {u"Component"}});
  appendCommand(m, u"Select", {{u"selspecdlg0"}, {u"RuleTab"}, bare(u"1"), {u"Misc"}});
  appendCommand(m, u"Select", {{u"selspecdlg0"}, {u"RuleTypes"}, bare(u"1"), {u"ID"}});
  appendCommand(m, u"Update", {{u"selspecdlg0"}, {u"ExtRulesLayout.ExtBasicIDLayout.InputIDPanel"}, {c}});
  appendCommand(m, u"Activate", {{u"selspecdlg0"}, {u"EvaluateBtn"}});
  appendCommand(m, u"Activate", {{u"selspecdlg0"}, {u"ApplyBtn"}});
  appendCommand(m, u"Activate", {{u"selspecdlg0"}, {u"CancelButton"}});
  appendCommand(m, u"Command", {{u"ProCmdEditShowVarItems@PopupMenuTree"}});
  for (const std::u16string& row : {r1, r2}) {
    appendCommand(m, u"Arm", {{u"flexdiffstabdlg"}, {u"DimTable"}, bare(u"2"), {row}, {u"AssocParam"}});
    appendCommand(m, u"Select", {{u"flexdiffstabdlg"}, {u"DimTable"}, bare(u"2"), {row}, {u"AssocParam"}});
    appendCommand(m, u"Update", {{u"flexdiffstabdlg"}, {u"DimTable_INPUT"}, {p}});
    appendCommand(m, u"Input", {{u"flexdiffstabdlg"}, {u"DimTable_INPUT"}, {p}});
    appendCommand(m, u"Activate", {{u"flexdiffstabdlg"}, {u"DimTable_INPUT"}});
    appendCommand(m, u"Arm", {{u"flexdiffstabdlg"}, {u"DimTable"}, bare(u"2"), {row}, {u"DimName"}});
  }
  appendCommand(m, u"Activate", {{u"flexdiffstabdlg"}, {u"OkButton"}});
  return m;
}

// Returns kActionDone on every path; refusals and failures show only in the log.
int addassociativeparametertoflexibledimension(ActionContext& c) {
  if (!c.model) return kActionDone;
  FlexibleRun run{c.model, std::u16string(c.attribute(u"parameter")), {}, {}, {}};
  if (run.parameter.empty()) {
    writeLogLine(u"No associative parameter name given (attribute 'parameter')", LOG_ERROR);
    return kActionDone;
  }
  if (!safeInMacro(run.parameter)) {
    writeLogLine(format("The parameter name %s holds a backquote, \";\" or a line break; no macro is run",
                        run.parameter),
                 LOG_ERROR);
    return kActionDone;
  }
  bool valid = true;
  run.modelPattern = patternAttribute(c, u"model", &valid);
  run.dimensionPattern = patternAttribute(c, u"dimension", &valid);
  // Checked after both patterns are read, so that two bad ones are both reported in a single run.
  if (!valid) return kActionDone;
  if (const XmlAttribute* d = c.find(u"designate")) run.designation = std::u16string(d->value);

  std::optional<xstring> remembered;
  pfcSession_ptr session;
  const bool ran = toolkitScope([&] {
    session = pfcGetCurrentSessionWithCompatibility(4);
    const xstring former = session->GetConfigOption(std::u16string(kVisibleMapkeys));
    session->SetConfigOption(std::u16string(kVisibleMapkeys), std::u16string(u"no"));
    // Filled only once the option has really been changed; if reading or setting it throws, there
    // is nothing to put back.
    remembered = former;
    workOnComponents(*session, run);
  });
  if (!ran) writeLogLine(u"Failure while run", LOG_ERROR);
  if (remembered) {
    // This call stands outside toolkitScope, so its exception has to be caught here or it would
    // leave the action.
    try {
      session->SetConfigOption(std::u16string(kVisibleMapkeys), *remembered);
    } catch (const xthrowable&) {
      writeLogLine(format("The option visible_mapkeys could not be set back to %s", remembered->text()), LOG_ERROR);
    }
  }
  return kActionDone;
}

}  // namespace zam
