// The model check: the result the model holds, a record of the run, and a real save
// when the check saves the model.
#include "internal/toolkit.h"
#include "system/files.h"
#include "toolkit/models/modelcheck.h"
#include "toolkit/session/session.h"

extern "C" {

ProError ProModelcheckExecute(ProMdl model, ProBoolean showUI, ProBoolean /*noPrompt*/,
                              const ProCharW* configFolder, const ProCharW* /*outputFolder*/,
                              int* errors, int* warnings, ProBoolean* saved) {
  HOST_CALL("ProModelcheckExecute");
  host::Model* m = host::modelOf(model);
  if (!m || !errors || !warnings || !saved) return PRO_TK_BAD_INPUTS;
  const std::string config = configFolder ? host::narrow(configFolder) : std::string();
  if (!config.empty() && !sys::isDirectory(config)) return PRO_TK_E_NOT_FOUND;
  if (!host::session().modelCheckLicense) return PRO_TK_NO_LICENSE;
  host::session().modelCheckRuns.push_back(host::ModelCheckRun{m->name, showUI != 0, config});
  // Anything but an object is a clean result.
  nlohmann::json result = m->content.value("modelCheck", nlohmann::json::object());
  if (!result.is_object()) result = nlohmann::json::object();
  const auto count = [&](const char* key) {
    const auto it = result.find(key);
    return it != result.end() && it->is_number_integer() ? it->get<int>() : 0;
  };
  *errors = count("errors");
  *warnings = count("warnings");
  *saved = PRO_B_FALSE;
  if (result.contains("save") && result["save"] == true) {
    if (ProMdlSave(model) != PRO_TK_NO_ERROR) return PRO_TK_GENERAL_ERROR;
    *saved = PRO_B_TRUE;
  }
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
