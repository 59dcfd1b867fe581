// Finding in session only, erasing with what a model needs, retrieving by file name and
// path, drawings made from a template and models read from exchange files.
#include <gtest/gtest.h>

#include <string>

#include "session/builder.h"
#include "support/model_handle.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "system/files.h"
#include "toolkit/toolkit.h"

namespace {

using zamtest::HostTest;

using zamtest::handle;
// Looks in the session only and reads no file, so it can't bring in the model it asks about.
// Callers here pass upper-case names, the form in which the session holds them.
bool inSession(const char16_t* name, int type) { return host::session().findModel(name, type) != nullptr; }

class ModelCreationTest : public HostTest {};

TEST_F(ModelCreationTest, FindingInSessionNeverReadsAFile) {
  host::Model& bolt = host::ModelBuilder(u"bolt", host::kPart).add();
  // Exists only as a file, so a lookup that fell back to the disk would find it.
  host::ModelBuilder(u"nut", host::kPart).writeFile(temp_.path());
  ProMdl found = nullptr;
  EXPECT_EQ(ProMdlnameInit(u"BOLT", PRO_MDL_PART, &found), PRO_TK_NO_ERROR);
  EXPECT_EQ(found, handle(bolt));
  // The name is in session, but as a part. Name and type must both match.
  EXPECT_EQ(ProMdlnameInit(u"bolt", PRO_MDL_ASSEMBLY, &found), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProMdlnameInit(u"nut", PRO_MDL_PART, &found), PRO_TK_E_NOT_FOUND);
  EXPECT_FALSE(inSession(u"NUT", host::kPart));
  EXPECT_EQ(ProMdlnameInit(u"", PRO_MDL_PART, &found), PRO_TK_BAD_INPUTS);
}

TEST_F(ModelCreationTest, EraseAllKeepsWhatAnotherModelStillNeeds) {
  // A holds P1 and S; S holds P1 and P3; B, which stays, holds P3.
  for (const char16_t* p : {u"p1", u"p3", u"other"}) host::ModelBuilder(p, host::kPart).add();
  // p1 is shared by the two assemblies that will go, p3 by one that goes and one that stays.
  host::ModelBuilder(u"s", host::kAssembly)
      .component(1, u"p1", host::kPart)
      .component(2, u"p3", host::kPart)
      .add();
  host::Model& a = host::ModelBuilder(u"a", host::kAssembly)
                       .component(1, u"p1", host::kPart)
                       .component(2, u"s", host::kAssembly)
                       .add();
  host::ModelBuilder(u"b", host::kAssembly).component(1, u"p3", host::kPart).add();
  // Erasing A takes S with it, and P1, whose two users are both gone. P3 loses S but is still held
  // by B, so it stays. OTHER was never part of A and is not touched.
  EXPECT_EQ(ProMdlEraseAll(handle(a)), PRO_TK_NO_ERROR);
  EXPECT_FALSE(inSession(u"A", host::kAssembly));
  EXPECT_FALSE(inSession(u"S", host::kAssembly));
  EXPECT_FALSE(inSession(u"P1", host::kPart));
  EXPECT_TRUE(inSession(u"P3", host::kPart));
  EXPECT_TRUE(inSession(u"B", host::kAssembly));
  EXPECT_TRUE(inSession(u"OTHER", host::kPart));
  EXPECT_EQ(ProMdlEraseAll(handle(a)), PRO_TK_BAD_INPUTS) << "an erased model";
}

TEST_F(ModelCreationTest, RetrievalByFileNameAndPath) {
  // The folder's own name contains ".prt.", so the name, type and version must be taken from the
  // last path element only. A search through the whole path would stop too early.
  const std::string folder = temp_.file("w.prt.files");
  ASSERT_TRUE(sys::createDirectory(folder));
  // Written as version 3, which the case ending in ".prt.3" asks for by number. The others leave
  // the version, or the type as well, to be found.
  host::ModelBuilder(u"bracket", host::kPart).writeFile(folder, 3);
  host::ModelBuilder(u"local", host::kPart).writeFile(temp_.path());
  const struct {
    std::u16string name;
    ProError status;
    const char16_t* model;
  } cases[] = {
      {sys::utf8ToUtf16(folder) + u"/bracket.prt", PRO_TK_NO_ERROR, u"BRACKET"},
      {sys::utf8ToUtf16(folder) + u"/bracket.prt.3", PRO_TK_NO_ERROR, u"BRACKET"},
      {sys::utf8ToUtf16(folder) + u"/bracket", PRO_TK_NO_ERROR, u"BRACKET"},
      {u"local.prt", PRO_TK_NO_ERROR, u"LOCAL"},
      {u"local", PRO_TK_NO_ERROR, u"LOCAL"},
      {u"bracket.prt", PRO_TK_E_NOT_FOUND, nullptr},  // not in the working directory
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(sys::utf16ToUtf8(c.name));
    // Without the reset, a model left from the case before could be returned without its file
    // being read. The reset comes first, as the working directory belongs to the session and has
    // to be set again.
    host::resetSession();
    host::session().workingDirectory = temp_.path();
    ProMdl model = nullptr;
    const ProError status = ProMdlnameRetrieve(c.name.c_str(), PRO_MDL_PART, &model);
    // The two codes are compared only as success or failure; the actual one is printed when they
    // disagree.
    EXPECT_EQ(status == PRO_TK_NO_ERROR, c.status == PRO_TK_NO_ERROR) << status;
    if (c.model) {
      EXPECT_TRUE(inSession(c.model, host::kPart));
    }
  }
}

TEST_F(ModelCreationTest, ADrawingFromATemplateHasItsSheetsAndTheSolid) {
  host::Model& part = host::ModelBuilder(u"plate", host::kPart).add();
  // Only a file, not a session model. Its two sheets must be taken over, while its model OLD must
  // give way to the part passed in.
  host::ModelBuilder(u"a3_tmpl", host::kDrawing)
      .content("sheets", {{{"size", "A3"}, {"format", "A3_FORM"}}, {{"size", "A4"}}})
      .content("models", {{{"name", "OLD"}, {"type", "part"}}})
      .writeFile(temp_.path());
  ProDrawing drawing = nullptr;
  // The template is named with its ending here and without it in the refused cases below; both
  // forms are accepted.
  ASSERT_EQ(ProDrawingFromTmpltCreate(u"plate_drw", u"a3_tmpl.drw", handle(part), 0, &drawing),
            PRO_TK_NO_ERROR);
  int sheets = 0;
  EXPECT_EQ(ProDrawingSheetsCount(drawing, &sheets), PRO_TK_NO_ERROR);
  EXPECT_EQ(sheets, 2);
  ProSolid current = nullptr;
  EXPECT_EQ(ProDrawingCurrentsolidGet(drawing, &current), PRO_TK_NO_ERROR);
  EXPECT_EQ(current, handle(part));
  EXPECT_TRUE(inSession(u"PLATE_DRW", host::kDrawing));
  EXPECT_FALSE(inSession(u"A3_TMPL", host::kDrawing)) << "the template is read, not opened";
  // The one file is the template itself, so the new drawing exists in session only.
  EXPECT_TRUE(sys::listDirectory(temp_.path()).size() == 1) << "nothing is saved";

  // Runs after the successful call because two rows need its result: "plate_drw" is now taken, and
  // the drawing serves as a model that is not a solid. The others fail on a template that doesn't
  // exist and on a space in the name.
  const struct {
    const char16_t* name;
    const char16_t* tmpl;
    ProMdl solid;
    ProError status;
  } refused[] = {
      {u"plate_drw", u"a3_tmpl", handle(part), PRO_TK_E_FOUND},
      {u"other", u"none", handle(part), PRO_TK_E_NOT_FOUND},
      {u"bad name", u"a3_tmpl", handle(part), PRO_TK_BAD_INPUTS},
      {u"other", u"a3_tmpl", drawing, PRO_TK_BAD_INPUTS},
  };
  for (const auto& r : refused) {
    ProDrawing made = nullptr;
    EXPECT_EQ(ProDrawingFromTmpltCreate(r.name, r.tmpl, r.solid, 0, &made), r.status)
        << sys::utf16ToUtf8(r.name) << " from " << sys::utf16ToUtf8(r.tmpl);
  }
}

TEST_F(ModelCreationTest, TheHostsOwnExportsComeBackAsTheirBox) {
  // The box is off the origin and has negative and fractional corners, so an exchange that kept
  // only its size, or rounded, would not give it back.
  host::Model& part =
      host::ModelBuilder(u"block", host::kPart)
          .content("outline", {{"min", {-5.0, 0.0, 1.5}}, {"max", {20.0, 30.0, 41.25}}})
          .add();
  const struct {
    ProIntf3DExportType exportType;
    ProIntfImportType importType;
    const char* file;
  } formats[] = {
      {PRO_INTF_EXPORT_STEP, PRO_INTF_IMPORT_STEP, "block.stp"},
      {PRO_INTF_EXPORT_IGES, PRO_INTF_IMPORT_IGES, "block.igs"},
      {PRO_INTF_EXPORT_NEUTRAL, PRO_INTF_IMPORT_NEUTRAL, "block.neu"},
  };
  // Has no ending: the export adds the one for its format, and the import then opens that file by
  // its full name from the working directory.
  const std::u16string base = sys::utf8ToUtf16(temp_.file("block"));
  int n = 0;
  for (const auto& f : formats) {
    SCOPED_TRACE(f.file);
    ASSERT_EQ(ProIntf3DFileWriteWithDefaultProfile(handle(part), f.exportType, base.c_str()),
              PRO_TK_NO_ERROR);
    // Gives copy0, copy1 and copy2. An import refuses a name already in session, so the three
    // formats can't share one.
    const std::u16string name = u"copy" + sys::utf8ToUtf16(std::to_string(n++));
    ProMdl model = nullptr;
    ASSERT_EQ(ProIntfimportModelWithOptionsMdlnameCreate(sys::utf8ToUtf16(f.file).c_str(),
                                                         f.importType, PRO_MDL_PART,
                                                         name.c_str(), &model),
              PRO_TK_NO_ERROR);
    // The model was requested as "copy0" but is held as "COPY0", so the name is raised to upper
    // case for the lookup.
    const host::Model* made = host::session().findModel(sys::asciiUpper(name), host::kPart);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->content["outline"], part.content["outline"]);
  }
}

TEST_F(ModelCreationTest, ImportsThatCannotBeRead) {
  host::ModelBuilder(u"taken", host::kPart).add();
  // Two points are enough for a readable file: they span the box from 0, 0, 0 to 1, 1, 1. The next
  // file has one point, which spans no box, and is refused as invalid.
  temp_.write("good.stp", "ISO-10303-21;\nDATA;\n#1=CARTESIAN_POINT('',(0.,0.,0.));\n"
                          "#2=CARTESIAN_POINT('',(1.,1.,1.));\nENDSEC;\n");
  temp_.write("flat.stp", "ISO-10303-21;\nDATA;\n#1=CARTESIAN_POINT('',(0.,0.,0.));\nENDSEC;\n");
  temp_.write("text.stp", "not a step file");
  temp_.write("short.igs", "S      1\n");
  // Begins like a STEP file, but with its reads denied the import must report that it can't open
  // it, not that the content is invalid.
  const std::string refusedRead = temp_.write("refused.stp", "ISO-10303-21;\n");
  sys::denyReads(refusedRead);
  // Rows with good.stp fail for a reason outside the file: a name already taken, the wrong format,
  // an unknown import type, a drawing as the target, or a dot in the name. A missing or unreadable
  // file gives PRO_TK_CANT_OPEN, and unusable content gives PRO_TK_INVALID_FILE.
  const struct {
    const char16_t* file;
    ProIntfImportType type;
    ProMdlType modelType;
    const char16_t* name;
    ProError status;
  } cases[] = {
      {u"good.stp", PRO_INTF_IMPORT_STEP, PRO_MDL_PART, u"taken", PRO_TK_E_FOUND},
      {u"missing.stp", PRO_INTF_IMPORT_STEP, PRO_MDL_PART, u"m", PRO_TK_CANT_OPEN},
      {u"refused.stp", PRO_INTF_IMPORT_STEP, PRO_MDL_PART, u"m", PRO_TK_CANT_OPEN},
      {u"text.stp", PRO_INTF_IMPORT_STEP, PRO_MDL_PART, u"m", PRO_TK_INVALID_FILE},
      {u"flat.stp", PRO_INTF_IMPORT_STEP, PRO_MDL_PART, u"m", PRO_TK_INVALID_FILE},
      {u"short.igs", PRO_INTF_IMPORT_IGES, PRO_MDL_PART, u"m", PRO_TK_INVALID_FILE},
      {u"good.stp", PRO_INTF_IMPORT_NEUTRAL, PRO_MDL_PART, u"m", PRO_TK_INVALID_FILE},
      {u"good.stp", static_cast<ProIntfImportType>(5), PRO_MDL_PART, u"m", PRO_TK_BAD_INPUTS},
      {u"good.stp", PRO_INTF_IMPORT_STEP, PRO_MDL_DRAWING, u"m", PRO_TK_BAD_INPUTS},
      {u"good.stp", PRO_INTF_IMPORT_STEP, PRO_MDL_PART, u"a.b", PRO_TK_BAD_INPUTS},
  };
  for (const auto& c : cases) {
    ProMdl model = nullptr;
    EXPECT_EQ(ProIntfimportModelWithOptionsMdlnameCreate(c.file, c.type, c.modelType, c.name, &model),
              c.status)
        << sys::utf16ToUtf8(c.file) << " as " << sys::utf16ToUtf8(c.name);
  }
  // A refused import must not leave a half-made model behind; most rows used the name "m".
  EXPECT_FALSE(inSession(u"M", host::kPart));
  ProMdl model = nullptr;
  // The same file and name now succeed, so neither of them caused the refusals above. An assembly
  // is a valid target as well as a part.
  EXPECT_EQ(ProIntfimportModelWithOptionsMdlnameCreate(u"good.stp", PRO_INTF_IMPORT_STEP,
                                                       PRO_MDL_ASSEMBLY, u"m", &model),
            PRO_TK_NO_ERROR);
  EXPECT_TRUE(inSession(u"M", host::kAssembly));
}

}  // namespace
