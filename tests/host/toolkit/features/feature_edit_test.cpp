// Feature names, suppression, order and the items of datum planes in the host.
#include <gtest/gtest.h>

#include <vector>

#include "session/builder.h"
#include "support/test_support.h"
#include "toolkit/toolkit.h"

namespace {

// Feature calls of the toolkit run here against a part built in memory, whose address is cast to
// the ProMdl or ProSolid handle the calls expect. After a call the tests read the same model
// directly, so they see the change itself and not only the returned status. The part has five
// features with ids 1 to 5, so the feature with id n sits at index n - 1 until something reorders
// it. The creation tests further down add helpers that build an element tree and pass it to the
// host.
class FeatureEditTest : public zamtest::HostTest {
 protected:
  // Feature 3 alone has type 923, the datum plane the surface lookups need; the others are 917.
  host::Model& part() {
    return host::ModelBuilder(u"block", host::kPart)
        .feature(1, 917, u"A")
        .feature(2, 917, u"B")
        .feature(3, 923, u"C")
        .feature(4, 917, u"D")
        .feature(5, 917, u"E")
        .add();
  }
  static std::vector<int> order(const host::Model& m) {
    std::vector<int> ids;
    for (const auto& f : m.features) ids.push_back(f.id);
    return ids;
  }
};

// Positions count from 1 in the finished list. Moving {1, 2} to 4 leaves 3, 4, 5 and appends the
// pair, while position 5 would need a sixth place and is refused.
TEST_F(FeatureEditTest, ReorderPutsTheFirstMovedFeatureAtThePosition) {
  struct Case {
    std::vector<int> ids;
    int position;
    ProError status;
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      {{5}, 2, PRO_TK_NO_ERROR, {1, 5, 2, 3, 4}},
      {{1}, 2, PRO_TK_NO_ERROR, {2, 1, 3, 4, 5}},
      {{4, 2}, 1, PRO_TK_NO_ERROR, {4, 2, 1, 3, 5}},
      {{1, 2}, 4, PRO_TK_NO_ERROR, {3, 4, 5, 1, 2}},
      {{1, 2}, 5, PRO_TK_BAD_INPUTS, {1, 2, 3, 4, 5}},
      {{1}, 0, PRO_TK_BAD_INPUTS, {1, 2, 3, 4, 5}},
      {{2, 2}, 1, PRO_TK_BAD_INPUTS, {1, 2, 3, 4, 5}},
      {{2, 9}, 1, PRO_TK_E_NOT_FOUND, {1, 2, 3, 4, 5}},
  };
  for (const auto& c : cases) {
    // Each case needs the untouched order 1 to 5, so the part is built anew.
    host::resetSession();
    host::Model& m = part();
    // The call takes a pointer to non-const int, and the table is const.
    std::vector<int> ids = c.ids;
    EXPECT_EQ(ProFeatureReorder(reinterpret_cast<ProSolid>(&m), ids.data(),
                                static_cast<int>(ids.size()), c.position),
              c.status);
    // Checked for refused cases too: an error must leave the order as it was.
    EXPECT_EQ(order(m), c.expected) << "position " << c.position;
  }
}

TEST_F(FeatureEditTest, NameSetRefusesFixedClashingAndOverlongNames) {
  host::Model& m = part();
  m.features[1].data = {{"nameCanChange", false}};
  // copy() writes no terminator; the zeroed buffer provides it, with at most 31 characters copied.
  auto set = [&](int id, const char16_t* name) {
    ProFeature f{PRO_FEATURE, id, reinterpret_cast<ProMdl>(&m)};
    ProName buffer{};
    std::u16string(name).copy(buffer, 31);
    return ProModelitemNameSet(&f, buffer);
  };
  EXPECT_EQ(set(2, u"X"), PRO_TK_CANT_MODIFY);
  // Feature 3 already bears the name C.
  EXPECT_EQ(set(1, u"C"), PRO_TK_E_FOUND);
  EXPECT_EQ(set(1, u""), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(set(1, u"c"), PRO_TK_NO_ERROR) << "names differing in case may coexist";
  EXPECT_EQ(m.features[0].name, u"c");
  // Starts as true, so the false below must have been written by the call.
  ProBoolean canChange = PRO_B_TRUE;
  ProFeature fixed{PRO_FEATURE, 2, reinterpret_cast<ProMdl>(&m)};
  EXPECT_EQ(ProModelitemNameCanChange(&fixed, &canChange), PRO_TK_NO_ERROR);
  EXPECT_EQ(canChange, PRO_B_FALSE);
}

// Children follow through several levels: 4 has parent 2 and 5 has parent 4, so suppressing 2 also
// sets the status of 4 and 5 to 1, while 1 and 3 stay at 0.
TEST_F(FeatureEditTest, SuppressTakesTheChildrenAlong) {
  host::Model& m = part();
  m.features[3].data = {{"parents", {2}}};
  m.features[4].data = {{"parents", {4}}};
  void* ids = nullptr;
  void* options = nullptr;
  const int id = 2, option = 1;
  // The suppress call receives no count, so the ids and options go in as ProArrays, which carry
  // their own length.
  ASSERT_EQ(ProArrayAlloc(1, sizeof(int), 1, &ids), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProArrayAlloc(1, sizeof(int), 1, &options), PRO_TK_NO_ERROR);
  static_cast<int*>(ids)[0] = id;
  static_cast<int*>(options)[0] = option;
  EXPECT_EQ(ProFeatureWithoptionsSuppress(reinterpret_cast<ProSolid>(&m), static_cast<int*>(ids),
                                          static_cast<int*>(options), 0),
            PRO_TK_NO_ERROR);
  std::vector<int> statuses;
  for (const auto& f : m.features) statuses.push_back(f.status);
  EXPECT_EQ(statuses, (std::vector<int>{0, 1, 0, 1, 1}));
  ProArrayFree(&ids);
  ProArrayFree(&options);
}

// Datum plane 3 answers for surface 4. Surface 3 would belong to feature 2, which has another
// type, so it is not found.
TEST_F(FeatureEditTest, ADatumPlanesSurfaceHasItsFeatureIdPlusOne) {
  host::Model& m = part();
  ProModelitem item{};
  EXPECT_EQ(ProModelitemInit(reinterpret_cast<ProMdl>(&m), 4, PRO_SURFACE, &item), PRO_TK_NO_ERROR);
  EXPECT_EQ(item.type, PRO_SURFACE);
  EXPECT_EQ(ProModelitemInit(reinterpret_cast<ProMdl>(&m), 3, PRO_SURFACE, &item),
            PRO_TK_E_NOT_FOUND)
      << "feature 2 is no datum plane";
  EXPECT_EQ(ProModelitemInit(reinterpret_cast<ProMdl>(&m), 9, PRO_FEATURE, &item),
            PRO_TK_E_NOT_FOUND);
}

// A tree as a creation reads it: the type, the name and the references.
class FeatureCreateTest : public FeatureEditTest {
 protected:
  // A null parent makes a root. An added element belongs to its tree and is freed with it. The
  // checks are EXPECT because gtest's ASSERT macros need a function returning void.
  ProElement element(ProElement parent, int id) {
    ProElement e = nullptr;
    EXPECT_EQ(ProElementAlloc(id, &e), PRO_TK_NO_ERROR);
    if (parent) {
      EXPECT_EQ(ProElemtreeElementAdd(parent, nullptr, e), PRO_TK_NO_ERROR);
    }
    return e;
  }
  // The model itself is wrapped in a selection to say where the feature goes. A refused creation
  // must report exactly one error in the list, a successful one none.
  ProError create(host::Model& m, ProElement tree, ProFeature* made) {
    ProModelitem item{};
    ProSelection selection = nullptr;
    EXPECT_EQ(ProMdlToModelitem(reinterpret_cast<ProMdl>(&m), &item), PRO_TK_NO_ERROR);
    EXPECT_EQ(ProSelectionAlloc(nullptr, &item, &selection), PRO_TK_NO_ERROR);
    ProFeatureCreateOptions options[] = {1};
    ProErrorlist errors{};
    const ProError status = ProFeatureCreate(selection, tree, options, 1, made, &errors);
    EXPECT_EQ(errors.error_number, status == PRO_TK_NO_ERROR ? 0 : 1);
    ProSelectionFree(&selection);
    return status;
  }
};

// One tree is completed step by step, and each failed creation leaves it usable for the next try.
TEST_F(FeatureCreateTest, TypeNameAndReferencesMakeTheFeature) {
  host::Model& m = part();
  ProElement tree = element(nullptr, PRO_E_FEATURE_TREE);
  ProElement type = element(tree, PRO_E_FEATURE_TYPE);
  ProFeature made{};
  EXPECT_EQ(create(m, tree, &made), PRO_TK_BAD_INPUTS) << "a type element without a value";
  ProElementIntegerSet(type, 926);
  ProElement name = element(tree, PRO_E_STD_FEATURE_NAME);
  ProElementWstringSet(name, u"C");
  EXPECT_EQ(create(m, tree, &made), PRO_TK_E_FOUND);
  ProElementWstringSet(name, u"c");
  ProElement reference = element(element(tree, 2015), 2018);
  // Surface 4 belongs to datum plane 3, which is why the new feature ends up with parent 3.
  ProModelitem surface{PRO_SURFACE, 4, reinterpret_cast<ProMdl>(&m)};
  ProSelection selection = nullptr;
  ProReference ref = nullptr;
  ASSERT_EQ(ProSelectionAlloc(nullptr, &surface, &selection), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProSelectionToReference(selection, &ref), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProElementReferenceSet(reference, ref), PRO_TK_NO_ERROR);
  // Freed before the creation, which still finds the parent: the element does not depend on this
  // reference.
  ProReferenceFree(ref);
  ProSelectionFree(&selection);
  EXPECT_EQ(ProElemtreeElementAdd(reference, nullptr, tree), PRO_TK_BAD_INPUTS)
      << "a tree below itself";
  EXPECT_EQ(create(m, tree, &made), PRO_TK_NO_ERROR);
  // The largest id so far is 5.
  EXPECT_EQ(made.id, 6);
  EXPECT_EQ(ProElementFree(&tree), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProElementIntegerSet(type, 1), PRO_TK_BAD_INPUTS) << "freed with its tree";
  // A new feature goes to the end of the list.
  const host::Feature& f = m.features.back();
  EXPECT_EQ(f.type, 926);
  EXPECT_EQ(f.name, u"c");
  EXPECT_EQ(f.data["parents"], nlohmann::json::array({3}));
}

}  // namespace
