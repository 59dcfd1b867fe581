// The host content that an information sheet reads beyond conditions: layer display
// statuses, notes of any model with their text lines, sketch section names, and the
// relations dialog's export of a feature's sketch relations into a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/builder.h"
#include "support/model_handle.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "system/files.h"
#include "toolkit/drawings/drawing_tables.h"
#include "toolkit/features/feature_sections.h"
#include "toolkit/states/layers.h"
#include "toolkit/models/model_notes.h"
#include "toolkit/parameters/parameters.h"
#include "toolkit/parameters/relations.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

using zamtest::handle;

// The tests cover layers, notes, sketch sections and relations through the calls that read them.
// The export test goes further: it copies a section, plays a dialog macro and reads the resulting
// file from the temporary folder. The fixture adds nothing to its base.
class InfoSheetContentTest : public zamtest::HostTest {};

// Visit callback that keeps the ids alone; the data pointer has to be the address of a vector of
// int.
ProError collectIds(ProModelitem* item, ProError, ProAppData data) {
  static_cast<std::vector<int>*>(data)->push_back(item->id);
  return PRO_TK_NO_ERROR;
}

// Copies the lines of a note into strings and hands the status back through the pointer, so that a
// table row can check both. On an error it returns before it touches the array. The free call
// releases the strings together with the array, which is why they are copied first.
std::vector<std::u16string> noteLines(ProModelitem* note, ProError* status) {
  ProCharW** lines = nullptr;
  *status = ProNoteTextGet(note, 0, &lines);
  std::vector<std::u16string> out;
  if (*status != PRO_TK_NO_ERROR) return out;
  int count = 0;
  ProArraySizeGet(lines, &count);
  for (int i = 0; i < count; ++i) out.emplace_back(lines[i]);
  ProWstringproarrayFree(lines);
  return out;
}

TEST_F(InfoSheetContentTest, LayerDisplayStatusesByTextOrCode) {
  // No layer has an id, so they are reached by their positions, 1 for A to 7 for G.
  host::Model& part = host::ModelBuilder(u"p", host::kPart)
                          .content("layers", json::array({{{"name", "A"}},
                                                          {{"name", "B"}, {"status", "display"}},
                                                          {{"name", "C"}, {"status", "blank"}},
                                                          {{"name", "D"}, {"status", "hidden"}},
                                                          {{"name", "E"}, {"status", "normal"}},
                                                          {{"name", "F"}, {"status", 4}},
                                                          {{"name", "G"}, {"status", "odd"}}}))
                          .add();
  // Entry id - 1 belongs to layer id. A layer without a status reads as 1, the same as normal; the
  // number 4 of layer F is taken as the code itself, without a word to translate.
  const int expected[] = {1, 2, 3, 5, 1, 4};
  for (int id = 1; id <= 6; ++id) {
    ProLayer layer{PRO_LAYER, id, handle(part)};
    ProLayerDisplay status = PRO_LAYER_TYPE_NONE;
    EXPECT_EQ(ProLayerDisplaystatusGet(&layer, &status), PRO_TK_NO_ERROR) << id;
    EXPECT_EQ(status, expected[id - 1]) << id;
  }
  // A word the host does not know cannot be read: the sheet leaves the status out.
  ProLayer odd{PRO_LAYER, 7, handle(part)};
  ProLayerDisplay status = PRO_LAYER_TYPE_NONE;
  EXPECT_EQ(ProLayerDisplaystatusGet(&odd, &status), PRO_TK_GENERAL_ERROR);
  // There are seven layers, so 8 is not found. That differs from layer G, which exists but has a
  // status that cannot be read, and from a null layer, which is bad input.
  ProLayer missing{PRO_LAYER, 8, handle(part)};
  EXPECT_EQ(ProLayerDisplaystatusGet(&missing, &status), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProLayerDisplaystatusGet(nullptr, &status), PRO_TK_BAD_INPUTS);
}

TEST_F(InfoSheetContentTest, NotesOfAnyModelWithTheirLines) {
  // A line is either a string or an array of pieces, and a piece is a string or an object with a
  // text. The second line of note 4 joins its pieces a and b into ab. The last note has no id and
  // gets its position, 3.
  host::Model& part =
      host::ModelBuilder(u"p", host::kPart)
          .content("notes", json::array({{{"id", 4}, {"lines", json::array({"plain", json::array({"a", {{"text", "b"}}})})}},
                                         {{"id", 9}},
                                         {{"lines", json::array({""})}}}))
          .add();
  std::vector<int> ids;
  EXPECT_EQ(ProMdlNoteVisit(handle(part), collectIds, nullptr, &ids), PRO_TK_NO_ERROR);
  EXPECT_EQ(ids, (std::vector<int>{4, 9, 3}));
  // Note 9 has no lines key and note 3 has one empty line: the first gives an empty list, the
  // second a list with one empty string. No note has the id 5, so that row expects not found.
  const struct {
    int id;
    ProError status;
    std::vector<std::u16string> lines;
  } rows[] = {{4, PRO_TK_NO_ERROR, {u"plain", u"ab"}},
              {9, PRO_TK_NO_ERROR, {}},
              {3, PRO_TK_NO_ERROR, {u""}},
              {5, PRO_TK_E_NOT_FOUND, {}}};
  for (const auto& r : rows) {
    ProModelitem note{30, r.id, handle(part)};
    ProError status = PRO_TK_GENERAL_ERROR;
    EXPECT_EQ(noteLines(&note, &status), r.lines) << r.id;
    EXPECT_EQ(status, r.status) << r.id;
  }
  // Without the notes key the visit answers not found and does not call back.
  host::Model& bare = host::ModelBuilder(u"q", host::kPart).add();
  EXPECT_EQ(ProMdlNoteVisit(handle(bare), collectIds, nullptr, &ids), PRO_TK_E_NOT_FOUND);
}

TEST_F(InfoSheetContentTest, TheRelationExportWritesTheCopiedSectionsRelations) {
  host::Model& part = host::ModelBuilder(u"p", host::kPart).feature(7, 917, u"EXTRUDE").add();
  part.features[0].data = {
      {"sections", json::array({{{"name", "OUTER"}, {"relations", json::array({"d1 = 2", "d2 = d1 * 2"})}},
                                {{"relations", json::array({"sd3 = 1.5", "ß = 1"})}}})}};
  // The macro names a feature and a file but no model, so the current model is set before it runs.
  host::session().currentModel = &part;
  ProFeature feature{PRO_FEATURE, 7, handle(part)};
  const std::string file = temp_.file("out.txt");
  // Builds the dialog steps as one macro: choose the section context, enter the feature id, press
  // export, enter the file name and confirm. The id is the part that varies between calls; the
  // path is captured from the test.
  const auto macro = [&](int id) {
    return u"~ Command `ProCmdMmRels` ;~ Select `relation_dlg` `OMContext` 1 `section`;"
           u"~ Update `selspecdlg0` `ExtRulesLayout.ExtBasicIDLayout.InputIDPanel` `" +
           sys::utf8ToUtf16(std::to_string(id)) +
           u"`;~ Activate `relation_dlg` `PBExport`;~ Update `file_open` `Inputname` `" +
           sys::utf8ToUtf16(file) + u"`;~ Activate `relation_dlg` `PB_OK`;";
  };
  // The file starts with a UTF-8 byte order mark, and each line ends in CR LF, the last one
  // included. The literals are split after the mark because a hex escape would otherwise take the
  // d of d1 as a further digit. The second section has no name and answers S2D0002.
  const struct {
    int index;
    const char16_t* name;
    std::string text;
  } rows[] = {{0, u"OUTER", "\xEF\xBB\xBF" "d1 = 2\r\nd2 = d1 * 2\r\n"},
              {1, u"S2D0002", "\xEF\xBB\xBF" "sd3 = 1.5\r\n\xC3\x9F = 1\r\n"}};
  for (const auto& r : rows) {
    ProSection section = nullptr;
    // The copy has to come before the macro. The macro carries the feature id but no section
    // index, so what tells the export which of the two sections to write is the section copied
    // here.
    ASSERT_EQ(ProFeatureSectionCopy(&feature, r.index, &section), PRO_TK_NO_ERROR);
    ProName name{};
    EXPECT_EQ(ProSectionNameGet(section, name), PRO_TK_NO_ERROR);
    EXPECT_EQ(std::u16string(name), r.name);
    ASSERT_EQ(ProMacroLoad(macro(7).c_str()), PRO_TK_NO_ERROR);
    ASSERT_EQ(ProMacroExecute(), PRO_TK_NO_ERROR);
    EXPECT_EQ(zamtest::readFile(file), r.text) << r.index;
    ProSectionFree(&section);
    // Removed so that the next row, and the check for a missing file at the end, cannot see the
    // result of an earlier export.
    sys::removeFile(file);
  }
  // A feature the model does not have: the dialog finds nothing and exports nothing.
  ASSERT_EQ(ProMacroLoad(macro(8).c_str()), PRO_TK_NO_ERROR);
  // Running the macro still succeeds for the unknown feature 8, so the missing file is the sign
  // that nothing was exported.
  ASSERT_EQ(ProMacroExecute(), PRO_TK_NO_ERROR);
  EXPECT_FALSE(sys::fileExists(file));
}

// An assembly's own item shares its type code with feature items: its relation sets are
// still the model's, not those of a feature.
TEST_F(InfoSheetContentTest, AnAssemblysOwnRelationSets) {
  host::Model& assembly = host::ModelBuilder(u"a", host::kAssembly)
                              .feature(21, 1000, u"BRACKET")
                              .content("relations", json::array({"A = 1"}))
                              .add();
  // The model's own item leads to the relation set of the model, and from there to the lines
  // stored under the relations key.
  ProModelitem item{};
  ASSERT_EQ(ProMdlToModelitem(handle(assembly), &item), PRO_TK_NO_ERROR);
  ProRelset relset{};
  ASSERT_EQ(ProModelitemToRelset(&item, &relset), PRO_TK_NO_ERROR);
  ProCharW** lines = nullptr;
  ASSERT_EQ(ProRelsetRelationsGet(&relset, &lines), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(lines[0]), u"A = 1");
  ProWstringproarrayFree(lines);
  // Type and owner stay the same and the id alone changes. An id that belongs neither to the
  // model's own item nor to a feature must not fall back to the relations of the model.
  item.id = -2;
  EXPECT_EQ(ProModelitemToRelset(&item, &relset), PRO_TK_E_NOT_FOUND);
  // Feature 21 exists but has no relations of its own; it must not be given those of the assembly.
  ProFeature component{PRO_FEATURE, 21, handle(assembly)};
  EXPECT_EQ(ProModelitemToRelset(&component, &relset), PRO_TK_E_NOT_FOUND);
}

}  // namespace
