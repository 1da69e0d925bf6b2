/*
 * Checks which pointer backend the factory picks from XDG_CURRENT_DESKTOP and DISPLAY, and that
 * values applied through it reach that desktop's own storage. The tests change the environment
 * through a scoped guard first and only then call the factory, since the choice under test depends
 * on these variables.
 */
#include "platform/pointer/desktop_pointer_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform_pointer/pointer_test_environment.h"
#include "shell/shell_test_support.h"

namespace vermio {
namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    // The old text is copied because the pointer from getenv may go stale once setenv or unsetenv
    // runs. For the name only the pointer is kept, so it must outlive this object, as a literal
    // does.
    saved_.push_back({name, old != nullptr ? std::optional<std::string>(old) : std::nullopt});
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    // Undoing in reverse matters when a name was set twice: DISPLAY is saved first with its
    // original value, then with the Xvfb one, and the original must be written last.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first, it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first);
      }
    }
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

bool IsDesktop(const PointerSettings& settings) {
  return dynamic_cast<const DesktopPointerSettings*>(&settings) != nullptr;
}

TEST(DesktopPointerSettingsTest, KdeSessionWritesBelowXdgConfigHome) {
  ScopedEnvironment env;
  env.Set("XDG_CURRENT_DESKTOP", "KDE");
  const std::filesystem::path globals = TestConfigHome() / "kdeglobals";
  std::filesystem::remove(globals);
  auto settings = MakeDesktopPointerSettings();
  settings->Apply(PointerValues{});
  EXPECT_TRUE(std::filesystem::exists(globals));
}

TEST(DesktopPointerSettingsTest, GnomeSessionWithTheSchemaUsesGSettings) {
  ScopedEnvironment env;
  env.Set("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
  auto settings = MakeDesktopPointerSettings();
  ASSERT_TRUE(IsDesktop(*settings));
  PointerValues values;
  values.doubleClickTime = 777;
  settings->Apply(values);
  // Zero writes by a separately made GNOME backend means that the first one has already stored
  // 777.
  EXPECT_EQ(MakeGnomePointerSettings()->ApplyCounted(values), 0);
}

TEST(DesktopPointerSettingsTest, WithoutADesktopOrLibinputMouseNothingIsSet) {
  testing::XvfbServer xvfb;
  ASSERT_TRUE(xvfb.Running());
  ScopedEnvironment env;
  env.Set("XDG_CURRENT_DESKTOP", nullptr);
  for (const std::string& display : {xvfb.Display(), std::string(":none")}) {
    SCOPED_TRACE(display);
    env.Set("DISPLAY", display.c_str());
    EXPECT_EQ(MakeX11LibinputPointerSettings(), nullptr);
    EXPECT_FALSE(IsDesktop(*MakeDesktopPointerSettings()));
  }
}

}  // namespace
}  // namespace vermio
