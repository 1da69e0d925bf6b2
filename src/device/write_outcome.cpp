#include "device/write_outcome.h"

#include "base/log.h"

namespace vermio {

namespace {

// "the settings of button 4", "its DPI, report rate and lighting settings".
std::string PartWords(const WriteOutcome& outcome) {
  switch (outcome.stage) {
    case WriteStage::Header:
      return "its DPI, report rate and lighting settings";
    case WriteStage::Page:
      return Format("the settings of button %d", outcome.button + 1);
    case WriteStage::Read:
    case WriteStage::Begin:
    case WriteStage::End:
      break;
  }
  return "its settings";
}

UserMessage ReadFailureMessage(CommandFailure failure) {
  const std::string advice =
      "It may not run your active profile. Unplug the mouse and plug it back in to have it read "
      "and written again.";
  switch (failure) {
    case CommandFailure::WentAway:
    case CommandFailure::NotConnected:
      return {"The mouse was unplugged while its settings were being read.",
              "Plug it back in; it is read again then."};
    case CommandFailure::NotWritten:
      return {"The mouse refused the request to read its settings.", advice};
    case CommandFailure::NoAnswer:
    case CommandFailure::None:
      break;
  }
  return {"The mouse stopped answering while its settings were being read.", advice};
}

std::string WriteFailureWords(const WriteOutcome& outcome) {
  const std::string part = PartWords(outcome);
  switch (outcome.failure) {
    case CommandFailure::NotConnected:
      return "The mouse is not connected, so the settings were not written to it.";
    case CommandFailure::WentAway:
      return Format("The mouse was unplugged while %s were being written.", part.c_str());
    case CommandFailure::NotWritten:
      return Format("The mouse refused %s.", part.c_str());
    case CommandFailure::NoAnswer:
    case CommandFailure::None:
      break;
  }
  return Format("The mouse stopped answering while %s were being written.", part.c_str());
}

const char* AgainWords(WriteAgain again) {
  return again == WriteAgain::ByCommand ? "run the command again" : "OK or Apply";
}

// What to do once the profile files hold the changes.
std::string FollowUp(CommandFailure failure, const char* again) {
  switch (failure) {
    case CommandFailure::NotConnected:
      return "They are written to the mouse when you plug it in.";
    case CommandFailure::WentAway:
      return "They are written to the mouse when you plug it back in.";
    case CommandFailure::NotWritten:
      return Format("Write them again (%s); if the mouse refuses again, plug it into another USB "
                    "port.",
                    again);
    case CommandFailure::NoAnswer:
    case CommandFailure::None:
      break;
  }
  return Format(
      "Write them again (%s); if the mouse still does not answer, unplug it and plug it back in.",
      again);
}

std::string WriteFailureAdvice(const WriteOutcome& outcome, WriteAgain again) {
  if (!outcome.profilesSaved) {
    return Format(
        "Your changes could not be saved to the profile files either: check that the "
        "configuration folder can be written to, %s.",
        again == WriteAgain::ByCommand ? "then run the command again"
                                       : "keep the window open and write them again (OK or Apply)");
  }
  return "Your changes are saved. " + FollowUp(outcome.failure, AgainWords(again));
}

}  // namespace

UserMessage WriteOutcomeMessage(const WriteOutcome& outcome, WriteAgain again) {
  if (outcome.failure != CommandFailure::None) {
    if (outcome.stage == WriteStage::Read) {
      return ReadFailureMessage(outcome.failure);
    }
    return {WriteFailureWords(outcome), WriteFailureAdvice(outcome, again)};
  }
  if (!outcome.profilesSaved) {
    return {"The mouse holds your settings, but the profile files could not be saved.",
            again == WriteAgain::ByCommand
                ? "Check that the configuration folder can be written to, then run the command "
                  "again."
                : "Check that the configuration folder can be written to, then write them again "
                  "(OK or Apply); until then they are lost when the window closes."};
  }
  return {"The mouse holds your settings.", {}};
}

}  // namespace vermio
