// The file dialog the windows use to import and export their files: one name
// filter, a default suffix, and a starting folder.
#pragma once

#include <QString>

class QWidget;

namespace vermio {

// Asks for an existing file to open (save = false) or for a file to write,
// confirming before an existing one is replaced, in a dialog of that title.
// Returns the chosen path, or an empty text when the user cancelled.
QString ChooseFile(QWidget* parent, const QString& title, bool save, const QString& nameFilter,
                   const QString& defaultSuffix, const QString& folder);

}  // namespace vermio
