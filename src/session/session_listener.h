// What the mouse session tells the programs around it. Every call comes on
// the session's own thread (the window's, in the tray program), after the
// session's state has changed, and a listener may call the session back.
#pragma once

#include <vector>

#include "device/write_outcome.h"
#include "model/file_rejection.h"
#include "platform/hid/hid_controller.h"

namespace vermio {

class SessionListener {
 public:
  virtual ~SessionListener() = default;
  // The mouse was claimed and its memory compared with the active profile
  // (and written when they differed); sync says how that went.
  virtual void OnMouseArrived(const HidDeviceInfo& /*info*/, const WriteOutcome& /*sync*/) {}
  // The mouse went away.
  virtual void OnMouseLeft() {}
  // A write to the mouse begins (busy) or has ended: nothing should be
  // edited meanwhile, and no switch by application started.
  virtual void OnBusyChanged(bool /*busy*/) {}
  // A write ended, however it was asked for; the tray keeps its word on
  // whether the mouse holds the profile from here.
  virtual void OnWriteEnded(int /*profile*/, const WriteOutcome& /*outcome*/) {}
  // The profiles in memory changed other than through the window's own edits
  // (loaded from their files, a status report of the mouse, a request from
  // outside): whatever shows them shows them again.
  virtual void OnProfilesChanged() {}
  // A save changed the file of profile (0..4).
  virtual void OnProfileFileChanged(int /*profile*/) {}
  // Profile (0..4) was made the active one; it may have been already.
  virtual void OnActiveProfileStored(int /*profile*/) {}
  // The first status report of the connection brought the DPI table.
  virtual void OnDpiTable() {}
  // Files of the user's that could not be used as they were (damaged,
  // moved aside, or defaults that could not be written): the user is to be
  // told which and where the copy is (ReplacedFileMessage).
  virtual void OnFilesReplaced(const std::vector<ReplacedFile>& /*files*/) {}
};

}  // namespace vermio
