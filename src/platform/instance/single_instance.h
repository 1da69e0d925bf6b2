// One serving instance of the program per user.
//
// The first start takes the instance lock and serves: it listens for requests
// from later starts and hands them to the main window as signals. A later
// start finds the lock taken and, instead of serving, sends the serving
// instance a request: show its window, or close (forced when it does not end
// in time). The lock goes with the process that holds it, also when that
// process is killed, so the next start serves again.
//
// A start with LaunchMode::Destroy calls DestroyRunning() and ends. Any other
// start calls TryServe(); when another instance serves, it calls
// SendRequest(InstanceRequest::Show) and ends.
//
// Threading: one object lives on the main thread; requests arrive as signals
// there, from its event loop.
#pragma once

#include <QObject>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/instance/instance_protocol.h"

namespace vermio {

enum class ServeResult {
  Serving,        // this process holds the lock and takes requests
  AnotherServes,  // the lock belongs to another instance
  Failed,         // no private folder for the lock, or the lock file cannot be used
};

enum class DestroyResult {
  NoInstance,   // no serving instance answered; nothing was sent
  Ended,        // the serving instance was asked to close and ended in time
  Killed,       // it did not end in time and was killed
  LeftRunning,  // asked to close, but not watched or not ours to kill
};

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Takes the instance lock without waiting and, when it is ours, listens for
  // requests. The lock stays taken until the object is destroyed or the
  // process ends. Calling it again once serving returns Serving.
  [[nodiscard]] virtual ServeResult TryServe() = 0;

  // Hands the serving instance one request and returns without waiting for it
  // to act (a show request waits at most 200 ms for it to be read). False when
  // no serving instance could be reached.
  [[nodiscard]] virtual bool SendRequest(InstanceRequest request) = 0;

  // Asks the serving instance to close and waits up to timeout for its process
  // to end; a process still running then is killed, but only when it runs
  // this program under our user id.
  [[nodiscard]] virtual DestroyResult DestroyRunning(std::chrono::milliseconds timeout) = 0;

  // Why the usual folders for the lock were passed over by TryServe, one
  // sentence each (another user could use them); empty when the first
  // choice was private.
  virtual std::vector<std::string> PassedOverFolders() const { return {}; }

 signals:
  // A close request with both markers from a process of our user.
  void closeRequested();
  // A show request with both markers from a process of our user.
  void showRequested();
};

// The instance of this platform, keeping its lock file and socket in the
// runtime folder (ResolveRuntimeDir of CurrentRuntimePlaces()) under names
// made from InstanceSemaphoreName.
std::unique_ptr<SingleInstance> MakeSingleInstance();

}  // namespace vermio
