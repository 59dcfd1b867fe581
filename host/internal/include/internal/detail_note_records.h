// The records behind a note's data, lines and texts (ProDtlnotedata, ProDtlnoteline,
// ProDtlnotetext), shared by the note calls and the calls that rewrite a note's texts.
// Host-internal.
#pragma once

#include <string>
#include <vector>

#include "internal/detail_attach.h"
#include "session/model.h"

struct HostNoteText {
  std::u16string text;
  double height = 0;  // 0: the drawing's default height
};

struct HostNoteLine {
  std::vector<HostNoteText> texts;
};

struct HostNoteData {
  ProMdl owner = nullptr;
  std::vector<HostNoteLine> lines;
  std::u16string font;  // empty: the default font
  bool attached = false;
  HostAttach attach;
};

namespace host {
// The entry of a note in its drawing's content "notes" (and the drawing); null for a
// note the drawing does not have.
nlohmann::json* noteEntryOf(const ProDtlnote* note, Model** drawing);
}  // namespace host
