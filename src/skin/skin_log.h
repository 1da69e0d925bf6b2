// Logging category of the skin engine: loading problems the user never sees.
#pragma once

#include <QLoggingCategory>

namespace vermio {

Q_DECLARE_LOGGING_CATEGORY(lcSkin)

}  // namespace vermio
