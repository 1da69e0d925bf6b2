/*
 * Reads facts about processes from a /proc tree and reports what is missing or malformed as an
 * empty result. The functions share no state, and a process may end between two calls, so each
 * result needs its own check.
 */
#include "platform/shell/proc_info.h"

#include <unistd.h>

#include <charconv>
#include <fstream>
#include <string_view>
#include <vector>

namespace vermio {

std::string ProcessExePath(const std::filesystem::path& procRoot, pid_t pid) {
  const std::string link = (procRoot / std::to_string(pid) / "exe").string();
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (n < 0) {
      return {};
    }
    // readlink adds no ending zero and cuts a long target silently, so a completely full buffer is
    // ambiguous and is retried at double size.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(n));
    }
    buffer.resize(buffer.size() * 2);  // the target may have been cut off
  }
}

std::optional<uid_t> ProcessRealUid(const std::filesystem::path& procRoot, pid_t pid) {
  std::ifstream status(procRoot / std::to_string(pid) / "status");
  std::string line;
  while (std::getline(status, line)) {
    constexpr std::string_view kUid = "Uid:";
    if (!line.starts_with(kUid)) {
      continue;
    }
    std::string_view rest = std::string_view(line).substr(kUid.size());
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
      rest.remove_prefix(1);
    }
    uid_t uid = 0;
    // The line holds several ids, the real one first: "Uid:\t1000\t1001" gives 1000, as parsing
    // stops at the tab.
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), uid);
    if (ec != std::errc() || end == rest.data()) {
      return std::nullopt;
    }
    return uid;
  }
  return std::nullopt;
}

std::optional<pid_t> PidFromProcEntry(const std::string& name) {
  pid_t pid = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
  // Rejects "self", "12a" and "0", and also numbers too large for pid_t.
  if (ec != std::errc() || end != name.data() + name.size() || pid <= 0) {
    return std::nullopt;
  }
  return pid;
}

}  // namespace vermio
