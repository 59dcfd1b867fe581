// What the drawing data report reads from a drawing, each as the text of its cell:
// lists join their items by line feeds in the order the host visits them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/types.h"

namespace zam {

// "name.extension"; nullopt when either cannot be read.
std::optional<std::u16string> modelText(ProMdl model);
// The drawing's models in the order the host visits them.
std::vector<ProMdl> drawingModels(ProMdl drawing);
// Model texts of the drawing's models that no view shows (same name and file type).
std::vector<std::u16string> modelsNotShown(ProMdl drawing);
// Sheet count; nullopt when it cannot be read.
std::optional<int> sheetCount(ProMdl drawing);
// Sheets per paper-size code; a sheet whose size cannot be read is not counted.
std::map<int, int> sheetsPerPaperSize(ProMdl drawing, int sheets);
// Drawing dimensions and reference dimensions shown; the models' dimensions shown.
int shownDrawingDimensions(ProMdl drawing);
int shownModelDimensions(ProMdl drawing);
int viewCount(ProMdl drawing);
int symbolCount(ProMdl drawing, int sheets);
// "sheet: view name: style text" per view; `filter` (a filter number) keeps only the
// views of that style among the styles the report names.
std::vector<std::u16string> viewStyleLines(ProMdl drawing, std::optional<int> filter);
// The line of one view; a style the report does not name has no text.
std::u16string viewStyleLine(int sheet, std::u16string_view name, int style);
// "sheet:view name" of the views with a corner outside their sheet.
std::vector<std::u16string> viewsOutsideSheet(ProMdl drawing);
// Distinct symbol definition names of the instances, first seen first.
std::vector<std::u16string> symbolNames(ProMdl drawing, int sheets);
// Distinct folders the symbol definitions were read from.
std::vector<std::u16string> symbolPaths(ProMdl drawing);
// The texts of each note joined by ","; empty notes are left out.
std::vector<std::u16string> noteTexts(ProMdl drawing, int sheets);
// Distinct fonts of the notes; `withoutDefault` leaves out the default font and fonts
// the host does not know.
std::vector<std::u16string> noteFonts(ProMdl drawing, int sheets, bool withoutDefault);

// Items joined by single line feeds.
std::u16string joinLines(const std::vector<std::u16string>& items);

}  // namespace zam
