// The program's D-Bus interface on a private session bus (the test runs under
// dbus-run-session): the real vermio-mousectl against the window built
// in-process with the simulated mouse, and the interface against its
// installed introspection data.
#include "app/bus_service.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>
#include <map>
#include <set>

#include "app/main_window_fixture.h"
#include "base/file_io.h"
#include "model/profile_files.h"
#include "platform/bus/bus_names.h"
#include "platform/home/folder_lock.h"
#include "skin/names/dialog_names.h"
#include "skin/names/frame_names.h"
#include "skin/names/lighting_names.h"
#include "skin/names/sensitivity_names.h"
#include "test_support/element_name.h"
#include "test_support/expected_profile.h"
#include "test_support/run_process.h"

namespace vermio {

using testing::Name;

// Collects the signals that come back over the bus.
class SignalCounter final : public QObject {
  Q_OBJECT

 public:
  // Holds the profile numbers in order of arrival, counted from 1 as on the bus, so a test can
  // check both which signals came and how many.
  std::vector<int> profiles;
  QVariantMap properties;  // the latest value of each property announced
  // Both connection signals go into one list, so a test can check their order relative to one
  // another, for example "disconnected" and then "connected 1.05".
  std::vector<std::string> mouse;

  // Listens to the program's signals on the session bus.
  bool Listen() {
    // Call this before the action under test, since the bus does not repeat a signal for a
    // listener that joins later. The chain stops at the first subscription that is refused and
    // returns false. Slots are matched by the text of their signature, so a changed parameter type
    // must be changed in SLOT() as well.
    QDBusConnection c = QDBusConnection::sessionBus();
    const QString service = QString::fromLatin1(bus::kServiceName);
    const QString path = QString::fromLatin1(bus::kObjectPath);
    const QString iface = QString::fromLatin1(bus::kInterfaceName);
    return c.connect(service, path, iface, QStringLiteral("ProfileChanged"), this,
                     SLOT(Changed(int))) &&
           c.connect(service, path, iface, QStringLiteral("MouseConnected"), this,
                     SLOT(Connected(QString))) &&
           c.connect(service, path, iface, QStringLiteral("MouseDisconnected"), this,
                     SLOT(Disconnected())) &&
           c.connect(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                     QStringLiteral("PropertiesChanged"), this,
                     SLOT(PropertiesChanged(QString, QVariantMap, QStringList)));
  }

 public slots:
  void Changed(int profile) { profiles.push_back(profile); }
  void Connected(const QString& firmware) {
    mouse.push_back("connected " + firmware.toStdString());
  }
  void Disconnected() { mouse.push_back("disconnected"); }
  void PropertiesChanged(const QString&, const QVariantMap& changed, const QStringList&) {
    // Inserting under an existing key replaces the value, so after several announcements the map
    // holds the last one. Names announced without a value, the third argument, are not recorded.
    for (auto it = changed.begin(); it != changed.end(); ++it) {
      properties.insert(it.key(), it.value());
    }
  }
};

namespace {

using testing::ProcessResult;

class BusServiceTest : public MainWindowTest {
 protected:
  std::unique_ptr<BusService> bus;

  // Puts the window, the simulated mouse and the service into one process and thread. The arrival
  // of the mouse has already produced commands; taking the log here leaves it to the commands a
  // test causes itself.
  void StartServing(bool plugged = true) {
    Start(plugged);
    bus = std::make_unique<BusService>(form->Session(), QDBusConnection::sessionBus());
    ASSERT_TRUE(bus->Register());
    TakeLog();
  }

  void TearDown() override {
    // The service was built on the window's session, so it has to go before the base class takes
    // the window down. Resetting it a second time does no harm when a test has already done so.
    bus.reset();
    MainWindowTest::TearDown();
  }

  // Returns with the tool running and does not wait for its end, because the tool needs answers
  // from this very thread. Pass the pointer to Finish, which collects the result; until then the
  // window owns the process.
  QProcess* StartTool(const QStringList& args, bool withBus = true) {
    auto* tool = new QProcess(form.get());
    if (!withBus) {
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      // Without this variable the tool cannot find the private session bus the service is
      // registered on, while --home still points it at the same folder.
      environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
      tool->setProcessEnvironment(environment);
    }
    tool->setProgram(QStringLiteral(VERMIO_MOUSECTL));
    tool->setArguments(
        QStringList{QStringLiteral("--home"), QString::fromStdString(tmp.path().string())} + args);
    tool->start();
    EXPECT_TRUE(tool->waitForStarted());
    return tool;
  }

  // The event loop runs while the tool waits for the program's answer.
  ProcessResult Finish(QProcess* tool) {
    // A tool that ended during an earlier event loop has already sent its finished signal. Waiting
    // for that signal here would then last until the time limit, so the loop is entered just for a
    // process that still runs.
    if (tool->state() != QProcess::NotRunning) {
      QEventLoop loop;
      QObject::connect(tool, &QProcess::finished, &loop, &QEventLoop::quit);
      // Ends the wait after 60 seconds so that a stuck tool fails the test instead of hanging it.
      // The loop is the timer's context, so a timer still pending when the loop goes out of scope
      // is dropped with it.
      QTimer::singleShot(60000, &loop, &QEventLoop::quit);
      loop.exec();
    }
    EXPECT_EQ(tool->state(), QProcess::NotRunning) << "the tool did not end";
    ProcessResult result{tool->exitCode(), tool->readAllStandardOutput().toStdString(),
                         tool->readAllStandardError().toStdString()};
    // The output has been copied by now. The pointer must not be used after Finish returns, as the
    // next pass of the event loop may delete the process.
    tool->deleteLater();
    return result;
  }

  ProcessResult Tool(const QStringList& args) { return Finish(StartTool(args)); }

  // The 60 bytes at the start of the simulated memory are the header block that the log shows as
  // two writes: 59 bytes at BE00 and 1 byte at BE3B, where 0xBE00 + 59 = 0xBE3B.
  std::vector<std::uint8_t> MouseHeader() {
    const SimMemory& memory = sim->Firmware().memory();
    return {memory.begin(), memory.begin() + 60};
  }
};

TEST_F(BusServiceTest, SetOnTheActiveProfileGoesThroughTheProgram) {
  StartServing();
  SignalCounter counter;
  ASSERT_TRUE(counter.Listen());
  form->Pages().ShowPage(kPageSensitivity);
  SkinSurface& page = *form->Pages().PageSkin(kPageSensitivity);
  // Fixes the starting point: at 500 Hz the page cannot pass the later check for 250 Hz by having
  // shown it all along.
  ASSERT_TRUE(page.IsChecked(Name(names::sensitivity::k500Hz)));

  const ProcessResult r =
      Tool({QStringLiteral("set"), QStringLiteral("1"), QStringLiteral("report-rate=250")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The program wrote the header block alone: begin, 59 + 1 bytes, end.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"2 0000 0", "5 BE00 59", "5 BE3B 1", "7 0000 0"}));
  // Starts from the whole expected default header and changes two bytes, so the comparison also
  // proves that no other setting moved.
  std::vector<std::uint8_t> header(testing::kExpectedPreparedDefaultHeader.begin(),
                                   testing::kExpectedPreparedDefaultHeader.end());
  // 1000 / 250 = 4 ms, where the default of 500 Hz gives 2 ms. The byte grows by 2, and so does
  // the checksum: 0x93AC becomes 0x93AE, which changes its low byte alone.
  header[0] = 0x04;   // 4 ms between reports
  header[58] = 0xAE;  // checksum 0x93AC + 2
  EXPECT_EQ(MouseHeader(), header);
  EXPECT_TRUE(page.IsChecked(Name(names::sensitivity::k250Hz))) << "the page shows the new rate";
  const auto file = ReadFileBytes(tmp.path() / "config" / "Default1.pro", 20000);
  ASSERT_TRUE(file);
  // The same interval byte has to reach the saved profile file too, not just the mouse.
  EXPECT_EQ((*file)[9900], 0x04);
  // The tool may end before the signal has come back to this process, and the signal is delivered
  // only while the event loop runs.
  PumpUntil([&counter] { return !counter.profiles.empty(); });
  EXPECT_EQ(counter.profiles, std::vector<int>{1});

  // get and status go through the program too.
  EXPECT_EQ(Tool({QStringLiteral("get"), QStringLiteral("report-rate")}).out, "report-rate=250\n");
  const ProcessResult status = Tool({QStringLiteral("status")});
  // Searching backwards from position 0 can match at the start alone, so this checks the first two
  // lines and leaves the rest of the output free.
  EXPECT_EQ(status.out.rfind("Report rate: 250 Hz (interval 4 ms)\nDPI stage: 3\n", 0), 0u)
      << status.out << status.err;
  // Both queries together cost one command and no begin or end of a write: reading settings must
  // not change the mouse.
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"1 0000 0"});
}

// A script's activation writes the profile; the window's tab stays where the
// user left it.
TEST_F(BusServiceTest, ActivateWritesTheProfileAndLeavesTheTabShown) {
  StartServing();
  SignalCounter counter;
  ASSERT_TRUE(counter.Listen());
  ProcessResult r = Tool({QStringLiteral("set"), QStringLiteral("3"), QStringLiteral("light=off"),
                          QStringLiteral("name=Night")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(TakeLog().empty()) << "profile 3 is not active: saved only";
  EXPECT_EQ(form->Pages().FrameSkin()->FindButton(Name(names::frame::ProfileName(3)))->Caption,
            QStringLiteral("Night"));

  r = Tool({QStringLiteral("activate"), QStringLiteral("3")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Profile 3 (Night) written to the mouse.\n");
  // Profile 3 differs from what the mouse holds in header settings alone, so activating it sends
  // the header block and none of the button pages.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"2 0000 0", "5 BE00 59", "5 BE3B 1", "7 0000 0"}));
  EXPECT_EQ(MouseHeader()[4], 0x00) << "the light is off";
  // The file counts profiles from 0 while the tool and the bus count from 1, so profile 3 is
  // stored as CurrentProfile=2.
  EXPECT_EQ(ReadFileText(tmp.path() / "config.ini").value_or(""),
            "[Setting]\r\nVID=3A41\r\nPID=5234\r\nCurrentProfile=2\r\n");
  // Tab 1 and shown profile 0 are the same profile in the two ways of counting; the active profile
  // has moved on to 3 without them.
  EXPECT_TRUE(form->Pages().FrameSkin()->IsChecked(Name(names::frame::ProfileTab(1))));
  EXPECT_EQ(form->Pages().ShownProfile(), 0);
  QDBusInterface remote(QString::fromLatin1(bus::kServiceName),
                        QString::fromLatin1(bus::kObjectPath),
                        QString::fromLatin1(bus::kInterfaceName));
  EXPECT_EQ(remote.property("ActiveProfile").toInt(), 3);
  // The property change and ProfileChanged are separate signals, so the wait covers both. The
  // checks that follow are still needed for the case where the wait runs out of time.
  PumpUntil([&counter] {
    return counter.properties.value(QStringLiteral("ActiveProfile")).toInt() == 3 &&
           !counter.profiles.empty();
  });
  EXPECT_EQ(counter.properties.value(QStringLiteral("ActiveProfile")).toInt(), 3);
  EXPECT_EQ(counter.profiles, (std::vector<int>{3}))
      << "set saved profile 3; activate changed no file";
}

TEST_F(BusServiceTest, RefusalsAndAMissingMouseAreErrorsOfTheTool) {
  StartServing();
  SignalCounter counter;
  ASSERT_TRUE(counter.Listen());
  // The tool's exit status tells the two kinds of failure apart: 2 for a value that is refused, as
  // here, and 1 for a request that could not be carried out, as with the unplugged mouse below.
  ProcessResult r =
      Tool({QStringLiteral("set"), QStringLiteral("1"), QStringLiteral("report-rate=3")});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("report-rate=3: one of 125, 250, 500, 1000"), std::string::npos) << r.err;
  // The refused value must be stopped before anything is sent, so not even the beginning of a
  // write may show up in the log.
  EXPECT_TRUE(TakeLog().empty());

  Unplug();
  r = Tool({QStringLiteral("activate"), QStringLiteral("2")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("the mouse is not connected"), std::string::npos) << r.err;
  // The failed activation left profile 1 active. That is why this change to profile 1 is the one
  // the mouse has to receive on its return.
  r = Tool({QStringLiteral("set"), QStringLiteral("1"), QStringLiteral("light.speed=1")});
  EXPECT_EQ(r.exitCode, 0) << "saved; the mouse receives it when it comes back";
  EXPECT_EQ(Tool({QStringLiteral("get"), QStringLiteral("1"), QStringLiteral("light.speed")}).out,
            "light.speed=1\n");
  sim->Plug();
  // Two entries mean that both the loss and the return were signalled. The firmware version is
  // awaited as well, since it arrives as a property change and not with those signals.
  PumpUntil([&counter] {
    return counter.mouse.size() >= 2 &&
           counter.properties.value(QStringLiteral("FirmwareVersion")).toString() ==
               QStringLiteral("1.05");
  });
  EXPECT_EQ(MouseHeader()[3], 0x01) << "written on the next connection";
  EXPECT_EQ(counter.mouse, (std::vector<std::string>{"disconnected", "connected 1.05"}));
  EXPECT_TRUE(counter.properties.value(QStringLiteral("Connected")).toBool());
  EXPECT_EQ(counter.properties.value(QStringLiteral("FirmwareVersion")).toString(),
            QStringLiteral("1.05"));
}

// A write that fails part-way is an error of the tool with the program's
// message; the page it left unknown is sent again by the next change, also
// while the window is hidden and its profiles come from the files again.
TEST_F(BusServiceTest, AFailedWriteIsReportedAndResentLater) {
  // The arrival takes 158 commands; the change below is begin-write, page
  // 2's erase and its first write: the second write of page 2 is command 162.
  faults = {{SimFaultKind::NoAck, 162}};
  // Limits how long the program waits for the acknowledgement that never comes, and so how long
  // the failing write takes.
  ackTimeout = std::chrono::milliseconds(300);
  StartServing();
  // Closing hides the window but leaves the program and its bus service running, which is the
  // state the rest of the test needs.
  form->close();
  Settle();
  ASSERT_FALSE(form->isVisible());
  ProcessResult r =
      Tool({QStringLiteral("set"), QStringLiteral("1"), QStringLiteral("button.3=Copy")});
  EXPECT_EQ(r.exitCode, 1);
  // The window's plain words for the failure, then the command that failed.
  EXPECT_NE(r.err.find("writing the change to the mouse failed: The mouse stopped answering while "
                       "the settings of button 3 were being written."),
            std::string::npos)
      << r.err;
  // The bracket is laid out like a log entry: command, address, number of bytes. Page 2 starts at
  // C400 and is written in pieces of 59 bytes, so the second piece lies at 0xC400 + 59 = 0xC43B.
  EXPECT_NE(r.err.find("(command 4 C43B 59: no acknowledgement)"), std::string::npos) << r.err;
  EXPECT_TRUE(form->OutOfStep()) << "the tray says the mouse is out of step";
  // Drops the commands of the failed write, so that the count below covers the second change
  // alone.
  TakeLog();
  r = Tool({QStringLiteral("set"), QStringLiteral("1"), QStringLiteral("light.speed=1")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> log = TakeLog();
  // Light speed belongs to the header, so page 2 is in this write purely because its earlier write
  // failed. Its ten commands are one erase and nine writes: 512 bytes in pieces of 59 make eight
  // full pieces, 472 bytes, and a last one of 40.
  ASSERT_EQ(log.size(), 1u + 2u + 10u + 1u) << "begin, header, page 2, end";
  EXPECT_EQ(log[3], "6 C400 59");
  const SimMemory& memory = sim->Firmware().memory();
  // The memory holds the 60 header bytes and then pages of 512. Button 3 has page 2, counted from
  // 0, so the byte is at 60 + 1024 + 1 = 1085.
  EXPECT_EQ(memory[60 + 2 * 512 + 1], 36) << "page 2 holds Copy (caption 36)";
  EXPECT_FALSE(form->OutOfStep()) << "the mouse is in step again";
}

// A request that arrives while the program writes waits for the write.
TEST_F(BusServiceTest, RequestsDuringAWriteWaitTheirTurn) {
  // Slows the simulated mouse: 84 commands of 25 ms make a write of about 2.1 seconds, long enough
  // for a second tool to start and send its request in the meantime.
  latency = std::chrono::milliseconds(25);
  StartServing();
  QProcess* rewrite =
      StartTool({QStringLiteral("apply"), QStringLiteral("1"), QStringLiteral("--force")});
  // The second tool starts once the forced write (84 commands of 25 ms each)
  // is under way, from inside its waits.
  QProcess* change = nullptr;
  QTimer watch;
  // The timer fires inside the event loop that the program runs between commands. It repeats every
  // 10 ms, so the null check keeps it from starting a second tool twice.
  QObject::connect(&watch, &QTimer::timeout, form.get(), [&] {
    if (change == nullptr && form->Session().Busy() && sim->CommandLog().size() >= 8) {
      change =
          StartTool({QStringLiteral("set"), QStringLiteral("1"), QStringLiteral("light.speed=2")});
    }
  });
  watch.start(10);
  const ProcessResult first = Finish(rewrite);
  watch.stop();
  // If the forced write ended before the timer caught it, no request has waited and the checks
  // below would prove nothing.
  ASSERT_NE(change, nullptr);
  const ProcessResult second = Finish(change);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(second.exitCode, 0) << second.err;
  const std::vector<std::string> log = TakeLog();
  // The exact total shows that neither request was dropped, merged with the other or sent twice.
  ASSERT_EQ(log.size(), 84u + 4u);
  EXPECT_EQ(log[83], "7 0000 0") << "the whole forced write came first";
  // The waiting change adds its own complete write of the header. The pages just sent by the
  // forced write are not sent again.
  EXPECT_EQ((std::vector<std::string>(log.begin() + 84, log.end())),
            (std::vector<std::string>{"2 0000 0", "5 BE00 59", "5 BE3B 1", "7 0000 0"}));
  EXPECT_EQ(MouseHeader()[3], 0x02);
}

// Requests from one client run in the order they came, reads included: a
// GetProfile sent behind a SetProfileValues, both while a write runs, answers
// with the change.
TEST_F(BusServiceTest, AReadQueuedBehindAChangeAnswersWithIt) {
  latency = std::chrono::milliseconds(25);
  StartServing();
  // A connection of its own sends the calls through the bus like a foreign client. The shared
  // session connection is the one the service is registered on, and Qt would deliver calls on it
  // inside the process.
  QDBusConnection client =
      QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("ordered-client"));
  ASSERT_TRUE(client.isConnected());
  // Plain messages: an interface object would ask this same thread for the
  // introspection data and wait for itself.
  const auto call = [&client](const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(bus::kServiceName), QString::fromLatin1(bus::kObjectPath),
        QString::fromLatin1(bus::kInterfaceName), method);
    message.setArguments(arguments);
    // Returns at once with a pending reply. A blocking call would hold up the thread that has to
    // answer it.
    return client.asyncCall(message);
  };
  QProcess* rewrite =
      StartTool({QStringLiteral("apply"), QStringLiteral("1"), QStringLiteral("--force")});
  // Both calls go out from inside the forced write's waits.
  std::optional<QDBusPendingCall> set;
  std::optional<QDBusPendingCall> get;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, form.get(), [&] {
    if (!set && form->Session().Busy() && sim->CommandLog().size() >= 8) {
      // Sent first, and the read right behind it in the same callback. The bus keeps the order of
      // messages from one sender, so any swap would have to happen in the program.
      set = call(QStringLiteral("SetProfileValues"),
                 {2, QVariantMap{{QStringLiteral("light.speed"), QVariant::fromValue(qint64{1})}}});
      get = call(QStringLiteral("GetProfile"), {2});
    }
  });
  watch.start(10);
  EXPECT_EQ(Finish(rewrite).exitCode, 0);
  watch.stop();
  ASSERT_TRUE(set && get);
  // Waits for both replies, since the end of the forced write says nothing about the requests
  // queued behind it.
  PumpUntil([&] { return set->isFinished() && get->isFinished(); }, 30000);
  ASSERT_TRUE(get->isFinished());
  EXPECT_FALSE(set->isError()) << set->error().message().toStdString();
  // The typed reply is invalid both for an error and for an answer of another type, so the check
  // below it covers the signature too.
  const QDBusReply<QVariantMap> reply(*get);
  ASSERT_TRUE(reply.isValid()) << reply.error().message().toStdString();
  EXPECT_EQ(reply.value().value(QStringLiteral("light.speed")).toInt(), 1);
  // The name stands for this connection in the whole process until it is given up, so a later
  // connection under the same name would get this one back.
  QDBusConnection::disconnectFromBus(QStringLiteral("ordered-client"));
}

// A question belongs to the profile it was asked for: a script that makes
// another profile active while the Reset question is open waits until it is
// answered, and the reset goes to the profile shown when it was asked.
TEST_F(BusServiceTest, AResetQuestionKeepsItsProfileWhileAScriptActivatesAnother) {
  StartServing();
  // Both profiles get names that differ from the defaults, so a reset is visible in whichever
  // profile it hits.
  for (int p : {0, 1}) {
    SetProfileName(form->Session().EditableProfile(p), p == 0 ? u"First" : u"Second");
    ASSERT_TRUE(form->Session().SaveProfile(p));
  }
  form->OpenConfiguration();
  Settle();
  ASSERT_EQ(form->Pages().ShownProfile(), 0);
  QProcess* activate = nullptr;
  bool answered = false;
  bool requestWaited = false;
  QElapsedTimer sinceStarted;
  QTimer watch;
  // The click on Reset further down does not return until the question is answered. This callback
  // therefore does the rest from inside the question: it starts the script on one tick and answers
  // on a later one.
  QObject::connect(&watch, &QTimer::timeout, form.get(), [&] {
    if (hint->Skin() == nullptr || answered) {
      return;  // the question is not up yet
    }
    if (activate == nullptr) {
      activate = StartTool({QStringLiteral("activate"), QStringLiteral("2")});
      sinceStarted.start();
    } else if (form->Session().HasHeldRequests() || sinceStarted.elapsed() > 5000) {
      // Has to be read before the click, because the answer releases the waiting request. If
      // nothing was held after 5 seconds the question is answered all the same, and the test fails
      // on this value instead of hanging.
      requestWaited = form->Session().HasHeldRequests();
      answered = true;
      Click(*hint->Skin(), Name(names::dialog::kOk));  // RESET
    }
  });
  watch.start(20);
  Click(*form->Pages().FrameSkin(), Name(names::frame::kReset));
  watch.stop();
  ASSERT_TRUE(answered);
  EXPECT_TRUE(requestWaited) << "the script's request did not wait for the question";
  ASSERT_NE(activate, nullptr);
  // The request was held while the question was open, so the tool may still be waiting for its
  // answer here.
  const ProcessResult r = Finish(activate);
  EXPECT_EQ(r.exitCode, 0) << r.err;

  ProfileSet saved{};
  // Reads the files afresh, so the names checked are the saved ones and not what the session has
  // in memory.
  LoadProfiles(saved, tmp.path() / "config", -1);
  EXPECT_EQ(ProfileName(saved[0]), u"Default1") << "the profile the question was for";
  EXPECT_EQ(ProfileName(saved[1]), u"Second") << "the script's profile is not reset";
  // The script asked for profile 2 on the tool's count from 1, which is 1 in the session.
  EXPECT_EQ(form->Session().ActiveProfile(), 1) << "the script's request ran after the answer";
}

// Methods and signals with the types of their inputs, then of their outputs
// (Qt lists an output before the inputs; the order within each direction is
// what the signature is), and properties with type and access.
std::set<std::string> Members(const QString& xml) {
  std::set<std::string> members;
  QXmlStreamReader reader(xml);
  // Decided anew at the start of each interface element. This leaves out the standard D-Bus
  // interfaces that a running object describes next to its own.
  bool ours = false;
  std::string member, ins, outs;
  while (!reader.atEnd()) {
    reader.readNext();
    const QString element = reader.name().toString();
    const QXmlStreamAttributes a = reader.attributes();
    const std::string name = a.value(QLatin1String("name")).toString().toStdString();
    const std::string type = a.value(QLatin1String("type")).toString().toStdString();
    const bool isMember = element == QLatin1String("method") || element == QLatin1String("signal");
    if (reader.isStartElement() && element == QLatin1String("interface")) {
      ours = name == bus::kInterfaceName;
    } else if (!ours) {
      continue;
    } else if (reader.isStartElement() && isMember) {
      // An end tag carries no attributes, so the name is kept from the start tag until the member
      // is complete.
      member = element.toStdString() + " " + name;
      ins.clear();
      outs.clear();
    } else if (reader.isStartElement() && element == QLatin1String("arg")) {
      (a.value(QLatin1String("direction")) == QLatin1String("in") ? ins : outs) +=
          (a.value(QLatin1String("direction")) == QLatin1String("in") ? " in:" : " out:") + type;
    } else if (reader.isEndElement() && isMember) {
      // The arguments are nested in the member, so its text is complete only at the end tag. A
      // member without arguments gets there with both lists empty, as in "signal
      // MouseDisconnected". An argument that is not marked "in" counts as an output.
      members.insert(member + ins + outs);
    } else if (reader.isStartElement() && element == QLatin1String("property")) {
      members.insert("property " + name + " " + type + " " +
                     a.value(QLatin1String("access")).toString().toStdString());
    }
  }
  // The reader also stops at malformed XML. Without this check the members found up to that point
  // would pass for the full list.
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  return members;
}

// The program owns its files: a tool that cannot reach it (no session bus
// where it runs) neither writes the files behind its back nor talks to the
// mouse beside it, and says what to do instead.
TEST_F(BusServiceTest, AToolThatCannotReachTheProgramChangesNothing) {
  StartServing();
  // The window runs inside the test, so the owner of the folder is the test's own process.
  EXPECT_EQ(FolderOwner(tmp.path()), ::getpid());
  const auto before = ReadFileBytes(tmp.path() / "config" / "Default1.pro", 20000);
  // A change, an activation and a plain query: even the query is refused, since it too would need
  // the mouse.
  for (const QStringList& args :
       {QStringList{QStringLiteral("set"), QStringLiteral("1"), QStringLiteral("name=Behind")},
        QStringList{QStringLiteral("activate"), QStringLiteral("2")},
        QStringList{QStringLiteral("status")}}) {
    const ProcessResult r = Finish(StartTool(args, false));
    EXPECT_EQ(r.exitCode, 1) << args.join(QLatin1Char(' ')).toStdString();
    EXPECT_NE(r.err.find("owns the files in " + tmp.path().string() +
                         " but cannot be reached over D-Bus"),
              std::string::npos)
        << r.err;
  }
  EXPECT_EQ(ReadFileBytes(tmp.path() / "config" / "Default1.pro", 20000), before);
  EXPECT_TRUE(TakeLog().empty()) << "the mouse heard nothing from the tool";
  EXPECT_EQ(form->Session().ActiveProfile(), 0);

  // Once the program is gone, the tool works on the files itself.
  bus.reset();
  // The service goes first, as in TearDown. The folder has no owner once the window is gone, which
  // the next check confirms.
  hint.reset();
  form.reset();
  EXPECT_EQ(FolderOwner(tmp.path()), std::nullopt);
  ProcessResult r;
  {
    // There is no window left to own the process, so it lives in this block. Blocking in
    // waitForFinished is fine now, because this thread no longer has any request to answer.
    QProcess tool;
    tool.setProgram(QStringLiteral(VERMIO_MOUSECTL));
    tool.setArguments({QStringLiteral("--home"), QString::fromStdString(tmp.path().string()),
                       QStringLiteral("set"), QStringLiteral("2"), QStringLiteral("name=Later")});
    tool.start();
    ASSERT_TRUE(tool.waitForFinished(30000));
    r = {tool.exitCode(), tool.readAllStandardOutput().toStdString(),
         tool.readAllStandardError().toStdString()};
  }
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(BusServiceTest, TheInstalledIntrospectionDescribesTheInterface) {
  StartServing();
  QFile installed(QStringLiteral(VERMIO_DBUS_XML));
  ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
  const std::set<std::string> documented = Members(QString::fromUtf8(installed.readAll()));
  // A fixed count keeps the comparison below from passing on two empty or equally shortened sets.
  // It has to follow when a member is added to the interface.
  EXPECT_EQ(documented.size(), 15u);
  EXPECT_TRUE(documented.contains("method GetProfile in:i out:a{sv}"));
  EXPECT_TRUE(documented.contains("signal MouseDisconnected"));
  EXPECT_TRUE(documented.contains("property ConfigFolder s read"));

  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(bus::kServiceName), QString::fromLatin1(bus::kObjectPath),
      QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
  // The service is registered on this same connection, so Qt delivers the call inside the process
  // and the blocking call does not wait for itself.
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  // Equality works in both directions: a member that is in the file but not in the program fails,
  // and so does the reverse.
  EXPECT_EQ(Members(reply.arguments().at(0).toString()), documented);
}

TEST_F(BusServiceTest, GetProfileAndListFunctionsAnswerOverTheBus) {
  StartServing();
  QDBusInterface remote(QString::fromLatin1(bus::kServiceName),
                        QString::fromLatin1(bus::kObjectPath),
                        QString::fromLatin1(bus::kInterfaceName));
  const QDBusMessage profile = remote.call(QStringLiteral("GetProfile"), 2);
  ASSERT_EQ(profile.type(), QDBusMessage::ReplyMessage) << profile.errorMessage().toStdString();
  // A map from the bus arrives as a packed argument, and qdbus_cast unpacks it into a real map.
  const QVariantMap settings = qdbus_cast<QVariantMap>(profile.arguments().at(0));
  EXPECT_EQ(settings.value(QStringLiteral("name")).toString(), QStringLiteral("Default2"));
  // Checks the type itself, because toBool() would also accept a text or a number.
  EXPECT_EQ(settings.value(QStringLiteral("light")).metaType().id(), QMetaType::Bool);
  EXPECT_EQ(settings.value(QStringLiteral("report-rate")).toInt(), 500);
  EXPECT_EQ(settings.size(), 37);

  // The call must come back as an error with the program's own error name, not as the settings of
  // some other profile.
  const QDBusMessage bad = remote.call(QStringLiteral("GetProfile"), 6);
  EXPECT_EQ(bad.errorName().toStdString(), bus::kErrorInvalidValue);
  const QDBusMessage wrongType =
      remote.call(QStringLiteral("SetProfileValues"), 1,
                  QVariantMap{{QStringLiteral("light"), QVariant::fromValue(3.5)}});
  EXPECT_EQ(wrongType.errorName().toStdString(), bus::kErrorInvalidValue);
  // The speed is a plain int here, while the queued-read test sends it as qint64, so both widths
  // have to be accepted.
  const QDBusMessage typed = remote.call(
      QStringLiteral("SetProfileValues"), 2,
      QVariantMap{{QStringLiteral("light"), false}, {QStringLiteral("light.speed"), 3}});
  EXPECT_EQ(typed.type(), QDBusMessage::ReplyMessage) << typed.errorMessage().toStdString();

  const QDBusMessage functions = remote.call(QStringLiteral("ListFunctions"));
  ASSERT_EQ(functions.type(), QDBusMessage::ReplyMessage);
  const QList<BusFunction> list = qdbus_cast<QList<BusFunction>>(functions.arguments().at(0));
  // Stops the test on a wrong size, so that front() below is never called on an empty list.
  ASSERT_EQ(list.size(), 59);
  EXPECT_EQ(list.front().name, QStringLiteral("Left Click"));
  EXPECT_TRUE(list.front().menu);
}

}  // namespace
}  // namespace vermio

#include "bus_service_test.moc"
