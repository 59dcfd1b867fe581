// What the object toolkit answers about a model's file, its parameters, its family table
// and a drawing's models, and how those calls fail.
#include <gtest/gtest.h>

#include <memory>

#include "object/listener.h"
#include "object/solid.h"
#include "session/builder.h"
#include "support/model_handle.h"
#include "support/test_support.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

using zamtest::handle;

class SolidFamilyObjectsTest : public zamtest::HostTest {};

// Runs `call` and answers the message of the xthrowable* it throws ("" when none).
template <typename Call>
std::string thrownPointer(Call call) {
  // Only a thrown pointer is caught here. An xthrowable thrown by value passes through and fails
  // the calling test, which keeps the two ways of throwing apart.
  try {
    call();
  } catch (xthrowable* failure) {
    // The text is copied before the delete, since the exception object owned by this catch is gone
    // afterwards.
    std::string message = failure->GetMessage();
    delete failure;
    return message;
  }
  // An empty result means that nothing was thrown, so callers expect a failure by comparing with
  // "". A thrown exception with an empty message would look the same.
  return "";
}

// Adds a part with one parameter of each kind and a family table of four columns and two
// instances. The value keys "length" and "D12" differ in case from their columns LENGTH and d12 on
// purpose of the lookup, and M10 gives a value for LENGTH only, so its other cells are defaults.
host::Model& bolt() {
  return host::ModelBuilder(u"BOLT", host::kPart)
      .content("parameters", json::array({{{"name", "LENGTH"}, {"type", "real"}, {"value", 20.5}},
                                          {{"name", "COUNT"}, {"type", "integer"}, {"value", 3}},
                                          {{"name", "COATED"}, {"type", "boolean"}, {"value", true}},
                                          {{"name", "DESC"}, {"type", "string"}, {"value", "Hex"}},
                                          {{"name", "REMARK"}, {"type", "note"}, {"value", 7}}}))
      .content("familyTable",
               {{"columns", json::array({{{"name", "LENGTH"}},
                                         {{"name", "COUNT"}},
                                         {{"name", "d12"}, {"type", "dimension"}},
                                         {{"name", "CHAMFER"}, {"type", "feature"}}})},
                {"instances", json::array({{{"name", "M8"},
                                            {"values", {{"length", 30.0}, {"COUNT", "*"}, {"D12", 4},
                                                        {"CHAMFER", "N"}}}},
                                           {{"name", "M10"}, {"values", {{"LENGTH", "long"}}}}})}})
      .add();
}

TEST_F(SolidFamilyObjectsTest, DescriptorNamesFolderAndExtension) {
  host::Model& saved = bolt();
  // The folder is stored without a closing slash, and the descriptor's path must add it:
  // "/data/models" becomes "/data/models/". An empty folder stays empty and does not become "/".
  saved.originFolder = "/data/models";
  host::Model& fresh = host::ModelBuilder(u"PLATE", host::kAssembly).add();
  fresh.originFolder.clear();  // never saved nor retrieved
  struct Case {
    host::Model* model;
    std::u16string path;
    std::u16string extension;
    int type;
  } cases[] = {{&saved, u"/data/models/", u"prt", pfcMDL_PART}, {&fresh, u"", u"asm", pfcMDL_ASSEMBLY}};
  for (const auto& c : cases) {
    const pfcModel_ptr model = wfcGetObjectFromHandle(handle(*c.model));
    const pfcModelDescriptor_ptr descriptor = model->GetDescr();
    EXPECT_EQ(descriptor->GetDevice(), u"");
    EXPECT_EQ(descriptor->GetPath(), c.path);
    EXPECT_EQ(descriptor->GetExtension(), c.extension);
    // The full name is the model's name alone; the extension is answered separately and follows
    // from the model's type.
    EXPECT_EQ(descriptor->GetFullName(), c.model->name);
    EXPECT_EQ(model->GetType(), c.type);
  }
}

TEST_F(SolidFamilyObjectsTest, ParametersByNameWithTheirValues) {
  const pfcSolid_ptr solid = pfcSolid::cast(wfcGetObjectFromHandle(handle(bolt())));
  // An unknown or empty name answers null, so a caller must test the pointer before asking for a
  // value.
  EXPECT_EQ(solid->GetParam(u"MISSING"), nullptr);
  EXPECT_EQ(solid->GetParam(u""), nullptr);
  // Parameter names are matched without regard to case: "length" finds LENGTH, and "Coated" below
  // finds COATED.
  EXPECT_DOUBLE_EQ(solid->GetParam(u"length")->GetScaledValue()->GetDoubleValue(), 20.5);
  EXPECT_EQ(solid->GetParam(u"COUNT")->GetScaledValue()->GetIntValue(), 3);
  EXPECT_TRUE(solid->GetParam(u"Coated")->GetScaledValue()->GetBoolValue());
  EXPECT_EQ(solid->GetParam(u"DESC")->GetScaledValue()->GetStringValue(), u"Hex");
  const pfcParamValue_ptr note = solid->GetParam(u"REMARK")->GetScaledValue();
  // A note parameter carries the number of a note, 7, not its text, so the discriminator has to be
  // read before choosing a getter.
  EXPECT_EQ(note->Getdiscr(), pfcPARAM_NOTE);
  EXPECT_EQ(note->GetNoteId(), 7);
  // A getter of another type is refused, not answered with a default.
  EXPECT_THROW(note->GetStringValue(), xthrowable);
}

TEST_F(SolidFamilyObjectsTest, FamilyCellsAsTheTableHoldsThem) {
  const pfcSolid_ptr solid = pfcSolid::cast(wfcGetObjectFromHandle(handle(bolt())));
  const pfcFamilyTableRows_ptr rows = solid->ListRows();
  const pfcFamilyTableColumns_ptr columns = solid->ListColumns();
  ASSERT_EQ(rows->size(), 2u);
  ASSERT_EQ(columns->size(), 4u);
  EXPECT_EQ(rows->at(0)->GetInstanceName().text(), u"M8");
  EXPECT_EQ(rows->at(1)->GetInstanceName().text(), u"M10");
  EXPECT_EQ(columns->at(2)->GetSymbol().text(), u"d12");

  // The column comes first and the row second, as in GetCell: cell(2, 0) is d12 of M8.
  const auto cell = [&](size_t column, size_t row) { return solid->GetCell(columns->at(column), rows->at(row)); };
  EXPECT_DOUBLE_EQ(cell(0, 0)->GetDoubleValue(), 30.0);
  // The table default stays "*": the cell is not the generic's value.
  EXPECT_EQ(cell(1, 0)->GetStringValue(), u"*");
  // M10 has no entry at all for COUNT, and that reads the same as the "*" written out for M8.
  EXPECT_EQ(cell(1, 1)->GetStringValue(), u"*");
  // The file holds the whole number 4, but a dimension column answers a double whatever way the
  // number was written.
  EXPECT_EQ(cell(2, 0)->Getdiscr(), pfcPARAM_DOUBLE);
  EXPECT_DOUBLE_EQ(cell(2, 0)->GetDoubleValue(), 4.0);
  EXPECT_EQ(cell(3, 0)->GetStringValue(), u"N");
  // A text in a real parameter's column does not fit it.
  EXPECT_NE(thrownPointer([&] { cell(0, 1); }), "");
  // This row belongs to no table and names an instance that the model does not have. GetCell must
  // refuse it, not answer a default.
  const auto stranger = std::make_shared<pfcFamilyTableRow>(nullptr, u"M12");
  EXPECT_NE(thrownPointer([&] { solid->GetCell(columns->at(0), stranger); }), "");
}

TEST_F(SolidFamilyObjectsTest, ModelWithoutTableListsNothing) {
  host::Model& plain = host::ModelBuilder(u"PLAIN", host::kPart).add();
  const pfcSolid_ptr solid = pfcSolid::cast(wfcGetObjectFromHandle(handle(plain)));
  // A model without a family table gives empty lists, not null ones, so callers can loop without a
  // check.
  EXPECT_TRUE(solid->ListRows()->empty());
  EXPECT_TRUE(solid->ListColumns()->empty());
}

TEST_F(SolidFamilyObjectsTest, DrawingListsItsModelsInSession) {
  host::ModelBuilder(u"SHAFT", host::kPart).add();
  host::ModelBuilder(u"GEAR", host::kAssembly).add();
  host::Model& drawing = host::ModelBuilder(u"SET", host::kDrawing)
                             .content("models", json::array({{{"name", "gear"}, {"type", "assembly"}},
                                                             {{"name", "absent"}, {"type", "part"}},
                                                             {{"name", "shaft"}, {"type", "part"}}}))
                             .add();
  const pfcDrawing_ptr d = pfcDrawing::cast(wfcGetObjectFromHandle(handle(drawing)));
  const pfcModels_ptr models = d->ListModels();
  // The absent part is skipped without an error. The others keep the drawing's order, gear before
  // shaft, although the shaft was added to the session first.
  ASSERT_EQ(models->size(), 2u);
  EXPECT_EQ(models->at(0)->GetFileName(), u"gear.asm");
  EXPECT_EQ(models->at(1)->GetFileName(), u"shaft.prt");
}

TEST_F(SolidFamilyObjectsTest, CastsRefuseOtherTypes) {
  host::Model& drawing = host::ModelBuilder(u"D", host::kDrawing).add();
  host::Model& part = host::ModelBuilder(u"P", host::kPart).add();
  // These failures are thrown by value, unlike those that thrownPointer catches. A null model is
  // refused the same way as one of the wrong type.
  EXPECT_THROW(pfcSolid::cast(wfcGetObjectFromHandle(handle(drawing))), xthrowable);
  EXPECT_THROW(pfcDrawing::cast(wfcGetObjectFromHandle(handle(part))), xthrowable);
  EXPECT_THROW(pfcSolid::cast(nullptr), xthrowable);
}

TEST_F(SolidFamilyObjectsTest, InjectedFailuresComeAllocated) {
  const pfcSolid_ptr solid = pfcSolid::cast(wfcGetObjectFromHandle(handle(bolt())));
  const char* calls[] = {"pfcParameterOwner::GetParam", "pfcFamilyMember::ListRows",
                         "pfcFamilyMember::ListColumns", "pfcModel::GetDescr"};
  // The keys name the class that declares each call, not pfcSolid, although all four are made
  // through the solid. That solid is obtained first, before any failure is armed.
  for (const char* call : calls) host::injectFailure(call, -1);
  EXPECT_NE(thrownPointer([&] { solid->GetParam(u"LENGTH"); }), "");
  EXPECT_NE(thrownPointer([&] { solid->ListRows(); }), "");
  EXPECT_NE(thrownPointer([&] { solid->ListColumns(); }), "");
  EXPECT_NE(thrownPointer([&] { solid->GetDescr(); }), "");
  // Each injection is used once: the next call answers.
  EXPECT_NE(solid->GetParam(u"LENGTH"), nullptr);
}

}  // namespace
