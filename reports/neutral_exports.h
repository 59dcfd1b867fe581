// Exports of a model to the neutral 3-D formats: STEP, IGES, SAT, STL, Parasolid and
// the neutral file, and the retired export set.
#pragma once

#include "engine/action_frame.h"

namespace zam {

int exportStep(XmlElement* action, ProMdl* model, const std::u16string& modelName,
               const std::u16string& modelType);
int exportiges(XmlElement* action, ProMdl* model, const std::u16string& modelName,
               const std::u16string& modelType);
int exportsat(XmlElement* action, ProMdl* model, const std::u16string& modelName,
              const std::u16string& modelType);
int exportStl(XmlElement* action, ProMdl* model, const std::u16string& modelName,
              const std::u16string& modelType);
int exportparasolid(XmlElement* action, ProMdl* model, const std::u16string& modelName,
                    const std::u16string& modelType);
int exportNeutral(XmlElement* action, ProMdl* model, const std::u16string& modelName,
                  const std::u16string& modelType);
int exportset(XmlElement* action, ProMdl* model, const std::u16string& modelName,
              const std::u16string& modelType);

}  // namespace zam
