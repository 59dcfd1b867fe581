// Tables on drawing sheets: addTable retrieves a table file onto chosen sheets,
// moveTable and deleteTable find tables by position or cell text and move or delete them.
#pragma once

#include <string>

#include "foundation/xml_reader.h"
#include "toolkit/types.h"

namespace zam {

int addTable(XmlElement* action, ProMdl* model, const std::u16string& modelName,
             const std::u16string& modelType);
int moveTable(XmlElement* action, ProMdl* model, const std::u16string& modelName,
              const std::u16string& modelType);
int deleteTable(XmlElement* action, ProMdl* model, const std::u16string& modelName,
                const std::u16string& modelType);

}  // namespace zam
