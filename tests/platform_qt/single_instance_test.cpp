// The single-instance rule across real processes: the helper program plays
// the other start, this test program the serving instance or the raw sender.
#include "platform/instance/single_instance.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <functional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/log.h"
#include "test_support/temp_dir.h"

namespace vermio {
namespace {

using namespace std::chrono_literals;

// Keeps the Qt event loop running while it waits. The serving instance often lives in this same
// process, and a blocking wait would leave the helper's request unanswered. The condition is
// tested first, so one that already holds succeeds without handling any event.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Each test gets its own runtime folder, which the helper processes inherit through the
// environment, so lock and socket are shared within one test and with nothing else. Requests that
// reach this process are counted in shows_ and closes_, and log lines are kept for Logged.
class SingleInstanceTest : public ::testing::Test {
 protected:
  SingleInstanceTest() {
    const char* old = ::getenv("XDG_RUNTIME_DIR");
    if (old != nullptr) {
      // Copied before setenv, which may invalidate the pointer from getenv. The optional stays
      // empty if the variable was unset, so the destructor can tell that from an empty value.
      oldRuntimeDir_ = old;
    }
    ::setenv("XDG_RUNTIME_DIR", runtimeDir_.path().c_str(), 1);
    SetLogSink([this](LogLevel, std::string_view line) { log_.emplace_back(line); });
    QObject::connect(instance_.get(), &SingleInstance::showRequested, [this] { ++shows_; });
    QObject::connect(instance_.get(), &SingleInstance::closeRequested, [this] { ++closes_; });
  }
  ~SingleInstanceTest() override {
    // The sink goes first: log_ is destroyed before instance_, and a line logged while the
    // instance goes away must not reach it.
    SetLogSink(nullptr);
    for (QProcess* p : processes_) {
      p->kill();
      p->waitForFinished();
      delete p;
    }
    if (oldRuntimeDir_) {
      ::setenv("XDG_RUNTIME_DIR", oldRuntimeDir_->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
  }

  // Starts the helper in role with this test's runtime folder.
  QProcess* Start(const QStringList& arguments) {
    auto* process = new QProcess;
    // Recorded before the start, so the destructor cleans up even if starting fails.
    processes_.push_back(process);
    process->start(VERMIO_INSTANCE_HELPER, arguments);
    EXPECT_TRUE(process->waitForStarted());
    return process;
  }

  // The helper's first line of output, waiting for it while serving requests.
  static std::string FirstLine(QProcess* process) {
    // The end of the process also stops the wait, so a helper that fails early gives an empty line
    // at once instead of using up the timeout.
    WaitUntil(
        [process] { return process->canReadLine() || process->state() == QProcess::NotRunning; });
    return process->readLine().trimmed().toStdString();
  }

  // Runs the helper to its end while this process keeps serving; its output.
  std::string Run(const QStringList& arguments) {
    QProcess* process = Start(arguments);
    // Not waitForFinished, which would block the event loop that has to answer the helper when
    // this process is the server.
    EXPECT_TRUE(WaitUntil([process] { return process->state() == QProcess::NotRunning; }));
    return process->readAllStandardOutput().trimmed().toStdString();
  }

  // A server that has printed "serving".
  QProcess* StartServer(const char* role) {
    QProcess* server = Start({role});
    // The helper prints this only after TryServe succeeded, so the lock is held when the test goes
    // on.
    EXPECT_EQ(FirstLine(server), "serving");
    return server;
  }

  bool Logged(const std::string& text) const {
    for (const std::string& line : log_) {
      if (line.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  TempDir runtimeDir_;
  std::optional<std::string> oldRuntimeDir_;
  // Created before the constructor body sets XDG_RUNTIME_DIR, so the tests count on the folder
  // being looked up when the instance is used, not when it is made.
  std::unique_ptr<SingleInstance> instance_ = MakeSingleInstance();
  std::vector<QProcess*> processes_;
  std::vector<std::string> log_;
  int shows_ = 0;
  int closes_ = 0;
};

TEST_F(SingleInstanceTest, LockIsHeldWhileTheServerLivesAndFreeOnceItIsKilled) {
  QProcess* server = StartServer("serve");
  // The lock has to keep out both this process and, on the next line, a third one.
  EXPECT_EQ(instance_->TryServe(), ServeResult::AnotherServes);
  EXPECT_EQ(Run({"serve"}), "another-serves");

  // QProcess::kill sends SIGKILL, so the server cannot clean up after itself; the lock must come
  // free through its death alone.
  server->kill();
  ASSERT_TRUE(server->waitForFinished());
  // Its socket file is left behind, but nobody answers on it.
  EXPECT_EQ(instance_->DestroyRunning(2000ms), DestroyResult::NoInstance);
  EXPECT_EQ(instance_->TryServe(), ServeResult::Serving);
  // Asking again while already serving reports Serving as well.
  EXPECT_EQ(instance_->TryServe(), ServeResult::Serving);
  EXPECT_EQ(Run({"show"}), "sent");
  EXPECT_TRUE(WaitUntil([this] { return shows_ == 1; }));
}

TEST_F(SingleInstanceTest, ShowAndCloseFromASecondStartArriveAsSignals) {
  ASSERT_EQ(instance_->TryServe(), ServeResult::Serving);
  EXPECT_EQ(Run({"show"}), "sent");
  EXPECT_TRUE(WaitUntil([this] { return shows_ == 1; }));
  EXPECT_EQ(closes_, 0);

  // This test program does not end on the request, and it is not the
  // helper's program, so the helper must leave it running.
  EXPECT_EQ(Run({"destroy", "300"}), "left-running");
  // The helper has already given up, but its request may still be waiting in this process's event
  // loop, hence the wait.
  EXPECT_TRUE(WaitUntil([this] { return closes_ == 1; }));
  EXPECT_EQ(shows_, 1);
}

TEST_F(SingleInstanceTest, RequestsWithoutBothMarkersAreIgnored) {
  ASSERT_EQ(instance_->TryServe(), ServeResult::Serving);
  const InstanceRequestRecord show = EncodeInstanceRequest(InstanceRequest::Show);
  std::vector<std::uint8_t> noMarkers(show.begin(), show.end());
  WriteU16(noMarkers, kRequestMarker16Offset, 0);
  WriteU32(noMarkers, kRequestMarker32Offset, 0);
  std::vector<std::uint8_t> wrong32(show.begin(), show.end());
  // Only the 32-bit marker is off by one; the 16-bit marker and the message stay valid.
  WriteU32(wrong32, kRequestMarker32Offset, InstanceMarker32 + 1);
  std::vector<std::uint8_t> switchProfile(show.begin(), show.end());
  WriteU32(switchProfile, kRequestMessageOffset, 0x470);
  const std::vector<std::uint8_t> truncated(show.begin(), show.end() - 1);

  const std::vector<std::vector<std::uint8_t>> requests = {noMarkers, wrong32, switchProfile,
                                                           truncated};
  for (const std::vector<std::uint8_t>& bytes : requests) {
    // Without this, the line logged for the previous request would satisfy the wait below.
    log_.clear();
    QLocalSocket socket;
    // SendRequest accepts only an InstanceRequest, so malformed bytes have to go through a socket
    // of the test's own.
    socket.connectToServer(QString::fromStdString(
        (runtimeDir_.path() / "Teskarn-ZR40KT2_USB_Gaming_Mouse_Semaphore.socket").string()));
    ASSERT_TRUE(socket.waitForConnected(1000));
    socket.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    ASSERT_TRUE(socket.waitForBytesWritten(1000));
    // A short record could still be completed by more bytes; closing the connection shows that
    // none will follow.
    if (bytes.size() < kInstanceRequestSize) {
      socket.disconnectFromServer();
    }
    EXPECT_TRUE(WaitUntil([this] { return Logged("instance request ignored"); }))
        << HexBytes(bytes);
  }
  EXPECT_EQ(shows_, 0);
  EXPECT_EQ(closes_, 0);

  // A valid request still arrives afterwards, so the ignored ones have not stopped the server.
  EXPECT_TRUE(instance_->SendRequest(InstanceRequest::Show));
  EXPECT_TRUE(WaitUntil([this] { return shows_ == 1; }));
}

TEST_F(SingleInstanceTest, DestroyEndsAServerThatHonoursTheRequest) {
  QProcess* server = StartServer("serve");
  QProcess* destroyer = Start({"destroy", "2000"});
  // Blocking is fine here, as the server is a separate process and this one has nothing to answer.
  ASSERT_TRUE(destroyer->waitForFinished());
  EXPECT_EQ(destroyer->readAllStandardOutput().trimmed(), "ended");
  EXPECT_TRUE(destroyer->readAllStandardError().contains(
      "QorWindow_IsProcessExist---return WAIT_OBJECT_0\n"));
  ASSERT_TRUE(server->waitForFinished());
  // StartServer has already read the "serving" line, so only the reaction to the request is left.
  EXPECT_EQ(server->readAllStandardOutput().trimmed(), "close");
  EXPECT_EQ(server->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(server->exitCode(), 0);
}

TEST_F(SingleInstanceTest, DestroyKillsAStuckServerAndTheLockIsFreeAgain) {
  QProcess* server = StartServer("serve-stuck");
  QElapsedTimer timer;
  timer.start();
  QProcess* destroyer = Start({"destroy", "300"});
  ASSERT_TRUE(destroyer->waitForFinished());
  // The stuck server must be given its full 300 milliseconds before it is killed. The timer starts
  // before the helper does, so this lower bound holds however slowly the helper starts.
  EXPECT_GE(timer.elapsed(), 300);
  EXPECT_EQ(destroyer->readAllStandardOutput().trimmed(), "killed");
  EXPECT_TRUE(destroyer->readAllStandardError().contains(
      "QorWindow_IsProcessExist---return WAIT_TIMEOUT\n"));
  ASSERT_TRUE(server->waitForFinished());
  // QProcess reports a process ended by a signal as CrashExit.
  EXPECT_EQ(server->exitStatus(), QProcess::CrashExit);
  EXPECT_EQ(instance_->TryServe(), ServeResult::Serving);
}

TEST_F(SingleInstanceTest, NothingIsSentWithoutAServingInstance) {
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(instance_->DestroyRunning(2000ms), DestroyResult::NoInstance);
  EXPECT_FALSE(instance_->SendRequest(InstanceRequest::Show));
  // With nobody serving, the 2000 milliseconds must not be waited out.
  EXPECT_LT(timer.elapsed(), 1000);
  // No such log line means that no wait for a process was even begun.
  EXPECT_FALSE(Logged("QorWindow_IsProcessExist"));
}

}  // namespace
}  // namespace vermio
