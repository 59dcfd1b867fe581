// The object toolkit's parameter values: what pfcParameter::GetValue answers. A value
// is a copy taken when it was read; a later change of the parameter does not reach it.
#pragma once

#include <memory>
#include <string>

#include "object/xthrowable.h"

typedef enum {
  pfcPARAM_STRING = 0,
  pfcPARAM_INTEGER = 1,
  pfcPARAM_BOOLEAN = 2,
  pfcPARAM_DOUBLE = 3,
  pfcPARAM_NOTE = 4,
  pfcPARAM_VOID = 5,
} pfcParamValueType;

class pfcParamValue {
 public:
  pfcParamValue(pfcParamValueType type, std::u16string text, int integer, bool boolean,
                double real)
      : type_(type), text_(std::move(text)), integer_(integer), boolean_(boolean), real_(real) {}
  pfcParamValueType GetdiscrType() const { return type_; }
  // Each getter throws xthrowable by value for a value of another type.
  std::u16string GetStringValue() const;
  int GetIntValue() const;
  bool GetBoolValue() const;
  double GetDoubleValue() const;
  // The note id of a note parameter.
  int GetNoteId() const;

 private:
  pfcParamValueType type_;
  std::u16string text_;
  int integer_;
  bool boolean_;
  double real_;
};

using pfcParamValue_ptr = std::shared_ptr<pfcParamValue>;
