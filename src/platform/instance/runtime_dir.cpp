/*
 * Chooses the folder by trying up to three candidates in order and stopping at the first that
 * passes the ownership and permission test. CurrentRuntimePlaces gathers the inputs from the
 * environment and the user id; ResolveRuntimeDir tests them and creates the second and third
 * candidates on the way. A candidate that fails the test adds one warning, while an unset or
 * relative XDG_RUNTIME_DIR is skipped without one. If none passes, dir stays empty and the
 * warnings tell why.
 */
#include "platform/instance/runtime_dir.h"

#include <errno.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/log.h"

namespace vermio {

namespace {

// Why the folder is not a private folder of uid; nothing when it is one.
// followLink examines what a symbolic link points to rather than the link.
std::optional<std::string> NotPrivate(const std::filesystem::path& dir, uid_t uid,
                                      bool followLink) {
  struct stat info {};
  if ((followLink ? ::stat(dir.c_str(), &info) : ::lstat(dir.c_str(), &info)) != 0) {
    return Format("%s cannot be examined: %s", dir.c_str(), ::strerror(errno));
  }
  // The mask 077 picks out the group and other bits: 0700 leaves 0 and passes, 0755 leaves 055 and
  // is refused.
  if (!S_ISDIR(info.st_mode) || info.st_uid != uid || (info.st_mode & 077) != 0) {
    return Format("%s is not a private folder of user %u (owner %u, mode %03o%s)", dir.c_str(),
                  static_cast<unsigned>(uid), static_cast<unsigned>(info.st_uid),
                  static_cast<unsigned>(info.st_mode & 07777),
                  S_ISDIR(info.st_mode) ? "" : ", not a folder");
  }
  return std::nullopt;
}

// Makes the folder with mode 0700 unless it exists; why it cannot be used.
std::optional<std::string> MakePrivate(const std::filesystem::path& dir, uid_t uid) {
  // EEXIST is no failure, because an earlier start normally left the folder behind; whether it may
  // be used is decided by the check below.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return Format("%s cannot be created: %s", dir.c_str(), ::strerror(errno));
  }
  // Examines the name itself, so a symbolic link is refused as not being a folder even when its
  // target is private.
  return NotPrivate(dir, uid, false);
}

}  // namespace

RuntimeDirChoice ResolveRuntimeDir(const RuntimePlaces& places) {
  RuntimeDirChoice choice;
  const auto passOver = [&choice](const std::string& why) {
    choice.warnings.push_back("the instance lock is not kept in " + why);
  };
  if (!places.xdgRuntimeDir.empty() && places.xdgRuntimeDir.front() == '/') {
    const std::filesystem::path xdg(places.xdgRuntimeDir);
    // Here a link is followed, so the variable may name a link to a private folder.
    const std::optional<std::string> why = NotPrivate(xdg, places.uid, true);
    if (!why) {
      choice.dir = xdg;
      return choice;
    }
    passOver("XDG_RUNTIME_DIR: " + *why);
  }
  // The user id in the name keeps users apart in the shared folder: user 1000 gets
  // "vermio-mouse-1000".
  const std::filesystem::path tmp = places.tmpRoot / ("vermio-mouse-" + std::to_string(places.uid));
  if (const std::optional<std::string> why = MakePrivate(tmp, places.uid); !why) {
    choice.dir = tmp;
    return choice;
  } else {
    passOver(*why);
  }
  if (!places.cacheFolder.empty()) {
    // A cache folder that does not exist yet is made for the user alone.
    if (::mkdir(places.cacheFolder.c_str(), 0700) != 0 && errno != EEXIST) {
      // Only logged, because if the cache folder is still missing, creating the subfolder below
      // fails as well and supplies the warning.
      LogDebug(Format("%s cannot be created: %s", places.cacheFolder.c_str(), ::strerror(errno)));
    }
    const std::filesystem::path cache = places.cacheFolder / "vermio-mouse";
    if (const std::optional<std::string> why = MakePrivate(cache, places.uid); !why) {
      choice.dir = cache;
      return choice;
    } else {
      passOver(*why);
    }
  }
  return choice;
}

RuntimePlaces CurrentRuntimePlaces() {
  RuntimePlaces places;
  const char* xdg = ::getenv("XDG_RUNTIME_DIR");
  // A std::string must not be built from a null pointer, so an unset variable becomes an empty
  // string.
  places.xdgRuntimeDir = xdg != nullptr ? xdg : "";
  // The effective id is the one that new folders will belong to, so the owner test has to compare
  // against it.
  places.uid = ::geteuid();
  places.tmpRoot = "/tmp";
  const char* cache = ::getenv("XDG_CACHE_HOME");
  const char* home = ::getenv("HOME");
  // Relative values are passed over, not resolved against the working directory:
  // XDG_CACHE_HOME=cache with HOME=/home/u gives /home/u/.cache. If no source gives a folder,
  // cacheFolder stays empty and the third candidate is not tried.
  if (cache != nullptr && cache[0] == '/') {
    places.cacheFolder = cache;
  } else if (home != nullptr && home[0] == '/') {
    places.cacheFolder = std::filesystem::path(home) / ".cache";
  } else if (const passwd* user = ::getpwuid(places.uid); user != nullptr && user->pw_dir) {
    places.cacheFolder = std::filesystem::path(user->pw_dir) / ".cache";
  }
  return places;
}

}  // namespace vermio
