#include "platform/window/modal_dialog_hint.h"

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstring>

#include "gtk-shell-subset-client.h"

Q_LOGGING_CATEGORY(lcDialogHint, "vermio.dialogs")

namespace vermio {
namespace {

// release, the destructor of a gtk_surface1, came with version 4.
constexpr std::uint32_t kReleaseVersion = 4;

struct Binding {
  wl_display* display = nullptr;
  gtk_shell1* shell = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
  auto* binding = static_cast<Binding*>(data);
  if (std::strcmp(interface, gtk_shell1_interface.name) == 0 && binding->shell == nullptr) {
    const std::uint32_t bound =
        std::min(version, static_cast<std::uint32_t>(gtk_shell1_interface.version));
    binding->shell =
        static_cast<gtk_shell1*>(wl_registry_bind(registry, name, &gtk_shell1_interface, bound));
  }
}

void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// The compositor's gtk_shell1, bound once per run on Qt's connection; null
// when the program does not run on Wayland or the compositor lacks it.
const Binding& Shell() {
  static const Binding binding = [] {
    Binding found;
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
      return found;
    }
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (native == nullptr) {
      return found;
    }
    found.display = static_cast<wl_display*>(
        native->nativeResourceForIntegration(QByteArrayLiteral("wl_display")));
    if (found.display == nullptr) {
      return found;
    }
    // The registry's round trip runs on a queue of its own, so that none of
    // Qt's events are handled from here.
    wl_event_queue* queue = wl_display_create_queue(found.display);
    auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(found.display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), queue);
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &found);
    wl_display_roundtrip_queue(found.display, queue);
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(display);
    if (found.shell != nullptr) {
      // Its events and those of the surfaces made from it are not listened
      // to: on Qt's queue they are read and dropped.
      wl_display_dispatch_queue_pending(found.display, queue);
      wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(found.shell), nullptr);
      qCDebug(lcDialogHint) << "dialogs are marked modal through gtk_shell1";
    }
    wl_event_queue_destroy(queue);
    return found;
  }();
  return binding;
}

wl_surface* SurfaceOf(QWindow& window) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  return native == nullptr ? nullptr
                           : static_cast<wl_surface*>(native->nativeResourceForWindow(
                                 QByteArrayLiteral("surface"), &window));
}

// The hint of one dialog: made when the dialog shows, released when it hides
// (Qt gives a shown window a new surface each time).
class ModalHint final : public QObject {
 public:
  explicit ModalHint(QWindow& dialog) : QObject(&dialog), dialog_(dialog) {
    dialog.installEventFilter(this);
    connect(&dialog, &QWindow::visibleChanged, this, [this](bool visible) {
      if (!visible) {
        Release();
      }
    });
  }

  // The first exposure of a shown window comes once its surface has the
  // role of a window and before its first picture is committed: the
  // compositor places the window when that picture arrives.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &dialog_ && event->type() == QEvent::Expose && dialog_.isVisible()) {
      Mark();
    }
    return false;
  }
  ~ModalHint() override { Release(); }
  ModalHint(const ModalHint&) = delete;
  ModalHint& operator=(const ModalHint&) = delete;

 private:
  void Mark() {
    const Binding& binding = Shell();
    wl_surface* surface = binding.shell != nullptr ? SurfaceOf(dialog_) : nullptr;
    if (surface == nullptr || hint_ != nullptr) {
      return;
    }
    hint_ = gtk_shell1_get_gtk_surface(binding.shell, surface);
    gtk_surface1_set_modal(hint_);
    wl_display_flush(binding.display);
  }

  void Release() {
    if (hint_ == nullptr) {
      return;
    }
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(hint_)) >= kReleaseVersion) {
      gtk_surface1_release(hint_);
    } else {
      gtk_surface1_destroy(hint_);
    }
    hint_ = nullptr;
  }

  QWindow& dialog_;
  gtk_surface1* hint_ = nullptr;
};

// Gives the dialog's window its hint when the dialog shows: the window exists
// from then on, and a window made again later gets a hint of its own.
class WindowWatch final : public QObject {
 public:
  explicit WindowWatch(QWidget& dialog) : QObject(&dialog), dialog_(dialog) {
    dialog.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &dialog_ && event->type() == QEvent::Show) {
      QWindow* window = dialog_.windowHandle();
      if (window != nullptr && window != hinted_) {
        hinted_ = window;
        new ModalHint(*window);
      }
    }
    return false;
  }

 private:
  QWidget& dialog_;
  QPointer<QWindow> hinted_;
};

}  // namespace

void HintModalWhileShown(QWidget& dialog) {
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    new WindowWatch(dialog);
  }
}

}  // namespace vermio
