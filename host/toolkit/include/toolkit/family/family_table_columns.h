// Family tables beyond their instance rows: columns, cells and table defaults,
// locked instances, and the models of instances.
#pragma once

#include "toolkit/family/family_tables.h"
#include "toolkit/parameters/parameters.h"

extern "C" {

// Column kinds. A parameter column is named after a parameter of the table's owner.
#define PRO_FAM_USER_PARAM 1
#define PRO_FAM_DIMENSION 2
#define PRO_FAM_FEATURE 3
#define PRO_FAM_COMPONENT 4

// A column of a family table: its kind, its name and the model whose table it is.
typedef struct ProFamtableItemRecord {
  int type;
  ProName string;
  ProMdl owner;
} ProFamtableItem;

typedef ProError (*ProFamtableItemAction)(ProFamtableItem* item, ProError filterStatus,
                                          ProAppData data);
typedef ProError (*ProFamtableItemFilter)(ProFamtableItem* item, ProAppData data);

// Visits the table's columns in order; PRO_TK_E_NOT_FOUND for a table without any.
ProError ProFamtableItemVisit(ProFamtable* table, ProFamtableItemAction action,
                              ProFamtableItemFilter filter, ProAppData data);
// The column item of a parameter of a model. PRO_TK_E_NOT_FOUND when the parameter
// does not exist, PRO_TK_BAD_INPUTS when it is not a model's own parameter.
ProError ProParameterToFamtableItem(ProParameter* parameter, ProFamtableItem* item);
// Adds the column at the end. PRO_TK_E_FOUND when the table has it already,
// PRO_TK_E_NOT_FOUND when the table's model has no such parameter.
ProError ProFamtableItemAdd(ProFamtable* table, ProFamtableItem* item);

// Removes the column from this table (its cells in the table's rows go with it; nested
// tables of the instances keep theirs). PRO_TK_E_NOT_FOUND when the table has no such
// column, PRO_TK_BAD_INPUTS for a table whose model is gone or that it does not have.
ProError ProFamtableItemRemove(ProFamtable* table, ProFamtableItem* item);

// The instance's value in a parameter column; a cell that holds the table default
// ("*") answers the generic's own value. PRO_TK_E_NOT_FOUND for an unknown row or
// column.
ProError ProFaminstanceValueGet(ProFaminstance* instance, ProFamtableItem* item,
                                ProParamvalue* value);
// Writes the cell in the column's parameter type (PRO_TK_INVALID_TYPE otherwise);
// PRO_TK_CANT_MODIFY for a locked instance. An instance model in session takes the
// value too.
ProError ProFaminstanceValueSet(ProFaminstance* instance, ProFamtableItem* item,
                                ProParamvalue* value);
// Whether the instance's cell holds the table default.
ProError ProFaminstanceFamtableItemIsDefault(ProFaminstance* instance, ProFamtableItem* item,
                                             ProBoolean* isDefault);

// Whether the instance is locked: 1 locked, 0 not.
ProError ProFaminstanceCheck(ProFaminstance* instance, int* lockStatus);
ProError ProFaminstanceLock(ProFaminstance* instance, ProBoolean lock);

// Brings the instance's model into session: the one there already, or a new model
// made from the generic (its features and content, the instance's cells as parameter
// values, the instance's own nested table) whose generic is the table's owner.
// PRO_TK_E_NOT_FOUND for a row the table does not have, PRO_TK_E_FOUND when another
// model of the session has the instance's name and type; PRO_TK_E_NOT_FOUND too for a
// row marked "fileMissing" that is not in session.
ProError ProFaminstanceRetrieve(ProFaminstance* instance, ProMdl* model);
// The verification status of the instance row (row key "verified": true verified,
// false or absent not verified, "failed" verified with failure).
typedef enum ProFaminstanceVerifyStatuses {
  PRO_INST_VERIFIED = 0,
  PRO_INST_NOT_VERIFIED = 1,
  PRO_INST_VERIFY_FAILED = 2,
} ProFaminstanceVerifyStatus;
// PRO_TK_E_NOT_FOUND for a row the table does not have.
ProError ProFaminstanceIsVerified(ProFaminstance* instance, ProFaminstanceVerifyStatus* status);

}  // extern "C"
