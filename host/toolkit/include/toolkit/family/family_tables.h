// The instances of a family table: visiting them, their models, removing them.
#pragma once

#include "toolkit/types.h"

extern "C" {

// The family table of a generic: the generic is its owner.
typedef ProModelitem ProFamtable;
// One instance row: its name and the generic whose table holds it.
typedef struct ProFaminstanceRecord {
  ProName name;
  ProMdl owner;
} ProFaminstance;

typedef ProError (*ProFamtableInstanceAction)(ProFaminstance* instance, ProError filterStatus,
                                              ProAppData data);
typedef ProError (*ProFamtableInstanceFilter)(ProFaminstance* instance, ProAppData data);

// PRO_TK_E_NOT_FOUND when the model has no family table.
ProError ProFamtableInit(ProMdl model, ProFamtable* table);
// Whether the table can be read: PRO_TK_GENERAL_ERROR when its "columns" or "instances"
// is not a list or a row has no name, PRO_TK_BAD_INPUTS when the model has no table.
ProError ProFamtableCheck(ProFamtable* table);
// Visits the instance rows in table order, as a feature visit does; PRO_TK_E_NOT_FOUND
// for a table without instances.
ProError ProFamtableInstanceVisit(ProFamtable* table, ProFamtableInstanceAction action,
                                  ProFamtableInstanceFilter filter, ProAppData data);
// The instance's model when it is in session (a model of the generic's type with that
// name whose generic is the table's owner). PRO_TK_E_NOT_FOUND otherwise.
ProError ProFaminstanceMdlGet(ProFaminstance* instance, ProMdl* model);
// Removes the row from the table; the instance's model, when it is in session, becomes a
// model of its own. PRO_TK_E_NOT_FOUND when the table has no such row.
ProError ProFaminstanceRemove(ProFaminstance* instance);

}  // extern "C"
