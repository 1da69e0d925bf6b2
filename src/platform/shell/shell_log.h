// Logging category of the desktop watchers.
#pragma once

#include <QLoggingCategory>

namespace vermio {

Q_DECLARE_LOGGING_CATEGORY(lcShell)

}  // namespace vermio
