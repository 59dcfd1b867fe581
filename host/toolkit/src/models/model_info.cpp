// What a model says about itself, over the session and the model's content:
// "commonName", "regenerationStatus", and "footer" in a feature's data.
#include <cstdio>
#include <cstdlib>

#include "internal/content.h"
#include "internal/toolkit.h"
#include "session/model_files.h"
#include "toolkit/models/model_info.h"

using host::modelOf;
using host::session;

namespace {

// Answers questions about a model from its stored content, its features and the session, and
// splits a file path into its parts without touching the disk. The queries resolve the handle
// first, refuse missing arguments, and fall back to a default where the content holds no value,
// except for the common name, which is reported as not found. The common name is returned in a
// malloc block that passes to the caller; the other texts go into buffers the caller supplies.
ProCharW* newWideText(std::u16string_view text) {
  auto* copy = static_cast<ProCharW*>(std::malloc((text.size() + 1) * sizeof(ProCharW)));
  if (!copy) return nullptr;
  host::copyWide(copy, text, text.size() + 1);
  return copy;
}

// Empty text is not a number, so a path that ends in a dot has no version.
bool allDigits(std::u16string_view s) {
  if (s.empty()) return false;
  for (char16_t c : s)
    if (c < u'0' || c > u'9') return false;
  return true;
}

}  // namespace

extern "C" {

ProError ProMdlCommonnameGet(ProMdl model, ProCharW** name, ProBoolean* modifiable) {
  HOST_CALL("ProMdlCommonnameGet");
  host::Model* m = modelOf(model);
  if (!m || !name) return PRO_TK_BAD_INPUTS;
  const std::u16string common = host::contentText(m->content, "commonName");
  if (common.empty()) return PRO_TK_E_NOT_FOUND;
  *name = newWideText(common);
  if (!*name) return PRO_TK_OUT_OF_MEMORY;
  // The flag belongs to the whole model, not to the name alone, and may be left out by passing
  // null.
  if (modifiable) *modifiable = m->modifiable ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

// Takes the path apart from the right: "/work/bracket.prt.12" gives the folder "/work/", the name
// "bracket", the extension "prt" and version 12. Without a number at the end the version is -1.
// Each output may be null.
ProError ProFileMdlnameParse(const ProCharW* path, ProPath folder, ProMdlName name,
                             ProMdlExtension extension, int* version) {
  HOST_CALL("ProFileMdlnameParse");
  if (!path) return PRO_TK_BAD_INPUTS;
  const std::u16string_view full(path);
  const size_t slash = full.find_last_of(u"/\\");
  const std::u16string_view dir = slash == full.npos ? std::u16string_view() : full.substr(0, slash + 1);
  std::u16string_view file = slash == full.npos ? full : full.substr(slash + 1);
  if (file.empty()) return PRO_TK_BAD_INPUTS;
  int v = -1;
  size_t dot = file.rfind(u'.');
  // At most eight digits count as a version, which keeps the value within an int. A longer number
  // is left in place and read as the extension.
  if (dot != file.npos && allDigits(file.substr(dot + 1)) && file.substr(dot + 1).size() < 9) {
    v = std::atoi(sys::utf16ToUtf8(file.substr(dot + 1)).c_str());
    file = file.substr(0, dot);
    // The version is cut off, so the extension is now behind the last remaining dot; "part.5" has
    // none left and its extension is empty.
    dot = file.rfind(u'.');
  }
  const std::u16string_view ext = dot == file.npos ? std::u16string_view() : file.substr(dot + 1);
  const std::u16string_view stem = dot == file.npos ? file : file.substr(0, dot);
  if (folder) host::copyWide(folder, dir, 260);
  if (name) host::copyWide(name, stem, 81);
  if (extension) host::copyWide(extension, ext, 11);
  if (version) *version = v;
  return PRO_TK_NO_ERROR;
}

ProError ProMdlObjectdefaultnameGet(ProMdlType type, ProName name) {
  HOST_CALL("ProMdlObjectdefaultnameGet");
  const std::string ext = host::extensionOfType(type);
  if (ext.empty() || !name) return PRO_TK_BAD_INPUTS;
  const std::string prefix = sys::caseUpper(ext);
  // Takes the lowest free number: with PRT0001 and PRT0003 in session the answer is PRT0002. The
  // name is not reserved, so a second call gives the same one until a model uses it.
  for (int n = 1; n <= 9999; ++n) {
    char candidate[16];
    std::snprintf(candidate, sizeof candidate, "%s%04d", prefix.c_str(), n);
    const std::u16string wide = sys::utf8ToUtf16(candidate);
    if (!session().findModel(wide, type)) {
      host::copyWide(name, wide, 32);
      return PRO_TK_NO_ERROR;
    }
  }
  return PRO_TK_GENERAL_ERROR;
}

ProError ProSolidRegenerationstatusGet(ProSolid solid, ProSolidRegenerationStatus* status) {
  HOST_CALL("ProSolidRegenerationstatusGet");
  host::Model* m = modelOf(solid);
  if (!m || !status) return PRO_TK_BAD_INPUTS;
  if (m->type != host::kPart && m->type != host::kAssembly && m->type != host::kManufacturing)
    return PRO_TK_BAD_INPUTS;
  // A missing or unknown word counts as regenerated.
  const std::string word = sys::utf16ToUtf8(host::contentText(m->content, "regenerationStatus"));
  *status = word == "needs regeneration" ? PRO_SOLID_NEEDS_REGENERATION
            : word == "failed"           ? PRO_SOLID_FAILED_REGENERATION
            : word == "connect failed"   ? PRO_SOLID_CONNECT_FAILED
                                         : PRO_SOLID_REGENERATED;
  return PRO_TK_NO_ERROR;
}

ProError ProFeatureIsInFooter(ProFeature* feature, ProBoolean* inFooter) {
  HOST_CALL("ProFeatureIsInFooter");
  if (!feature || !inFooter) return PRO_TK_BAD_INPUTS;
  host::Model* m = modelOf(feature->owner);
  if (!m) return PRO_TK_BAD_INPUTS;
  // The first feature with the id decides. Its data is tested for being an object because value()
  // throws on other JSON kinds.
  for (const auto& f : m->features) {
    if (f.id != feature->id) continue;
    *inFooter = f.data.is_object() && f.data.value("footer", false) ? PRO_B_TRUE : PRO_B_FALSE;
    return PRO_TK_NO_ERROR;
  }
  return PRO_TK_E_NOT_FOUND;
}

ProError ProMdlSubtypeGet(ProMdl model, ProMdlsubtype* subtype) {
  HOST_CALL("ProMdlSubtypeGet");
  host::Model* m = modelOf(model);
  if (!m || !subtype) return PRO_TK_BAD_INPUTS;
  if (m->type != host::kPart && m->type != host::kAssembly && m->type != host::kManufacturing)
    return PRO_TK_BAD_INPUTS;
  *subtype = host::jsonInt(m->content, "subtype", 0);
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
