// The session's PDM servers: aliases, workspaces and the object ids of their files.
#include <cstdlib>

#include "internal/toolkit.h"
#include "toolkit/session/server.h"

using host::session;

namespace {

// One URL call writes this prefix and the other demands it exactly, letter case included.
constexpr std::u16string_view kScheme = u"wtpub://";

// The buffer comes from malloc, has room for the terminator (3 characters for a text of 2) and
// passes to the caller. It is nullptr when memory runs out, which the callers turn into
// PRO_TK_OUT_OF_MEMORY.
ProCharW* newWideText(std::u16string_view text) {
  auto* copy = static_cast<ProCharW*>(std::malloc((text.size() + 1) * sizeof(ProCharW)));
  if (copy) host::copyWide(copy, text, text.size() + 1);
  return copy;
}

// The session keeps the active server by alias, so it is looked up anew on each call; nullptr
// covers both no alias set and an alias that finds no server.
host::Server* activeServer() {
  if (session().activeServer.empty()) return nullptr;
  return session().findServer(session().activeServer);
}

}  // namespace

extern "C" {

ProError ProServerActiveGet(ProName alias) {
  HOST_CALL("ProServerActiveGet");
  if (!alias) return PRO_TK_BAD_INPUTS;
  host::Server* s = activeServer();
  if (!s) return PRO_TK_E_NOT_FOUND;
  host::copyWide(alias, s->alias, 32);
  return PRO_TK_NO_ERROR;
}

ProError ProServerWorkspaceGet(const ProCharW* alias, ProName workspace) {
  HOST_CALL("ProServerWorkspaceGet");
  if (!alias || !workspace) return PRO_TK_BAD_INPUTS;
  host::Server* s = session().findServer(host::wideView(alias));
  // An unknown alias is a bad input, while a known server without an active workspace answers not
  // found.
  if (!s) return PRO_TK_BAD_INPUTS;
  if (s->activeWorkspace.empty()) return PRO_TK_E_NOT_FOUND;
  host::copyWide(workspace, s->activeWorkspace, 32);
  return PRO_TK_NO_ERROR;
}

ProError ProServerModelNameToAliasedURL(const ProCharW* fileName, ProCharW** aliasedUrl) {
  HOST_CALL("ProServerModelNameToAliasedURL");
  if (!fileName || !*fileName || !aliasedUrl) return PRO_TK_BAD_INPUTS;
  host::Server* s = activeServer();
  if (!s) return PRO_TK_BAD_CONTEXT;
  const std::u16string file = sys::caseLower(host::wideView(fileName));
  if (!s->objects.count(file)) return PRO_TK_E_NOT_FOUND;
  const std::u16string url = std::u16string(kScheme) + s->alias + u"/Workspaces/" +
                             s->activeWorkspace + u"/" + file;
  *aliasedUrl = newWideText(url);
  return *aliasedUrl ? PRO_TK_NO_ERROR : PRO_TK_OUT_OF_MEMORY;
}

ProError ProServerAliasedURLToURL(const ProCharW* aliasedUrl, ProCharW** url) {
  HOST_CALL("ProServerAliasedURLToURL");
  if (!aliasedUrl || !url) return PRO_TK_BAD_INPUTS;
  const std::u16string_view a(aliasedUrl);
  if (a.substr(0, kScheme.size()) != kScheme) return PRO_TK_BAD_INPUTS;
  const std::u16string_view rest = a.substr(kScheme.size());
  // The first slash ends the alias and the last one starts the file name; what lies between is not
  // checked. From srv/Workspaces/ws1/bolt.prt come srv and bolt.prt.
  const size_t slash = rest.find(u'/');
  const size_t last = rest.rfind(u'/');
  if (slash == rest.npos) return PRO_TK_BAD_INPUTS;
  // The alias in the URL picks the server, which need not be the active one.
  host::Server* s = session().findServer(rest.substr(0, slash));
  if (!s) return PRO_TK_E_NOT_FOUND;
  const std::u16string file = sys::caseLower(rest.substr(last + 1));
  const auto it = s->objects.find(file);
  if (it == s->objects.end()) return PRO_TK_E_NOT_FOUND;
  std::u16string oid;
  // Colons alone are escaped in the object id, so OR:wt.epm.EPMDocument:12 becomes
  // OR%3awt.epm.EPMDocument%3a12.
  for (char16_t c : sys::utf8ToUtf16(it->second)) {
    if (c == u':') oid += u"%3a";
    else oid += c;
  }
  *url = newWideText(s->location + u"/objects?name=" + file + u"&oid=" + oid + u"&v=1");
  return *url ? PRO_TK_NO_ERROR : PRO_TK_OUT_OF_MEMORY;
}

}  // extern "C"
