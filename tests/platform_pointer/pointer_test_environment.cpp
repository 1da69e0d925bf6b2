/*
 * Gives the test process GSettings of its own in a temporary folder. SetUp writes a mouse schema,
 * compiles it, and points GLib's environment variables at the result and at a fresh configuration
 * folder. The two functions at the end build their paths from what SetUp stored, so they are
 * meaningful only once the gtest environment has run.
 */
#include "platform_pointer/pointer_test_environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "test_support/temp_dir.h"

namespace vermio {

namespace {

// The keys the program writes, with the types GNOME gives them.
constexpr const char* kSchema = R"(<?xml version="1.0" encoding="UTF-8"?>
<schemalist>
  <enum id="org.vermio.test.PointerAccelProfile">
    <value nick="default" value="0"/>
    <value nick="flat" value="1"/>
    <value nick="adaptive" value="2"/>
  </enum>
  <schema id="org.gnome.desktop.peripherals.mouse" path="/org/gnome/desktop/peripherals/mouse/">
    <key name="speed" type="d">
      <default>0</default>
      <range min="-1" max="1"/>
    </key>
    <key name="accel-profile" enum="org.vermio.test.PointerAccelProfile">
      <default>'default'</default>
    </key>
    <key name="double-click" type="i">
      <default>400</default>
    </key>
    <key name="left-handed" type="b">
      <default>false</default>
    </key>
  </schema>
</schemalist>
)";

std::filesystem::path configHome;

class PointerTestEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_ = std::make_unique<TempDir>();
    const std::filesystem::path schemas = folder_->path() / "schemas";
    std::filesystem::create_directories(schemas);
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // schema compiler reads it.
    std::ofstream(schemas / "vermio-test-mouse.gschema.xml") << kSchema;
    const std::string compile =
        std::string(GLIB_COMPILE_SCHEMAS) + " --strict '" + schemas.string() + "'";
    // A failure returns from SetUp here, before any of the environment variables is set.
    ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
    configHome = folder_->path() / "config";
    std::filesystem::create_directories(configHome);
    ::setenv("GSETTINGS_SCHEMA_DIR", schemas.c_str(), 1);
    ::setenv("GSETTINGS_BACKEND", "keyfile", 1);
    ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
  }
  void TearDown() override { folder_.reset(); }

 private:
  std::unique_ptr<TempDir> folder_;
};

// Registered during static initialisation, so it is in place before the tests run; gtest owns and
// deletes the object.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new PointerTestEnvironment);

}  // namespace

const std::filesystem::path& TestConfigHome() {
  return configHome;
}

std::filesystem::path GSettingsKeyfile() {
  return configHome / "glib-2.0" / "settings" / "keyfile";
}

}  // namespace vermio
