// A stand-in for udev's view of hidraw nodes: the test says which nodes are
// set up and raises their changes, which reach the controller as udev's
// would (through its queue, on the next dispatch).
#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/hid/hidraw_watcher.h"

namespace vermio::testing {

struct FakeWatcherState {
  std::set<std::string> ready;
  HidrawWatcher::Sink sink;
};

class FakeHidrawWatcher final : public HidrawWatcher {
 public:
  explicit FakeHidrawWatcher(std::shared_ptr<FakeWatcherState> state) : state_(std::move(state)) {}
  bool NodeReady(const std::string& nodeName) override { return state_->ready.contains(nodeName); }

 private:
  std::shared_ptr<FakeWatcherState> state_;
};

// The factory for LinuxHidOptions::makeWatcher; the state outlives the
// controller's watcher and lets the test raise changes.
inline HidrawWatcherFactory FakeWatcherFactory(const std::shared_ptr<FakeWatcherState>& state) {
  return [state](HidrawWatcher::Sink sink) {
    state->sink = std::move(sink);
    return std::make_unique<FakeHidrawWatcher>(state);
  };
}

}  // namespace vermio::testing
