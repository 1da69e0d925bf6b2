#include "platform/instance/runtime_dir.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/log.h"

namespace vermio {

std::optional<std::filesystem::path> ResolveRuntimeDir(std::string_view xdgRuntimeDir, uid_t uid,
                                                       const std::filesystem::path& tmpRoot) {
  if (!xdgRuntimeDir.empty() && xdgRuntimeDir.front() == '/') {
    return std::filesystem::path(xdgRuntimeDir);
  }
  const std::filesystem::path dir = tmpRoot / ("vermio-mouse-" + std::to_string(uid));
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    LogDebug(Format("runtime folder %s cannot be created: %s", dir.c_str(), ::strerror(errno)));
    return std::nullopt;
  }
  struct stat info {};
  if (::lstat(dir.c_str(), &info) != 0) {
    LogDebug(Format("runtime folder %s cannot be examined: %s", dir.c_str(), ::strerror(errno)));
    return std::nullopt;
  }
  if (!S_ISDIR(info.st_mode) || info.st_uid != uid || (info.st_mode & 077) != 0) {
    LogDebug(Format("runtime folder %s is not a private folder of user %u (owner %u, mode %03o)",
                    dir.c_str(), static_cast<unsigned>(uid), static_cast<unsigned>(info.st_uid),
                    static_cast<unsigned>(info.st_mode & 07777)));
    return std::nullopt;
  }
  return dir;
}

std::optional<std::filesystem::path> CurrentRuntimeDir() {
  const char* xdg = ::getenv("XDG_RUNTIME_DIR");
  return ResolveRuntimeDir(xdg != nullptr ? xdg : "", ::geteuid(), "/tmp");
}

}  // namespace vermio
