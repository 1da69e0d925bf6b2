/*
 * Applies pointer values through the GNOME backend and checks the result through a GSettings
 * object of the test's own, and once in the keyfile. ApplyCounted returns the number of keys it
 * wrote, so the counts show that only changed values within range are written. SetUp resets the
 * keys before each test, because stored settings outlive a single test.
 */
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/pointer/desktop_pointer_settings.h"
#include "platform_pointer/pointer_test_environment.h"

namespace vermio {
namespace {

constexpr const char* kMouse = "org.gnome.desktop.peripherals.mouse";

// A second view of the same settings, as another program on the desktop has.
class GnomePointerSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* key : {"speed", "accel-profile", "double-click", "left-handed"}) {
      g_settings_reset(observer_, key);
    }
    // A marker outside the three written keys; the first test expects it to survive an apply.
    g_settings_set_boolean(observer_, "left-handed", TRUE);
    g_settings_sync();
    gnome_ = MakeGnomePointerSettings();
    ASSERT_NE(gnome_, nullptr);
  }
  void TearDown() override { g_object_unref(observer_); }

  std::string AccelProfile() const {
    // The string is newly allocated for the caller, so it is copied and then released with g_free.
    gchar* text = g_settings_get_string(observer_, "accel-profile");
    std::string profile(text);
    g_free(text);
    return profile;
  }

  GSettings* observer_ = g_settings_new(kMouse);
  std::unique_ptr<DesktopPointerSettings> gnome_;
};

PointerValues Profile() {
  PointerValues values;
  values.pointerSpeed = 14;
  values.enhancePointerPrecision = true;
  values.doubleClickTime = 480;
  values.wheelScrollLines = 5;
  return values;
}

TEST_F(GnomePointerSettingsTest, WritesTheThreeKeysAndASecondApplyWritesNothing) {
  EXPECT_EQ(gnome_->ApplyCounted(Profile()), 3);
  // Speed 14 becomes (14 - 10) / 10 = 0.4; the wheel lines in the profile add no fourth write.
  EXPECT_DOUBLE_EQ(g_settings_get_double(observer_, "speed"), 0.4);
  EXPECT_EQ(AccelProfile(), "adaptive");
  EXPECT_EQ(g_settings_get_int(observer_, "double-click"), 480);
  EXPECT_TRUE(g_settings_get_boolean(observer_, "left-handed"));

  std::ifstream in(GSettingsKeyfile());
  std::ostringstream keyfile;
  keyfile << in.rdbuf();
  EXPECT_NE(keyfile.str().find("double-click=480"), std::string::npos) << keyfile.str();
  EXPECT_NE(keyfile.str().find("accel-profile='adaptive'"), std::string::npos) << keyfile.str();

  EXPECT_EQ(gnome_->ApplyCounted(Profile()), 0);
}

TEST_F(GnomePointerSettingsTest, SpeedEndsAndFlatProfile) {
  PointerValues values = Profile();
  values.pointerSpeed = 1;
  values.enhancePointerPrecision = false;
  EXPECT_EQ(gnome_->ApplyCounted(values), 3);
  EXPECT_DOUBLE_EQ(g_settings_get_double(observer_, "speed"), -0.9);
  EXPECT_EQ(AccelProfile(), "flat");

  values.pointerSpeed = 20;
  // Only the speed differs from the last apply, and 20 gives (20 - 10) / 10 = 1.0.
  EXPECT_EQ(gnome_->ApplyCounted(values), 1);
  EXPECT_DOUBLE_EQ(g_settings_get_double(observer_, "speed"), 1.0);
}

TEST_F(GnomePointerSettingsTest, ValuesOutOfRangeAreLeftOut) {
  g_settings_set_double(observer_, "speed", 0.3);
  g_settings_set_int(observer_, "double-click", 333);
  PointerValues values = Profile();
  values.pointerSpeed = 21;
  values.doubleClickTime = 901;
  // 21 and 901 lie above the ranges, so the accel profile is the one write and the observer's 0.3
  // and 333 stay.
  EXPECT_EQ(gnome_->ApplyCounted(values), 1);
  EXPECT_DOUBLE_EQ(g_settings_get_double(observer_, "speed"), 0.3);
  EXPECT_EQ(g_settings_get_int(observer_, "double-click"), 333);
  EXPECT_EQ(AccelProfile(), "adaptive");

  values.pointerSpeed = 0;
  values.doubleClickTime = 199;
  // 0 and 199 lie below the ranges and the profile is already adaptive, so nothing is left to
  // write.
  EXPECT_EQ(gnome_->ApplyCounted(values), 0);
}

}  // namespace
}  // namespace vermio
