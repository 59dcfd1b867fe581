// Running actions through the dispatcher and its real action table, as a list does.
#pragma once

#include <string>
#include <vector>

#include "engine/frame/dispatcher.h"
#include "foundation/text/text.h"
#include "foundation/readers/xml_reader.h"
#include "support/run_log_reader.h"
#include "toolkit/toolkit.h"

namespace zamtest {

// Dispatches `action` on `model` (nullptr: the session's current model, or none) with the
// model's name and type, as a list's run does, and answers the status.
inline int dispatchOn(zam::XmlElement* action, ProMdl model) {
  std::u16string name, type;
  if (model) {
    ProName buffer{};
    ProMdlNameGet(model, buffer);
    name = buffer;
    ProMdlType t{};
    ProMdlTypeGet(model, &t);
    type = t == PRO_MDL_PART ? u"PRT" : t == PRO_MDL_ASSEMBLY ? u"ASM" : u"DRW";
  }
  return zam::dispatchAction(action, &model, name, type);
}

// Dispatches every action of `xml` (a list element holding action elements) on
// `model` and answers the statuses.
inline std::vector<int> runActions(const std::u16string& xml, ProMdl model) {
  const zam::XmlTree root = zam::parseXml(xml);
  std::vector<int> statuses;
  zam::XmlElement* list = zam::getChild(root.get(), 0);
  for (int i = 0; i < zam::getChildCount(list); ++i) statuses.push_back(dispatchOn(zam::getChild(list, i), model));
  return statuses;
}

inline int runAction(const std::u16string& actionXml, ProMdl model) {
  return runActions(u"<list>" + actionXml + u"</list>", model).at(0);
}

}  // namespace zamtest
