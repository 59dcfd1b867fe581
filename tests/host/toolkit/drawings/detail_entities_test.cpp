// The host's symbol definitions made by the toolkit, and the line entities drawn into
// them: what they refuse, what they keep, and what a saved drawing holds of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "session/builder.h"
#include "support/test_support.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

// Gives each test a drawing with two sheets, A3 and A4, so sheet 3 is the first one that does not
// exist. model_ and drawing_ are the same object, seen as the host's model and as the toolkit's
// handle, which lets a test make calls through one and inspect the content through the other.
class HostDetailEntitiesTest : public zamtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    host::session().workingDirectory = temp_.path();
    model_ = &host::ModelBuilder(u"plan", host::kDrawing)
                  .content("sheets", json::array({{{"size", "A3"}}, {{"size", "A4"}}}))
                  .add();
    drawing_ = reinterpret_cast<ProDrawing>(model_);
  }
  // Makes a definition from a path and returns the status of the create call, which is where the
  // tests expect a bad path to be refused. The data record is freed on success and failure alike.
  ProError create(const std::u16string& path, ProDtlsymdef* symdef) {
    ProDtlsymdefdata data = nullptr;
    EXPECT_EQ(ProDtlsymdefdataAlloc(drawing_, &data), PRO_TK_NO_ERROR);
    ProDtlsymdefdataPathSet(data, path.c_str());
    const ProError status = ProDtlsymdefCreate(drawing_, data, symdef);
    ProDtlsymdefdataFree(data);
    return status;
  }
  // A line record in the background view of `sheet`.
  ProDtlentitydata line(int sheet, const ProPoint3d from, const ProPoint3d to) {
    // The caller owns the returned record and has to free it. The curve is freed here once it is
    // set, so the record must not depend on it afterwards.
    ProDtlentitydata data = nullptr;
    EXPECT_EQ(ProDtlentitydataAlloc(drawing_, &data), PRO_TK_NO_ERROR);
    ProCurvedata* curve = nullptr;
    ProCurvedataAlloc(&curve);
    EXPECT_EQ(ProLinedataInit(from, to, curve), PRO_TK_NO_ERROR);
    EXPECT_EQ(ProDtlentitydataCurveSet(data, curve), PRO_TK_NO_ERROR);
    ProCurvedataFree(curve);
    ProView view = nullptr;
    EXPECT_EQ(ProDrawingBackgroundViewGet(drawing_, sheet, &view), PRO_TK_NO_ERROR);
    ProDtlentitydataViewSet(data, view);
    return data;
  }
  host::Model* model_ = nullptr;
  ProDrawing drawing_ = nullptr;
};

TEST_F(HostDetailEntitiesTest, DefinitionsAreMadeByNameOnceAndDeletedWithTheirInstances) {
  ProDtlsymdef code = nullptr;
  ASSERT_EQ(create(u"/somewhere/Code", &code), PRO_TK_NO_ERROR);
  // The folders of the path are dropped and the name keeps its letter case, although names are
  // compared without it.
  EXPECT_EQ(model_->content["symbolDefinitions"][0]["name"], "Code");
  EXPECT_EQ(model_->content["symbolDefinitions"][0]["entities"], json::array());
  ProDtlsymdef again = nullptr;
  EXPECT_EQ(create(u"CODE", &again), PRO_TK_E_FOUND) << "one name names one definition, without case";
  EXPECT_EQ(create(u"", &again), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(create(std::u16string(32, u'N'), &again), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(create(u"folder/", &again), PRO_TK_BAD_INPUTS) << "a path without a name";

  ProDtlsymdef other = nullptr;
  ASSERT_EQ(create(u"OTHER", &other), PRO_TK_NO_ERROR);
  // The instances are written straight into the content. Code has id 1 and OTHER id 2, so deleting
  // Code must take instances 1 and 3, on both sheets, and leave 2.
  model_->content["symbols"] = json::parse(R"([{"id": 1, "definition": 1, "sheet": 1},
                                               {"id": 2, "definition": 2, "sheet": 1},
                                               {"id": 3, "definition": 1, "sheet": 2}])");
  ASSERT_EQ(ProDtlsymdefDelete(&code), PRO_TK_NO_ERROR);
  EXPECT_EQ(model_->content["symbols"], json::parse(R"([{"id": 2, "definition": 2, "sheet": 1}])"));
  ASSERT_EQ(model_->content["symbolDefinitions"].size(), 1u);
  EXPECT_EQ(model_->content["symbolDefinitions"][0]["name"], "OTHER");
  EXPECT_EQ(ProDtlsymdefDelete(&code), PRO_TK_BAD_INPUTS) << "a deleted definition is gone";

  host::Model& part = host::ModelBuilder(u"bolt", host::kPart).add();
  ProDtlsymdefdata data = nullptr;
  // Only drawings take symbol definitions, so a part is refused as early as the record's
  // allocation.
  EXPECT_EQ(ProDtlsymdefdataAlloc(reinterpret_cast<ProMdl>(&part), &data), PRO_TK_BAD_INPUTS);
}

TEST_F(HostDetailEntitiesTest, LinesAreKeptInTheDefinitionAndSavedWithTheDrawing) {
  ProDtlsymdef code = nullptr;
  ASSERT_EQ(create(u"CODE", &code), PRO_TK_NO_ERROR);
  const ProPoint3d a = {1, 2, 0}, b = {1, 3.5, 0};
  ProDtlentitydata data = line(2, a, b);
  ProColor colour{};
  colour.method = PRO_COLOR_METHOD_TYPE;
  colour.value.type = 5;
  ASSERT_EQ(ProDtlentitydataColorSet(data, &colour), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDtlentitydataWidthSet(data, 0.25), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDtlentitydataConstructionSet(data, PRO_B_FALSE), PRO_TK_NO_ERROR);
  ProDtlentity entity{};
  ASSERT_EQ(ProDtlentityCreate(drawing_, code, data, &entity), PRO_TK_NO_ERROR);
  // The same record is changed and used again. The first line must keep its own colour and
  // construction flag, so creating an entity has to copy the values out of the record.
  colour.method = PRO_COLOR_METHOD_DEFAULT;
  ProDtlentitydataColorSet(data, &colour);
  ProDtlentitydataConstructionSet(data, PRO_B_TRUE);
  // The place for the new entity is optional; a null there still creates the line.
  ASSERT_EQ(ProDtlentityCreate(drawing_, code, data, nullptr), PRO_TK_NO_ERROR);
  ProDtlentitydataFree(data);
  EXPECT_EQ(entity.type, PRO_DRAW_ENTITY);
  EXPECT_EQ(entity.id, 1);

  ASSERT_EQ(ProMdlSave(drawing_), PRO_TK_NO_ERROR);
  // Erasing the drawing first makes the retrieve read the file, so the comparison below covers
  // what was saved and not what was in memory.
  ASSERT_EQ(ProMdlErase(drawing_), PRO_TK_NO_ERROR);
  ProMdl again = nullptr;
  ASSERT_EQ(ProMdlRetrieve(u"PLAN", PRO_MDL_DRAWING, &again), PRO_TK_NO_ERROR);
  const json& saved = reinterpret_cast<host::Model*>(again)->content["symbolDefinitions"][0]["entities"];
  // The points lose their third coordinate. The second line has no colour value, although the 5
  // was still in the struct, because the default method does not use one.
  EXPECT_EQ(saved, json::parse(R"([
    {"id": 1, "type": "line", "from": [1.0, 2.0], "to": [1.0, 3.5], "width": 0.25,
     "color": {"method": 1, "value": 5}, "sheet": 2, "construction": false},
    {"id": 2, "type": "line", "from": [1.0, 2.0], "to": [1.0, 3.5], "width": 0.25,
     "color": {"method": 0}, "sheet": 2, "construction": true}])"));
}

TEST_F(HostDetailEntitiesTest, RecordsAndLinesThatCannotBeDrawnAreRefused) {
  ProDtlsymdef code = nullptr;
  ASSERT_EQ(create(u"CODE", &code), PRO_TK_NO_ERROR);
  const ProPoint3d a = {0, 0, 0}, b = {0, 1, 0};
  const ProPoint3d infinite = {0, std::numeric_limits<double>::infinity(), 0};
  ProCurvedata* curve = nullptr;
  ASSERT_EQ(ProCurvedataAlloc(&curve), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProLinedataInit(a, infinite, curve), PRO_TK_BAD_INPUTS);
  ProDtlentitydata data = nullptr;
  ASSERT_EQ(ProDtlentitydataAlloc(drawing_, &data), PRO_TK_NO_ERROR);
  // The refused endpoint left the curve without a line, so the record must not accept it either.
  EXPECT_EQ(ProDtlentitydataCurveSet(data, curve), PRO_TK_BAD_INPUTS) << "no line yet";
  ProCurvedataFree(curve);

  ProColor colour{};
  // A colour type is refused on both sides of its range, at -1 and at 16, an index when negative,
  // and method 7 because it is no known method.
  struct ColourCase {
    ProColormethod method;
    int type;
  } colours[] = {{PRO_COLOR_METHOD_TYPE, 16}, {PRO_COLOR_METHOD_TYPE, -1}, {PRO_COLOR_METHOD_INDEX, -1}, {7, 0}};
  for (const auto& c : colours) {
    colour.method = c.method;
    colour.value.type = c.type;
    EXPECT_EQ(ProDtlentitydataColorSet(data, &colour), PRO_TK_BAD_INPUTS) << c.method << " " << c.type;
  }
  EXPECT_EQ(ProDtlentitydataWidthSet(data, -0.1), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProDtlentityCreate(drawing_, code, data, nullptr), PRO_TK_BAD_INPUTS) << "no line";
  ProDtlentitydataFree(data);

  // This record is complete and valid, so each refusal below has just one cause.
  data = line(1, a, b);
  EXPECT_EQ(ProDtlentityCreate(drawing_, nullptr, data, nullptr), PRO_TK_BAD_INPUTS) << "only into definitions";
  // A view handle here is a number in the place of a pointer, and a background view is the negated
  // sheet number. So -3 means sheet 3 of a drawing with two, and the positive 5 further down is no
  // background view at all.
  ProDtlentitydataViewSet(data, reinterpret_cast<ProView>(static_cast<intptr_t>(-3)));
  EXPECT_EQ(ProDtlentityCreate(drawing_, code, data, nullptr), PRO_TK_BAD_INPUTS) << "a sheet the drawing lacks";
  ProDtlentitydataViewSet(data, reinterpret_cast<ProView>(static_cast<intptr_t>(5)));
  EXPECT_EQ(ProDtlentityCreate(drawing_, code, data, nullptr), PRO_TK_BAD_INPUTS) << "no background view";
  ProView view = nullptr;
  EXPECT_EQ(ProDrawingBackgroundViewGet(drawing_, 3, &view), PRO_TK_BAD_INPUTS);
  // The view is made valid again first, so that the deleted definition is the only thing left to
  // refuse.
  ProDrawingBackgroundViewGet(drawing_, 1, &view);
  ProDtlentitydataViewSet(data, view);
  ProDtlsymdefDelete(&code);
  EXPECT_EQ(ProDtlentityCreate(drawing_, code, data, nullptr), PRO_TK_BAD_INPUTS) << "a deleted definition";
  ProDtlentitydataFree(data);
}

}  // namespace
