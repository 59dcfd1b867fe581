// The relations section of the information PDF: the model's relations, its
// post-regeneration relations, and those of every feature and of its sketch sections.
// Sketch relations are only reachable through the relations dialog, which a macro drives
// to export them into a temporary file that is read back here.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>

#include "foundation/settings/helpers.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "reports/info_pdf/info_pdf_sections.h"
#include "reports/info_pdf/pdf_library.h"
#include "system/codepage.h"
#include "system/files.h"
#include "toolkit/session/core.h"
#include "toolkit/drawings/drawing_tables.h"
#include "toolkit/features/feature_sections.h"
#include "toolkit/parameters/parameters.h"
#include "toolkit/parameters/relations.h"
#include "toolkit/session/session.h"

namespace zam {

namespace {

constexpr float kDataSize = 10;
constexpr float kSubheadingSize = 15;
// Goes into the id field of a copy of the model's item, which makes writePdfRelations read the
// post-regeneration relations instead of the ordinary ones.
constexpr int kPostRegenerationSet = -2;

// Not found counts as success because writePdfRelations answers it for an item without relations.
// A feature with none must not end the feature visit, nor a model with none the section.
bool succeeded(int status) { return status == PRO_TK_NO_ERROR || status == PRO_TK_E_NOT_FOUND; }

// Frees the strings and the array that holds them in one call, so the lines must not be used
// afterwards.
void freeLines(ProCharW** lines) {
  if (lines) ProWstringproarrayFree(lines);
}

// A name for this run's export: another session in the same temporary folder must never
// read this feature's relations, nor delete them before they are read.
std::string exportFileName() {
  // The counter keeps two exports apart that fall into the same millisecond of one process; the
  // process id keeps sessions apart.
  static std::atomic<unsigned> serial{0};
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  std::string folder = getTempPath();
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder + "zq_creo_temp_outp_" + std::to_string(::getpid()) + "_" + std::to_string(now) +
         "_" + std::to_string(serial++) + ".txt";
}

// The dialog's file field reads a backslash as the start of an escape.
std::u16string doubledBackslashes(std::u16string text) {
  // A path such as C:\tmp becomes C:\\tmp. The step of 2 passes both the inserted backslash and
  // the one it doubles; a step of 1 would find the same backslash again and never end.
  for (size_t at = 0; (at = text.find(u'\\', at)) != std::u16string::npos; at += 2) text.insert(at, 1, u'\\');
  return text;
}

void removeExportFile(const std::string& path) {
  // The existence check comes first because a missing file is the normal case before an export and
  // must not be logged as an error.
  if (sys::fileExists(path) && !sys::removeFile(path))
    writeLogLine(format("The file %s cannot be deleted", fromUtf8(path)), LOG_ERROR);
}

// The lines of the exported file: UTF-8, a leading byte-order mark dropped, LF or CR LF.
std::vector<std::u16string> exportedLines(const std::string& bytes) {
  const std::u16string text = sys::utf8ToUtf16(withoutByteOrderMark(bytes));
  std::vector<std::u16string> lines;
  // Each piece is only a view into the local text, so it is copied into a string that outlives
  // this function.
  for (const std::u16string_view line : splitLines(text)) lines.emplace_back(line);
  return lines;
}

// Exports the relations through the dialog and prints them under a heading of their own. The order
// matters: clear the target file, run the macro, read the file, delete it. A failed export costs
// only this section's lines and a warning, and the caller goes on with the next section.
void writeSectionRelations(ProFeature* feature, ProSection section) {
  ProName name{};
  ProSectionNameGet(section, name);
  const std::string file = exportFileName();
  const std::u16string folder = doubledBackslashes(fromUtf8(getTempPath()));
  writeLogIndented(name, LOG_INFO, 1);
  writeLogIndented(folder, LOG_INFO, 1);
  // A file of this name left by an earlier run would be read as this feature's.
  removeExportFile(file);
  // Loading only queues the macro; the execute call below runs it at once, so that the file can be
  // read straight after. The file, not a status, tells whether the export took place.
  ProMacroLoad(relationExportMacro(feature->id, doubledBackslashes(fromUtf8(file))).c_str());
  ProMacroExecute();
  const std::optional<std::string> bytes = sys::readWholeFile(file);
  if (!bytes) {
    writeLogLine(format("The relations of section %s were not exported", std::u16string(name)),
                 LOG_WARNING);
    return;
  }
  bool first = true;
  for (const std::u16string& line : exportedLines(*bytes)) {
    // The heading waits for the first line, so an export without lines leaves no empty heading on
    // the page.
    if (first) pdfLine(format("%s - at Id: %d", std::u16string(name), feature->id), 20, kSubheadingSize, 50);
    first = false;
    pdfWrappedLine(line, 15, kDataSize, 100);
  }
  removeExportFile(file);
}

}  // namespace

// Builds the macro text: open the relations dialog in its section context, pick the feature by id
// through the model tree search, export, give the file name and close the dialog. The id fills %d
// and the file %s, in that order. The file name is inserted as it stands, so the caller must have
// doubled its backslashes.
std::u16string relationExportMacro(int featureId, std::u16string_view outputFile) {
  return format(
      "~ Command `ProCmdMmRels` ;~ Select `relation_dlg` `OMContext` 1 `section`;"
      "~ Command `ProCmdMdlTreeSearch` ;~ Select `selspecdlg0` `SelOptionRadio` 1 `Feature`;"
      "~ Select `selspecdlg0` `RuleTab` 1 `Misc`;"
      "~ Update `selspecdlg0` `ExtRulesLayout.ExtBasicIDLayout.InputIDPanel` `%d`;"
      "~ Activate `selspecdlg0` `EvaluateBtn`;~ Activate `selspecdlg0` `ApplyBtn`;"
      "~ Activate `selspecdlg0` `CancelButton`;~ Activate `relation_dlg` `PBExport`;"
      "~ Trail `UI Desktop` `UI Desktop` `DLG_PREVIEW_POST` `file_open`;"
      "~ Update `file_open` `Inputname` `%s`;~ Command `ProFileSelPushOpen@context_dlg_open_cmd` ;"
      "~ Activate `relation_dlg` `PB_OK`;",
      featureId, std::u16string(outputFile));
}

// Cuts the text greedily: each pass measures how much of the rest fits, writes that through
// pdfLine and drops it from the front, until the remainder fits on one line.
void pdfWrappedLine(std::u16string_view text, float step, float size, float x) {
  InfoPdfState& s = infoPdfState();
  PdfLibrary& pdf = pdfLibrary();
  // The right margin is 50: on a page 595 wide, text at x 100 has 595 - 50 - 100 = 445 points.
  const float room = s.width - 50 - x;
  std::u16string rest(text);
  while (true) {
    // A document the library refused takes no more calls; nothing would be written.
    if (!pdfUsable()) return;
    // Set again on every pass, because the width is measured with the page's current font and
    // pdfLine may have started a new page, which has none yet.
    pdf.setFontAndSize(s.page, s.font, size);
    // Measured one character at a time, so that a line of thousands of characters costs
    // no more than its length; a break goes after the last blank that fits.
    float width = 0;
    size_t end = 0, blank = 0;
    while (end < rest.size()) {
      if (!pdfUsable()) return;
      // A high surrogate is taken together with the unit after it, so that a pair is measured, and
      // kept on one line, as one character.
      const size_t next = end + ((rest[end] >= 0xD800 && rest[end] < 0xDC00 && end + 1 < rest.size()) ? 2 : 1);
      width += pdf.textWidth(s.page, toUtf8(rest.substr(end, next - end)).c_str());
      // At least one character is taken even when it is wider than the room; otherwise nothing
      // would be removed from the rest and the loop would not end.
      if (width > room && end > 0) break;
      if (rest[end] == u' ') blank = next;
      end = next;
    }
    // An empty text also ends here: it is written as an empty line, so a blank relation line keeps
    // its step on the page.
    if (end >= rest.size()) {
      pdfLine(rest, step, size, x);
      return;
    }
    // In "alpha beta gamma" with the overflow at the first m, end is 13 and blank is 11: "alpha
    // beta " is written and "gamma" opens the next line. Without a blank the word is cut at end.
    if (blank > 0) end = blank;
    pdfLine(rest.substr(0, end), step, size, x);
    rest.erase(0, end);
  }
}

// Reads the whole relation set into a toolkit array before anything is written, so a failed or
// empty read leaves the page untouched. The array is freed on each way out after its allocation.
int writePdfRelations(ProModelitem* item, bool featureMode) {
  InfoPdfState& s = infoPdfState();
  ProRelset relset{};
  if (const ProError status = ProModelitemToRelset(item, &relset)) return status;
  ProCharW** lines = nullptr;
  if (const ProError status = ProArrayAlloc(0, sizeof(ProCharW*), 1, reinterpret_cast<void**>(&lines))) {
    writeLogLine(format("Array Alloc failure: %d", static_cast<int>(status)), LOG_ERROR);
    return status;
  }
  if (const ProError status = ProRelsetRelationsGet(&relset, &lines)) {
    writeLogLine(format("Failure while relset relations get: %d", static_cast<int>(status)), LOG_ERROR);
    if (lines) ProArrayFree(reinterpret_cast<void**>(&lines));
    return status;
  }
  int count = 0;
  ProArraySizeGet(lines, &count);
  // A set holding a single empty line is treated like one with no lines.
  if (count == 0 || (count == 1 && !lines[0][0])) {
    freeLines(lines);
    return PRO_TK_E_NOT_FOUND;
  }
  if (featureMode && !s.headingWritten) {
    writeLogLine(u"Feature-Relation", LOG_DEBUG);
    ProName name{};
    ProModelitemNameGet(item, name);
    const std::u16string shown = name[0] ? std::u16string(name)
                                         : std::u16string(getMessageText(msg::kUnknownFeatureName));
    // The relations are evaluated here only to learn whether they fail; the outcome changes the
    // heading's suffix, not the lines printed.
    const std::u16string suffix = ProRelsetRegenerate(&relset) != PRO_TK_NO_ERROR
                                      ? std::u16string(getMessageText(msg::kContainFailures))
                                      : std::u16string();
    pdfLine(format("%s - Id: %d %s", shown, item->id, suffix), 20, kSubheadingSize, 50);
    s.headingWritten = 1;
  }
  for (int i = 0; i < count; ++i) pdfWrappedLine(lines[i], 15, kDataSize, 100);
  freeLines(lines);
  return PRO_TK_NO_ERROR;
}

// Runs once per feature. A status other than no error would stop the visit, so only a real read
// failure is passed on, while trouble with the sections lets the next feature follow.
ProError pdfSectionRelationWriteVisitAction(ProFeature* feature, ProError /*status*/, ProAppData /*data*/) {
  InfoPdfState& s = infoPdfState();
  writeLogIndented(format("ID: %d", feature->id), LOG_INFO, 2);
  // Cleared for each feature; left set by the previous one, it would suppress this feature's
  // heading.
  s.headingWritten = 0;
  if (const int status = writePdfRelations(feature, true); !succeeded(status)) return static_cast<ProError>(status);
  int sections = 0;
  if (ProFeatureNumSectionsGet(feature, &sections) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't get the sections number", LOG_ERROR);
    return PRO_TK_NO_ERROR;
  }
  for (int i = 0; i < sections; ++i) {
    ProSection section = nullptr;
    // The section is a copy owned by this loop, hence the free at the end of each round. One that
    // cannot be copied is skipped.
    if (ProFeatureSectionCopy(feature, i, &section) != PRO_TK_NO_ERROR || !section) continue;
    writeSectionRelations(feature, section);
    ProSectionFree(&section);
  }
  return PRO_TK_NO_ERROR;
}

// Writes up to three parts in a fixed order: the model's relations, then the post-regeneration and
// feature relations when their attributes are "true". A failure returns at once, with what was
// already written left on the page and no closing rule drawn.
int writeRelationSection(ActionContext& c) {
  InfoPdfState& s = infoPdfState();
  writeLogIndented(u"Report relations", LOG_INFO, 1);
  ProModelitem modelItem{};
  if (ProMdlToModelitem(c.model, &modelItem) != PRO_TK_NO_ERROR) {
    writeLogLine(u"The model cannot be read as an item", LOG_ERROR);
    return kInfoPdfDataFailed;
  }
  pdfHeading(getMessageText(msg::kRelationsSection), 20);
  pdfLine(getMessageText(msg::kPreRegenerationRelations), 20, kSubheadingSize, 75);
  s.headingWritten = 0;
  if (const int status = writePdfRelations(&modelItem, false); !succeeded(status)) {
    writeLogLine(format("Error: %d", status), LOG_ERROR);
    return kInfoPdfDataFailed;
  }
  if (c.attribute(u"postrel") == u"true") {
    pdfSubheading(getMessageText(msg::kModelRelations), 20, 75);
    // A copy, so that the changed id does not reach the model's own item.
    ProModelitem post = modelItem;
    post.id = kPostRegenerationSet;
    if (const int status = writePdfRelations(&post, false); !succeeded(status)) {
      writeLogLine(format("Error: %d", status), LOG_ERROR);
      return kInfoPdfDataFailed;
    }
  }
  if (c.attribute(u"kerel") == u"true") {
    writeLogIndented(u"Report feature relations", LOG_INFO, 1);
    pdfSubheading(getMessageText(msg::kFeatureRelations), 20, 75);
    const ProError status = ProSolidFeatVisit(c.model, pdfSectionRelationWriteVisitAction, nullptr, nullptr);
    if (!succeeded(status)) {
      writeLogLine(format("Error: %d", static_cast<int>(status)), LOG_ERROR);
      return kInfoPdfDataFailed;
    }
  }
  pdfSectionEnd();
  return 0;
}

}  // namespace zam
