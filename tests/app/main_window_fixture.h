// The main window built in-process on the default skin set, with the
// simulated mouse plugged in (or not) and a fake watcher of linked
// applications.
#pragma once

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "base/bytes.h"
#include "sim/sim_mouse.h"
#include "skin/names/dialog_names.h"
#include "test_support/element_name.h"
#include "test_support/fake_shell_hook.h"
#include "test_support/temp_dir.h"

namespace vermio {

using testing::Name;

// A completed click on the named element, through the skin's pointer handling.
inline void Click(SkinSurface& skin, const QString& name) {
  SkinElement* button = skin.FindButton(name);
  ASSERT_NE(button, nullptr) << name.toStdString();
  const QPoint c = button->Main.Rect.Centre();
  skin.ProcessPointer(c.x(), c.y(), true, true);
  skin.ProcessPointer(c.x(), c.y(), false, true);
}

using testing::FakeShellHook;

// Desktop notifications, recorded.
class FakeNotifier final : public DesktopNotifier {
 public:
  bool Notify(const std::string& title, const std::string& body) override {
    notices.push_back(title + ": " + body);
    return available;
  }
  bool available = true;
  std::vector<std::string> notices;
};

// A skinned message as the user saw it: the window title and the two
// captions the dialog filled.
struct ShownMessage {
  QString title;
  QString message;
  QString note;
  bool windowVisible = false;  // the main window was on screen behind it
};

class MainWindowTest : public ::testing::Test {
 protected:
  TempDir tmp;
  SimMouse* sim = nullptr;
  FakeShellHook* hook = nullptr;
  FakeNotifier* notifier = nullptr;
  std::unique_ptr<MainWindow> form;
  std::unique_ptr<SkinMessageDialog> hint;
  // How long the simulated mouse takes for each reply, and its faults, by
  // command number, for the next Start.
  std::chrono::microseconds latency{0};
  std::vector<SimFault> faults;
  // Every message dialog with words ("Message") that opened, each closed with
  // its OK as soon as it was up.
  std::vector<ShownMessage> shown;
  QTimer messageWatch;
  bool trayAvailable = true;
  std::chrono::milliseconds ackTimeout{100};
  // Where the program's skins and icons come from, for the next Start.
  std::filesystem::path dataDir = VERMIO_DATA_FOLDER;

  void Start(bool plugged = true, bool showOnArrival = true, std::string www = {}) {
    MainWindowSetup setup;
    setup.folders.settingsDir = tmp.path();
    setup.folders.dataDir = dataDir;
    setup.settings.vid = kDefaultVid;
    setup.settings.pid = kDefaultPid;
    setup.showOnArrival = showOnArrival;
    setup.settings.wwwLink = std::move(www);
    SimOptions options;
    options.vid = kDefaultVid;
    options.pid = kDefaultPid;
    options.startUnplugged = !plugged;
    options.latency = latency;
    options.faults = faults;
    auto owned = std::make_unique<SimMouse>(options);
    sim = owned.get();
    setup.controller = std::move(owned);
    setup.pointer = MakeNullPointerSettings();
    auto ownedHook = std::make_unique<FakeShellHook>();
    hook = ownedHook.get();
    setup.shellHook = std::move(ownedHook);
    auto ownedNotifier = std::make_unique<FakeNotifier>();
    notifier = ownedNotifier.get();
    setup.notifier = std::move(ownedNotifier);
    setup.trayAvailable = [this] { return trayAvailable; };
    // Short waits for acknowledgements, so that lost ones cost little.
    setup.ackTimeout = ackTimeout;
    form = std::make_unique<MainWindow>(std::move(setup));
    ASSERT_TRUE(form->StartedOk());
    hint = std::make_unique<SkinMessageDialog>(form.get(), form->SkinFolder());
    form->SetMessageDialog(hint.get());
    messageWatch.start();
    if (plugged) {
      // The arrival's sequence, and the window shown on it.
      PumpUntil([this] { return session().Connected() && !session().Busy(); });
      Pump(20);
    }
  }

  MouseSession& session() { return form->Session(); }
  PageStack& pages() { return form->Pages(); }

  // Until every request the window or a test started has ended, and what
  // followed from them (messages, the window hiding) has run.
  void Settle() {
    PumpUntil([this] { return !session().Busy(); });
    Pump(20);
  }

  // Pulls the mouse out or plugs it in, and waits until the window heard of
  // it (and, plugged in, the arrival's sequence has ended).
  void Unplug() {
    sim->Unplug();
    PumpUntil([this] { return !session().Connected(); });
    Pump(20);
  }
  void Plug() {
    sim->Plug();
    PumpUntil([this] { return session().Connected() && !session().Busy(); });
    Pump(20);
  }

  // A window of the application linked to profile p appears (the profile is
  // linked to it first, as the profile dialog and Apply would), and the
  // switch it calls for runs to its end.
  void SwitchByApplication(int p) {
    const std::string path = "/usr/bin/linked" + std::to_string(p);
    SetProfileExePath(session().EditableProfile(p), Utf8ToUtf16(path));
    ASSERT_TRUE(session().SaveProfile(p));
    hook->Report(kShellWindowCreated, static_cast<ShellWindowHandle>(0x100 + p), path);
    Pump();
    Settle();
  }

  MainWindowTest() {
    messageWatch.setInterval(20);
    QObject::connect(&messageWatch, &QTimer::timeout, [this] { AnswerMessage(); });
  }

  void AnswerMessage() {
    if (!hint || !hint->isVisible() || hint->Skin() == nullptr) {
      return;
    }
    SkinSurface& skin = *hint->Skin();
    // A dialog without the captions is one the test answers itself.
    const SkinElement* message = skin.FindOptionalButton(Name(names::dialog::kMessage));
    const SkinElement* note = skin.FindOptionalButton(Name(names::dialog::kMessageNote));
    if (message == nullptr || note == nullptr) {
      return;
    }
    shown.push_back({hint->windowTitle(), message->Caption, note->Caption, form->isVisible()});
    Click(skin, Name(names::dialog::kOk));
  }

  void TearDown() override {
    messageWatch.stop();
    hint.reset();
    form.reset();
  }

  std::vector<std::string> TakeLog() {
    std::vector<std::string> log = sim->CommandLog();
    sim->ClearCommandLog();
    return log;
  }

  // Lets queued device events arrive.
  void Pump(int ms = 50) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }

  // Runs the event loop until done() holds or maxMs have passed, for what
  // arrives from another process (signals over the bus) at its own pace.
  void PumpUntil(const std::function<bool()>& done, int maxMs = 10000) {
    for (int waited = 0; waited < maxMs && !done(); waited += 20) {
      Pump(20);
    }
  }
};

}  // namespace vermio
