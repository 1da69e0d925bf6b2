// Opens and closes top-level windows on an X display when told to, for the
// window watcher's tests. Reads commands from stdin, one per line:
//   open          a window with _NET_WM_PID set to this process
//   open-nopid    a window without _NET_WM_PID
//   open-remote   a window with _NET_WM_PID that claims another machine
//   close ID      destroys window ID
// and answers each on stdout once the server has carried it out: the new
// window's id in decimal, or "closed". Ends at the end of its input.
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// A round trip: every request sent before it has been carried out.
void Sync(xcb_connection_t* c) {
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DISPLAY\n", argv[0]);
    return 2;
  }
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(argv[1], &screenNumber);
  if (xcb_connection_has_error(c) != 0) {
    std::fprintf(stderr, "cannot open display %s\n", argv[1]);
    return 1;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_atom_t wmPid = Atom(c, "_NET_WM_PID");
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.starts_with("open")) {
      const xcb_window_t window = xcb_generate_id(c);
      xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 64, 48, 0,
                        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
      if (line != "open-nopid") {
        const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, wmPid, XCB_ATOM_CARDINAL, 32, 1,
                            &pid);
      }
      if (line == "open-remote") {
        const char machine[] = "elsewhere.invalid";
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLIENT_MACHINE,
                            XCB_ATOM_STRING, 8, sizeof machine - 1, machine);
      }
      xcb_map_window(c, window);
      Sync(c);
      std::cout << window << std::endl;
    } else if (line.starts_with("close ")) {
      xcb_destroy_window(c, static_cast<xcb_window_t>(std::stoul(line.substr(6))));
      Sync(c);
      std::cout << "closed" << std::endl;
    }
  }
  xcb_disconnect(c);
  return 0;
}
