// Failure injection into host calls: which names it takes, what an injection does, and
// what a test that never reaches its injection is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "object/model.h"
#include "session/builder.h"
#include "session/session.h"
#include "support/test_support.h"
#include "toolkit/session/arguments.h"
#include "toolkit/toolkit.h"

namespace {

class FailureInjectionTest : public zamtest::HostTest {
 protected:
  ProMdl bolt() {
    return reinterpret_cast<ProMdl>(&host::ModelBuilder(u"bolt", host::kPart).add());
  }
};

TEST_F(FailureInjectionTest, OnlyTheNamesOfHostCallsAreTaken) {
  // Known from the start, whether or not the call has run in this process.
  for (const char* name : {"ProMdlSave", "ProUITreeTreeredraw", "ProMessageClear",
                           "pfcModel::Rename", "pfcBaseSession::ListFiles",
                           "wfcGetObjectFromHandle"})
    EXPECT_TRUE(host::isHostCall(name)) << name;

  for (const char* name :
       {"ProMdlSaev", "promdlsave", "", "Rename", "pfcModel::rename", "HOST_CALL"}) {
    EXPECT_FALSE(host::isHostCall(name)) << name;
    try {
      host::injectFailure(name, PRO_TK_GENERAL_ERROR);
      ADD_FAILURE() << name << " accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + name + "\""), std::string::npos)
          << e.what();
    }
  }
  // A call that is to fail no time at all is a mistake as well.
  for (int times : {0, -1})
    EXPECT_THROW(host::injectFailure("ProMdlSave", PRO_TK_GENERAL_ERROR, times),
                 std::invalid_argument)
        << times;
  EXPECT_TRUE(host::unusedInjectedFailures().empty());
}

TEST_F(FailureInjectionTest, InjectionsAnswerInTheOrderMadeWithoutEffectThenTheCallWorks) {
  ProMdl model = bolt();
  reinterpret_cast<host::Model*>(model)->modified = true;
  host::injectFailure("ProMdlModificationVerify", PRO_TK_GENERAL_ERROR, 2);
  host::injectFailure("ProMdlModificationVerify", PRO_TK_BAD_CONTEXT);
  ProBoolean modified = PRO_B_FALSE;
  for (ProError expected : {PRO_TK_GENERAL_ERROR, PRO_TK_GENERAL_ERROR, PRO_TK_BAD_CONTEXT})
    EXPECT_EQ(ProMdlModificationVerify(model, &modified), expected);
  EXPECT_EQ(modified, PRO_B_FALSE);
  EXPECT_EQ(ProMdlModificationVerify(model, &modified), PRO_TK_NO_ERROR);
  EXPECT_EQ(modified, PRO_B_TRUE);
}

TEST_F(FailureInjectionTest, AnObjectToolkitCallThrowsAndChangesNothing) {
  ProMdl model = bolt();
  pfcModel object(model);
  host::injectFailure("pfcModel::Rename", PRO_TK_GENERAL_ERROR);
  try {
    object.Rename(u"pin", false);
    ADD_FAILURE() << "no throw";
  } catch (const xthrowable& e) {
    EXPECT_EQ(e.GetMessage(), "pfcModel::Rename failed (-1)");
  }
  EXPECT_EQ(object.GetFullName(), u"BOLT");
  object.Rename(u"pin", false);
  EXPECT_EQ(object.GetFullName(), u"PIN");
}

TEST_F(FailureInjectionTest, WhatNoCallUsedIsReportedThenCleared) {
  ProMdl model = bolt();
  host::injectFailure("ProMdlTypeGet", PRO_TK_GENERAL_ERROR);
  host::injectFailure("ProUIDialogShow", PRO_TK_BAD_INPUTS);
  host::injectFailure("ProMdlSave", PRO_TK_CANT_WRITE, 3);
  ProMdlType type;
  EXPECT_EQ(ProMdlTypeGet(model, &type), PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(ProMdlSave(model), PRO_TK_CANT_WRITE);

  const std::vector<host::PendingFailure> unused = host::unusedInjectedFailures();
  ASSERT_EQ(unused.size(), 2u);
  EXPECT_EQ(unused[0].function, "ProMdlSave");
  EXPECT_EQ(unused[0].status, PRO_TK_CANT_WRITE);
  EXPECT_EQ(unused[0].remaining, 2);
  EXPECT_EQ(unused[1].function, "ProUIDialogShow");
  EXPECT_EQ(unused[1].status, PRO_TK_BAD_INPUTS);
  EXPECT_EQ(unused[1].remaining, 1);

  // What HostTest's tear-down reports, once.
  EXPECT_EQ(zamtest::describeUnusedInjections(),
            "ProMdlSave (status -17, 2 calls left), ProUIDialogShow (status -2, 1 call left)");
  EXPECT_TRUE(host::unusedInjectedFailures().empty());
  EXPECT_EQ(zamtest::describeUnusedInjections(), "");
  EXPECT_EQ(ProMdlSave(model), PRO_TK_NO_ERROR);
}

TEST_F(FailureInjectionTest, TheRecordNamesEachCallWithItsUseAndAUseTakenFromItFailsThatCall) {
  ProMdl model = bolt();
  ProMdlType type;
  ProName name;
  host::recordHostCalls(true);
  ProMdlTypeGet(model, &type);
  ProMdlNameGet(model, name);
  ProMdlTypeGet(model, &type);
  ProMdlSave(model);
  ProMdlTypeGet(model, &type);
  host::recordHostCalls(false);
  ProMdlTypeGet(model, &type);  // after the record ends

  std::vector<std::pair<std::string, int>> calls;
  for (const host::RecordedCall& call : host::recordedHostCalls())
    calls.emplace_back(std::string(call.name), call.use);
  const std::vector<std::pair<std::string, int>> expected = {
      {"ProMdlTypeGet", 1}, {"ProMdlNameGet", 1}, {"ProMdlTypeGet", 2},
      {"ProMdlSave", 1},    {"ProMdlTypeGet", 3}};
  EXPECT_EQ(calls, expected);

  // A new record starts from nothing; an injection made before the first call with
  // `passing` = use - 1 fails the call the record names with that use, and only it.
  host::recordHostCalls(true);
  host::injectFailure("ProMdlTypeGet", PRO_TK_E_NOT_FOUND, 1, 2);
  EXPECT_EQ(ProMdlTypeGet(model, &type), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProMdlNameGet(model, name), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProMdlTypeGet(model, &type), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProMdlTypeGet(model, &type), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProMdlTypeGet(model, &type), PRO_TK_NO_ERROR);
  host::recordHostCalls(false);
  ASSERT_EQ(host::recordedHostCalls().size(), 5u);
  EXPECT_EQ(host::recordedHostCalls()[3].name, "ProMdlTypeGet");
  EXPECT_EQ(host::recordedHostCalls()[3].use, 3);
}

// A failure injected into ProArraySizeGet or ProArrayFree is for whoever calls it next;
// the release calls of arrays that own texts free all of it whatever waits there (the
// leak checker would find what they left).
TEST_F(FailureInjectionTest, ReleaseCallsFreeWhatTheyOwnWhateverFailsAroundThem) {
  ProCharW** texts = nullptr;
  ASSERT_EQ(ProArrayAlloc(0, sizeof(ProCharW*), 1, reinterpret_cast<void**>(&texts)), PRO_TK_NO_ERROR);
  for (const char16_t* text : {u"D1 = 5", u"LEN = 2"}) {
    auto* copy = static_cast<ProCharW*>(std::calloc(8, sizeof(ProCharW)));
    std::copy_n(text, std::char_traits<char16_t>::length(text), copy);
    ASSERT_EQ(ProArrayObjectAdd(reinterpret_cast<void**>(&texts), -1, 1, &copy), PRO_TK_NO_ERROR);
  }
  ProArgument* arguments = nullptr;
  ASSERT_EQ(ProArrayAlloc(1, sizeof(ProArgument), 1, reinterpret_cast<void**>(&arguments)), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProValuedataWstringSet(&arguments[0].value, u"owned"), PRO_TK_NO_ERROR);

  host::injectFailure("ProArraySizeGet", PRO_TK_GENERAL_ERROR, 2);
  EXPECT_EQ(ProWstringproarrayFree(texts), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProArgumentProarrayFree(&arguments), PRO_TK_NO_ERROR);
  EXPECT_EQ(arguments, nullptr);
  // Still waiting for the callers they were meant for.
  ASSERT_EQ(host::unusedInjectedFailures().size(), 1u);
  EXPECT_EQ(host::unusedInjectedFailures()[0].remaining, 2);
  host::clearInjectedFailures();
}

}  // namespace
