// The newest version of every model file per folder, so that a retrieval costs the
// same whatever the folder holds. Listing the folder on every retrieval made opening
// an assembly of n components cost n listings of a folder of n files.
//
// The index learns every change of a watched folder from inotify, whoever makes it:
// the host's own saves, renames, copies and deletions as much as another program or a
// test writing files beside it. The kernel queues the event inside the call that
// changes the folder, so a lookup that first reads the queue never answers from
// before a change that has returned. What inotify cannot follow (no watch left, a
// queue that overflowed, the newest version of a name removed) falls back to a
// listing, which is what every lookup did before.
#include "session/model_files.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "system/codepage.h"
#include "system/files.h"

namespace host {

namespace {

// Splits "bolt.PRT.12" into the lower-case stem "bolt.prt" and 12, as the listing
// reads a name: one to nine digits after the last dot.
bool parseVersionedName(std::string_view name, std::string& stem, int& version) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view digits = name.substr(dot + 1);
  if (digits.empty() || digits.size() > 9 ||
      digits.find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  stem = sys::caseLower(std::string(name.substr(0, dot)));
  version = std::atoi(std::string(digits).c_str());
  return true;
}

int newestByListing(const std::string& folder, const std::string& lowerStem) {
  int newest = 0;
  for (const auto& entry : sys::listDirectory(folder)) {
    if (entry.size() <= lowerStem.size() + 1) continue;
    if (!sys::equalsCaseless(std::string_view(entry).substr(0, lowerStem.size()), lowerStem))
      continue;
    if (entry[lowerStem.size()] != '.') continue;
    const std::string digits = entry.substr(lowerStem.size() + 1);
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      continue;
    newest = std::max(newest, std::atoi(digits.c_str()));
  }
  return newest;
}

struct WatchedFolder {
  dev_t device = 0;
  ino_t inode = 0;
  bool stale = true;  // the versions must be read again from a listing
  std::unordered_map<std::string, int> newest;
};

// A test run or a long session touches many folders; past this many watches the
// index starts afresh rather than holding watches of folders long gone.
constexpr size_t kMaxWatchedFolders = 256;

class VersionIndex {
 public:
  VersionIndex() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~VersionIndex() {
    if (fd_ >= 0) ::close(fd_);
  }
  VersionIndex(const VersionIndex&) = delete;
  VersionIndex& operator=(const VersionIndex&) = delete;

  int newest(const std::string& folder, const std::string& lowerStem) {
    struct stat st {};
    // sys::fileExists answers false for a folder whose reads are refused, as the
    // listing then finds nothing.
    if (fd_ < 0 || !sys::fileExists(folder) || ::stat(folder.c_str(), &st) != 0 ||
        !S_ISDIR(st.st_mode))
      return newestByListing(folder, lowerStem);
    readEvents();
    WatchedFolder* watched = find(st.st_dev, st.st_ino);
    if (!watched) watched = watch(folder, st);
    if (!watched) return newestByListing(folder, lowerStem);
    if (watched->stale) relist(folder, *watched);
    const auto it = watched->newest.find(lowerStem);
    return it == watched->newest.end() ? 0 : it->second;
  }

 private:
  WatchedFolder* find(dev_t device, ino_t inode) {
    for (auto& [wd, folder] : folders_)
      if (folder.device == device && folder.inode == inode) return &folder;
    return nullptr;
  }

  WatchedFolder* watch(const std::string& folder, const struct stat& st) {
    if (folders_.size() >= kMaxWatchedFolders) {
      for (const auto& entry : folders_) ::inotify_rm_watch(fd_, entry.first);
      folders_.clear();
      readEvents();
    }
    const int wd = ::inotify_add_watch(
        fd_, folder.c_str(),
        IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
            IN_ONLYDIR);
    if (wd < 0) return nullptr;
    // The watch is in place before the listing, so a change during the listing
    // arrives as an event as well.
    struct stat now {};
    if (::stat(folder.c_str(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino)
      return nullptr;
    WatchedFolder& watched = folders_[wd];
    watched.device = st.st_dev;
    watched.inode = st.st_ino;
    watched.stale = true;
    return &watched;
  }

  void relist(const std::string& folder, WatchedFolder& watched) {
    watched.newest.clear();
    std::string stem;
    int version = 0;
    for (const auto& entry : sys::listDirectory(folder))
      if (parseVersionedName(entry, stem, version)) {
        int& newest = watched.newest[stem];
        newest = std::max(newest, version);
      }
    watched.stale = false;
  }

  void readEvents() {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) return;  // EAGAIN: nothing more queued
      for (ssize_t at = 0; at < n;) {
        inotify_event event;
        std::memcpy(&event, buffer + at, sizeof event);
        const char* name = buffer + at + sizeof event;
        at += static_cast<ssize_t>(sizeof event + event.len);
        apply(event, event.len ? std::string_view(name) : std::string_view());
      }
    }
  }

  void apply(const inotify_event& event, std::string_view name) {
    if (event.mask & IN_Q_OVERFLOW) {
      for (auto& entry : folders_) entry.second.stale = true;
      return;
    }
    const auto it = folders_.find(event.wd);
    if (it == folders_.end()) return;
    // A folder removed or moved away: its path may name another folder from now on.
    if (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
      if (!(event.mask & IN_IGNORED)) ::inotify_rm_watch(fd_, event.wd);
      folders_.erase(it);
      return;
    }
    WatchedFolder& watched = it->second;
    if (watched.stale) return;
    std::string stem;
    int version = 0;
    if (!parseVersionedName(name, stem, version)) return;
    if (event.mask & (IN_CREATE | IN_MOVED_TO)) {
      int& newest = watched.newest[stem];
      newest = std::max(newest, version);
    } else if (event.mask & (IN_DELETE | IN_MOVED_FROM)) {
      // Which version is newest after the newest went is only known from a listing.
      const auto known = watched.newest.find(stem);
      if (known != watched.newest.end() && known->second <= version) watched.stale = true;
    }
  }

  int fd_;
  std::unordered_map<int, WatchedFolder> folders_;
};

VersionIndex& versionIndex() {
  static VersionIndex index;
  return index;
}

}  // namespace

int newestVersion(const std::string& folder, const std::string& stem) {
  return versionIndex().newest(folder.empty() ? "." : folder, sys::caseLower(stem));
}

}  // namespace host
