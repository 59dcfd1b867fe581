// The report actions' handlers.
#pragma once

#include <string>

#include "foundation/xml_reader.h"
#include "toolkit/types.h"

namespace zam {

// Opens a CSV report for the rest of the run (with or without a model).
int openCSVReport(XmlElement* action, ProMdl* model, const std::u16string& modelName,
                  const std::u16string& modelType);
// Writes facts about a part or an assembly into the current row of a report.
int reportModeldata(XmlElement* action, ProMdl* model, const std::u16string& modelName,
                    const std::u16string& modelType);

}  // namespace zam
