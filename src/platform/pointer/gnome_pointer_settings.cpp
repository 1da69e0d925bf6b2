// GNOME keeps the pointer in org.gnome.desktop.peripherals.mouse: "speed"
// (-1..1), "accel-profile" ("adaptive" accelerates, "flat" does not) and, from
// GNOME 3.x on, "double-click" (ms). It has no wheel-lines setting.
#include <gio/gio.h>

#include <cmath>

#include "base/log.h"
#include "platform/pointer/desktop_pointer_settings.h"

namespace vermio {

namespace {

constexpr const char* kMouseSchema = "org.gnome.desktop.peripherals.mouse";
constexpr const char* kSpeedKey = "speed";
constexpr const char* kAccelProfileKey = "accel-profile";
constexpr const char* kDoubleClickKey = "double-click";

// These deleters let unique_ptr give back GLib references and strings. unique_ptr does not call
// its deleter for a null pointer, so a failed lookup needs no extra care.
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct SchemaUnref {
  void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
};
struct GFree {
  void operator()(gchar* text) const { g_free(text); }
};

using SettingsPtr = std::unique_ptr<GSettings, GObjectUnref>;
using SchemaPtr = std::unique_ptr<GSettingsSchema, SchemaUnref>;

// ApplyCounted handles each setting alone, so one that is missing or refused does not stop the
// others. Each setter reads the current value, returns 0 when it already matches, and otherwise
// writes and returns 1 or 0 through Written. GSettings aborts the program when asked for a key
// that the schema lacks, so HasKey has to come before any setter.
class GnomePointerSettings final : public DesktopPointerSettings {
 public:
  GnomePointerSettings(SchemaPtr schema, SettingsPtr settings)
      : schema_(std::move(schema)), settings_(std::move(settings)) {}

  int ApplyCounted(const PointerValues& values) override {
    int changed = 0;
    if (PointerSpeedInRange(values.pointerSpeed) && HasKey(kSpeedKey)) {
      changed += SetSpeed(DesktopPointerSpeed(values.pointerSpeed));
    }
    if (HasKey(kAccelProfileKey)) {
      changed += SetAccelProfile(values.enhancePointerPrecision ? "adaptive" : "flat");
    }
    if (DoubleClickTimeInRange(values.doubleClickTime) && HasKey(kDoubleClickKey)) {
      changed += SetDoubleClick(values.doubleClickTime);
    }
    LogDebug("pointer settings: GNOME has no wheel-lines setting; wheel scrolling left alone");
    // GSettings writes are asynchronous; the sync waits until they have reached the backend, so
    // they are not lost if the process exits soon after. With nothing written there is nothing to
    // wait for.
    if (changed > 0) {
      g_settings_sync();
    }
    return changed;
  }

 private:
  SchemaPtr schema_;
  SettingsPtr settings_;

  bool HasKey(const char* key) const {
    if (g_settings_schema_has_key(schema_.get(), key)) {
      return true;
    }
    LogDebug(Format("pointer settings: %s has no key %s; left alone", kMouseSchema, key));
    return false;
  }

  // Asks the schema whether the key allows this string, because GSettings treats writing a value
  // outside a key's range as a programming error. g_variant_new_string returns a floating
  // reference; sinking it makes it ours, so the later unref releases it. The schema key is a
  // reference of its own and is released too.
  bool AcceptsString(const char* key, const char* value) const {
    GSettingsSchemaKey* schemaKey = g_settings_schema_get_key(schema_.get(), key);
    GVariant* variant = g_variant_ref_sink(g_variant_new_string(value));
    const bool accepted = g_settings_schema_key_range_check(schemaKey, variant) != 0;
    g_variant_unref(variant);
    g_settings_schema_key_unref(schemaKey);
    return accepted;
  }

  // Turns a setter's result into the count that ApplyCounted adds up. The g_settings_set calls
  // return false when the key is not writable, for example when it is locked by the administrator.
  int Written(bool ok, const char* key) const {
    if (!ok) {
      LogDebug(Format("pointer settings: GNOME key %s is not writable", key));
      return 0;
    }
    return 1;
  }

  int SetSpeed(double speed) {
    const double current = g_settings_get_double(settings_.get(), kSpeedKey);
    // Computed doubles may differ from stored ones in the last bits, and an exact comparison could
    // then write again on every call. Neighbouring speeds are 0.1 apart, so this tolerance cannot
    // hide a real change.
    if (std::fabs(current - speed) < 1e-9) {
      return 0;
    }
    LogDebug(Format("pointer settings: GNOME %s %g -> %g", kSpeedKey, current, speed));
    return Written(g_settings_set_double(settings_.get(), kSpeedKey, speed) != 0, kSpeedKey);
  }

  int SetAccelProfile(const char* profile) {
    // g_settings_get_string returns a newly allocated copy; the owner frees it on each of the
    // returns below.
    const std::unique_ptr<gchar, GFree> current(
        g_settings_get_string(settings_.get(), kAccelProfileKey));
    if (g_strcmp0(current.get(), profile) == 0) {
      return 0;
    }
    if (!AcceptsString(kAccelProfileKey, profile)) {
      LogDebug(Format("pointer settings: GNOME %s has no value %s", kAccelProfileKey, profile));
      return 0;
    }
    LogDebug(
        Format("pointer settings: GNOME %s %s -> %s", kAccelProfileKey, current.get(), profile));
    return Written(g_settings_set_string(settings_.get(), kAccelProfileKey, profile) != 0,
                   kAccelProfileKey);
  }

  int SetDoubleClick(int milliseconds) {
    const int current = g_settings_get_int(settings_.get(), kDoubleClickKey);
    if (current == milliseconds) {
      return 0;
    }
    LogDebug(Format("pointer settings: GNOME %s %d -> %d", kDoubleClickKey, current, milliseconds));
    return Written(g_settings_set_int(settings_.get(), kDoubleClickKey, milliseconds) != 0,
                   kDoubleClickKey);
  }
};

}  // namespace

std::unique_ptr<DesktopPointerSettings> MakeGnomePointerSettings() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  // The default source is null when no schemas are installed at all. TRUE extends the lookup to
  // the parent sources, so a schema found only in a later data directory counts as well. Looking
  // it up first matters because g_settings_new would abort the program on a missing schema.
  SchemaPtr schema(source != nullptr ? g_settings_schema_source_lookup(source, kMouseSchema, TRUE)
                                     : nullptr);
  if (!schema) {
    LogDebug(Format("pointer settings: GSettings schema %s is not installed", kMouseSchema));
    return nullptr;
  }
  // The two nulls select the default backend and the path that the schema itself declares. This
  // must come before the next line, which moves the schema away.
  SettingsPtr settings(g_settings_new_full(schema.get(), nullptr, nullptr));
  return std::make_unique<GnomePointerSettings>(std::move(schema), std::move(settings));
}

}  // namespace vermio
