/*
 * Answers requests made from outside the window, checking the profile number or the connection
 * before touching anything. Changes go into the window's model and from there to the mouse through
 * ApplyToMouse or to the file alone through SaveProfile; reads fill the caller's argument only
 * after they succeed. Callers count profiles from 1 and the model from 0, so a profile number is
 * lowered by one on the way in.
 */
#include "app/remote_requests.h"

#include <QLoggingCategory>
#include <memory>

#include "app/main_window.h"
#include "base/log.h"
#include "model/device_header.h"
#include "model/macro_list.h"
#include "model/profile_files.h"

Q_LOGGING_CATEGORY(lcRequests, "vermio.app.requests")

namespace vermio {

namespace {

RequestOutcome NotConnected() {
  return {RequestOutcome::Kind::NotConnected, "the mouse is not connected"};
}

}  // namespace

// GetProfile and SetProfileValues index Profiles with profile - 1, so they must return on a failed
// check: a 0 let through would reach before the first record.
RequestOutcome RemoteRequests::CheckProfile(int profile) const {
  if (profile < 1 || profile > kProfileCount) {
    return {RequestOutcome::Kind::InvalidValue,
            Format("%d is not a profile number from 1 to %d", profile, kProfileCount)};
  }
  return {};
}

// Takes the reason from the link's last failure, so call it right after the command that failed.
RequestOutcome RemoteRequests::CommandFailure(const char* what) const {
  return {RequestOutcome::Kind::Failed,
          std::string(what) + " failed: " + window_.Link().LastFailure()};
}

// The out-of-step mark is set or cleared on every call, successful ones included. It follows
// MouseWritten() and not Succeeded(), so a failure reported to the caller does not by itself mark
// the mouse.
RequestOutcome RemoteRequests::WriteResult(const char* what, const WriteOutcome& outcome) {
  window_.SetOutOfStep(!outcome.MouseWritten());
  if (outcome.Succeeded()) {
    return {};
  }
  std::string text =
      std::string(what) + " failed: " + WriteOutcomeMessage(outcome, WriteAgain::ByCommand).Text();
  if (!outcome.detail.empty()) {
    text += " (" + outcome.detail + ")";
  }
  return {RequestOutcome::Kind::Failed, text};
}

// A script's request says nothing about the mouse's memory, so what the link
// knows of it (a block a failed write left unknown included) stays.
void RemoteRequests::TakeFilesWhenHidden() {
  if (!window_.isVisible()) {
    window_.ReloadFromFiles(true);
  }
}

RequestOutcome RemoteRequests::GetProfile(int profile, KeyValues& values) {
  if (RequestOutcome check = CheckProfile(profile); !check.Ok()) {
    return check;
  }
  // A state of its own: reading a file must not touch the window's model.
  auto files = std::make_unique<ModelState>();
  files->ActiveProfile = window_.State().ActiveProfile;
  LoadProfiles(*files, window_.Folders().ConfigFolder(), profile - 1);
  values = ReadProfileKeys(files->Profiles[static_cast<std::size_t>(profile - 1)]);
  return {};
}

RequestOutcome RemoteRequests::SetProfileValues(int profile, const KeyValues& values) {
  if (RequestOutcome check = CheckProfile(profile); !check.Ok()) {
    return check;
  }
  // Must come before the keys are applied, since a reload afterwards would replace the changed
  // record with the one from the file.
  TakeFilesWhenHidden();
  MacroList macros(window_.Folders().ConfigFolder());
  // The macro file is read only when a value names a macro; otherwise ApplyProfileKeys gets a null
  // list.
  const bool needMacros = AssignmentsNameAMacro(values);
  if (needMacros && !macros.LoadMacros(false)) {
    qCDebug(lcRequests) << "the macro file was missing or damaged; an empty one was written";
  }
  ModelState& state = window_.State();
  const int index = profile - 1;
  const KeyChange change = ApplyProfileKeys(state.Profiles[static_cast<std::size_t>(index)], values,
                                            needMacros ? &macros : nullptr);
  // A rejected value ends the request before anything is saved or sent.
  if (change.error) {
    return {RequestOutcome::Kind::InvalidValue, change.error->Message()};
  }
  if (!change.changed) {
    return {};
  }
  RequestOutcome outcome;
  // Profile 3 has index 2 and goes to the mouse only if ActiveProfile is 2 and the link is up. In
  // all other cases just its file is saved, which also works without a mouse.
  if (index == state.ActiveProfile && window_.Link().Connected()) {
    // The write sends the edited profile; the window's tab comes back after.
    const int shown = state.EditedProfile;
    state.EditedProfile = index;
    outcome = WriteResult("writing the change to the mouse", window_.ApplyToMouse(false, false));
    state.EditedProfile = shown;
  } else if (!window_.SaveProfile(index)) {
    outcome = {RequestOutcome::Kind::Failed,
               Format("the file of profile %d could not be written", profile)};
  }
  window_.RefreshShownPages();
  return outcome;
}

RequestOutcome RemoteRequests::Activate(int profile, bool force) {
  if (RequestOutcome check = CheckProfile(profile); !check.Ok()) {
    return check;
  }
  if (!window_.Link().Connected()) {
    return NotConnected();
  }
  TakeFilesWhenHidden();
  ModelState& state = window_.State();
  // Set before the write because ApplyToMouse sends the edited profile. Nothing here takes the two
  // indexes back when the write fails, and a visible window selects the tab either way.
  state.EditedProfile = state.BaseProfile = profile - 1;
  const WriteOutcome written = window_.ApplyToMouse(true, force);
  if (window_.isVisible()) {
    window_.SelectProfileTab(profile - 1);
  }
  return WriteResult("writing the profile", written);
}

RequestOutcome RemoteRequests::GetStatus(StatusAnswer& status) {
  DeviceLink& link = window_.Link();
  if (!link.Connected()) {
    return NotConnected();
  }
  if (!link.SendCommand(kCmdStatus, 0, 0, nullptr)) {
    return CommandFailure("the status request");
  }
  // The status report went into the active profile's header and the table.
  const ModelState& state = window_.State();
  const ConstBytes header = ProfileHeader(
      state.Profiles[static_cast<std::size_t>(ProfileIndexOrFirst(state.ActiveProfile, "active"))]);
  // An interval that matches no known rate is reported as 0 and does not fail the request.
  status.reportRate = ReportRateOfInterval(ReportInterval(header)).value_or(0);
  status.dpiStage = CurrentDpiStage(header) + 1;
  // Copies as many entries as the model's table has, so that table must not outgrow the nine
  // places in the answer.
  std::copy(state.DpiTable.begin(), state.DpiTable.end(), status.dpiTable.begin());
  return {};
}

RequestOutcome RemoteRequests::ReadMemory(std::vector<std::uint8_t>& memory) {
  DeviceLink& link = window_.Link();
  if (!link.Connected()) {
    return NotConnected();
  }
  if (!link.ReadDeviceMemory()) {
    return CommandFailure("reading the mouse");
  }
  const ModelState& state = window_.State();
  // Replaces whatever the caller's vector held; the button area then follows directly behind the
  // header block, at offset 60.
  memory.assign(state.DeviceHeaderImage.begin(), state.DeviceHeaderImage.end());
  memory.insert(memory.end(), state.DeviceButtonImage.begin(), state.DeviceButtonImage.end());
  return {};
}

}  // namespace vermio
