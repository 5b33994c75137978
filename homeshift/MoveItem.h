#pragma once

#include <QString>

class QWidget;

namespace qx {

// How a move ended: everything moved; the operation succeeded but the user
// declined to replace something, which stayed where it was; or it failed.
enum class TMoveResult
{
    Moved,
    Skipped,
    Failed
};

// Moves the file or folder `source` into `targetFolder` through the shell's
// move operation, owned by `owner` for its questions, progress and error
// boxes, with the shell flags `flags` and the progress title "Moving...".
TMoveResult MoveItem(const QString &source, const QString &targetFolder, unsigned flags,
                     QWidget *owner = nullptr);

} // namespace qx
