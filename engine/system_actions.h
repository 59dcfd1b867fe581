// Actions that reach outside the processed model: files, commands, the environment,
// the working directory, the message area, servers, the session's models and other
// toolkit applications.
#pragma once

#include "engine/action_frame.h"

namespace zam {

int writeToFile(XmlElement* action, ProMdl* model, const std::u16string& modelName,
                const std::u16string& modelType);
int runMSDOScommand(XmlElement* action, ProMdl* model, const std::u16string& modelName,
                    const std::u16string& modelType);
int setEnvironmentVariable(XmlElement* action, ProMdl* model, const std::u16string& modelName,
                           const std::u16string& modelType);
int setWorkingDirectory(XmlElement* action, ProMdl* model, const std::u16string& modelName,
                        const std::u16string& modelType);
int writeToCreoLog(XmlElement* action, ProMdl* model, const std::u16string& modelName,
                   const std::u16string& modelType);
int setServerActive(XmlElement* action, ProMdl* model, const std::u16string& modelName,
                    const std::u16string& modelType);
int eraseUndisplayedModels(XmlElement* action, ProMdl* model, const std::u16string& modelName,
                           const std::u16string& modelType);
int runSyncAppFunction(XmlElement* action, ProMdl* model, const std::u16string& modelName,
                       const std::u16string& modelType);

}  // namespace zam
