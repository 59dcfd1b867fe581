// What the object toolkit answers about a parameter's properties, a model's
// dependencies and a solid's dimensions.
#include <gtest/gtest.h>

#include <memory>

#include "object/dependency.h"
#include "object/dimension.h"
#include "object/model.h"
#include "object/param_value.h"
#include "session/builder.h"
#include "support/model_handle.h"
#include "support/test_support.h"

namespace {

using nlohmann::json;

using zamtest::handle;

class ListObjectsTest : public zamtest::HostTest {};

// A has every property and a relation as driver, B an enumeration and a function as driver, C only
// a type and a value, so that absent properties are covered too.
TEST_F(ListObjectsTest, ParameterProperties) {
  host::Model& part =
      host::ModelBuilder(u"p", host::kPart)
          .content("parameters",
                   json::array({{{"name", "A"}, {"type", "real"}, {"value", 2.5}, {"description", "first"},
                                 {"designated", true}, {"driver", "relation"}, {"range", {{"min", 1}}}},
                                {{"name", "B"}, {"type", "string"}, {"value", "x"}, {"driver", "function"},
                                 {"enumeration", json::array({"x", "y"})}},
                                {{"name", "C"}, {"type", "integer"}, {"value", 3}}}))
          .add();
  const pfcModel_ptr model = wfcGetObjectFromHandle(handle(part));
  const pfcParameters_ptr params = model->ListParams();
  // Fatal on a wrong size, because the references below index into the list. They point to objects
  // held by `params`, which must stay alive as long as they are used.
  ASSERT_EQ(params->size(), 3u);
  const pfcParameter& a = *(*params)[0];
  const pfcParameter& b = *(*params)[1];
  const pfcParameter& c = *(*params)[2];
  EXPECT_EQ(a.GetValue()->GetDoubleValue(), 2.5);
  EXPECT_EQ(b.GetValue()->GetStringValue(), u"x");
  EXPECT_EQ(a.GetDescription(), xstring(u"first"));
  // An absent description is an empty optional, not an empty string.
  EXPECT_EQ(b.GetDescription(), std::nullopt);
  EXPECT_TRUE(a.GetIsDesignated());
  EXPECT_FALSE(b.GetIsDesignated());
  // Only a relation drives; a function is another driver.
  EXPECT_TRUE(a.GetIsRelationDriven());
  EXPECT_FALSE(b.GetIsRelationDriven());
  // A range with only a minimum is enough to count as a range restriction.
  EXPECT_EQ(a.GetRestriction()->GetType(), pfcPARAMSELECT_RANGE);
  EXPECT_EQ(b.GetRestriction()->GetType(), pfcPARAMSELECT_ENUMERATION);
  // A parameter with neither range nor enumeration has no restriction object; callers must test
  // for null before asking its type.
  EXPECT_EQ(c.GetRestriction(), nullptr);

  // A list that changed since it was listed answers none of them.
  part.content["parameters"].erase(0);
  // B was listed second. With A erased, B is first and C stands in second place, so a getter that
  // went by position alone would answer with C's value 3. Each getter must throw instead.
  for (const char* call : {"value", "description", "designated", "driven", "restriction"}) {
    SCOPED_TRACE(call);
    try {
      // Made a std::string so that the comparisons below go by text and not by pointer.
      const std::string which = call;
      if (which == "value") b.GetValue();
      if (which == "description") b.GetDescription();
      if (which == "designated") b.GetIsDesignated();
      if (which == "driven") b.GetIsRelationDriven();
      if (which == "restriction") b.GetRestriction();
      // Reached only when the getter returned normally. It records the failure without ending the
      // test, so the remaining getters are still tried.
      ADD_FAILURE() << "no failure";
    } catch (xthrowable* failure) {
      // The toolkit throws a pointer made with new, so whoever catches it has to delete it.
      delete failure;
    }
  }
}

TEST_F(ListObjectsTest, ParameterPropertiesTakeInjectedFailures) {
  host::Model& part = host::ModelBuilder(u"p", host::kPart)
                          .content("parameters", json::array({{{"name", "A"}, {"value", 1}}}))
                          .add();
  // The parameter is taken out of a temporary list before the failures are injected; the copied
  // pointer keeps it alive.
  const pfcParameter_ptr a = wfcGetObjectFromHandle(handle(part))->ListParams()->at(0);
  for (const char* name : {"pfcParameter::GetValue", "pfcParameter::GetDescription", "pfcParameter::GetIsDesignated",
                           "pfcParameter::GetIsRelationDriven", "pfcParameter::GetRestriction"})
    host::injectFailure(name, -1);
  // All five failures are pending at once, each under its own name, so every getter must meet its
  // own. The index order matches the order of the names above.
  for (int i = 0; i < 5; ++i) {
    try {
      if (i == 0) a->GetValue();
      if (i == 1) a->GetDescription();
      if (i == 2) a->GetIsDesignated();
      if (i == 3) a->GetIsRelationDriven();
      if (i == 4) a->GetRestriction();
      ADD_FAILURE() << i;
    } catch (xthrowable* failure) {
      delete failure;
    }
  }
}

// Three components name two models, and BOLT_M8 occurs twice. The list holds each model once, in
// the order of first appearance: BOLT_M8, then BOLT.
TEST_F(ListObjectsTest, Dependencies) {
  // The folder is stored without a closing slash, and the descriptor's path must add one:
  // "/m/parts" becomes "/m/parts/".
  host::ModelBuilder(u"bolt", host::kPart).add().originFolder = "/m/parts";
  host::Model& a = host::ModelBuilder(u"top", host::kAssembly)
                       .component(10, u"BOLT_M8", host::kPart)
                       .component(11, u"BOLT", host::kPart)
                       .component(12, u"BOLT_M8", host::kPart)
                       .add();
  // Only the first BOLT_M8 component names its generic. The third has none, and the merged entry
  // must still report BOLT.
  a.content["components"][0]["generic"] = "BOLT";
  const pfcDependencies_ptr found = wfcGetObjectFromHandle(handle(a))->ListDependencies();
  ASSERT_EQ(found->size(), 2u);
  const pfcModelDescriptor& instance = *(*found)[0]->GetDepModel();
  EXPECT_EQ(instance.GetFullName(), u"BOLT_M8");
  EXPECT_EQ(instance.GetGenericName(), u"BOLT");
  EXPECT_EQ(instance.GetExtension(), u"prt");
  // Not in session: no folder.
  EXPECT_EQ(instance.GetPath(), u"");
  const pfcModelDescriptor& bolt = *(*found)[1]->GetDepModel();
  EXPECT_EQ(bolt.GetFullName(), u"BOLT");
  // A component without a generic gives an empty name here, not a failure.
  EXPECT_EQ(bolt.GetGenericName(), u"");
  EXPECT_EQ(bolt.GetPath(), u"/m/parts/");

  host::Model& part = host::ModelBuilder(u"plate", host::kPart).add();
  // A model without components has an empty list of dependencies, not a null one.
  EXPECT_TRUE(wfcGetObjectFromHandle(handle(part))->ListDependencies()->empty());
  host::injectFailure("pfcModel::ListDependencies", -1);
  try {
    wfcGetObjectFromHandle(handle(a))->ListDependencies();
    ADD_FAILURE() << "no failure";
  } catch (xthrowable* failure) {
    delete failure;
  }
}

TEST_F(ListObjectsTest, Dimensions) {
  // Dimension 12 leaves out its name and the type of its tolerance, 4 its nominal value, and 7 is
  // a reference. Dimension 8 has a text and a tolerance type that cannot be read.
  host::Model& part =
      host::ModelBuilder(u"p", host::kPart)
          .content("dimensions",
                   json::array({{{"id", 12}, {"value", 1.5}, {"nominal", 1.25}, {"driver", "relation"},
                                 {"text", "A\nB"}, {"tolerance", {{"upper", 0.1}, {"lower", 0.1}}}},
                                {{"id", 4}, {"name", "WIDTH"}, {"value", 40}, {"text", json::array({"W", "X"})},
                                 {"tolerance", {{"type", "isodin"}}}},
                                {{"id", 7}, {"value", 2}, {"reference", true}},
                                {{"id", 8}, {"value", 2}, {"text", 3}, {"tolerance", {{"type", "odd"}}}}}))
          .add();
  const pfcModelItems_ptr items = wfcGetObjectFromHandle(handle(part))->ListItems(pfcITEM_DIMENSION);
  // Three of the four: reference dimension 7 is not listed as an ordinary dimension, so index 2 is
  // dimension 8.
  ASSERT_EQ(items->size(), 3u);
  const wfcWDimension_ptr d12 = wfcWDimension::cast((*items)[0]);
  const wfcWDimension_ptr width = wfcWDimension::cast((*items)[1]);
  const wfcWDimension_ptr odd = wfcWDimension::cast((*items)[2]);
  // Without a name in the content, the name is "d" followed by the id, here d12.
  EXPECT_EQ(d12->GetName().text(), u"d12");
  EXPECT_EQ(width->GetName().text(), u"WIDTH");
  EXPECT_EQ(d12->GetId(), 12);
  EXPECT_EQ(d12->GetDimValue(), 1.5);
  EXPECT_EQ(d12->GetNominalValue(), 1.25);
  // WIDTH has no nominal value, so its value 40 is given instead.
  EXPECT_EQ(width->GetNominalValue(), 40.0);
  EXPECT_TRUE(d12->GetIsRelationDriven());
  EXPECT_FALSE(width->GetIsRelationDriven());
  EXPECT_FALSE(d12->IsReference());
  // One string is split at its line breaks, so "A\nB" gives two lines; an array, as for WIDTH,
  // gives one line per element.
  EXPECT_EQ(d12->GetTexts(), (xstringsequence{u"A", u"B"}));
  EXPECT_EQ(width->GetTexts(), (xstringsequence{u"W", u"X"}));
  // No type is stored for d12. The equal upper and lower values of 0.1 make it symmetric.
  EXPECT_EQ(d12->GetTolerance()->GetType(), pfcDIMTOL_SYMMETRIC);
  EXPECT_EQ(width->GetTolerance()->GetType(), pfcDIMTOL_ISODIN);
  // Dimension 8 was listed and cast without trouble; its unreadable text and tolerance fail only
  // when they are asked for.
  for (int call = 0; call < 2; ++call) {
    try {
      if (call == 0) odd->GetTexts();
      if (call == 1) odd->GetTolerance();
      ADD_FAILURE() << call;
    } catch (xthrowable* failure) {
      delete failure;
    }
  }
  // A feature item built by hand: the cast goes by the type of the item and refuses it, throwing
  // by value unlike the getters.
  EXPECT_THROW(wfcWDimension::cast(std::make_shared<pfcModelItem>(handle(part), pfcITEM_FEATURE, 1)), xthrowable);
  // The failures go by the class named in the call, here pfcBaseDimension and pfcDimension,
  // although the getters are reached through a wfcWDimension.
  for (const char* name : {"pfcBaseDimension::GetDimValue", "pfcBaseDimension::GetIsRelationDriven",
                           "pfcBaseDimension::GetTexts", "pfcDimension::IsReference"})
    host::injectFailure(name, -1);
  for (int call = 0; call < 4; ++call) {
    try {
      if (call == 0) d12->GetDimValue();
      if (call == 1) d12->GetIsRelationDriven();
      if (call == 2) d12->GetTexts();
      if (call == 3) d12->IsReference();
      ADD_FAILURE() << call;
    } catch (xthrowable* failure) {
      delete failure;
    }
  }
}

}  // namespace
