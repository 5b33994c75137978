#pragma once

// The file manager's rules that need no window: names of duplicates and
// what a move removes once its transfer is over.

#include "remote/TransferEngine.h"

#include <QList>
#include <QString>

namespace qx {

// The name of the `k`-th duplicate of the item named `name` (as the list
// shows it) with extension `extension` (with its dot, or empty):
// "a.txt" -> "a.txt_001.txt" for k = 1.
QString DuplicateName(const QString &name, const QString &extension, int k);
// The first free path D/N_00k.E beside `path`, k = 1, 2, ...; empty when
// none is free below a sane bound.
QString DuplicateTarget(const QString &path);

// Removes what an upload of a move sent: the local files it sent whole, then
// the folders it entered once they are empty, deepest first. Anything the
// transfer skipped or failed stays, and with it its folders. Returns the
// files that could not be removed.
QStringList RemoveTransferredLocal(const QList<TTransferredItem> &items);

} // namespace qx
