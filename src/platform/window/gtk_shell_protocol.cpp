// The description of the gtk_shell1 part in gtk_shell_subset.xml, as
// wayland-scanner writes it, compiled with the program's C++ compiler: its
// definitions keep the C linkage the generated client header declares. The
// generated code marks them hidden, which the compiler cannot honour after
// the header's declarations; hidden or not makes no difference in a program.
#include <stdint.h>
#include <stdlib.h>
#include <wayland-util.h>

#include "gtk-shell-subset-client.h"

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wignored-attributes"
#else
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#endif

extern "C" {
#include "gtk-shell-subset.c"
}

#if defined(__clang__)
#pragma clang diagnostic pop
#else
#pragma GCC diagnostic pop
#endif
