#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>

#include "base/file_io.h"
#include "platform/home/folder_lock.h"
#include "test_support/expected_profile.h"
#include "test_support/fake_sysfs.h"
#include "test_support/run_process.h"
#include "test_support/temp_dir.h"

namespace vermio {
namespace {

namespace fs = std::filesystem;
using testing::ProcessResult;
using testing::RunProcess;

class DeviceCommandsTest : public ::testing::Test {
 protected:
  // Declared first because the paths below are built from it during member initialisation.
  TempDir tmp;
  fs::path home = tmp.path() / "home";
  fs::path memory = tmp.path() / "mouse.bin";
  fs::path log = tmp.path() / "commands.log";

  // The shared options go in front of the caller's arguments, so a test can begin its own list
  // with another global option such as --sim-fault and put the command after it.
  ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--home", home.string(), "--simulate=" + memory.string(),
                               "--sim-log=" + log.string()});
    return RunProcess(VERMIO_MOUSECTL, args);
  }
  // The log covers the latest run only: in the first test it holds 159 lines after one run and 75
  // after the next. A log that cannot be read gives an empty list.
  std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    std::istringstream in(ReadFileText(log).value_or(""));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(DeviceCommandsTest, ApplyOnAFreshHomeConfiguresAnErasedMouse) {
  ProcessResult r = Run({"apply", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> lines = LogLines();
  // One status request and 72 reads make 73 commands. Writing everything takes 84: a begin, 2 for
  // the header, 10 for each of 8 button pages, and an end. A further begin and end with nothing
  // between them bring the total to 159.
  ASSERT_EQ(lines.size(), 159u);
  EXPECT_EQ(lines[0], "1 0000 0");
  // The reads go in steps of 59 bytes. The 4096-byte area from C000 takes 69 full steps, 4071 or
  // FE7 bytes, which leaves 25 bytes at CFE7.
  EXPECT_EQ(lines[72], "3 CFE7 25");
  EXPECT_EQ(lines[73], "2 0000 0");
  EXPECT_EQ(lines[74], "5 BE00 59");
  EXPECT_EQ(lines[76], "6 C000 59");
  // A page is 512 bytes: eight writes of 59 bytes cover 472, or 1D8, and a ninth covers the last
  // 40. Command 4 then names that same last piece again.
  EXPECT_EQ(lines[85], "4 C1D8 40");
  EXPECT_EQ((std::vector<std::string>(lines.end() - 3, lines.end())),
            (std::vector<std::string>{"7 0000 0", "2 0000 0", "7 0000 0"}));

  // The mouse holds profile 1 as prepared: header block, then button area.
  const std::vector<std::uint8_t> prepared = testing::ExpectedPreparedDefaultProfile(0);
  // The profile file stores these blocks in the opposite order: the 4096 button bytes at 5804 come
  // before the 60 header bytes at 9900. The expected image therefore has to be joined from two
  // ranges, 4156 bytes in all.
  std::vector<std::uint8_t> expected(prepared.begin() + 9900, prepared.begin() + 9960);
  expected.insert(expected.end(), prepared.begin() + 5804, prepared.begin() + 9900);
  EXPECT_EQ(ReadFileBytes(memory, 5000).value(), expected);
  // Profile numbers on the command line start at 1 and the stored number starts at 0, so applying
  // profile 1 writes CurrentProfile=0.
  EXPECT_EQ(ReadFileText(home / "config.ini"),
            "[Setting]\r\nVID=3A41\r\nPID=5234\r\nCurrentProfile=0\r\n");

  r = Run({"apply", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The mouse already matches, so the 84 commands of the full write are gone: 159 - 84 = 75.
  EXPECT_EQ(LogLines().size(), 75u);
  r = Run({"apply", "1", "--force"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // With --force the matching blocks are sent again in a single write: 73 + 84 = 157.
  EXPECT_EQ(LogLines().size(), 157u);
}

// A change of the active profile while the mouse is away is saved; when the
// mouse comes back the rest of it is written, but its report rate and DPI
// stage are the ones the mouse reports, as the tool says when it saves.
TEST_F(DeviceCommandsTest, AChangeWhileTheMouseIsAwayKeepsTheMousesRateAndStage) {
  ASSERT_EQ(Run({"apply", "1"}).exitCode, 0);  // the mouse holds 500 Hz, stage 3
  const TempDir noDevices;
  ::setenv("VERMIO_SYSFS_ROOT", noDevices.path().c_str(), 1);
  const struct {
    std::vector<std::string> assignments;
    bool mentionsRateAndStage;
  } kCases[] = {
      {{"report-rate=1000", "light.speed=1"}, true},
      {{"dpi.current=2"}, true},
      {{"light.speed=1"}, false},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> args = {"--home", home.string(), "set", "1"};
    args.insert(args.end(), c.assignments.begin(), c.assignments.end());
    const ProcessResult away = RunProcess(VERMIO_MOUSECTL, args);
    EXPECT_EQ(away.exitCode, 0) << away.err;
    EXPECT_NE(away.err.find("the mouse is not connected; the change is saved and reaches the "
                            "mouse when it is next connected"),
              std::string::npos)
        << away.err;
    EXPECT_EQ(away.err.find("the report rate and DPI stage") != std::string::npos,
              c.mentionsRateAndStage)
        << away.err;
  }
  ::unsetenv("VERMIO_SYSFS_ROOT");
  EXPECT_EQ(RunProcess(VERMIO_MOUSECTL, {"--home", home.string(), "get", "1", "report-rate"}).out,
            "report-rate=1000\n");

  ASSERT_EQ(Run({"apply", "1"}).exitCode, 0);
  const std::vector<std::uint8_t> mouse = ReadFileBytes(memory, 5000).value();
  EXPECT_EQ(mouse[0], 0x02) << "the mouse's own 2 ms (500 Hz)";
  EXPECT_EQ(mouse[1], 0x02) << "and its stage 3";
  EXPECT_EQ(mouse[3], 0x01) << "the light speed reached the mouse";
  const ProcessResult after = RunProcess(
      VERMIO_MOUSECTL,
      {"--home", home.string(), "get", "1", "report-rate", "dpi.current", "light.speed"});
  EXPECT_EQ(after.out, "report-rate=500\ndpi.current=3\nlight.speed=1\n");
}

// The mouse takes what the tool writes (here the connection's write, which
// the unreadable files call for), but the profile files cannot be written:
// the tool says that the save failed, not the write, and fails.
TEST_F(DeviceCommandsTest, AChangeTheFilesCannotHoldIsASaveThatFailed) {
  ASSERT_EQ(Run({"apply", "1"}).exitCode, 0);
  fs::remove_all(home / "config");
  ASSERT_TRUE(WriteFileAtomic(home / "config", std::string("in the way")));
  const ProcessResult r = Run({"set", "1", "light.speed=1"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("vermio-mousectl: saving the profile files failed: The mouse holds your "
                       "settings, but the profile files could not be saved. Check that the "
                       "configuration folder can be written to, then run the command again."),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("writing"), std::string::npos) << r.err;
}

TEST_F(DeviceCommandsTest, ApplyAnotherProfileStoresItAsCurrent) {
  ASSERT_EQ(Run({"apply", "1"}).exitCode, 0);
  const ProcessResult r = Run({"apply", "4"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Profile 4 (Default4)"), std::string::npos);
  EXPECT_EQ(ReadFileText(home / "config.ini"),
            "[Setting]\r\nVID=3A41\r\nPID=5234\r\nCurrentProfile=3\r\n");
  EXPECT_EQ(LogLines().size(), 75u) << "default profiles hold the same device bytes";
}

TEST_F(DeviceCommandsTest, StatusReadAndList) {
  ASSERT_EQ(Run({"apply", "1"}).exitCode, 0);
  ProcessResult r = Run({"status"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "Report rate: 500 Hz (interval 2 ms)\nDPI stage: 3\n"
            "DPI table: 400 800 1200 1600 2000 2400 3200 4000 5000\n");
  // status needs just the one request and does not read the settings memory.
  EXPECT_EQ(LogLines(), std::vector<std::string>{"1 0000 0"});

  const fs::path raw = tmp.path() / "raw.bin";
  r = Run({"read", "--raw", raw.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The status request plus the 72 reads, with no begin command after them.
  EXPECT_EQ(LogLines().size(), 73u) << "reading writes nothing";
  // The prepared default header: stages 1..3 on in green, blue and red; the
  // stage codes 0x61, 0x62, 0x63, 0x60, 0xCC, 0xCD, 0xE6, 0xCF, 0xF7 are steps
  // 1, 2, 3, 0, 4, 5, 6, 7, 8 of the DPI table; the light in palette colour 4.
  EXPECT_EQ(r.out,
            "Report rate: 500 Hz (interval 2 ms)\nDPI stage: 3\n"
            "DPI table: 400 800 1200 1600 2000 2400 3200 4000 5000\n"
            "Light: on, effect 2, speed 4, colour FF 96 00\n"
            "Sensitivity: X 10, Y 10\n"
            "  Stage 1: on, 800 DPI, colour 00 FF 00\n"
            "  Stage 2: on, 1200 DPI, colour 00 00 FF\n"
            "  Stage 3: on, 1600 DPI, colour FF 00 00\n"
            "  Stage 4: off, 400 DPI, colour FF 00 00\n"
            "  Stage 5: off, 2000 DPI, colour FF 00 FF\n"
            "  Stage 6: off, 2400 DPI, colour FF FF FF\n"
            "  Stage 7: off, 3200 DPI, colour 00 FF 00\n"
            "  Stage 8: off, 4000 DPI, colour 00 00 FF\n"
            "  Stage 9: off, 5000 DPI, colour FF 00 00\n"
            "  Button 1: Left Click\n  Button 2: Right Click\n  Button 3: Middle Button\n"
            "  Button 4: Back\n  Button 5: Forward\n  Button 6: Button off\n"
            "  Button 7: Button off\n  Button 8: DPI Switch\n");
  // The raw dump has to equal the simulated memory byte for byte, which checks the read path apart
  // from the decoded text above.
  EXPECT_EQ(ReadFileBytes(raw, 5000), ReadFileBytes(memory, 5000));

  r = Run({"list"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "sim:config 3A41:5234 firmware 1.05\n");
}

TEST_F(DeviceCommandsTest, FailuresSayWhichCommandAndExitOne) {
  // Counting from 1, commands 1 to 73 read, 74 begins, 75 and 76 write the header, and 77 to 96
  // write pages 0 and 1. Command 97 is therefore the first write of page 2, at C400.
  ProcessResult r = Run({"--sim-fault=noack:97", "apply", "1"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("command 6 C400 59: no acknowledgement"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("The mouse stopped answering while the settings of button 3 were being "
                       "written."),
            std::string::npos)
      << r.err;

  // The blocks that did not arrive are sent by the next run's connection.
  r = Run({"apply", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = LogLines();
  ASSERT_GT(lines.size(), 74u);
  EXPECT_EQ(lines[73], "2 0000 0");
  // The header is skipped as well: the first write after the begin command goes straight to page
  // 2, where the previous run broke off.
  EXPECT_EQ(lines[74], "6 C400 59") << "pages 0 and 1 are already right";

  // The fault is set for the third command, but status sends only one, so it is not reached. The
  // run below moves it to command 1, where it strikes.
  r = Run({"--sim-fault=unplug:3", "status"});
  EXPECT_EQ(r.exitCode, 0) << "the status request is command 1";
  r = Run({"--sim-fault=unplug:1", "status"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("the mouse went away"), std::string::npos) << r.err;
}

// The mouse's own DPI or report-rate button sends a status report; one at
// any command of set's write neither breaks the header's checksum on the
// mouse nor puts the mouse's earlier values back.
TEST_F(DeviceCommandsTest, AStatusReportDuringSetKeepsTheNewValuesOnTheMouse) {
  ASSERT_EQ(Run({"apply", "1"}).exitCode, 0);
  // set reads the mouse (73 commands), then writes the header: begin, its
  // two commands, end.
  for (int command = 74; command <= 77; ++command) {
    SCOPED_TRACE(command);
    // Puts other values back first, so that the set below has both fields to change in every
    // round. Without this, later rounds would start with 1000 Hz and stage 2 already stored.
    ASSERT_EQ(Run({"set", "1", "report-rate=500", "dpi.current=3"}).exitCode, 0);
    const ProcessResult r = Run({"--sim-fault=stray-status:" + std::to_string(command), "set", "1",
                                 "report-rate=1000", "dpi.current=2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto mouse = ReadFileBytes(memory, 5000);
    ASSERT_TRUE(mouse && mouse->size() == 4156u);
    EXPECT_EQ((*mouse)[0], 0x01) << "1 ms: 1000 Hz";
    EXPECT_EQ((*mouse)[1], 0x01) << "stage 2";
    // The checksum is computed afresh from the bytes on the mouse and compared with the last two
    // of the 60 header bytes. A status report mixed into the header after the checksum was made
    // would show here.
    const std::array<std::uint8_t, 2> checksum = testing::HeaderChecksumOf(mouse->data());
    EXPECT_EQ((*mouse)[58], checksum[0]);
    EXPECT_EQ((*mouse)[59], checksum[1]);
    const ProcessResult get = Run({"get", "1", "report-rate", "dpi.current"});
    EXPECT_EQ(get.out, "report-rate=1000\ndpi.current=2\n");
  }
}

// list --verbose against a sysfs tree and a /dev folder of the test's own,
// as a user runs it for a bug report.
TEST(ListVerboseTest, ListsEveryNodeOfTheMouseWithWhatABugReportNeeds) {
  TempDir tmp;
  // Stands in for the system's device tree, so the result does not depend on the hardware of the
  // machine running the test.
  testing::FakeSysfs sysfs;
  const fs::path dev = tmp.path() / "dev";
  // The vendor collection with 65 data bytes per output report: 66 with the id.
  const testing::DescriptorBytes wideOutput = {
      0x06, 0x32, 0xFF, 0x0A, 0x32, 0xFF, 0xA1, 0x01, 0x85, 0x04, 0x09, 0x01,
      0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x3F, 0x81, 0x02,  // 63 bytes in
      0x09, 0x01, 0x75, 0x08, 0x95, 0x41, 0x91, 0x02,                    // 65 bytes out
      0xC0};
  // It has the same descriptor as a real configuration interface, so only the vendor and product
  // numbers can rule it out.
  sysfs.AddNode("hidraw0", "0003:0000046D:0000C31C", testing::kVendorDescriptor);  // not the mouse
  sysfs.AddNode("hidraw1", "0003:00003A41:00005234", testing::kPointerAndVendorDescriptor, "0105");
  // No firmware version is given for this node, which the listing shows as 0.00; the 0105 of its
  // neighbours reads as 1.05.
  sysfs.AddNode("hidraw2", "0003:00003A41:00005234", wideOutput);
  sysfs.AddNode("hidraw3", "0003:00003A41:00005234", testing::kVendorDescriptor, "0105");
  for (const char* node : {"hidraw0", "hidraw1", "hidraw2"}) {  // hidraw3 has no node in /dev
    testing::WriteTextFile(dev / node, "");
  }
  // Another program holding the mouse's first node open.
  const testing::FileHolder holder((dev / "hidraw1").string());
  ASSERT_GT(holder.Pid(), 0);

  ::setenv("VERMIO_SYSFS_ROOT", sysfs.root().c_str(), 1);
  ::setenv("VERMIO_DEV_ROOT", dev.c_str(), 1);
  // The child inherits the two variables set above, so both runs must finish before they are
  // unset.
  const ProcessResult r =
      RunProcess(VERMIO_MOUSECTL, {"--home", (tmp.path() / "home").string(), "list", "--verbose"});
  const ProcessResult plain =
      RunProcess(VERMIO_MOUSECTL, {"--home", (tmp.path() / "home").string(), "list"});
  ::unsetenv("VERMIO_SYSFS_ROOT");
  ::unsetenv("VERMIO_DEV_ROOT");

  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string d = dev.string();
  // The three nodes cover the different verdicts: hidraw1 has a collection with the wrong usage
  // beside the claimed one, hidraw2 has the right usage but reports of 65 data bytes plus the id,
  // and hidraw3 fits but cannot be opened.
  EXPECT_EQ(r.out,
            d +
                "/hidraw1 3A41:5234 firmware 1.05\n"
                "  opens for reading and writing: yes\n"
                "  held open by " +
                holder.Description() +
                "\n"
                "  collection 0: usage 0001:0002, input reports 1 (8 bytes), no output reports\n"
                "    not the configuration interface: its usage is 0001:0002, not FF32:FF32\n"
                "  collection 1: usage FF32:FF32, input reports 4 (64 bytes), output reports 4 "
                "(64 bytes)\n"
                "    the configuration interface; vermio-mouse claims this one\n" +
                d +
                "/hidraw2 3A41:5234 firmware 0.00\n"
                "  opens for reading and writing: yes\n"
                "  collection 0: usage FF32:FF32, input reports 4 (64 bytes), output reports 4 "
                "(66 bytes)\n"
                "    not the configuration interface: its output reports are 66 bytes, not 64\n" +
                d +
                "/hidraw3 3A41:5234 firmware 1.05\n"
                "  opens for reading and writing: no: No such file or directory\n"
                "  collection 0: usage FF32:FF32, input reports 4 (64 bytes), output reports 4 "
                "(64 bytes)\n"
                "    a configuration interface that is not claimed (another one is, or its node "
                "does not open)\n");
  // The short list leaves out hidraw2, which has no configuration interface, and keeps hidraw3
  // although its node does not open.
  EXPECT_EQ(plain.out,
            d + "/hidraw1 3A41:5234 firmware 1.05\n" + d + "/hidraw3 3A41:5234 firmware 1.05\n");
}

// Two tools changing one profile at the same time: each holds the change
// lock for its whole run, so neither change is lost and no file is torn;
// with the simulated mouse too, whose memory both runs share.
TEST_F(DeviceCommandsTest, ConcurrentSetsOnOneProfileLoseNoChange) {
  for (const bool withMouse : {false, true}) {
    SCOPED_TRACE(withMouse ? "with the simulated mouse" : "files only");
    // Each variant starts from a home that does not exist yet, so the first pair also races to
    // create the files.
    const fs::path pairHome = tmp.path() / (withMouse ? "home-mouse" : "home-files");
    std::vector<std::string> common = {"--home", pairHome.string()};
    if (withMouse) {
      common.push_back("--simulate=" + (tmp.path() / "shared-mouse.bin").string());
    }
    for (int pair = 0; pair < 20; ++pair) {
      SCOPED_TRACE(pair);
      const std::string name = "Pair" + std::to_string(pair);
      // Speeds run from 0 to 4 and start over, so neighbouring pairs always differ: pair 4 sets 4
      // and pair 5 sets 0. A lost change would leave the previous pair's value and fail the
      // comparison.
      const std::string speed = std::to_string(pair % 5);
      std::vector<std::string> first = common;
      first.insert(first.end(), {"set", "1", "name=" + name});
      std::vector<std::string> second = common;
      second.insert(second.end(), {"set", "1", "light.speed=" + speed});
      // The two runs may take the lock in either order. They change different fields, so the
      // expected result is the same both ways.
      const std::vector<ProcessResult> results =
          testing::RunProcessesTogether(VERMIO_MOUSECTL, {first, second});
      ASSERT_EQ(results[0].exitCode, 0) << results[0].err;
      ASSERT_EQ(results[1].exitCode, 0) << results[1].err;
      std::vector<std::string> get = common;
      get.insert(get.end(), {"get", "1", "name", "light.speed"});
      const ProcessResult r = RunProcess(VERMIO_MOUSECTL, get);
      ASSERT_EQ(r.exitCode, 0) << r.err;
      EXPECT_EQ(r.out, "name=" + name + "\nlight.speed=" + speed + "\n");
      // A complete profile file is 10040 bytes, so a shortened or overlong write is noticed even
      // when the two fields read back correctly.
      EXPECT_EQ(fs::file_size(pairHome / "config" / "Default1.pro"), 10040u);
    }
  }
}

// A running program owns the files: played here by this test process, which
// holds the owner lock. Without a session bus the tool cannot reach it, so it
// changes nothing and says what to do; reading still works.
TEST_F(DeviceCommandsTest, AProgramThatCannotBeReachedIsNotWorkedAround) {
  ASSERT_EQ(Run({"apply", "1"}).exitCode, 0);
  const auto before = ReadFileBytes(home / "config" / "Default1.pro", 20000);
  // Taken after apply, which has to change the files itself, and held until the end of the test so
  // that it spans every run below.
  const auto owner = FolderLock::Own(home);
  ASSERT_TRUE(owner);
  const char* bus = ::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Copied before the variable is unset, because the pointer from getenv may no longer be valid
  // afterwards.
  const std::string savedBus = bus != nullptr ? bus : "";
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string h = home.string();
  const ProcessResult set = RunProcess(VERMIO_MOUSECTL, {"--home", h, "set", "1", "name=Behind"});
  const ProcessResult activate = RunProcess(VERMIO_MOUSECTL, {"--home", h, "activate", "2"});
  // Run adds the simulation options, and this combination is refused with a message of its own,
  // checked below.
  const ProcessResult simulated = Run({"set", "1", "name=Behind"});
  const ProcessResult get = RunProcess(VERMIO_MOUSECTL, {"--home", h, "get", "1", "name"});
  if (bus != nullptr) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", savedBus.c_str(), 1);
  }
  // The message has to name this test's own process number, since this process holds the lock.
  const std::string owned =
      "vermio-mouse (process " + std::to_string(::getpid()) + ") owns the files in " + h;
  EXPECT_EQ(set.exitCode, 1);
  EXPECT_NE(set.err.find(owned + " but cannot be reached over D-Bus"), std::string::npos)
      << set.err;
  EXPECT_NE(set.err.find("close the program"), std::string::npos) << set.err;
  EXPECT_EQ(activate.exitCode, 1) << activate.err;
  EXPECT_EQ(simulated.exitCode, 1);
  EXPECT_NE(simulated.err.find("files of its own"), std::string::npos) << simulated.err;
  // Comparing the whole file with the copy taken before the lock shows that none of the refused
  // runs changed the profile.
  EXPECT_EQ(ReadFileBytes(home / "config" / "Default1.pro", 20000), before);
  EXPECT_EQ(ReadFileText(home / "config.ini"),
            "[Setting]\r\nVID=3A41\r\nPID=5234\r\nCurrentProfile=0\r\n");
  EXPECT_EQ(get.exitCode, 0) << get.err;
  EXPECT_EQ(get.out, "name=Default1\n");
}

TEST_F(DeviceCommandsTest, UsageErrors) {
  // Profile numbers 0 and 6 lie just outside the accepted range of 1 to 5. The other rows are
  // missing values, unknown options, malformed simulation settings and surplus words.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"apply"},
                                               {"apply", "6"},
                                               {"apply", "0"},
                                               {"apply", "1", "-f"},
                                               {"read", "--raw"},
                                               {"--sim-fault=explode:3", "status"},
                                               {"--sim-latency-us=x", "status"},
                                               {"status", "now"},
                                               {"list", "-v"},
                                               {"list", "--verbose", "now"}}) {
    const ProcessResult r = Run(args);
    // Exit code 2 marks a wrong command line, as distinct from 1 for a command that was understood
    // and failed.
    EXPECT_EQ(r.exitCode, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
  }
  // The simulated memory file does not exist after any of these runs, so the arguments are refused
  // before the simulated mouse is set up, even where the simulation option itself is at fault.
  EXPECT_FALSE(fs::exists(memory)) << "no mouse was touched";
}

}  // namespace
}  // namespace vermio
