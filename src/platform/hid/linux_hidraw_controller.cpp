// The hidraw HID controller.
//
// Owner thread: the device list, every device's state, the listener calls and
// all logging. Reader threads (one per checked-out node) and the watcher's
// thread only push events into the queue; DispatchEvents() takes them out
// one at a time, so a listener that dispatches from inside a notification
// continues the same ordered stream. A reader drops the reports of the
// node's other collections itself (a mouse's pointer sends a thousand a
// second), so that they never wake the owner.

#include "platform/hid/linux_hidraw_controller.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "base/log.h"
#include "platform/hid/linux_hidraw_reader.h"
#include "platform/hid/linux_hidraw_sysfs.h"
#include "platform/hid/report_descriptor.h"

namespace vermio {

namespace {

// The controller's side of a handle: what the listener sees through HidDevice, plus the state of
// the current opening. The using lines make the protected setters reachable for the controller.
class LinuxHidDevice final : public HidDevice {
 public:
  LinuxHidDevice(HidDeviceInfo info, const void* owner, std::string nodeName, bool usesReportIds)
      : HidDevice(std::move(info)),
        owner(owner),
        nodeName(std::move(nodeName)),
        usesReportIds(usesReportIds) {}

  using HidDevice::SetCheckedOut;
  using HidDevice::SetPluggedIn;

  // The controller that made the device, kept only as a mark that Own() compares; it is not called
  // through.
  const void* const owner;
  const std::string nodeName;
  // Every report on a node that uses report ids starts with its id.
  const bool usesReportIds;
  // The open node, while checked out and present.
  std::unique_ptr<HidrawReader> reader;
  // Tells events of the current opening from those of an earlier one; 0 when closed.
  std::uint64_t session = 0;
  // Reports of other collections that the reader dropped during this opening.
  std::shared_ptr<std::atomic<std::uint64_t>> othersDropped;
};

// Whether a report read from the node belongs to the collection: by its
// report id when the node uses ids (the only thing that tells the
// collections of one node apart), else every report does.
bool ReportOfCollection(std::span<const std::uint8_t> report, bool usesReportIds,
                        const std::vector<std::uint8_t>& inputReportIds) {
  // Dropping empty reports here is also what allows DeliverReport() to read the first byte without
  // a check.
  if (report.empty()) {
    return false;
  }
  // With input ids {3, 4}, a report starting with 03 is kept and one starting with 01 is dropped.
  // On a node without ids the first byte is data, so id is 0, the value that stands for "no report
  // id" in the list.
  const std::uint8_t id = usesReportIds ? report[0] : 0;
  return std::find(inputReportIds.begin(), inputReportIds.end(), id) != inputReportIds.end();
}

// One entry of the queue; the kind decides which of the fields below are filled. Reader events
// name their device weakly and carry the session they were read in, so that Handle() can discard
// those that outlived their opening.
struct Event {
  enum class Kind { Arrival, Unplug, Report, ReadFailed, NodeAdded, NodeRemoved, NodeChanged };
  explicit Event(Kind kind) : kind(kind) {}
  Kind kind;
  std::shared_ptr<LinuxHidDevice> device;  // Arrival, Unplug
  std::weak_ptr<LinuxHidDevice> source;    // Report, ReadFailed: queued by a reader
  std::uint64_t session = 0;               // Report, ReadFailed
  std::vector<std::uint8_t> bytes;         // Report
  int error = 0;                           // ReadFailed
  std::string nodeName;                    // NodeAdded, NodeRemoved, NodeChanged
};

// A locked queue whose eventfd is readable exactly while it holds events.
class EventQueue {
 public:
  EventQueue() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    // Without the descriptor the queue still takes and gives events, but nothing wakes the owner;
    // the fd_ checks below keep that case working.
    if (fd_ < 0) {
      LogDebug(Format("hid: eventfd failed: %s", std::strerror(errno)));
    }
  }
  ~EventQueue() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  int fd() const { return fd_; }

  // Called from the reader and watcher threads as well as from the owner. The descriptor is
  // written only when the queue goes from empty to one event, under the same lock as the change,
  // so three pushes cause one write and the descriptor cannot disagree with the contents.
  void Push(Event event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
    if (events_.size() == 1 && fd_ >= 0) {
      const std::uint64_t one = 1;
      // A counter far from overflow: the write cannot block or fail short.
      [[maybe_unused]] const ssize_t written = ::write(fd_, &one, sizeof one);
    }
  }

  // The counterpart of Push(): the descriptor is reset only when the last event is taken. The
  // event is moved out and returned by value, so a caller can handle it without holding the lock.
  std::optional<Event> Pop() {
    std::lock_guard lock(mutex_);
    if (events_.empty()) {
      return std::nullopt;
    }
    Event event = std::move(events_.front());
    events_.pop_front();
    if (events_.empty() && fd_ >= 0) {
      std::uint64_t count = 0;
      // Resets the counter; it is non-zero here, so the read cannot block.
      [[maybe_unused]] const ssize_t got = ::read(fd_, &count, sizeof count);
    }
    return event;
  }

  std::size_t Size() const {
    std::lock_guard lock(mutex_);
    return events_.size();
  }

 private:
  const int fd_;
  mutable std::mutex mutex_;
  std::deque<Event> events_;
};

// One hidraw node and the devices made from it. The node is what gets opened, refused or removed,
// so these steps apply to all its devices together.
struct KnownNode {
  HidrawNode node;
  std::vector<std::shared_ptr<LinuxHidDevice>> devices;  // one per top-level collection
  // The last open failed for lack of permission: its devices are announced
  // again when that may have changed.
  bool denied = false;
};

int OpenReadWrite(const std::string& devnode) {
  return ::open(devnode.c_str(), O_RDWR | O_CLOEXEC);
}

ssize_t WriteReport(int fd, std::span<const std::uint8_t> report) {
  return ::write(fd, report.data(), report.size());
}

// The processes other than this one that hold path open, as "name (pid N)";
// only processes whose descriptors this user may see are found.
std::vector<std::string> ProcessesHolding(const std::string& path) {
  namespace fs = std::filesystem;
  // Walks /proc and compares the target of each descriptor link with path as text, so path has to
  // be spelled the way the kernel reports it. The error_code forms matter: processes may exit or
  // refuse access during the walk, and that ends only the search of their own descriptors.
  std::vector<std::string> holders;
  const std::string self = std::to_string(::getpid());
  std::error_code ec;
  for (fs::directory_iterator process("/proc", ec), end; !ec && process != end;
       process.increment(ec)) {
    const std::string pid = process->path().filename().string();
    // Skips this process and the entries of /proc that are not processes, such as "self" or
    // "meminfo".
    if (pid == self || pid.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    std::error_code fdError;
    for (fs::directory_iterator fd(process->path() / "fd", fdError), fdEnd; !fdError && fd != fdEnd;
         fd.increment(fdError)) {
      std::error_code linkError;
      if (fs::read_symlink(fd->path(), linkError) == path) {
        std::string name;
        std::getline(std::ifstream(process->path() / "comm"), name);
        holders.push_back(name + " (pid " + pid + ")");
        // One match is enough, so a process that holds the node through several descriptors is
        // listed once.
        break;
      }
    }
  }
  return holders;
}

// The errors that can mean the device has left. WentAway() takes only ENODEV as proof and looks
// further for the other two.
bool GoneError(int error) {
  return error == ENODEV || error == ESHUTDOWN || error == EIO;
}

class LinuxHidController final : public HidController {
 public:
  // Fills in the default open and write functions, then starts the watcher when one is wanted. No
  // scan happens here: the list stays empty until the first Rescan().
  explicit LinuxHidController(LinuxHidOptions options)
      : options_(std::move(options)), queue_(std::make_shared<EventQueue>()) {
    if (!options_.openNode) {
      options_.openNode = OpenReadWrite;
    }
    if (!options_.writeNode) {
      options_.writeNode = WriteReport;
    }
    if (options_.watchNodes) {
      // Runs on the watcher's thread, so it only translates the change and queues it. It holds the
      // queue by shared pointer and does not touch the controller, whose state belongs to the
      // owner thread.
      HidrawWatcher::Sink sink = [queue = queue_](HidrawWatcher::Change change,
                                                  const std::string& nodeName) {
        Event event(change == HidrawWatcher::Change::Added     ? Event::Kind::NodeAdded
                    : change == HidrawWatcher::Change::Removed ? Event::Kind::NodeRemoved
                                                               : Event::Kind::NodeChanged);
        event.nodeName = nodeName;
        queue->Push(std::move(event));
      };
      watcher_ = options_.makeWatcher ? options_.makeWatcher(std::move(sink))
                                      : MakeSystemHidrawWatcher(options_.udevControl,
                                                                options_.devRoot, std::move(sink));
    }
  }

  ~LinuxHidController() override {
    // Ends the watcher before the nodes are taken apart. The readers are dropped explicitly
    // because a listener may still hold device handles, and a device that lives on would otherwise
    // keep its reader and the open node.
    watcher_.reset();
    for (KnownNode& known : nodes_) {
      for (const auto& device : known.devices) {
        device->reader.reset();
      }
    }
  }

  void SetListener(HidListener* listener) override { listener_ = listener; }

  // A snapshot built from nodes_. A device appears here as soon as its node is added or disappears
  // as soon as it is removed, which can be before the listener is told through DispatchEvents().
  std::vector<HidDeviceHandle> Devices() const override {
    std::vector<HidDeviceHandle> list;
    for (const KnownNode& known : nodes_) {
      list.insert(list.end(), known.devices.begin(), known.devices.end());
    }
    return list;
  }

  void Rescan() override;
  [[nodiscard]] bool CheckOut(const HidDeviceHandle& device) override;
  void CheckIn(const HidDeviceHandle& device) override;
  [[nodiscard]] std::optional<std::size_t> WriteOutputReport(
      const HidDeviceHandle& device, std::span<const std::uint8_t> report) override;
  HidNodeAccess ProbeAccess(const HidDeviceHandle& device) override;

  int EventFd() const override { return queue_->fd(); }

  void DispatchEvents() override {
    // Only what is queued now, so that a device that never stops sending
    // cannot keep the owner here.
    for (std::size_t pending = queue_->Size(); pending > 0; --pending) {
      // A listener that dispatches from inside a notification may have taken the rest already.
      // With five events counted, a nested call during the first can handle the other four, and
      // this loop then finds the queue empty and stops.
      std::optional<Event> event = queue_->Pop();
      if (!event) {
        break;
      }
      Handle(*event);
    }
  }

 private:
  // Turns a public handle into this controller's own type; null for an empty handle, a device of
  // another implementation or one made by another controller. The methods that take a handle go
  // through it first.
  std::shared_ptr<LinuxHidDevice> Own(const HidDeviceHandle& device) const {
    auto* own = dynamic_cast<LinuxHidDevice*>(device.get());
    if (own == nullptr || own->owner != this) {
      return nullptr;
    }
    return std::static_pointer_cast<LinuxHidDevice>(device);
  }

  std::vector<KnownNode>::iterator FindNode(const std::string& name) {
    return std::find_if(nodes_.begin(), nodes_.end(),
                        [&](const KnownNode& known) { return known.node.name == name; });
  }

  // Acts on one event taken from the queue. RemoveNode(), AddNode() and AnnounceAgain() queue
  // their notifications instead of calling the listener, so a listener cannot change nodes_ while
  // one of them or Rescan() is walking it.
  void Handle(Event& event);
  void DeliverReport(const std::shared_ptr<LinuxHidDevice>& device,
                     std::span<const std::uint8_t> report);
  void AddNode(HidrawNode node);
  void RemoveNode(std::vector<KnownNode>::iterator known);
  void AnnounceAgain(KnownNode& known);
  bool NodeListed(const std::string& name) const;
  bool WentAway(const LinuxHidDevice& device, int error) const;

  LinuxHidOptions options_;
  std::shared_ptr<EventQueue> queue_;
  HidListener* listener_ = nullptr;
  std::vector<KnownNode> nodes_;  // ordered by node number
  // Nodes whose reads failed: not taken as new until sysfs or udev lets them go.
  std::set<std::string> failedNodes_;
  // Starts at 1 because a closed device has session 0, which then matches no reader event.
  std::uint64_t nextSession_ = 1;
  std::unique_ptr<HidrawWatcher> watcher_;
};

void LinuxHidController::Handle(Event& event) {
  switch (event.kind) {
    case Event::Kind::Arrival:
      if (listener_ != nullptr) {
        listener_->OnArrival(event.device);
      }
      break;
    case Event::Kind::Unplug:
      if (listener_ != nullptr) {
        listener_->OnUnplug(event.device);
      }
      break;
    case Event::Kind::Report:
      // Reports can still be queued when their device is checked in, removed or opened again. The
      // lock fails when the device no longer exists, and the session differs when it was closed or
      // reopened since, so a new opening does not receive reports of the last one.
      if (const auto device = event.source.lock(); device && device->session == event.session) {
        DeliverReport(device, event.bytes);
      }
      break;
    case Event::Kind::ReadFailed:
      if (const auto device = event.source.lock(); device && device->session == event.session) {
        LogDebug(Format("hid: reading %s failed (%s); taken as removed",
                        device->Info().path.c_str(),
                        event.error == 0 ? "end of file" : std::strerror(event.error)));
        // The node may still be listed in sysfs after its reads failed. Without this entry the
        // next Rescan() would find it unknown and announce a dead device as new.
        failedNodes_.insert(device->nodeName);
        if (const auto known = FindNode(device->nodeName); known != nodes_.end()) {
          RemoveNode(known);
        }
      }
      break;
    case Event::Kind::NodeRemoved:
      // The node is really gone now, so the same name may be used again by the next device plugged
      // in.
      failedNodes_.erase(event.nodeName);
      if (const auto known = FindNode(event.nodeName); known != nodes_.end()) {
        RemoveNode(known);
      }
      break;
    case Event::Kind::NodeAdded:
      // An add for a name that had failed means a new appearance, so the block is lifted before
      // Rescan() looks at it; in the other order the node would be skipped.
      failedNodes_.erase(event.nodeName);
      Rescan();
      break;
    case Event::Kind::NodeChanged:
      // Its permissions may now let us in, or udev may have finished with it.
      Rescan();
      break;
  }
}

void LinuxHidController::DeliverReport(const std::shared_ptr<LinuxHidDevice>& device,
                                       std::span<const std::uint8_t> report) {
  const HidDeviceInfo& info = device->Info();
  std::uint8_t reportId = 0;
  std::span<const std::uint8_t> data = report;
  // On a node with report ids the first byte is the id and is split off: 03 10 20 is delivered as
  // id 3 with the data 10 20. Without ids the whole report is data and the id stays 0.
  if (device->usesReportIds) {
    reportId = report[0];
    data = report.subspan(1);
  }
  if (LogEnabled(LogLevel::Trace)) {
    LogTrace(Format("hid: in %s: %s", info.path.c_str(), HexBytes(report).c_str()));
  }
  if (listener_ != nullptr) {
    listener_->OnInputReport(device, reportId, data);
  }
}

// Brings nodes_ in line with sysfs in three steps: forget failed names that are no longer listed,
// remove nodes that are gone or replaced, then add new ones and announce refused ones again.
// Removal comes first, so a replaced node queues its unplug before the arrival of its successor.
// Calling it again without a change adds nothing, apart from nodes refused in the meantime.
void LinuxHidController::Rescan() {
  std::vector<HidrawNode> present = ScanHidrawNodes(options_.sysfsRoot);
  const auto findPresent = [&](const std::string& name) {
    return std::find_if(present.begin(), present.end(),
                        [&](const HidrawNode& node) { return node.name == name; });
  };
  std::erase_if(failedNodes_,
                [&](const std::string& name) { return findPresent(name) == present.end(); });
  // A node whose identity or descriptor changed is another device under the same name.
  for (auto known = nodes_.begin(); known != nodes_.end();) {
    const auto now = findPresent(known->node.name);
    if (now == present.end() || !(*now == known->node)) {
      RemoveNode(known);
      // RemoveNode() erases from the vector and invalidates known, so the search starts over from
      // the front; the nodes already passed simply compare equal again.
      known = nodes_.begin();
    } else {
      ++known;
    }
  }
  for (HidrawNode& node : present) {
    if (failedNodes_.contains(node.name)) {
      continue;
    }
    if (const auto known = FindNode(node.name); known != nodes_.end()) {
      // Runs on each scan, whichever node caused it, so a change of one node also gives other
      // refused nodes another try.
      if (known->denied) {
        AnnounceAgain(*known);
      }
      continue;
    }
    // Found before udev has finished with it: its permissions are not final
    // yet, and its own "add" follows.
    if (watcher_ && !watcher_->NodeReady(node.name)) {
      LogDebug(Format("hid: %s is not set up yet; waiting for udev", node.name.c_str()));
      continue;
    }
    AddNode(std::move(node));
  }
}

// Clears the mark before queueing, so each refusal leads to one new announcement. If the
// listener's next CheckOut() is refused as well, it sets the mark again and the following change
// starts another round.
void LinuxHidController::AnnounceAgain(KnownNode& known) {
  known.denied = false;
  for (const auto& device : known.devices) {
    if (device->IsPluggedIn() && !device->IsCheckedOut()) {
      LogDebug(Format("hid: %s #%zu announced again: its permissions may have changed",
                      device->Info().path.c_str(), device->Info().collection));
      Event event(Event::Kind::Arrival);
      event.device = device;
      queue_->Push(std::move(event));
    }
  }
}

// Makes one device per top-level collection, queues their arrivals in collection order and files
// the node. A descriptor without collections still gives a known node, with no devices, so that
// later scans do not parse it again.
void LinuxHidController::AddNode(HidrawNode node) {
  const ReportDescriptorInfo parsed = ParseReportDescriptor(node.descriptor);
  if (!parsed.wellFormed) {
    LogDebug(Format("hid: %s has a malformed report descriptor; using what could be read",
                    node.name.c_str()));
  }
  // node is moved from here on; its descriptor was parsed above, and the remaining code reads
  // known.node.
  KnownNode known{std::move(node), {}};
  const std::string path = (options_.devRoot / known.node.name).string();
  for (std::size_t i = 0; i < parsed.collections.size(); ++i) {
    const HidCollectionCaps& caps = parsed.collections[i];
    HidDeviceInfo info{path,
                       i,
                       known.node.vendorId,
                       known.node.productId,
                       known.node.version,
                       caps.usagePage,
                       caps.usage,
                       caps.inputReportLength,
                       caps.outputReportLength,
                       caps.inputReportIds,
                       caps.outputReportIds};
    LogDebug(Format("hid: arrived %s #%zu %04X:%04X v%04X usage %04X:%04X in %u out %u",
                    path.c_str(), i, info.vendorId, info.productId, info.version, info.usagePage,
                    info.usage, info.inputReportLength, info.outputReportLength));
    known.devices.push_back(std::make_shared<LinuxHidDevice>(std::move(info), this, known.node.name,
                                                             parsed.usesReportIds));
  }
  for (const auto& device : known.devices) {
    Event event(Event::Kind::Arrival);
    event.device = device;
    queue_->Push(std::move(event));
  }
  // Inserts at the sorted place by HidrawNameLess, because Devices() returns the nodes in stored
  // order without sorting them.
  const auto at = std::upper_bound(nodes_.begin(), nodes_.end(), known.node.name,
                                   [](const std::string& name, const KnownNode& other) {
                                     return HidrawNameLess(name, other.node.name);
                                   });
  nodes_.insert(at, std::move(known));
}

// Takes all devices of a node out of use, then erases it, which invalidates known and iterators
// behind it. The checked-out mark is left alone: the holder still has to call CheckIn(), even for
// a device that is gone.
void LinuxHidController::RemoveNode(std::vector<KnownNode>::iterator known) {
  for (const auto& device : known->devices) {
    // The reader goes first and the session becomes 0, so reports still waiting in the queue are
    // discarded in Handle() and the listener gets none after this point.
    device->reader.reset();
    device->session = 0;
    device->SetPluggedIn(false);
    LogDebug(
        Format("hid: removed %s #%zu", device->Info().path.c_str(), device->Info().collection));
    Event event(Event::Kind::Unplug);
    event.device = device;
    queue_->Push(std::move(event));
  }
  nodes_.erase(known);
}

// Claims the whole node for one of its collections. The refusals that need no system call come
// first, then the open, then the reader; the device is marked as checked out only when all of it
// worked, so a failure leaves it as it was.
bool LinuxHidController::CheckOut(const HidDeviceHandle& handle) {
  const auto device = Own(handle);
  if (!device || !device->IsPluggedIn() || device->IsCheckedOut()) {
    LogDebug("hid: check-out refused: device unknown, unplugged or already checked out");
    return false;
  }
  const auto known = FindNode(device->nodeName);
  if (known == nodes_.end()) {
    return false;
  }
  // The reader belongs to one device and drops the reports of the others, so a second collection
  // of the same node cannot be served beside it.
  for (const auto& sibling : known->devices) {
    if (sibling->IsCheckedOut()) {
      LogDebug(
          Format("hid: check-out refused: %s is already claimed", device->Info().path.c_str()));
      return false;
    }
  }
  const std::string& path = device->Info().path;
  const int fd = options_.openNode(path);
  if (fd < 0) {
    // errno is saved at once, since the logging that follows may overwrite it. Only EACCES and
    // EPERM set the mark that makes Rescan() announce the node again; other errors, such as
    // ENOENT, would not be cured by new permissions.
    const int error = errno;
    const bool denied = error == EACCES || error == EPERM;
    known->denied = denied;
    LogDebug(Format("hid: cannot open %s: %s%s", path.c_str(), std::strerror(error),
                    denied ? " (is the udev rule installed? tried again when the node's "
                             "permissions change)"
                           : ""));
    return false;
  }
  known->denied = false;
  const std::uint64_t session = nextSession_++;
  // The device owns its reader, so a strong pointer inside the reader's callbacks would tie the
  // two together and keep both alive.
  const std::weak_ptr<LinuxHidDevice> source = device;
  auto othersDropped = std::make_shared<std::atomic<std::uint64_t>>(0);
  // Both callbacks run on the reader's thread. They use only copies made here, the shared queue
  // and the atomic counter, and leave the device's fields to the owner.
  auto reader = HidrawReader::Start(
      fd,
      [queue = queue_, source, session, othersDropped, usesIds = device->usesReportIds,
       ids = device->Info().inputReportIds](std::vector<std::uint8_t> report) {
        if (!ReportOfCollection(report, usesIds, ids)) {
          othersDropped->fetch_add(1, std::memory_order_relaxed);
          return;
        }
        Event event(Event::Kind::Report);
        event.source = source;
        event.session = session;
        event.bytes = std::move(report);
        queue->Push(std::move(event));
      },
      [queue = queue_, source, session](int error) {
        Event event(Event::Kind::ReadFailed);
        event.source = source;
        event.session = session;
        event.error = error;
        queue->Push(std::move(event));
      });
  if (!reader) {
    LogDebug(Format("hid: cannot start reading %s", path.c_str()));
    return false;
  }
  device->reader = std::move(reader);
  // The reader may already have queued events with this session. They are compared only in
  // DispatchEvents(), which runs on this same thread, so the field is set before the first of them
  // is handled.
  device->session = session;
  device->othersDropped = std::move(othersDropped);
  device->SetCheckedOut(true);
  LogDebug(Format("hid: checked out %s #%zu", path.c_str(), device->Info().collection));
  return true;
}

// Also the way to release a device that was unplugged while claimed: its reader is gone by then
// and only the marks are left to clear. A second call does nothing.
void LinuxHidController::CheckIn(const HidDeviceHandle& handle) {
  const auto device = Own(handle);
  if (!device || !device->IsCheckedOut()) {
    return;
  }
  device->reader.reset();
  device->session = 0;
  device->SetCheckedOut(false);
  const std::uint64_t dropped = device->othersDropped ? device->othersDropped->load() : 0;
  LogDebug(Format("hid: checked in %s #%zu (%llu reports of other collections dropped)",
                  device->Info().path.c_str(), device->Info().collection,
                  static_cast<unsigned long long>(dropped)));
}

std::optional<std::size_t> LinuxHidController::WriteOutputReport(
    const HidDeviceHandle& handle, std::span<const std::uint8_t> report) {
  const auto device = Own(handle);
  // Tests the reader and not IsCheckedOut(), because a device unplugged while claimed is still
  // checked out but has no open node.
  if (!device || !device->reader) {
    LogDebug("hid: write refused: device not checked out or gone");
    return std::nullopt;
  }
  const HidDeviceInfo& info = device->Info();
  if (report.empty() || report.size() > info.outputReportLength) {
    LogDebug(Format("hid: write refused: %zu bytes for %s, whose output reports have %u",
                    report.size(), info.path.c_str(), info.outputReportLength));
    return std::nullopt;
  }
  // With an output length of 64, a report of 3 bytes is sent with 61 zeros after it. The length
  // check above also keeps the copy within the buffer.
  std::vector<std::uint8_t> padded(info.outputReportLength, 0);
  std::copy(report.begin(), report.end(), padded.begin());
  if (LogEnabled(LogLevel::Trace)) {
    LogTrace(Format("hid: out %s: %s", info.path.c_str(), HexBytes(padded).c_str()));
  }
  ssize_t written = 0;
  // A signal that interrupts the write before anything was sent is no failure, so the same report
  // is tried again.
  do {
    written = options_.writeNode(device->reader->fd(), padded);
  } while (written < 0 && errno == EINTR);
  if (written < 0) {
    const int error = errno;
    LogDebug(Format("hid: writing %s failed: %s", info.path.c_str(), std::strerror(error)));
    // The removal happens here and not when the reader notices, so IsPluggedIn() is already false
    // when the caller sees the failure. RemoveNode() also closes the session, which makes a later
    // ReadFailed event of this opening have no effect.
    if (WentAway(*device, error)) {
      LogDebug(Format("hid: %s went away during the write", info.path.c_str()));
      failedNodes_.insert(device->nodeName);  // until sysfs or udev lets it go
      if (const auto known = FindNode(device->nodeName); known != nodes_.end()) {
        RemoveNode(known);
      }
    }
    return std::nullopt;
  }
  // A short write is logged but not treated as a failure; the caller gets the real count and has
  // to compare it.
  if (static_cast<std::size_t>(written) != padded.size()) {
    LogDebug(Format("hid: short write to %s: %zd of %zu bytes", info.path.c_str(), written,
                    padded.size()));
  }
  return static_cast<std::size_t>(written);
}

bool LinuxHidController::NodeListed(const std::string& name) const {
  std::error_code ec;
  return std::filesystem::exists(options_.sysfsRoot / "class" / "hidraw" / name, ec);
}

// hidraw answers ENODEV only for a device that is gone. ESHUTDOWN and EIO
// also come from a device being pulled out while the kernel still takes it
// down, so the node is given a moment to leave sysfs before the failure
// counts as the mouse refusing the write.
bool LinuxHidController::WentAway(const LinuxHidDevice& device, int error) const {
  if (!GoneError(error)) {
    return false;
  }
  if (error == ENODEV) {
    return true;
  }
  constexpr int kLooks = 10;
  constexpr auto kBetweenLooks = std::chrono::milliseconds(20);
  for (int look = 0; look < kLooks; ++look) {
    if (!NodeListed(device.nodeName)) {
      return true;
    }
    std::this_thread::sleep_for(kBetweenLooks);
  }
  return !NodeListed(device.nodeName);
}

// Gathers the facts without changing the device or the denied mark, so a failed try here does not
// cause a new announcement. A device that is unknown or gone answers ENODEV and nothing else.
HidNodeAccess LinuxHidController::ProbeAccess(const HidDeviceHandle& handle) {
  HidNodeAccess access;
  const auto device = Own(handle);
  const auto known = device ? FindNode(device->nodeName) : nodes_.end();
  if (!device || !device->IsPluggedIn() || known == nodes_.end()) {
    access.openError = ENODEV;
    return access;
  }
  access.claimed = std::any_of(known->devices.begin(), known->devices.end(),
                               [](const auto& sibling) { return sibling->IsCheckedOut(); });
  // A node this controller has claimed is already open here, so it is not opened a second time and
  // openError stays 0.
  if (!access.claimed) {
    const int fd = options_.openNode(device->Info().path);
    if (fd < 0) {
      access.openError = errno;
    } else {
      ::close(fd);
    }
  }
  access.openedBy = ProcessesHolding(device->Info().path);
  // The running watcher knows best whether the node is ready, and where it follows /dev alone the
  // answer is yes. Without a watcher udev is asked once, which may give nothing.
  access.setUp = watcher_ ? std::optional<bool>(watcher_->NodeReady(device->nodeName))
                          : UdevNodeInitialised(options_.udevControl, device->nodeName);
  return access;
}

}  // namespace

std::unique_ptr<HidController> MakeLinuxHidController(LinuxHidOptions options) {
  return std::make_unique<LinuxHidController>(std::move(options));
}

}  // namespace vermio
