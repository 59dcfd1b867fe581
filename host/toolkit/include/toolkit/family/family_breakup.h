// Taking a family table apart: erasing a table and setting common names.
#pragma once

#include "toolkit/family/family_tables.h"
#include "toolkit/types.h"

extern "C" {

// Erases the generic's whole family table (its columns and rows); the generic is changed
// and a generic above it, in session, no longer lists a table in its row.
// PRO_TK_E_NOT_FOUND when the model has no table.
ProError ProFamtableErase(ProFamtable* table);
// Sets the model's common name. An instance's common name is kept in its row of its
// generic's table too (the generic in session is changed), so that an instance made again
// after its model was erased has it. PRO_TK_BAD_INPUTS for an empty name,
// PRO_TK_CANT_MODIFY for a model the host does not let change.
ProError ProMdlCommonnameSet(ProMdl model, const ProCharW* name);

}  // extern "C"
