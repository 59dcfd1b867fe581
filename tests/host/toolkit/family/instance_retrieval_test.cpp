// Retrieving a family-table instance by its name brings it from its generic's table,
// as the host does: the instance has no file of its own.
#include <gtest/gtest.h>

#include "session/builder.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace {

using json = nlohmann::json;

class InstanceRetrievalTest : public zamtest::HostTest {
 protected:
  // The models are written as files and not added to the session, so a retrieval has to find the
  // generic on disk. The tables are two deep: the bolt lists BOLT_M8 and BOLT_M10, and BOLT_M10
  // lists BOLT_M10_L. The nut has no table, so the folder also holds a part that offers no
  // instances.
  void SetUp() override {
    HostTest::SetUp();
    host::ModelBuilder(u"bolt", host::kPart)
        .content("parameters", {{{"name", "SIZE"}, {"type", "string"}, {"value", "M6"}}})
        .content("familyTable",
                 {{"columns", {{{"name", "SIZE"}}}},
                  {"instances",
                   {{{"name", "BOLT_M8"}, {"values", {{"SIZE", "M8"}}}},
                    {{"name", "BOLT_M10"},
                     {"values", {{"SIZE", "M10"}}},
                     {"familyTable",
                      {{"columns", {{{"name", "SIZE"}}}},
                       {"instances", {{{"name", "BOLT_M10_L"}, {"values", {{"SIZE", "M10L"}}}}}}}}}}}})
        .writeFile(temp_.path());
    host::ModelBuilder(u"nut", host::kPart).writeFile(temp_.path());
  }
  // Gives an empty string when there is no such parameter, which equals none of the expected
  // sizes. The generic's own value is M6, so a row whose value was not applied shows up too.
  std::u16string sizeOf(ProMdl model) {
    const auto& m = *reinterpret_cast<host::Model*>(model);
    for (const auto& p : m.content["parameters"])
      if (p["name"] == "SIZE") return sys::utf8ToUtf16(p["value"].get<std::string>());
    return {};
  }
};

TEST_F(InstanceRetrievalTest, AnInstanceComesFromItsGenericsTable) {
  const struct {
    const char16_t* asked;
    const char16_t* name;
    const char16_t* generic;
    const char16_t* size;
  } cases[] = {
      {u"bolt_m8", u"BOLT_M8", u"BOLT", u"M8"},
      {u"BOLT_M8<BOLT>", u"BOLT_M8", u"BOLT", u"M8"},
      // An instance of an instance comes through the table of its own generic.
      {u"bolt_m10_l", u"BOLT_M10_L", u"BOLT_M10", u"M10L"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(sys::utf16ToUtf8(c.asked));
    // Each case starts with an empty session, or a generic loaded by an earlier case could answer
    // for the file. The working directory is set again because the files are looked for there.
    host::resetSession();
    host::session().workingDirectory = temp_.path();
    ProMdl model = nullptr;
    ASSERT_EQ(ProMdlRetrieve(c.asked, PRO_MDL_PART, &model), PRO_TK_NO_ERROR);
    const auto& m = *reinterpret_cast<host::Model*>(model);
    EXPECT_EQ(m.name, c.name);
    EXPECT_EQ(m.content["genericName"], sys::utf16ToUtf8(c.generic));
    EXPECT_EQ(sizeOf(model), c.size);
    // The generic comes into the session along with its instance. For bolt_m10_l that is BOLT_M10,
    // itself an instance.
    EXPECT_NE(host::session().findModel(c.generic, host::kPart), nullptr);
    // Asked again, it is the same model.
    ProMdl again = nullptr;
    ASSERT_EQ(ProMdlRetrieve(c.asked, PRO_MDL_PART, &again), PRO_TK_NO_ERROR);
    EXPECT_EQ(again, model);
  }
}

TEST_F(InstanceRetrievalTest, ANameNoTableListsIsNotFound) {
  ProMdl model = nullptr;
  // Three ways to miss: a name in no table, a generic that does not exist, and a generic given
  // without an instance name.
  for (const char16_t* name : {u"bolt_m12", u"M12<NOSUCH>", u"<BOLT>"})
    EXPECT_EQ(ProMdlRetrieve(name, PRO_MDL_PART, &model), PRO_TK_E_NOT_FOUND)
        << sys::utf16ToUtf8(name);
  // The instance of a part is no assembly.
  EXPECT_EQ(ProMdlRetrieve(u"bolt_m8", PRO_MDL_ASSEMBLY, &model), PRO_TK_E_NOT_FOUND);
  // The refused assembly request must not leave the part of that name behind in the session.
  EXPECT_EQ(host::session().findModel(u"BOLT_M8", host::kPart), nullptr);
}

}  // namespace
