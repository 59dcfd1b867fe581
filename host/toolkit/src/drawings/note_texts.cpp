// Note-text styles, replacing a record's lines and erasing notes, over the records of
// detail_notes.cpp and the drawing's content "notes".
#include <cmath>

#include "internal/detail_note_records.h"
#include "internal/text_style.h"
#include "internal/toolkit.h"
#include "toolkit/session/core.h"
#include "toolkit/drawings/note_texts.h"

extern "C" {

// Hands out a new style holding a copy of the text's height. Changing it does not touch the text
// until ProDtlnotetextStyleSet is called, and the caller must release it with ProTextStyleFree.
ProError ProDtlnotetextStyleGet(ProDtlnotetext text, ProTextStyle* style) {
  HOST_CALL("ProDtlnotetextStyleGet");
  if (!text || !style) return PRO_TK_BAD_INPUTS;
  *style = new HostTextStyle{text->height, {}};
  return PRO_TK_NO_ERROR;
}

ProError ProDtlnotetextStyleSet(ProDtlnotetext text, ProTextStyle style) {
  HOST_CALL("ProDtlnotetextStyleSet");
  if (!text || !style) return PRO_TK_BAD_INPUTS;
  // Only the height is taken over. The style stays with the caller, who still has to free it.
  text->height = style->height;
  return PRO_TK_NO_ERROR;
}

ProError ProTextStyleFree(ProTextStyle* style) {
  HOST_CALL("ProTextStyleFree");
  // The handle is passed by address so that it can be cleared after the delete; a second call with
  // the same variable then ends here instead of deleting twice.
  if (!style || !*style) return PRO_TK_BAD_INPUTS;
  delete *style;
  *style = nullptr;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlnotedataLinesSet(ProDtlnotedata data, ProDtlnoteline* lines) {
  HOST_CALL("ProDtlnotedataLinesSet");
  int count = 0;
  if (!data || !lines || ProArraySizeGet(lines, &count) != PRO_TK_NO_ERROR) return PRO_TK_BAD_INPUTS;
  // The lines are copied to the side first, so a null among them, say the second of three, returns
  // with the old lines still in place. An array of size 0 passes and leaves the data without
  // lines.
  std::vector<HostNoteLine> copies;
  copies.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (!lines[i]) return PRO_TK_BAD_INPUTS;
    copies.push_back(*lines[i]);
  }
  data->lines = std::move(copies);
  return PRO_TK_NO_ERROR;
}

ProError ProDtlnoteErase(ProDtlnote* note) {
  HOST_CALL("ProDtlnoteErase");
  host::Model* m = nullptr;
  // Erasing only marks the note as not displayed; its entry stays in the drawing's content.
  nlohmann::json* entry = host::noteEntryOf(note, &m);
  if (!entry) return PRO_TK_BAD_INPUTS;
  (*entry)["displayed"] = false;
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
