/*
 * Tests the Sway pointer settings against a socket server that runs on a thread of this process.
 * The server answers a message either with its input list as JSON or by applying the command to
 * its own values, so a second apply reads back what the first one set. The commands it ran pass
 * from the server thread to the test under a mutex. The tests compare them with the count that
 * ApplyCounted returns.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/pointer/desktop_pointer_settings.h"
#include "test_support/temp_dir.h"

namespace vermio {
namespace {

// A compositor's IPC socket: it lists two pointers and a keyboard with their
// settings, runs "input type:pointer KEY VALUE" commands on both pointers, and
// keeps every command it ran. Messages: "i3-ipc", length, type, payload.
class FakeSwayIpc {
 public:
  // The socket is bound and listening before the thread starts, so a client can connect as soon as
  // the constructor returns, even if Serve has not reached accept yet.
  explicit FakeSwayIpc(std::string path) : path_(std::move(path)) {
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed and the copy leaves out the last byte, so the path stays terminated.
    std::strncpy(address.sun_path, path_.c_str(), sizeof(address.sun_path) - 1);
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    EXPECT_EQ(::listen(listener_, 4), 0);
    thread_ = std::thread([this] { Serve(); });
  }
  // The shutdown wakes a blocked accept4, and the listener is closed only after the join, so the
  // thread never uses a closed descriptor. A client must be gone by now, or Serve would still sit
  // in recv; objects declared after the fake are destroyed before it.
  ~FakeSwayIpc() {
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }

  // Leaves the list empty, so each call returns only the commands run since the last one.
  std::vector<std::string> TakeCommands() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(commands_, {});
  }

 private:
  // A stream socket may deliver a message in pieces, hence the loop. It returns false when the
  // peer closes or an error occurs, even halfway; a size of zero succeeds at once, as a message
  // without payload needs.
  static bool ReadAll(int fd, char* out, std::size_t size) {
    for (std::size_t got = 0; got < size;) {
      const ssize_t n = ::recv(fd, out + got, size - got, 0);
      if (n <= 0) {
        return false;
      }
      got += static_cast<std::size_t>(n);
    }
    return true;
  }

  static void Reply(int fd, std::uint32_t type, const std::string& payload) {
    std::string message = "i3-ipc";
    const auto length = static_cast<std::uint32_t>(payload.size());
    message.append(reinterpret_cast<const char*>(&length), 4);
    message.append(reinterpret_cast<const char*>(&type), 4);
    message += payload;
    // MSG_NOSIGNAL turns a client that has already gone into a failed expectation instead of a
    // SIGPIPE that ends the test program.
    EXPECT_EQ(::send(fd, message.data(), message.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(message.size()));
  }

  std::string Inputs() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Both pointers get the same text, so they always agree. Speed and scroll factor are inserted
    // as bare JSON numbers, the profile as a quoted string.
    const std::string pointer = "\"libinput\": {\"accel_speed\": " + accel_ +
                                ", \"accel_profile\": \"" + profile_ +
                                "\"}, \"scroll_factor\": " + scroll_;
    return "[{\"identifier\": \"1:1:mouse\", \"type\": \"pointer\", " + pointer +
           "}, {\"identifier\": \"2:2:keys\", \"type\": \"keyboard\", \"libinput\": {}}, "
           "{\"identifier\": \"3:3:ball\", \"type\": \"pointer\", " +
           pointer + "}]";
  }

  void Run(const std::string& command) {
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.push_back(command);
    const std::string prefix = "input type:pointer ";
    // For "input type:pointer pointer_accel 0.500" the rest is "pointer_accel 0.500", split at its
    // first space into the key and the value "0.500". A key other than the two tested below sets
    // the scroll factor.
    const std::string rest = command.substr(prefix.size());
    const std::string key = rest.substr(0, rest.find(' '));
    const std::string value = rest.substr(rest.find(' ') + 1);
    (key == "pointer_accel" ? accel_ : key == "accel_profile" ? profile_ : scroll_) = value;
  }

  // Serves one client at a time, for as many messages as it sends, and accepts the next only when
  // that one disconnects.
  void Serve() {
    while (!stop_) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        return;
      }
      // Six bytes of magic, four of length and four of type make 14, which puts the length at
      // offset 6 and the type at offset 10.
      char header[14];
      while (ReadAll(fd, header, sizeof(header))) {
        std::uint32_t length = 0, type = 0;
        std::memcpy(&length, header + 6, 4);
        std::memcpy(&type, header + 10, 4);
        std::string payload(length, '\0');
        if (!ReadAll(fd, payload.data(), length)) {
          break;
        }
        // Type 100 asks for the inputs; any other type is run as a command.
        if (type == 100) {
          Reply(fd, type, Inputs());
        } else {
          Run(payload);
          Reply(fd, type, "[{\"success\": true}]");
        }
      }
      ::close(fd);
    }
  }

  std::string path_;
  int listener_ = -1;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> commands_;
  std::string accel_ = "0.0", profile_ = "adaptive", scroll_ = "1.0";
};

TEST(SwayPointerSettings, CommandsOnlyWhatThePointersDoNotHaveYet) {
  TempDir tmp;
  const std::string socket = (tmp.path() / "ipc.sock").string();
  FakeSwayIpc sway(socket);
  auto settings = MakeSwayPointerSettings(socket);

  PointerValues values;
  // All three values differ from the fake's initial 0.0, adaptive and 1.0, so three commands are
  // due: speed 15 becomes 0.500 and six lines become 2.000.
  values.pointerSpeed = 15;
  values.enhancePointerPrecision = false;
  values.wheelScrollLines = 6;
  EXPECT_EQ(settings->ApplyCounted(values), 3);
  EXPECT_EQ(sway.TakeCommands(),
            (std::vector<std::string>{"input type:pointer pointer_accel 0.500",
                                      "input type:pointer accel_profile flat",
                                      "input type:pointer scroll_factor 2.000"}));

  EXPECT_EQ(settings->ApplyCounted(values), 0) << "the pointers have them now";
  EXPECT_TRUE(sway.TakeCommands().empty());

  // Out of range, or a page per notch, which the compositor cannot do: left
  // alone. The profile changes back.
  values.pointerSpeed = 0;
  values.scrollOnePage = true;
  values.enhancePointerPrecision = true;
  EXPECT_EQ(settings->ApplyCounted(values), 1);
  EXPECT_EQ(sway.TakeCommands(),
            std::vector<std::string>{"input type:pointer accel_profile adaptive"});
}

TEST(SwayPointerSettings, NoCompositorWritesNothing) {
  TempDir tmp;
  auto settings = MakeSwayPointerSettings((tmp.path() / "none.sock").string());
  EXPECT_EQ(settings->ApplyCounted(PointerValues{}), 0);
}

}  // namespace
}  // namespace vermio
