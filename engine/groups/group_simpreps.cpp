// Action groups over simplified representations (rework modes "7" and "9"): the tasks on
// a solid retrieved in one representation or in each of its representations. An assembly
// in a representation is a model of its own: the group goes on with the assembly as
// retrieved again by name.
#include <string>

#include "engine/groups/group_modes.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "system/codepage.h"
#include "toolkit/states/assembly_representations.h"

namespace zam {

namespace {

// Names hold 31 characters and the terminator.
constexpr size_t kRepNameCapacity = 32;
// Regenerate without asking the user anything.
constexpr int kRegenerateQuietly = 16;

void notFound(ProError status) {
  writeLogLine(format("Simp rep not found : %d", static_cast<int>(status)), LOG_ERROR);
}

// Retrieves `repName` of the model `name` and runs the group's tasks on it.
void runOnRepresentation(XmlElement* group, const std::u16string& name, bool assembly,
                         const std::u16string& repName, const std::u16string& modelName,
                         const std::u16string& typeText) {
  ProSolid solid = nullptr;
  const ProError status =
      assembly ? ProAssemblySimprepMdlnameRetrieve(name.c_str(), PRO_MDL_ASSEMBLY, repName.c_str(), &solid)
               : ProSimprepMdlnameRetrieve(name.c_str(), PRO_MDL_PART, PRO_SIMPREP_USER_DEFINED,
                                           repName.c_str(), &solid);
  if (status != PRO_TK_NO_ERROR || !solid) {
    notFound(status);
    return;
  }
  ProSolidRegenerate(solid, kRegenerateQuietly);
  ProMdlDisplay(solid);
  ProMdl model = solid;
  std::u16string taskName = modelName, taskType = typeText;
  runSubtasks(group, model, taskName, taskType);
}

// The assembly as retrieved by name becomes the group's model again.
void retrieveAgain(ActionContext& c, const std::u16string& name) {
  ProMdl master = nullptr;
  if (ProMdlnameRetrieve(name.c_str(), PRO_MDL_ASSEMBLY, &master) == PRO_TK_NO_ERROR && master)
    c.model = master;
  else
    writeLogLine(format("Can't retrieve the assembly %s again", name), LOG_ERROR);
}

bool readModel(ProMdl model, std::u16string* name, ProMdlType* type) {
  ProName buffer{};
  if (!model || ProMdlNameGet(model, buffer) != PRO_TK_NO_ERROR || ProMdlFiletypeGet(model, type) != PRO_TK_NO_ERROR)
    return false;
  *name = buffer;
  return *type == PRO_MDL_PART || *type == PRO_MDL_ASSEMBLY;
}

}  // namespace

void reworkSimprep(ActionContext& c) {
  std::u16string name;
  ProMdlType type{};
  if (!readModel(c.model, &name, &type)) {
    writeLogLine(u"Simplified representations need a part or an assembly", LOG_ERROR);
    return;
  }
  std::u16string repName;
  bool tooLong = false;
  // A pattern whose result does not fit a name would name another representation.
  if (substitutePlaceholders(repName, kRepNameCapacity, c.attribute(u"simprepname"), c.model, &tooLong) != 0 ||
      tooLong || repName.empty()) {
    writeLogLine(u"No representation name: the tasks do not run", LOG_ERROR);
    return;
  }
  const bool assembly = type == PRO_MDL_ASSEMBLY;
  runOnRepresentation(c.action, name, assembly, repName, c.modelName, c.modelType);
  if (assembly) retrieveAgain(c, name);
  if (c.model) ProMdlDisplay(c.model);
}

ProError runSubtasksOnSimprep(ProSimprep* simprep, ProError, ProAppData data) {
  auto& context = *static_cast<GroupVisitContext*>(data);
  ProSimprepdata* rep = nullptr;
  if (ProSimprepdataGet(simprep, &rep) != PRO_TK_NO_ERROR || !rep) return PRO_TK_NO_ERROR;
  ProName repName{};
  const bool named = ProSimprepdataNameGet(rep, repName) == PRO_TK_NO_ERROR;
  ProSimprepdataFree(&rep);
  if (!named) return PRO_TK_NO_ERROR;
  // The model's own type decides: a list may hand the group a type text of its own.
  ProMdlType ownerType{};
  const std::u16string type = sys::asciiLower(context.typeText);
  const bool assembly = ProMdlFiletypeGet(simprep->owner, &ownerType) == PRO_TK_NO_ERROR
                            ? ownerType == PRO_MDL_ASSEMBLY
                            : type == u"asm" || type == u".asm";
  runOnRepresentation(context.group, context.modelName, assembly, repName, context.modelName,
                      context.typeText);
  return PRO_TK_NO_ERROR;
}

void reworkAllSimpreps(ActionContext& c) {
  std::u16string name;
  ProMdlType type{};
  if (!readModel(c.model, &name, &type)) {
    writeLogLine(u"Simplified representations need a part or an assembly", LOG_ERROR);
    return;
  }
  GroupVisitContext context;
  context.group = c.action;
  context.typeText = c.modelType;
  // The host's own name for the model: the name text a list hands the group need not
  // be one the host can retrieve.
  context.modelName = name;
  ProSolidSimprepVisit(c.model, nullptr, runSubtasksOnSimprep, &context);
  if (type == PRO_MDL_ASSEMBLY) retrieveAgain(c, name);
  if (c.model) ProMdlDisplay(c.model);
}

}  // namespace zam
