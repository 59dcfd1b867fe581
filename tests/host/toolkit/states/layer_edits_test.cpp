// Making, renaming, filling and deleting layers, their display status and layer states;
// deleting and activating combined states and activating style states, in the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/builder.h"
#include "support/model_content.h"
#include "support/model_handle.h"
#include "support/test_support.h"
#include "toolkit/states/combined_states.h"
#include "toolkit/states/layers.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

using zamtest::handle;

// Allocates a ProArray with room for the given values and copies them in. The calls that take such
// an array are given no separate count, so a plain C array would not do. The caller ends its life
// with release().
template <typename T>
T* array(std::initializer_list<T> values) {
  void* a = nullptr;
  EXPECT_EQ(ProArrayAlloc(static_cast<int>(values.size()), sizeof(T), 1, &a), PRO_TK_NO_ERROR);
  T* out = static_cast<T*>(a);
  int i = 0;
  for (const T& v : values) out[i++] = v;
  return out;
}

// ProArrayFree takes the address of a void pointer, hence the local copy. The caller's own pointer
// is not cleared, so it must be given a new array before it is used again.
template <typename T>
void release(T* a) {
  void* p = a;
  ProArrayFree(&p);
}

// Both layers are written without an id and are addressed by their place in the list, counted from
// 1: A is 1 and KEPT is 2. The tests build their handles from these numbers, so a layer put in
// front would shift them.
class LayerEditTest : public zamtest::HostTest {
 protected:
  // Built after the session is reset for the test.
  void SetUp() override {
    zamtest::HostTest::SetUp();
    m_ = &host::ModelBuilder(u"ASM", host::kAssembly)
              .content("layers", json::array({{{"name", "A"}, {"items", json::array()}},
                                              {{"name", "KEPT"}, {"deletable", false}}}))
              .add();
    model_ = handle(*m_);
  }
  host::Model* m_ = nullptr;
  ProMdl model_ = nullptr;
};

// The steps build on each other: B is made, renamed to BB, put into A as an item and then deleted,
// and A must lose that item with it.
TEST_F(LayerEditTest, LayersAreMadeRenamedFilledAndDeleted) {
  ProLayer b{};
  ProName name{u"B"};
  EXPECT_EQ(ProLayerCreate(model_, name, &b), PRO_TK_NO_ERROR);
  ProName taken{u"a"};
  // The name "a" collides with layer A because case does not count. The output pointer may be null
  // when the caller does not want the handle.
  EXPECT_EQ(ProLayerCreate(model_, taken, nullptr), PRO_TK_E_FOUND);
  ProName empty{};
  EXPECT_EQ(ProLayerCreate(model_, empty, nullptr), PRO_TK_BAD_INPUTS);

  // A rename passes the same duplicate check as a creation.
  EXPECT_EQ(ProModelitemNameSet(&b, taken), PRO_TK_E_FOUND);
  ProName renamed{u"BB"};
  EXPECT_EQ(ProModelitemNameSet(&b, renamed), PRO_TK_NO_ERROR);
  EXPECT_EQ(zamtest::entryNames(*m_, "layers"), (std::vector<std::string>{"A", "KEPT", "BB"}));

  ProLayer a{PRO_LAYER, 1, model_};
  ProLayerItem item{};
  // An item is a type and an id with its owner, so a layer can itself be an item of another layer.
  // Here it stands for b, which is why A takes it and b refuses it.
  EXPECT_EQ(ProLayerItemInit(PRO_LAYER, b.id, model_, &item), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProLayerItemAdd(&a, &item), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProLayerItemAdd(&a, &item), PRO_TK_E_FOUND);
  EXPECT_EQ(ProLayerItemAdd(&b, &item), PRO_TK_BAD_INPUTS) << "not on itself";
  ProLayerItem* items = nullptr;
  int count = 0;
  ASSERT_EQ(ProLayerItemsGet(&a, &items, &count), PRO_TK_NO_ERROR);
  EXPECT_EQ(count, 1);
  release(items);

  EXPECT_EQ(ProLayerDelete(&b), PRO_TK_NO_ERROR);
  // The handle b still carries the old id, which names no layer any more, so a second delete is
  // told apart from a failed one.
  EXPECT_EQ(ProLayerDelete(&b), PRO_TK_E_NOT_FOUND);
  ASSERT_EQ(ProLayerItemsGet(&a, &items, &count), PRO_TK_NO_ERROR);
  EXPECT_EQ(count, 0) << "a deleted layer is no member any more";
  release(items);
  ProLayer kept{PRO_LAYER, 2, model_};
  EXPECT_EQ(ProLayerDelete(&kept), PRO_TK_CANT_MODIFY);
  // The name B is free again at this point, since its layer became BB and was deleted. The error
  // can therefore come only from the injected failure.
  host::injectFailure("ProLayerCreate", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(ProLayerCreate(model_, name, nullptr), PRO_TK_GENERAL_ERROR);
}

// The save compares the present status with the one last saved and does not merely note that a set
// call happened. Blank is saved, then normal and blank are set in turn: two calls, but no
// difference, so there is nothing to save.
TEST_F(LayerEditTest, DisplayStatusSavesOnlyAChange) {
  ProLayer a{PRO_LAYER, 1, model_};
  EXPECT_EQ(ProLayerDisplaystatusSave(model_), PRO_TK_NO_CHANGE);
  // The cast gets a 4 past the enum type, so the call itself has to refuse the value.
  EXPECT_EQ(ProLayerDisplaystatusSet(&a, static_cast<ProLayerDisplay>(4)), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProLayerDisplaystatusSet(&a, PRO_LAYER_TYPE_BLANK), PRO_TK_NO_ERROR);
  ProLayerDisplay status{};
  EXPECT_EQ(ProLayerDisplaystatusGet(&a, &status), PRO_TK_NO_ERROR);
  EXPECT_EQ(status, PRO_LAYER_TYPE_BLANK);
  EXPECT_EQ(ProLayerDisplaystatusSave(model_), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProLayerDisplaystatusSave(model_), PRO_TK_NO_CHANGE);
  EXPECT_EQ(ProLayerDisplaystatusSet(&a, PRO_LAYER_TYPE_NORMAL), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProLayerDisplaystatusSet(&a, PRO_LAYER_TYPE_BLANK), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProLayerDisplaystatusSave(model_), PRO_TK_NO_CHANGE) << "back where the save left it";
}

TEST_F(LayerEditTest, LayerStatesHoldLayersWithAStatusAndActivateThem) {
  ProLayer a{PRO_LAYER, 1, model_};
  ProLayerstate s{};
  ProName name{u"S"};
  // The two arrays run in parallel: displays[i] is the status for layers[i]. Both hold one element
  // and are used again for the additions below.
  ProLayer* layers = array({a});
  ProLayerDisplay* displays = array({PRO_LAYER_TYPE_BLANK});
  EXPECT_EQ(ProLayerstateCreate(model_, name, layers, displays, nullptr, &s), PRO_TK_NO_ERROR);
  // The name S is taken, and that decides the answer even though no layers are passed.
  EXPECT_EQ(ProLayerstateCreate(model_, name, nullptr, nullptr, nullptr, nullptr), PRO_TK_E_FOUND);
  EXPECT_EQ(ProLayerstateLayerAdd(&s, layers, displays), PRO_TK_E_FOUND);
  ProLayer kept{PRO_LAYER, 2, model_};
  // Overwriting the slot turns the same arrays into a request for KEPT, which the state does not
  // hold yet.
  layers[0] = kept;
  EXPECT_EQ(ProLayerstateLayerAdd(&s, layers, displays), PRO_TK_NO_ERROR);
  layers[0] = ProLayer{PRO_LAYER, 77, model_};
  EXPECT_EQ(ProLayerstateLayerAdd(&s, layers, displays), PRO_TK_E_NOT_FOUND);
  release(layers);
  release(displays);

  EXPECT_EQ(ProLayerstateActivate(&s), PRO_TK_NO_ERROR);
  EXPECT_TRUE(m_->content["layerStates"][0].value("active", false));
  // Index 1 is KEPT, which joined the state after its creation. Its blank status shows that
  // activation also reaches layers added later.
  EXPECT_EQ(m_->content["layers"][1].value("status", 0), PRO_LAYER_TYPE_BLANK);
  EXPECT_EQ(ProLayerstateDelete(&s), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProLayerstateActivate(&s), PRO_TK_E_NOT_FOUND);
  EXPECT_TRUE(zamtest::entryNames(*m_, "layerStates").empty());
}

}  // namespace

namespace {

// ONE and TWO have no ids and count as 1 and 2. WIRE has the id 4 although it is the first style,
// so a lookup that took the position for the id would fail.
class CombinedStateEditTest : public zamtest::HostTest {
 protected:
  void SetUp() override {
    zamtest::HostTest::SetUp();
    m_ = &host::ModelBuilder(u"ASM", host::kAssembly)
              .content("combinedStates", json::array({{{"name", "ONE"}}, {{"name", "TWO"}}}))
              .content("activeCombinedState", "TWO")
              .content("styleStates", json::array({{{"name", "WIRE"}, {"id", 4}}}))
              .add();
    model_ = handle(*m_);
  }
  host::Model* m_ = nullptr;
  ProMdl model_ = nullptr;
};

TEST_F(CombinedStateEditTest, TheActiveStateIsKeptAndStylesFoundByIdOrName) {
  ProCombstate one{PRO_COMBINED_STATE, 1, model_}, two{PRO_COMBINED_STATE, 2, model_};
  // TWO is the active state and cannot be deleted. Once ONE has been activated, the same call
  // succeeds.
  EXPECT_EQ(ProCombstateDelete(&two), PRO_TK_E_BUSY);
  EXPECT_EQ(ProCombstateActivate(&one), PRO_TK_NO_ERROR);
  EXPECT_EQ(m_->content.value("activeCombinedState", ""), "ONE");
  EXPECT_EQ(ProCombstateDelete(&two), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProCombstateDelete(&two), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(zamtest::entryNames(*m_, "combinedStates"), (std::vector<std::string>{"ONE"}));

  ProCompdisplay style{};
  EXPECT_EQ(ProCompdisplayInit(model_, nullptr, 4, &style), PRO_TK_NO_ERROR);
  // With -1 as the id the name decides, in any case; the call above passes no name and lets the id
  // decide.
  EXPECT_EQ(ProCompdisplayInit(model_, u"wire", -1, &style), PRO_TK_NO_ERROR);
  EXPECT_EQ(style.id, 4);
  EXPECT_EQ(ProCompdisplayInit(model_, u"NONE", -1, &style), PRO_TK_E_NOT_FOUND);
  // The failed lookup of NONE must have left the handle alone, because WIRE is expected to become
  // active through it.
  EXPECT_EQ(ProCompdisplayActivate(&style, 0), PRO_TK_NO_ERROR);
  EXPECT_EQ(m_->content.value("activeStyleState", ""), "WIRE");
}

}  // namespace

namespace {

TEST_F(CombinedStateEditTest, CombinedStatesAreMadeOverReferencesOfTheirModel) {
  // The lists are put straight into the content after the model was added. Their entries have no
  // ids, so FRONT and RED each count as 1 in their own list.
  m_->content["savedViews"] = json::parse(R"([{"name":"FRONT","alternativeName":"F_LINE"}])");
  m_->content["appearanceStates"] = json::parse(R"([{"name":"RED"}])");
  int view = 0;
  // F_LINE is the alternative name of the view, not its name, and the answer is the position of
  // FRONT.
  EXPECT_EQ(ProViewIdFromNameLineGet(model_, u"F_LINE", &view), PRO_TK_NO_ERROR);
  EXPECT_EQ(view, 1);
  EXPECT_EQ(ProViewIdFromNameLineGet(model_, u"BACK", &view), PRO_TK_E_NOT_FOUND);
  int visited = 0;
  // The lambda captures nothing, so it converts to the plain function pointer the visit needs; the
  // counter travels through the application data pointer instead.
  const ProModelitemVisitAction count = [](ProModelitem*, ProError, ProAppData d) -> ProError {
    ++*static_cast<int*>(d);
    return PRO_TK_NO_ERROR;
  };
  EXPECT_EQ(ProSolidApprnstateVisit(model_, count, nullptr, &visited), PRO_TK_NO_ERROR);
  EXPECT_EQ(visited, 1);

  ProName name{u"NEW"};
  ProCombstate state{};
  ProModelitem* refs = array({ProModelitem{PRO_VIEW, 1, model_}, ProModelitem{PRO_STYLE_STATE, 4, model_}});
  EXPECT_EQ(ProMdlCombStateCreate(model_, name, refs, 1, PRO_B_FALSE, &state), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProMdlCombStateCreate(model_, name, refs, 1, PRO_B_FALSE, nullptr), PRO_TK_E_FOUND);
  ProName other{u"OTHER"};
  // RED is the single appearance state, so 9 names nothing. A feature, tried next, is refused for
  // its kind and gets a different error.
  refs[1] = ProModelitem{PRO_APPEARANCE_STATE, 9, model_};
  EXPECT_EQ(ProMdlCombStateCreate(model_, other, refs, 0, PRO_B_FALSE, nullptr), PRO_TK_E_NOT_FOUND);
  refs[1] = ProModelitem{PRO_FEATURE, 1, model_};
  EXPECT_EQ(ProMdlCombStateCreate(model_, other, refs, 0, PRO_B_FALSE, nullptr), PRO_TK_INVALID_TYPE);
  release(refs);
  EXPECT_EQ(ProMdlCombStateCreate(model_, other, nullptr, 0, PRO_B_FALSE, nullptr), PRO_TK_BAD_INPUTS);

  EXPECT_EQ(ProCombstateAnnotationsAndSupplGeomStateSet(&state, PRO_B_TRUE, PRO_B_FALSE), PRO_TK_NO_ERROR);
  // The references are stored with the names found for their ids, 1 giving FRONT and 4 giving
  // WIRE. The new entry has the id 3, after the positions of ONE and TWO.
  EXPECT_EQ(m_->content["combinedStates"][2], json::parse(R"({"id":3,"name":"NEW","references":[
      {"kind":"view","id":1,"name":"FRONT"},{"kind":"styleState","id":4,"name":"WIRE"}],
      "crossSectionVisibility":1,"exploded":false,"annotations":true,"supplementaryGeometry":false})"));
}

}  // namespace
