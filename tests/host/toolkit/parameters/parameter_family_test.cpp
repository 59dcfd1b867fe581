// The host's parameter changes and family tables: what a visit sees while it changes
// parameters, what creation and deletion refuse, cells and defaults, locks, and instance
// models whose changes end up in the generic's file.
#include <gtest/gtest.h>

#include "session/builder.h"
#include "session/model_files.h"
#include "support/test_support.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

// Each test starts from one generic part with a family table that has another table nested in its
// second instance. The helpers build the toolkit's descriptions of instances, columns and
// parameters from an owner and a name.
class ParameterFamilyTest : public zamtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    json driven = {{"name", "DRIVEN"}, {"type", "integer"}, {"value", 1}, {"driver", "relation"}};
    // BOLT_M8 has no cell for LEN and so falls back to the generic's 20.0. BOLT_M10 sets LEN to
    // 30.0 and has its own table, where BOLT_M10_L sets it to 60.0.
    host::Model& m =
        host::ModelBuilder(u"bolt", host::kPart)
            .content("parameters", {{{"name", "SIZE"}, {"type", "string"}, {"value", "M6"}},
                                    {{"name", "LEN"}, {"type", "real"}, {"value", 20.0}},
                                    driven})
            .content("familyTable",
                     {{"columns", {{{"name", "SIZE"}}, {{"name", "LEN"}}}},
                      {"instances",
                       {{{"name", "BOLT_M8"}, {"values", {{"SIZE", "M8"}}}},
                        {{"name", "BOLT_M10"},
                         {"values", {{"SIZE", "M10"}, {"LEN", 30.0}}},
                         {"familyTable",
                          {{"columns", {{{"name", "LEN"}}}},
                           {"instances", {{{"name", "BOLT_M10_L"}, {"values", {{"LEN", 60.0}}}}}}}}}}}})
            .add();
    // Three ways to the same model: the host object to check the stored content, the handle for
    // model calls and the item as owner in parameter calls.
    generic_ = &m;
    model_ = reinterpret_cast<ProMdl>(&m);
    ProMdlToModelitem(model_, &item_);
  }

  // The name is copied without a terminator into a zeroed structure, so it has to be shorter than
  // the field. The owner is the model whose table has the row, which for a nested instance is the
  // instance model.
  ProFaminstance instance(ProMdl owner, const std::u16string& name) {
    ProFaminstance i{};
    std::copy(name.begin(), name.end(), i.name);
    i.owner = owner;
    return i;
  }
  ProFamtableItem column(ProMdl owner, const std::u16string& name) {
    ProFamtableItem c{};
    c.type = PRO_FAM_USER_PARAM;
    std::copy(name.begin(), name.end(), c.string);
    c.owner = owner;
    return c;
  }
  // A parameter that cannot be found fails the test but does not stop it; the caller still gets
  // the structure back.
  ProParameter parameterOf(ProMdl owner, const char16_t* name) {
    ProModelitem item{};
    ProMdlToModelitem(owner, &item);
    ProParameter p{};
    EXPECT_EQ(ProParameterInit(&item, name, &p), PRO_TK_NO_ERROR);
    return p;
  }

  host::Model* generic_ = nullptr;
  ProMdl model_ = nullptr;
  ProModelitem item_{};
};

TEST_F(ParameterFamilyTest, AVisitWalksTheNamesItStartedWith) {
  struct Seen {
    std::vector<std::u16string> names;
  } seen;
  // The action captures nothing, since the toolkit takes a plain function pointer. What it has
  // seen therefore travels through the data pointer.
  auto action = [](ProParameter* p, ProError, ProAppData data) -> ProError {
    auto* s = static_cast<Seen*>(data);
    s->names.emplace_back(p->id);
    // The changes are made during the first call and not repeated, or a later call would try to
    // create NEW again.
    if (s->names.size() == 1) {
      // Deletes LEN and creates NEW while the visit runs.
      ProParameter len{};
      ProParameterInit(&p->owner, u"LEN", &len);
      ProParameterDelete(&len);
      ProParamvalue v{};
      ProParamvalueSet(&v, u"x", PRO_PARAM_STRING);
      ProParameterWithUnitsCreate(&p->owner, u"NEW", &v, nullptr, nullptr);
    }
    return PRO_TK_NO_ERROR;
  };
  EXPECT_EQ(ProParameterVisit(&item_, nullptr, action, &seen), PRO_TK_NO_ERROR);
  // SIZE comes first and its call deletes LEN and creates NEW. LEN is then skipped because it no
  // longer exists, and NEW is left out because it was not there when the visit began.
  EXPECT_EQ(seen.names, (std::vector<std::u16string>{u"SIZE", u"DRIVEN"}));

  host::Model& empty = host::ModelBuilder(u"empty", host::kPart).add();
  ProModelitem none{};
  ProMdlToModelitem(reinterpret_cast<ProMdl>(&empty), &none);
  // A model without parameters is reported as not found, not as a visit that succeeded with no
  // calls.
  EXPECT_EQ(ProParameterVisit(&none, nullptr, action, &seen), PRO_TK_E_NOT_FOUND);
}

TEST_F(ParameterFamilyTest, CreationDeletionAndWritesRefuseWhatTheyCannotDo) {
  ProParamvalue text{};
  ASSERT_EQ(ProParamvalueSet(&text, u"v", PRO_PARAM_STRING), PRO_TK_NO_ERROR);
  // Refused are an empty name, a leading digit, a blank, a hyphen and a name of 33 characters.
  for (const char16_t* bad : {u"", u"9LIVES", u"A B", u"FAILURE-1",
                              u"ABCDEFGHIJKLMNOPQRSTUVWXYZ_123456"})
    EXPECT_EQ(ProParameterWithUnitsCreate(&item_, bad, &text, nullptr, nullptr), PRO_TK_BAD_INPUTS);
  // Differs from the existing SIZE in case alone, so the name is taken.
  EXPECT_EQ(ProParameterWithUnitsCreate(&item_, u"size", &text, nullptr, nullptr), PRO_TK_E_FOUND);
  // A text value of 81 characters is too long and is refused when the value is set, before any
  // parameter is involved.
  EXPECT_EQ(ProParamvalueSet(&text, std::u16string(81, u'x').c_str(), PRO_PARAM_STRING),
            PRO_TK_BAD_INPUTS);

  ProParameter driven = parameterOf(model_, u"DRIVEN");
  ProParameterDriver driver{};
  ASSERT_EQ(ProParameterDrivertypeGet(&driven, &driver), PRO_TK_NO_ERROR);
  EXPECT_EQ(driver, PRO_PARAMDRIVER_RELATION);
  ProParamvalue two{};
  const int value = 2;
  ProParamvalueSet(&two, &value, PRO_PARAM_INTEGER);
  // A relation drives this parameter, so it can be neither written nor deleted from outside.
  EXPECT_EQ(ProParameterValueWithUnitsSet(&driven, &two, nullptr), PRO_TK_CANT_MODIFY);
  EXPECT_EQ(ProParameterDelete(&driven), PRO_TK_CANT_MODIFY);

  ProParameter size = parameterOf(model_, u"SIZE");
  // SIZE holds a text. An integer is refused and not converted.
  EXPECT_EQ(ProParameterValueWithUnitsSet(&size, &two, nullptr), PRO_TK_INVALID_TYPE);

  // Deleting a column parameter takes its column and cells with it, nested ones too.
  ProParameter len = parameterOf(model_, u"LEN");
  ASSERT_EQ(ProParameterDelete(&len), PRO_TK_NO_ERROR);
  const json& table = generic_->content["familyTable"];
  // SIZE remains as the one column. The nested table had LEN as its single column and is left with
  // none.
  EXPECT_EQ(table["columns"].size(), 1u);
  EXPECT_FALSE(table["instances"][1]["values"].contains("LEN"));
  EXPECT_TRUE(table["instances"][1]["familyTable"]["columns"].empty());
}

TEST_F(ParameterFamilyTest, CellsDefaultsAndLocks) {
  ProFaminstance m8 = instance(model_, u"BOLT_M8");
  ProFamtableItem len = column(model_, u"LEN");
  ProBoolean isDefault = PRO_B_FALSE;
  // BOLT_M8 has no cell in the LEN column. That counts as the default, and reading the value gives
  // the generic's 20.0 instead of an error.
  ASSERT_EQ(ProFaminstanceFamtableItemIsDefault(&m8, &len, &isDefault), PRO_TK_NO_ERROR);
  EXPECT_EQ(isDefault, PRO_B_TRUE);
  ProParamvalue v{};
  ASSERT_EQ(ProFaminstanceValueGet(&m8, &len, &v), PRO_TK_NO_ERROR);
  EXPECT_EQ(v.value.d_val, 20.0);

  ProFamtableItem missing = column(model_, u"NOPE");
  EXPECT_EQ(ProFaminstanceValueGet(&m8, &missing, &v), PRO_TK_E_NOT_FOUND);

  // The lock protects the cells of the row: the same write fails while it is on and succeeds once
  // it is taken off.
  ASSERT_EQ(ProFaminstanceLock(&m8, PRO_B_TRUE), PRO_TK_NO_ERROR);
  int locked = 0;
  ASSERT_EQ(ProFaminstanceCheck(&m8, &locked), PRO_TK_NO_ERROR);
  EXPECT_EQ(locked, 1);
  const double d = 25.0;
  ProParamvalueSet(&v, &d, PRO_PARAM_DOUBLE);
  EXPECT_EQ(ProFaminstanceValueSet(&m8, &len, &v), PRO_TK_CANT_MODIFY);
  ProFaminstanceLock(&m8, PRO_B_FALSE);
  ASSERT_EQ(ProFaminstanceValueSet(&m8, &len, &v), PRO_TK_NO_ERROR);
  // The write creates the cell that was absent, so from now on the row has its own LEN.
  EXPECT_EQ(generic_->content["familyTable"]["instances"][0]["values"]["LEN"], 25.0);

  ProFamtable table{};
  ASSERT_EQ(ProFamtableInit(model_, &table), PRO_TK_NO_ERROR);
  ProFamtableItem size = column(model_, u"SIZE");
  // SIZE is a column already. A name that is no parameter of the model cannot become a column at
  // all.
  EXPECT_EQ(ProFamtableItemAdd(&table, &size), PRO_TK_E_FOUND);
  ProFamtableItem unknown = column(model_, u"UNKNOWN");
  EXPECT_EQ(ProFamtableItemAdd(&table, &unknown), PRO_TK_E_NOT_FOUND);
}

TEST_F(ParameterFamilyTest, InstanceModelsWriteIntoTheGenericsFile) {
  ProFaminstance m10 = instance(model_, u"BOLT_M10");
  ProMdl m10Model = nullptr;
  // Asking twice for the same instance must give the same model, or changes made through one
  // handle would not be seen through the other.
  ASSERT_EQ(ProFaminstanceRetrieve(&m10, &m10Model), PRO_TK_NO_ERROR);
  ProMdl again = nullptr;
  ASSERT_EQ(ProFaminstanceRetrieve(&m10, &again), PRO_TK_NO_ERROR);
  EXPECT_EQ(again, m10Model);

  ProParameter len = parameterOf(m10Model, u"LEN");
  ProParamvalue v{};
  ASSERT_EQ(ProParameterScaledvalueGet(&len, &v), PRO_TK_NO_ERROR);
  // The instance model takes LEN from its row, 30.0, and not the generic's 20.0.
  EXPECT_EQ(v.value.d_val, 30.0);
  ProParameter size = parameterOf(m10Model, u"SIZE");
  ProParamvalueSet(&v, u"M10X", PRO_PARAM_STRING);
  // Writing a parameter of the instance model must change the cell in the generic's table, which
  // is checked further down.
  ASSERT_EQ(ProParameterValueWithUnitsSet(&size, &v, nullptr), PRO_TK_NO_ERROR);

  // The nested instance, through the instance model's own table.
  ProFaminstance longer = instance(m10Model, u"BOLT_M10_L");
  ProFamtableItem lenColumn = column(m10Model, u"LEN");
  const double d = 65.0;
  ProParamvalueSet(&v, &d, PRO_PARAM_DOUBLE);
  ASSERT_EQ(ProFaminstanceValueSet(&longer, &lenColumn, &v), PRO_TK_NO_ERROR);
  // The instance model is erased before the checks. What is found afterwards must therefore be in
  // the generic itself; the handles taken from the instance model are no longer used.
  ASSERT_EQ(ProMdlErase(m10Model), PRO_TK_NO_ERROR);

  // Both changes are in row 1: the text in its own cell and the 65.0 one table deeper.
  const json& row = generic_->content["familyTable"]["instances"][1];
  EXPECT_EQ(row["values"]["SIZE"], "M10X");
  EXPECT_EQ(row["familyTable"]["instances"][0]["values"]["LEN"], 65.0);

  // Saving the generic is enough to store the changes of its instances. The file is read back from
  // the generic's origin folder or, if that is empty, from the working directory.
  ASSERT_EQ(ProMdlSave(model_), PRO_TK_NO_ERROR);
  const auto saved = host::loadModelFile(generic_->originFolder.empty()
                                             ? host::session().workingDirectory
                                             : generic_->originFolder,
                                         "bolt.prt", nullptr);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->content["familyTable"]["instances"][1]["familyTable"]["instances"][0]["values"]
                           ["LEN"],
            65.0);
  ProFaminstance unknown = instance(model_, u"BOLT_M99");
  ProMdl none = nullptr;
  EXPECT_EQ(ProFaminstanceRetrieve(&unknown, &none), PRO_TK_E_NOT_FOUND);
}

}  // namespace
