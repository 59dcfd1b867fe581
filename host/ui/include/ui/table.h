// Tables: named rows, named columns (from the resource), cells holding a text or a
// component copied from a template of a dialog. Copied components belong to the
// table and stay until removed, also when their row is deleted.
#pragma once

#include "ui/types.h"

extern "C" {

// Row names in order; freed with ProStringarrayFree.
ProError ProUITableRownamesGet(const char* dialog, const char* table, int* count, char*** names);
// Inserts rows after the row `after` (null or empty: at the top). A row name that
// exists answers PRO_TK_BAD_INPUTS and inserts nothing.
ProError ProUITableRowsInsert(const char* dialog, const char* table, const char* after,
                              int count, const char* const* names);
ProError ProUITableRowsDelete(const char* dialog, const char* table, int count,
                              const char* const* names);
// The rows the user selected; freed with ProStringarrayFree.
ProError ProUITableSelectednamesGet(const char* dialog, const char* table, int* count,
                                    char*** names);
ProError ProUITableSelectActionSet(const char* dialog, const char* table, ProUIAction action,
                                   ProAppData data);
ProError ProUITableCellLabelSet(const char* dialog, const char* table, const char* row,
                                const char* column, const ProCharW* label);
// Freed with ProWstringFree.
ProError ProUITableCellLabelGet(const char* dialog, const char* table, const char* row,
                                const char* column, ProCharW** label);
// Copies the component `source` of `sourceDialog` into the cell as a component
// named `name` of the dialog. PRO_TK_BAD_INPUTS when the name is taken or the cell
// holds a component already.
ProError ProUITableCellComponentCopy(const char* dialog, const char* table, const char* row,
                                     const char* column, const char* sourceDialog,
                                     const char* source, const char* name);
// Removes the component the cell holds.
ProError ProUITableCellComponentDelete(const char* dialog, const char* table, const char* row,
                                       const char* column);
// Remove a copied component from the table (and from the dialog).
ProError ProUITableCheckbuttonRemove(const char* dialog, const char* table, const char* component);
ProError ProUITableLabelRemove(const char* dialog, const char* table, const char* component);
ProError ProUITableColumnLabelSet(const char* dialog, const char* table, const char* column,
                                  const ProCharW* label);
ProError ProUITableColumnWidthSet(const char* dialog, const char* table, const char* column,
                                  int width);
ProError ProUITableShow(const char* dialog, const char* table);
ProError ProUITableHide(const char* dialog, const char* table);

}  // extern "C"
