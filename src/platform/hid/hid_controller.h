// The HID devices of the machine, as the device link sees them.
//
// Every top-level collection of every HID device is one HidDevice; a device
// node that carries several collections gives several HidDevice objects. A
// HidDevice stays the same object for one appearance of the device: its
// arrival hands out a new handle, its unplug names that same handle, and a
// replug is a new object. A device whose node could not be opened for lack of
// permission is announced again, as the same object, when its permissions
// may have changed, so that a listener claims it as on its first arrival.
//
// Threading: every member of HidController, HidDevice and HidListener is used
// on one owner thread. Background threads only queue events (arrivals,
// unplugs, input reports); the owner receives them by calling
// DispatchEvents(), which it does when EventFd() becomes readable. A listener
// may call any controller member from inside a notification, DispatchEvents()
// included, so a caller can wait for a reply by dispatching in a loop.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vermio {

struct HidDeviceInfo {
  std::string path;            // device node, e.g. /dev/hidraw3
  std::size_t collection = 0;  // index of the top-level collection on that node
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::uint16_t version = 0;    // the USB device release number (bcdDevice), 0 when unknown
  std::uint16_t usagePage = 0;  // of the top-level collection
  std::uint16_t usage = 0;
  // Length in bytes of the largest report of each direction in the
  // collection, counting the report id byte (also when the collection uses no
  // report ids); 0 when the collection has no report of that direction.
  std::uint16_t inputReportLength = 0;
  std::uint16_t outputReportLength = 0;
  // Report ids of the collection's Input and Output items, ascending; 0 stands
  // for "no report id" in a device that uses none.
  std::vector<std::uint8_t> inputReportIds;
  std::vector<std::uint8_t> outputReportIds;

  bool operator==(const HidDeviceInfo&) const = default;
};

// One top-level collection of one appearance of a device. Only the controller
// that made it changes its state.
class HidDevice {
 public:
  virtual ~HidDevice() = default;
  HidDevice(const HidDevice&) = delete;
  HidDevice& operator=(const HidDevice&) = delete;

  const HidDeviceInfo& Info() const { return info_; }
  // False from the moment the controller learns that the device is gone.
  bool IsPluggedIn() const { return pluggedIn_; }
  // True between a successful CheckOut and the matching CheckIn, also after
  // the device was unplugged.
  bool IsCheckedOut() const { return checkedOut_; }

 protected:
  explicit HidDevice(HidDeviceInfo info) : info_(std::move(info)) {}
  void SetPluggedIn(bool pluggedIn) { pluggedIn_ = pluggedIn; }
  void SetCheckedOut(bool checkedOut) { checkedOut_ = checkedOut; }

 private:
  const HidDeviceInfo info_;
  // Atomic, so that a thread other than the owner may ask whether the device
  // is still there (the simulated mouse is plugged from other threads).
  std::atomic<bool> pluggedIn_ = true;
  std::atomic<bool> checkedOut_ = false;
};

using HidDeviceHandle = std::shared_ptr<HidDevice>;

// How this process can reach a device's node now, for what the user is
// shown; finding it out claims nothing.
struct HidNodeAccess {
  int openError = 0;     // 0 when the node opens for reading and writing, else the errno
  bool claimed = false;  // a collection of the node is checked out by this controller
  // Other processes that hold the node open, "vermio-mouse (pid 812)".
  std::vector<std::string> openedBy;
  // Whether the system has finished setting the node up (udev); nothing when
  // no such service runs.
  std::optional<bool> setUp;
};

class HidListener {
 public:
  virtual ~HidListener() = default;
  virtual void OnArrival(const HidDeviceHandle& device) = 0;
  // Raised for every device that goes away, checked out or not.
  virtual void OnUnplug(const HidDeviceHandle& device) = 0;
  // Raised only while the device is checked out, and only for the report ids
  // of its own collection (another collection's reports on the same node are
  // dropped before they are queued). data excludes the report id byte, and
  // is as long as the device sent it; reportId is 0 for a device that uses no
  // report ids.
  virtual void OnInputReport(const HidDeviceHandle& device, std::uint8_t reportId,
                             std::span<const std::uint8_t> data) = 0;
};

class HidController {
 public:
  virtual ~HidController() = default;

  // The listener receives the events of every later DispatchEvents(); none
  // (nullptr) drops them.
  virtual void SetListener(HidListener* listener) = 0;

  // The devices present, in list order (by device node, then collection).
  virtual std::vector<HidDeviceHandle> Devices() const = 0;

  // Compares the devices present with the known ones and queues an arrival
  // for each new one and an unplug for each one gone; a device whose node
  // refused to open for lack of permission is announced again. The owner
  // calls it once at start; afterwards the controller rescans by itself on
  // system notifications.
  virtual void Rescan() = 0;

  // Claims the device: opens its node and starts delivering its input
  // reports. Fails when the device is unplugged, already checked out, another
  // collection of the same node is checked out, or the node cannot be opened.
  [[nodiscard]] virtual bool CheckOut(const HidDeviceHandle& device) = 0;
  // Releases a checked-out device (present or not); no more of its reports
  // are delivered.
  virtual void CheckIn(const HidDeviceHandle& device) = 0;

  // Writes one output report synchronously. report starts with the report id
  // byte (0 for a device without report ids) and is padded with zeros to the
  // device's output report length. Returns the number of bytes the system
  // wrote, or nothing when the device is not checked out and present, the
  // report is empty or longer than the output report length, or the write
  // fails. A write that fails because the device went away marks it
  // unplugged before it returns, and queues its unplug.
  [[nodiscard]] virtual std::optional<std::size_t> WriteOutputReport(
      const HidDeviceHandle& device, std::span<const std::uint8_t> report) = 0;

  // Tries the device's node without claiming it.
  virtual HidNodeAccess ProbeAccess(const HidDeviceHandle& device) = 0;

  // Readable while events are queued; the owner waits on it with poll() or a
  // socket notifier and then calls DispatchEvents().
  virtual int EventFd() const = 0;
  // Delivers the events queued so far, in order, to the listener.
  virtual void DispatchEvents() = 0;
};

}  // namespace vermio
