// The per-user folder for the instance lock file and the request socket.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string_view>

namespace vermio {

// $XDG_RUNTIME_DIR when it is set to an absolute path: the session already
// keeps that folder private to the user. Without it, "vermio-mouse-UID" under
// tmpRoot, created with mode 0700. Anyone may create names in /tmp, so an
// existing folder of that name is used only when it is a real folder (not a
// symbolic link), owned by uid, and closed to group and others; otherwise
// there is no runtime folder and the reason goes to the debug log.
std::optional<std::filesystem::path> ResolveRuntimeDir(std::string_view xdgRuntimeDir, uid_t uid,
                                                       const std::filesystem::path& tmpRoot);

// ResolveRuntimeDir for this process: its $XDG_RUNTIME_DIR, its effective user id
// and /tmp.
std::optional<std::filesystem::path> CurrentRuntimeDir();

}  // namespace vermio
