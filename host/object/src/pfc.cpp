// The object toolkit's session, servers and file listings over the host session.
#include "object/pfc.h"

#include <algorithm>
#include <cctype>

#include "internal/host_call.h"
#include "session/session.h"
#include "system/codepage.h"
#include "system/files.h"

namespace {

// Adds a slash only where one is needed: "a" and "a/" with "b" both give "a/b", and an empty
// folder leaves the name alone.
std::string joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// "*" any run of characters, "?" one character, letters without case.
bool wildcardMatch(std::u16string_view pattern, std::u16string_view name) {
  // p and n walk the pattern and the name. star is the position of the last "*" met, and mark is
  // where the text it takes currently ends, which is all that is needed to back up without
  // recursion.
  size_t p = 0, n = 0, star = std::u16string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == u'?' || sys::caseLower(pattern[p]) == sys::caseLower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      mark = n;
    } else if (star != std::u16string_view::npos) {
      // On a mismatch the last "*" takes one more character and matching resumes just after it.
      // With "*.prt" and "a.b.prt", the first dot matches but "b" is not "p", so the star grows
      // until it holds "a.b" and the rest fits.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  // Only stars may be left over once the name is used up: "a*" matches "a", but "a?" does not.
  return p == pattern.size();
}

// An empty path or one that is no folder throws here, so an empty listing means that the folder
// has no entries.
std::vector<std::string> entriesOf(const xstring& path) {
  const std::string folder = sys::utf16ToUtf8(path.text());
  if (folder.empty() || !sys::isDirectory(folder))
    throw xthrowable("pfcXToolkitNotFound: no folder " + folder);
  return sys::listDirectory(folder);
}

// The server objects hold just an alias, which is resolved at each call. A server that has since
// gone from the session therefore throws.
host::Server& liveServer(const std::u16string& alias) {
  host::Server* s = host::session().findServer(alias);
  if (!s) throw xthrowable("pfcXToolkitNotFound: no server " + sys::utf16ToUtf8(alias));
  return *s;
}

}  // namespace

xstring xstring::ToLower() const { return xstring(sys::caseLower(text_)); }
xstring xstring::ToUpper() const { return xstring(sys::caseUpper(text_)); }

xstring pfcServer::GetLocation() const {
  HOST_OBJECT_CALL("pfcServer::GetLocation");
  return liveServer(alias_).location;
}
xstring pfcServer::GetActiveWorkspace() const {
  HOST_OBJECT_CALL("pfcServer::GetActiveWorkspace");
  return liveServer(alias_).activeWorkspace;
}

pfcServer_ptr pfcBaseSession::GetActiveServer() const {
  HOST_OBJECT_CALL("pfcBaseSession::GetActiveServer");
  const std::u16string& alias = host::session().activeServer;
  // An active alias that the session no longer knows counts as no active server and gives null,
  // not an exception.
  if (alias.empty() || !host::session().findServer(alias)) return nullptr;
  return std::make_shared<pfcServer>(host::session().findServer(alias)->alias);
}

xstringsequence pfcBaseSession::ListSubdirectories(const xstring& path) const {
  HOST_OBJECT_CALL("pfcBaseSession::ListSubdirectories");
  const std::string folder = sys::utf16ToUtf8(path.text());
  xstringsequence out;
  for (const std::string& name : entriesOf(path)) {
    // The listing gives bare names, so the folder is put in front both for the directory test and
    // for the result, which holds full paths.
    const std::string full = joined(folder, name);
    if (sys::isDirectory(full)) out.emplace_back(sys::utf8ToUtf16(full));
  }
  return out;
}

xstringsequence pfcBaseSession::ListFiles(const xstring& filter, pfcFileListOpt option,
                                          const xstring& path) const {
  HOST_OBJECT_CALL("pfcBaseSession::ListFiles");
  const std::string folder = sys::utf16ToUtf8(path.text());
  std::vector<std::string> names;
  // The filter is tested against the bare name, so a pattern with a folder in it matches nothing.
  for (const std::string& name : entriesOf(path))
    if (!sys::isDirectory(joined(folder, name)) &&
        wildcardMatch(filter.text(), sys::utf8ToUtf16(name)))
      names.push_back(name);
  if (option == pfcFILE_LIST_LATEST || option == pfcFILE_LIST_LATEST_INST) {
    // Of "name.ext.N" files only the newest version of each stays.
    std::vector<std::string> latest;
    // Splits "bolt.prt.12" into "bolt.prt" and 12. A name without an all-digit ending is its own
    // stem with version -1, so a plain "bolt.prt" gives way to any numbered "bolt.prt.N". Endings
    // of more than eight digits are not taken as versions, which keeps std::stol within range.
    auto stemAndVersion = [](const std::string& n) -> std::pair<std::string, long> {
      const size_t dot = n.rfind('.');
      if (dot == std::string::npos || dot + 1 == n.size() ||
          !std::all_of(n.begin() + static_cast<std::ptrdiff_t>(dot + 1), n.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; }) ||
          n.size() - dot > 9)
        return {n, -1};
      return {n.substr(0, dot), std::stol(n.substr(dot + 1))};
    };
    // Each name is compared with the whole list, which keeps the listing order but takes quadratic
    // time. Names of equal version, such as "a.prt.1" and "a.prt.01", both stay.
    for (const std::string& n : names) {
      const auto [stem, version] = stemAndVersion(n);
      bool newest = true;
      for (const std::string& other : names) {
        const auto [s2, v2] = stemAndVersion(other);
        if (s2 == stem && v2 > version) newest = false;
      }
      if (newest) latest.push_back(n);
    }
    names = std::move(latest);
  }
  xstringsequence out;
  for (const std::string& name : names) out.emplace_back(sys::utf8ToUtf16(joined(folder, name)));
  return out;
}

pfcSession_ptr pfcGetCurrentSessionWithCompatibility(int /*compatibility*/) {
  HOST_OBJECT_CALL("pfcGetCurrentSessionWithCompatibility");
  return std::make_shared<pfcSession>();
}
