// A watcher of linked applications driven by the test: it reports what the
// test tells it to, and only while active, as the real watchers do.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/shell/shell_hook.h"

namespace vermio::testing {

class FakeShellHook final : public ShellHook {
 public:
  void SetOnShellMessage(ShellMessageCallback callback) override {
    callback_ = std::move(callback);
  }
  bool Activate() override {
    active_ = true;
    return true;
  }
  void Deactivate() override { active_ = false; }
  bool Active() const override { return active_; }
  std::string_view Kind() const override { return "test windows"; }

  void Report(int message, ShellWindowHandle window, const std::string& exe) {
    if (active_ && callback_) {
      callback_(message, window, exe);
    }
  }

 private:
  ShellMessageCallback callback_;
  bool active_ = false;
};

}  // namespace vermio::testing
