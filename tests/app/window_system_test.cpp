/*
 * Checks as a table that PlatformPluginChoice answers "wayland;xcb" when the Wayland display or
 * the session type points to Wayland, and nothing when neither does or a Qt platform is already
 * set.
 */
#include "app/window_system.h"

#include <gtest/gtest.h>

namespace vermio {
namespace {

TEST(WindowSystem, WaylandSessionsAskForTheWaylandPluginFirst) {
  struct Case {
    WindowSystemEnvironment environment;
    std::optional<std::string> choice;
  };
  const Case cases[] = {
      {{"", "wayland-0", "wayland"}, "wayland;xcb"},
      {{"", "wayland-1", ""}, "wayland;xcb"},  // a compositor started by hand
      {{"", "", "wayland"}, "wayland;xcb"},
      {{"", "", "x11"}, std::nullopt},
      {{"", "", ""}, std::nullopt},
      {{"xcb", "wayland-0", "wayland"}, std::nullopt},  // the user's choice stands
      {{"offscreen", "", ""}, std::nullopt},
  };
  for (const Case& c : cases) {
    // The three inputs are printed because the loop does not number its cases.
    EXPECT_EQ(PlatformPluginChoice(c.environment), c.choice)
        << c.environment.qtPlatform << "|" << c.environment.waylandDisplay << "|"
        << c.environment.sessionType;
  }
}

}  // namespace
}  // namespace vermio
