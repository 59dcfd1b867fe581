// Tables of a drawing: retrieved from table files, placed in segments on sheets,
// moved, shown, erased and deleted. Cell texts are read line by line.
#pragma once

#include "toolkit/features/geometry.h"
#include "toolkit/types.h"

extern "C" {

#define PRO_DRAW_TABLE 47

// A table is a model item (PRO_DRAW_TABLE, id, drawing).
typedef ProModelitem ProDwgtable;

typedef struct ProDwgtableInfoRecord {
  ProPoint3d origin;  // of the segment asked for (segment -1: of the first segment)
  int rows;
  int columns;
  int segments;
  int sheet;          // sheet of that segment, from 1
} ProDwgtableInfo;

// Reads the table file `name` (".tbl" added when it has no extension) from `path`, or
// when `path` is empty from the folder of the option pro_table_dir and then the working
// directory; a relative path counts from the working directory. `version` 0 takes the
// newest "name.tbl.N" or else "name.tbl"; a version above 0 takes "name.tbl.N". The table
// gets one segment on the current sheet with its origin at `origin` (drawing
// coordinates) and is not shown until ProDwgtableDisplay. `solid` and `simprep` may be
// null. PRO_TK_E_NOT_FOUND when no file is found, PRO_TK_INVALID_FILE for a file that is
// no table, PRO_TK_BAD_CONTEXT for a drawing without sheets.
ProError ProDwgtableRetrieve(ProDrawing drawing, const ProCharW* name, const ProCharW* path,
                             int version, const ProPoint3d origin, ProSolid solid,
                             const void* simprep, ProDwgtable* table);
// Every table of the drawing in a toolkit array the caller frees (ProArrayFree);
// PRO_TK_E_NOT_FOUND and no array when the drawing has none.
ProError ProDrawingTablesCollect(ProDrawing drawing, ProDwgtable** tables);
// The sheet of a segment (0 to segments - 1; -1, the whole table: that of its first
// segment). PRO_TK_BAD_INPUTS for another number.
ProError ProDwgtableSegSheetGet(const ProDwgtable* table, int segment, int* sheet);
// segment -1 is the whole table.
ProError ProDwgtableInfoGet(const ProDwgtable* table, int segment, ProDwgtableInfo* info);
// Moves a segment's origin to `point` (drawing coordinates); segment -1 moves the first
// segment there and the others by the same offset.
ProError ProDwgtableSegMove(const ProDwgtable* table, int segment, const ProPoint3d point,
                            int repaint);
ProError ProDwgtableDisplay(const ProDwgtable* table);
ProError ProDwgtableErase(const ProDwgtable* table);
ProError ProDwgtableDelete(const ProDwgtable* table, int repaint);
ProError ProDwgtableColumnsCount(const ProDwgtable* table, int* count);
ProError ProDwgtableRowsCount(const ProDwgtable* table, int* count);
// The lines of a cell (column and row from 1) as a toolkit array of texts, freed with
// ProWstringproarrayFree. `mode` 0 and 2 give the text as stored; 1 gives it as shown,
// with "&model_name:N" and "&type:N" (N from 1) put in for the name and the type text
// ("PART", "ASSEM", else the upper-case extension) of the drawing's model N, and
// "&model_name" and "&type" without a number for its current model; a reference to a
// model the drawing lacks is shown as written. PRO_TK_BAD_INPUTS outside the table or
// for another mode, PRO_TK_E_NOT_FOUND for an empty cell.
ProError ProDwgtableCelltextGet(const ProDwgtable* table, int column, int row, int mode,
                                ProCharW*** lines);
// Frees an array of texts and every text in it.
ProError ProWstringproarrayFree(ProCharW** texts);
// Brings every table of the drawing up to date with its models.
ProError ProDrawingTablesUpdate(ProDrawing drawing);

// Whether the table came with the sheet format of its sheet (its "fromFormat").
ProError ProDwgtableIsFromFormat(const ProDwgtable* table, ProBoolean* fromFormat);

typedef ProError (*ProDwgtableVisitAction)(ProDwgtable* table, ProError filterStatus, ProAppData data);
typedef ProError (*ProDwgtableFilterAction)(ProDwgtable* table, ProAppData data);
// Visits a snapshot of the drawing's tables in order, so that the action may delete the
// table it is handed. PRO_TK_E_NOT_FOUND for a drawing without tables.
ProError ProDrawingTableVisit(ProDrawing drawing, ProDwgtableVisitAction action,
                              ProDwgtableFilterAction filter, ProAppData data);

// The description of a table to be made with ProDrawingTableCreate: size type, column
// widths with their justifications, row heights and origin (drawing coordinates, default
// 0, 0, 0). Freed with ProDwgtabledataFree.
typedef struct HostDwgtabledata* ProDwgtabledata;
ProError ProDwgtabledataAlloc(ProDwgtabledata* data);
ProError ProDwgtabledataFree(ProDwgtabledata data);
// 0 characters, 1 drawing units (kept, not read by the host).
ProError ProDwgtabledataSizetypeSet(ProDwgtabledata data, int sizeType);
// Widths above 0; justifications 0 left, 1 centre, 2 right. Replaces earlier columns.
ProError ProDwgtabledataColumnsSet(ProDwgtabledata data, int count, const double* widths,
                                  const int* justifications);
// Heights above 0. Replaces earlier rows.
ProError ProDwgtabledataRowsSet(ProDwgtabledata data, int count, const double* heights);
ProError ProDwgtabledataOriginSet(ProDwgtabledata data, const ProPoint3d origin);
// Makes an empty table of the description on the current sheet, shown when `display`
// is 1. PRO_TK_BAD_INPUTS for a description without columns or rows, PRO_TK_BAD_CONTEXT
// for a drawing without sheets.
ProError ProDrawingTableCreate(ProDrawing drawing, ProDwgtabledata data, int display,
                               ProDwgtable* table);
// Puts the lines (a toolkit array of texts) into a cell (column and row from 1), in
// place of what it held. PRO_TK_BAD_INPUTS outside the table.
ProError ProDwgtableTextEnter(const ProDwgtable* table, int column, int row, ProCharW** lines);

}  // extern "C"
