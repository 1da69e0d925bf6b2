#include "app/session_pump.h"

namespace vermio {

SessionPump::SessionPump(MouseSession& session, std::function<bool()> holdsOutside, QObject* parent)
    : QObject(parent), session_(session), notifier_(session.EventFd(), QSocketNotifier::Read) {
  connect(&notifier_, &QSocketNotifier::activated, this, [this] { session_.DispatchEvents(); });
  retry_.setSingleShot(true);
  retry_.setInterval(kOutsideRequestRetry);
  connect(&retry_, &QTimer::timeout, this, [this] { session_.RetryHeld(); });
  // Asked each time the session looks for a request to run: while a dialog
  // holds the requests from outside, the session looks again shortly.
  session_.SetHoldOutside([this, holds = std::move(holdsOutside)] {
    const bool held = holds && holds();
    if (held && !retry_.isActive()) {
      retry_.start();
    }
    return held;
  });
}

}  // namespace vermio
