// Loading a tolerance table file into a part or assembly: the host reads tolerance
// tables only from the folder "tolerance_table_dir" names, so the file is copied under
// the name the class expects into the plug-in's temporary folder and the option points
// there for the one load.
#include <optional>
#include <string>

#include "engine/frame/action_frame.h"
#include "engine/frame/attribute_text.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "object/model.h"
#include "object/pfc.h"
#include "object/wsolid.h"
#include "system/codepage.h"
#include "system/environment.h"
#include "system/files.h"

namespace zam {

namespace {

constexpr char16_t kToleranceDirOption[] = u"tolerance_table_dir";
constexpr char kTableFile[] = "shaft_aa.ttl";
constexpr char16_t kTableClass[] = u"aa";

std::string inFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

void logFailure(const xthrowable& failure) { writeLogIndented(sys::utf8ToUtf16(failure.GetMessage()), LOG_INFO, 1); }

// Copies the table over the fixed name. The earlier copy goes first, so that a copy
// that fails cannot leave the table of an earlier action to be loaded in its place.
bool copyTable(const std::string& source, const std::string& target) {
  sys::removeFile(target);
  const std::optional<std::string> bytes = sys::readWholeFile(source);
  if (!bytes) {
    writeLogLine(format("The tolerance table %s can't be read", sys::utf8ToUtf16(source)), LOG_ERROR);
    return false;
  }
  if (!sys::writeWholeFileAtomically(target, *bytes)) {
    writeLogLine(format("The tolerance table can't be copied to %s", sys::utf8ToUtf16(target)), LOG_ERROR);
    return false;
  }
  return true;
}

void restoreOption(pfcBaseSession& session, const std::optional<xstring>& old) {
  if (!old) {
    // No explicit value could be read, so none can be given back: the empty value is
    // the nearest to none and names no folder of this action.
    try {
      session.SetConfigOption(std::u16string(kToleranceDirOption), std::u16string());
    } catch (const xthrowable& failure) {
      logFailure(failure);
      writeLogLine(u"Can't reset Creo option 'tolerance_table_dir'", LOG_WARNING);
    }
    return;
  }
  try {
    session.SetConfigOption(std::u16string(kToleranceDirOption), *old);
  } catch (const xthrowable& failure) {
    logFailure(failure);
    writeLogLine(u"Can't reset Creo option 'tolerance_table_dir', set to std. path.", LOG_WARNING);
    const std::string home = sys::getEnvironment("PROE_DIR").value_or("");
    try {
      session.SetConfigOption(std::u16string(kToleranceDirOption),
                              sys::utf8ToUtf16(home + "/../Common Files/tol_tables/iso"));
    } catch (const xthrowable&) {
    }
  }
}

}  // namespace

int loadToleranceTable(ActionContext& c) {
  const std::string temp = getSettings().tempFolder;
  const std::string target = inFolder(temp, kTableFile);
  const std::u16string source = substitutePathText(c.attribute(u"file"), c.model, kPathCapacity, u"models");
  writeLogIndented(source, LOG_INFO, 1);
  writeLogIndented(sys::utf8ToUtf16(target), LOG_INFO, 1);
  if (source.empty()) {
    writeLogLine(u"No tolerance table file given", LOG_ERROR);
    return kActionDone;
  }
  if (!copyTable(sys::utf16ToUtf8(source), target)) return kActionDone;

  pfcSession_ptr session;
  try {
    session = pfcGetCurrentSessionWithCompatibility(4);
  } catch (const xthrowable& failure) {
    logFailure(failure);
    writeLogLine(u"Failure while load tolerance table.", LOG_ERROR);
    return kActionDone;
  }
  std::optional<xstring> old;
  try {
    old = session->GetConfigOption(std::u16string(kToleranceDirOption));
  } catch (const xthrowable& failure) {
    logFailure(failure);
    writeLogLine(u"Tolerance table dir need to be set explicit so it can be reset.", LOG_WARNING);
  }
  try {
    session->SetConfigOption(std::u16string(kToleranceDirOption), sys::utf8ToUtf16(inFolder(temp, "")));
    wfcWSolid::cast(wfcGetObjectFromHandle(c.model))->LoadToleranceClass(std::u16string(kTableClass));
    writeLogIndented(u"loaded", LOG_INFO, 1);
    markChanged(1);
  } catch (const xthrowable& failure) {
    logFailure(failure);
    writeLogLine(u"Failure while load tolerance table.", LOG_ERROR);
  }
  restoreOption(*session, old);
  return kActionDone;
}

}  // namespace zam
