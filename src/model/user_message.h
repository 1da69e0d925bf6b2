// A failure told to the user in plain words: what happened, and what to do
// about it. The window shows the two parts in its skinned message, the tray in
// a desktop notification, the command-line tools on one line.
#pragma once

#include <string>

namespace vermio {

struct UserMessage {
  std::string what;    // what happened, one sentence
  std::string advice;  // what the user can do, one or two sentences

  // Both parts on one line.
  std::string Text() const { return advice.empty() ? what : what + " " + advice; }
};

}  // namespace vermio
