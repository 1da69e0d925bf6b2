// Every edit of a profile, in one place: the window's pages, the keys of the
// command-line tool and the D-Bus interface all change a profile record
// through a ProfileEditor bound to it. Each edit checks its value against the
// range the window's controls offer (setting_ranges.h) and keeps the rules
// every editor keeps (profile_rules.h): the profile's last Left Click stays,
// and an axis sensitivity set alone makes the axes separate while the common
// one makes them one. An edit that is refused says why and leaves the record
// exactly as it was.
//
// Numbers come in as 64-bit values whatever their source, so that nothing is
// cut to a narrower type before its range is checked. Stages, buttons and
// layers count from 0, as the model does; values are those the record
// stores (a DPI step is the slider position 0..8).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "model/editor_mode.h"
#include "model/profile_record.h"
#include "model/profile_rules.h"
#include "model/slot_record.h"

namespace vermio {

class MacroList;

// How an edit ended: taken, or refused with the reason, in words that read
// after the name of the key or control that asked ("a whole number from 1 to
// 10 was expected").
struct [[nodiscard]] EditOutcome {
  std::optional<std::string> refusal;
  bool Ok() const { return !refusal.has_value(); }
};

// A change of a colour choice: any of its parts, each checked.
struct ColourEdit {
  std::optional<bool> custom;                // use the own colour (else the palette's)
  std::optional<std::int64_t> paletteIndex;  // 0..32
  std::optional<std::int64_t> rgb;           // 0x00BBGGRR
};

// When the rule that a profile keeps its last Left Click is checked: at
// every edit (the window, where every choice is a change of its own), or
// once, by Finish, for a change made of several edits that may move the Left
// Click from one button to another (the keys of one command).
enum class LeftClickCheck { EachEdit, WhenFinished };

class ProfileEditor {
 public:
  explicit ProfileEditor(ProfileRecord& record, LeftClickCheck check = LeftClickCheck::EachEdit);

  // --- The mouse: report rate and DPI stages --------------------------------
  [[nodiscard]] EditOutcome SetReportRate(std::int64_t hertz);
  // The stage the mouse runs, 0..5.
  [[nodiscard]] EditOutcome SetCurrentStage(std::int64_t stage);
  // The step of the mouse's DPI table (slider position 0..8) of stage 0..2.
  [[nodiscard]] EditOutcome SetStageStep(int stage, std::int64_t step);
  // Whether the mouse switches through stage 0..5.
  [[nodiscard]] EditOutcome SetStageEnabled(int stage, bool enabled);
  // The indicator colour of stage 0..2 as the profile keeps it.
  [[nodiscard]] EditOutcome EditStageColour(int stage, const ColourEdit& edit);

  // --- Axis sensitivities ---------------------------------------------------
  // X or Y (1..10) alone makes the axes separate, Both makes them one.
  [[nodiscard]] EditOutcome SetAxis(SensitivityAxis axis, std::int64_t value);
  // Turns separate axes on or off, keeping the values.
  void SetSeparateAxes(bool separate);

  // --- Lighting ---------------------------------------------------------------
  void SetLightOn(bool on);
  // 0..9, in the order of kLightEffectNames.
  [[nodiscard]] EditOutcome SetLightEffect(std::int64_t effect);
  [[nodiscard]] EditOutcome SetLightSpeed(std::int64_t speed);
  // The colour choice of the light; the header's light colour bytes follow
  // the colour it resolves to at once.
  [[nodiscard]] EditOutcome EditLightColour(const ColourEdit& edit);

  // --- The desktop pointer settings that go with the profile --------------
  [[nodiscard]] EditOutcome SetPointerSpeed(std::int64_t speed);
  void SetPointerAcceleration(bool on);
  [[nodiscard]] EditOutcome SetDoubleClickTime(std::int64_t milliseconds);
  [[nodiscard]] EditOutcome SetWheelLines(std::int64_t lines);
  void SetWheelPage(bool onePage);

  // --- Buttons --------------------------------------------------------------
  // Whether slot (button, layer) may get another function: false for the
  // slot that holds the profile's only Left Click.
  bool MayReassign(int button, int layer) const;
  // The 295-byte slot an editor dialog of the given kind starts from for
  // slot (button, layer) (see EditorStartSlot in button_function.h).
  SlotRecord EditorStart(int button, int layer, EditorMode mode) const;
  // Copies catalogue row 0..62 into the slot's function row; the head stays.
  [[nodiscard]] EditOutcome AssignCatalogueRow(int button, int layer, int row);
  // Takes a whole slot that an editor dialog confirmed (295 bytes).
  [[nodiscard]] EditOutcome AssignSlot(int button, int layer, ConstBytes slot);
  // Gives layer 0 of the button the function a text names (button_function.h).
  [[nodiscard]] EditOutcome AssignFunctionText(int button, std::string_view text,
                                               const MacroList* macros);

  // --- Texts ------------------------------------------------------------------
  // The profile's name (at most 20 characters) and the path of the program it
  // belongs to (at most 520; empty for none), as UTF-8 or as UTF-16. Refused:
  // control characters (C0, DEL, C1, NUL among them), text that is not valid
  // UTF-8 or UTF-16, and text longer than the record holds.
  [[nodiscard]] EditOutcome SetName(std::string_view text);
  [[nodiscard]] EditOutcome SetName(std::u16string_view text);
  [[nodiscard]] EditOutcome SetApplication(std::string_view text);
  [[nodiscard]] EditOutcome SetApplication(std::u16string_view text);

  // With LeftClickCheck::WhenFinished: refused when the edits since the
  // editor was bound took away the profile's last Left Click (the caller
  // then drops the record's changes).
  [[nodiscard]] EditOutcome Finish() const;

 private:
  [[nodiscard]] EditOutcome StoreSlot(int button, int layer, const SlotRecord& slot);

  ProfileRecord& record_;
  LeftClickCheck check_;
  bool hadLeftClick_;
};

}  // namespace vermio
