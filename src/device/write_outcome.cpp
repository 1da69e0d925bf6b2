/*
 * Turns the result of a write into a sentence on what happened and one on what to do.
 * WriteOutcomeMessage() picks the case: a failed read, a failed write, unsaved profile files or
 * success. For a failed write the first sentence comes from the failure and the stage, the second
 * from the failure, the state of the profile files and the way the user can write again. The
 * fragments are joined as they stand, so their punctuation and capitals must fit the sentences
 * around them.
 */
#include "device/write_outcome.h"

#include "base/log.h"

namespace vermio {

namespace {

// "the settings of button 4", "its DPI, report rate and lighting settings".
std::string PartWords(const WriteOutcome& outcome) {
  // The result is set into the middle of a sentence, so it has no capital and no full stop.
  // Buttons count from 0 in the outcome and from 1 for the user: button 3 gives "the settings of
  // button 4".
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

// Takes neither the state of the profile files nor the way to write again, since this failure came
// while reading the mouse.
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
    case CommandFailure::Stopped:
      return {"The program ended while the mouse's settings were being read.",
              "They are read again at the next start."};
    case CommandFailure::NoAnswer:
    case CommandFailure::None:
      break;
  }
  return {"The mouse stopped answering while its settings were being read.", advice};
}

std::string WriteFailureWords(const WriteOutcome& outcome) {
  const std::string part = PartWords(outcome);
  // None shares the wording of NoAnswer, but WriteOutcomeMessage() does not come here with it.
  switch (outcome.failure) {
    case CommandFailure::NotConnected:
      return "The mouse is not connected, so the settings were not written to it.";
    case CommandFailure::WentAway:
      return Format("The mouse was unplugged while %s were being written.", part.c_str());
    case CommandFailure::NotWritten:
      return Format("The mouse refused %s.", part.c_str());
    case CommandFailure::Stopped:
      return Format("The program ended before %s were written.", part.c_str());
    case CommandFailure::NoAnswer:
    case CommandFailure::None:
      break;
  }
  return Format("The mouse stopped answering while %s were being written.", part.c_str());
}

// How the user writes the changes again, in the three places a message
// uses it.
struct AgainWords {
  // Has no full stop, because FollowUp() continues it with "; if the mouse ...".
  const char* writeAgain;     // starts the sentence after a failed write
  // Follows a comma and gets its full stop from WriteFailureAdvice().
  const char* afterFolder;    // ends the sentence about unsaved profile files
  // Shown as it is, so it has to be complete sentences.
  const char* unsavedAdvice;  // the mouse was written but the files were not
};

// The members point to string literals, which last for the whole run, so the struct can be copied
// freely.
AgainWords WordsFor(WriteAgain again) {
  switch (again) {
    case WriteAgain::ByCommand:
      return {"Write them again (run the command again)", "then run the command again",
              "Check that the configuration folder can be written to, then run the command "
              "again."};
    case WriteAgain::OpenWindow:
      return {"Open the window and press Apply to write them again",
              "then open the window and press Apply",
              "Check that the configuration folder can be written to, then open the window and "
              "press Apply; until then they are lost when the program ends."};
    case WriteAgain::InWindow:
      break;
  }
  return {"Write them again (OK or Apply)",
          "keep the window open and write them again (OK or Apply)",
          "Check that the configuration folder can be written to, then write them again (OK or "
          "Apply); until then they are lost when the window closes."};
}

// What to do once the profile files hold the changes.
std::string FollowUp(CommandFailure failure, const char* writeAgain) {
  // After an unplugging or a stop the text promises a later write and leaves writeAgain out. Only
  // a refusal or a missing answer asks the user to write again.
  switch (failure) {
    case CommandFailure::NotConnected:
      return "They are written to the mouse when you plug it in; its report rate and DPI stage "
             "then stay as the mouse runs them.";
    case CommandFailure::WentAway:
      return "They are written to the mouse when you plug it back in; its report rate and DPI "
             "stage then stay as the mouse runs them.";
    case CommandFailure::NotWritten:
      return Format("%s; if the mouse refuses again, plug it into another USB port.", writeAgain);
    case CommandFailure::Stopped:
      return "The rest is written to the mouse at the next start.";
    case CommandFailure::NoAnswer:
    case CommandFailure::None:
      break;
  }
  return Format("%s; if the mouse still does not answer, unplug it and plug it back in.",
                writeAgain);
}

std::string WriteFailureAdvice(const WriteOutcome& outcome, const AgainWords& words) {
  // The promises of FollowUp() hold only for changes that are in the profile files, so without
  // them the folder comes first.
  if (!outcome.profilesSaved) {
    return Format(
        "Your changes could not be saved to the profile files either: check that the "
        "configuration folder can be written to, %s.",
        words.afterFolder);
  }
  return "Your changes are saved. " + FollowUp(outcome.failure, words.writeAgain);
}

}  // namespace

UserMessage WriteOutcomeMessage(const WriteOutcome& outcome, WriteAgain again) {
  const AgainWords words = WordsFor(again);
  // The failure is tested before the profile files, because the last two messages state that the
  // mouse holds the settings. Example: NoAnswer at Page with button 3, files saved, InWindow gives
  // "The mouse stopped answering while the settings of button 4 were being written." and "Your
  // changes are saved. Write them again (OK or Apply); if the mouse still does not answer, unplug
  // it and plug it back in."
  if (outcome.failure != CommandFailure::None) {
    if (outcome.stage == WriteStage::Read) {
      return ReadFailureMessage(outcome.failure);
    }
    return {WriteFailureWords(outcome), WriteFailureAdvice(outcome, words)};
  }
  if (!outcome.profilesSaved) {
    return {"The mouse holds your settings, but the profile files could not be saved.",
            words.unsavedAdvice};
  }
  return {"The mouse holds your settings.", {}};
}

}  // namespace vermio
