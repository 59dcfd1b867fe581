// The model table's pop-up menu: ticking rows and adding more models to the table.
#include <string>
#include <vector>

#include "engine/run/dialog_names.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "shell/model_table/model_table.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"
#include "ui/ui.h"

namespace zam {

namespace {

// Changes the check buttons of the model table, or rebuilds the table with more models in it. The
// ticking handlers take a copy of the row names and set or clear the button of the rows they pick;
// the adding handlers store a flag in the settings and refill the table. No state is kept here
// between calls. When the row names can't be read the list is empty and the ticking handlers do
// nothing.
std::vector<std::string> rowNames() {
  int count = 0;
  char** names = nullptr;
  std::vector<std::string> rows;
  if (ProUITableRownamesGet(mainDialog(), kModelTable, &count, &names) != PRO_TK_NO_ERROR)
    return rows;
  rows.assign(names, names + count);
  ProStringarrayFree(names, count);
  return rows;
}

void setRow(const std::string& row, bool on) {
  const std::string button = row + "_cb";
  if (on)
    ProUICheckbuttonSet(mainDialog(), button.c_str());
  else
    ProUICheckbuttonUnset(mainDialog(), button.c_str());
}

// Cuts at the last dot, so a row "A.B.PRT" still gives "PRT"; a row without a dot gives an empty
// text.
std::string typeOfRow(const std::string& row) {
  const size_t dot = row.find_last_of('.');
  return dot == std::string::npos ? std::string() : row.substr(dot + 1);
}

// Other model types and a failed query both give an empty text, which callers treat as no match.
std::string typeTextOf(ProMdl model) {
  ProMdlType type = PRO_MDL_UNUSED;
  if (ProMdlTypeGet(model, &type) != PRO_TK_NO_ERROR) return {};
  return type == PRO_MDL_PART       ? "PRT"
         : type == PRO_MDL_ASSEMBLY ? "ASM"
         : type == PRO_MDL_DRAWING  ? "DRW"
                                    : "";
}

// Ticks the rows of the model's type whose name is the model's name, without case.
void checkRowsOf(ProMdl model) {
  const std::string type = typeTextOf(model);
  ProMdlName name{};
  if (type.empty() || ProMdlMdlnameGet(model, name) != PRO_TK_NO_ERROR) return;
  const std::string wanted = toUtf8(std::u16string(name));
  for (const auto& row : rowNames()) {
    // The last four characters are the dot and the type, so "PLATE.PRT" leaves "PLATE"; the length
    // test keeps the subtraction from wrapping around.
    if (row.size() < 4 || typeOfRow(row) != type) continue;
    if (sys::equalsIgnoreCase(row.substr(0, row.size() - 4), wanted)) setRow(row, true);
  }
}

// The flag must be set before the refill, and the table cleared, because fillModelTable adds to
// whatever is there. Flags are not reset here, so a later choice adds to the earlier ones.
void addAll(int flag) {
  getSettings().addAllFlags[static_cast<size_t>(flag)] = 1;
  clearModelTable();
  fillModelTable(nullptr);
}

}  // namespace

void checkAllRows(char*, char*, ProAppData) {
  for (const auto& row : rowNames()) setRow(row, true);
}

void uncheckAllRows(char*, char*, ProAppData) {
  for (const auto& row : rowNames()) setRow(row, false);
}

void checkOnlyPdmRows(char*, char*, ProAppData) {
  for (const auto& row : rowNames()) {
    char* bitmap = nullptr;
    // A row without a readable bitmap keeps its tick as it is; the rows that do have one are
    // ticked or unticked by its name.
    if (ProUILabelBitmapGet(mainDialog(), (row + "_wc").c_str(), &bitmap) != PRO_TK_NO_ERROR ||
        !bitmap)
      continue;
    const std::string name = bitmap;
    ProStringFree(bitmap);
    setRow(row, name == "checkedout.gif" || name == "fromHDD.gif");
  }
}

void checkCurrentModelRow(char*, char*, ProAppData) {
  ProMdl current = nullptr;
  if (ProMdlCurrentGet(&current) == PRO_TK_NO_ERROR) checkRowsOf(current);
}

// Adds ticks for the models the drawing shows and leaves the other rows alone. If the current
// model is not a drawing, nothing changes.
void checkDrawingModelRows(char*, char*, ProAppData) {
  ProMdl current = nullptr;
  if (ProMdlCurrentGet(&current) != PRO_TK_NO_ERROR || typeTextOf(current) != "DRW") return;
  ProSolid* solids = nullptr;
  if (ProDrawingSolidsCollect(current, &solids) != PRO_TK_NO_ERROR) return;
  int count = 0;
  ProArraySizeGet(solids, &count);
  for (int i = 0; i < count; ++i) checkRowsOf(solids[i]);
  // The toolkit allocated the array, so it is released here after its last use.
  ProArrayFree(reinterpret_cast<void**>(&solids));
}

void addAllInstanceRows(char*, char*, ProAppData) { addAll(0); }
void addAllDrawingRows(char*, char*, ProAppData) { addAll(1); }
void addAllInheritedRows(char*, char*, ProAppData) { addAll(2); }

}  // namespace zam
