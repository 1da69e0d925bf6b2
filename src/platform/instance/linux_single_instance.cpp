// The instance lock is an exclusive flock on a file in the user's runtime
// folder; the serving instance listens on a local socket beside it. The
// kernel drops the lock with the process, however it ends, so a killed
// instance never blocks the next start.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QTimer>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "base/log.h"
#include "platform/instance/linux_process.h"
#include "platform/instance/runtime_dir.h"
#include "platform/instance/single_instance.h"

namespace vermio {

namespace {

Q_LOGGING_CATEGORY(lcInstance, "vermio.instance")

constexpr int kConnectTimeoutMs = 1000;
constexpr int kWriteTimeoutMs = 1000;
// How long a show request waits for the serving instance to read it.
constexpr int kShowReadWaitMs = 200;
// A connection that has not delivered a whole request by then is dropped.
constexpr int kRequestTimeoutMs = 2000;

struct PeerCredentials {
  pid_t pid = 0;
  uid_t uid = 0;
};

std::optional<PeerCredentials> PeerOf(qintptr socketFd) {
  ucred cred{};
  socklen_t length = sizeof cred;
  if (::getsockopt(static_cast<int>(socketFd), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) {
    LogDebug(Format("peer of the instance socket unknown: %s", ::strerror(errno)));
    return std::nullopt;
  }
  return PeerCredentials{cred.pid, cred.uid};
}

// The runtime folder of this process. Folders passed over because others
// could use them are logged, once each: the instance then keeps its lock in a
// folder that is private, and still runs alone.
RuntimeDirChoice RuntimeDir() {
  static std::set<std::string> told;
  RuntimeDirChoice choice = ResolveRuntimeDir(CurrentRuntimePlaces());
  for (const std::string& warning : choice.warnings) {
    if (told.insert(warning).second) {
      qCWarning(lcInstance).noquote() << QString::fromStdString(warning);
    }
  }
  if (!choice.dir) {
    qCWarning(lcInstance) << "no private folder for the instance lock";
  }
  return choice;
}

std::filesystem::path InstanceFile(const std::filesystem::path& dir, const char* suffix) {
  return dir / (InstanceFileStem(InstanceSemaphoreName) + suffix);
}

const char* RequestName(InstanceRequest request) {
  return request == InstanceRequest::Close ? "close" : "show";
}

class LinuxSingleInstance final : public SingleInstance {
 public:
  ~LinuxSingleInstance() override {
    // The server removes its socket file; that must happen while the lock is
    // still ours, or it could remove the socket of the next serving instance.
    delete server_;
    if (lockFd_ >= 0) {
      ::close(lockFd_);
    }
  }

  ServeResult TryServe() override {
    if (lockFd_ >= 0) {
      return ServeResult::Serving;
    }
    const RuntimeDirChoice choice = RuntimeDir();
    passedOver_ = choice.warnings;
    const std::optional<std::filesystem::path>& dir = choice.dir;
    if (!dir) {
      return ServeResult::Failed;
    }
    const std::filesystem::path lockPath = InstanceFile(*dir, ".lock");
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      LogDebug(
          Format("instance lock %s cannot be opened: %s", lockPath.c_str(), ::strerror(errno)));
      return ServeResult::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::close(fd);
      if (error == EWOULDBLOCK) {
        return ServeResult::AnotherServes;
      }
      LogDebug(Format("instance lock %s cannot be taken: %s", lockPath.c_str(), ::strerror(error)));
      return ServeResult::Failed;
    }
    lockFd_ = fd;
    Listen(InstanceFile(*dir, ".socket"));
    return ServeResult::Serving;
  }

  bool SendRequest(InstanceRequest request) override {
    QLocalSocket socket;
    if (!Connect(socket) || !Write(socket, request)) {
      return false;
    }
    if (request == InstanceRequest::Show) {
      socket.waitForDisconnected(kShowReadWaitMs);
    }
    return true;
  }

  DestroyResult DestroyRunning(std::chrono::milliseconds timeout) override {
    QLocalSocket socket;
    if (!Connect(socket)) {
      return DestroyResult::NoInstance;
    }
    // The serving instance is the process that listens on the socket.
    const std::optional<PeerCredentials> peer = PeerOf(socket.socketDescriptor());
    const ProcessHandle process = peer ? OpenProcess(peer->pid) : ProcessHandle();
    if (!Write(socket, InstanceRequest::Close)) {
      return DestroyResult::NoInstance;
    }
    if (!process.valid()) {
      return DestroyResult::LeftRunning;
    }
    if (!IsProcessExist(process.fd(), timeout)) {
      return DestroyResult::Ended;
    }
    if (!IsOwnProgram(peer->pid)) {
      LogDebug(Format("serving process %d is not this program of this user; left running",
                      static_cast<int>(peer->pid)));
      return DestroyResult::LeftRunning;
    }
    return KillProcess(process) ? DestroyResult::Killed : DestroyResult::LeftRunning;
  }

  std::vector<std::string> PassedOverFolders() const override { return passedOver_; }

 private:
  // Without a listening socket the process still serves; later starts then
  // find nobody to talk to and end without sending anything.
  void Listen(const std::filesystem::path& socketPath) {
    const QString name = QString::fromStdString(socketPath.string());
    // Only a killed instance leaves its socket file behind; holding the lock
    // means nobody listens on it any more, so it goes before listening.
    QLocalServer::removeServer(name);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name)) {
      LogDebug(Format("instance socket %s cannot listen: %s", socketPath.c_str(),
                      server_->errorString().toStdString().c_str()));
      delete server_;
      server_ = nullptr;
      return;
    }
    connect(server_, &QLocalServer::newConnection, this, &LinuxSingleInstance::AcceptConnections);
  }

  void AcceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, [socket] {
        if (socket->bytesAvailable() > 0) {
          LogDebug(Format("instance request ignored: connection closed after %lld bytes",
                          static_cast<long long>(socket->bytesAvailable())));
        }
        socket->deleteLater();
      });
      const std::optional<PeerCredentials> peer = PeerOf(socket->socketDescriptor());
      if (!peer) {
        socket->abort();
        continue;
      }
      connect(socket, &QLocalSocket::readyRead, this,
              [this, socket, uid = peer->uid] { ReadRequest(socket, uid); });
      QTimer::singleShot(kRequestTimeoutMs, socket, [socket] { socket->abort(); });
    }
  }

  void ReadRequest(QLocalSocket* socket, uid_t peerUid) {
    if (socket->bytesAvailable() < static_cast<qint64>(kInstanceRequestSize)) {
      return;
    }
    const QByteArray bytes = socket->readAll();
    socket->disconnectFromServer();
    const std::optional<InstanceRequest> request =
        ParseInstanceRequest(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                       static_cast<std::size_t>(bytes.size())),
                             peerUid, ::geteuid());
    if (!request) {
      LogDebug(Format("instance request ignored: %lld bytes from user %u",
                      static_cast<long long>(bytes.size()), static_cast<unsigned>(peerUid)));
      return;
    }
    LogDebug(Format("instance request: %s", RequestName(*request)));
    if (*request == InstanceRequest::Close) {
      emit closeRequested();
    } else {
      emit showRequested();
    }
  }

  // Connects to the serving instance; false when nobody of our user listens.
  bool Connect(QLocalSocket& socket) const {
    const std::optional<std::filesystem::path> dir = RuntimeDir().dir;
    if (!dir) {
      return false;
    }
    const std::filesystem::path socketPath = InstanceFile(*dir, ".socket");
    socket.connectToServer(QString::fromStdString(socketPath.string()));
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
      LogDebug(Format("no serving instance at %s: %s", socketPath.c_str(),
                      socket.errorString().toStdString().c_str()));
      return false;
    }
    const std::optional<PeerCredentials> peer = PeerOf(socket.socketDescriptor());
    if (!peer || peer->uid != ::geteuid()) {
      LogDebug(Format("instance socket %s belongs to another user", socketPath.c_str()));
      return false;
    }
    return true;
  }

  static bool Write(QLocalSocket& socket, InstanceRequest request) {
    const InstanceRequestRecord record = EncodeInstanceRequest(request);
    const qint64 written = socket.write(reinterpret_cast<const char*>(record.data()),
                                        static_cast<qint64>(record.size()));
    if (written != static_cast<qint64>(record.size()) ||
        (socket.bytesToWrite() > 0 && !socket.waitForBytesWritten(kWriteTimeoutMs))) {
      LogDebug(Format("%s request not sent: %s", RequestName(request),
                      socket.errorString().toStdString().c_str()));
      return false;
    }
    return true;
  }

  int lockFd_ = -1;
  QLocalServer* server_ = nullptr;
  std::vector<std::string> passedOver_;
};

}  // namespace

std::unique_ptr<SingleInstance> MakeSingleInstance() {
  return std::make_unique<LinuxSingleInstance>();
}

}  // namespace vermio
