// What the host answers to the calls that create and delete parameters: dimension
// symbols, units by name, family-table columns removed, the object toolkit's parameter
// owners and the column macro of the family-table dialog.
#include <gtest/gtest.h>

#include <memory>

#include "object/model.h"
#include "session/builder.h"
#include "support/model_handle.h"
#include "support/test_support.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

using zamtest::handle;

// Builds one entry in the shape the tests store under "parameters". The JSON type of the value is
// kept, so param("SIZE", "0") holds a string and param("LEN", 1.0) a floating-point number.
json param(const char* name, json value) { return {{"name", name}, {"value", std::move(value)}}; }

class ParameterOwnerTest : public zamtest::HostTest {};

TEST_F(ParameterOwnerTest, DimensionSymbols) {
  host::Model& part = host::ModelBuilder(u"p", host::kPart)
                          .content("dimensions", {{{"id", 4}, {"name", "WIDTH"}},
                                                  {{"id", 9}, {"reference", true}}})
                          .add();
  ProName symbol{};
  // A dimension is addressed by its type, its id and the model that owns it. The three handles
  // differ only in the id, so each answer below depends on what the part lists under that id.
  ProDimension width{PRO_DIMENSION, 4, handle(part)};
  ProDimension reference{PRO_DIMENSION, 9, handle(part)};
  ProDimension missing{PRO_DIMENSION, 5, handle(part)};
  EXPECT_EQ(ProDimensionSymbolGet(&width, symbol), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(symbol), u"WIDTH");
  EXPECT_EQ(ProDimensionSymbolGet(&reference, symbol), PRO_TK_NO_ERROR);
  // Entry 9 has no name, so its symbol is built from the id: "d" plus 9 gives "d9". The reference
  // flag does not change the prefix.
  EXPECT_EQ(std::u16string(symbol), u"d9");
  // The part lists ids 4 and 9 only. An id that is not listed counts as a bad handle here, not as
  // a search that found nothing.
  EXPECT_EQ(ProDimensionSymbolGet(&missing, symbol), PRO_TK_BAD_INPUTS);
}

TEST_F(ParameterOwnerTest, UnitsByName) {
  host::Model& part =
      host::ModelBuilder(u"p", host::kPart)
          .content("unitSystem", {{"name", "Shop"}, {"units", {{"length", "mil"}}}})
          .add();
  // Unit names are matched with their case: "mm" is found and "MM" is not. An empty name is
  // refused as bad input before it can count as a name that was not found.
  struct Case {
    const char16_t* name;
    ProError status;
  } cases[] = {{u"mm", PRO_TK_NO_ERROR}, {u"mil", PRO_TK_NO_ERROR}, {u"MM", PRO_TK_E_NOT_FOUND},
               {u"furlong", PRO_TK_E_NOT_FOUND}, {u"", PRO_TK_BAD_INPUTS}};
  for (const auto& c : cases) {
    ProUnititem unit{};
    EXPECT_EQ(ProUnitInit(handle(part), c.name, &unit), c.status);
  }
  // A unit found by name is the one a parameter is created with.
  ProUnititem mil{};
  ASSERT_EQ(ProUnitInit(handle(part), u"mil", &mil), PRO_TK_NO_ERROR);
  ProModelitem owner{};
  ProMdlToModelitem(handle(part), &owner);
  ProParamvalue value{};
  // The value is passed by address with a type tag, so the variable has to be a double to agree
  // with PRO_PARAM_DOUBLE.
  const double number = 2.0;
  ProParamvalueSet(&value, &number, PRO_PARAM_DOUBLE);
  ASSERT_EQ(ProParameterWithUnitsCreate(&owner, u"T", &value, &mil, nullptr), PRO_TK_NO_ERROR);
  // The part was built without parameters, so index 0 is the one just created. The content stores
  // the unit by its name, not by the id held in the ProUnititem.
  EXPECT_EQ(part.content["parameters"][0]["unit"], "mil");
}

TEST_F(ParameterOwnerTest, ColumnsRemovedFromOneTable) {
  // The table of instance P_A has a SIZE column of its own, so the same column name exists on two
  // levels. Only then can the test tell a removal from one table from a removal that also goes
  // down into nested ones.
  json nested = {{"columns", {{{"name", "SIZE"}}}},
                 {"instances", {{{"name", "P_A1"}, {"values", {{"SIZE", "1"}}}}}}};
  host::Model& part =
      host::ModelBuilder(u"p", host::kPart)
          .content("parameters", {param("SIZE", "0"), param("LEN", 1.0)})
          .content("familyTable",
                   {{"columns", {{{"name", "SIZE"}}, {{"name", "d1"}, {"type", "dimension"}}}},
                    {"instances",
                     {{{"name", "P_A"}, {"values", {{"SIZE", "2"}}}, {"familyTable", nested}}}}})
          .add();
  ProFamtable table{};
  ASSERT_EQ(ProFamtableInit(handle(part), &table), PRO_TK_NO_ERROR);
  // The item is spelled "size" while the column is "SIZE". Its removal below succeeds only because
  // column names are compared without regard to case.
  ProFamtableItem size{PRO_FAM_USER_PARAM, u"size", handle(part)};
  ProFamtableItem length{PRO_FAM_USER_PARAM, u"LEN", handle(part)};
  // LEN is a parameter of the part but no column of the table. The search therefore covers the
  // columns and does not fall back on the parameters.
  EXPECT_EQ(ProFamtableItemRemove(&table, &length), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProFamtableItemRemove(&table, &size), PRO_TK_NO_ERROR);
  const json& t = part.content["familyTable"];
  ASSERT_EQ(t["columns"].size(), 1u);
  EXPECT_EQ(t["columns"][0]["name"], "d1");
  // Removing a column also takes its cell out of the instance rows. Otherwise P_A would keep the
  // value "2" for a column that no longer exists.
  EXPECT_FALSE(t["instances"][0]["values"].contains("SIZE"));
  EXPECT_EQ(t["instances"][0]["familyTable"]["columns"].size(), 1u) << "nested tables keep theirs";
  // The nested table still has a SIZE column at this point, so the answer also shows that the
  // search stays in the table it was given.
  EXPECT_EQ(ProFamtableItemRemove(&table, &size), PRO_TK_E_NOT_FOUND);
  EXPECT_TRUE(part.content["parameters"].size() == 2u) << "the parameter stays";
  host::Model& plain = host::ModelBuilder(u"q", host::kPart).add();
  // This handle is filled in by hand because q has no family table to initialise one from. A model
  // without a table gives bad inputs, unlike a table that merely lacks the column.
  ProFamtable none{plain.type, -1, handle(plain)};
  EXPECT_EQ(ProFamtableItemRemove(&none, &size), PRO_TK_BAD_INPUTS);
}

TEST_F(ParameterOwnerTest, ObjectToolkitDeletesTheListedEntry) {
  host::Model& part =
      host::ModelBuilder(u"p", host::kPart)
          .content("parameters", {param("X", 1), param("X", 2), param("Y", 3), param("X", 4)})
          .content("familyTable", {{"columns", {{{"name", "X"}}}}, {"instances", json::array()}})
          .add();
  const pfcParameterOwner_ptr owner = wfcGetObjectFromHandle(handle(part));
  ASSERT_TRUE(owner);
  // Each listed object stands for one entry, not for a name: X appears three times with the values
  // 1, 2 and 4. Deleting by name alone could remove the wrong X.
  const pfcParameters_ptr listed = owner->ListParams();
  ASSERT_EQ(listed->size(), 4u);
  (*listed)[1]->Delete();
  (*listed)[3]->Delete();
  // The entries start as X=1, X=2, Y=3, X=4. Deleting listed[1] moves X=4 from index 2 onward to
  // index 2 itself, yet listed[3] must still reach it. X=1 and Y=3 are left.
  ASSERT_EQ(part.content["parameters"].size(), 2u);
  EXPECT_EQ(part.content["parameters"][0]["value"], 1);
  EXPECT_EQ(part.content["parameters"][1]["value"], 3);
  EXPECT_EQ(part.content["familyTable"]["columns"].size(), 1u) << "X still names a parameter";
  EXPECT_TRUE(part.modified);

  // Runs a call and returns the message of the exception it threw, or an empty text if it threw
  // nothing. Comparing with "" therefore checks that the call was refused without fixing the
  // wording.
  auto failure = [](auto call) -> std::string {
    try {
      call();
    } catch (xthrowable* thrown) {
      // The exception arrives as a pointer, so the catcher has to delete it. The returned string
      // is built before this owner goes out of scope, so the message outlives the exception.
      const std::unique_ptr<xthrowable> owned(thrown);
      return owned->GetMessage();
    }
    return "";
  };
  EXPECT_NE(failure([&] { (*listed)[1]->Delete(); }), "") << "deleted already";
  // A list changed behind the listing is not guessed at.
  part.content["parameters"].push_back(param("Z", 5));
  // The first X is still in the content, but Z was added without the listing knowing. The deletion
  // is refused instead of trusting an old position, and all three entries stay.
  EXPECT_NE(failure([&] { (*listed)[0]->Delete(); }), "");
  EXPECT_EQ(part.content["parameters"].size(), 3u);

  // A fresh listing matches the content again, so deletion works. Index 0 is X=1, the last
  // parameter of that name, and so the X column goes with it.
  const pfcParameters_ptr again = owner->ListParams();
  (*again)[0]->Delete();
  EXPECT_TRUE(part.content["familyTable"]["columns"].empty()) << "the last X took its column";

  // Replaces the whole list with one parameter that is driven by a relation. Such a parameter
  // cannot be deleted, and the entry must survive the attempt.
  part.content["parameters"] = {{{"name", "R"}, {"value", 1.0}, {"driver", "relation"}}};
  EXPECT_NE(failure([&] { (*owner->ListParams())[0]->Delete(); }), "");
  EXPECT_EQ(part.content["parameters"].size(), 1u);

  // The failure is tied to the name of one method, so ListParams still succeeds and only GetName
  // throws. The message carries that method name and the numeric error code, here -1.
  host::injectFailure("pfcModelItem::GetName", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(failure([&] { (*owner->ListParams())[0]->GetName(); }),
            "pfcModelItem::GetName failed (-1)");
}

TEST_F(ParameterOwnerTest, TheFamilyTableMacroAddsOnlyAlternativeMassProperties) {
  host::Model& part =
      host::ModelBuilder(u"p", host::kPart)
          .content("familyTable", {{"columns", json::array()}, {"instances", json::array()}})
          .add();
  // The macro text names no model, so the host applies it to the current one. This has to be set
  // before the first macro runs.
  host::session().currentModel = &part;
  // Builds the dialog macro for one table row. The parameter name is joined to "row", so SIZE
  // selects `rowSIZE`, and the final PBInsert is the step that asks for the column.
  auto macro = [](const std::u16string& name) {
    return u"~ Command `ProCmdMmFamTab` ; ~ Select `params_dlg` `ParamsPHLay.OMPrmType` 1 "
           u"`alternative_mp`; ~ Select `params_dlg` `ParamsPHLay.ParTable` 2 `row" +
           name + u"` `name`; ~ Activate `params_dlg` `PBInsert`;";
  };
  // The first name adds a column, SIZE is no alternative mass property and adds none, and the
  // repeated name must not add a second one. Three runs thus leave one column.
  for (const std::u16string& name : {std::u16string(u"PRO_MP_ALT_MASS"), std::u16string(u"SIZE"),
                                     std::u16string(u"PRO_MP_ALT_MASS")}) {
    ASSERT_EQ(ProMacroLoad(macro(name).c_str()), PRO_TK_NO_ERROR);
    ASSERT_EQ(ProMacroExecute(), PRO_TK_NO_ERROR);
  }
  // Opening the dialog without selecting or inserting changes no column, but the macro still
  // counts as executed. That makes three runs plus one, the 4 expected below.
  ProMacroLoad(u"~ Command `ProCmdMmFamTab` ;");
  ProMacroExecute();
  const json& t = part.content["familyTable"];
  ASSERT_EQ(t["columns"].size(), 1u);
  EXPECT_EQ(t["columns"][0]["name"], "PRO_MP_ALT_MASS");
  // The part was built without parameters, so adding the column also created the parameter it
  // refers to.
  EXPECT_EQ(part.content["parameters"][0]["name"], "PRO_MP_ALT_MASS");
  EXPECT_EQ(host::session().executedMacros.size(), 4u);
}

}  // namespace

namespace {

// The materials of a part by name, and the names of the units parameters carry: what
// an information sheet lists under a part's materials and beside a parameter's value.
TEST_F(ParameterOwnerTest, MaterialListsAndUnitNames) {
  host::Model& part =
      host::ModelBuilder(u"p", host::kPart)
          .content("materials", {{{"name", "STEEL"}}, {{"name", "ALU"}}})
          .content("parameters", {{{"name", "L"}, {"value", 2.5}, {"unit", "mm"}},
                                  {{"name", "N"}, {"value", 3}}})
          .add();
  host::Model& bare = host::ModelBuilder(u"q", host::kPart).add();
  host::Model& drawing = host::ModelBuilder(u"d", host::kDrawing).add();

  ProName* names = nullptr;
  ASSERT_EQ(ProPartMaterialsGet(handle(part), &names), PRO_TK_NO_ERROR);
  int count = 0;
  ProArraySizeGet(names, &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::u16string(names[0]), u"STEEL");
  EXPECT_EQ(std::u16string(names[1]), u"ALU");
  // The array is allocated by the call and belongs to the caller, so it is freed before the same
  // pointer is used for the next part.
  ProArrayFree(reinterpret_cast<void**>(&names));
  // A part without materials gives success and an empty array, not an error. A caller can read the
  // size without a special case but still has to free the array.
  ASSERT_EQ(ProPartMaterialsGet(handle(bare), &names), PRO_TK_NO_ERROR);
  ProArraySizeGet(names, &count);
  EXPECT_EQ(count, 0);
  ProArrayFree(reinterpret_cast<void**>(&names));
  EXPECT_EQ(ProPartMaterialsGet(handle(drawing), &names), PRO_TK_BAD_INPUTS);

  ProModelitem owner{};
  ASSERT_EQ(ProMdlToModelitem(handle(part), &owner), PRO_TK_NO_ERROR);
  ProParameter length{}, plain{};
  ASSERT_EQ(ProParameterInit(&owner, u"L", &length), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProParameterInit(&owner, u"N", &plain), PRO_TK_NO_ERROR);
  ProUnititem unit{};
  ASSERT_EQ(ProParameterUnitsGet(&length, &unit), PRO_TK_NO_ERROR);
  ProName name{};
  // The unit handle is itself a model item, so its name is read with the general name call. This
  // is how a sheet gets from a parameter to the text "mm".
  ASSERT_EQ(ProModelitemNameGet(&unit, name), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(name), u"mm");
  // N was stored without a unit, and that is reported as not found instead of as an empty unit.
  EXPECT_EQ(ProParameterUnitsGet(&plain, &unit), PRO_TK_E_NOT_FOUND);
  // A handle of the right type and owner whose id belongs to no unit. The name lookup has to
  // report this instead of returning a text.
  ProUnititem unknown{PRO_UNIT, 999999, handle(part)};
  EXPECT_EQ(ProModelitemNameGet(&unknown, name), PRO_TK_E_NOT_FOUND);
}

}  // namespace
