// sway and other compositors that speak its IPC keep the pointer's libinput
// settings themselves and change them on a command over the socket named in
// SWAYSOCK. Each message, both ways, is the magic "i3-ipc", the payload's
// length and the message type (both 32-bit, in the machine's byte order),
// then the payload: a command text, or JSON in the replies. Type 100 lists
// the input devices with their current settings; type 0 runs a command.
//
// Pointer speed becomes "pointer_accel" (-1..1), enhanced precision the
// "adaptive" acceleration profile (else "flat"), and wheel lines the scroll
// factor against the usual three lines a notch. sway has no double-click
// time and no page-wise scrolling; those stay as they are. The settings last
// until sway reloads its configuration or restarts.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "base/log.h"
#include "platform/pointer/desktop_pointer_settings.h"

namespace vermio {

namespace {

constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr std::size_t kHeaderSize = sizeof(kMagic) + 8;
constexpr std::uint32_t kRunCommand = 0;
constexpr std::uint32_t kGetInputs = 100;
constexpr int kTimeoutMs = 2000;
constexpr double kLinesPerFactor = 3.0;

class SwayIpc {
 public:
  explicit SwayIpc(const std::string& path) {
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
      return;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~SwayIpc() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  SwayIpc(const SwayIpc&) = delete;
  SwayIpc& operator=(const SwayIpc&) = delete;

  bool Connected() const { return fd_ >= 0; }

  // The reply's payload, or nothing when the exchange failed.
  std::optional<QByteArray> Ask(std::uint32_t type, const QByteArray& payload) {
    QByteArray message(kMagic, sizeof(kMagic));
    const auto length = static_cast<std::uint32_t>(payload.size());
    message.append(reinterpret_cast<const char*>(&length), 4);
    message.append(reinterpret_cast<const char*>(&type), 4);
    message.append(payload);
    QByteArray header;
    if (!Send(message) || !Receive(kHeaderSize, header) ||
        std::memcmp(header.constData(), kMagic, sizeof(kMagic)) != 0) {
      return std::nullopt;
    }
    std::uint32_t replyLength = 0;
    std::memcpy(&replyLength, header.constData() + sizeof(kMagic), 4);
    QByteArray reply;
    if (!Receive(replyLength, reply)) {
      return std::nullopt;
    }
    return reply;
  }

 private:
  bool Send(const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.constData() + sent,
                               static_cast<std::size_t>(bytes.size() - sent), MSG_NOSIGNAL);
      if (n <= 0) {
        return false;
      }
      sent += n;
    }
    return true;
  }

  bool Receive(std::size_t size, QByteArray& out) {
    out.resize(static_cast<qsizetype>(size));
    std::size_t got = 0;
    while (got < size) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, kTimeoutMs) <= 0) {
        return false;
      }
      const ssize_t n = ::recv(fd_, out.data() + got, size - got, 0);
      if (n <= 0) {
        return false;
      }
      got += static_cast<std::size_t>(n);
    }
    return true;
  }

  int fd_ = -1;
};

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.3f", value);
  return text;
}

// What the pointers should have, as sway's input settings.
struct SwayPointer {
  std::optional<double> accel;
  std::optional<std::string> profile;
  std::optional<double> scrollFactor;
};

SwayPointer Wanted(const PointerValues& values) {
  SwayPointer wanted;
  if (PointerSpeedInRange(values.pointerSpeed)) {
    wanted.accel = DesktopPointerSpeed(values.pointerSpeed);
  }
  wanted.profile = values.enhancePointerPrecision ? "adaptive" : "flat";
  if (WheelScrollLinesInRange(values.wheelScrollLines) && !values.scrollOnePage) {
    wanted.scrollFactor = values.wheelScrollLines / kLinesPerFactor;
  }
  return wanted;
}

bool Differs(const QJsonValue& current, double wanted) {
  return !current.isDouble() || std::fabs(current.toDouble() - wanted) > 1e-3;
}

// The settings that some pointer does not have yet: each becomes one command
// for every pointer ("input type:pointer ...").
std::vector<std::string> Changes(const QJsonArray& inputs, const SwayPointer& wanted) {
  bool accel = false, profile = false, scroll = false;
  for (const QJsonValue& input : inputs) {
    const QJsonObject device = input.toObject();
    if (device.value(QLatin1String("type")).toString() != QLatin1String("pointer")) {
      continue;
    }
    const QJsonObject libinput = device.value(QLatin1String("libinput")).toObject();
    accel |= wanted.accel && Differs(libinput.value(QLatin1String("accel_speed")), *wanted.accel);
    profile |= wanted.profile && libinput.value(QLatin1String("accel_profile")).toString() !=
                                     QString::fromStdString(*wanted.profile);
    scroll |= wanted.scrollFactor &&
              Differs(device.value(QLatin1String("scroll_factor")), *wanted.scrollFactor);
  }
  std::vector<std::string> changes;
  if (accel) {
    changes.push_back("pointer_accel " + Number(*wanted.accel));
  }
  if (profile) {
    changes.push_back("accel_profile " + *wanted.profile);
  }
  if (scroll) {
    changes.push_back("scroll_factor " + Number(*wanted.scrollFactor));
  }
  return changes;
}

class SwayPointerSettings final : public DesktopPointerSettings {
 public:
  explicit SwayPointerSettings(std::string socketPath) : socketPath_(std::move(socketPath)) {}

  int ApplyCounted(const PointerValues& values) override {
    SwayIpc ipc(socketPath_);
    const std::optional<QByteArray> inputs =
        ipc.Connected() ? ipc.Ask(kGetInputs, {}) : std::nullopt;
    if (!inputs) {
      LogDebug("pointer settings: the compositor's IPC at " + socketPath_ + " does not answer");
      return 0;
    }
    if (DoubleClickTimeInRange(values.doubleClickTime)) {
      LogDebug("pointer settings: the compositor has no double-click time; left alone");
    }
    int written = 0;
    for (const std::string& change :
         Changes(QJsonDocument::fromJson(*inputs).array(), Wanted(values))) {
      const std::string command = "input type:pointer " + change;
      const std::optional<QByteArray> reply =
          ipc.Ask(kRunCommand, QByteArray::fromStdString(command));
      const QJsonObject result =
          reply ? QJsonDocument::fromJson(*reply).array().at(0).toObject() : QJsonObject();
      if (result.value(QLatin1String("success")).toBool()) {
        LogDebug("pointer settings: " + command);
        ++written;
      } else {
        LogDebug("pointer settings: the compositor refused '" + command +
                 "': " + result.value(QLatin1String("error")).toString().toStdString());
      }
    }
    return written;
  }

 private:
  std::string socketPath_;
};

}  // namespace

std::unique_ptr<DesktopPointerSettings> MakeSwayPointerSettings(std::string socketPath) {
  return std::make_unique<SwayPointerSettings>(std::move(socketPath));
}

}  // namespace vermio
