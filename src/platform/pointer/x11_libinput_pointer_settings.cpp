// Under X11 with the libinput driver the pointer's acceleration is a pair of
// XInput device properties: "libinput Accel Speed" (one FLOAT, -1..1) and
// "libinput Accel Profile Enabled" (8-bit flags: adaptive, flat and, on newer
// drivers, custom). The server forgets them when it restarts, and a desktop
// may set them again; X11 has no double-click or wheel-lines setting.
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/log.h"
#include "platform/pointer/desktop_pointer_settings.h"

namespace vermio {

namespace {

constexpr const char* kAccelSpeed = "libinput Accel Speed";
constexpr const char* kAccelProfile = "libinput Accel Profile Enabled";
// Only touchpads have it; their acceleration is not the mouse's business.
constexpr const char* kTapping = "libinput Tapping Enabled";

// xcb allocates replies with malloc and leaves freeing them to the caller, so the deleter is
// std::free. It is a function pointer and has to be passed at construction, which Own does.
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// A null reply, which is how xcb reports a failed request, is fine: the result tests as false and
// nothing is freed.
template <typename Reply>
ReplyPtr<Reply> Own(Reply* reply) {
  return ReplyPtr<Reply>(reply, &std::free);
}

// One connection to the X server, with the atoms looked up once at the start. The constructor does
// not throw on a failed check; it returns early with usable_ still false, and LibinputMice then
// gives an empty list. Callers take device ids from there, so SetSpeed and SetProfile are not
// reached on an unusable session.
class XInputSession {
 public:
  XInputSession() : c_(xcb_connect(nullptr, nullptr)) {
    // xcb_connect never returns null; a failure has to be asked for. Even a failed connection must
    // be released, and the destructor does that because the constructor still completes.
    if (xcb_connection_has_error(c_) != 0) {
      LogDebug("pointer settings: cannot open the X display");
      return;
    }
    // This reply belongs to the connection's cache and must not be freed, hence no Own.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c_, &xcb_input_id);
    if (extension == nullptr || extension->present == 0) {
      LogDebug("pointer settings: the X server has no XInput extension");
      return;
    }
    // A client has to announce its XInput 2 version before it uses the XI2 requests, so this comes
    // before any device query.
    const auto version =
        Own(xcb_input_xi_query_version_reply(c_, xcb_input_xi_query_version(c_, 2, 0), nullptr));
    if (!version || version->major_version < 2) {
      LogDebug("pointer settings: the X server has no XInput 2");
      return;
    }
    speed_ = Atom(kAccelSpeed);
    profile_ = Atom(kAccelProfile);
    tapping_ = Atom(kTapping);
    float_ = Atom("FLOAT");
    usable_ = true;
  }
  ~XInputSession() { xcb_disconnect(c_); }
  XInputSession(const XInputSession&) = delete;
  XInputSession& operator=(const XInputSession&) = delete;

  // The slave pointers that have the libinput acceleration properties.
  std::vector<xcb_input_device_id_t> LibinputMice() {
    std::vector<xcb_input_device_id_t> mice;
    // If the server does not know the speed atom, no device can have the property, and the query
    // is saved.
    if (!usable_ || speed_ == XCB_ATOM_NONE) {
      return mice;
    }
    // The answer also holds master devices and keyboards, so the loop filters by type.
    const auto devices = Own(xcb_input_xi_query_device_reply(
        c_, xcb_input_xi_query_device(c_, XCB_INPUT_DEVICE_ALL), nullptr));
    if (!devices) {
      return mice;
    }
    for (auto it = xcb_input_xi_query_device_infos_iterator(devices.get()); it.rem > 0;
         xcb_input_xi_device_info_next(&it)) {
      const xcb_input_device_id_t id = it.data->deviceid;
      // The type is tested first because each HasProperty is a round trip to the server. When the
      // tapping atom is unknown, the last test excludes nothing.
      if (it.data->type == XCB_INPUT_DEVICE_TYPE_SLAVE_POINTER && HasProperty(id, speed_) &&
          !HasProperty(id, tapping_)) {
        mice.push_back(id);
      }
    }
    return mice;
  }

  // Returns 1 when the property was changed, and 0 when it already matched, is missing, has an
  // unexpected form or was refused.
  int SetSpeed(xcb_input_device_id_t device, float speed) {
    const auto reply = Property(device, speed_);
    // Only a single 32-bit FLOAT may be read into the float below. A missing property comes back
    // with format 0 and fails here too.
    if (!reply || reply->format != 32 || reply->num_items != 1 || reply->type != float_) {
      return 0;
    }
    float current = 0;
    std::memcpy(&current, xcb_input_xi_get_property_items(reply.get()), sizeof current);
    if (std::fabs(current - speed) < 1e-6F) {
      return 0;
    }
    LogDebug(Format("pointer settings: X11 device %u %s %g -> %g", device, kAccelSpeed,
                    static_cast<double>(current), static_cast<double>(speed)));
    return Change(device, speed_, float_, 32, 1, &speed);
  }

  int SetProfile(xcb_input_device_id_t device, bool adaptive) {
    const auto reply = Property(device, profile_);
    // Both the adaptive and the flat flag must be there, hence at least 2. The upper limit
    // protects the 8-byte arrays, since Property can return up to 32 bytes.
    if (!reply || reply->format != 8 || reply->num_items < 2 || reply->num_items > 8) {
      return 0;
    }
    std::uint8_t current[8] = {};
    std::memcpy(current, xcb_input_xi_get_property_items(reply.get()), reply->num_items);
    // Flags after the first two stay 0, so a third profile is switched off: with three flags,
    // adaptive is 1,0,0 and flat is 0,1,0.
    std::uint8_t wanted[8] = {};
    wanted[0] = adaptive ? 1 : 0;
    wanted[1] = adaptive ? 0 : 1;
    if (std::memcmp(current, wanted, reply->num_items) == 0) {
      return 0;
    }
    LogDebug(Format("pointer settings: X11 device %u %s -> %s", device, kAccelProfile,
                    adaptive ? "adaptive" : "flat"));
    // The type and the number of items are taken from the reply, so the property keeps the form in
    // which the driver created it.
    return Change(device, profile_, reply->type, 8, reply->num_items, wanted);
  }

 private:
  xcb_connection_t* c_;
  bool usable_ = false;
  xcb_atom_t speed_ = XCB_ATOM_NONE;
  xcb_atom_t profile_ = XCB_ATOM_NONE;
  xcb_atom_t tapping_ = XCB_ATOM_NONE;
  xcb_atom_t float_ = XCB_ATOM_NONE;

  // Only atoms the server knows: a property nobody created has none.
  xcb_atom_t Atom(const char* name) {
    const auto reply = Own(xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  ReplyPtr<xcb_input_xi_get_property_reply_t> Property(xcb_input_device_id_t device,
                                                       xcb_atom_t property) {
    // The 0 after the device means the property is not deleted by reading it. The last two numbers
    // are offset and length in 4-byte units, so at most 32 bytes are fetched.
    return Own(xcb_input_xi_get_property_reply(
        c_, xcb_input_xi_get_property(c_, device, 0, property, XCB_ATOM_ANY, 0, 8), nullptr));
  }

  bool HasProperty(xcb_input_device_id_t device, xcb_atom_t property) {
    if (property == XCB_ATOM_NONE) {
      return false;
    }
    const auto reply = Property(device, property);
    // Asking for a missing property is no error: the server sends a normal reply whose type is
    // None.
    return reply && reply->type != XCB_ATOM_NONE;
  }

  int Change(xcb_input_device_id_t device, xcb_atom_t property, xcb_atom_t type,
             std::uint8_t format, std::uint32_t items, const void* data) {
    const xcb_void_cookie_t cookie = xcb_input_xi_change_property_checked(
        c_, device, XCB_PROP_MODE_REPLACE, format, property, type, items, data);
    // Waits for the server's verdict, so a refusal is known here and the change has been processed
    // before the session closes. The error, like a reply, is the caller's to free.
    if (xcb_generic_error_t* error = xcb_request_check(c_, cookie)) {
      LogDebug(Format("pointer settings: X11 device %u refused a property (error %u)", device,
                      error->error_code));
      std::free(error);
      return 0;
    }
    return 1;
  }
};

class X11LibinputPointerSettings final : public DesktopPointerSettings {
 public:
  int ApplyCounted(const PointerValues& values) override {
    // Each call opens a new session and lists the devices again, so a mouse plugged in since the
    // last call is included.
    XInputSession session;
    const std::vector<xcb_input_device_id_t> mice = session.LibinputMice();
    if (mice.empty()) {
      LogDebug("pointer settings: no libinput mouse on the X display; nothing applied");
      return 0;
    }
    int changed = 0;
    for (const xcb_input_device_id_t mouse : mice) {
      if (PointerSpeedInRange(values.pointerSpeed)) {
        changed +=
            session.SetSpeed(mouse, static_cast<float>(DesktopPointerSpeed(values.pointerSpeed)));
      }
      changed += session.SetProfile(mouse, values.enhancePointerPrecision);
    }
    if (changed > 0) {
      LogDebug("pointer settings: X11 device properties last until the X server restarts");
    }
    LogDebug("pointer settings: X11 has no double-click or wheel-lines setting; left alone");
    return changed;
  }
};

}  // namespace

// Gives null when no suitable mouse is found, so the caller must check. The session here is only a
// probe and closes on return.
std::unique_ptr<DesktopPointerSettings> MakeX11LibinputPointerSettings() {
  XInputSession session;
  if (session.LibinputMice().empty()) {
    return nullptr;
  }
  return std::make_unique<X11LibinputPointerSettings>();
}

}  // namespace vermio
