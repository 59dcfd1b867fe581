// Typed parameter values, parameters by name and the current model of the object
// toolkit's session.
#include "object/param_value.h"

#include "object/model.h"
#include "object/pfc.h"

#include "internal/toolkit.h"
#include "param_value_internal.h"
#include "session/session.h"
#include "system/codepage.h"

namespace host {

// Reads only the union member that the type tag selects and gives the other constructor fields
// neutral values. A record of type PRO_PARAM_NOTE_ID with note_id 12, for example, becomes a
// pfcPARAM_NOTE value whose integer is 12.
pfcParamValue_ptr objectParamValue(const ProParamvalue& value) {
  switch (value.type) {
    case PRO_PARAM_STRING:
      return std::make_shared<pfcParamValue>(pfcPARAM_STRING, value.value.s_val, 0, false, 0.0);
    case PRO_PARAM_INTEGER:
      return std::make_shared<pfcParamValue>(pfcPARAM_INTEGER, u"", value.value.i_val, false, 0.0);
    case PRO_PARAM_BOOLEAN:
      return std::make_shared<pfcParamValue>(pfcPARAM_BOOLEAN, u"", 0, value.value.l_val != 0,
                                             0.0);
    case PRO_PARAM_DOUBLE:
      return std::make_shared<pfcParamValue>(pfcPARAM_DOUBLE, u"", 0, false, value.value.d_val);
    case PRO_PARAM_NOTE_ID:
      return std::make_shared<pfcParamValue>(pfcPARAM_NOTE, u"", value.value.note_id, false, 0.0);
    // A record of any other type still gives an object, of type void, where objectValueOf in
    // param_values.h answers null. Each typed getter below throws on such a value.
    default:
      return std::make_shared<pfcParamValue>(pfcPARAM_VOID, u"", 0, false, 0.0);
  }
}

}  // namespace host

namespace {

// Getters do not convert: asking an integer value for its double throws instead of widening it.
void expectType(pfcParamValueType actual, pfcParamValueType wanted, const char* call) {
  if (actual != wanted) throw xthrowable(std::string(call) + ": the value is of another type");
}

}  // namespace

std::u16string pfcParamValue::GetStringValue() const {
  HOST_OBJECT_CALL("pfcParamValue::GetStringValue");
  expectType(type_, pfcPARAM_STRING, "pfcParamValue::GetStringValue");
  return text_;
}

int pfcParamValue::GetIntValue() const {
  HOST_OBJECT_CALL("pfcParamValue::GetIntValue");
  expectType(type_, pfcPARAM_INTEGER, "pfcParamValue::GetIntValue");
  return integer_;
}

bool pfcParamValue::GetBoolValue() const {
  HOST_OBJECT_CALL("pfcParamValue::GetBoolValue");
  expectType(type_, pfcPARAM_BOOLEAN, "pfcParamValue::GetBoolValue");
  return boolean_;
}

double pfcParamValue::GetDoubleValue() const {
  HOST_OBJECT_CALL("pfcParamValue::GetDoubleValue");
  expectType(type_, pfcPARAM_DOUBLE, "pfcParamValue::GetDoubleValue");
  return real_;
}

// A note id is kept in the same integer field as an integer value, so the type tag alone tells
// them apart and GetIntValue throws on a note.
int pfcParamValue::GetNoteId() const {
  HOST_OBJECT_CALL("pfcParamValue::GetNoteId");
  expectType(type_, pfcPARAM_NOTE, "pfcParamValue::GetNoteId");
  return integer_;
}

// Searches the listed parameters in order, ignoring case, and returns the first match, or null
// when no name matches.
pfcParameter_ptr pfcParameterOwner::GetParam(const xstring& name) const {
  HOST_OBJECT_CALL("pfcParameterOwner::GetParam");
  pfcParameters_ptr all;
  try {
    all = ListParams();
  } catch (xthrowable* failure) {
    // ListParams can throw a heap-allocated exception by pointer. It is copied and deleted before
    // the rethrow, so callers of GetParam catch it by value and have nothing to free.
    const xthrowable byValue(*failure);
    delete failure;
    throw byValue;
  }
  const std::u16string wanted = xstring(name.text()).ToLower().text();
  for (const pfcParameter_ptr& parameter : *all) {
    xstring listed;
    try {
      listed = parameter->GetName();
    } catch (xthrowable* failure) {
      // A parameter whose name cannot be read is passed over, so one bad entry does not end the
      // search.
      delete failure;
      continue;
    }
    if (listed.ToLower().text() == wanted) return parameter;
  }
  return nullptr;
}

std::shared_ptr<pfcModel> pfcBaseSession::GetCurrentModel() const {
  HOST_OBJECT_CALL("pfcBaseSession::GetCurrentModel");
  host::Model* current = host::session().currentModel;
  if (!current) return nullptr;
  // Each call makes a new wrapper around the handle, so compare handles, not pointers, to tell
  // whether two results are the same model.
  return std::make_shared<pfcModel>(host::handleOf(current));
}

pfcSession_ptr pfcGetProESession() {
  HOST_OBJECT_CALL("pfcGetProESession");
  return std::make_shared<pfcSession>();
}
