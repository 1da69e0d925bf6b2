// Logging category of the macro editor: failures the user is not shown.
#pragma once

#include <QLoggingCategory>

namespace vermio {

Q_DECLARE_LOGGING_CATEGORY(lcMacroEditor)

}  // namespace vermio
