// Runs a program as a user would and collects what it printed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <string>
#include <vector>

extern char** environ;

namespace vermio::testing {

struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string ReadAllFrom(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// Runs program with args; stdout and stderr go to temporary files so that a
// chatty program cannot block on a full pipe. Standard input reads input. A
// program still running after seconds (when given) is killed, and its exit
// code is then 128 + SIGKILL: a test of input that never ends stays bounded.
inline ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                                const std::string& input = "/dev/null", int seconds = 0) {
  ProcessResult result;
  char outName[] = "/tmp/vermio-out-XXXXXX";
  char errName[] = "/tmp/vermio-err-XXXXXX";
  const int outFd = ::mkstemp(outName);
  const int errFd = ::mkstemp(errName);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) {
    argv.push_back(const_cast<char*>(a.c_str()));
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    if (seconds > 0) {
      for (int waited = 0; ::waitpid(pid, &status, WNOHANG) == 0; waited += 10) {
        if (waited >= 1000 * seconds) {
          ::kill(pid, SIGKILL);
          ::waitpid(pid, &status, 0);
          break;
        }
        ::usleep(10 * 1000);
      }
    } else {
      ::waitpid(pid, &status, 0);
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  ::lseek(outFd, 0, SEEK_SET);
  ::lseek(errFd, 0, SEEK_SET);
  result.out = ReadAllFrom(outFd);
  result.err = ReadAllFrom(errFd);
  ::close(outFd);
  ::close(errFd);
  ::unlink(outName);
  ::unlink(errName);
  return result;
}

// Runs program once for each argument list, all at the same time, and
// collects what each printed, in the order of the lists.
inline std::vector<ProcessResult> RunProcessesTogether(
    const std::string& program, const std::vector<std::vector<std::string>>& argLists) {
  std::vector<std::future<ProcessResult>> running;
  for (const std::vector<std::string>& args : argLists) {
    running.push_back(
        std::async(std::launch::async, [&program, args] { return RunProcess(program, args); }));
  }
  std::vector<ProcessResult> results;
  for (std::future<ProcessResult>& r : running) {
    results.push_back(r.get());
  }
  return results;
}

// Another program that holds a file open for as long as this object lives:
// a sleep whose standard input is the file.
class FileHolder {
 public:
  explicit FileHolder(const std::string& path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, path.c_str(), O_RDONLY, 0);
    char name[] = "sleep";
    char seconds[] = "60";
    char* argv[] = {name, seconds, nullptr};
    if (::posix_spawnp(&pid_, "sleep", &actions, nullptr, argv, environ) != 0) {
      pid_ = 0;
    }
    posix_spawn_file_actions_destroy(&actions);
  }
  ~FileHolder() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  FileHolder(const FileHolder&) = delete;
  FileHolder& operator=(const FileHolder&) = delete;

  // 0 when the program could not be started.
  pid_t Pid() const { return pid_; }
  // How the hidraw backend names it: "sleep (pid N)".
  std::string Description() const { return "sleep (pid " + std::to_string(pid_) + ")"; }

 private:
  pid_t pid_ = 0;
};

}  // namespace vermio::testing
