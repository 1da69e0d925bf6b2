// Writes to the mouse that fail, as the user meets them: the skinned message
// over the window or a desktop notification while it is hidden, the window
// kept open with the edits, the tray's tooltip, and the next write or arrival
// sending what did not arrive.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/main_window_fixture.h"
#include "base/file_io.h"
#include "model/catalogue.h"
#include "model/profile_files.h"
#include "skin/names/dialog_names.h"
#include "skin/names/frame_names.h"
#include "skin/names/sensitivity_names.h"
#include "test_support/element_name.h"
#include "test_support/expected_profile.h"

namespace vermio {
namespace {

using testing::Name;

// Commands of the simulated mouse in a started window: the arrival reads
// (73) and writes the erased mouse in full (84), then the window asks for
// the status (1).
constexpr int kCommandsAtStart = 73 + 84 + 1;
constexpr int kBegin = kCommandsAtStart + 1;

// Middle Button (catalogue row 6): category 0, caption 15, repeat 0, one
// word, 0x2004 (middle button press).
const std::vector<std::uint8_t> kMiddleButtonRow = {0x00, 0x0F, 0x00, 0x01, 0x04, 0x20};

// Erase and nine writes of button 4's page at 0xC600.
std::vector<std::string> PageFourCommands() {
  return {"6 C600 59", "4 C600 59", "4 C63B 59", "4 C676 59", "4 C6B1 59",
          "4 C6EC 59", "4 C727 59", "4 C762 59", "4 C79D 59", "4 C7D8 40"};
}

std::vector<std::string> Framed(std::vector<std::string> commands) {
  commands.insert(commands.begin(), "2 0000 0");
  commands.push_back("7 0000 0");
  return commands;
}

class WriteFailureTest : public MainWindowTest {
 protected:
  ProfileRecord& Profile(int p) { return session().EditableProfile(p); }

  void SetMiddleButtonOnButtonFour(ProfileRecord& profile) {
    const FunctionRow& row = CatalogueRow(MenuEntryRow("MouseBtnMid"));
    std::copy(row.begin(), row.end(), SlotRow(ProfileSlot(profile, 3, 0)).begin());
  }

  std::vector<std::uint8_t> MouseBytes(std::size_t offset, std::size_t count) {
    const SimMemory& memory = sim->Firmware().memory();
    return {memory.begin() + static_cast<std::ptrdiff_t>(offset),
            memory.begin() + static_cast<std::ptrdiff_t>(offset + count)};
  }

  // The mouse's whole memory, header block then button area, equals the
  // device image in profile 1's file: its header at 9900, its pages at 5804.
  void ExpectMouseHoldsProfileFile() {
    const auto file = ReadFileBytes(tmp.path() / "config" / "Default1.pro", kProfileRecordSize);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->size(), 10040u);
    std::vector<std::uint8_t> image(file->begin() + 9900, file->begin() + 9960);
    image.insert(image.end(), file->begin() + 5804, file->begin() + 9900);
    EXPECT_EQ(MouseBytes(0, 4156), image);
  }

  QString TrayHint() { return form->Tray().Tooltip(); }
};

TEST_F(WriteFailureTest, OkThatLosesAnAcknowledgementKeepsTheWindowAndTheNextOkResends) {
  faults = {{SimFaultKind::NoAck, kBegin + 2}};  // the first write of button 4's page
  Start();
  TakeLog();
  SetMiddleButtonOnButtonFour(Profile(0));

  Click(*form->Pages().FrameSkin(), Name(names::frame::kOk));
  Settle();
  EXPECT_EQ(TakeLog(), Framed({"6 C600 59", "4 C600 59"}));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, QStringLiteral("The mouse was not updated"));
  EXPECT_EQ(shown[0].message, QStringLiteral("The mouse stopped answering while the settings of "
                                             "button 4 were being written."));
  EXPECT_EQ(shown[0].note,
            QStringLiteral("Your changes are saved. Write them again (OK or Apply); if the mouse "
                           "still does not answer, unplug it and plug it back in."));
  EXPECT_TRUE(shown[0].windowVisible);
  EXPECT_TRUE(notifier->notices.empty());
  EXPECT_TRUE(form->isVisible()) << "OK keeps the window open after a failed write";
  EXPECT_TRUE(form->OutOfStep());
  EXPECT_TRUE(TrayHint().contains(QStringLiteral("does not hold your latest settings")));
  const ConstBytes slot = SlotRow(ProfileSlot(Profile(0), 3, 0));
  EXPECT_TRUE(std::equal(kMiddleButtonRow.begin(), kMiddleButtonRow.end(), slot.begin()))
      << "the edit stays";

  // The page that did not arrive is sent again, and only it.
  Click(*form->Pages().FrameSkin(), Name(names::frame::kOk));
  Settle();
  EXPECT_EQ(TakeLog(), Framed(PageFourCommands()));
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(form->OutOfStep());
  EXPECT_EQ(TrayHint(), QString::fromUtf8(kProductTitle));
  EXPECT_EQ(MouseBytes(60 + 0x600, kMiddleButtonRow.size()), kMiddleButtonRow);
  ExpectMouseHoldsProfileFile();
}

TEST_F(WriteFailureTest, UnplugDuringApplyHidesAndTheNextArrivalWritesTheSavedEdit) {
  faults = {{SimFaultKind::Unplug, kBegin + 2}};
  Start();
  TakeLog();
  SetMiddleButtonOnButtonFour(Profile(0));

  Click(*form->Pages().FrameSkin(), Name(names::frame::kApply));
  Settle();
  EXPECT_FALSE(session().Connected());
  EXPECT_FALSE(form->isVisible()) << "hidden as on any unplug";
  EXPECT_TRUE(shown.empty());
  ASSERT_EQ(notifier->notices.size(), 1u) << "told outside the hidden window";
  EXPECT_EQ(notifier->notices[0],
            "The mouse was not updated: The mouse was unplugged while the settings of button 4 "
            "were being written. Your changes are saved. They are written to the mouse when you "
            "plug it back in; its report rate and DPI stage then stay as the mouse runs them.");
  EXPECT_TRUE(form->OutOfStep());
  ProfileSet saved{};
  LoadProfiles(saved, tmp.path() / "config", 0);
  const ConstBytes slot = SlotRow(ProfileSlot(saved[0], 3, 0));
  EXPECT_TRUE(std::equal(kMiddleButtonRow.begin(), kMiddleButtonRow.end(), slot.begin()))
      << "the confirmed edit is in the profile file";

  TakeLog();
  Plug();
  ASSERT_TRUE(session().Connected());
  std::vector<std::string> log = TakeLog();
  ASSERT_EQ(log.size(), 73u + 12u + 1u) << "read, page 4 rewritten, status";
  EXPECT_EQ(std::vector<std::string>(log.begin() + 73, log.end() - 1), Framed(PageFourCommands()));
  EXPECT_FALSE(form->OutOfStep());
  EXPECT_EQ(notifier->notices.size(), 1u);
  EXPECT_EQ(MouseBytes(60 + 0x600, kMiddleButtonRow.size()), kMiddleButtonRow);
  ExpectMouseHoldsProfileFile();
}

TEST_F(WriteFailureTest, ResetThatFailsInTheHeaderSaysWhichSettings) {
  faults = {{SimFaultKind::NoAck, kBegin + 1}};
  Start();
  QTimer::singleShot(50, hint.get(), [this] {
    if (hint->Skin() != nullptr) {
      Click(*hint->Skin(), Name(names::dialog::kOk));  // the reset question
    }
  });
  Click(*form->Pages().FrameSkin(), Name(names::frame::kReset));
  Settle();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].message,
            QStringLiteral("The mouse stopped answering while its DPI, report rate and lighting "
                           "settings were being written."));
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->OutOfStep());
}

// The mouse sends a status report whenever its own DPI or report-rate
// button is pressed; one that comes at any command of an OK or Apply neither
// leaves the mouse a header that does not fit its checksum nor undoes the
// user's new report rate (500 Hz by default, 1000 Hz chosen).
TEST_F(WriteFailureTest, AStatusReportDuringOkOrApplyKeepsTheNewReportRate) {
  for (const char* button : {names::frame::kOk, names::frame::kApply}) {
    // Begin, the header's two commands, end.
    for (int command = kBegin; command < kBegin + 4; ++command) {
      SCOPED_TRACE(std::string(button) + " with the status at command " +
                   std::to_string(command - kBegin + 1));
      hint.reset();
      form.reset();
      std::filesystem::remove_all(tmp.path() / "config");
      faults = {{SimFaultKind::StrayStatus, command}};
      Start();
      form->Pages().ShowPage(kPageSensitivity);
      Click(*form->Pages().PageSkin(kPageSensitivity), Name(names::sensitivity::k1000Hz));
      Click(*form->Pages().FrameSkin(), QString::fromLatin1(button));
      Settle();
      EXPECT_TRUE(shown.empty());

      const std::vector<std::uint8_t> header = MouseBytes(0, 60);
      EXPECT_EQ(header[0], 0x01) << "1 ms: 1000 Hz";
      const std::array<std::uint8_t, 2> checksum = testing::HeaderChecksumOf(header.data());
      EXPECT_EQ(header[58], checksum[0]);
      EXPECT_EQ(header[59], checksum[1]);
      EXPECT_EQ(ProfileHeader(Profile(0))[kHeaderPollInterval], 0x01);
      ExpectMouseHoldsProfileFile();

      // A further Apply saves and sends what the user chose, not the
      // mouse's earlier report rate.
      Click(*form->Pages().FrameSkin(), Name(names::frame::kApply));
      Settle();
      ProfileSet saved{};
      LoadProfiles(saved, tmp.path() / "config", 0);
      EXPECT_EQ(ProfileHeader(saved[0])[kHeaderPollInterval], 0x01);
      EXPECT_EQ(MouseBytes(0, 1)[0], 0x01);
    }
  }
}

TEST_F(WriteFailureTest, SwitchByApplicationTellsOutsideAHiddenWindowAndInsideAShownOne) {
  // The switch to profile 2 loses its begin; after the window is opened
  // (one status request), the switch to profile 3 loses its begin too.
  faults = {{SimFaultKind::NoAck, kBegin}, {SimFaultKind::NoAck, kBegin + 2}};
  Start();
  Click(*form->Pages().FrameSkin(), Name(names::frame::kCancel));
  Settle();
  ASSERT_FALSE(form->isVisible());

  SwitchByApplication(1);
  ASSERT_EQ(notifier->notices.size(), 1u);
  EXPECT_EQ(notifier->notices[0],
            "The mouse was not updated: The mouse stopped answering while its settings were "
            "being written. Your changes are saved. Open the window and press Apply to write "
            "them again; if the mouse still does not answer, unplug it and plug it back in.");
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(form->isVisible()) << "a switch does not open the window";
  EXPECT_TRUE(form->OutOfStep());

  form->OpenConfiguration();
  Settle();
  ASSERT_TRUE(form->isVisible());
  SwitchByApplication(2);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].windowVisible);
  EXPECT_TRUE(shown[0].note.startsWith(
      QStringLiteral("Your changes are saved. Write them again (OK or Apply);")))
      << shown[0].note.toStdString();
  EXPECT_EQ(notifier->notices.size(), 1u);

  // A switch that goes through puts the mouse back in step.
  SwitchByApplication(0);
  EXPECT_FALSE(form->OutOfStep());
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(WriteFailureTest, ArrivalFailuresAreToldInTheWindowOrOutsideIt) {
  const struct {
    const char* name;
    bool showOnArrival;
    int faultAt;
    std::string message;
  } kCases[] = {
      {"write, first arrival", true, 74,
       "The mouse stopped answering while its settings were being written."},
      {"write, hidden start", false, 74,
       "The mouse stopped answering while its settings were being written."},
      {"read, hidden start", false, 3,
       "The mouse stopped answering while its settings were being read."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TearDown();
    shown.clear();
    faults = {{SimFaultKind::NoAck, c.faultAt}};
    Start(false, c.showOnArrival);
    Plug();
    Pump(50);
    ASSERT_TRUE(session().Connected());
    EXPECT_TRUE(form->OutOfStep());
    if (c.showOnArrival) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].message.toStdString(), c.message);
      EXPECT_TRUE(notifier->notices.empty());
    } else {
      EXPECT_TRUE(shown.empty());
      ASSERT_EQ(notifier->notices.size(), 1u);
      EXPECT_NE(notifier->notices[0].find(c.message), std::string::npos) << notifier->notices[0];
    }
  }
}

TEST_F(WriteFailureTest, ProfileFilesThatCannotBeSavedKeepTheWindowOpen) {
  Start();
  // A file where the config folder should be: no profile file can be written.
  const std::filesystem::path config = tmp.path() / "config";
  std::filesystem::remove_all(config);
  std::ofstream(config) << "in the way";
  SetProfileName(Profile(0), u"Unsaved");

  Click(*form->Pages().FrameSkin(), Name(names::frame::kOk));
  Settle();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].message,
            QStringLiteral("The mouse holds your settings, but the profile files could not be "
                           "saved."));
  EXPECT_TRUE(form->isVisible()) << "hiding would drop the edits that are in memory only";
  EXPECT_FALSE(form->OutOfStep()) << "the mouse itself was written";
}

std::vector<QString>* g_warnings = nullptr;

void RecordWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg && g_warnings != nullptr) {
    g_warnings->push_back(text);
  }
}

TEST_F(WriteFailureTest, WithoutATrayOrNotificationServiceTheWarningStillSaysIt) {
  faults = {{SimFaultKind::NoAck, kBegin}};
  Start();
  Click(*form->Pages().FrameSkin(), Name(names::frame::kCancel));
  Settle();
  notifier->available = false;
  std::vector<QString> warnings;
  g_warnings = &warnings;
  const QtMessageHandler previous = qInstallMessageHandler(RecordWarning);
  SwitchByApplication(1);
  qInstallMessageHandler(previous);
  g_warnings = nullptr;
  EXPECT_EQ(notifier->notices.size(), 1u) << "the service was asked";
  const auto says = [&](const QString& part) {
    return std::any_of(warnings.begin(), warnings.end(),
                       [&](const QString& w) { return w.contains(part); });
  };
  EXPECT_TRUE(
      says(QStringLiteral("The mouse stopped answering while its settings were being "
                          "written.")));
  EXPECT_TRUE(says(QStringLiteral("command 2 0000 0: no acknowledgement")));
  EXPECT_TRUE(TrayHint().contains(QStringLiteral("does not hold your latest settings")));
}

// A damaged profile file found at start is kept aside and the user told,
// from outside the window that is not shown yet.
TEST_F(WriteFailureTest, ADamagedProfileFileAtStartIsKeptAsideAndTold) {
  const std::filesystem::path config = tmp.path() / "config";
  std::filesystem::create_directories(config);
  std::vector<std::uint8_t> damaged = testing::ExpectedDefaultProfile(1);
  damaged.resize(100);
  ASSERT_TRUE(WriteFileAtomic(config / "Default2.pro", damaged));
  Start(false);
  Pump();
  ASSERT_EQ(notifier->notices.size(), 1u);
  EXPECT_EQ(notifier->notices[0],
            "A damaged file was replaced: The profile file " + (config / "Default2.pro").string() +
                " could not be used: it has 100 bytes, and a profile file has 10040. It was kept "
                "as " +
                (config / "Default2.pro.damaged").string() +
                ", and the profile's defaults replace it.");
  EXPECT_EQ(ReadFileBytes(config / "Default2.pro.damaged", 20000).value(), damaged);
}

// A runtime folder that others could use is told at start, outside the
// window that is not shown yet; a private one says nothing.
TEST_F(WriteFailureTest, ALockFolderPassedOverIsToldOutsideTheWindow) {
  Start(false);
  ASSERT_FALSE(form->isVisible());
  form->TellLockFolderPassedOver({});
  EXPECT_TRUE(notifier->notices.empty());
  const std::string why =
      "the instance lock is not kept in XDG_RUNTIME_DIR: /run/user/1000 is not a private folder "
      "of user 1000 (owner 0, mode 777)";
  form->TellLockFolderPassedOver({why});
  ASSERT_EQ(notifier->notices.size(), 1u);
  EXPECT_EQ(notifier->notices[0],
            "Runtime folder not private: Another user could reach the folder where the program "
            "keeps its single-instance lock (" +
                why +
                "). The program keeps the lock in a private folder instead and runs as usual. "
                "Ask your system's administrator to make the folder yours alone (mode 700).");
  EXPECT_TRUE(shown.empty()) << "no dialog";
}

}  // namespace
}  // namespace vermio
