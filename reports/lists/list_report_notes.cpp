// The note list reports: the notes, detail notes and symbol instances of a part or
// assembly, or of a drawing, one row per item, in three passes.
#include <cmath>
#include <string>

#include "foundation/text/text.h"
#include "object/annotation.h"
#include "object/solid.h"
#include "reports/lists/list_report.h"

namespace zam {

namespace {

void addNoteColumns(CsvReport& report) {
  report.addColumn(u"fname", u"File name");
  report.addColumn(u"id", u"ID");
  report.addColumn(u"name", u"Item name");
  report.addColumn(u"value", u"Item value");
  report.addColumn(u"type", u"Item type");
}

// How the passes read the texts of a detail note and handle a failure.
struct NoteListing {
  bool lineFeeds;     // "\n" between lines (drawing report)
  bool styleBlocks;   // each text led by its style block (drawing report, `txtform`)
  bool passScopes;    // a failure ends only its pass (model report)
};

std::u16string detailNoteText(const pfcDetailNoteItem& note, const NoteListing& listing) {
  const pfcDetailTextLines_ptr lines = note.GetTextLines(pfcDISPMODE_SYMBOLIC);
  std::u16string text;
  for (size_t i = 0; i < lines->size(); ++i) {
    if (i > 0 && listing.lineFeeds) text += u'\n';
    for (const pfcDetailText_ptr& run : (*lines)[i]->GetTexts()) {
      if (listing.styleBlocks) text += detailTextStyleBlock(*run);
      text += run->GetText().text();
    }
  }
  return text;
}

// Runs one pass: in the model report a pass of its own scope, in the drawing report
// inside the scope of all three. A row left part-filled by a failure is closed, so that
// none of its cells turns up in the next pass's first row.
template <typename Work>
void runPass(CsvReport& report, const NoteListing& listing, Work&& work) {
  if (!listing.passScopes) {
    work();
    return;
  }
  if (!toolkitScope(work)) report.newRow();
}

// The three passes over `model`: notes, detail notes, symbol instances.
void listNoteItems(CsvReport& report, const pfcModel& model, const std::u16string& fileName,
                   const NoteListing& listing) {
  runPass(report, listing, [&] {
    const pfcModelItems_ptr items = model.ListItems(pfcITEM_NOTE);
    for (const pfcModelItem_ptr& item : *items) {
      const pfcNote_ptr note = pfcNote::cast(item);
      report.setCell(u"fname", fileName);
      report.setCell(u"id", format("%d", note->GetId()));
      report.setCell(u"value", joinTextLines(note->GetLines()));
      report.setCell(u"type", u"Note");
      report.newRow();
    }
  });
  runPass(report, listing, [&] {
    const pfcModelItems_ptr items = model.ListItems(pfcITEM_DTL_NOTE);
    for (const pfcModelItem_ptr& item : *items) {
      const pfcDetailNoteItem_ptr note = pfcDetailNoteItem::cast(item);
      report.setCell(u"fname", fileName);
      report.setCell(u"id", format("%d", note->GetId()));
      toolkitScope([&] { report.setCell(u"name", note->GetName().text()); });
      report.setCell(u"value", detailNoteText(*note, listing));
      report.setCell(u"type", u"Detail note");
      report.newRow();
    }
  });
  runPass(report, listing, [&] {
    const pfcModelItems_ptr items = model.ListItems(pfcITEM_DTL_SYM_INSTANCE);
    for (const pfcModelItem_ptr& item : *items) {
      const pfcDetailSymbolInstItem_ptr instance = pfcDetailSymbolInstItem::cast(item);
      report.setCell(u"fname", fileName);
      report.setCell(u"id", format("%d", instance->GetId()));
      toolkitScope([&] {
        report.setCell(u"value", instance->GetInstructions(true)->GetSymbolDef()->GetInstructions()->GetName().text());
      });
      report.setCell(u"type", u"Symbol instance");
      report.newRow();
    }
  });
}

}  // namespace

std::u16string heightStyleText(double value) {
  if (value == 0) return {};
  return realText(std::round(value * 11890.0) / 10000.0);
}

std::u16string detailTextStyleBlock(const pfcDetailText& text) {
  std::u16string block = u"[[[";
  block += text.GetFontName().text();
  block += u"|";
  block += text.GetIsUnderlined() ? u"true" : u"false";
  block += u"|";
  block += heightStyleText(text.GetTextHeight());
  block += u"|";
  block += realText(text.GetSlantAngle());
  block += u"|";
  block += heightStyleText(text.GetTextThickness());
  block += u"|";
  block += realText(text.GetTextWidthFactor());
  block += u"]]]";
  return block;
}

void listReportModelNotes(const ListReportCall& call) {
  if (call.modelType != kListPart && call.modelType != kListAssembly) return;
  addNoteColumns(call.report);
  const std::u16string fileName = call.modelName + (call.modelType == kListAssembly ? u".asm" : u".prt");
  toolkitScope([&] {
    const pfcSolid_ptr solid = pfcSolid::cast(wfcGetObjectFromHandle(call.model));
    listNoteItems(call.report, *solid, fileName, NoteListing{false, false, true});
  });
}

void listReportDrawingNotes(const ListReportCall& call) {
  if (call.modelType != kListDrawing) return;
  addNoteColumns(call.report);
  const bool styles = getAttributeValue(call.action, u"txtform") == u"true";
  // The passes share one scope: a failure ends the report, the rows so far stay.
  toolkitScope([&] {
    const pfcDrawing_ptr drawing = pfcDrawing::cast(wfcGetObjectFromHandle(call.model));
    listNoteItems(call.report, *drawing, drawingFileNameText(call.modelName), NoteListing{true, styles, false});
  });
}

}  // namespace zam
