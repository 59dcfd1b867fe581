// Deleting parameters by name or value, their family-table columns, and parameters
// defined twice, through the dispatcher and the action table.
#include <gtest/gtest.h>

#include <set>

#include "support/action_run.h"
#include "support/parameter_json.h"
#include "session/builder.h"
#include "session/session.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;
using zamtest::param;
using zamtest::logCount;
using zamtest::logHas;
using zamtest::logText;
using zamtest::runAction;
using Names = std::set<std::string>;

// Builds a real parameter whose driver says what controls it. The action answers each kind of
// driver with its own refusal.
json driven(const char* name, const char* driver) {
  json p = param(name, "real", 1.0);
  p["driver"] = driver;
  return p;
}

// Order and repeats are lost in the set. That suits lists with distinct names; the tests for
// repeated names compare values instead.
Names namesOf(const json& list) {
  Names names;
  for (const auto& p : list) names.insert(p["name"].get<std::string>());
  return names;
}

// SetUp builds a part with parameters of every type used here and a small family table. remove()
// runs a delete action by its type name, and left() and columns() read back what survived as sets
// of names.
class DeleteParameterTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    // The digits 12 occur as integer, real and string, so a search by value has to cross types.
    // tmp_b is in lower case to show that name patterns ignore case. TMP_A and INT3 are also
    // columns, and PLATE_X holds a value of its own only for TMP_A.
    host::Model& m =
        host::ModelBuilder(u"plate", host::kPart)
            .content("parameters",
                     {param("INT12", "integer", 12), param("INT15", "integer", 15),
                      param("INT3", "integer", 3), param("DBL12", "real", 12.0),
                      param("DBL1", "real", 1.0), param("DBL15", "real", 1.5),
                      param("YES", "boolean", true), param("NO", "boolean", false),
                      param("TMP_A", "string", "a"), param("tmp_b", "string", "b"),
                      param("TEXT", "string", "12")})
            .content("familyTable",
                     {{"columns", {{{"name", "TMP_A"}}, {{"name", "INT3"}}}},
                      {"instances", {{{"name", "PLATE_X"}, {"values", {{"TMP_A", "x"}}}}}}})
            .add();
    part_ = &m;
    model_ = reinterpret_cast<ProMdl>(&m);
  }

  // The action type is an argument, so the same helper serves model parameters and feature
  // parameters.
  int remove(const char* type, const std::u16string& attributes) {
    return runAction(u"<a type=\"" + sys::utf8ToUtf16(type) +
                         u"\" version=\"3\" forPRT=\"true\" " + attributes + u"/>",
                     model_);
  }
  Names left() const { return namesOf(part_->content["parameters"]); }
  Names columns() const { return namesOf(part_->content["familyTable"]["columns"]); }

  host::Model* part_ = nullptr;
  ProMdl model_ = nullptr;
};

// searchin="1" looks at names, "2" at values. Names are matched without regard to case, with "*"
// as wildcard or as a regular expression between slashes: "/^DBL1$/" takes DBL1 but neither DBL12
// nor DBL15.
TEST_F(DeleteParameterTest, SearchesByNameAndByValue) {
  // Has to list the same names as SetUp, because the expected remainder is worked out from it.
  const Names all = {"INT12", "INT15", "INT3", "DBL12", "DBL1", "DBL15",
                     "YES",   "NO",    "TMP_A", "tmp_b", "TEXT"};
  struct Case {
    // name_N carries the text to search for even when values are searched. Indexes may have gaps,
    // such as 7 and 50.
    const char16_t* attributes;
    Names deleted;
  } cases[] = {
      {u"searchin=\"2\" name_0=\"12\"", {"INT12", "DBL12", "TEXT"}},
      // A pattern on the integers' "%d"; the doubles read "1*" as the number 1.
      {u"searchin=\"2\" name_0=\"1*\"", {"INT12", "INT15", "DBL1", "TEXT"}},
      {u"searchin=\"2\" name_0=\"yes\"", {"YES"}},
      {u"searchin=\"2\" name_0=\"0\"", {"NO"}},
      {u"searchin=\"2\" name_7=\"1.5\" name_50=\"b\"", {"DBL15", "tmp_b"}},
      {u"searchin=\"1\" name_0=\"TMP_*\"", {"TMP_A", "tmp_b"}},
      {u"searchin=\"1\" name_3=\"int3\" name_99=\"/^DBL1$/\"", {"INT3", "DBL1"}},
      {u"searchin=\"1\" name_0=\"NOTHING\"", {}},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(sys::utf16ToUtf8(c.attributes));
    // The log may still hold lines of earlier cases, so only the growth during this run is
    // compared.
    const size_t before = logCount("deleted");
    EXPECT_EQ(remove("deleteModelParameter", c.attributes), 0);
    Names expected;
    // Expecting everything except the deleted names catches both a parameter wrongly kept and one
    // wrongly removed.
    for (const auto& n : all)
      if (!c.deleted.count(n)) expected.insert(n);
    EXPECT_EQ(left(), expected) << logText();
    // One log line for each removed parameter, and none for the pattern that matches nothing.
    EXPECT_EQ(logCount("deleted") - before, c.deleted.size());
  }
}

TEST_F(DeleteParameterTest, AnUnknownSearchKindIsAnErrorPerParameter) {
  // "*" would match every name, so if kind 3 were treated as a search by name, the whole list
  // would be gone.
  EXPECT_EQ(remove("deleteModelParameter", u"searchin=\"3\" name_0=\"*\""), 0);
  EXPECT_EQ(left().size(), 11u);
  // The kind is looked at anew for each of the 11 parameters, which gives 11 messages for one
  // wrong attribute.
  EXPECT_EQ(logCount("Error in xml"), 11u);
}

TEST_F(DeleteParameterTest, ADeletedParameterTakesItsColumnAlong) {
  EXPECT_EQ(remove("deleteModelParameter", u"searchin=\"1\" name_0=\"TMP_A\""), 0);
  EXPECT_EQ(columns(), Names{"INT3"});
  // The instance had "x" in that column. The cell has to go with the column, or it would belong to
  // nothing.
  EXPECT_FALSE(part_->content["familyTable"]["instances"][0]["values"].contains("TMP_A"));
}

TEST_F(DeleteParameterTest, OnlyTheColumn) {
  // With oiFamtab="true" the search still runs over the parameters, but only the matching column
  // is removed.
  EXPECT_EQ(remove("deleteModelParameter", u"searchin=\"1\" oiFamtab=\"true\" name_0=\"TMP_A\""), 0);
  EXPECT_EQ(columns(), Names{"INT3"});
  EXPECT_TRUE(left().count("TMP_A"));
  EXPECT_TRUE(logHas("Deleted from Family Table"));

  SetUp();
  // INT12 is a parameter without a column, so there is nothing to take out of the table and the
  // failure is only logged.
  EXPECT_EQ(remove("deleteModelParameter", u"searchin=\"1\" oiFamtab=\"true\" name_0=\"INT12\""), 0);
  EXPECT_TRUE(left().count("INT12"));
  // The outer parentheses are needed: the macro would otherwise split its arguments at the comma
  // inside the braces.
  EXPECT_EQ(columns(), (Names{"TMP_A", "INT3"}));
  EXPECT_TRUE(logHas("Failure while delete Parameter from Family Table")) << logText();
}

TEST_F(DeleteParameterTest, DrivenParametersStayWithTheirReason) {
  // Replaces the whole list, so that each of the remaining parameters has a driver and "BY*"
  // matches all of them.
  part_->content["parameters"] = {driven("BYREL", "relation"), driven("BYFUNC", "function"),
                                  driven("BYPARAM", "parameter")};
  EXPECT_EQ(remove("deleteModelParameter", u"searchin=\"1\" name_0=\"BY*\""), 0);
  EXPECT_EQ(left(), (Names{"BYREL", "BYFUNC", "BYPARAM"}));
  EXPECT_TRUE(logHas("Parameter BYREL can not be deleted, because a relation needs it"));
  EXPECT_TRUE(logHas("Parameter BYFUNC can not be deleted, because a function points on it"));
  EXPECT_TRUE(logHas("Parameter BYPARAM can not be deleted, because another parameter"));
}

TEST_F(DeleteParameterTest, FeatureParametersOfEveryFeature) {
  part_->features.push_back({1, 917, u"A", 0, {{"parameters", {param("TMP_1", "string", "")}}}});
  // A feature without any "parameters" entry, placed between two that have one. The action has to
  // pass over it and still reach the third.
  part_->features.push_back({2, 917, u"B", 0, json::object()});
  part_->features.push_back(
      {3, 917, u"C", 0, {{"parameters", {param("tmp_2", "string", ""), param("KEEP", "integer", 1)}}}});
  EXPECT_EQ(remove("deleteKEParameter", u"searchin=\"1\" name_0=\"TMP_*\""), 0);
  EXPECT_EQ(namesOf(part_->features[0].data["parameters"]), Names{});
  // "TMP_*" took tmp_2 despite its lower case and left KEEP.
  EXPECT_EQ(namesOf(part_->features[2].data["parameters"]), Names{"KEEP"});
  // The model's own parameters are not the features'.
  EXPECT_TRUE(left().count("TMP_A"));
}

// Names repeat on purpose, while the values 1 to 6 are unique and follow the list order. The
// values that remain therefore tell which of several equal names was kept.
class DoubleDefinedTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    host::Model& m = host::ModelBuilder(u"plate", host::kPart)
                         .content("parameters",
                                  {param("A", "integer", 1), param("B", "integer", 2),
                                   param("A", "integer", 3), param("a", "integer", 4),
                                   param("A", "integer", 5), param("B", "integer", 6)})
                         .add();
    part_ = &m;
    model_ = reinterpret_cast<ProMdl>(&m);
  }
  int run() {
    return runAction(u"<a type=\"deleteDoubleDefinedParameters\" version=\"3\" forPRT=\"true\"/>",
                     model_);
  }
  // Reads the values in list order, so a comparison also shows that the survivors were not
  // rearranged.
  std::vector<int> values() const {
    std::vector<int> v;
    for (const auto& p : part_->content["parameters"]) v.push_back(p["value"]);
    return v;
  }
  host::Model* part_ = nullptr;
  ProMdl model_ = nullptr;
};

TEST_F(DoubleDefinedTest, TheFirstOfEachExactNameStays) {
  EXPECT_EQ(run(), 0);
  // A=1 and B=2 come first and stay. 3 and 5 repeat A, 6 repeats B, and 4 stays because "a" is
  // another name than "A".
  EXPECT_EQ(values(), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(logCount("delete A"), 2u);
  EXPECT_EQ(logCount("delete B"), 1u);
  EXPECT_EQ(logCount("delete a"), 0u);
  // Deleting has to mark the model as changed.
  EXPECT_TRUE(part_->modified);
}

TEST_F(DoubleDefinedTest, DistinctNamesAreLeftAlone) {
  part_->content["parameters"] = {param("A", "integer", 1), param("a", "integer", 2)};
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(values(), (std::vector<int>{1, 2}));
  // Without a repeat no deletion may be logged at all, for neither spelling.
  EXPECT_EQ(logCount("delete A") + logCount("delete a"), 0u);
}

TEST_F(DoubleDefinedTest, AFailureEndsTheWorkAndKeepsWhatWasDone) {
  // Set up so that the first Delete call goes through and the second fails.
  host::injectFailure("pfcParameter::Delete", PRO_TK_GENERAL_ERROR, 1, 1);
  EXPECT_EQ(run(), 0);
  // The first repeat went, the second failed and ended the work.
  EXPECT_EQ(values(), (std::vector<int>{1, 2, 4, 5, 6}));
  EXPECT_TRUE(logHas("pfcParameter::Delete failed")) << logText();
}

TEST_F(DoubleDefinedTest, AListThatFailsChangesNothing) {
  // The failure comes before any parameter is known, so all six have to remain. The action still
  // returns 0.
  host::injectFailure("pfcParameterOwner::ListParams", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(values().size(), 6u);
  EXPECT_TRUE(logHas("pfcParameterOwner::ListParams failed"));
}

}  // namespace
