// The block of columns about a model as a file that the model and drawing data
// reports begin with: names, file version and folder, common name, file name, size,
// date and the modified flag, each switched on by an attribute of the action.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/readers/xml_reader.h"
#include "reports/csv/csv_report.h"
#include "toolkit/types.h"

namespace zam {

void reportModelInfoColumns(const XmlElement* action, ProMdl model, const std::u16string& modelName,
                            const std::u16string& modelType, CsvReport& report);
// Size in bytes; -1 when the file cannot be examined. Files of 2 GiB and more give
// the largest 32-bit value.
int32_t getFileSize(const std::u16string& path);
// Last-write time in local time as "5.3.2021 9:7"; empty when it cannot be read.
std::u16string getFileDateText(const std::u16string& path);

}  // namespace zam
