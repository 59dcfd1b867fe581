// The object toolkit's parameter value: one of a text, an integer, a real number, a
// Boolean or a note, as a parameter or a family-table cell holds it.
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

// A value of one type. A getter of another type throws xthrowable by value, so a caller
// asks Getdiscr first.
class pfcParamValue {
 public:
  static std::shared_ptr<pfcParamValue> CreateStringParamValue(std::u16string value) {
    auto v = std::make_shared<pfcParamValue>(pfcPARAM_STRING);
    v->text_ = std::move(value);
    return v;
  }
  static std::shared_ptr<pfcParamValue> CreateIntParamValue(int value) {
    auto v = std::make_shared<pfcParamValue>(pfcPARAM_INTEGER);
    v->integer_ = value;
    return v;
  }
  static std::shared_ptr<pfcParamValue> CreateBoolParamValue(bool value) {
    auto v = std::make_shared<pfcParamValue>(pfcPARAM_BOOLEAN);
    v->boolean_ = value;
    return v;
  }
  static std::shared_ptr<pfcParamValue> CreateDoubleParamValue(double value) {
    auto v = std::make_shared<pfcParamValue>(pfcPARAM_DOUBLE);
    v->real_ = value;
    return v;
  }
  static std::shared_ptr<pfcParamValue> CreateNoteParamValue(int noteId) {
    auto v = std::make_shared<pfcParamValue>(pfcPARAM_NOTE);
    v->integer_ = noteId;
    return v;
  }

  explicit pfcParamValue(pfcParamValueType type) : type_(type) {}
  pfcParamValueType Getdiscr() const { return type_; }
  const std::u16string& GetStringValue() const {
    checked(pfcPARAM_STRING);
    return text_;
  }
  int GetIntValue() const {
    checked(pfcPARAM_INTEGER);
    return integer_;
  }
  bool GetBoolValue() const {
    checked(pfcPARAM_BOOLEAN);
    return boolean_;
  }
  double GetDoubleValue() const {
    checked(pfcPARAM_DOUBLE);
    return real_;
  }
  int GetNoteId() const {
    checked(pfcPARAM_NOTE);
    return integer_;
  }

 private:
  void checked(pfcParamValueType wanted) const {
    if (type_ != wanted) throw xthrowable("pfcXBadGetParamValue: the value is of another type");
  }

  pfcParamValueType type_;
  std::u16string text_;
  int integer_ = 0;
  bool boolean_ = false;
  double real_ = 0.0;
};

using pfcParamValue_ptr = std::shared_ptr<pfcParamValue>;
