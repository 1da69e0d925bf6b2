// The per-user folder for the instance lock file and the request socket.
//
// Whoever can create names in that folder can take the lock or listen in our
// place, so a folder is used only when it is a folder of the user's own that
// nobody else may enter: owned by the user and closed to group and others.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vermio {

// Where the folder may be; gathered so that tests can supply their own.
struct RuntimePlaces {
  std::string xdgRuntimeDir;          // $XDG_RUNTIME_DIR, empty when unset
  uid_t uid = 0;                      // the user the folder must belong to
  std::filesystem::path tmpRoot;      // /tmp
  std::filesystem::path cacheFolder;  // the user's cache folder; empty when unknown
};

struct RuntimeDirChoice {
  // The folder to use; none when no candidate can be trusted.
  std::optional<std::filesystem::path> dir;
  // Why candidates before it were passed over, for the user to read.
  std::vector<std::string> warnings;
};

// The first private folder among: $XDG_RUNTIME_DIR when it is an absolute
// path (the session makes it; it is checked all the same); "vermio-mouse-UID"
// under tmpRoot, created with mode 0700 (anyone may create names in /tmp, so
// an existing one must also be a real folder, not a symbolic link); and
// "vermio-mouse" in the cache folder, created with mode 0700. Every start of
// the same user in the same session so finds the same folder, also when a
// candidate cannot be trusted.
RuntimeDirChoice ResolveRuntimeDir(const RuntimePlaces& places);

// The places of this process: its $XDG_RUNTIME_DIR, its effective user id,
// /tmp and $XDG_CACHE_HOME (else ~/.cache).
RuntimePlaces CurrentRuntimePlaces();

}  // namespace vermio
