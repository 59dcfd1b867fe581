// The host's symbol instances across sheets and the variable texts an instance shows:
// the definition's prompts with the instance's values, or the defaults it holds none of.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "session/builder.h"
#include "session/session.h"
#include "support/test_support.h"
#include "toolkit/drawings/symbol_vartexts.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

class HostVartextsTest : public zamtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // TITLE has two variable texts: M has no default and W falls back to "0". PLAIN has none, for
    // the "not found" case.
    const json definitions = json::parse(R"([
      {"id": 1, "name": "TITLE", "path": "", "groups": [], "entities": [],
       "texts": [{"name": "M", "prompt": "MAT"}, {"name": "W", "prompt": "WEIGHT", "value": "0"}]},
      {"id": 2, "name": "PLAIN", "path": "", "groups": [], "entities": [], "texts": []}])");
    // The ids run 5, 3, 9 and the sheets 2, 1, 1, so a result in the drawing's order differs from
    // one sorted by id or by sheet.
    const json instances = json::parse(R"([
      {"id": 5, "definition": 1, "sheet": 2, "values": {"M": "S235"}},
      {"id": 3, "definition": 2, "sheet": 1},
      {"id": 9, "definition": 1, "sheet": 1, "values": {"M": "AL", "W": "12.5"}}])");
    drawing_ = reinterpret_cast<ProDrawing>(&host::ModelBuilder(u"plan", host::kDrawing)
                                                 .content("sheets", json::array({{{"size", "A3"}}, {{"size", "A4"}}}))
                                                 .content("symbolDefinitions", definitions)
                                                 .content("symbols", instances)
                                                 .add());
  }
  // Returns the ids of one sheet's instances, or of the whole drawing for sheet -1. On a failed
  // status it returns no ids and neither reads nor frees the array.
  std::vector<int> collect(int sheet, ProError* status) {
    ProDtlsyminst* array = nullptr;
    *status = ProDrawingDtlsyminstsCollect(drawing_, sheet, &array);
    std::vector<int> ids;
    if (*status != PRO_TK_NO_ERROR) return ids;
    int n = 0;
    ProArraySizeGet(array, &n);
    for (int i = 0; i < n; ++i) ids.push_back(array[i].id);
    ProArrayFree(reinterpret_cast<void**>(&array));
    return ids;
  }
  // Returns an instance's prompts and values as pairs. The instance data is freed before the array
  // is read, so the collected texts must stand on their own.
  std::vector<std::pair<std::u16string, std::u16string>> texts(int id, ProError* status) {
    ProDtlsyminst instance{PRO_SYMBOL_INSTANCE, id, drawing_};
    ProDtlsyminstdata data = nullptr;
    // EXPECT is used because GoogleTest's ASSERT macros return without a value and cannot stand in
    // a function that returns one.
    EXPECT_EQ(ProDtlsyminstDataGet(&instance, 0, &data), PRO_TK_NO_ERROR);
    ProDtlvartext* array = nullptr;
    *status = ProDtlsyminstdataVartextsCollect(data, &array);
    ProDtlsyminstdataFree(data);
    std::vector<std::pair<std::u16string, std::u16string>> out;
    if (*status != PRO_TK_NO_ERROR) return out;
    int n = 0;
    ProArraySizeGet(array, &n);
    for (int i = 0; i < n; ++i) {
      // Both are fixed-size buffers, which is why a long value has to be cut to fit.
      ProLine prompt{}, value{};
      EXPECT_EQ(ProDtlvartextDataGet(&array[i], prompt, value), PRO_TK_NO_ERROR);
      out.emplace_back(prompt, value);
    }
    ProArrayFree(reinterpret_cast<void**>(&array));
    return out;
  }
  ProDrawing drawing_ = nullptr;
};

TEST_F(HostVartextsTest, InstancesOfOneSheetOrAllInTheDrawingsOrder) {
  // Sheet -1 stands for all sheets. Sheets 0 and 3 lie just outside the drawing's two and are
  // refused, which is not the same as a sheet without instances.
  const struct {
    int sheet;
    ProError status;
    std::vector<int> ids;
  } cases[] = {{-1, PRO_TK_NO_ERROR, {5, 3, 9}}, {1, PRO_TK_NO_ERROR, {3, 9}}, {2, PRO_TK_NO_ERROR, {5}},
               {3, PRO_TK_BAD_INPUTS, {}},       {0, PRO_TK_BAD_INPUTS, {}}};
  for (const auto& c : cases) {
    ProError status = PRO_TK_NO_ERROR;
    EXPECT_EQ(collect(c.sheet, &status), c.ids) << c.sheet;
    EXPECT_EQ(status, c.status) << c.sheet;
  }
  // A reference into the drawing's content: assigning an empty array takes all instances away for
  // the next call.
  auto& symbols = reinterpret_cast<host::Model*>(drawing_)->content["symbols"];
  symbols = json::array();
  ProError status = PRO_TK_NO_ERROR;
  EXPECT_TRUE(collect(-1, &status).empty());
  // With no instances left, the call reports "not found" and does not hand out an empty array as a
  // success.
  EXPECT_EQ(status, PRO_TK_E_NOT_FOUND);
  ProDtlsyminst* none = nullptr;
  EXPECT_EQ(ProDrawingDtlsyminstsCollect(nullptr, -1, &none), PRO_TK_BAD_INPUTS);
}

TEST_F(HostVartextsTest, PromptsOfTheDefinitionWithTheInstancesValuesOrTheDefaults) {
  using Texts = std::vector<std::pair<std::u16string, std::u16string>>;
  ProError status = PRO_TK_NO_ERROR;
  // Instance 5 holds a value for M alone, so WEIGHT shows the default "0". Instance 9 holds both,
  // so "12.5" wins over the default. The order is that of the definition's texts.
  EXPECT_EQ(texts(5, &status), (Texts{{u"MAT", u"S235"}, {u"WEIGHT", u"0"}}));
  EXPECT_EQ(texts(9, &status), (Texts{{u"MAT", u"AL"}, {u"WEIGHT", u"12.5"}}));
  EXPECT_TRUE(texts(3, &status).empty());
  EXPECT_EQ(status, PRO_TK_E_NOT_FOUND) << "a definition without variable texts";

  // A newly allocated record names no definition, so there are no prompts to look up. That is a
  // bad input, while a definition without texts is "not found".
  ProDtlsyminstdata empty = nullptr;
  ASSERT_EQ(ProDtlsyminstdataAlloc(drawing_, &empty), PRO_TK_NO_ERROR);
  ProDtlvartext* array = nullptr;
  EXPECT_EQ(ProDtlsyminstdataVartextsCollect(empty, &array), PRO_TK_BAD_INPUTS) << "no definition";
  ProDtlsyminstdataFree(empty);
  ProLine line{};
  EXPECT_EQ(ProDtlvartextDataGet(nullptr, line, line), PRO_TK_BAD_INPUTS);
}

TEST_F(HostVartextsTest, LongValuesAreCutToALine) {
  auto& symbols = reinterpret_cast<host::Model*>(drawing_)->content["symbols"];
  // Index 0 is instance 5, the first in the drawing's list. Its M gets 200 characters, of which 80
  // must come back.
  symbols[0]["values"]["M"] = std::string(200, 'x');
  ProError status = PRO_TK_NO_ERROR;
  const auto read = texts(5, &status);
  // The size is asserted first because read[0] on an empty vector would be undefined.
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].second, std::u16string(80, u'x'));
}

}  // namespace
