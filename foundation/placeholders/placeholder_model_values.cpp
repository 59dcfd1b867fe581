// Run values of the model an action works on: names, type and regeneration status, PDM
// object id, active representation and state, generic, common name, file folder and
// version, last feature, local workspace folder and the selected component.
#include <algorithm>

#include "foundation/placeholders/placeholder_work.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "foundation/text/text_replace.h"
#include "object/pfc.h"
#include "system/files.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// A toolkit text that frees itself.
struct ToolkitText {
  // Stays null until a toolkit call fills it through its address, so a failed call or an early
  // return leaves nothing to free. Keep it local and pass only its address: a copy would hold the
  // same pointer and free it again.
  ProCharW* text = nullptr;
  ~ToolkitText() {
    if (text) ProWstringFree(text);
  }
};

// An empty result means that the extension could not be read; callers test for that and then leave
// their placeholder alone.
std::u16string extensionOf(ProMdl model) {
  ProMdlExtension extension{};
  if (ProMdlExtensionGet(model, extension) != PRO_TK_NO_ERROR) return {};
  return extension;
}

// Folder and version of the model's origin file; false when it has none.
bool originOf(ProMdl model, std::u16string& folder, int& version) {
  ProPath origin{};
  if (ProMdlOriginGet(model, origin) != PRO_TK_NO_ERROR) return false;
  ProPath dir{};
  ProMdlName name{};
  ProMdlExtension extension{};
  // The parsed version goes into a local first, and both outputs are written only after both
  // toolkit calls succeeded. Callers rely on this: what they preset, an empty folder and version
  // -1, survives a failure.
  int v = -1;
  if (ProFileMdlnameParse(origin, dir, name, extension, &v) != PRO_TK_NO_ERROR) return false;
  folder = dir;
  version = v;
  return true;
}

// Reads call.modelType, so it must run after replaceModelValues has stored the type. For other
// model types, or when the status cannot be read, the placeholder stays in the text.
void replaceRegenerationStatus(SubstitutionCall& call) {
  const int t = call.modelType;
  if (t != PRO_MDL_PART && t != PRO_MDL_ASSEMBLY && t != PRO_MDL_MFG) return;
  if (extensionOf(call.model).empty()) return;
  ProSolidRegenerationStatus status = PRO_SOLID_REGENERATED;
  if (ProSolidRegenerationstatusGet(call.model, &status) != PRO_TK_NO_ERROR) return;
  // Any status other than the three tested here is reported as regenerated.
  const char16_t* text = status == PRO_SOLID_CONNECT_FAILED        ? u"PRO_SOLID_CONNECT_FAILED"
                         : status == PRO_SOLID_FAILED_REGENERATION ? u"PRO_SOLID_FAILED_REGENERATION"
                         : status == PRO_SOLID_NEEDS_REGENERATION  ? u"PRO_SOLID_NEEDS_REGENERATION"
                                                                   : u"PRO_SOLID_REGENERATED";
  call.work.replaceAll(u"@regen_status@", text);
}

// Goes from the model's file name to an aliased URL, from there to the full URL, and cuts the id
// out of its query. If any step fails, "no_oid" is put in, so the placeholder itself does not stay
// behind.
void replaceObjectId(SubstitutionCall& call) {
  if (!call.work.contains(u"@oid@")) return;
  std::u16string oid = u"no_oid";
  ProName alias{};
  ProMdlName name{};
  if (ProServerActiveGet(alias) == PRO_TK_NO_ERROR &&
      ProMdlMdlnameGet(call.model, name) == PRO_TK_NO_ERROR) {
    const std::u16string fileName = std::u16string(name) + u"." + extensionOf(call.model);
    ToolkitText aliased, url;
    if (ProServerModelNameToAliasedURL(fileName.c_str(), &aliased.text) == PRO_TK_NO_ERROR &&
        ProServerAliasedURLToURL(aliased.text, &url.text) == PRO_TK_NO_ERROR && url.text) {
      const std::u16string_view u(url.text);
      const size_t at = u.find(u"&oid=");
      if (at != std::u16string_view::npos) {
        // Skips the five characters of "&oid=" and reads up to the next "&" or backslash, or to
        // the end of the URL. For example "&oid=OR%3aabc%3a12&u=1" yields "OR%3aabc%3a12", and
        // decoding the colons makes it "OR:abc:12".
        const size_t from = at + 5;
        const size_t to = u.find_first_of(u"&\\", from);
        oid = std::u16string(u.substr(from, to == std::u16string_view::npos ? u.npos : to - from));
        replaceAllInString(oid, u"%3a", u":");
      }
    }
  }
  call.work.replaceAll(u"@oid@", oid);
}

void replaceSimplifiedRep(SubstitutionCall& call) {
  if (!call.work.contains(u"@cursimprep@")) return;
  ProSimprep rep{};
  if (ProSimprepActiveGet(call.model, &rep) != PRO_TK_NO_ERROR) return;
  ProName name{};
  ProSimprepdata* data = nullptr;
  bool named = false;
  // The name is taken from the representation's data where that can be had, otherwise from the
  // model item. If neither gives one, the placeholder stays.
  if (ProSimprepdataGet(&rep, &data) == PRO_TK_NO_ERROR && data) {
    named = ProSimprepdataNameGet(data, name) == PRO_TK_NO_ERROR;
    // The name is already in the local buffer, so the data can be released here whether or not
    // reading it worked.
    ProSimprepdataFree(&data);
  } else {
    named = ProModelitemNameGet(&rep, name) == PRO_TK_NO_ERROR;
  }
  if (named) call.work.replaceAll(u"@cursimprep@", name);
}

void replaceGenericAndState(SubstitutionCall& call) {
  const bool solid = call.modelType == PRO_MDL_PART || call.modelType == PRO_MDL_ASSEMBLY;
  // Both values start as "-", so the two placeholders are replaced even for a drawing, a model
  // without a generic or one without an active state.
  std::u16string generic = u"-";
  std::u16string state = u"-";
  if (solid) {
    ProName name{};
    ProMdlType type = PRO_MDL_UNUSED;
    if (ProFaminstanceImmediategenericinfoGet(call.model, name, &type) == PRO_TK_NO_ERROR)
      generic = name;
    ProCombstate active{};
    ProName stateName{};
    if (ProCombstateActiveGet(call.model, &active) == PRO_TK_NO_ERROR &&
        ProModelitemNameGet(&active, stateName) == PRO_TK_NO_ERROR)
      state = stateName;
  }
  call.work.replaceAll(u"@genname@", generic);
  call.work.replaceAll(u"@curcombstate@", state);
}

void replaceLastFeatureId(SubstitutionCall& call) {
  if (call.modelType != PRO_MDL_PART && call.modelType != PRO_MDL_ASSEMBLY) return;
  if (!call.work.contains(u"@lastfeatid@")) return;
  // The visitor overwrites id with each feature outside the footer, so the last one visited
  // remains. Visiting 5, 9 and 12 with 12 in the footer leaves 9; -1 means that none qualified.
  int id = -1;
  if (ProSolidFeatVisit(call.model, visitLastFeatureId, nullptr, &id) != PRO_TK_NO_ERROR) return;
  // Every feature in the footer: there is no last feature to name.
  if (id < 0) return;
  call.work.replaceAll(u"@lastfeatid@", format("%d", id));
}

// "@workerdir:FOLDER@": the subfolder of FOLDER whose ".paj" file names the active
// workspace.
void replaceWorkerDir(SubstitutionCall& call) {
  constexpr std::u16string_view kOpen = u"@workerdir:";
  // Only the first such placeholder is resolved in a call. Repeats with the same folder are
  // replaced with it, while one naming another folder stays.
  const size_t at = call.work.text.find(kOpen);
  if (at == std::u16string::npos) return;
  const size_t from = at + kOpen.size();
  const size_t close = call.work.text.find(u'@', from);
  if (close == std::u16string::npos) return;
  const std::u16string folder = call.work.text.substr(from, close - from);
  pfcSession_ptr session;
  std::u16string workspace;
  try {
    session = pfcGetCurrentSessionWithCompatibility(4);
    pfcServer_ptr server = session ? session->GetActiveServer() : nullptr;
    if (!server) return;
    workspace = server->GetActiveWorkspace().ToLower().text();
  } catch (const xthrowable&) {
    // Without a session, a server or a readable workspace the placeholder stays, and nothing is
    // logged.
    return;
  }
  // An empty search text is found in any file, so the first readable one would decide the folder.
  if (workspace.empty()) return;
  // The files are read as raw bytes, so the name is searched for in UTF-8.
  const std::string needle = toUtf8(workspace);
  std::vector<std::u16string> inspected;
  try {
    for (const xstring& sub : session->ListSubdirectories(folder)) {
      inspected.push_back(sub.text());
      xstringsequence files;
      try {
        files = session->ListFiles(u"*.paj", pfcFILE_LIST_ALL, sub);
      } catch (const xthrowable& e) {
        writeLogLine(u"@workerdir@ - failure 2", LOG_ERROR);
        writeLogLineNarrow(e.GetMessage(), LOG_ERROR);
        // A folder that cannot be listed ends the whole search; the remaining subfolders are not
        // tried.
        return;
      }
      for (const xstring& file : files) {
        inspected.push_back(file.text());
        const auto bytes = sys::readWholeFile(toUtf8(file.text()));
        if (bytes && bytes->find(needle) != std::string::npos) {
          // The first match wins. The placeholder is rebuilt from the folder text cut out above,
          // so it equals what stands in the text.
          call.work.replaceAll(format("@workerdir:%s@", folder), sub.text());
          return;
        }
      }
    }
  } catch (const xthrowable& e) {
    writeLogLine(u"@workerdir@ - failure", LOG_ERROR);
    writeLogLineNarrow(e.GetMessage(), LOG_ERROR);
    return;
  }
  // Reached only when no file matched: the log then lists each subfolder and file looked at. These
  // are error lines, so they also raise the run's error count.
  for (const auto& path : inspected) writeLogLine(path, LOG_ERROR);
}

void replaceSelectedModel(SubstitutionCall& call) {
  ProSelection* selections = nullptr;
  if (ProSelbufferSelectionsGet(&selections) != PRO_TK_NO_ERROR || !selections) return;
  int count = 0;
  ProArraySizeGet(selections, &count);
  ProMdl selected = nullptr;
  // Stops at the first selected part or assembly whose component path leads to a model; entries
  // that fail a step are skipped.
  for (int i = 0; i < count && !selected; ++i) {
    ProModelitem item{};
    ProAsmcomppath path{};
    if (ProSelectionModelitemGet(selections[i], &item) != PRO_TK_NO_ERROR) continue;
    if (item.type != PRO_MDL_PART && item.type != PRO_MDL_ASSEMBLY) continue;
    if (ProSelectionAsmcomppathGet(selections[i], &path) != PRO_TK_NO_ERROR) continue;
    ProMdl model = nullptr;
    if (ProAsmcomppathMdlGet(&path, &model) == PRO_TK_NO_ERROR) selected = model;
  }
  // Freed before the check below, so the array is released with or without a usable selection.
  ProSelectionarrayFree(selections);
  if (!selected) return;
  std::u16string folder;
  int version = -1;
  // The result is not needed: without an origin the folder stays empty and the path placeholder is
  // replaced by nothing.
  originOf(selected, folder, version);
  call.work.replaceAll(u"@selmdlpath@", folder);
  ProName name{};
  if (ProMdlNameGet(selected, name) == PRO_TK_NO_ERROR) {
    call.work.replaceAll(u"@selmdln@", name);
    call.work.replaceAll(u"@selfilename@", name);
  }
}

}  // namespace

// Returns false when the model type is unusable; the name placeholders may already have been
// replaced by then.
bool replaceModelValues(SubstitutionCall& call) {
  WorkText& work = call.work;
  ProName name{};
  if (ProMdlNameGet(call.model, name) == PRO_TK_NO_ERROR) {
    work.replaceAll(u"@mdln@", name);
    work.replaceAll(u"@filename@", name);
  }

  ProMdlType type = PRO_MDL_UNUSED;
  if (ProMdlTypeGet(call.model, &type) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Failure while get Modeltype", LOG_WARNING);
    return false;
  }
  if (static_cast<int>(type) == -1) {
    writeLogLine(u"Model is unused", LOG_WARNING);
    return false;
  }
  // The helpers called below decide by this field, so it has to be set before them.
  call.modelType = type;
  if (type == PRO_MDL_DRAWING) {
    work.replaceAll(u"@mdltype@", u"drw");
  } else {
    const std::u16string extension = extensionOf(call.model);
    if (!extension.empty()) work.replaceAll(u"@mdltype@", extension);
  }
  replaceRegenerationStatus(call);
  replaceObjectId(call);
  replaceSimplifiedRep(call);
  replaceGenericAndState(call);

  ToolkitText common;
  if (ProMdlCommonnameGet(call.model, &common.text, nullptr) == PRO_TK_NO_ERROR && common.text)
    work.replaceAll(u"@common@", common.text);

  std::u16string folder;
  int version = -1;
  // A model without an origin file keeps the presets: the path placeholders become empty and the
  // version is written as -1.
  originOf(call.model, folder, version);
  std::u16string forward = folder;
  std::replace(forward.begin(), forward.end(), u'\\', u'/');
  work.replaceAll(u"@mdlpath@", folder);
  work.replaceAll(u"@mdlpathr@", forward);
  work.replaceAll(u"@filepath@", folder);

  replaceLastFeatureId(call);
  replaceWorkerDir(call);
  replaceSelectedModel(call);

  // Version 7 gives ".7" here, ready to follow a file name, and plain "7" for the number alone.
  work.replaceAll(u"@fileversion@", format(".%d", version));
  work.replaceAll(u"@mdlno@", format("%d", version));

  if (type == PRO_MDL_DRAWING) replaceSheetValues(call);
  return true;
}

}  // namespace zam
