// External data: named classes of named slots that an application keeps inside a
// model. The slots travel with the model file.
#pragma once

#include "toolkit/types.h"

extern "C" {

// A class of a model, addressed by its name.
typedef struct ProExtdataClassRecord {
  ProMdl model;
  ProName className;
} ProExtdataClass;

// A slot of a class, addressed by its name (or by its id, which the host does not use).
typedef struct ProExtdataSlotRecord {
  ProExtdataClass* owner;
  ProName slotName;
  int slotId;
} ProExtdataSlot;

// How a slot is addressed in reads and writes.
#define PRO_EXTDATA_KEY_BY_ID 4097
#define PRO_EXTDATA_KEY_BY_NAME 4098

// Data types of a slot.
#define PRO_EXTDATA_INT 1
#define PRO_EXTDATA_DOUBLE 2
#define PRO_EXTDATA_WSTRING 3
#define PRO_EXTDATA_STREAM 4

// Makes the model's external data ready for use; PRO_TK_BAD_INPUTS for a model
// that is not in session.
ProError ProExtdataInit(ProMdl model);
// Loads every class and slot the model holds.
ProError ProExtdataLoadAll(ProMdl model);
// Creates a class in the model. PRO_TK_BAD_INPUTS when the model has a class of that
// name already (the record is filled all the same, so the caller can use it).
ProError ProExtdataClassRegister(ProMdl model, const ProCharW* className,
                                 ProExtdataClass* extClass);
// Creates an empty slot in the class. PRO_TK_BAD_INPUTS when the class has a slot of
// that name already (the record is filled all the same); PRO_TK_E_NOT_FOUND when the
// class does not exist.
ProError ProExtdataSlotCreate(ProExtdataClass* extClass, const ProCharW* slotName,
                              ProExtdataSlot* slot);
// Writes a slot. An integer takes a pointer to int; a double a pointer to double; a
// wide string a text of which at most `size` - 1 characters are kept (up to its
// terminator). PRO_TK_E_NOT_FOUND when the class or the slot does not exist.
ProError ProExtdataSlotWrite(ProExtdataSlot* slot, int keyBy, int dataType, int size,
                             const void* data);
// Reads a slot into memory the host allocates (free it with ProExtdataFree): an int,
// a double or a terminated wide string; `size` gets the number of values (characters
// without the terminator for a text). PRO_TK_E_NOT_FOUND when the slot does not
// exist, PRO_TK_EMPTY when it was created and never written.
ProError ProExtdataSlotRead(ProExtdataSlot* slot, int keyBy, int* dataType, int* size,
                            void** data);
ProError ProExtdataFree(void** data);

}  // extern "C"
