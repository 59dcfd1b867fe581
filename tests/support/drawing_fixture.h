// A drawing of three sheets for the drawing-action tests: sheet 1 A3 with the format
// A3_FORM, sheet 2 A4 with the format A4_FORM, sheet 3 A3 without a format. A3 is
// 420 x 297 mm, A4 297 x 210 mm.
#pragma once

#include <memory>
#include <string>

#include "foundation/readers/xml_reader.h"
#include "session/builder.h"
#include "support/model_handle.h"
#include "support/run_log_reader.h"
#include "toolkit/types.h"

namespace zamtest {

inline nlohmann::json threeSheets() {
  return nlohmann::json::array({{{"size", "A3"}, {"format", "A3_FORM"}},
                                {{"size", "A4"}, {"format", "A4_FORM"}},
                                {{"size", "A3"}}});
}

inline host::Model& addThreeSheetDrawing(nlohmann::json sheets = threeSheets()) {
  host::ModelBuilder(u"a3_form", host::kFormat).add();
  host::ModelBuilder(u"a4_form", host::kFormat).add();
  return host::ModelBuilder(u"plan", host::kDrawing).content("sheets", std::move(sheets)).add();
}

// One action element parsed from its XML text, freed with the document.
class ActionXml {
 public:
  explicit ActionXml(const std::u16string& xml) : root_(zam::parseXml(u"<list>" + xml + u"</list>")) {}
  zam::XmlElement* action() const { return zam::getChild(zam::getChild(root_.get(), 0), 0); }

 private:
  zam::XmlTree root_;
};

}  // namespace zamtest
