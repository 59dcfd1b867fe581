/*
 * Collects facts about a drawing through the C toolkit and returns them as counts, lists of names
 * or ready text lines. Private helpers run a toolkit visit that copies each handle into a vector;
 * the public functions then loop over the handles and read what they need from each. The visit
 * callbacks capture nothing, so their state travels through the ProAppData pointer to a local of
 * the calling function. A detail that cannot be read tends to drop that one item and not the whole
 * list. Functions that take a number of sheets go from sheet 1 up to it, so the caller needs
 * sheetCount first.
 */
#include "reports/model_data/drawing_data_lists.h"

#include <algorithm>
#include <iterator>

#include "reports/csv/report_frame.h"
#include "toolkit/drawings/drawing_details.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// Ties the host's style code to the text shown in a line and to the number a user filters by. The
// two numbers are separate fields because they need not be equal.
struct StyleRow {
  int style;
  std::u16string_view text;
  int filterNumber;
};

// The filter numbers a user picks differ from the host's codes for wireframe and
// follow environment.
constexpr StyleRow kStyles[] = {
    {PRO_DISPSTYLE_DEFAULT, u"default", 0},
    {PRO_DISPSTYLE_FOLLOW_ENVIRONMENT, u"follow environment", 1},
    {PRO_DISPSTYLE_HIDDEN_LINE, u"hidden line", 2},
    {PRO_DISPSTYLE_NO_HIDDEN, u"no hidden", 3},
    {PRO_DISPSTYLE_SHADED, u"shaded", 4},
    {PRO_DISPSTYLE_WIREFRAME, u"wireframe", 5},
    {6, u"shaded with edges", 6},
};

// Gives null for a code that is not in the table, so callers must test the result. The pointer
// leads into the constant table and stays valid.
const StyleRow* styleRow(int style) {
  for (const auto& row : kStyles)
    if (row.style == style) return &row;
  return nullptr;
}

// Keeps the order in which texts are first met and compares them exactly, case included. The
// search is linear, so the cost grows with the number of distinct texts.
void addDistinct(std::vector<std::u16string>& list, std::u16string text) {
  if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(std::move(text));
}

// The visit's own result is not looked at: a drawing without views and a visit that fails both
// give an empty vector.
std::vector<ProView> drawingViews(ProMdl drawing) {
  std::vector<ProView> views;
  ProDrawingViewVisit(
      drawing,
      [](ProDrawing, ProView view, ProError, ProAppData data) {
        static_cast<std::vector<ProView>*>(data)->push_back(view);
        return PRO_TK_NO_ERROR;
      },
      nullptr, &views);
  return views;
}

std::vector<ProDtlsyminst> symbolInstances(ProMdl drawing, int sheet) {
  std::vector<ProDtlsyminst> instances;
  ProDrawingDtlsyminstVisit(
      drawing, sheet,
      [](ProDtlsyminst* instance, ProError, ProAppData data) {
        // Copies the handle itself, not the pointer the callback receives, so the vector does not
        // depend on the toolkit's storage after the visit.
        static_cast<std::vector<ProDtlsyminst>*>(data)->push_back(*instance);
        return PRO_TK_NO_ERROR;
      },
      nullptr, &instances);
  return instances;
}

std::vector<ProDtlnote> sheetNotes(ProMdl drawing, int sheet) {
  std::vector<ProDtlnote> notes;
  ProDrawingDtlnoteVisit(
      drawing, sheet, nullptr,
      [](ProDtlnote* note, ProError, ProAppData data) {
        static_cast<std::vector<ProDtlnote>*>(data)->push_back(*note);
        return PRO_TK_NO_ERROR;
      },
      nullptr, &notes);
  return notes;
}

// A note's strings in order, joined by ",".
std::u16string noteText(ProDtlnote& note) {
  ProDtlnotedata data = nullptr;
  // A note whose data cannot be read gives an empty text, which noteTexts then leaves out.
  if (ProDtlnoteDataGet(&note, nullptr, 0, &data) != PRO_TK_NO_ERROR) return {};
  std::u16string text;
  // A flag and not a test for empty text, so that an empty first string keeps its place: "" and
  // "A" give ",A".
  bool first = true;
  ProDtlnoteline* lines = nullptr;
  int lineCount = 0;
  if (ProDtlnotedataLinesCollect(data, &lines) == PRO_TK_NO_ERROR) {
    ProArraySizeGet(lines, &lineCount);
    for (int l = 0; l < lineCount; ++l) {
      ProDtlnotetext* texts = nullptr;
      int textCount = 0;
      if (ProDtlnotelineTextsCollect(lines[l], &texts) == PRO_TK_NO_ERROR) {
        ProArraySizeGet(texts, &textCount);
        for (int t = 0; t < textCount; ++t) {
          ProCharW* string = nullptr;
          if (ProDtlnotetextStringGet(texts[t], &string) == PRO_TK_NO_ERROR && string) {
            if (!first) text += u',';
            text += string;
            first = false;
            // The string belongs to this function once the call succeeds, and its text has been
            // copied by now. The frees run from the inside out: string, text, text array, line,
            // line array, note data.
            ProWstringFree(string);
          }
          ProDtlnotetextFree(texts[t]);
        }
        // ProArrayFree takes the address of a void pointer, so the typed array pointer is copied
        // into one first.
        void* array = texts;
        ProArrayFree(&array);
      }
      ProDtlnotelineFree(lines[l]);
    }
    void* array = lines;
    ProArrayFree(&array);
  }
  ProDtlnotedataFree(data);
  return text;
}

// No value means the font could not be read, which noteFonts skips; that differs from a font with
// an empty name. Style and data are each freed on the path where they were obtained.
std::optional<std::u16string> noteFont(ProDtlnote& note) {
  ProDtlnotedata data = nullptr;
  if (ProDtlnoteDataGet(&note, nullptr, 0, &data) != PRO_TK_NO_ERROR) return std::nullopt;
  std::optional<std::u16string> font;
  ProTextStyle style = nullptr;
  if (ProDtlnotedataTextStyleGet(data, &style) == PRO_TK_NO_ERROR) {
    ProCharW* name = nullptr;
    if (ProTextStyleFontGet(style, &name) == PRO_TK_NO_ERROR && name) {
      font = std::u16string(name);
      ProWstringFree(name);
    }
    ProTextStyleFree(&style);
  }
  ProDtlnotedataFree(data);
  return font;
}

}  // namespace

// Needs both name and extension; if either is missing there is no text at all, so callers never
// see half a file name.
std::optional<std::u16string> modelText(ProMdl model) {
  ProMdlName name{};
  ProMdlExtension extension{};
  if (ProMdlMdlnameGet(model, name) != PRO_TK_NO_ERROR ||
      ProMdlExtensionGet(model, extension) != PRO_TK_NO_ERROR)
    return std::nullopt;
  return std::u16string(name) + u"." + std::u16string(extension);
}

std::vector<ProMdl> drawingModels(ProMdl drawing) {
  std::vector<ProMdl> models;
  ProDrawingSolidsVisit(
      drawing,
      [](ProSolid solid, ProError, ProAppData data) {
        static_cast<std::vector<ProMdl>*>(data)->push_back(solid);
        return PRO_TK_NO_ERROR;
      },
      nullptr, &models);
  return models;
}

// Runs one visit over the views for each model of the drawing and lists the model when no view
// shows it. The work grows with models times views.
std::vector<std::u16string> modelsNotShown(ProMdl drawing) {
  // Name and type are both compared, because a part and an assembly can carry the same name.
  struct Search {
    std::u16string name;
    ProMdlType fileType;
  };
  std::vector<std::u16string> out;
  for (ProMdl model : drawingModels(drawing)) {
    const std::optional<std::u16string> text = modelText(model);
    ProMdlName name{};
    Search search{};
    // A model that cannot be identified is passed over: it is not reported as missing from the
    // views.
    if (!text || ProMdlMdlnameGet(model, name) != PRO_TK_NO_ERROR ||
        ProMdlFiletypeGet(model, &search.fileType) != PRO_TK_NO_ERROR)
      continue;
    search.name = name;
    // The callback stops the visit with PRO_TK_E_FOUND at the first view that shows the model.
    // Only a visit that ran through, or found no views, puts the model on the list; another error
    // leaves it off.
    const ProError visit = ProDrawingViewVisit(
        drawing,
        [](ProDrawing d, ProView view, ProError, ProAppData data) {
          const auto* s = static_cast<const Search*>(data);
          ProSolid shown = nullptr;
          ProMdlName shownName{};
          ProMdlType shownType{};
          // A view whose model cannot be read counts as no match, and the visit goes on to the
          // next view.
          if (ProDrawingViewSolidGet(d, view, &shown) != PRO_TK_NO_ERROR ||
              ProMdlMdlnameGet(shown, shownName) != PRO_TK_NO_ERROR ||
              ProMdlFiletypeGet(shown, &shownType) != PRO_TK_NO_ERROR)
            return PRO_TK_NO_ERROR;
          return s->name == shownName && s->fileType == shownType ? PRO_TK_E_FOUND : PRO_TK_NO_ERROR;
        },
        nullptr, &search);
    // A drawing without views shows none of its models.
    if (visit == PRO_TK_NO_ERROR || visit == PRO_TK_E_NOT_FOUND) out.push_back(*text);
  }
  return out;
}

// No value means the count could not be read, which keeps a failure apart from a count of 0.
std::optional<int> sheetCount(ProMdl drawing) {
  int count = 0;
  if (ProDrawingSheetsCount(drawing, &count) != PRO_TK_NO_ERROR) return std::nullopt;
  return count;
}

// The key is the host's paper size code. Two sheets of one size and one of another give the counts
// 2 and 1. A sheet whose size cannot be read is left out, so the counts may add up to less than
// `sheets`.
std::map<int, int> sheetsPerPaperSize(ProMdl drawing, int sheets) {
  std::map<int, int> counts;
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    ProPlotPaperSize size{};
    double width = 0, height = 0;
    if (ProDrawingSheetSizeGet(drawing, sheet, &size, &width, &height) == PRO_TK_NO_ERROR) ++counts[size];
  }
  return counts;
}

// Counts the displayed dimensions that the drawing itself holds, ordinary and reference ones
// together. Those that belong to its models are counted by shownModelDimensions.
int shownDrawingDimensions(ProMdl drawing) {
  struct Count {
    ProMdl drawing;
    int shown = 0;
  } count{drawing};
  const auto countShown = [](ProDimension* dimension, ProError, ProAppData data) {
    auto* c = static_cast<Count*>(data);
    ProBoolean shown = PRO_B_FALSE;
    // A dimension whose display state cannot be read is not counted, and the visit continues.
    if (ProDrawingDimensionIsDisplayed(c->drawing, dimension, &shown) == PRO_TK_NO_ERROR && shown) ++c->shown;
    return PRO_TK_NO_ERROR;
  };
  ProDrawingDimensionVisit(drawing, PRO_DIMENSION, countShown, nullptr, &count);
  ProDrawingDimensionVisit(drawing, PRO_REF_DIMENSION, countShown, nullptr, &count);
  return count.shown;
}

// Goes through the dimensions of each model and asks whether this drawing displays them. The false
// flag in the visit selects ordinary dimensions, so reference dimensions of the models are not in
// this count.
int shownModelDimensions(ProMdl drawing) {
  struct Count {
    ProMdl drawing;
    int shown = 0;
  } count{drawing};
  for (ProMdl model : drawingModels(drawing))
    ProSolidDimensionVisit(
        model, PRO_B_FALSE,
        [](ProDimension* dimension, ProError, ProAppData data) {
          auto* c = static_cast<Count*>(data);
          ProBoolean shown = PRO_B_FALSE;
          if (ProDrawingDimensionIsDisplayed(c->drawing, dimension, &shown) == PRO_TK_NO_ERROR && shown)
            ++c->shown;
          return PRO_TK_NO_ERROR;
        },
        nullptr, &count);
  return count.shown;
}

int viewCount(ProMdl drawing) { return static_cast<int>(drawingViews(drawing).size()); }

int symbolCount(ProMdl drawing, int sheets) {
  size_t count = 0;
  for (int sheet = 1; sheet <= sheets; ++sheet) count += symbolInstances(drawing, sheet).size();
  return static_cast<int>(count);
}

// A shaded view "FRONT" on sheet 2 gives "2: FRONT: shaded". A style missing from the table leaves
// the last part empty but keeps both separators.
std::u16string viewStyleLine(int sheet, std::u16string_view name, int style) {
  const StyleRow* row = styleRow(style);
  return decimalText(sheet) + u": " + std::u16string(name) + u": " + std::u16string(row ? row->text : u"");
}

std::vector<std::u16string> viewStyleLines(ProMdl drawing, std::optional<int> filter) {
  std::vector<std::u16string> lines;
  for (ProView view : drawingViews(drawing)) {
    ProLine name{};
    // The result is not tested: the buffer starts out zeroed, so a view without a readable name
    // gets an empty one.
    ProViewNameLineGet(drawing, view, name);
    int sheet = 0;
    // Sheet 0 marks a view whose sheet could not be read, as real sheets start at 1; the view
    // keeps its line. A view without readable display data is dropped below, since the style is
    // what the line is for.
    if (ProDrawingViewSheetGet(drawing, view, &sheet) != PRO_TK_NO_ERROR) sheet = 0;
    ProDrawingViewDisplay display{};
    if (ProDrawingViewDisplayGet(drawing, view, &display) != PRO_TK_NO_ERROR) continue;
    const StyleRow* row = styleRow(display.style);
    // The filter uses the user's number, not the host's code: 5 keeps the wireframe views. A style
    // that is not in the table passes whatever filter is set.
    if (filter && row && row->filterNumber != *filter) continue;
    lines.push_back(viewStyleLine(sheet, name, display.style));
  }
  return lines;
}

std::vector<std::u16string> viewsOutsideSheet(ProMdl drawing) {
  std::vector<std::u16string> lines;
  for (ProView view : drawingViews(drawing)) {
    ProPoint3d outline[2]{};
    int sheet = 0;
    ProPlotPaperSize size{};
    double width = 0, height = 0;
    ProMatrix transform{};
    // All four reads are needed for the comparison, and the sheet number must come before the size
    // and the transform that use it. If one fails, the view is not reported.
    if (ProDrawingViewOutlineGet(drawing, view, outline) != PRO_TK_NO_ERROR ||
        ProDrawingViewSheetGet(drawing, view, &sheet) != PRO_TK_NO_ERROR ||
        ProDrawingSheetSizeGet(drawing, sheet, &size, &width, &height) != PRO_TK_NO_ERROR ||
        ProDrawingSheetTrfGet(drawing, sheet, transform) != PRO_TK_NO_ERROR)
      continue;
    bool outside = false;
    for (const auto& corner : outline) {
      ProPoint3d onSheet{};
      // The corner is brought into the sheet's coordinates first, because width and height are
      // only comparable there.
      ProPntTrfEval(corner, transform, onSheet);
      // One corner beyond the sheet is enough, and a corner exactly on the edge is still inside.
      // On a sheet 420 wide and 297 high, a corner at (430, 100) makes the view count as outside.
      outside = outside || onSheet[0] < 0 || onSheet[0] > width || onSheet[1] < 0 || onSheet[1] > height;
    }
    if (!outside) continue;
    ProName name{};
    // A view already found outside is still listed when its name cannot be read.
    const std::u16string viewName =
        ProDrawingViewNameGet(drawing, view, name) == PRO_TK_NO_ERROR ? std::u16string(name) : u"unknown";
    lines.push_back(decimalText(sheet) + u":" + viewName);
  }
  return lines;
}

// Lists each symbol placed on the sheets once, however many instances there are. The name is
// reached from the instance's data through its definition and that definition's data.
std::vector<std::u16string> symbolNames(ProMdl drawing, int sheets) {
  std::vector<std::u16string> names;
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    for (ProDtlsyminst& instance : symbolInstances(drawing, sheet)) {
      ProDtlsyminstdata data = nullptr;
      if (ProDtlsyminstDataGet(&instance, 1, &data) != PRO_TK_NO_ERROR) continue;
      ProDtlsymdef definition{};
      ProDtlsymdefdata definitionData = nullptr;
      // The definition's data exists only when both calls succeed, so it is freed inside this
      // block; the instance's data is freed after it either way.
      if (ProDtlsyminstdataDefGet(data, &definition) == PRO_TK_NO_ERROR &&
          ProDtlsymdefDataGet(&definition, &definitionData) == PRO_TK_NO_ERROR) {
        ProName name{};
        if (ProDtlsymdefdataNameGet(definitionData, name) == PRO_TK_NO_ERROR) addDistinct(names, name);
        ProDtlsymdefdataFree(definitionData);
      }
      ProDtlsyminstdataFree(data);
    }
  }
  return names;
}

// Starts from the drawing's symbol definitions and not from placed instances, so a definition that
// is used on no sheet still gives its path.
std::vector<std::u16string> symbolPaths(ProMdl drawing) {
  std::vector<std::u16string> paths;
  ProDtlsymdef* definitions = nullptr;
  if (ProDrawingDtlsymdefsCollect(drawing, &definitions) != PRO_TK_NO_ERROR) return paths;
  int count = 0;
  ProArraySizeGet(definitions, &count);
  for (int i = 0; i < count; ++i) {
    ProDtlsymdefdata data = nullptr;
    if (ProDtlsymdefDataGet(&definitions[i], &data) != PRO_TK_NO_ERROR) continue;
    ProPath path{};
    if (ProDtlsymdefdataPathGet(data, path) == PRO_TK_NO_ERROR) addDistinct(paths, path);
    ProDtlsymdefdataFree(data);
  }
  void* array = definitions;
  ProArrayFree(&array);
  return paths;
}

// Empty texts are left out, but equal texts stay: two notes with the same words give two entries,
// unlike the symbol names and fonts.
std::vector<std::u16string> noteTexts(ProMdl drawing, int sheets) {
  std::vector<std::u16string> texts;
  for (int sheet = 1; sheet <= sheets; ++sheet)
    for (ProDtlnote& note : sheetNotes(drawing, sheet))
      if (std::u16string text = noteText(note); !text.empty()) texts.push_back(std::move(text));
  return texts;
}

std::vector<std::u16string> noteFonts(ProMdl drawing, int sheets, bool withoutDefault) {
  // Has a value only when the default font is to be left out and its id could be read. Otherwise
  // no font is dropped for being the default.
  std::optional<int> defaultId;
  if (int id = 0; withoutDefault && ProTextFontDefaultIdGet(&id) == PRO_TK_NO_ERROR) defaultId = id;
  std::vector<std::u16string> fonts;
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    for (ProDtlnote& note : sheetNotes(drawing, sheet)) {
      std::optional<std::u16string> font = noteFont(note);
      if (!font) continue;
      // Fonts are compared by id, so the name is turned into one first. In this mode a name the
      // host has no id for is dropped too; without it the name is taken as it stands.
      if (withoutDefault) {
        int id = 0;
        if (ProTextFontNameToId(font->c_str(), &id) != PRO_TK_NO_ERROR || (defaultId && id == *defaultId))
          continue;
      }
      addDistinct(fonts, std::move(*font));
    }
  }
  return fonts;
}

// Puts the line feed between items only: one item comes back unchanged and an empty list gives an
// empty text.
std::u16string joinLines(const std::vector<std::u16string>& items) {
  std::u16string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += u'\n';
    out += items[i];
  }
  return out;
}

}  // namespace zam
