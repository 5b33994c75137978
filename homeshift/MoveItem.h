#pragma once

#include <QString>

class QWidget;

namespace qx {

// Moves the file or folder `source` into `targetFolder` through the shell's
// move operation, owned by `owner` for its questions, progress and error
// boxes, with the shell flags `flags` and the progress title "Moving...".
// True when the operation reports success.
bool MoveItem(const QString &source, const QString &targetFolder, unsigned flags,
              QWidget *owner = nullptr);

} // namespace qx
