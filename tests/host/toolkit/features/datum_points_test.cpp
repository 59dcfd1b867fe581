// Datum points at a coordinate system, their table patterns and the default layers new
// features land on, in the host.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "session/builder.h"
#include "session/session.h"
#include "support/test_support.h"
#include "toolkit/states/layers.h"
#include "toolkit/features/solid_geometry.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

// A tree as data: an element id, its value and its children.
struct Node {
  int id;
  // The alternative held decides how the element is set, so literals matter: 0 makes an integer
  // element and 0.0 a double one. The empty state is for elements that only group children.
  std::variant<std::monostate, int, double, std::u16string, ProModelitem> value;
  std::vector<Node> children = {};
};

// Builds the element and then its children, depth first, adding each child directly under its
// parent by passing no path. The caller gets the root and frees only that, since the children
// belong to the tree by then.
ProElement build(const Node& node) {
  ProElement e = nullptr;
  EXPECT_EQ(ProElementAlloc(node.id, &e), PRO_TK_NO_ERROR);
  if (const int* i = std::get_if<int>(&node.value)) ProElementIntegerSet(e, *i);
  if (const double* d = std::get_if<double>(&node.value)) ProElementDoubleSet(e, *d);
  if (const std::u16string* s = std::get_if<std::u16string>(&node.value)) ProElementWstringSet(e, s->c_str());
  if (const ProModelitem* item = std::get_if<ProModelitem>(&node.value)) {
    // The node is const but the selection call takes a pointer to a changeable item, hence the
    // copy. A model item reaches an element only as a reference, which in turn is made from a
    // selection.
    ProModelitem copy = *item;
    ProSelection selection = nullptr;
    ProReference ref = nullptr;
    EXPECT_EQ(ProSelectionAlloc(nullptr, &copy, &selection), PRO_TK_NO_ERROR);
    EXPECT_EQ(ProSelectionToReference(selection, &ref), PRO_TK_NO_ERROR);
    EXPECT_EQ(ProElementReferenceSet(e, ref), PRO_TK_NO_ERROR);
    ProReferenceFree(ref);
    ProSelectionFree(&selection);
  }
  for (const Node& child : node.children) EXPECT_EQ(ProElemtreeElementAdd(e, nullptr, build(child)), PRO_TK_NO_ERROR);
  return e;
}

class DatumPointTest : public zamtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The first coordinate system is given no id and is reached as 1; the second has 7. Feature 1
    // is a datum plane named DTM1, which later serves as a taken name and as the owner of a
    // foreign dimension.
    part_ = &host::ModelBuilder(u"plate", host::kPart)
                 .feature(1, 923, u"DTM1")
                 .content("coordinateSystems", json::array({{{"name", "CS0"}}, {{"name", "CS1"}, {"id", 7}}}))
                 .add();
  }
  ProMdl handle() { return reinterpret_cast<ProMdl>(part_); }
  ProModelitem csys(int id = 1) { return ProModelitem{PRO_CSYS, id, handle()}; }

  // A point tree at `csysItem` with one point per entry of `points`.
  Node pointTree(ProModelitem csysItem, std::vector<Node> points) {
    // The value of 387 becomes the type of the feature, 3114 refers to the coordinate system, and
    // 3121 groups the points. Passing no points still creates the group, only empty.
    return Node{386, {}, {{387, 931}, {3179, 6}, {3113, 0}, {3114, csysItem}, {3115, 1}, {3121, {}, points}}};
  }
  // The offsets go in as 3117, 3118 and 3119 for x, y and z. An empty name leaves its element out
  // altogether instead of adding an empty string.
  static Node point(std::u16string name, double x, double y, double z) {
    Node p{3120, {}, {}};
    if (!name.empty()) p.children.push_back({3116, name});
    p.children.push_back({3117, x});
    p.children.push_back({3118, y});
    p.children.push_back({3119, z});
    return p;
  }
  // Takes a tree through the whole creation call, with the model itself as the selection. The
  // status is returned and not asserted, so the same helper serves trees that must be refused, and
  // the root and selection are released in either case.
  ProError create(const Node& tree, ProFeature* made) {
    ProModelitem item{};
    ProSelection selection = nullptr;
    EXPECT_EQ(ProMdlToModelitem(handle(), &item), PRO_TK_NO_ERROR);
    EXPECT_EQ(ProSelectionAlloc(nullptr, &item, &selection), PRO_TK_NO_ERROR);
    ProElement root = build(tree);
    ProFeatureCreateOptions options[] = {1};
    ProErrorlist errors{};
    const ProError status = ProFeatureCreate(selection, root, options, 1, made, &errors);
    ProElementFree(&root);
    ProSelectionFree(&selection);
    return status;
  }
  // The callback is a plain function pointer, so the lambda cannot capture anything and reaches
  // the vector through the data argument. Returning no error keeps the visit going to the next
  // dimension.
  std::vector<double> dimensionValues(ProFeature* feature) {
    std::vector<double> values;
    ProFeatureDimensionVisit(
        feature,
        [](ProDimension* d, ProError, ProAppData data) {
          double v = 0;
          ProDimensionValueGet(d, &v);
          static_cast<std::vector<double>*>(data)->push_back(v);
          return PRO_TK_NO_ERROR;
        },
        nullptr, &values);
    return values;
  }
  host::Model* part_ = nullptr;
};

TEST_F(DatumPointTest, APointTreeGivesTheFeatureItsDimensionsAndKeepsTheTree) {
  ProFeature made{};
  ASSERT_EQ(create(pointTree(csys(7), {point(u"CS1_PNT", 1.5, -2, 0)}), &made), PRO_TK_NO_ERROR);
  const host::Feature& f = part_->features.back();
  EXPECT_EQ(f.type, 931);
  EXPECT_EQ(f.name, u"CS1_PNT") << "a point feature without a name of its own takes its point's";
  EXPECT_FALSE(f.data.contains("parents")) << "a coordinate system is no feature";
  EXPECT_EQ(f.data["datumPoint"],
            json::parse(R"({"coordinateSystem": 7, "points": [{"name": "CS1_PNT", "offsets": [1.5, -2.0, 0.0]}]})"));
  // Each offset becomes one dimension, in the order x, y, z. The pattern tests rely on this order.
  EXPECT_EQ(dimensionValues(&made), (std::vector<double>{1.5, -2.0, 0.0}));
  // The tree read back: ids by their paths, values as set.
  ProElement tree = nullptr;
  ASSERT_EQ(ProFeatureElemtreeExtract(&made, nullptr, 1, &tree), PRO_TK_NO_ERROR);
  ProElempath path = nullptr;
  ProElempathAlloc(&path);
  // The path starts below the root, so 386 is not a step. It leads from the group to the point and
  // on to its y offset; with a single point in the tree, the ids alone are enough.
  ProElempathItem steps[] = {{PRO_ELEM_PATH_ITEM_TYPE_FEATURE, 3121},
                             {PRO_ELEM_PATH_ITEM_TYPE_FEATURE, 3120},
                             {PRO_ELEM_PATH_ITEM_TYPE_FEATURE, 3118}};
  ProElempathDataSet(path, steps, 3);
  ProElement y = nullptr;
  ASSERT_EQ(ProElemtreeElementGet(tree, path, &y), PRO_TK_NO_ERROR);
  ProValueDataType type{};
  ProElementValuetypeGet(y, &type);
  EXPECT_EQ(type, PRO_VALUE_TYPE_DOUBLE);
  ProElempathFree(&path);
  // The tree came from a feature, so it is released through that feature and not with
  // ProElementFree. The element found in it is part of the tree and is not freed by itself.
  ProFeatureElemtreeFree(&made, tree);
}

TEST_F(DatumPointTest, TreesThatDescribeNoPointAreRefusedAndChangeNothing) {
  // The other part also has a coordinate system with id 1. The case that uses it can therefore be
  // refused only for its owner, not for an unknown id.
  host::ModelBuilder(u"other", host::kPart).content("coordinateSystems", json::array({{{"name", "CS0"}}})).add();
  host::Model* other = host::session().models.back().get();
  // A malformed tree gives PRO_TK_BAD_INPUTS, while a well-formed one whose name is taken gives
  // PRO_TK_E_FOUND, be it taken by a feature or by another point of the same tree. Names may have
  // 31 characters, so 32 is the first length refused.
  struct Case {
    const char* what;
    Node tree;
    ProError want;
  } cases[] = {
      {"no coordinate system element", Node{386, {}, {{387, 931}, {3121, {}, {point(u"", 0, 0, 0)}}}},
       PRO_TK_BAD_INPUTS},
      {"a coordinate system the model lacks", pointTree(csys(3), {point(u"", 0, 0, 0)}), PRO_TK_BAD_INPUTS},
      {"a coordinate system of another model",
       pointTree(ProModelitem{PRO_CSYS, 1, reinterpret_cast<ProMdl>(other)}, {point(u"", 0, 0, 0)}),
       PRO_TK_BAD_INPUTS},
      {"a feature where the coordinate system belongs", pointTree(ProModelitem{PRO_FEATURE, 1, handle()}, {}),
       PRO_TK_BAD_INPUTS},
      {"no point", pointTree(csys(), {}), PRO_TK_BAD_INPUTS},
      {"an offset missing",
       pointTree(csys(), {Node{3120, {}, {{3117, 0.0}, {3118, 0.0}}}}), PRO_TK_BAD_INPUTS},
      {"an offset that is no double",
       pointTree(csys(), {Node{3120, {}, {{3117, 0.0}, {3118, 0}, {3119, 0.0}}}}), PRO_TK_BAD_INPUTS},
      {"a name of 32 characters", pointTree(csys(), {point(std::u16string(32, u'P'), 0, 0, 0)}),
       PRO_TK_BAD_INPUTS},
      {"a feature's name", pointTree(csys(), {point(u"DTM1", 0, 0, 0)}), PRO_TK_E_FOUND},
      {"two points of one name", pointTree(csys(), {point(u"P", 0, 0, 0), point(u"P", 1, 0, 0)}), PRO_TK_E_FOUND},
  };
  for (const Case& c : cases) {
    ProFeature made{};
    EXPECT_EQ(create(c.tree, &made), c.want) << c.what;
    // Only DTM1 from the set-up may be there. A refusal that came after the feature or its
    // dimensions were stored would show here or in the next check.
    EXPECT_EQ(part_->features.size(), 1u) << c.what;
    EXPECT_FALSE(part_->content.contains("dimensions")) << c.what;
  }
}

// A datum point with its dimensions, and pattern trees over them.
class PointPatternTest : public DatumPointTest {
 protected:
  // Makes the point P that every pattern here starts from and keeps its three dimensions as model
  // items. The items are copied inside the visit, so they can be put into trees later. It runs
  // after the base set-up, which provides the part and its coordinate systems.
  void SetUp() override {
    DatumPointTest::SetUp();
    ASSERT_EQ(create(pointTree(csys(), {point(u"P", 0, 0, 0)}), &point_), PRO_TK_NO_ERROR);
    ProFeatureDimensionVisit(
        &point_,
        [](ProDimension* d, ProError, ProAppData data) {
          static_cast<std::vector<ProModelitem>*>(data)->push_back(*d);
          return PRO_TK_NO_ERROR;
        },
        nullptr, &dimensions_);
    ASSERT_EQ(dimensions_.size(), 3u);
  }
  // The value list is created empty as the second child and filled afterwards, so children[1]
  // depends on the order in the initialiser. For example, row(2, {0, 4, 0}) numbers the row 2 and
  // holds three values.
  static Node row(int index, std::vector<double> values) {
    Node r{4261, {}, {{4262, index}, {4263, {}, {}}}};
    for (double v : values) r.children[1].children.push_back({4264, v});
    return r;
  }
  // Each driving dimension is wrapped in an element of its own, and the rows sit four levels below
  // 3126. Nothing in a row names its dimension: the first value belongs to the first driving
  // dimension, and so on, so both lists must have the same length and order.
  Node patternTree(std::u16string name, std::vector<ProModelitem> driving, std::vector<Node> rows) {
    Node list{3147, {}, {}};
    for (const ProModelitem& d : driving) list.children.push_back({3148, {}, {{3149, d}}});
    Node tree{604, {}, {{3124, 2}}};
    if (!name.empty()) tree.children.push_back({1964, name});
    tree.children.push_back({3126, {}, {list, {3150, {}, {{3151, {}, {{4260, {}, rows}}}}}, {3156, 0}}});
    return tree;
  }
  // The pattern is always made from point_. The class can be changed only so that a test can pass
  // one that does not fit.
  ProError pattern(const Node& tree, ProPatternClass patternClass = PRO_FEAT_PATTERN) {
    ProElement root = build(tree);
    const ProError status = ProPatternCreate(&point_, patternClass, root);
    ProElementFree(&root);
    return status;
  }
  ProFeature point_{};
  std::vector<ProModelitem> dimensions_;
};

TEST_F(PointPatternTest, ATablePatternKeepsItsDrivingDimensionsAndRows) {
  ASSERT_EQ(pattern(patternTree(u"CODE", dimensions_, {row(1, {2, 0, 0}), row(2, {0, 4, 0})})), PRO_TK_NO_ERROR);
  const host::Feature& f = part_->features.back();
  EXPECT_EQ(f.type, 1232);
  EXPECT_EQ(f.name, u"CODE");
  EXPECT_EQ(f.data["parents"], json::array({point_.id}));
  // The row numbers are not stored; the position in the list takes their place. That loses nothing
  // because only rows numbered 1, 2, 3 without gaps are accepted.
  EXPECT_EQ(f.data["pattern"]["rows"], json::parse("[[2.0, 0.0, 0.0], [0.0, 4.0, 0.0]]"));
  EXPECT_EQ(f.data["pattern"]["dimensions"],
            json::array({dimensions_[0].id, dimensions_[1].id, dimensions_[2].id}));
}

TEST_F(PointPatternTest, PatternTreesThatDoNotFitTheirPointAreRefused) {
  // This dimension does exist in the part but belongs to feature 1, the plane. It must be added
  // before the trees are tried, or the case would be refused for an unknown dimension and not for
  // its owner.
  ProModelitem foreign{PRO_DIMENSION, 99, handle()};
  part_->content["dimensions"].push_back({{"id", 99}, {"value", 1.0}, {"feature", 1}});
  // Row numbers start at 1 and skip none, so 0 and the pair 1, 3 are both refused. Every row needs
  // as many values as there are driving dimensions: two values for three dimensions are too few.
  // The clash with P is the one case that gives PRO_TK_E_FOUND.
  struct Case {
    const char* what;
    Node tree;
    ProPatternClass patternClass;
    ProError want;
  } cases[] = {
      {"a group pattern", patternTree(u"A", dimensions_, {row(1, {1, 1, 0})}), PRO_GROUP_PATTERN, PRO_TK_BAD_INPUTS},
      {"no driving dimension", patternTree(u"A", {}, {row(1, {})}), PRO_FEAT_PATTERN, PRO_TK_BAD_INPUTS},
      {"a dimension of another feature", patternTree(u"A", {dimensions_[0], foreign}, {row(1, {1, 1})}),
       PRO_FEAT_PATTERN, PRO_TK_BAD_INPUTS},
      {"one dimension twice", patternTree(u"A", {dimensions_[0], dimensions_[0]}, {row(1, {1, 1})}),
       PRO_FEAT_PATTERN, PRO_TK_BAD_INPUTS},
      {"rows numbered from 0", patternTree(u"A", dimensions_, {row(0, {1, 1, 0})}), PRO_FEAT_PATTERN,
       PRO_TK_BAD_INPUTS},
      {"a row number skipped", patternTree(u"A", dimensions_, {row(1, {1, 1, 0}), row(3, {2, 2, 0})}),
       PRO_FEAT_PATTERN, PRO_TK_BAD_INPUTS},
      {"fewer values than dimensions", patternTree(u"A", dimensions_, {row(1, {1, 1})}), PRO_FEAT_PATTERN,
       PRO_TK_BAD_INPUTS},
      {"no rows", patternTree(u"A", dimensions_, {}), PRO_FEAT_PATTERN, PRO_TK_BAD_INPUTS},
      {"a name of 32 characters", patternTree(std::u16string(32, u'A'), dimensions_, {row(1, {1, 1, 0})}),
       PRO_FEAT_PATTERN, PRO_TK_BAD_INPUTS},
      {"the point's name", patternTree(u"P", dimensions_, {row(1, {1, 1, 0})}), PRO_FEAT_PATTERN, PRO_TK_E_FOUND},
  };
  // Counted after the set-up, so it covers the plane and the point; a refused pattern must leave
  // it unchanged.
  const size_t before = part_->features.size();
  for (const Case& c : cases) {
    EXPECT_EQ(pattern(c.tree, c.patternClass), c.want) << c.what;
    EXPECT_EQ(part_->features.size(), before) << c.what;
  }
}

TEST_F(PointPatternTest, NewFeaturesLandOnTheDefaultLayerOfTheirKind) {
  ProName name{};
  EXPECT_EQ(ProLayerDefLayerGet(10, name), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(name[0], 0);
  EXPECT_EQ(ProLayerDefLayerSet(100, u"X"), PRO_TK_BAD_INPUTS);
  // This name has exactly 32 characters, one more than fits.
  EXPECT_EQ(ProLayerDefLayerSet(10, u"POINTS_AND_CODES_ON_ONE_LAYER_32"), PRO_TK_BAD_INPUTS);
  // Points and their patterns go to the default set for 10 and datum planes to the one for 7.
  // Nothing made in this test belongs to 54.
  ASSERT_EQ(ProLayerDefLayerSet(10, u"PNTS"), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProLayerDefLayerSet(7, u"PLANES"), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProLayerDefLayerSet(54, u"OTHER"), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProLayerDefLayerGet(10, name), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(name), u"PNTS");

  ProFeature second{};
  // The name must differ from P, which the set-up has taken; a repeated one would be refused.
  ASSERT_EQ(create(pointTree(csys(), {point(u"Q", 0, 0, 0)}), &second), PRO_TK_NO_ERROR);
  ASSERT_EQ(pattern(patternTree(u"CODE", dimensions_, {row(1, {1, 1, 0})})), PRO_TK_NO_ERROR);
  // Creating a pattern hands back no feature, so its id is read from the end of the list. This has
  // to happen before the plane is made, which then becomes the last feature.
  const int patternId = part_->features.back().id;
  ProFeature plane{};
  ASSERT_EQ(create(Node{386, {}, {{387, 923}, {1964, u"DTM9"}}}, &plane), PRO_TK_NO_ERROR);
  // Taking the default away affects only features made later. Q and the pattern stay on PNTS, and
  // R, made next, lands nowhere.
  ASSERT_EQ(ProLayerDefLayerSet(10, u""), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProLayerDefLayerGet(10, name), PRO_TK_E_NOT_FOUND) << "an empty name takes the default away";
  ProFeature third{};
  ASSERT_EQ(create(pointTree(csys(), {point(u"R", 0, 0, 0)}), &third), PRO_TK_NO_ERROR);

  // The point made before the default was set, the one after it was taken away and the
  // layer that took nothing are on no layer.
  EXPECT_EQ(part_->content["layers"],
            json::parse(R"([{"id": 1, "name": "PNTS", "items": [{"type": 1, "id": )" + std::to_string(second.id) +
                        R"(}, {"type": 1, "id": )" + std::to_string(patternId) +
                        R"(}]}, {"id": 2, "name": "PLANES", "items": [{"type": 1, "id": )" +
                        std::to_string(plane.id) + "}]}]"));
}

}  // namespace
