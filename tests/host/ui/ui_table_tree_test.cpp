// Tables with copied cell components, and trees with typed nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "session/session.h"
#include "support/test_support.h"
#include "toolkit/toolkit.h"
#include "ui/driver.h"
#include "ui/ui.h"

namespace {

// Drives one small dialog, made anew for each test, through the ProUI calls and reads the outcome
// back from the host's components. A table row is inserted first and then filled, its first two
// cells by copying a template from a hidden layout, which adds a component to the dialog under a
// name of its own. Deleting a row does not delete these copies, so the tests follow the rows and
// the dialog's components separately. Tree nodes are added under parents that exist already and
// take one of the declared node types. User input is queued through the host driver and has taken
// effect once the dialog is activated.
class TableTreeTest : public zamtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    host::session().textFolder = temp_.path();
    // A name has to be declared above the line that uses it, so the tree comes before its node
    // types and the layout before its templates. The check button starts checked so that a copy
    // can be seen to take over that state.
    temp_.write("grid.res",
                "dialog\n"
                "table rows columns=1|2|3 widths=4|4|20 titles=\"Use|Type|Name\"\n"
                "tree log\n"
                "nodetype plain tree=log\n"
                "nodetype warn tree=log bitmap=warn.png\n"
                "nodetype err tree=log\n"
                "layout templates visible=0\n"
                "checkbutton tick in=templates checked=1\n"
                "label part in=templates bitmap=part.gif\n");
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
    // dialog being there.
    ASSERT_EQ(ProUIDialogCreate("grid", "grid"), PRO_TK_NO_ERROR);
  }

  std::vector<std::string> rowNames() {
    int count = 0;
    char** names = nullptr;
    // EXPECT is used because ASSERT returns without a value and does not compile in a function
    // that returns one. If the call fails and leaves its outputs alone, the range below is empty.
    EXPECT_EQ(ProUITableRownamesGet("grid", "rows", &count, &names), PRO_TK_NO_ERROR);
    // The names are copied into strings before the array that holds them is freed.
    std::vector<std::string> out(names, names + count);
    ProStringarrayFree(names, count);
    return out;
  }

  // Inserts one row and fills its three cells: a check button named after the row with "_cb", a
  // label with "_type", and the row's name as text. The row has to exist before its cells can be
  // filled. A failed ASSERT leaves only this helper, so the calling test still goes on.
  void addRow(const char* after, const char* name) {
    ASSERT_EQ(ProUITableRowsInsert("grid", "rows", after, 1, &name), PRO_TK_NO_ERROR) << name;
    const std::string cb = std::string(name) + "_cb";
    const std::string type = std::string(name) + "_type";
    ASSERT_EQ(ProUITableCellComponentCopy("grid", "rows", name, "1", "grid", "tick", cb.c_str()),
              PRO_TK_NO_ERROR);
    ASSERT_EQ(ProUITableCellComponentCopy("grid", "rows", name, "2", "grid", "part", type.c_str()),
              PRO_TK_NO_ERROR);
    // Each char is widened to one UTF-16 unit, which is right for ASCII names only.
    const std::u16string label(name, name + std::char_traits<char>::length(name));
    ASSERT_EQ(ProUITableCellLabelSet("grid", "rows", name, "3", label.c_str()), PRO_TK_NO_ERROR);
  }
};

TEST_F(TableTreeTest, RowsInsertedAfterOthersCarryCopiedCheckButtons) {
  addRow(nullptr, "C.DRW");
  addRow(nullptr, "A.ASM");
  // A null predecessor puts a row at the top, so C.DRW is followed by A.ASM above it; B.PRT then
  // goes below A.ASM, which gives A, B, C.
  addRow("A.ASM", "B.PRT");
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"A.ASM", "B.PRT", "C.DRW"}));

  // The copies are components of the dialog, with the template's state.
  ProBoolean state = PRO_B_FALSE;
  ASSERT_EQ(ProUICheckbuttonGetState("grid", "B.PRT_cb", &state), PRO_TK_NO_ERROR);
  EXPECT_EQ(state, PRO_B_TRUE);
  // Only this copy is cleared. The checks below find it unchecked and the copy in row A.ASM still
  // checked, so copies of one template do not share their state.
  ASSERT_EQ(ProUICheckbuttonUnset("grid", "B.PRT_cb"), PRO_TK_NO_ERROR);
  char* bitmap = nullptr;
  ASSERT_EQ(ProUILabelBitmapGet("grid", "B.PRT_type", &bitmap), PRO_TK_NO_ERROR);
  EXPECT_STREQ(bitmap, "part.gif");
  ProStringFree(bitmap);

  const host::Component* table = host::findComponent("grid", "rows");
  ASSERT_NE(table->row("B.PRT"), nullptr);
  EXPECT_EQ(table->cell("B.PRT", "1")->component, "B.PRT_cb");
  EXPECT_EQ(table->cell("B.PRT", "3")->text, u"B.PRT");
  // An unknown column and an unknown row both give a null cell, so callers must test the result
  // before using it.
  EXPECT_EQ(table->cell("B.PRT", "9"), nullptr);
  EXPECT_EQ(table->cell("Z.PRT", "1"), nullptr);
  EXPECT_FALSE(host::findComponent("grid", "B.PRT_cb")->checked);
  EXPECT_TRUE(host::findComponent("grid", "A.ASM_cb")->checked);
  ProCharW* text = nullptr;
  ASSERT_EQ(ProUITableCellLabelGet("grid", "rows", "C.DRW", "3", &text), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(text), u"C.DRW");
  ProWstringFree(text);

  // A row or component name in use, a full cell, an unknown row or column are refused.
  const char* again = "B.PRT";
  EXPECT_EQ(ProUITableRowsInsert("grid", "rows", nullptr, 1, &again), PRO_TK_BAD_INPUTS);
  // Two things are wrong here, the predecessor is unknown and the new name is taken; the status
  // shows that the unknown predecessor wins.
  EXPECT_EQ(ProUITableRowsInsert("grid", "rows", "Z.PRT", 1, &again), PRO_TK_E_NOT_FOUND);
  // Column 3 holds text but no component, while the name belongs to the copy in row B.PRT. The
  // next call turns this round: the name "x" is free, but cell 1 already has its check button.
  EXPECT_EQ(ProUITableCellComponentCopy("grid", "rows", "C.DRW", "3", "grid", "tick", "B.PRT_cb"),
            PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProUITableCellComponentCopy("grid", "rows", "C.DRW", "1", "grid", "tick", "x"),
            PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProUITableCellLabelSet("grid", "rows", "C.DRW", "9", u"x"), PRO_TK_E_NOT_FOUND);
  // A row whose cells were never set reads as empty, has no component to delete, and
  // reading it makes no cells.
  const char* bare = "D.PRT";
  ASSERT_EQ(ProUITableRowsInsert("grid", "rows", "C.DRW", 1, &bare), PRO_TK_NO_ERROR);
  ProCharW* empty = nullptr;
  ASSERT_EQ(ProUITableCellLabelGet("grid", "rows", "D.PRT", "3", &empty), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(empty), u"");
  ProWstringFree(empty);
  EXPECT_EQ(ProUITableCellComponentDelete("grid", "rows", "D.PRT", "1"), PRO_TK_E_NOT_FOUND);
  EXPECT_NE(table->row("D.PRT"), nullptr);
  EXPECT_EQ(table->cell("D.PRT", "3"), nullptr);
  // A width of 0 is accepted. The column is addressed by its name "3", which is the third one, so
  // the widths go from 4, 4, 20 to 4, 4, 0.
  EXPECT_EQ(ProUITableColumnWidthSet("grid", "rows", "3", 0), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProUITableColumnLabelSet("grid", "rows", "3", u"Model"), PRO_TK_NO_ERROR);
  EXPECT_EQ(table->tablePart().widths, (std::vector<int>{4, 4, 0}));
  EXPECT_EQ(table->tablePart().titles[2], u"Model");

  // The templates sit in a hidden layout; their copies show with the table and the
  // user can tick them.
  ASSERT_EQ(ProUIDialogActivate("grid", nullptr), PRO_TK_NO_ERROR);
  EXPECT_FALSE(host::isShown("grid", "tick"));
  EXPECT_TRUE(host::isShown("grid", "B.PRT_cb"));
  // The copy was cleared earlier in this test, so ticking it makes a change that can be seen.
  host::queueTick("grid", "B.PRT_cb", true);
  EXPECT_TRUE(host::findComponent("grid", "B.PRT_cb")->checked);
  ASSERT_EQ(ProUITableHide("grid", "rows"), PRO_TK_NO_ERROR);
  EXPECT_FALSE(host::isShown("grid", "B.PRT_cb"));
}

TEST_F(TableTreeTest, CopiesShowWhatTheirTemplateShowsButCallNoAction) {
  // The action is passed as a plain function pointer, so the lambda cannot capture and the counter
  // has to be static. It is set to 0 on each run because a static keeps its value when the test is
  // repeated in one process.
  static int ticks = 0;
  ticks = 0;
  auto count = [](char*, char*, ProAppData) { ++ticks; };
  ASSERT_EQ(ProUICheckbuttonActivateActionSet("grid", "tick", count, nullptr), PRO_TK_NO_ERROR);
  // The action and the help text are set before the row is added, so that both are on the
  // templates when the copies are made. The help text is carried over, the action is not.
  ASSERT_EQ(ProUILabelHelptextSet("grid", "part", u"A part"), PRO_TK_NO_ERROR);
  addRow(nullptr, "A.PRT");

  const host::Component* type = host::findComponent("grid", "A.PRT_type");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->extras().helpText, u"A part");
  EXPECT_EQ(type->bitmap, "part.gif");
  // The copy belongs to the table and not to the templates' hidden layout, which fits its being
  // shown and hidden with the table.
  EXPECT_EQ(type->container, "rows");
  EXPECT_TRUE(type->copied);
  EXPECT_FALSE(host::findComponent("grid", "part")->copied);

  // Ticking the copy calls nothing; the template keeps its action.
  ASSERT_EQ(ProUIDialogActivate("grid", nullptr), PRO_TK_NO_ERROR);
  // The copy starts checked like its template, so clearing it is a real change, and one that would
  // call the action if the copy had it.
  host::queueTick("grid", "A.PRT_cb", false);
  EXPECT_FALSE(host::findComponent("grid", "A.PRT_cb")->checked);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(host::findComponent("grid", "A.PRT_cb")->action("activate").function, nullptr);
  EXPECT_NE(host::findComponent("grid", "tick")->action("activate").function, nullptr);
}

TEST_F(TableTreeTest, DeletedRowsLeaveTheirCopiesUntilTheyAreRemoved) {
  addRow(nullptr, "A.PRT");
  addRow("A.PRT", "B.PRT");
  host::queueSelectRows("grid", "rows", {"B.PRT"});
  ASSERT_EQ(ProUIDialogActivate("grid", nullptr), PRO_TK_NO_ERROR);
  int count = 0;
  char** names = nullptr;
  ASSERT_EQ(ProUITableSelectednamesGet("grid", "rows", &count, &names), PRO_TK_NO_ERROR);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(names[0], "B.PRT");
  ProStringarrayFree(names, count);

  const char* all[] = {"A.PRT", "B.PRT"};
  ASSERT_EQ(ProUITableRowsDelete("grid", "rows", 2, all), PRO_TK_NO_ERROR);
  EXPECT_TRUE(rowNames().empty());
  // Deleting rows also takes them out of the selection, so no deleted name stays selected.
  EXPECT_TRUE(host::findComponent("grid", "rows")->tablePart().selectedRows.empty());
  // Filling the table again before the copies are removed fails on their names.
  const char* a = "A.PRT";
  // The row's name is free again at once, unlike the names of the copies that were in its cells.
  ASSERT_EQ(ProUITableRowsInsert("grid", "rows", nullptr, 1, &a), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProUITableCellComponentCopy("grid", "rows", "A.PRT", "1", "grid", "tick", "A.PRT_cb"),
            PRO_TK_BAD_INPUTS);
  ASSERT_EQ(ProUITableCheckbuttonRemove("grid", "rows", "A.PRT_cb"), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProUITableCheckbuttonRemove("grid", "rows", "A.PRT_cb"), PRO_TK_E_NOT_FOUND);
  // The name exists but belongs to a label, so the call for check buttons does not find it and
  // leaves it for the label call below.
  EXPECT_EQ(ProUITableCheckbuttonRemove("grid", "rows", "A.PRT_type"), PRO_TK_E_NOT_FOUND);
  ASSERT_EQ(ProUITableLabelRemove("grid", "rows", "A.PRT_type"), PRO_TK_NO_ERROR);
  EXPECT_EQ(host::findComponent("grid", "A.PRT_cb"), nullptr);
  EXPECT_EQ(ProUITableCellComponentCopy("grid", "rows", "A.PRT", "1", "grid", "tick", "A.PRT_cb"),
            PRO_TK_NO_ERROR);
  // Deleting by cell removes the component from the dialog as well, not just the cell's hold on
  // it; a second delete finds nothing.
  ASSERT_EQ(ProUITableCellComponentDelete("grid", "rows", "A.PRT", "1"), PRO_TK_NO_ERROR);
  EXPECT_EQ(host::findComponent("grid", "A.PRT_cb"), nullptr);
  EXPECT_EQ(ProUITableCellComponentDelete("grid", "rows", "A.PRT", "1"), PRO_TK_E_NOT_FOUND);
}

// Copies are removed latest first as a table is emptied, but also out of that order, by the
// wrong kind, or under a template's name; whatever was asked, the copies left are found
// by name, and new copies may take the names of removed ones.
TEST_F(TableTreeTest, CopiesRemovedInAnyOrderLeaveTheOthersFound) {
  struct Removal {
    const char* name;
    // Chooses the call: true removes the name as a label, false as a check button. It can differ
    // from the real kind on purpose.
    bool label;
    ProError expected;
  };
  struct Case {
    const char* what;
    std::vector<Removal> removals;
  };
  // With 36 characters this name, like the two built from it, is too long for the buffer that
  // common std::string implementations keep inside the object, while the C.PRT names are short
  // enough.
  const char* kLong = "A_MODEL_NAME_LONGER_THAN_SIXTEEN.PRT";
  // The cases hold c_str() pointers into this string and the next, so both must outlive the table
  // and stay unchanged.
  const std::string longCb = std::string(kLong) + "_cb";
  const std::string longType = std::string(kLong) + "_type";
  const Case cases[] = {
      {"latest first", {{"C.PRT_type", true, PRO_TK_NO_ERROR}, {"C.PRT_cb", false, PRO_TK_NO_ERROR},
                        {longType.c_str(), true, PRO_TK_NO_ERROR}}},
      {"oldest first", {{longCb.c_str(), false, PRO_TK_NO_ERROR}, {longType.c_str(), true, PRO_TK_NO_ERROR},
                        {"C.PRT_cb", false, PRO_TK_NO_ERROR}}},
      {"the last copy asked as the other kind", {{"C.PRT_type", false, PRO_TK_E_NOT_FOUND},
                                                 {"C.PRT_cb", true, PRO_TK_E_NOT_FOUND},
                                                 {"C.PRT_type", true, PRO_TK_NO_ERROR}}},
      {"templates and unknown names", {{"tick", false, PRO_TK_E_NOT_FOUND},
                                       {"part", true, PRO_TK_E_NOT_FOUND},
                                       {"Z.PRT_cb", false, PRO_TK_E_NOT_FOUND},
                                       {"C.PRT_type", true, PRO_TK_NO_ERROR},
                                       {"C.PRT_type", true, PRO_TK_E_NOT_FOUND}}},
  };
  // The names stand in the order in which the two addRow calls create them, so C.PRT_type is the
  // latest copy and longCb the oldest.
  const std::vector<std::string> all = {longCb, longType, "C.PRT_cb", "C.PRT_type"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    addRow(nullptr, kLong);
    addRow(kLong, "C.PRT");
    std::vector<std::string> left = all;
    for (const Removal& r : c.removals) {
      const ProError status = r.label ? ProUITableLabelRemove("grid", "rows", r.name)
                                      : ProUITableCheckbuttonRemove("grid", "rows", r.name);
      EXPECT_EQ(status, r.expected) << r.name;
      // The expected set follows the status the call returned and not the one the case expected,
      // so one wrong status does not make the look-ups below fail too.
      if (status == PRO_TK_NO_ERROR) std::erase(left, r.name);
      // All four names are looked up after each removal, refused ones included, because a removal
      // could disturb the look-up of a copy it was not asked about.
      for (const std::string& name : all) {
        const bool kept = std::find(left.begin(), left.end(), name) != left.end();
        const host::Component* found = host::findComponent("grid", name);
        EXPECT_EQ(found != nullptr, kept) << name << " after " << r.name;
        if (found) {
          // Finding something is not enough: a look-up that has gone wrong could return another
          // component under this name.
          EXPECT_EQ(found->name, name);
        }
      }
      EXPECT_NE(host::findComponent("grid", "tick"), nullptr);
      EXPECT_NE(host::findComponent("grid", "part"), nullptr);
    }
    // Emptied and filled again: removed names are free, kept ones are still taken.
    const char* rows[] = {kLong, "C.PRT"};
    ASSERT_EQ(ProUITableRowsDelete("grid", "rows", 2, rows), PRO_TK_NO_ERROR);
    // The new rows have empty cells, so a copy refused below can only be refused for its name.
    ASSERT_EQ(ProUITableRowsInsert("grid", "rows", nullptr, 2, rows), PRO_TK_NO_ERROR);
    for (const std::string& name : all) {
      const bool kept = std::find(left.begin(), left.end(), name) != left.end();
      // The row and, by its ending, the column and the template are worked out from the copy's
      // name: "C.PRT_cb" goes to row C.PRT, column 1, from "tick".
      const char* row = name.rfind(kLong, 0) == 0 ? kLong : "C.PRT";
      EXPECT_EQ(ProUITableCellComponentCopy("grid", "rows", row, name.ends_with("_cb") ? "1" : "2",
                                            "grid", name.ends_with("_cb") ? "tick" : "part",
                                            name.c_str()),
                kept ? PRO_TK_BAD_INPUTS : PRO_TK_NO_ERROR)
          << name;
      // The component exists either way, as a kept copy or as a new one. After "oldest first" only
      // C.PRT_type is kept: the other three copies succeed, it is refused, and all four names are
      // found.
      ASSERT_NE(host::findComponent("grid", name), nullptr) << name;
    }
    // Copies and rows are cleared by hand because every case runs on the same dialog and adds the
    // same names again.
    for (auto name = all.rbegin(); name != all.rend(); ++name) {
      const bool label = name->ends_with("_type");
      ASSERT_EQ(label ? ProUITableLabelRemove("grid", "rows", name->c_str())
                      : ProUITableCheckbuttonRemove("grid", "rows", name->c_str()),
                PRO_TK_NO_ERROR)
          << *name;
    }
    ASSERT_EQ(ProUITableRowsDelete("grid", "rows", 2, rows), PRO_TK_NO_ERROR);
    for (const std::string& name : all) EXPECT_EQ(host::findComponent("grid", name), nullptr) << name;
  }
}

// Deleting rows checks every name before it deletes any; a name given twice is one row.
TEST_F(TableTreeTest, RowsDeletedTogetherOrNotAtAll) {
  struct Case {
    std::vector<const char*> names;
    ProError expected;
    // The rows that remain, in table order; they are also the list used to empty the table after
    // the case.
    std::vector<std::string> left;
  };
  // In the first case B.PRT exists but stays, because Z.PRT does not. The last case passes a count
  // of 0, which succeeds and deletes nothing.
  const Case cases[] = {
      {{"B.PRT", "Z.PRT"}, PRO_TK_E_NOT_FOUND, {"A.PRT", "B.PRT", "C.PRT"}},
      {{"B.PRT", "B.PRT"}, PRO_TK_NO_ERROR, {"A.PRT", "C.PRT"}},
      {{"C.PRT", "A.PRT"}, PRO_TK_NO_ERROR, {"B.PRT"}},
      {{}, PRO_TK_NO_ERROR, {"A.PRT", "B.PRT", "C.PRT"}},
  };
  for (const Case& c : cases) {
    const char* rows[] = {"A.PRT", "B.PRT", "C.PRT"};
    ASSERT_EQ(ProUITableRowsInsert("grid", "rows", nullptr, 3, rows), PRO_TK_NO_ERROR);
    EXPECT_EQ(ProUITableRowsDelete("grid", "rows", static_cast<int>(c.names.size()), c.names.data()),
              c.expected);
    EXPECT_EQ(rowNames(), c.left);
    std::vector<const char*> rest;
    // The pointers refer to the strings in the case itself, which live through the call.
    for (const std::string& name : c.left) rest.push_back(name.c_str());
    ASSERT_EQ(ProUITableRowsDelete("grid", "rows", static_cast<int>(rest.size()), rest.data()),
              PRO_TK_NO_ERROR);
  }
}

std::string typeOf(const char* node) {
  char* type = nullptr;
  // A failed look-up gives "?", which is no declared type, so the caller's comparison fails with a
  // readable value.
  if (ProUITreeNodeTypeGet("grid", "log", node, &type) != PRO_TK_NO_ERROR) return "?";
  std::string out = type;
  ProStringFree(type);
  return out;
}

TEST_F(TableTreeTest, ATreeOfThreeLevelsChangesTypesAndDeletesBranches) {
  struct Node {
    const char* name;
    const char* parent;
    const char* type;
  };
  // Parents stand before their children, since adding a node under an unknown parent is refused.
  // The root holds a and b, a holds a1 and a2, and b holds b1.
  const Node nodes[] = {
      {"root", nullptr, "plain"}, {"a", "root", "plain"}, {"a1", "a", "plain"},
      {"a2", "a", "warn"},        {"b", "root", "plain"}, {"b1", "b", "err"},
  };
  for (const auto& n : nodes) {
    const std::string label = std::string("label ") + n.name;
    const std::u16string wideLabel(label.begin(), label.end());
    ASSERT_EQ(ProUITreeNodeAdd("grid", "log", n.name, wideLabel.c_str(), n.parent, n.type),
              PRO_TK_NO_ERROR) << n.name;
  }
  // A node name must be unique in the whole tree, and both the parent and the type must exist. The
  // refused calls add nothing: no "c" is among the nodes listed at the end.
  EXPECT_EQ(ProUITreeNodeAdd("grid", "log", "a", u"again", "root", "plain"), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProUITreeNodeAdd("grid", "log", "c", u"c", "nobody", "plain"), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProUITreeNodeAdd("grid", "log", "c", u"c", "root", "nosuchtype"), PRO_TK_E_NOT_FOUND);

  ASSERT_EQ(ProUITreeNodeTypeSet("grid", "log", "a", "warn"), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProUITreeNodeTypeSet("grid", "log", "root", "err"), PRO_TK_NO_ERROR);
  // A refused type leaves the node as it was, so b still reads as "plain" below.
  EXPECT_EQ(ProUITreeNodeTypeSet("grid", "log", "b", "nosuchtype"), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(typeOf("a"), "warn");
  EXPECT_EQ(typeOf("root"), "err");
  EXPECT_EQ(typeOf("b"), "plain");

  char* parent = nullptr;
  ASSERT_EQ(ProUITreeNodeParentGet("grid", "log", "a2", &parent), PRO_TK_NO_ERROR);
  EXPECT_STREQ(parent, "a");
  ProStringFree(parent);
  // A node without a parent gives the not-found status, not an empty name.
  EXPECT_EQ(ProUITreeNodeParentGet("grid", "log", "root", &parent), PRO_TK_E_NOT_FOUND);

  ASSERT_EQ(ProUITreeNodeExpand("grid", "log", "root", PRO_B_TRUE), PRO_TK_NO_ERROR);
  // This comes after the call on the root, so that a has the last word and reads as collapsed
  // while b reads as expanded.
  ASSERT_EQ(ProUITreeNodeCollapse("grid", "log", "a", PRO_B_FALSE), PRO_TK_NO_ERROR);
  ProBoolean expanded = PRO_B_FALSE;
  ASSERT_EQ(ProUITreeNodeIsExpanded("grid", "log", "b", &expanded), PRO_TK_NO_ERROR);
  EXPECT_EQ(expanded, PRO_B_TRUE);
  ASSERT_EQ(ProUITreeNodeIsExpanded("grid", "log", "a", &expanded), PRO_TK_NO_ERROR);
  EXPECT_EQ(expanded, PRO_B_FALSE);

  // The user selects nodes; deleting a branch takes its selected nodes with it.
  host::queueSelectNodes("grid", "log", {"a1", "b1"});
  host::queueSelectNodes("grid", "log", {"nobody"});
  ASSERT_EQ(ProUIDialogActivate("grid", nullptr), PRO_TK_NO_ERROR);
  // The list holds just this one line, so the calls refused earlier in the test reported by their
  // status alone. The unknown name stops neither the activation nor the selection queued before
  // it.
  EXPECT_EQ(host::uiErrors(), std::vector<std::string>{"grid.log: no node 'nobody'"});
  // Takes a, a1 and a2 away together. Of the selected a1 and b1 only b1 is left, which the count
  // of 1 confirms.
  ASSERT_EQ(ProUITreeNodeDelete("grid", "log", "a"), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProUITreeNodeDelete("grid", "log", "a1"), PRO_TK_E_NOT_FOUND);
  int count = 0;
  char** names = nullptr;
  ASSERT_EQ(ProUITreeSelectednamesGet("grid", "log", &count, &names), PRO_TK_NO_ERROR);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(names[0], "b1");
  ProStringarrayFree(names, count);

  const host::Component* tree = host::findComponent("grid", "log");
  std::vector<std::string> left;
  // Each node is written as name<parent, so the root, whose parent is empty, gives "root<". The
  // nodes left keep the order in which they were added.
  for (const auto& n : tree->treePart().nodes) left.push_back(n.name + "<" + n.parent);
  EXPECT_EQ(left, (std::vector<std::string>{"root<", "b<root", "b1<b"}));
  EXPECT_EQ(tree->node("b1")->label, u"label b1");
  // Until here b1 is still selected, so the last check sees the change this call makes.
  ASSERT_EQ(ProUITreeAllnodesDeselect("grid", "log"), PRO_TK_NO_ERROR);
  EXPECT_FALSE(tree->node("b1")->selected);
}

}  // namespace
