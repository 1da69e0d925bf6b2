// How a modal dialog of the program ended.
#pragma once

namespace vermio {

enum class DialogResult {
  Confirmed,  // an OK element closed it
  Cancelled,  // a cancel or exit element, the window system or a failure to show it
};

}  // namespace vermio
