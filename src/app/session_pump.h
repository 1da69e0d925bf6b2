// The mouse session inside the window's event loop: the device thread's
// events are dispatched when its descriptor becomes readable, so the window's
// thread handles them between its own events and never waits on the mouse.
// While a dialog of the window is open, requests from outside wait; the pump
// looks again shortly after.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <functional>

#include "session/mouse_session.h"

namespace vermio {

// How often requests from outside look again whether the dialog that holds
// them has closed.
inline constexpr std::chrono::milliseconds kOutsideRequestRetry{100};

class SessionPump final : public QObject {
  Q_OBJECT

 public:
  // holdsOutside says whether a dialog that requests from outside must wait
  // for is open.
  SessionPump(MouseSession& session, std::function<bool()> holdsOutside, QObject* parent = nullptr);

 private:
  MouseSession& session_;
  QSocketNotifier notifier_;
  QTimer retry_;
};

}  // namespace vermio
