/*
 * Checks the exported functions runFunction and getVersion through toolkit argument arrays, the
 * way a caller hands them over. A typical runFunction test builds models in the host session,
 * fills an Arguments object with labelled strings, and compares the returned status with the
 * expected one. The status carries either the result of the action or the error that kept it from
 * running. One test also reads the run log, and another makes an allocation fail on purpose.
 */
#include <gtest/gtest.h>

#include <array>

#include "foundation/text/text.h"
#include "session/builder.h"
#include "shell/entry_points/exported_functions.h"
#include "support/run_log_reader.h"
#include "toolkit/toolkit.h"

namespace {

// A toolkit array of labelled wide-string arguments, freed with the test.
class Arguments {
 public:
  // Starts with zero elements and a growth step of 1, so add() can append one argument at a time.
  Arguments() { ProArrayAlloc(0, sizeof(ProArgument), 1, reinterpret_cast<void**>(&array_)); }
  ~Arguments() { ProArgumentProarrayFree(&array_); }
  Arguments& add(const std::u16string& label, const std::u16string& value) {
    // The braces zero the whole element, so the copied label ends in a null character as long as
    // it is shorter than the label field.
    ProArgument a{};
    std::copy(label.begin(), label.end(), a.label);
    ProValuedataWstringSet(&a.value, value.c_str());
    // Index -1 appends. The array can move when it grows, which is why its address is passed and
    // why get() is called after the last add().
    ProArrayObjectAdd(reinterpret_cast<void**>(&array_), -1, 1, &a);
    return *this;
  }
  ProArgument* get() { return array_; }

 private:
  ProArgument* array_ = nullptr;
};

const std::u16string kIsInstance = u"<list><action type=\"isInstance\"/></list>";

class ExportedFunctionsTest : public zamtest::LoggedTest {};

TEST_F(ExportedFunctionsTest, ModelTypeTexts) {
  const struct {
    const char16_t* text;
    ProMdlType type;
  } cases[] = {{u"DRW", PRO_MDL_DRAWING}, {u"drw", PRO_MDL_DRAWING}, {u".asm", PRO_MDL_ASSEMBLY},
               {u"XYZ", PRO_MDL_PART},    {u"PRT", PRO_MDL_PART},    {u"rw", PRO_MDL_PART},
               {u"", PRO_MDL_PART}};
  // Case and a leading dot make no difference, but the rest must match in full: "rw" is not taken
  // for a drawing. Unknown and empty texts fall back to part.
  for (const auto& c : cases) EXPECT_EQ(zam::modelTypeFromText(c.text), c.type) << zam::toUtf8(c.text);
}

TEST_F(ExportedFunctionsTest, RunFunctionRunsTheActionOnTheNamedModel) {
  // A condition run as an action tells which model it was given: 1 instance, 0 not, 3 drawing.
  host::ModelBuilder(u"box", host::kPart).content("genericName", "GEN").add();
  // Shares its name with the part above, so the type argument alone decides between status 1 and
  // status 3.
  host::ModelBuilder(u"box", host::kDrawing).add();
  // Has no generic name and so answers 0, which tells a run on the current model from a run on
  // "box".
  host::Model& current = host::ModelBuilder(u"current", host::kPart).add();
  const struct {
    const char16_t* name;  // null: no MDL_NAME argument
    const char16_t* type;
    int status;
  } cases[] = {
      {u"box", u".DRW", 3}, {u"box", u"drw", 3}, {u"box", u"XYZ", 1}, {u"box", nullptr, 1},
      {u"missing", u"PRT", PRO_TK_E_NOT_FOUND},
      {u"", u"PRT", 0},     // no name: the current model
      {nullptr, nullptr, 0},
  };
  host::session().currentModel = &current;
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.name ? c.name : u"(none)") + " " + zam::toUtf8(c.type ? c.type : u"(none)"));
    Arguments in;
    // A null leaves the argument out altogether, while an empty name is passed as one; both end at
    // the current model.
    if (c.name) in.add(u"MDL_NAME", c.name);
    if (c.type) in.add(u"MDL_TYPE", c.type);
    in.add(u"XML", kIsInstance);
    ProArgument* out = nullptr;
    EXPECT_EQ(runFunction(in.get(), &out), c.status);
    EXPECT_EQ(out, nullptr) << "runFunction writes no output arguments";
  }
}

TEST_F(ExportedFunctionsTest, RunFunctionWithoutAnActionNamesNothing) {
  host::ModelBuilder(u"box", host::kPart).add();
  // In the last row an action element exists but has no type, so the status is -25; the rows
  // before it offer no action to run.
  const struct {
    const char16_t* xml;  // null: no XML argument
    bool withName;
    int status;
  } cases[] = {
      {nullptr, false, PRO_TK_E_NOT_FOUND},
      {nullptr, true, PRO_TK_E_NOT_FOUND},
      {u"", true, PRO_TK_E_NOT_FOUND},
      {u"<list/>", true, PRO_TK_E_NOT_FOUND},
      {u"not xml at all", true, PRO_TK_E_NOT_FOUND},
      {u"<list><action/></list>", true, -25},
  };
  for (const auto& c : cases) {
    Arguments in;
    if (c.withName) in.add(u"MDL_NAME", u"box");
    if (c.xml) in.add(u"XML", c.xml);
    EXPECT_EQ(runFunction(in.get(), nullptr), c.status) << (c.xml ? zam::toUtf8(c.xml) : "(none)");
  }
  // The middle of a zeroed buffer plays a pointer that is no toolkit array. The 16 integers ahead
  // of it keep a read just before the pointer inside the buffer.
  int notAnArray[32] = {};
  EXPECT_EQ(runFunction(reinterpret_cast<ProArgument*>(notAnArray + 16), nullptr), PRO_TK_BAD_INPUTS);
}

TEST_F(ExportedFunctionsTest, MissingModelLogsAndPassesTheHostStatusOn) {
  Arguments in;
  in.add(u"MDL_NAME", u"nothere").add(u"XML", kIsInstance);
  EXPECT_EQ(runFunction(in.get(), nullptr), PRO_TK_E_NOT_FOUND);
  // Comparing the whole vector proves that this is the only line logged.
  EXPECT_EQ(zamtest::runLogLines(), std::vector<std::string>{"0     MDL == NULL"});
}

TEST_F(ExportedFunctionsTest, GetVersionAnswersExactlyOneArgument) {
  ProArgument* out = nullptr;
  // Stops the test on failure, because the lines below read from the array. The caller owns that
  // array and frees it.
  ASSERT_EQ(getVersion(nullptr, &out), PRO_TK_NO_ERROR);
  int count = 0;
  ASSERT_EQ(ProArraySizeGet(out, &count), PRO_TK_NO_ERROR);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(std::u16string(out[0].label), u"VERSION");
  EXPECT_EQ(out[0].value.type, PRO_VALUE_TYPE_WSTRING);
  EXPECT_EQ(std::u16string(out[0].value.v.w), u"11.0.1.0");
  ProArgumentProarrayFree(&out);
  // With the allocation failing, getVersion must return the toolkit's own status.
  host::injectFailure("ProArrayAlloc", PRO_TK_OUT_OF_MEMORY);
  EXPECT_EQ(getVersion(nullptr, &out), PRO_TK_OUT_OF_MEMORY);
}

}  // namespace
