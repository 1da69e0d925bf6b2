// The process-wide setting the pointer tests share: GIO reads the schema
// folder, the backend and the configuration folder once per process, so one
// environment sets them before the first test.
#pragma once

#include <filesystem>

namespace vermio {

// XDG_CONFIG_HOME of the test process; the keyfile backend writes below it.
const std::filesystem::path& TestConfigHome();

// The keyfile GSettings writes to.
std::filesystem::path GSettingsKeyfile();

}  // namespace vermio
