// A stand-in for a second start of the program, driven by the single-instance
// tests. One word selects the role:
//   serve          take the lock and serve; print "show" or "close" for each
//                  request, and end with 0 on a close request
//   serve-stuck    take the lock and listen, but never handle a request
//   show           send a show request
//   destroy MS     ask the serving instance to close, waiting MS milliseconds
// The outcome is one line on stdout; debug lines go to stderr.
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/log.h"
#include "platform/instance/single_instance.h"

namespace {

void Say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

const char* ServeResultName(vermio::ServeResult result) {
  switch (result) {
    case vermio::ServeResult::Serving:
      return "serving";
    case vermio::ServeResult::AnotherServes:
      return "another-serves";
    case vermio::ServeResult::Failed:
      return "failed";
  }
  return "?";
}

const char* DestroyResultName(vermio::DestroyResult result) {
  switch (result) {
    case vermio::DestroyResult::NoInstance:
      return "no-instance";
    case vermio::DestroyResult::Ended:
      return "ended";
    case vermio::DestroyResult::Killed:
      return "killed";
    case vermio::DestroyResult::LeftRunning:
      return "left-running";
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  vermio::SetLogSink([](vermio::LogLevel, std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  });
  if (argc < 2) {
    return 2;
  }
  const std::unique_ptr<vermio::SingleInstance> instance = vermio::MakeSingleInstance();
  const char* role = argv[1];
  if (std::strcmp(role, "serve") == 0 || std::strcmp(role, "serve-stuck") == 0) {
    const vermio::ServeResult result = instance->TryServe();
    Say(ServeResultName(result));
    if (result != vermio::ServeResult::Serving) {
      return 3;
    }
    if (std::strcmp(role, "serve-stuck") == 0) {
      for (;;) {
        ::pause();
      }
    }
    QObject::connect(instance.get(), &vermio::SingleInstance::showRequested, [] { Say("show"); });
    QObject::connect(instance.get(), &vermio::SingleInstance::closeRequested, [&app] {
      Say("close");
      app.quit();
    });
    return app.exec();
  }
  if (std::strcmp(role, "show") == 0) {
    const bool sent = instance->SendRequest(vermio::InstanceRequest::Show);
    Say(sent ? "sent" : "not-sent");
    return 0;
  }
  if (std::strcmp(role, "destroy") == 0 && argc == 3) {
    const std::chrono::milliseconds timeout(std::atoi(argv[2]));
    Say(DestroyResultName(instance->DestroyRunning(timeout)));
    return 0;
  }
  return 2;
}
