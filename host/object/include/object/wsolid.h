// The object toolkit's solid with the operations of the newer interface: tolerance
// tables read into a part or assembly.
#pragma once

#include <memory>

#include "object/pfc.h"
#include "object/solid.h"

class wfcWSolid : public pfcSolid {
 public:
  explicit wfcWSolid(ProMdl handle) : pfcSolid(handle) {}
  // The model taken as a part or assembly. Throws xthrowable by value when it is null,
  // gone or of another type.
  static std::shared_ptr<wfcWSolid> cast(const pfcModel_ptr& model);
  // Reads the tolerance table of `className` ("aa") from the folder that the option
  // "tolerance_table_dir" names: the first file there, by name, whose name ends in
  // "_<class>.ttl" (letters without case). The model records the class, the file and
  // its text in "toleranceTables" (docs/model-files.md), one entry per class. Throws
  // xthrowable by value when the option has no value, the folder or the file is not
  // there or cannot be read, or the model is gone.
  void LoadToleranceClass(const xstring& className);
};
using wfcWSolid_ptr = std::shared_ptr<wfcWSolid>;
