// Dialog resource files: the shipped dialogs and the refusal of malformed files.
#include <gtest/gtest.h>

#include "session/session.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "ui/driver.h"
#include "ui/ui.h"

namespace {

using host::ComponentKind;

// Loads dialog resource files through ProUIDialogCreate and checks the status, the components and
// the error texts that result. The first two tests use the shipped resources; the last two first
// point the session's textFolder at the temporary folder, so that small files written on the spot
// are loaded instead. A malformed file must show in the returned status, in host::uiErrors and in
// the session's message area, and must leave no dialog behind.
class DialogResourceTest : public zamtest::HostTest {};

TEST_F(DialogResourceTest, ShippedDialogsHoldTheirComponents) {
  const struct {
    const char* dialog;
    const char* resource;
    const char* component;
    ComponentKind kind;
  } cases[] = {
      {"velmorrunner", "velmorrunner", "LargeTable", ComponentKind::Table},
      {"velmorrunner", "velmorrunner", "velmorLogTT", ComponentKind::Tree},
      {"velmorrunner", "velmorrunner", "velmorLogTA", ComponentKind::TextArea},
      {"velmorrunner", "velmorrunner", "velmorLayerLogFilterChooser", ComponentKind::OptionMenu},
      {"velmorrunner", "velmorrunner", "velmorProgressBar", ComponentKind::ProgressBar},
      {"velmorrunner", "velmorrunner", "velmorLayerLeft", ComponentKind::Layout},
      {"velmorrunner", "velmorrunner", "velmorCheckButton", ComponentKind::CheckButton},
      {"velmorrunner", "velmorrunner", "velmorWCerrLbl", ComponentKind::Label},
      {"velmorrunner", "velmorrunner", "AddAllInheritedBtn_MenuRMBChooser", ComponentKind::PushButton},
      {"velmorfilter", "velmorfilter", "velmorFilterChooser", ComponentKind::OptionMenu},
      {"velmorinfo", "velmorinfo", "velmorInfoConfigList", ComponentKind::List},
      {"velmorhistory", "velmorhistory", "velmorHistoryTA", ComponentKind::TextArea},
      {"zam_question", "velmorUserVariable.res", "velmorUVInputPanel", ComponentKind::InputPanel},
      {"zam_question", "velmorUserVariable.res", "velmorUVDescription_9", ComponentKind::Label},
  };
  for (const auto& c : cases) {
    // Several rows share a dialog, and creating one under a name in use is refused, so only the
    // first row of each dialog loads it. The nine velmorrunner rows make one create and eight
    // look-ups.
    if (!host::findDialog(c.dialog)) {
      // The resource is accepted with or without its .res ending, and its name need not be that of
      // the dialog, as the zam_question rows show.
      ASSERT_EQ(ProUIDialogCreate(c.dialog, c.resource), PRO_TK_NO_ERROR) << c.resource;
    }
    const host::Component* component = host::findComponent(c.dialog, c.component);
    ASSERT_NE(component, nullptr) << c.component;
    EXPECT_EQ(component->kind, c.kind) << c.component;
  }
  // The error list grows over all creates, so one check after the loop covers every dialog loaded
  // in it.
  EXPECT_TRUE(host::uiErrors().empty());
  const host::Component* tree = host::findComponent("velmorrunner", "velmorLogTT");
  EXPECT_EQ(tree->treePart().nodeTypes.size(), 8u);
  const host::Component* chooser = host::findComponent("velmorfilter", "velmorFilterChooser");
  EXPECT_EQ(chooser->listPart().selected, std::vector<std::string>{"no Filter"});
}

TEST_F(DialogResourceTest, UnknownResourcesAndNamesThatLeaveTheTextFolderFail) {
  EXPECT_EQ(ProUIDialogCreate("d", "nosuchdialog"), PRO_TK_E_NOT_FOUND);
  // This name is refused for its form, hence bad inputs and not the not-found status of the line
  // before.
  EXPECT_EQ(ProUIDialogCreate("d", "../text/velmorfilter.res"), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProUIDialogCreate("d", ""), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(host::findDialog("d"), nullptr);
  // The same name succeeds now, which shows that the three refused creates did not reserve it.
  EXPECT_EQ(ProUIDialogCreate("d", "velmorfilter"), PRO_TK_NO_ERROR);
  // A dialog of that name exists already.
  EXPECT_EQ(ProUIDialogCreate("d", "velmorhistory"), PRO_TK_BAD_INPUTS);
  // The button of the first resource is still there, so the refused second create did not replace
  // the dialog.
  EXPECT_NE(host::findComponent("d", "velmorFilterOkBtn"), nullptr);
}

TEST_F(DialogResourceTest, MalformedFilesFailWithTheirFileAndLine) {
  host::session().textFolder = temp_.path();
  const struct {
    std::string content;
    std::string says;
  } cases[] = {
      {"dialog\npushbutton ok\nbuton cancel\n", "bad.res:3: unknown kind 'buton'"},
      {"dialog\n# comment\n\nlabel a\nlabel a text=x\n", "bad.res:5: duplicate component 'a'"},
      {"dialog title=\"open\n", "bad.res:1: unterminated quoted text"},
      {"dialog\nlabel a text=\"x\"y\n", "bad.res:2: text after a closing quote"},
      {"dialog\nlabel a checked=1\n", "bad.res:2: property 'checked' does not belong to a label"},
      {"dialog\ncheckbutton a checked=yes\n", "bad.res:2: checked must be 0 or 1"},
      {"label a\n", "bad.res:1: the file must start with a 'dialog' line"},
      {"# nothing\n", "bad.res:1: the file has no 'dialog' line"},
      {"dialog\ndialog\n", "bad.res:2: a second 'dialog' line"},
      {"dialog\nlabel a in=box\n", "bad.res:2: 'box' is no layout or menu pane declared above"},
      {"dialog\nnodetype t tree=none\n", "bad.res:2: node type 't' names no tree declared above"},
      {"dialog\ntree t\nnodetype n tree=t\nnodetype n tree=t\n", "bad.res:4: duplicate node type 'n'"},
      {"dialog\ntable t columns=a|b widths=1\n", "bad.res:2: widths and columns differ in number"},
      {"dialog\noptionmenu m names=a|b selected=c\n", "bad.res:2: selected item 'c' is not among"},
      {"dialog\nprogressbar p min=0 max=5 value=9\n", "bad.res:2: progress value outside"},
      {"dialog\npushbutton\n", "bad.res:2: 'pushbutton' needs a name"},
      {"dialog\r\nlabel a\r\nlabel b visible\r\n", "bad.res:3: 'visible' is not key=value"},
  };
  for (const auto& c : cases) {
    temp_.write("bad.res", c.content);
    const size_t errors = host::uiErrors().size();
    EXPECT_EQ(ProUIDialogCreate("bad", "bad"), PRO_TK_INVALID_FILE) << c.content;
    // No half-built dialog may stay, also because the next case creates "bad" again.
    EXPECT_EQ(host::findDialog("bad"), nullptr);
    ASSERT_EQ(host::uiErrors().size(), errors + 1) << c.content;
    // Searching backwards from position 0 can match only at the start, so this is a prefix check
    // and the message may go on after the expected part.
    EXPECT_EQ(host::uiErrors().back().rfind(c.says, 0), 0u) << host::uiErrors().back();
    ASSERT_FALSE(host::session().messageArea.empty());
    EXPECT_EQ(sys::utf16ToUtf8(host::session().messageArea.back()), host::uiErrors().back());
  }
}

TEST_F(DialogResourceTest, QuotedTextsKeepBlanksEscapesAndNonAsciiCharacters) {
  host::session().textFolder = temp_.path();
  // The file starts with a UTF-8 byte order mark, which must not hide the 'dialog' word. The
  // literal is split after it because the d of "dialog" is a hex digit and would be read into the
  // escape.
  temp_.write("q.res",
              "\xEF\xBB\xBF" "dialog title=\"Gr\xC3\xBC\xC3\x9F \\\"e\\\" \\\\\"\n"
              "optionmenu m names=\"a b|c\" labels=\"First|Second\" selected=c\n");
  ASSERT_EQ(ProUIDialogCreate("q", "q.res"), PRO_TK_NO_ERROR);
  EXPECT_EQ(host::findDialog("q")->title, u"Gr\u00fc\u00df \"e\" \\");
  const host::Component* m = host::findComponent("q", "m");
  EXPECT_EQ(m->listPart().names, (std::vector<std::string>{"a b", "c"}));
  // Names and labels pair by position: c is the second name, so it gets the second label.
  EXPECT_EQ(m->labelOf("c"), u"Second");
  EXPECT_EQ(m->listPart().selected, std::vector<std::string>{"c"});
}

}  // namespace
