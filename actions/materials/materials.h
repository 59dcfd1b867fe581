// Materials of a part and of its family-table instances, shared by the material actions
// and the material table: name mapping, replacement in the part and in the instances,
// and the walk over the instances' material column.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/readers/xml_reader.h"
#include "toolkit/toolkit.h"

namespace zam {

// The option that names the folder material files are read from.
inline constexpr const char16_t* kMaterialDirOption = u"pro_material_dir";
// The family-table column of an instance's material (compared without case).
inline constexpr std::u16string_view kMaterialColumn = u"PTC_MATERIAL_NAME";
// A material name holds at most 31 characters.
inline constexpr size_t kMaterialNameChars = 31;

// The new name for `name` from the action's namef_N/namet_N pairs: 0 with `newName` set,
// -4 when no pair maps it (or no action is given). A new name that no material can have
// (empty, longer than 31 characters, holding a path separator) is logged and maps nothing.
int mapMaterialName(std::u16string& newName, std::u16string_view name, XmlElement* action);
// The first material of the part whose name matches `name` as a pattern; 0 with `name`
// set to the name as the part holds it, -4 when none matches.
int findPartMaterial(ProMdl part, std::u16string& name);
// Removes a material of that name from the part before its file is read again; 0 when the
// part no longer holds it, else the status of the deletion that failed.
int delMatFromListForReplaceMat(ProMdl part, std::u16string_view name);
// Reads the material `newName` into the part and makes it current; with `deleteOld` the
// former current material `currentName` is deleted once the new one is current. 0 done.
int replaceMaterialInPart(ProMdl part, const std::optional<std::u16string>& currentName,
                          const std::u16string& newName, bool deleteOld);
// Sets an instance's material cell to `newName`, reading the material into the generic
// first when it lacks it. 0 done.
int replaceMaterialInInstance(ProFaminstance* instance, ProFamtableItem* column,
                              std::u16string_view oldValue, const std::u16string& newName);

// Decides the new material of an instance from its current cell value; true with
// `newName` set when the instance is to get one.
using InstanceMaterialLookup =
    std::function<bool(ProFaminstance& instance, const std::u16string& value, std::u16string& newName)>;
// Visits the instances of the model's family table (and of their own tables below) and
// replaces the material of each the lookup maps. An instance model this walk brought into
// session is erased again after its own table was walked.
void updateInstanceMaterials(ProMdl generic, const InstanceMaterialLookup& lookup);

// Adds the current material of the model and of every instance below its family table to
// `used` (each name once, compared exactly).
int collectUsedMaterials(ProMdl model, std::vector<std::u16string>& used);

// Materials belong to parts: 0 for a part, else 2 with a line that says so.
int partOnly(ProMdl model);

// The first value of "pro_material_dir" (empty when it has none), and the option set
// back to such a value.
std::u16string materialDirOption();
void restoreMaterialDirOption(const std::u16string& value);

}  // namespace zam
