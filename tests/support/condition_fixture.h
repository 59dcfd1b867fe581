// A condition evaluated through the installed table, and the run-log lines it wrote.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "engine/filters/extended_filters.h"
#include "foundation/settings/settings.h"
#include "session/builder.h"
#include "support/model_handle.h"
#include "support/run_log_reader.h"

namespace zamtest {

class ConditionFixture : public LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    // The per-item detail lines are debug lines; the tests read them.
    zam::getSettings().showNoDebugInLog = 0;
  }
  // The answer of `<c ATTRIBUTES/>`; the attributes are written with ' for ".
  int evaluate(std::u16string attributes, ProMdl model) {
    std::replace(attributes.begin(), attributes.end(), u'\'', u'"');
    zam::XmlTree root = zam::parseXml(u"<c " + attributes + u"/>");
    zam::XmlElement* condition = zam::getChild(root.get(), 0);
    return zam::evaluateFilterCondition(condition, zam::getAttributeValue(condition, u"type"), model);
  }
  int evaluate(const std::u16string& attributes, host::Model& model) { return evaluate(attributes, handle(model)); }
  // Run-log lines written since the last call that hold `text`.
  int logged(const std::string& text) {
    const auto lines = runLogLines();
    return static_cast<int>(countOf(lines, text, std::exchange(seen_, lines.size())));
  }

 private:
  size_t seen_ = 0;
};

}  // namespace zamtest
