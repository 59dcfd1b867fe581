// A part with model, post-regeneration and feature relations, and the relation actions
// run on it through the real action table.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "action_run.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "session/builder.h"

namespace zamtest {

using Lines = std::vector<std::string>;

class RelationTest : public LoggedTest {
 protected:
  // A part "BLOCK" whose relations are `lines`; with `post`, post-regeneration relations
  // too; its feature CUT_1 (id 5) has the relations `featureLines`.
  host::Model& part(const Lines& lines, const Lines* post = nullptr, const Lines& featureLines = {"F = 1"}) {
    host::ModelBuilder builder(u"block", host::kPart);
    builder.feature(1, 917, u"EXTRUDE_1").feature(5, 917, u"CUT_1").feature(6, 917, u"");
    builder.content("relations", lines);
    if (post) builder.content("postRelations", *post);
    host::Model& m = builder.add();
    m.features[1].data["relations"] = featureLines;
    return m;
  }
  int run(host::Model& m, const std::string& type, const std::string& attributes) {
    return runAction(zam::fromUtf8("<a type=\"" + type + "\" version=\"3\" forPRT=\"true\" " + attributes + "/>"),
                     reinterpret_cast<ProMdl>(&m));
  }
  static Lines relations(const host::Model& m, const char* key = "relations") {
    return m.content.contains(key) ? m.content[key].get<Lines>() : Lines{};
  }
  static Lines featureRelations(const host::Model& m) {
    return m.features[1].data["relations"].get<Lines>();
  }
  // Starts the log afresh, for the next case of a table.
  void freshLog() {
    zam::resetRunLog();
    std::remove(zam::toUtf8(zam::getSettings().logFileName).c_str());
  }
  // The types (0 information, 1 warning, 2 error) of the log lines holding `text`.
  static std::vector<int> logTypes(const std::string& text) {
    std::vector<int> types;
    for (const auto& line : runLogLines())
      if (line.find(text) != std::string::npos && !line.empty()) types.push_back(line[0] - '0');
    return types;
  }
};

}  // namespace zamtest
