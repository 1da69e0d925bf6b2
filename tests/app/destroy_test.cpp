// "vermio-mouse Destroy" run as a user runs it, against a serving instance
// played by the single-instance helper: the exit status and the message say
// whether the running instance could be ended.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QProcess>
#include <optional>
#include <string>

#include "test_support/run_process.h"
#include "test_support/temp_dir.h"

namespace vermio {
namespace {

// Sets an environment variable for the test's lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = ::getenv(name)) {
      old_ = old;
    }
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DestroyStart, ExitsOneWithAMessageOnlyWhenTheRunningInstanceIsLeftRunning) {
  TempDir runtime;
  TempDir home;
  const ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.path().string());
  const ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
  const std::vector<std::string> destroy = {"--home", home.path().string(), "Destroy"};

  // Nobody serves: nothing to end, nothing to say.
  testing::ProcessResult r = testing::RunProcess(VERMIO_MOUSE, destroy);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("still running"), std::string::npos) << r.err;

  // A serving process that takes the close request but never ends, and is
  // not this program, so it is not ours to kill.
  QProcess stuck;
  stuck.start(QStringLiteral(VERMIO_INSTANCE_HELPER), {QStringLiteral("serve-stuck")});
  ASSERT_TRUE(stuck.waitForReadyRead(5000));
  ASSERT_EQ(stuck.readLine().trimmed().toStdString(), "serving");
  r = testing::RunProcess(VERMIO_MOUSE, destroy);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("vermio-mouse: the running instance was asked to close but is still "
                       "running"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(stuck.state(), QProcess::Running);
  stuck.kill();
  stuck.waitForFinished();
}

}  // namespace
}  // namespace vermio
