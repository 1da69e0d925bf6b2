// A pointer and a keyboard for end-to-end tests under a headless wlroots
// compositor, which has no input devices of its own. It creates one virtual
// pointer and one virtual keyboard on the compositor's seat and reads commands
// from standard input, one per line, answering "ok" once the compositor has
// taken the events:
//
//   move X Y       the pointer to (X, Y) in layout pixels
//   down | up      the left button
//   key CODE       press and release a key by its Linux input code
//   keydown CODE | keyup CODE
//
// The keyboard carries the US layout of the evdev rules, so each key code
// reaches clients as the same XKB keycode a real keyboard sends. The two
// protocols are small enough to be described here by hand rather than
// generated from their XML.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// zwlr_virtual_pointer_v1 and its manager.
const wl_message kPointerRequests[] = {
    {"motion", "uff", nullptr},   {"motion_absolute", "uuuuu", nullptr},
    {"button", "uuu", nullptr},   {"axis", "uuf", nullptr},
    {"frame", "", nullptr},       {"axis_source", "u", nullptr},
    {"axis_stop", "uu", nullptr}, {"axis_discrete", "uufi", nullptr},
    {"destroy", "", nullptr},
};
const wl_interface kPointerInterface = {"zwlr_virtual_pointer_v1", 1, 9,
                                        kPointerRequests,          0, nullptr};
const wl_interface* kCreatePointerTypes[] = {&wl_seat_interface, &kPointerInterface};
const wl_message kPointerManagerRequests[] = {
    {"create_virtual_pointer", "?on", kCreatePointerTypes},
    {"destroy", "", nullptr},
};
const wl_interface kPointerManagerInterface = {"zwlr_virtual_pointer_manager_v1", 1, 2,
                                               kPointerManagerRequests,           0, nullptr};

// zwp_virtual_keyboard_v1 and its manager.
const wl_message kKeyboardRequests[] = {
    {"keymap", "uhu", nullptr},
    {"key", "uuu", nullptr},
    {"modifiers", "uuuu", nullptr},
    {"destroy", "", nullptr},
};
const wl_interface kKeyboardInterface = {"zwp_virtual_keyboard_v1", 1, 4,
                                         kKeyboardRequests,         0, nullptr};
const wl_interface* kCreateKeyboardTypes[] = {&wl_seat_interface, &kKeyboardInterface};
const wl_message kKeyboardManagerRequests[] = {
    {"create_virtual_keyboard", "on", kCreateKeyboardTypes},
};
const wl_interface kKeyboardManagerInterface = {"zwp_virtual_keyboard_manager_v1", 1, 1,
                                                kKeyboardManagerRequests,          0, nullptr};

enum PointerRequest : uint32_t { kMotionAbsolute = 1, kButton = 2, kFrame = 4 };
enum KeyboardRequest : uint32_t { kKeymap = 0, kKey = 1 };
constexpr uint32_t kCreate = 0;
constexpr uint32_t kButtonLeft = 0x110;
constexpr uint32_t kKeymapFormatXkbV1 = 1;

struct Globals {
  wl_seat* seat = nullptr;
  wl_proxy* pointerManager = nullptr;
  wl_proxy* keyboardManager = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* g = static_cast<Globals*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && g->seat == nullptr) {
    g->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, kPointerManagerInterface.name) == 0) {
    g->pointerManager =
        static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kPointerManagerInterface, 1));
  } else if (std::strcmp(interface, kKeyboardManagerInterface.name) == 0) {
    g->keyboardManager =
        static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kKeyboardManagerInterface, 1));
  }
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

uint32_t Now() {
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// The US keymap as text in a shared-memory file; its size counts the NUL.
bool SendKeymap(wl_proxy* keyboard) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
  xkb_keymap* keymap =
      context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
  char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
  bool sent = false;
  if (text != nullptr) {
    const size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size)) {
      wl_proxy_marshal(keyboard, kKeymap, kKeymapFormatXkbV1, fd, static_cast<uint32_t>(size));
      sent = true;
    }
    if (fd >= 0) {
      close(fd);
    }
  }
  std::free(text);
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  return sent;
}

struct Devices {
  wl_proxy* pointer = nullptr;
  wl_proxy* keyboard = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
};

bool Run(const std::string& line, Devices& d) {
  std::istringstream in(line);
  std::string command;
  in >> command;
  uint32_t a = 0;
  uint32_t b = 0;
  if (command == "move" && (in >> a >> b)) {
    wl_proxy_marshal(d.pointer, kMotionAbsolute, Now(), a, b, d.width, d.height);
    wl_proxy_marshal(d.pointer, kFrame);
  } else if (command == "down" || command == "up") {
    wl_proxy_marshal(d.pointer, kButton, Now(), kButtonLeft, command == "down" ? 1u : 0u);
    wl_proxy_marshal(d.pointer, kFrame);
  } else if ((command == "key" || command == "keydown") && (in >> a)) {
    wl_proxy_marshal(d.keyboard, kKey, Now(), a, 1u);
    if (command == "key") {
      wl_proxy_marshal(d.keyboard, kKey, Now(), a, 0u);
    }
  } else if (command == "keyup" && (in >> a)) {
    wl_proxy_marshal(d.keyboard, kKey, Now(), a, 0u);
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Devices devices;
  devices.width = argc > 2 ? static_cast<uint32_t>(std::stoul(argv[1])) : 1280;
  devices.height = argc > 2 ? static_cast<uint32_t>(std::stoul(argv[2])) : 800;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "wayland-input: no Wayland display\n");
    return 1;
  }
  Globals globals;
  const wl_registry_listener listener{OnGlobal, OnGlobalRemove};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, &globals);
  wl_display_roundtrip(display);
  if (globals.seat == nullptr || globals.pointerManager == nullptr ||
      globals.keyboardManager == nullptr) {
    std::fprintf(stderr, "wayland-input: the compositor offers no virtual pointer or keyboard\n");
    return 1;
  }
  devices.pointer = wl_proxy_marshal_constructor(globals.pointerManager, kCreate,
                                                 &kPointerInterface, globals.seat, nullptr);
  devices.keyboard = wl_proxy_marshal_constructor(globals.keyboardManager, kCreate,
                                                  &kKeyboardInterface, globals.seat, nullptr);
  if (!SendKeymap(devices.keyboard) || wl_display_roundtrip(display) < 0) {
    std::fprintf(stderr, "wayland-input: the keyboard could not be set up\n");
    return 1;
  }
  std::cout << "ready" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
    const bool known = Run(line, devices);
    if (wl_display_roundtrip(display) < 0) {
      std::fprintf(stderr, "wayland-input: the compositor went away\n");
      return 1;
    }
    std::cout << (known ? "ok" : "unknown command") << std::endl;
  }
  wl_display_disconnect(display);
  return 0;
}
