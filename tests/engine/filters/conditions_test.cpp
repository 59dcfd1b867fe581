/*
 * Runs filter conditions through the installed condition table and compares their integer answers:
 * 1 when the condition holds, 0 when it does not, 3 when it does not apply to the model. Tests
 * build models in a simulated host session or write them to a temporary folder, state a condition
 * as an attribute string and evaluate it. The run log is the second thing checked, and reading it
 * moves a position forward, so the order of log checks inside a test matters. Conditions may bring
 * models into the session for a look, so several tests also compare the session before and after
 * an evaluation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/frame/engine_tables.h"
#include "engine/filters/extended_filters.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "foundation/settings/user_variables.h"
#include "session/builder.h"
#include "support/model_handle.h"
#include "support/parameter_json.h"
#include "support/run_log_reader.h"
#include "system/environment.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;
using zamtest::param;
using zamtest::handle;
using zamtest::runLogLines;

// Fixture shared by all tests below. It adds the evaluation helpers and a read position in the run
// log; temp_, the temporary folder, comes from the base class. GoogleTest creates a new fixture
// object for each test, so the read position starts at 0 every time.
class ConditionTest : public zamtest::LoggedTest {
 protected:
  // The answer of the condition `<c ATTRIBUTES/>` through the installed table; the
  // attributes are written with ' for ".
  int evaluate(std::u16string attributes, ProMdl model) {
    // Lets the cases be written without escaped quotes: type='path' becomes type="path". Every
    // apostrophe is replaced, so an attribute value cannot contain one. Values go into the XML
    // unescaped, which means & or < in a value would be parsed as markup.
    std::replace(attributes.begin(), attributes.end(), u'\'', u'"');
    zam::XmlTree root = zam::parseXml(u"<c " + attributes + u"/>");
    // Child 0 of the parsed tree is the c element itself. The pointer leads into the tree that
    // root holds, so root has to outlive the evaluation.
    zam::XmlElement* condition = zam::getChild(root.get(), 0);
    return zam::evaluateFilterCondition(condition, zam::getAttributeValue(condition, u"type"), model);
  }
  // Overload for a model built by a test. A case without a model passes nullptr, which cannot bind
  // to a reference and so picks the ProMdl overload above.
  int evaluate(const std::u16string& attributes, host::Model& model) {
    return evaluate(attributes, handle(model));
  }
  // Run-log lines that hold `piece`, consumed unless `keep`: later checks see only
  // newer lines.
  int logged(const std::string& piece, bool keep = false) {
    const auto lines = runLogLines();
    const int count = static_cast<int>(zamtest::countOf(lines, piece, seen_));
    // Moves past all lines read, not just the ones that held the piece. If one evaluation logs two
    // lines and both are to be checked, the first check must pass keep = true, or the second finds
    // nothing.
    if (!keep) seen_ = lines.size();
    return count;
  }
  // Index of the first run-log line no check has consumed yet. It counts from the start of the
  // whole log, so it is meaningful only while the log keeps growing.
  size_t seen_ = 0;
};

TEST_F(ConditionTest, FileNameFolderUnitsAndModelState) {
  // Part and drawing share the name bolt, so the file name cases can tell them apart by extension
  // alone.
  host::Model& part = host::ModelBuilder(u"bolt", host::kPart)
                          .content("unitSystem", {{"name", "Shop"}})
                          .content("insertAfter", 1)
                          .feature(1, 917, u"BASE")
                          .add();
  // The folder carries its trailing slash, just as the exact path pattern below spells it. The
  // version set next takes no part in the file name: 'bolt.prt' matches although the version is 3.
  part.originFolder = "/data/std/";
  part.version = 3;
  part.modified = true;
  host::Model& drawing = host::ModelBuilder(u"bolt", host::kDrawing).add();
  // The drawing answers 3 where a condition needs a solid, as for the unit system, even with the
  // pattern '*'. Being unmodified, in contrast, is a plain 0, because that question makes sense
  // for a drawing too.
  const struct {
    host::Model* model;
    std::u16string attributes;
    int answer;
  } cases[] = {
      {&part, u"type='filename' filename='bolt.prt'", 1},
      {&part, u"type='filename' filename='BOLT.*'", 1},  // a wildcard ignores case
      {&part, u"type='filename' filename='*.asm'", 0},
      {&drawing, u"type='filename' filename='*.drw'", 1},
      {&part, u"type='path' path='/data/std/'", 1},
      {&part, u"type='path' path='/data/*'", 1},
      {&drawing, u"type='path' path='*'", 1},  // never saved: the empty folder
      {&drawing, u"type='path' path='/data/*'", 0},
      {&part, u"type='unitSystem' us='Sh*'", 1},
      {&part, u"type='unitSystem' us='mmNs'", 0},
      {&drawing, u"type='unitSystem' us='*'", 3},
      {&part, u"type='ismodified'", 1},
      {&drawing, u"type='ismodified'", 0},
      {&part, u"type='insertmodeisactive'", 1},
      {&drawing, u"type='insertmodeisactive'", 3},
      {&part, u"type='isMultiModelDrawing'", 0},  // no drawing: false, not "not applicable"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.attributes));
    EXPECT_EQ(evaluate(c.attributes, *c.model), c.answer);
  }
  // Covers the answers of 3 as well: a condition that does not apply is not reported as an error.
  EXPECT_EQ(logged("(ERR)"), 0);
}

TEST_F(ConditionTest, InvalidFileNamePatternSelectsNothing) {
  host::Model& part = host::ModelBuilder(u"bolt", host::kPart).add();
  // A pattern between slashes is a regular expression, and this one opens a parenthesis it never
  // closes. The model is called bolt, so treating the text loosely as a name might have matched;
  // the condition has to answer 0 and log the pattern instead.
  EXPECT_EQ(evaluate(u"type='filename' filename='/bo(lt/'", part), 0);
  EXPECT_EQ(logged("the regular expression '/bo(lt/' is invalid"), 1);
  // Asked for a false condition, it passes: the model is not selected by accident
  // either way, and the line says why.
}

TEST_F(ConditionTest, DrawingsOfSeveralModels) {
  host::ModelBuilder(u"a", host::kPart).add();
  host::ModelBuilder(u"b", host::kPart).add();
  host::Model& two = host::ModelBuilder(u"two", host::kDrawing)
                         .content("models", json::array({{{"name", "A"}, {"type", "part"}},
                                                         {{"name", "B"}, {"type", "part"}}}))
                         .add();
  host::Model& one = host::ModelBuilder(u"one", host::kDrawing)
                         .content("models", json::array({{{"name", "A"}, {"type", "part"}}}))
                         .add();
  // Has no list of models at all, whereas the drawing before it lists one. Both must answer 0,
  // since the condition asks for more than one model.
  host::Model& none = host::ModelBuilder(u"none", host::kDrawing).add();
  EXPECT_EQ(evaluate(u"type='isMultiModelDrawing'", two), 1);
  EXPECT_EQ(evaluate(u"type='isMultiModelDrawing'", one), 0);
  EXPECT_EQ(evaluate(u"type='isMultiModelDrawing'", none), 0);
  // The drawing with two models answered 1 a moment ago, so the 0 that follows comes from the
  // failed collection and not from its content.
  host::injectFailure("ProDrawingSolidsCollect", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(evaluate(u"type='isMultiModelDrawing'", two), 0);
  EXPECT_EQ(logged("Can't collect solids"), 1);
  // Without a model the type cannot even be read, so the answer is 3 and not the 0 given for a
  // failed collection.
  EXPECT_EQ(evaluate(u"type='isMultiModelDrawing'", nullptr), 3);
  EXPECT_EQ(logged("Failure while ProMdlTypeGet"), 1);
}

TEST_F(ConditionTest, ToleranceClassAndAccuracy) {
  // The explicit return type is needed: without it the lambda would return a copy, and the test
  // would hold a model other than the one in the session.
  auto solid = [](const char16_t* name, json tolerance, json accuracy) -> host::Model& {
    return host::ModelBuilder(name, host::kPart)
        .content("tolerance", std::move(tolerance))
        .content("accuracy", std::move(accuracy))
        .add();
  };
  // The accuracy lies 5e-13 above 0.0012. An exact comparison would call it different and greater,
  // so the cases with eq 1 and eq 2 depend on the tolerance.
  host::Model& fine = solid(u"fine", {{"standard", "ISO"}, {"class", "fine"}},
                            {{"type", "relative"}, {"value", 0.0012000000005}});
  host::Model& coarse = solid(u"coarse", {{"standard", "ISO"}, {"class", "very coarse"}},
                              {{"type", "absolute"}, {"value", 0.01}});
  // No class is given here, which is a different situation from a class that fails to be read,
  // tested further down.
  host::Model& ansi = solid(u"ansi", {{"standard", "ANSI"}}, {{"type", "relative"}, {"value", 0.0012}});
  host::Model& drawing = host::ModelBuilder(u"d", host::kDrawing).add();
  // The eq code picks how the model's accuracy is compared with value: 1 is equal, 0 is smaller, 2
  // is greater, and an unknown code such as x selects nothing. Against 0.0013, eq 0 answers 1.
  // Against 0.0012, both eq 0 and eq 2 answer 0, because values within the tolerance are neither
  // smaller nor greater. Without valtype, or with 'any', the accuracy type is not compared.
  const struct {
    host::Model* model;
    std::u16string attributes;
    int answer;
  } cases[] = {
      {&fine, u"type='tolerance' tol='1'", 1},
      {&fine, u"type='tolerance' tol='2'", 0},
      {&coarse, u"type='tolerance' tol='4'", 1},
      {&ansi, u"type='tolerance' tol='0'", 0},  // no class is no class number either
      {&ansi, u"type='tolerance' tol='1'", 0},
      {&drawing, u"type='tolerance' tol='0'", 3},
      // 0.0012 and 0.0012000000005 lie within 1e-9 of each other
      {&fine, u"type='accuracy' valtype='rel' value='0.0012' eq='1'", 1},
      {&fine, u"type='accuracy' valtype='abs' value='0.0012' eq='1'", 0},  // the type differs
      {&fine, u"type='accuracy' valtype='any' value='0.0012' eq='1'", 1},
      {&fine, u"type='accuracy' value='0.0012' eq='0'", 0},
      {&fine, u"type='accuracy' value='0.0013' eq='0'", 1},
      {&fine, u"type='accuracy' value='0.0011' eq='2'", 1},
      {&fine, u"type='accuracy' value='0.0012' eq='2'", 0},
      {&fine, u"type='accuracy' value='0.0012' eq='x'", 0},
      {&coarse, u"type='accuracy' valtype='abs' value='1e-2' eq='1'", 1},
      {&drawing, u"type='accuracy' value='1' eq='1'", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.attributes));
    EXPECT_EQ(evaluate(c.attributes, *c.model), c.answer);
  }
  EXPECT_EQ(logged("(ERR)"), 0);
  // A class that cannot be read counts as class "0" only.
  for (const char16_t* tol : {u"0", u"1"}) {
    // Injected anew for each round, so both evaluations meet the failure. The model's real class
    // is 1, and tol 1 answering 0 shows that the failed read does not fall back on it. The ansi
    // model, where reading works but no class is set, matches neither number.
    host::injectFailure("ProSolidModelclassGet", PRO_TK_GENERAL_ERROR);
    // One side is turned into a string so that the text is compared; two character pointers would
    // compare addresses.
    EXPECT_EQ(evaluate(u"type='tolerance' tol='" + std::u16string(tol) + u"'", fine), tol == std::u16string(u"0"));
  }
  // A value that is no number selects nothing and says so.
  for (const char16_t* value : {u"", u"abc", u"0,0012", u"0.0012x"}) {
    SCOPED_TRACE(zam::toUtf8(value));
    EXPECT_EQ(evaluate(u"type='accuracy' value='" + std::u16string(value) + u"' eq='0'", fine), 0);
    EXPECT_EQ(logged("is no number"), 1);
  }
}

TEST_F(ConditionTest, RetiredPdmObject) {
  host::Model& part = host::ModelBuilder(u"p", host::kPart).add();
  // The retired type is still recognised, but it answers 0 and logs that it is removed. The type
  // pdmobject_2, tested in PdmStates, is the one that looks at the state of the model.
  EXPECT_EQ(evaluate(u"type='pdmobject'", part), 0);
  EXPECT_EQ(logged("extFilterPdmObject (deprecated since ZQ 7.0) is removed"), 1);
}

TEST_F(ConditionTest, FilesUserVariablesAndEnvironment) {
  // Written below the temporary folder. The case with the relative name finds the file only
  // because that folder is also the working directory.
  temp_.write("sub/here.txt", "x");
  zam::storeUserVariable(u"stage", u"release");
  sys::setEnvironment("ZAM_TEST_PLANT", "north");
  // Cleared first, so that a value inherited from the shell that starts the tests cannot change
  // the three cases that need it unset.
  sys::unsetEnvironment("ZAM_TEST_UNSET");
  const std::u16string folder = zam::fromUtf8(temp_.path());
  // Missing names are treated differently. A user variable that does not exist answers 0 even for
  // '*', while an unset environment variable is compared as empty text: '' and '*' match it, 'x'
  // does not. Names of user variables may hold wildcards and ignore case. For fileexists a folder
  // counts as existing, and backslashes work as separators.
  const struct {
    std::u16string attributes;
    int answer;
  } cases[] = {
      {u"type='fileexists' filename='" + folder + u"/sub/here.txt'", 1},
      {u"type='fileexists' filename='" + folder + u"\\sub\\here.txt'", 1},
      {u"type='fileexists' filename='sub/here.txt'", 1},  // from the working directory
      {u"type='fileexists' filename='" + folder + u"/sub'", 1},
      {u"type='fileexists' filename='" + folder + u"/missing/here.txt'", 0},
      {u"type='fileexists' filename=''", 0},
      {u"type='userVariable' param='STAGE' value='rel*'", 1},
      {u"type='userVariable' param='st*' value='release'", 1},
      {u"type='userVariable' param='STAGE' value='draft'", 0},
      {u"type='userVariable' param='NONE' value='*'", 0},
      {u"type='environmentVariable' param='zam_test_plant' value='north'", 1},  // any case
      {u"type='environmentVariable' param='ZAM_TEST_PLANT' value='south'", 0},
      {u"type='environmentVariable' param='ZAM_TEST_UNSET' value=''", 1},
      {u"type='environmentVariable' param='ZAM_TEST_UNSET' value='*'", 1},
      {u"type='environmentVariable' param='ZAM_TEST_UNSET' value='x'", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.attributes));
    EXPECT_EQ(evaluate(c.attributes, nullptr), c.answer);  // no model needed
  }
  EXPECT_EQ(logged("(ERR)"), 0);
  // The environment belongs to the whole process and would otherwise carry this value into later
  // tests.
  sys::unsetEnvironment("ZAM_TEST_PLANT");
}

TEST_F(ConditionTest, HostRelease) {
  // The release is read from the settings and not asked from the host, so assigning the text is
  // enough to play another release.
  zam::getSettings().creoVersionText = "Creo 7.0";
  EXPECT_EQ(evaluate(u"type='creoVersion' creo7='true'", nullptr), 1);
  // The release is mentioned but switched off, which is an ordinary no: 0, and nothing logged.
  EXPECT_EQ(evaluate(u"type='creoVersion' creo7='false' creo8='true'", nullptr), 0);
  // The same release in capitals must be recognised as well.
  zam::getSettings().creoVersionText = "CREO 7.0";
  EXPECT_EQ(evaluate(u"type='creoVersion' creo6='false' creo7='true'", nullptr), 1);
  EXPECT_EQ(logged("(ERR)"), 0);
  zam::getSettings().creoVersionText = "Creo 7.0";
  // Here no attribute mentions release 7 at all. The answer is 0, as it was with creo7='false',
  // but this time a line says that the version is not known.
  EXPECT_EQ(evaluate(u"type='creoVersion' creo6='true' creo8='true'", nullptr), 0);
  EXPECT_EQ(logged("CreoVersion: Don't know version Creo 7.0"), 1);
}

}  // namespace

namespace {

TEST_F(ConditionTest, ParameterComparisons) {
  // One parameter for each value type, since the type of the parameter decides how the value text
  // is read. OFF is there beside ON to show that the boolean words are compared by value.
  host::Model& part = host::ModelBuilder(u"p", host::kPart)
                          .content("parameters", json::array({param("COUNT", "integer", 10),
                                                              param("LEN", "real", 1.0),
                                                              param("ON", "boolean", true),
                                                              param("OFF", "boolean", false),
                                                              param("MAT", "string", "STEEL")}))
                          .add();
  // The ncomp code selects the comparison for numbers, and epsilon widens it. With value 12 and
  // epsilon 2 the lower bound is 10: code 4, at least, accepts COUNT = 10, while code 5, above,
  // rejects it. Code 1 rejects equality and code 2 accepts it. Text that is not entirely a number
  // is used as a pattern on the printed value, which is why '1*' matches 10 without any code.
  const struct {
    std::u16string attributes;
    int answer;
  } cases[] = {
      // integer 10 against 12 with epsilon 2: the window is 10 to 14
      {u"param='COUNT' value='12' epsilon='2' ncomp='3'", 1},
      {u"param='COUNT' value='12' epsilon='2' ncomp='5'", 0},  // 10 > 10 is false
      {u"param='COUNT' value='12' epsilon='2' ncomp='4'", 1},
      {u"param='COUNT' value='12' epsilon='2'", 0},             // an integer needs a code
      {u"param='COUNT' value='12' epsilon='2' ncomp='6'", 0},
      {u"param='COUNT' value='11' ncomp='1'", 1},
      {u"param='COUNT' value='10' ncomp='1'", 0},
      {u"param='COUNT' value='10' ncomp='2'", 1},
      {u"param='COUNT' value='1*'", 1},                         // no number: "10" as a pattern
      {u"param='LEN' value='1'", 1},                            // a double: absent code is the window
      {u"param='LEN' value='1.05' epsilon='0.1'", 1},
      {u"param='LEN' value='1.2' epsilon='0.1'", 0},
      {u"param='LEN' value='1,5'", 0},                          // a pattern, never read as 1
      {u"param='LEN' value='1,0*'", 0},
      {u"param='LEN' value='1.0000*'", 1},                      // "%f" gives 1.000000
      {u"param='MAT' value='ST*'", 1},
      {u"param='MAT' value='ALU'", 0},
      {u"param='NOPE' value='*'", 0},
      {u"param='C*' value='10' ncomp='3'", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.attributes));
    EXPECT_EQ(evaluate(u"type='parameter' " + c.attributes, part), c.answer);
  }
  // Boolean words, by value
  for (const char16_t* word : {u"true", u"1", u"YES", u"JA", u"j", u"y", u"*"}) {
    SCOPED_TRACE(zam::toUtf8(word));
    EXPECT_EQ(evaluate(u"type='parameter' param='ON' value='" + std::u16string(word) + u"'", part), 1);
    // The star is no boolean word but a pattern, so it matches a false parameter too. For the real
    // words the comparison yields false, which equals the expected answer 0.
    EXPECT_EQ(evaluate(u"type='parameter' param='OFF' value='" + std::u16string(word) + u"'", part),
              std::u16string(word) == u"*");
  }
  // The words for false mirror the ones above, in English and German, in mixed case and as single
  // letters. Unlike the first list it has no star, so the answer for ON is 0 throughout.
  for (const char16_t* word : {u"false", u"0", u"No", u"nein", u"f", u"n"}) {
    SCOPED_TRACE(zam::toUtf8(word));
    EXPECT_EQ(evaluate(u"type='parameter' param='OFF' value='" + std::u16string(word) + u"'", part), 1);
    EXPECT_EQ(evaluate(u"type='parameter' param='ON' value='" + std::u16string(word) + u"'", part), 0);
  }
  EXPECT_EQ(logged("(ERR)"), 0);
}

TEST_F(ConditionTest, ParameterOfTheDrawingsCurrentModelAndNoteIds) {
  host::ModelBuilder(u"shaft", host::kPart)
      .content("parameters", json::array({param("LEN", "real", 25.0)}))
      .add();
  // LEN exists twice, 25 in the shaft part and 3 in the drawing, so the value that matches tells
  // which of the two models was read.
  host::Model& drawing = host::ModelBuilder(u"shaft", host::kDrawing)
                             .content("models", json::array({{{"name", "SHAFT"}, {"type", "part"}}}))
                             .content("parameters", json::array({param("LEN", "real", 3.0)}))
                             .add();
  // One parameter literally has the prefix in its name. That makes it visible whether a part takes
  // 'curmod:' as text or tries to look up another model.
  host::Model& part = host::ModelBuilder(u"p", host::kPart)
                          .content("parameters", json::array({param("CURMOD:LEN", "real", 7.0),
                                                              param("A", "integer", 5),
                                                              param("NOTE", "note", 4)}))
                          .add();
  // On a drawing the prefix, in any case, leads to the model the drawing lists, SHAFT. The two
  // checks after it show that 3 is reachable only without the prefix.
  EXPECT_EQ(evaluate(u"type='parameter' param='curmod:LEN' value='25'", drawing), 1);
  EXPECT_EQ(evaluate(u"type='parameter' param='CurMod:LEN' value='3'", drawing), 0);
  EXPECT_EQ(evaluate(u"type='parameter' param='LEN' value='3'", drawing), 1);
  // On a part "curmod:" is part of the name pattern.
  EXPECT_EQ(evaluate(u"type='parameter' param='curmod:LEN' value='7'", part), 1);
  EXPECT_EQ(evaluate(u"type='parameter' param='curmod:LEN' value='25'", part), 0);
  // No pattern has matched the note's name so far. The check also moves the log position on, so
  // the count below belongs to the '*' evaluation alone.
  EXPECT_EQ(logged("NoteID"), 0);
  // The note id after a matching parameter is passed over; the match stands.
  EXPECT_EQ(evaluate(u"type='parameter' param='*' value='5' ncomp='3'", part), 1);
  // The parameters are walked in full: CURMOD:LEN is 7 and does not equal 5, A matches, and the
  // note behind A is still visited. A walk that stopped at the first match would log nothing here.
  EXPECT_EQ(logged("(WAR)  0  -  - Deletion test of NoteID is not supported"), 1);
}

TEST_F(ConditionTest, ParameterTypes) {
  host::Model& part = host::ModelBuilder(u"p", host::kPart)
                          .content("parameters", json::array({param("S", "string", "x"), param("I", "integer", 1),
                                                              param("D", "real", 1.5), param("B", "boolean", true)}))
                          .add();
  host::Model& drawing = host::ModelBuilder(u"d", host::kDrawing).add();
  // The order matters: the position of each name is its ptype code, so string is 0, integer 1,
  // real 2 and boolean 3.
  const char16_t* names[] = {u"S", u"I", u"D", u"B"};
  for (int p = 0; p < 4; ++p) {
    // Runs one code past the four types, so that 4 is seen to match none of them.
    for (int t = 0; t < 5; ++t) {
      const std::u16string attributes = u"type='parametertype' pname='" + std::u16string(names[p]) +
                                        u"' ptype='" + zam::fromUtf8(std::to_string(t)) + u"'";
      SCOPED_TRACE(zam::toUtf8(attributes));
      EXPECT_EQ(evaluate(attributes, part), p == t);
    }
  }
  // A missing parameter gives 0. The drawing and the null model below are treated the same way,
  // although many other conditions answer 3 for those.
  EXPECT_EQ(evaluate(u"type='parametertype' pname='MISSING' ptype='0'", part), 0);
  EXPECT_EQ(evaluate(u"type='parametertype' pname='S' ptype='0'", drawing), 0);  // never 3
  EXPECT_EQ(evaluate(u"type='parametertype' pname='S' ptype='0'", nullptr), 0);
}

TEST_F(ConditionTest, Materials) {
  // GRADE, HARD, RHO and MAG sit on the material and the part has no parameters itself, so a
  // materialParameter case can match only by going through the current material.
  host::Model& steel = host::ModelBuilder(u"steel", host::kPart)
                           .content("materials", json::array({{{"name", "STEEL"},
                                                               {"parameters", json::array({param("GRADE", "string", "S235"),
                                                                                           param("HARD", "integer", 120),
                                                                                           param("RHO", "real", 7.85),
                                                                                           param("MAG", "boolean", true)})}}}))
                           .content("currentMaterial", "STEEL")
                           .add();
  host::Model& bare = host::ModelBuilder(u"bare", host::kPart).add();
  // This part really has PTC_SYSTEM_MTRL_PROPS as its current material, which lets the plain name
  // comparison be told apart from the effect of whenNoCurr.
  host::Model& system = host::ModelBuilder(u"sys", host::kPart)
                            .content("materials", json::array({{{"name", "PTC_SYSTEM_MTRL_PROPS"}}}))
                            .content("currentMaterial", "PTC_SYSTEM_MTRL_PROPS")
                            .add();
  host::Model& assembly = host::ModelBuilder(u"a", host::kAssembly).add();
  // With whenNoCurr='true' the name PTC_SYSTEM_MTRL_PROPS is accepted even for the part made of
  // STEEL; without it, the name is simply compared and fits the last part only. A part without any
  // current material answers 1 under whenNoCurr and 0 otherwise, even for '*'. Assemblies get 3.
  const struct {
    host::Model* model;
    std::u16string attributes;
    int answer;
  } cases[] = {
      {&steel, u"type='currentMaterialName' currmat='ST*'", 1},
      {&steel, u"type='currentMaterialName' currmat='ALU'", 0},
      {&steel, u"type='currentMaterialName' currmat='PTC_SYSTEM_MTRL_PROPS' whenNoCurr='true'", 1},
      {&steel, u"type='currentMaterialName' currmat='PTC_SYSTEM_MTRL_PROPS'", 0},
      {&system, u"type='currentMaterialName' currmat='PTC_SYSTEM_MTRL_PROPS'", 1},
      {&bare, u"type='currentMaterialName' currmat='*' whenNoCurr='true'", 1},
      {&bare, u"type='currentMaterialName' currmat='*'", 0},
      {&assembly, u"type='currentMaterialName' currmat='*'", 3},
      {&steel, u"type='materialParameter' param='GRADE' value='S2*'", 1},
      {&steel, u"type='materialParameter' param='HARD' value='120'", 1},
      {&steel, u"type='materialParameter' param='HARD' value='121'", 0},
      {&steel, u"type='materialParameter' param='RHO' value='7.85'", 1},
      {&steel, u"type='materialParameter' param='MAG' value='Yes'", 1},
      {&steel, u"type='materialParameter' param='MAG' value='no'", 0},
      {&steel, u"type='materialParameter' param='NONE' value='*'", 0},
      {&bare, u"type='materialParameter' param='GRADE' value='*'", 0},
      {&assembly, u"type='materialParameter' param='GRADE' value='*'", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.attributes));
    EXPECT_EQ(evaluate(c.attributes, *c.model), c.answer);
  }
  EXPECT_EQ(logged("(ERR)"), 0);
  // Stricter than the parameter condition: there, text that is no number becomes a pattern, while
  // here 12x is an error. It is not cut down to 12 either, and the comma in 7,85 below is not
  // taken as a decimal point.
  EXPECT_EQ(evaluate(u"type='materialParameter' param='HARD' value='12x'", steel), 0);
  EXPECT_EQ(logged("Failure can't cast integer value"), 1);
  EXPECT_EQ(evaluate(u"type='materialParameter' param='RHO' value='7,85'", steel), 0);
  EXPECT_EQ(logged("Failure can't cast double value"), 1);
}

}  // namespace

namespace {

// Tells whether a model is in memory. Names are passed in upper case although the tests build
// their models in lower case, and the type is needed because a part and an assembly may share a
// name.
bool inSession(const char16_t* name, int type) { return host::session().findModel(name, type) != nullptr; }

// Builds the JSON of a family table from its rows, without columns. A row may contain a
// familyTable of its own, which is how the tests make instances of instances.
json familyOf(json rows) { return {{"columns", json::array()}, {"instances", std::move(rows)}}; }

TEST_F(ConditionTest, InstancesByNameLeaveTheSessionAsItWas) {
  // BOLT_M8 is a plain instance, while BOLT_M10 has its own table holding BOLT_M10_LONG. Finding
  // the latter therefore takes a step through BOLT_M10, which is not in session beforehand.
  host::Model& generic =
      host::ModelBuilder(u"bolt", host::kPart)
          .content("parameters", json::array({param("SIZE", "string", "M6")}))
          .content("familyTable",
                   familyOf(json::array({{{"name", "BOLT_M8"}},
                                         {{"name", "BOLT_M10"},
                                          {"familyTable", familyOf(json::array({{{"name", "BOLT_M10_LONG"}}}))}}})))
          .add();
  host::ModelBuilder(u"plain", host::kPart).add();
  // An instance the user has open with a change not saved yet.
  ProFaminstance row{u"BOLT_M8", handle(generic)};
  ProMdl open = nullptr;
  ASSERT_EQ(ProFaminstanceRetrieve(&row, &open), PRO_TK_NO_ERROR);
  // The pointer is kept to recognise this very object later. A model erased and retrieved again
  // would have the same name but lose the changed value.
  host::Model* m8 = host::session().findModel(u"BOLT_M8", host::kPart);
  m8->modified = true;
  m8->content["parameters"][0]["value"] = "changed";
  // The cases stop the search at different points: at the first row, in the nested table, or not
  // until all names have been seen. BOLT_M1? answers 0 although BOLT_M10 exists, so the question
  // mark is no wildcard here, unlike the star.
  const struct {
    std::u16string pattern;
    int answer;
  } cases[] = {
      {u"BOLT_M8", 1},
      {u"*LONG", 1},  // an instance of an instance
      {u"BOLT_M1?", 0},
      {u"/^BOLT_M10$/", 1},
      {u"NUT*", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.pattern));
    EXPECT_EQ(evaluate(u"type='hasInstanceWithName' filename='" + c.pattern + u"'", generic), c.answer);
    EXPECT_FALSE(inSession(u"BOLT_M10", host::kPart));
    EXPECT_FALSE(inSession(u"BOLT_M10_LONG", host::kPart));
    // Has to be fatal: if the model were gone, m8 would dangle and the next two lines would read
    // freed memory.
    ASSERT_EQ(host::session().findModel(u"BOLT_M8", host::kPart), m8);
    EXPECT_TRUE(m8->modified);
    EXPECT_EQ(m8->content["parameters"][0]["value"], "changed");
  }
  // A part without a family table has no instance to match, so even '*' gives 0. For a drawing the
  // question does not apply.
  EXPECT_EQ(evaluate(u"type='hasInstanceWithName' filename='*'", *host::session().findModel(u"PLAIN", host::kPart)), 0);
  host::Model& drawing = host::ModelBuilder(u"d", host::kDrawing).add();
  EXPECT_EQ(evaluate(u"type='hasInstanceWithName' filename='*'", drawing), 3);
}

TEST_F(ConditionTest, ModelExistsRetrievesForALookOnly) {
  // Written to disk only. The condition has to retrieve it to answer, which is what makes the
  // cleanup afterwards testable.
  host::ModelBuilder(u"nut", host::kPart)
      .content("parameters", json::array({param("SIZE", "string", "M8")}))
      .writeFile(temp_.path());
  host::Model& part = host::ModelBuilder(u"bolt", host::kPart)
                          .content("parameters", json::array({param("SIZE", "string", "M8")}))
                          .add();
  host::Model& asm_ = host::ModelBuilder(u"kit", host::kAssembly).add();
  // With vcheck='1' two texts must agree as well, where %SIZE% is replaced by the parameter's
  // value. Both parts carry SIZE = M8, so %SIZE% on both sides agrees, while M10 against M8 does
  // not. With vcheck='0' the same mismatch is ignored.
  const struct {
    std::u16string attributes;
    int answer;
  } cases[] = {
      {u"filename='nut.prt'", 1},
      {u"filename='NUT.PRT'", 1},
      {u"filename='nut.asm'", 0},
      {u"filename='nut'", 0},  // no type: nothing to retrieve
      {u"filename='bolt.prt'", 1},
      {u"filename='kit.asm'", 1},
      {u"filename='nut.prt' vcheck='1' vcheckvalue='%SIZE%' vcheckcontent='%SIZE%'", 1},
      {u"filename='nut.prt' vcheck='1' vcheckvalue='M10' vcheckcontent='%SIZE%'", 0},
      {u"filename='nut.prt' vcheck='0' vcheckvalue='M10' vcheckcontent='%SIZE%'", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.attributes));
    EXPECT_EQ(evaluate(u"type='modelexists' " + c.attributes, part), c.answer);
    EXPECT_FALSE(inSession(u"NUT", host::kPart)) << "retrieved for the look only";
    // Two of the cases look for bolt.prt and kit.asm, which were open before. Cleaning up after
    // the look must not take such models along.
    EXPECT_TRUE(inSession(u"BOLT", host::kPart));
    EXPECT_TRUE(inSession(u"KIT", host::kAssembly));
  }
  // A file that does not read as a model answers 0, and the session stays.
  temp_.write("broken.prt.1", "{ not json");
  EXPECT_EQ(evaluate(u"type='modelexists' filename='broken.prt'", asm_), 0);
  EXPECT_FALSE(inSession(u"BROKEN", host::kPart));
}

TEST_F(ConditionTest, CircularReferences) {
  // A needs B, B needs A again; B is only on disk.
  host::Model& a = host::ModelBuilder(u"a", host::kAssembly).component(1, u"B", host::kAssembly).add();
  host::ModelBuilder(u"b", host::kAssembly)
      .component(1, u"A", host::kAssembly)
      .component(2, u"PIN", host::kPart)
      .writeFile(temp_.path());
  host::ModelBuilder(u"pin", host::kPart).writeFile(temp_.path());
  EXPECT_EQ(evaluate(u"type='containsCircularReferences'", a), 1);
  // At least one line, because the test does not fix how many times the same cycle is reported.
  EXPECT_GE(logged("(WAR)  0  -  - Circular: 'B.ASM"), 1);
  EXPECT_FALSE(inSession(u"B", host::kAssembly));
  EXPECT_FALSE(inSession(u"PIN", host::kPart));

  // A layout is not followed, and a part without dependencies has no cycle.
  host::Model& c = host::ModelBuilder(u"c", host::kAssembly)
                       .component(1, u"SKETCHES", host::kLayout)
                       .component(2, u"PIN", host::kPart)
                       .component(3, u"GONE", host::kPart)
                       .add();
  EXPECT_EQ(evaluate(u"type='containsCircularReferences'", c), 0);
  // Keeps the lines, because the warning about GONE comes from the same evaluation and is checked
  // next.
  EXPECT_EQ(logged("SKETCHES", true), 0);
  // A component that cannot be retrieved is only a warning: the search continues and still answers
  // 0.
  EXPECT_EQ(logged("(WAR)  0  -  - Dependency: 'GONE.PRT' could not be retrieved"), 1);
  host::Model& drawing = host::ModelBuilder(u"d", host::kDrawing).add();
  EXPECT_EQ(evaluate(u"type='containsCircularReferences'", drawing), 3);
}

TEST_F(ConditionTest, SharedSubAssembliesRememberedFreeOfCyclesHideNoCycle) {
  // A diamond of depth 12: every level's two assemblies both use the next level's two.
  // The bottom right assembly uses the top one again only when `closed`.
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed);
    // The second round reuses the names of the first, so the old models must go. The working
    // directory is set again for the new session.
    host::resetSession();
    host::session().workingDirectory = temp_.path();
    // Twelve levels of two assemblies are just 24 models, but the number of paths doubles at each
    // of the 11 steps down: 2048 ways lead from L0 to the bottom. Only a search that remembers
    // finished assemblies avoids walking all of them.
    const int depth = 12;
    auto name = [](int n) { return u"L" + zam::fromUtf8(std::to_string(n)); };
    // Goes from the bottom up, so that the components of an assembly are in session before the
    // assembly that uses them. Level n holds L(2n) and L(2n+1), which makes the last level L22 and
    // L23.
    for (int level = depth - 1; level >= 0; --level) {
      for (int side = 0; side < 2; ++side) {
        host::ModelBuilder builder(name(level * 2 + side), host::kAssembly);
        if (level + 1 < depth) {
          builder.component(1, name(level * 2 + 2), host::kAssembly);
          builder.component(2, name(level * 2 + 3), host::kAssembly);
        } else if (closed && side == 1) {
          builder.component(1, name(0), host::kAssembly);
        }
        builder.add();
      }
    }
    EXPECT_EQ(evaluate(u"type='containsCircularReferences'", *host::session().findModel(u"L0", host::kAssembly)),
              closed ? 1 : 0);
    // All 24 models were in session from the start, so the count must neither grow through
    // retrieval nor shrink through cleanup.
    EXPECT_EQ(host::session().models.size(), static_cast<size_t>(2 * depth));
  }
}

}  // namespace

namespace {

TEST_F(ConditionTest, ModelSubtype) {
  host::Model& one = host::ModelBuilder(u"one", host::kPart).content("subtype", 1).add();
  host::Model& twelve = host::ModelBuilder(u"twelve", host::kPart).content("subtype", 12).add();
  host::Model& none = host::ModelBuilder(u"none", host::kAssembly).add();
  // A pattern stands for one subtype number and not for a set: '1*' means 1 and the expression for
  // 12 to 15 means 12, so both can be checked against the part of subtype 12. The model without a
  // subtype counts as 0.
  const struct {
    host::Model* model;
    const char16_t* pattern;
    int answer;
  } cases[] = {
      {&one, u"1*", 1},     {&twelve, u"1*", 0},  // "1*" is subtype 1, never 10 to 19
      {&twelve, u"12", 1},  {&twelve, u"/^1[2-5]$/", 1},
      {&none, u"x", 1},     {&one, u"x", 0},      // a pattern matching no number means 0
      {&none, u"1*", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.pattern));
    EXPECT_EQ(evaluate(u"type='modelsubtype' subtype='" + std::u16string(c.pattern) + u"'", *c.model), c.answer);
  }
  host::Model& drawing = host::ModelBuilder(u"d", host::kDrawing).add();
  EXPECT_EQ(evaluate(u"type='modelsubtype' subtype='*'", drawing), 3);
  // The first log check in this test, so the count of 1 also shows that none of the solids above
  // caused the warning.
  EXPECT_EQ(logged("(WAR)  0  -  - Failure while ProMdlTypeGet"), 1);
}

TEST_F(ConditionTest, PdmStates) {
  host::Server server{u"plm", u"http://plm.example.com", {u"ws1"}, u"ws1", {}};
  // All four files are known to the server, even nolocation.prt. What separates the models below
  // is the checkout list, the modified list and the location parameter.
  for (const char* file : {"out.prt", "changed.prt", "plain.prt", "nolocation.prt"}) server.objects[zam::fromUtf8(file)] = "id";
  // The vector stores a copy, so the objects have to be filled in before this line; later changes
  // to the local variable would not reach the session.
  host::session().servers.push_back(server);
  host::session().activeServer = u"plm";
  host::session().checkedOutObjects.insert({u"plm", u"out.prt"});
  host::session().modifiedObjects.insert({u"plm", u"changed.prt"});
  // A model known to the server but lacking this parameter counts as never_saved, as the
  // nolocation case shows.
  const json location = json::array({param("PTC_WM_LOCATION", "string", "/Site/Lib")});
  auto model = [&](const char16_t* name, bool located) -> host::Model& {
    host::ModelBuilder builder(name, host::kPart);
    if (located) builder.content("parameters", location);
    return builder.add();
  };
  // Not listed on the server and without a location. Its origin inside a workspace is all that
  // makes it ws.
  host::Model& pdmOrigin = model(u"fromws", false);
  pdmOrigin.content["origin"] = "WTWS://plm/ws1/fromws.prt";
  // Has an ordinary folder and a version but no connection to the server, which makes it hdd.
  host::Model& onDisk = model(u"disk", false);
  onDisk.originFolder = temp_.path() + "/";
  onDisk.version = 2;
  const struct {
    host::Model* model;
    const char16_t* state;
  } cases[] = {
      {&model(u"out", true), u"cs_checked_out"},
      {&model(u"changed", true), u"ws"},
      {&model(u"plain", true), u"cs_not_checked_out"},
      {&model(u"nolocation", false), u"never_saved"},
      {&pdmOrigin, u"ws"},
      {&onDisk, u"hdd"},
  };
  const char16_t* states[] = {u"cs_checked_out", u"ws", u"cs_not_checked_out", u"never_saved", u"hdd"};
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.model->name));
    // Collects the four states the model is not in. Asking for its own state alone must answer 1
    // and asking for all the others together must answer 0, so each model is in exactly one of the
    // five states.
    std::u16string others;
    for (const char16_t* s : states)
      if (std::u16string_view(s) != c.state) others += u" " + std::u16string(s) + u"='true'";
    EXPECT_EQ(evaluate(u"type='pdmobject_2' " + std::u16string(c.state) + u"='true'", *c.model), 1);
    EXPECT_EQ(evaluate(u"type='pdmobject_2'" + others, *c.model), 0);
  }
  // Without a model no state can be read: the answer is 0 and not 3, along with an error line.
  EXPECT_EQ(evaluate(u"type='pdmobject_2' hdd='true'", nullptr), 0);
  EXPECT_EQ(logged("(ERR)  0  -  - Can't read Mdl data"), 1);
}

TEST_F(ConditionTest, Regeneration) {
  auto solid = [](const char16_t* name, json results) -> host::Model& {
    return host::ModelBuilder(name, host::kPart).content("regenerationResults", std::move(results)).add();
  };
  // Each call takes the next entry of results. With force, -56 leads to another call, up to three
  // in total: -56, -56, 0 succeeds on the third, while a fourth entry is never reached and the
  // answer is 0. A result of -1 ends it after one call. The force attribute also decides the flags
  // that are passed.
  const struct {
    json results;
    const char16_t* force;
    int answer;
    size_t calls;
    int flags;
  } cases[] = {
      {json::array({-56, -56, 0}), u"true", 1, 3, 272},
      {json::array({-56, -56, -56, 0}), u"true", 0, 3, 272},  // at most three calls
      {json::array({-1}), u"true", 0, 1, 272},
      {json::array({0}), u"false", 1, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.results.dump());
    // The session records every call, so the list is emptied to count the calls of this case only.
    host::session().regenerations.clear();
    host::Model& part = solid(u"p", c.results);
    EXPECT_EQ(evaluate(u"type='isregenerateable' force='" + std::u16string(c.force) + u"'", part), c.answer);
    ASSERT_EQ(host::session().regenerations.size(), c.calls);
    for (const auto& call : host::session().regenerations) EXPECT_EQ(call.flags, c.flags);
    // The next case builds another part named p, so this one has to leave first. The reference is
    // not usable after this line.
    host::session().removeModel(&part);
  }
  // Without force the model's regeneration state decides, not the last answer.
  host::Model& failed = solid(u"failed", json::array({0}));
  failed.content["regenerationStatus"] = "failed";
  EXPECT_EQ(evaluate(u"type='isregenerateable' force='false'", failed), 0);
  host::Model& clean = solid(u"clean", json::array({-1}));
  EXPECT_EQ(evaluate(u"type='isregenerateable' force='false'", clean), 1);
  host::Model& drawing = host::ModelBuilder(u"d", host::kDrawing).add();
  EXPECT_EQ(evaluate(u"type='isregenerateable'", drawing), 1);
  // For a drawing the result of the call does decide: the same -1 that left the clean part at 1
  // turns the answer into 0 here.
  drawing.content["regenerationResults"] = json::array({-1});
  EXPECT_EQ(evaluate(u"type='isregenerateable'", drawing), 0);
  EXPECT_EQ(evaluate(u"type='isregenerateable'", nullptr), 3);
}

TEST_F(ConditionTest, UnregeneratedInstances) {
  // Both direct rows are verified, and the only failed one is BOLT_M10_LONG in the nested table.
  // It can be found only with level='all', which has to go through BOLT_M10.
  host::Model& generic =
      host::ModelBuilder(u"bolt", host::kPart)
          .content("familyTable",
                   familyOf(json::array({{{"name", "BOLT_M8"}, {"verified", true}},
                                         {{"name", "BOLT_M10"},
                                          {"verified", true},
                                          {"familyTable", familyOf(json::array({{{"name", "BOLT_M10_LONG"},
                                                                                 {"verified", "failed"}}}))}}})))
          .add();
  ProFaminstance row{u"BOLT_M8", handle(generic)};
  ProMdl open = nullptr;
  ASSERT_EQ(ProFaminstanceRetrieve(&row, &open), PRO_TK_NO_ERROR);
  // Opened and changed beforehand, so that the walk over the table meets a model it must leave
  // alone.
  host::session().findModel(u"BOLT_M8", host::kPart)->modified = true;
  EXPECT_EQ(evaluate(u"type='hasUnregeneratedInstance'", generic), 0);  // the table's own rows only
  EXPECT_EQ(evaluate(u"type='hasUnregeneratedInstance' level='all'", generic), 1);
  EXPECT_FALSE(inSession(u"BOLT_M10", host::kPart));
  EXPECT_FALSE(inSession(u"BOLT_M10_LONG", host::kPart));
  ASSERT_TRUE(inSession(u"BOLT_M8", host::kPart));
  EXPECT_TRUE(host::session().findModel(u"BOLT_M8", host::kPart)->modified);
  // The row says nothing about verification, and that counts as unregenerated, just as a failed
  // one does.
  host::Model& unverified = host::ModelBuilder(u"nut", host::kPart)
                                .content("familyTable", familyOf(json::array({{{"name", "NUT_M8"}}})))
                                .add();
  EXPECT_EQ(evaluate(u"type='hasUnregeneratedInstance'", unverified), 1);
  // An instance without a table of its own has no rows to complain about, so the answer is 0,
  // whereas a drawing gets 3.
  EXPECT_EQ(evaluate(u"type='hasUnregeneratedInstance'", *host::session().findModel(u"BOLT_M8", host::kPart)), 0);
  host::Model& drawing = host::ModelBuilder(u"d", host::kDrawing).add();
  EXPECT_EQ(evaluate(u"type='hasUnregeneratedInstance'", drawing), 3);
}

TEST_F(ConditionTest, RelationsAndParametersDefinedTwice) {
  // Parameter A appears twice with different types, an integer and a string, so only the name
  // makes it a duplicate. MASS stands in the post relations alone, which shows which set was
  // searched.
  host::Model& part = host::ModelBuilder(u"p", host::kPart)
                          .content("relations", json::array({"D1 = 5", "LEN = D1 * 2"}))
                          .content("postRelations", json::array({"MASS_OUT = MASS"}))
                          .content("parameters", json::array({param("A", "integer", 1), param("B", "integer", 1),
                                                              param("A", "string", "x")}))
                          .add();
  // Two parameters whose names differ only in case, and no relations of either kind.
  host::Model& bare = host::ModelBuilder(u"bare", host::kPart)
                          .content("parameters", json::array({param("A", "integer", 1), param("a", "integer", 1)}))
                          .add();
  // The rel and posrel attributes choose the sets to search, and a match in either is enough. With
  // neither chosen nothing is searched, so '*' answers 0; an empty search text also selects
  // nothing.
  const struct {
    host::Model* model;
    std::u16string attributes;
    int answer;
  } cases[] = {
      {&part, u"rel='true' search='LEN*'", 1},
      {&part, u"rel='true' search='MASS*'", 0},
      {&part, u"posrel='true' search='MASS*'", 1},
      {&part, u"rel='true' posrel='true' search='MASS*'", 1},
      {&part, u"rel='true' search=''", 0},
      {&part, u"search='*'", 0},
      {&bare, u"rel='true' posrel='true' search='*'", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.attributes));
    EXPECT_EQ(evaluate(u"type='relation' " + c.attributes, *c.model), c.answer);
  }
  // Looking for relations must be a pure read: asking a part that has none may not leave an empty
  // set behind in the model.
  EXPECT_FALSE(bare.content.contains("relations")) << "no relation set is created";
  EXPECT_FALSE(bare.content.contains("postRelations"));
  EXPECT_EQ(evaluate(u"type='doubleDefinedParameters'", part), 1);
  EXPECT_EQ(evaluate(u"type='doubleDefinedParameters'", bare), 0);  // names compared exactly
  EXPECT_EQ(evaluate(u"type='doubleDefinedParameters'", nullptr), 0);
  EXPECT_EQ(logged("(ERR)"), 0);
}

// Every condition, with settings that make each look as far as it can, leaves every
// model that was in session there, unsaved changes and all.
TEST_F(ConditionTest, NoConditionErasesAModelThatWasInSession) {
  // B exists on disk only and uses A again, so the circular reference condition has to retrieve it
  // and clean up afterwards.
  host::ModelBuilder(u"b", host::kAssembly).component(1, u"A", host::kAssembly).writeFile(temp_.path());
  host::ModelBuilder(u"nut", host::kPart).writeFile(temp_.path());
  host::Model& a = host::ModelBuilder(u"a", host::kAssembly).component(1, u"B", host::kAssembly).add();
  host::Model& generic =
      host::ModelBuilder(u"bolt", host::kPart)
          .content("familyTable", familyOf(json::array({{{"name", "BOLT_M8"}},
                                                        {{"name", "BOLT_M10"},
                                                         {"familyTable", familyOf(json::array({{{"name", "BOLT_M10_L"}}}))}}})))
          .add();
  // This time the open instance is the one with its own table, so a walk to BOLT_M10_L passes
  // through a model that has to stay.
  ProFaminstance row{u"BOLT_M10", handle(generic)};
  ProMdl open = nullptr;
  ASSERT_EQ(ProFaminstanceRetrieve(&row, &open), PRO_TK_NO_ERROR);
  // An assembly with the same name as the part on disk. Cleanup after looking at nut.prt must go
  // by type as well, or it would hit this one.
  host::ModelBuilder(u"nut", host::kAssembly).add();
  for (auto& m : host::session().models) m->modified = true;
  // Addresses are compared and not names, so a model that was erased and then retrieved again does
  // not pass for the old one.
  std::set<const host::Model*> before;
  for (auto& m : host::session().models) before.insert(m.get());
  // One string serves all conditions: each reads the attributes it knows and ignores the rest.
  const std::u16string settings =
      u" filename='nut.prt' level='all' vcheck='1' vcheckvalue='x' vcheckcontent='x' force='false' rel='true'"
      u" posrel='true' search='*' param='*' value='*'";
  // Walks the installed table itself, so a condition added there is covered without a change here.
  for (const auto& rowOfTable : zam::engineTables().conditions) {
    // An assembly within a cycle, a generic with a nested table and an instance that has its own
    // table: together they give the retrieving conditions something to bring in.
    for (host::Model* model : {&a, &generic, host::session().findModel(u"BOLT_M10", host::kPart)}) {
      SCOPED_TRACE(zam::toUtf8(std::u16string(rowOfTable.type) + u" on " + model->name));
      // The answer is dropped on purpose; only the state of the session counts here.
      evaluate(u"type='" + std::u16string(rowOfTable.type) + u"'" + settings, *model);
      std::set<const host::Model*> after;
      for (auto& m : host::session().models) after.insert(m.get());
      EXPECT_EQ(after, before);
      // Also catches a model retrieved again at an address that had just been freed, since it
      // would come back without the modified mark.
      for (const host::Model* m : before) EXPECT_TRUE(m->modified);
    }
  }
  // The sweep makes conditions log lines that no check reads, so the log is cleared at the end.
  zam::resetRunLog();
}

}  // namespace
