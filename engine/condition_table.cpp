// The filter conditions, one row each, in the order they are compared. A condition
// that is not built yet has no function and is reported as not found.
#include "engine/applicability.h"
#include "engine/extended_filters.h"

namespace zam {

namespace {

// Just the first three rows carry a function, and the third member is null in every row. To bring
// a condition into use, put its function in the second place of its existing row; another row
// under the same name would leave two entries for one key. The spelling follows no single pattern
// (viewexists beside keExists), so take a name from its row and don't derive it. Being constexpr,
// the table is ready before any code runs, static initialisers in other sources included.
constexpr ConditionTableRow kConditions[] = {
    {u"isInstance", isInstance, nullptr},
    {u"isGeneric", isGeneric, nullptr},
    {u"isSkeleton", isSkeleton, nullptr},
    {u"isMultiModelDrawing", nullptr, nullptr},
    {u"parameter", nullptr, nullptr},
    {u"pdmobject", nullptr, nullptr},
    {u"pdmobject_2", nullptr, nullptr},
    {u"path", nullptr, nullptr},
    {u"filename", nullptr, nullptr},
    {u"relation", nullptr, nullptr},
    {u"currentMaterialName", nullptr, nullptr},
    {u"layer", nullptr, nullptr},
    {u"sheetsize", nullptr, nullptr},
    {u"unitSystem", nullptr, nullptr},
    {u"keExists", nullptr, nullptr},
    {u"formatName", nullptr, nullptr},
    {u"drawingCurrentModel", nullptr, nullptr},
    {u"keSuppressed", nullptr, nullptr},
    {u"materialParameter", nullptr, nullptr},
    {u"formatsOnSheets", nullptr, nullptr},
    {u"symbolOnDrawing", nullptr, nullptr},
    {u"dtlOption", nullptr, nullptr},
    {u"symbolInDrawing", nullptr, nullptr},
    {u"keFromType", nullptr, nullptr},
    {u"geomchk", nullptr, nullptr},
    {u"modelsubtype", nullptr, nullptr},
    {u"userVariable", nullptr, nullptr},
    {u"simpRepExists", nullptr, nullptr},
    {u"creoVersion", nullptr, nullptr},
    {u"tableOnDrawing", nullptr, nullptr},
    {u"accuracy", nullptr, nullptr},
    {u"hasInstanceWithName", nullptr, nullptr},
    {u"environmentVariable", nullptr, nullptr},
    {u"drawingDimensionText", nullptr, nullptr},
    {u"hasUnregeneratedInstance", nullptr, nullptr},
    {u"viewexists", nullptr, nullptr},
    {u"tolerance", nullptr, nullptr},
    {u"doubleDefinedParameters", nullptr, nullptr},
    {u"combinedState", nullptr, nullptr},
    {u"keIsFlexible", nullptr, nullptr},
    {u"fileexists", nullptr, nullptr},
    {u"modelexists", nullptr, nullptr},
    {u"insertmodeisactive", nullptr, nullptr},
    {u"layerstateexists", nullptr, nullptr},
    {u"combstateexists", nullptr, nullptr},
    {u"stylestateexists", nullptr, nullptr},
    {u"xsecexists", nullptr, nullptr},
    {u"explodestateexists", nullptr, nullptr},
    {u"sketchhasentities", nullptr, nullptr},
    {u"parametertype", nullptr, nullptr},
    {u"isregenerateable", nullptr, nullptr},
    {u"dimensiontolerance", nullptr, nullptr},
    {u"ismodified", nullptr, nullptr},
    {u"containsCircularReferences", nullptr, nullptr},
};

}  // namespace

// The span views the array and copies no rows. The array and its name literals have static
// storage, so the span and pointers taken from it stay valid for the whole run, and the rows can't
// be changed through it. Its length comes from the array, so a row added above needs no count kept
// elsewhere.
std::span<const ConditionTableRow> conditionTable() { return kConditions; }

}  // namespace zam
