// What a drawing report reads beyond the drawing's items themselves: a view's name line
// and outline on its sheet, whether a dimension is shown in the drawing, and the font of
// a note's text style against the host's fonts.
#pragma once

#include "toolkit/drawings/detail_notes.h"
#include "toolkit/features/dimensions.h"
#include "toolkit/drawings/drawing_views.h"
#include "toolkit/features/geometry.h"
#include "toolkit/drawings/note_texts.h"
#include "toolkit/types.h"

extern "C" {

// The view's name as a line of up to 80 characters. PRO_TK_BAD_INPUTS for a view the
// drawing does not have, PRO_TK_E_NOT_FOUND for a view without a name.
ProError ProViewNameLineGet(ProDrawing drawing, ProView view, ProLine line);
// Two opposite corners of the view's outline in drawing coordinates. PRO_TK_BAD_INPUTS
// for a view the drawing does not have, PRO_TK_E_NOT_FOUND for a view whose model file
// gives no outline, PRO_TK_GENERAL_ERROR for one it gives badly.
ProError ProDrawingViewOutlineGet(ProDrawing drawing, ProView view, ProPoint3d outline[2]);
// Whether the drawing shows the dimension: one of its own unless erased, or one of a
// model of the drawing unless the drawing erased it. PRO_TK_BAD_INPUTS for a dimension
// neither of the drawing nor of one of its models.
ProError ProDrawingDimensionIsDisplayed(ProDrawing drawing, ProDimension* dimension, ProBoolean* shown);

// A copy of the note record's text style (its font), freed with ProTextStyleFree
// (toolkit/drawings/note_texts.h).
ProError ProDtlnotedataTextStyleGet(ProDtlnotedata data, ProTextStyle* style);
// A copy of the style's font name, freed with ProWstringFree.
ProError ProTextStyleFontGet(ProTextStyle style, ProCharW** font);
// The id of the font that notes get when nobody chooses one.
ProError ProTextFontDefaultIdGet(int* id);
// The id of a font of the host by its name (without case); PRO_TK_E_NOT_FOUND for a
// font the host does not have.
ProError ProTextFontNameToId(const ProCharW* name, int* id);

}  // extern "C"
