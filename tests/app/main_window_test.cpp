/*
 * Runs the main window in the test process against a simulated mouse and checks what the user
 * sees, what the mouse is sent and what lands on disk. The fixture's Start builds a window, Plug
 * and Unplug connect and disconnect the mouse, and clicks go to named skin elements. Because work
 * is queued, tests pump or settle the event loop before they look at results. TakeLog returns the
 * mouse traffic since the last call and empties it, so tests call it once beforehand to drop
 * earlier entries. Dialogs block the click that opens them, so their answers are scheduled on a
 * timer first.
 */
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include "app/main_window_fixture.h"
#include "app/no_tray_note.h"
#include "model/catalogue.h"
#include "model/profile_files.h"
#include "platform/shell/shell_hook.h"
#include "sim/sim_mouse.h"
#include "skin/names/dialog_names.h"
#include "skin/names/frame_names.h"
#include "skin/names/help_names.h"
#include "skin/names/no_tray_note_names.h"
#include "test_support/element_name.h"
#include "test_support/fake_shell_hook.h"
#include "test_support/temp_dir.h"

namespace vermio {
namespace {

using testing::Name;

TEST_F(MainWindowTest, ArrivalSynchronisesTheMouseAndShowsTheWindow) {
  // With false the mouse is not plugged in yet, so the state before the connection can be checked:
  // a hidden window and a disabled configuration entry.
  Start(false);
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(form->Tray().ConfigAction().isEnabled());
  // As large as the frame's picture, centred on the screen.
  const QSize size = form->Pages().FrameSkin()->NormalImage().size();
  EXPECT_EQ(form->size(), size);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(form->pos(), area.center() - QPoint(size.width() / 2, size.height() / 2));
  Plug();
  ASSERT_TRUE(session().Connected());
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->Tray().ConfigAction().isEnabled());
  // The connection's read and write, then the window's status request.
  EXPECT_EQ(TakeLog().size(), 73u + 84u + 1u);
  EXPECT_EQ(
      form->Pages().PageSkin(kPageHelp)->FindButton(Name(names::help::kFirmwareVersion))->Caption,
      QStringLiteral("1.05"));
  EXPECT_EQ(
      form->Pages().PageSkin(kPageHelp)->FindButton(Name(names::help::kSoftwareVersion))->Caption,
      QStringLiteral(VERMIO_FILE_VERSION));
  // Names in the skin count profiles from 1 while the session counts from 0, so ProfileName(1) is
  // the caption for session profile 0.
  EXPECT_EQ(form->Pages().FrameSkin()->FindButton(Name(names::frame::ProfileName(1)))->Caption,
            QStringLiteral("Default1"));
}

TEST_F(MainWindowTest, HideKeepsTheWindowHiddenOnTheFirstArrivalOnly) {
  // The second argument asks for a hidden start. Here the first arrival connects the mouse and
  // leaves the window alone until OpenConfiguration is called.
  Start(false, false);
  Plug();
  ASSERT_TRUE(session().Connected());
  EXPECT_FALSE(form->isVisible());
  Unplug();
  Plug();
  EXPECT_FALSE(form->isVisible()) << "later arrivals never pop the window up";
  form->OpenConfiguration();
  EXPECT_TRUE(form->isVisible());
}

// Whether the window shows a picture in its image control of that name.
bool Drawn(MainWindow& window, const char* control) {
  // findChild gives null when no control has that name, so a control that does not exist and one
  // without a picture both count as not drawn.
  const auto* image = window.findChild<SkinImageControl*>(QString::fromLatin1(control));
  return image != nullptr && !image->Picture().isNull();
}

TEST_F(MainWindowTest, SkinsAreBuiltWhenTheWindowFirstShowsThem) {
  Start(false, false);
  Plug();
  ASSERT_TRUE(session().Connected());
  for (const char* control : {"frameImage", "buttonsPageImage", "sensitivityPageImage",
                              "macroPageImage", "lightingPageImage", "helpPageImage"}) {
    EXPECT_FALSE(Drawn(*form, control)) << control << ": built while the window stays hidden";
  }
  form->OpenConfiguration();
  EXPECT_TRUE(Drawn(*form, "frameImage"));
  EXPECT_TRUE(Drawn(*form, "buttonsPageImage"));
  EXPECT_FALSE(Drawn(*form, "sensitivityPageImage"));
  // The profile is changed before the help page is first built further down. That page therefore
  // has to take up the current profile when it is built, and cannot rely on having been told of
  // the switch.
  Click(*form->Pages().FrameSkin(), Name(names::frame::ProfileTab(3)));
  Click(*form->Pages().FrameSkin(), Name(names::frame::kTabLighting));
  EXPECT_TRUE(Drawn(*form, "lightingPageImage"));
  EXPECT_EQ(form->Pages().CurrentPage(), kPageLighting);
  // A page built behind the one in front stays behind it, and shows the
  // profile being edited.
  SkinSurface* help = form->Pages().PageSkin(kPageHelp);
  ASSERT_NE(help, nullptr);
  // Qt paints later siblings over earlier ones, so a smaller index among the window's children
  // means further back.
  const QObjectList& order = form->children();
  EXPECT_LT(order.indexOf(help->Image()),
            order.indexOf(form->Pages().PageSkin(kPageLighting)->Image()));
  EXPECT_EQ(help->FindButton(Name(names::help::kFirmwareVersion))->Caption, QStringLiteral("1.05"));
  EXPECT_TRUE(form->Pages().FrameSkin()->IsChecked(Name(names::frame::ProfileTab(3))));
}

TEST_F(MainWindowTest, AFrameSkinThatDoesNotDecodeIsToldAndTheWindowStaysHidden) {
  TempDir data;
  // The test damages a file, so it works on its own copy of the skins and points dataDir at that
  // copy before Start.
  std::filesystem::copy(std::filesystem::path(VERMIO_DATA_FOLDER) / "skins", data.path() / "skins");
  // The normal look reads, so the start goes on; the hover look is damaged.
  std::ofstream(data.path() / "skins" / "config_over.bmp", std::ios::binary) << "BM not a bitmap";
  dataDir = data.path();
  Start(false);
  Plug();
  ASSERT_TRUE(session().Connected());
  EXPECT_FALSE(form->isVisible()) << "no empty window without its frame";
  ASSERT_EQ(notifier->notices.size(), 1u);
  // rfind with position 0 can match only at the very start, so a result of 0 means the notice
  // begins with this text. The rest of the notice may vary.
  EXPECT_EQ(notifier->notices[0].rfind("Skin damaged: The window cannot be shown: ", 0), 0u)
      << notifier->notices[0];
  EXPECT_NE(notifier->notices[0].find("config_over.bmp"), std::string::npos);
}

TEST_F(MainWindowTest, ApplyWritesAndStaysOpenOkWritesAndHides) {
  Start();
  // Drops the traffic of the connection, so that the count below covers Apply alone.
  TakeLog();
  // Lighting is brought to the front so the test can tell that Apply leaves the current page where
  // it was.
  form->Pages().ShowPage(kPageLighting);
  SetProfileName(session().EditableProfile(0), u"Edited");
  const FunctionRow& copy = CatalogueRow(23);
  std::copy(copy.begin(), copy.end(),
            SlotRow(ProfileSlot(session().EditableProfile(0), 3, 0)).begin());
  Click(*form->Pages().FrameSkin(), Name(names::frame::kApply));
  Settle();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->Pages().CurrentPage(), kPageLighting);
  // The ten entries in the middle are one erase and nine writes for the page of button index 3.
  // The changed name adds no traffic; it is looked for in the saved file instead.
  EXPECT_EQ(TakeLog().size(), 1u + 10u + 1u) << "begin, page 3, end";
  ProfileSet files{};
  LoadProfiles(files, tmp.path() / "config", 0);
  EXPECT_EQ(ProfileName(files[0]), u"Edited") << "saved to the file";

  // Apply has already written everything, so OK finds no difference and sends just the begin and
  // end entries.
  Click(*form->Pages().FrameSkin(), Name(names::frame::kOk));
  Settle();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"2 0000 0", "7 0000 0"}));
}

TEST_F(MainWindowTest, CancelDropsTheEditsWhenTheWindowIsShownAgain) {
  Start();
  SetProfileName(session().EditableProfile(0), u"Unsaved");
  Click(*form->Pages().FrameSkin(), Name(names::frame::kCancel));
  Settle();
  EXPECT_FALSE(form->isVisible());
  // Checked before the window is opened again: the edits go when the window is hidden, not at the
  // next opening.
  EXPECT_EQ(ProfileName(session().Profile(0)), u"Default1") << "dropped with the window";
  TakeLog();
  form->OpenConfiguration();
  Settle();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(ProfileName(session().Profile(0)), u"Default1");
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"1 0000 0"}) << "only the status request";
}

TEST_F(MainWindowTest, ResetAsksFirstAndThenRewritesEveryBlock) {
  Start();
  TakeLog();
  SetProfileName(session().EditableProfile(0), u"Mine");
  // Declined: nothing happens.
  QTimer::singleShot(50, hint.get(),
                     [this] { Click(*hint->Skin(), Name(names::dialog::kCancel)); });
  // This click returns once the question is closed, so the timer with the answer has to be started
  // before it. Started afterwards, it would never get to run.
  Click(*form->Pages().FrameSkin(), Name(names::frame::kReset));
  Settle();
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_EQ(ProfileName(session().Profile(0)), u"Mine");
  // Confirmed: the profile is rebuilt and every block written.
  QTimer::singleShot(50, hint.get(), [this] { Click(*hint->Skin(), Name(names::dialog::kOk)); });
  Click(*form->Pages().FrameSkin(), Name(names::frame::kReset));
  Settle();
  EXPECT_EQ(ProfileName(session().Profile(0)), u"Default1");
  const std::vector<std::string> log = TakeLog();
  // Same length as the full write after a connection. Entry 0 begins, entries 1 and 2 come before
  // the first page erase, entries 3 to 82 start at C000, and entry 83 ends.
  ASSERT_EQ(log.size(), 84u);
  EXPECT_EQ(log[0], "2 0000 0");
  EXPECT_EQ(log[1], "5 BE00 59");
  EXPECT_EQ(log[3], "6 C000 59");
  EXPECT_EQ(log[83], "7 0000 0");
}

TEST_F(MainWindowTest, ProfileTabRefreshesAndKeepsThePageInFront) {
  Start();
  Click(*form->Pages().FrameSkin(), Name(names::frame::kTabLighting));
  EXPECT_EQ(form->Pages().CurrentPage(), kPageLighting);
  // Writes to the record directly, which leaves the caption on the frame as it was. The click on
  // tab 2, session profile 1, has to bring it up to date.
  SetProfileName(session().EditableProfile(1), u"Second");
  Click(*form->Pages().FrameSkin(), Name(names::frame::ProfileTab(2)));
  EXPECT_EQ(pages().ShownProfile(), 1);
  EXPECT_EQ(form->Pages().CurrentPage(), kPageLighting);
  EXPECT_TRUE(form->Pages().FrameSkin()->IsChecked(Name(names::frame::kTabLighting)));
  EXPECT_EQ(form->Pages().FrameSkin()->FindButton(Name(names::frame::ProfileName(2)))->Caption,
            QStringLiteral("Second"));
}

TEST_F(MainWindowTest, UnplugHidesWindowAndTrayAndDisablesConfig) {
  Start();
  ASSERT_TRUE(form->isVisible());
  Unplug();
  EXPECT_FALSE(session().Connected());
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(form->Tray().IconShown());
  EXPECT_FALSE(form->Tray().ConfigAction().isEnabled());
  // A request to show the window is ignored while no mouse is connected.
  form->OnShowRequested();
  EXPECT_FALSE(form->isVisible()) << "nothing to configure without the mouse";
}

TEST_F(MainWindowTest, LinkedApplicationSwitchesTheMouseAndBack) {
  Start(false);
  EXPECT_FALSE(hook->Active()) << "watching starts with the connection";
  Plug();
  ASSERT_TRUE(hook->Active());
  SetProfileExePath(session().EditableProfile(1), u"/usr/bin/game");
  SetProfileName(session().EditableProfile(1), u"Game");
  ASSERT_TRUE(session().SaveProfile(1));
  TakeLog();

  // The path differs from the linked one in upper and lower case, so the match must ignore case.
  // The same 42 comes back in the destroy report below, which ties the two reports together.
  hook->Report(kShellWindowCreated, 42, "/USR/bin/Game");
  EXPECT_EQ(session().ActiveProfile(), 0) << "the switch is queued";
  Pump();
  Settle();
  EXPECT_EQ(session().ActiveProfile(), 1);
  EXPECT_EQ(pages().ShownProfile(), 0) << "the tab shown stays where the user left it";
  EXPECT_EQ(TakeLog().size(), 2u) << "default profiles hold the same device bytes";
  EXPECT_TRUE(hook->Active()) << "restored after the write";

  hook->Report(kShellWindowDestroyed, 42, "/usr/bin/game");
  Pump();
  Settle();
  EXPECT_EQ(session().ActiveProfile(), 0) << "back to the confirmed profile";

  Unplug();
  EXPECT_FALSE(hook->Active());
}

// A switch by application that comes while a question is open waits until
// it is answered: the question keeps the profile it was asked for.
TEST_F(MainWindowTest, ASwitchByApplicationWaitsForAnOpenQuestion) {
  Start();
  SetProfileExePath(session().EditableProfile(1), u"/usr/bin/game");
  ASSERT_TRUE(session().SaveProfile(1));
  form->OpenConfiguration();
  // Starts at a value no profile has, so the check fails if the inner timer never ran.
  int activeWhileOpen = -1;
  QTimer::singleShot(50, form.get(), [&] {
    hook->Report(kShellWindowCreated, 42, "/usr/bin/game");
    // The question stays open for another 400 ms after the report, which gives a switch that did
    // not wait time to show up. Both lambdas may use the locals by reference because the Reset
    // click blocks until the cancel.
    QTimer::singleShot(400, form.get(), [&] {
      activeWhileOpen = session().ActiveProfile();
      Click(*hint->Skin(), Name(names::dialog::kCancel));
    });
  });
  Click(*form->Pages().FrameSkin(), Name(names::frame::kReset));
  EXPECT_EQ(activeWhileOpen, 0) << "nothing switched under the question";
  PumpUntil([&] { return session().ActiveProfile() == 1; }, 3000);
  EXPECT_EQ(session().ActiveProfile(), 1) << "the switch ran once the question closed";
  EXPECT_EQ(pages().ShownProfile(), 0);
}

// Receives the addresses the program asks the desktop to open.
class UrlRecorder : public QObject {
  Q_OBJECT
 public slots:
  // Qt calls this by its name, "Open", through the meta-object system. It therefore has to be a
  // slot in a Q_OBJECT class, and the .moc include at the end of the file supplies the generated
  // code.
  void Open(const QUrl& url) { opened.push_back(url); }

 public:
  std::vector<QUrl> opened;
};

TEST_F(MainWindowTest, OnlineOpensTheConfiguredAddressOnly) {
  UrlRecorder recorder;
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "Open");
  Start(true, true, "https://example.invalid/support");
  SkinSurface& help = *form->Pages().PageSkin(kPageHelp);
  form->Pages().ShowPage(kPageHelp);
  // Another element of the same page is clicked first, to show that a click there does not open
  // the address.
  Click(help, Name(names::help::kSoftwareVersion));
  EXPECT_TRUE(recorder.opened.empty());
  Click(help, Name(names::help::kOnline));
  ASSERT_EQ(recorder.opened.size(), 1u);
  EXPECT_EQ(recorder.opened[0], QUrl(QStringLiteral("https://example.invalid/support")));

  // Ends the first window so that Start can build a second one with another address. The test
  // framework calls TearDown once more after the body.
  TearDown();
  recorder.opened.clear();
  Start(true, true, "");
  form->Pages().ShowPage(kPageHelp);
  Click(*form->Pages().PageSkin(kPageHelp), Name(names::help::kOnline));
  EXPECT_TRUE(recorder.opened.empty()) << "no address, nothing opened";
  // The handler is registered for the whole process, so it is taken back for the tests that run
  // after this one.
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

// The address comes from config.ini: only web pages open, never a local file,
// a program or another scheme's handler.
TEST_F(MainWindowTest, OnlineOpensOnlyWebAddresses) {
  UrlRecorder recorder;
  // Schemes that must not open get a handler too. A wrong open is then recorded here and fails the
  // test, and does not start a program on the desktop.
  const QStringList schemes = {"http", "https", "file", "ftp", "mailto", "javascript", "smb"};
  for (const QString& scheme : schemes) {
    QDesktopServices::setUrlHandler(scheme, &recorder, "Open");
  }
  struct Case {
    const char* address;
    const char* opened;  // null: nothing opens
  };
  // An address without a scheme is taken as http, and an upper-case scheme is accepted and comes
  // out in lower case.
  const Case cases[] = {
      {"http://example.invalid/a", "http://example.invalid/a"},
      {"HTTPS://example.invalid/b", "https://example.invalid/b"},
      {"www.example.invalid", "http://www.example.invalid"},
      {"file:///etc/passwd", nullptr},
      {"/usr/bin/xterm", nullptr},
      {"ftp://example.invalid/c", nullptr},
      {"mailto:support@example.invalid", nullptr},
      {"javascript:alert(1)", nullptr},
      {"smb://server/share", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // On the first pass this runs before any Start, so the fixture has to accept TearDown without
    // a window.
    TearDown();
    recorder.opened.clear();
    Start(true, true, c.address);
    form->Pages().ShowPage(kPageHelp);
    Click(*form->Pages().PageSkin(kPageHelp), Name(names::help::kOnline));
    if (c.opened == nullptr) {
      // The streamed text is evaluated when the expectation fails, so opened[0] is not touched
      // while the list is empty.
      EXPECT_TRUE(recorder.opened.empty()) << recorder.opened[0].toString().toStdString();
    } else {
      ASSERT_EQ(recorder.opened.size(), 1u);
      EXPECT_EQ(recorder.opened[0], QUrl(QString::fromLatin1(c.opened)));
    }
  }
  for (const QString& scheme : schemes) {
    QDesktopServices::unsetUrlHandler(scheme);
  }
}

TEST_F(MainWindowTest, CloseHidesExitEnds) {
  Start();
  form->close();
  Settle();
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(form->ExitMark());
  // The icon can be expected only where the desktop has a tray, hence the second half of the
  // condition.
  EXPECT_TRUE(form->Tray().IconShown() || !QSystemTrayIcon::isSystemTrayAvailable());
  form->OpenConfiguration();
  Settle();
  EXPECT_TRUE(form->isVisible());
  form->ExitProgram();
  EXPECT_TRUE(form->ExitMark());
  EXPECT_FALSE(form->isVisible());
}

// On a desktop without a tray the first close of a run shows the note, over
// the window; ticking "don't show again" keeps it away in later runs.
TEST_F(MainWindowTest, WithoutATrayTheFirstCloseExplainsItself) {
  trayAvailable = false;
  int notes = 0;
  const auto closeWithNote = [&](bool tick) {
    // The note blocks close(), so this timer fires while it is open. If no note opens, the timer
    // may outlast the call: tick is therefore copied, and with the form as context the timer dies
    // with the window.
    QTimer::singleShot(0, form.get(), [&, tick] {
      auto* note = form->findChild<NoTrayNote*>();
      // Without a visible note nothing is counted, which lets the same helper check that no note
      // came up.
      if (note == nullptr || note->Skin() == nullptr || !note->isVisible()) {
        return;
      }
      ++notes;
      EXPECT_TRUE(form->isVisible()) << "the note opens over the window";
      if (tick) {
        Click(*note->Skin(), Name(names::no_tray_note::kDontShowAgain));
      }
      Click(*note->Skin(), Name(names::dialog::kOk));
    });
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->ExitMark());
  };
  const std::filesystem::path settings = tmp.path() / "config.ini";

  Start();
  closeWithNote(false);
  EXPECT_EQ(notes, 1);
  form->OpenConfiguration();
  closeWithNote(false);
  EXPECT_EQ(notes, 1) << "once per run";
  EXPECT_FALSE(NoTrayNoteHidden(settings));

  TearDown();
  // A new run on the same settings file. The box was not ticked before, so the note appears again
  // and the count goes from 1 to 2.
  Start();
  closeWithNote(true);
  EXPECT_EQ(notes, 2);
  EXPECT_TRUE(NoTrayNoteHidden(settings));

  TearDown();
  Start();
  closeWithNote(false);
  EXPECT_EQ(notes, 2) << "not again once ticked";

  TearDown();
  trayAvailable = true;
  // Removes the stored tick, so that the tray alone can be the reason for the note staying away.
  std::filesystem::remove(settings);
  Start();
  closeWithNote(false);
  EXPECT_EQ(notes, 2) << "a desktop with a tray needs no note";
}

}  // namespace
}  // namespace vermio

#include "main_window_test.moc"
