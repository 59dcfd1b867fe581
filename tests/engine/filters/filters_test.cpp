/*
 * Checks what decides whether an action may run: the type switches and model tests, the extended
 * filter groups, and the frame that refuses by version or filter before the handler works. The
 * larger tests are tables whose rows each build a small XML element, call one engine function and
 * compare its status, where 0 lets the action through and 2 is the filter's refusal. The group
 * tests pass in their own condition table, whose conditions add a letter to one shared string, so
 * order and early ends can be compared as text. That string and the settings are global, so a test
 * sets or clears them before the call that depends on them.
 */
#include <gtest/gtest.h>

#include "engine/frame/action_frame.h"
#include "engine/frame/applicability.h"
#include "engine/filters/extended_filters.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "session/builder.h"
#include "support/model_handle.h"
#include "support/run_log_reader.h"
#include "toolkit/toolkit.h"

namespace {

using zam::XmlElement;
using zamtest::handle;
using zamtest::runLogLines;

// Owns the parsed tree, while top() hands out a raw pointer into it, so the document has to stay
// alive for as long as the element is used.
struct FilterDocument {
  explicit FilterDocument(const std::u16string& xml) : root(zam::parseXml(xml)) {}
  // Takes the first top-level element and ignores later siblings, which the forEF rows of the
  // first test rely on.
  XmlElement* top() const { return zam::getChild(root.get(), 0); }
  zam::XmlTree root;
};

class ApplicabilityTest : public zamtest::LoggedTest {};

// Each row gives one model and one set of attributes. The near misses matter as much as the plain
// cases: "False" and "0" do not switch a type off, while a missing switch does.
TEST_F(ApplicabilityTest, TypeSwitchesAndTheExtendedFilterSwitch) {
  host::Model& part = host::ModelBuilder(u"p", host::kPart).add();
  host::Model& assembly = host::ModelBuilder(u"a", host::kAssembly).add();
  host::Model& mfg = host::ModelBuilder(u"m", host::kManufacturing).add();
  host::Model& drawing = host::ModelBuilder(u"d", host::kDrawing).add();
  host::Model& layout = host::ModelBuilder(u"l", host::kLayout).add();
  const struct {
    host::Model* model;
    std::u16string attributes;
    int answer;
  } cases[] = {
      {&part, u"forPRT=\"true\"", 0},
      {&part, u"", 2},                      // the switch must be present
      {&part, u"forPRT=\"false\"", 2},
      {&part, u"forPRT=\"False\"", 0},      // only the exact text switches off
      {&part, u"forASM=\"true\" forDRW=\"true\"", 2},
      {&assembly, u"forASM=\"0\"", 0},
      {&mfg, u"forASM=\"false\" forPRT=\"true\"", 2},  // manufacturing follows forASM
      {&drawing, u"forDRW=\"false\"", 2},
      {&layout, u"", 0},                    // no switch for other types
      {nullptr, u"", 0},                    // no model: the type step is skipped
      // forEF exactly "true" turns the filters on; this filter fails on any model
      {&part, u"forPRT=\"true\" forEF=\"true\"><filter><c type=\"isInstance\" filtertype=\"true\"/></filter></a><x", 2},
      {&part, u"forPRT=\"true\" forEF=\"TRUE\"><filter><c type=\"isInstance\" filtertype=\"true\"/></filter></a><x", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.attributes));
    // The attributes are pasted between "<a " and "/>", so a row can close the tag itself. The
    // forEF rows end in "</a><x", which turns the text into a complete <a> with a filter inside,
    // followed by an empty <x/>.
    FilterDocument doc(u"<a " + c.attributes + u"/>");
    EXPECT_EQ(zam::checkActionFilter(doc.top(), c.model ? handle(*c.model) : nullptr), c.answer);
  }
  // The log is not reset between rows, so twelve rows have to leave twelve of these lines,
  // including the refused ones and the one without a model. A new row needs the number raised with
  // it.
  const auto lines = runLogLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "0     Filter"), 12) << "logged on every call";
}

// The three tests answer 1 for yes, 0 for no and 3 for not applicable. Each model carries at most
// one of the marks, so a test that looked at the wrong mark would show up in another column.
TEST_F(ApplicabilityTest, ModelTests) {
  host::Model& plain = host::ModelBuilder(u"plain", host::kPart).add();
  host::Model& generic = host::ModelBuilder(u"gen", host::kPart).content("familyTable", nlohmann::json::object()).add();
  host::Model& instance = host::ModelBuilder(u"inst", host::kPart).content("genericName", "GEN").add();
  host::Model& skeleton = host::ModelBuilder(u"skel", host::kAssembly).content("skeleton", true).add();
  host::Model& drawing = host::ModelBuilder(u"drw", host::kDrawing).add();
  const struct {
    host::Model* model;
    int instance, generic, skeleton;
  } cases[] = {
      {&plain, 0, 0, 0},
      {&generic, 0, 1, 0},
      {&instance, 1, 0, 0},
      {&skeleton, 0, 0, 1},
      {&drawing, 3, 3, 0},  // a drawing is never answered "not applicable" as a skeleton
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.model->name));
    EXPECT_EQ(zam::isInstance(handle(*c.model)), c.instance);
    EXPECT_EQ(zam::isGeneric(handle(*c.model)), c.generic);
    EXPECT_EQ(zam::isSkeleton(handle(*c.model)), c.skeleton);
  }
  zam::resetRunLog();
  // Without a model both tests answer 3, and each leaves one failure line. The comparison takes in
  // the whole log, so an extra line fails it as well.
  EXPECT_EQ(zam::isInstance(nullptr), 3);
  EXPECT_EQ(zam::isSkeleton(nullptr), 3);
  EXPECT_EQ(runLogLines(), (std::vector<std::string>{"2(ERR)  0  -  - Failure while ProMdlTypeGet",
                                                     "2(ERR)  0  -  - Failure while ProMdlTypeGet"}));
}

// Both files share the base name and differ only in type, so the right model can be told apart
// only by the extension in the requested name.
TEST_F(ApplicabilityTest, RetrieveModelByFileName) {
  host::ModelBuilder(u"bracket", host::kPart).writeFile(temp_.path());
  host::ModelBuilder(u"bracket", host::kAssembly).writeFile(temp_.path());
  // The second argument need not fit the file: with "XYZ" the call still finds the part.
  ProMdl part = zam::retrieveModelByFileName("bracket.prt", "XYZ");
  ASSERT_NE(part, nullptr);
  ProMdlType type{};
  ProMdlTypeGet(part, &type);
  EXPECT_EQ(type, PRO_MDL_PART);
  ProMdl assembly = zam::retrieveModelByFileName("bracket.asm", "ASM");
  ASSERT_NE(assembly, nullptr);
  ProMdlTypeGet(assembly, &type);
  EXPECT_EQ(type, PRO_MDL_ASSEMBLY);
  // A bare extension without a dot and a file that does not exist both give null, and neither
  // leaves a line in the run log.
  EXPECT_EQ(zam::retrieveModelByFileName("prt", "PRT"), nullptr);
  EXPECT_EQ(zam::retrieveModelByFileName("missing.prt", "PRT"), nullptr);
  EXPECT_TRUE(runLogLines().empty());
}

// Conditions T (true), F (false) and N (not applicable) that note their evaluation.
std::string evaluated;
// The letter is added before the answer is returned, so the string spells the conditions in the
// order they ran. None of the three looks at its arguments, which is why the tests can pass a null
// model.
int conditionT(XmlElement*, ProMdl) { evaluated += 'T'; return 1; }
int conditionF(XmlElement*, ProMdl) { evaluated += 'F'; return 0; }
int conditionN(XmlElement*, ProMdl) { evaluated += 'N'; return 3; }
const zam::ConditionTableRow kConditions[] = {
    {u"T", nullptr, conditionT}, {u"F", nullptr, conditionF}, {u"N", nullptr, conditionN}};

class ExtendedFilterTest : public zamtest::LoggedTest {};

// Conditions are joined by OR unless opand asks for AND, and a group ends as soon as a passing run
// is complete. For T AND T OR F the string is "TT" because F never runs; for F AND T OR T it is
// "FTT", so a failed first member does not skip its partner. After a failed filter, a <root> whose
// first condition passes still gives 2 unless its second passes too.
TEST_F(ExtendedFilterTest, GroupsWithAndOrAndTheFilterTypeSwitch) {
  // p: passes (filtertype true on T), f: fails; "&" joins to the next by AND.
  auto c = [](const char16_t* type, bool wanted, bool opand) {
    // With wanted false the filtertype attribute is left out, not written as "false", so c(u"T",
    // false, false) gives <c type="T"/>.
    return u"<c type=\"" + std::u16string(type) + u"\"" + (wanted ? u" filtertype=\"true\"" : u"") +
           (opand ? u" opand=\"true\"" : u"") + u"/>";
  };
  const struct {
    std::u16string groups;
    int result;
    std::string evaluated;
  } cases[] = {
      {u"", 0, ""},
      {u"<other>" + c(u"F", true, false) + u"</other>", 0, ""},  // not a filter group
      {u"<filter></filter>", 0, ""},
      {u"<filter>" + c(u"T", true, false) + c(u"F", true, false) + u"</filter>", 0, "T"},   // A or B, A passes
      {u"<filter>" + c(u"F", true, false) + c(u"T", true, false) + u"</filter>", 0, "FT"},  // B decides
      {u"<filter>" + c(u"F", true, false) + c(u"F", true, false) + u"</filter>", 2, "FF"},
      {u"<filter>" + c(u"F", true, true) + c(u"T", true, false) + c(u"T", true, false) + u"</filter>", 0, "FTT"},
      {u"<filter>" + c(u"T", true, true) + c(u"T", true, false) + c(u"F", true, false) + u"</filter>", 0, "TT"},
      {u"<filter>" + c(u"T", false, false) + u"</filter>", 2, "T"},  // absent filtertype asks for false
      {u"<filter>" + c(u"F", false, false) + u"</filter>", 0, "F"},
      {u"<filter>" + c(u"N", true, false) + u"</filter>", 2, "N"},
      {u"<filter>" + c(u"N", false, false) + u"</filter>", 2, "N"},
      {u"<filter>" + c(u"F", true, false) + u"</filter><root>" + c(u"T", true, false) + u"</root>", 2, "FT"},
      {u"<filter>" + c(u"F", true, false) + u"</filter><root>" + c(u"T", true, false) + c(u"F", true, false) + u"</root>", 2, "FTF"},
      {u"<filter>" + c(u"F", true, false) + u"</filter><root>" + c(u"T", true, false) + c(u"T", true, false) + u"</root>", 0, "FTT"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(zam::toUtf8(k.groups));
    // The conditions only append, so without this the letters of earlier rows would stand in front
    // of this row's.
    evaluated.clear();
    FilterDocument doc(u"<a>" + k.groups + u"</a>");
    EXPECT_EQ(zam::evaluateExtendedFiltersWith(kConditions, doc.top(), nullptr), k.result);
    EXPECT_EQ(evaluated, k.evaluated);
  }
}

// A typing error in a condition's type must never let an action run or a model through:
// wherever the condition stands, it fails the filter whatever filtertype asks for; the
// filter is refused before any of its conditions runs, so no passing run ended early by an
// OR and no later group can pass over it.
TEST_F(ExtendedFilterTest, AnUnknownConditionIsLoggedAndFailsTheFilter) {
  // This helper writes filtertype="true" every time, so the row that needs it absent spells its
  // element out by hand.
  auto c = [](const char16_t* type, const char16_t* more = u"") {
    return u"<c type=\"" + std::u16string(type) + u"\" filtertype=\"true\"" + more + u"/>";
  };
  const std::u16string cases[] = {
      u"<filter>" + c(u"typo") + u"</filter>",
      u"<filter><c type=\"typo\"/></filter>",
      u"<filter>" + c(u"typo") + c(u"T") + u"</filter>",                        // typo OR T
      u"<filter>" + c(u"T") + c(u"typo") + u"</filter>",                        // T OR typo
      u"<filter>" + c(u"T", u" opand=\"true\"") + c(u"typo") + u"</filter>",  // T AND typo
      u"<filter>" + c(u"F") + c(u"typo") + u"</filter>",                        // F OR typo
      u"<filter>" + c(u"typo") + u"</filter><root>" + c(u"F") + c(u"T") + u"</root>",
      u"<filter>" + c(u"T") + u"</filter><root>" + c(u"typo") + u"</root>",
      u"<filter><filter>" + c(u"T") + u"</filter></filter>",  // a group is no condition
  };
  for (const auto& groups : cases) {
    SCOPED_TRACE(zam::toUtf8(groups));
    // The log grows from row to row; its length before the call marks where this row's lines
    // begin, and only that tail is compared.
    const size_t before = runLogLines().size();
    evaluated.clear();
    FilterDocument doc(u"<a>" + groups + u"</a>");
    EXPECT_EQ(zam::evaluateExtendedFiltersWith(kConditions, doc.top(), nullptr), 2);
    EXPECT_EQ(evaluated, "");
    // The row with the nested group has no "typo" in it. The inner <filter> is taken as a
    // condition without a type, so the name at the end of the line is empty.
    const std::string type = groups.find(u"typo") != std::u16string::npos ? "typo" : "";
    const auto lines = runLogLines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(before), lines.end()),
              std::vector<std::string>{"2(ERR)  0  -  - Filter not found: " + type});
  }
  // Each unknown type is named.
  const size_t before = runLogLines().size();
  // The check goes on after the first unknown type, into the next group as well, and logs the
  // names in document order.
  FilterDocument two(u"<a><filter>" + c(u"one") + c(u"T") + u"</filter><filter>" + c(u"two") + u"</filter></a>");
  EXPECT_EQ(zam::evaluateExtendedFiltersWith(kConditions, two.top(), nullptr), 2);
  const auto named = runLogLines();
  EXPECT_EQ(std::vector<std::string>(named.begin() + static_cast<long>(before), named.end()),
            (std::vector<std::string>{"2(ERR)  0  -  - Filter not found: one",
                                      "2(ERR)  0  -  - Filter not found: two"}));
  // Run as an action, the unknown condition still answers its -25 after the same line.
  const size_t beforeAction = runLogLines().size();
  FilterDocument action(u"<a type=\"noSuchCondition\"/>");
  EXPECT_EQ(zam::evaluateFilterCondition(action.top(), u"noSuchCondition", nullptr), -25);
  const auto lines = runLogLines();
  EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(beforeAction), lines.end()),
            std::vector<std::string>{"2(ERR)  0  -  - Filter not found: noSuchCondition"});
}

// Reading the flag also clears it, so a caller that needs the value twice has to keep it.
TEST_F(ExtendedFilterTest, TheMatchFlagIsTakenOnce) {
  zam::filterVisitContext().matchFlag = 1;
  EXPECT_EQ(zam::takeFilterMatchFlag(), 1);
  EXPECT_EQ(zam::takeFilterMatchFlag(), 0);
}

class ActionFrameTest : public zamtest::LoggedTest {};

// The version is compared as exact text, so "3 " and "03" are refused with 1 just like a missing
// one. Only the last row gets past the version and is then refused by the filter with 2, since it
// has no forPRT.
TEST_F(ActionFrameTest, VersionAndFilterRefusalsComeBeforeTheWork) {
  host::Model& part = host::ModelBuilder(u"bolt", host::kPart).add();
  // These settings show up in the log: the letter and the index make the "B3" of each line, and
  // the model name ends up in the refusal line.
  zam::getSettings().phaseLetter = u'B';
  zam::getSettings().actionIndex = 3;
  zam::getSettings().currentModelName = u"BOLT.PRT";
  const struct {
    std::u16string attributes;
    int status;
    bool worked;
  } cases[] = {
      {u"version=\"3\" forPRT=\"true\"", 0, true},
      {u"version=\"3 \" forPRT=\"true\"", 1, false},
      {u"version=\"03\" forPRT=\"true\"", 1, false},
      {u"forPRT=\"true\"", 1, false},
      {u"version=\"3\"", 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.attributes));
    FilterDocument doc(u"<a " + c.attributes + u"/>");
    // The handler has an empty capture list, so it can set this variable only because it is
    // static. A static keeps its value between rows, hence the reset on its own line.
    static bool worked;
    worked = false;
    const zam::ActionRow row{u"renameModel", zam::Chain::kModel, u"3", u"renameModel",
                             zam::kFrameStandard, [](zam::ActionContext&) {
                               worked = true;
                               return 0;
                             }};
    ProMdl model = handle(part);
    // Both are left empty, so the BOLT.PRT in the refusal line is not taken from the context.
    const std::u16string name, type;
    zam::ActionContext context{doc.top(), model, name, type};
    EXPECT_EQ(zam::runActionRow(row, context), c.status);
    EXPECT_EQ(worked, c.worked);
  }
  // The counter runs over all five rows, and the four refused ones add nothing to it.
  EXPECT_EQ(zam::getExecutedActionCount(), 1);
  const auto lines = runLogLines();
  EXPECT_EQ(lines.front(), "0   B3 renameModel");
  // The last log line belongs to the last row, the one the filter refuses, so a row added after it
  // can break this check.
  EXPECT_EQ(lines.back(), "1(WAR) B3 renameModel - BOLT.PRT - Action canceled, because filter returns false");
}

}  // namespace
