/*
 * Turns changes of the root window's client list into created and destroyed reports. Activate
 * connects, subscribes to the root window's property changes and fills known_ with the windows
 * present. From then on the socket notifier runs HandleEvents, which empties xcb's queue, has
 * Update compare the list with known_ and hands the differences to the callback. Requests block
 * until their replies arrive. CloseConnection serves deactivation, destruction, a failed first
 * read and a broken connection alike, and raises generation_ so that a report loop under way
 * stops.
 */
#include "platform/shell/x11_window_watcher.h"

#include <unistd.h>
#include <xcb/res.h>
#include <xcb/xcb.h>

#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/shell/proc_info.h"
#include "platform/shell/shell_log.h"

namespace vermio {

namespace {

// Owns one reply (or event) that xcb allocated with malloc.
template <typename T>
struct XcbFree {
  void operator()(T* p) const { std::free(p); }
};
template <typename T>
using XcbPtr = std::unique_ptr<T, XcbFree<T>>;

// The caller owns the returned connection and must disconnect it. On failure the result is null
// and root is left as it was.
xcb_connection_t* Connect(const std::string& displayName, xcb_window_t& root) {
  int screenNumber = 0;
  xcb_connection_t* c =
      xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &screenNumber);
  // xcb_connect returns an object even when it fails, so failure shows only here, and that object
  // has to be disconnected too.
  if (xcb_connection_has_error(c) != 0) {
    xcb_disconnect(c);
    return nullptr;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  // A display name can select a screen: ":0.1" sets screenNumber to 1, so the iterator takes one
  // step. Running out of screens leaves rem at 0, which is refused below.
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
    xcb_screen_next(&screens);
  }
  if (screens.rem == 0) {
    xcb_disconnect(c);
    return nullptr;
  }
  root = screens.data->root;
  return c;
}

xcb_atom_t InternAtom(xcb_connection_t* c, std::string_view name) {
  // The 0 asks the server to create a missing atom, so XCB_ATOM_NONE means that the request
  // failed, not that the name is unknown.
  const XcbPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The 32-bit items of a property of the given type; nothing when the
// property is missing or of another type or format.
std::optional<std::vector<std::uint32_t>> ReadCardinals(xcb_connection_t* c, xcb_window_t window,
                                                        xcb_atom_t property, xcb_atom_t type) {
  // The length is counted in 32-bit units, so up to 4 MiB are read in one request.
  const XcbPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, property, type, 0, 1u << 20), nullptr));
  if (!reply || reply->type != type || reply->format != 32) {
    return std::nullopt;
  }
  const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  // The value length is in bytes: 12 bytes make 3 items.
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  return std::vector<std::uint32_t>(items, items + std::max(count, 0));
}

std::optional<std::string> ReadString(xcb_connection_t* c, xcb_window_t window,
                                      xcb_atom_t property) {
  const XcbPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, property, XCB_ATOM_STRING, 0, 1024), nullptr));
  if (!reply || reply->type != XCB_ATOM_STRING || reply->format != 8) {
    return std::nullopt;
  }
  const char* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
  std::string value(text, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
  // Keeps the text before the first NUL; without one, find gives npos and the whole value stays.
  return value.substr(0, value.find('\0'));
}

// X-Resource 1.2 or later answers QueryClientIds.
bool ResourceExtensionUsable(xcb_connection_t* c) {
  // This reply belongs to xcb's per-connection cache, so unlike the others it must not be freed.
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_res_id);
  if (extension == nullptr || extension->present == 0) {
    return false;
  }
  const XcbPtr<xcb_res_query_version_reply_t> version(
      xcb_res_query_version_reply(c, xcb_res_query_version(c, 1, 2), nullptr));
  return version &&
         (version->server_major > 1 || (version->server_major == 1 && version->server_minor >= 2));
}

std::string HostName() {
  char name[256] = {};
  // Leaving out the last byte keeps the zero there, so a name cut to fit is still terminated.
  if (::gethostname(name, sizeof name - 1) != 0) {
    return {};
  }
  return name;
}

}  // namespace

X11WindowWatcher::X11WindowWatcher(std::string displayName, std::filesystem::path procRoot)
    : displayName_(std::move(displayName)), procRoot_(std::move(procRoot)) {}

X11WindowWatcher::~X11WindowWatcher() {
  CloseConnection();
}

// Works on a short-lived connection of its own, so it needs no watcher and leaves none active.
bool X11WindowWatcher::DisplayListsClients(const std::string& displayName) {
  xcb_window_t root = 0;
  xcb_connection_t* c = Connect(displayName, root);
  if (c == nullptr) {
    return false;
  }
  const xcb_atom_t supported = InternAtom(c, "_NET_SUPPORTED");
  const xcb_atom_t clientList = InternAtom(c, "_NET_CLIENT_LIST");
  const auto atoms = ReadCardinals(c, root, supported, XCB_ATOM_ATOM);
  const bool lists = clientList != XCB_ATOM_NONE && atoms &&
                     std::find(atoms->begin(), atoms->end(), clientList) != atoms->end();
  xcb_disconnect(c);
  return lists;
}

bool X11WindowWatcher::Activate() {
  if (connection_ != nullptr) {
    return true;
  }
  xcb_window_t root = 0;
  connection_ = Connect(displayName_, root);
  if (connection_ == nullptr) {
    qCWarning(lcShell, "cannot open the X display '%s'", displayName_.c_str());
    return false;
  }
  root_ = root;
  // The atoms, the extension flag and the host name must be set before the first list is read,
  // because ReadClientList and ExePathOfWindow depend on them.
  clientListAtom_ = InternAtom(connection_, "_NET_CLIENT_LIST");
  wmPidAtom_ = InternAtom(connection_, "_NET_WM_PID");
  hasResourceExtension_ = ResourceExtensionUsable(connection_);
  hostName_ = HostName();

  // Listen first, then read the list: a change in between is seen twice,
  // never missed.
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
  std::vector<std::uint32_t> windows;
  if (!ReadClientList(windows)) {
    qCWarning(lcShell, "the X connection failed while reading the window list");
    CloseConnection();
    return false;
  }
  // Windows already open are not reported now, but their paths are kept so
  // that their destruction can be.
  known_.clear();
  for (const std::uint32_t window : windows) {
    // A window whose path is empty is stored as well; otherwise the next Update would report it as
    // created.
    known_.emplace(window, ExePathOfWindow(window));
  }

  notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { HandleEvents(); });
  // Events read from the socket while waiting for the replies above sit in
  // xcb's queue, where the notifier cannot see them.
  QTimer::singleShot(0, notifier_.get(), [this] { HandleEvents(); });
  qCDebug(lcShell, "watching %zu X11 windows; processes found through %s", known_.size(),
          hasResourceExtension_ ? "X-Resource" : "_NET_WM_PID");
  return true;
}

void X11WindowWatcher::Deactivate() {
  CloseConnection();
}

void X11WindowWatcher::CloseConnection() {
  // Raised before anything is torn down, so a HandleEvents further up the call stack sees that its
  // connection is gone, even if a callback has opened a new one.
  ++generation_;
  if (notifier_) {
    // This may run inside the notifier's own signal, through the callback.
    notifier_->setEnabled(false);
    notifier_.release()->deleteLater();
  }
  // The notifier is already disabled here, so it no longer watches the descriptor that
  // disconnecting closes.
  if (connection_ != nullptr) {
    xcb_disconnect(connection_);
    connection_ = nullptr;
  }
  known_.clear();
}

void X11WindowWatcher::HandleEvents() {
  // A callback may deactivate the watcher, which closes the connection; the
  // generation tells that it happened, even if it was activated again since.
  const unsigned generation = generation_;
  // Update waits for replies, and events arriving meanwhile land in xcb's queue without waking the
  // notifier. The loop therefore polls again after each update and ends once no list change is
  // queued. A late call after closing finds connection_ null and does nothing.
  while (generation == generation_ && connection_ != nullptr) {
    bool listChanged = false;
    // The queue is emptied before the list is read, so a burst of changes costs one Update.
    while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_)) {
      const XcbPtr<xcb_generic_event_t> event(raw);
      // The top bit only marks events sent by another client, so it is masked off before the type
      // is compared.
      if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(raw);
        listChanged |= notify->window == root_ && notify->atom == clientListAtom_;
      }
    }
    // Polling returns null for an empty queue and for a broken connection alike; this tells them
    // apart.
    if (xcb_connection_has_error(connection_) != 0) {
      qCWarning(lcShell, "the X connection broke; windows are no longer watched");
      CloseConnection();
      return;
    }
    if (!listChanged) {
      return;
    }
    // known_ is already up to date before the first callback, and the reports own their strings,
    // so a callback that clears known_ cannot invalidate them.
    for (const Report& report : Update()) {
      if (generation != generation_ || !callback_) {
        return;
      }
      callback_(report.message, report.window, report.exe);
    }
  }
}

// False means that no reply came; windows is then empty and must not be taken for an empty list,
// which would report each known window as destroyed.
bool X11WindowWatcher::ReadClientList(std::vector<std::uint32_t>& windows) {
  windows.clear();
  const auto cookie =
      xcb_get_property(connection_, 0, root_, clientListAtom_, XCB_ATOM_WINDOW, 0, 1u << 20);
  const XcbPtr<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(connection_, cookie, nullptr));
  if (!reply) {
    return false;
  }
  // A missing list (the window manager quit) lists no windows.
  if (reply->type == XCB_ATOM_WINDOW && reply->format == 32) {
    const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    windows.assign(items, items + xcb_get_property_value_length(reply.get()) / 4);
  }
  return true;
}

// Brings known_ in line with the current list and returns the differences. With A and B known and
// a list of B and C, it returns C created, then A destroyed.
std::vector<X11WindowWatcher::Report> X11WindowWatcher::Update() {
  std::vector<std::uint32_t> windows;
  if (!ReadClientList(windows)) {
    return {};  // the broken connection is noticed by HandleEvents
  }
  std::vector<Report> reports;
  // Creations go first, in the list's order, so that a program that closes
  // one window as it opens another does not switch back and forth.
  for (const std::uint32_t window : windows) {
    if (!known_.contains(window)) {
      std::string exe = ExePathOfWindow(window);
      // Stored at once, so an id listed twice is reported once.
      known_.emplace(window, exe);
      reports.push_back({kShellWindowCreated, window, std::move(exe)});
    }
  }
  for (auto it = known_.begin(); it != known_.end();) {
    if (std::find(windows.begin(), windows.end(), it->first) == windows.end()) {
      // The path is moved out before the entry is erased; the window can no longer be asked for
      // it.
      reports.push_back({kShellWindowDestroyed, it->first, std::move(it->second)});
      it = known_.erase(it);
    } else {
      ++it;
    }
  }
  return reports;
}

// Tries the server's own record first and the window's property second. An empty result does not
// suppress the report.
std::string X11WindowWatcher::ExePathOfWindow(std::uint32_t window) {
  std::optional<pid_t> pid;
  if (hasResourceExtension_) {
    pid = PidFromResourceExtension(window);
  }
  if (!pid) {
    pid = PidFromWindowProperty(window);
  }
  if (!pid) {
    qCDebug(lcShell, "window 0x%x: no process found", window);
    return {};
  }
  std::string exe = ProcessExePath(procRoot_, *pid);
  if (exe.empty()) {
    qCDebug(lcShell, "window 0x%x: the executable of process %d cannot be read", window, *pid);
  }
  return exe;
}

std::optional<pid_t> X11WindowWatcher::PidFromResourceExtension(std::uint32_t window) {
  xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
  const XcbPtr<xcb_res_query_client_ids_reply_t> reply(xcb_res_query_client_ids_reply(
      connection_, xcb_res_query_client_ids(connection_, 1, &spec), nullptr));
  if (!reply) {
    return std::nullopt;
  }
  for (xcb_res_client_id_value_iterator_t it = xcb_res_query_client_ids_ids_iterator(reply.get());
       it.rem > 0; xcb_res_client_id_value_next(&it)) {
    // A reply can hold other kinds of id, and the length check guards the read of the first item.
    if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0 &&
        xcb_res_client_id_value_value_length(it.data) >= 1) {
      const std::uint32_t pid = xcb_res_client_id_value_value(it.data)[0];
      if (pid > 0) {
        return static_cast<pid_t>(pid);
      }
    }
  }
  return std::nullopt;  // a client that connected from another machine
}

std::optional<pid_t> X11WindowWatcher::PidFromWindowProperty(std::uint32_t window) {
  const auto pid = ReadCardinals(connection_, window, wmPidAtom_, XCB_ATOM_CARDINAL);
  if (!pid || pid->empty() || (*pid)[0] == 0) {
    return std::nullopt;
  }
  // A pid from another machine would name an unrelated process here.
  const auto machine = ReadString(connection_, window, XCB_ATOM_WM_CLIENT_MACHINE);
  // A missing or empty machine name counts as local. If the own host name could not be read, any
  // name given differs and the pid is refused.
  if (machine && !machine->empty() && *machine != hostName_) {
    return std::nullopt;
  }
  return static_cast<pid_t>((*pid)[0]);
}

}  // namespace vermio
